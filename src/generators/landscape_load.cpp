// Loading a landscape file into the editor: a library file or an undo step, with the editor
// window following what was read.
#include <algorithm>
#include <cctype>
#include <string>

#include "desk/dialog_windows.h"
#include "generators/landscape_editor.h"
#include "generators/landscape_file.h"
#include "generators/landscape_library.h"
#include "generators/landscape_preview.h"
#include "generators/landscape_state.h"
#include "generators/landscape_undo.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "ui/control_paint.h"

namespace {

constexpr int kLandscapeLibrary = 3;

bool EditorOpen() { return Win4DialogId == LandscapeEditorId && DialogWindowHandle != 0; }

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

// The path of the library's selected file; false when none is selected.
bool SelectedLibraryFile(std::string& name, std::string& path) {
    const ThumbnailGrid& grid = LandscapeGrid;
    const int count = std::min(grid.ItemCount, static_cast<std::int32_t>(LibraryFileList.size()));
    if (grid.SelectedItem < 1 || grid.SelectedItem > count) return false;
    name = LibraryFileList[static_cast<std::size_t>(grid.SelectedItem - 1)];
    // Only the file name is lower case: the folders keep their case on file systems that tell
    // cases apart.
    path = LandscapeLibraryFolder + LandscapeLibrarySubfolder + Lower(name + ".QVF");
    return true;
}

// The page shown is built again for the values read; a painted library landscape opens the
// edit page.
void ShowWhatWasRead(bool undoStep) {
    if (!EditorOpen()) return;
    if (!undoStep && LandscapeEdited != 0 && LandscapePage != 2) {
        ShowLandscapePage(2);
    } else {
        BuildLandscapePage(0);
        BuildLandscapePage(1);
    }
    ShowLandscapeCounts(LandscapeGridX, LandscapeGridZ);
    if (LandscapeColorMapBar > 0) InvalidateControl(DialogWindowHandle, LandscapeColorMapBar);
    if (LandscapeEdited != 0) ShowLandscapeEditedMarker();
    DrawLandscapePreview(true);
}

}  // namespace

void LoadLandscapeFile() {
    const bool undoStep = LandscapeUndoMode();
    std::string name, path = CurrentFilePath;
    const bool chosen = undoStep || SelectedLibraryFile(name, path);
    if (chosen && CheckFilePath(path, false, false)) {
        if (!undoStep) {
            CurrentFilePath = path;
            CurrentLandscapeName = name;
        }
        if (ReadLandscapeFile(path)) ShowWhatWasRead(undoStep);
    }
    if (undoStep) return;
    DeleteLandscapeUndoFiles();
    PushLandscapeUndo();
}
