// The material library's commands in the material editor: save, load and delete.
#include "materials/material_library.h"

#include <algorithm>
#include <string>

#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "materials/library_browser.h"
#include "materials/library_settings.h"
#include "materials/material_editor.h"
#include "materials/material_editor_state.h"
#include "materials/material_file.h"
#include "materials/material_references.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "project/file_dialogs.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "tools/tool_choices.h"
#include "ui/messages.h"
#include "ui/program_windows.h"

namespace {

constexpr int SaveTitleSection = 91;
constexpr int LibraryWindowNumber = 4;
constexpr int MaterialTrack = 64;

// The text after the last separator and before the last "."; empty without a ".".
std::string NameOfPath(const std::string& path) {
    const std::size_t sep = path.find_last_of("\\/");
    const std::string file = sep == std::string::npos ? path : path.substr(sep + 1);
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(0, dot);
}

std::string LibraryFolder() { return MaterialLibraryRoot + MaterialLibrarySubfolder; }

// The selected item's name, or "" when no listed item is selected.
std::string SelectedName() {
    const ThumbnailGrid& g = MaterialGrid;
    if (g.SelectedItem < 1 || g.SelectedItem > g.ItemCount ||
        static_cast<std::size_t>(g.SelectedItem) > LibraryFileList.size())
        return {};
    return LibraryFileList[static_cast<std::size_t>(g.SelectedItem - 1)];
}

// The object whose material a save writes: the edited object, or the object it refers to.
int SavedObject() {
    const int edited = MaterialEditedObject();
    const int reference = TexturePattern(edited, 0);
    return reference >= 1 && reference <= ObjectCount && reference != edited ? reference : edited;
}

void RefreshGrid() {
    ScanMaterialLibrary();
    UpdateMaterialThumbScroll();
    DrawThumbnailGrid(MaterialGrid, MaterialLibrary);
}

// After a save: the saved name selected and scrolled into the last visible row when it lies
// below the first screen.
void ShowSavedName() {
    ScanMaterialLibrary();
    ThumbnailGrid& g = MaterialGrid;
    const std::string wanted = LowerAscii(MaterialLibraryName);
    for (int i = 1; i <= g.ItemCount && static_cast<std::size_t>(i) <= LibraryFileList.size(); ++i)
        if (LibraryFileList[static_cast<std::size_t>(i - 1)] == wanted) {
            g.SelectedItem = i;
            break;
        }
    if (g.Columns > 0) g.TopRow = std::max(0, (g.SelectedItem + g.Columns - 1) / g.Columns - g.VisibleRows);
    UpdateMaterialThumbScroll();
    DrawThumbnailGrid(g, MaterialLibrary);
}

void SaveCommand() {
    bool saved = false;
    SaveMaterialToLibrary(SavedObject(), saved);
    if (saved) ShowSavedName();
}

// Reads the selected file into the edited object; its page is built again from the new values.
void LoadCommand() {
    const int edited = MaterialEditedObject();
    if (!LoadMaterialFile(edited)) return;
    PendingPreviewUpdate = 1;
    DialogModified = 1;
    SceneModified = 1;
}

void DeleteCommand() {
    const std::string name = SelectedName();
    if (!name.empty()) {
        const std::string path = LibraryFolder() + name + ".mat";
        if (plat::IsRegularFile(path)) {
            if (!ConfirmLibraryFileDelete(DialogWindowHandle, LowerAscii(name + ".mat"))) return;
            plat::DeleteFile(path);
            MaterialGrid.SelectedItem = std::max(MaterialGrid.SelectedItem - 1, 1);
        }
    }
    RefreshGrid();
}

}  // namespace

void SaveMaterialToLibrary(int n, bool& saved) {
    const std::string savedPath = ProjectFilePath;
    ProjectFilePath = LibraryFolder() + MaterialLibraryName + ".mat";
    ChooseLibraryFile(LibraryWindowNumber, 1, "MAT", MessageSectionText(SaveTitleSection, 1));
    const std::string path = CurrentFilePath;
    const std::string name = NameOfPath(path);
    if (!name.empty()) {
        MaterialLibraryName = name;
        if (CheckFilePath(path, false, false)) SaveMaterialFile(n, saved);
    }
    ProjectFilePath = savedPath;
}

bool LoadMaterialFile(int n) {
    const std::string name = SelectedName();
    if (name.empty()) return false;
    const std::string path = LibraryFolder() + name + ".mat";
    if (!CheckFilePath(path, false, false)) return false;
    MaterialLibraryName = name;
    if (!plat::IsRegularFile(path)) return false;
    if (!OpenCheckedMaterialFile(path, n)) return false;
    // The file is whole: from here on it replaces the material.
    if (IsMaterialReference(n)) UnlinkMaterialReference();
    DestroyMaterialPage();
    ReadMaterialFileBody(n);
    if (n != 0) {
        EnsureKeyRoomForObject(n, MaterialTrack);
        if (KeyCapacityOk) SetKeyAtCurrentFrame(n, MaterialTrack, true);
    }
    BuildMaterialPage();
    RefreshMaterialPage();
    return true;
}

void LoadMaterialOnDoubleClick() {
    if (EditorPreviewRender) return;
    LoadCommand();
    if (MaterialGrid.FrameWindow && plat::WindowExists(MaterialGrid.FrameWindow))
        plat::SetFocus(MaterialGrid.FrameWindow);
}

void RunMaterialLibraryCommand(int command) {
    switch (command) {
        case 52:
            SaveCommand();
            break;
        case 53:
            LoadCommand();
            break;
        case 195:
            DeleteCommand();
            break;
        default:
            break;
    }
}
