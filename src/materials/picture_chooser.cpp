// The picture-file chooser shared by the editors.
#include "materials/picture_chooser.h"

#include "model/program_paths.h"
#include "platform/ui/events.h"
#include "project/file_dialogs.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "ui/labels.h"
#include "ui/language_text.h"

namespace {

constexpr int EditorWindow = 4;  // Win_4, the window of the editors

}  // namespace

bool ChoosePictureName(std::string& name, bool waitForRelease) {
    const std::string kept = ProjectFilePath;
    ProjectFilePath = BitmapSearchPaths[0];
    ReadLanguageSection(86, 1, 1);
    ChooseImageFile(EditorWindow, LanguageLine[1]);
    while (waitForRelease && plat::MouseButtons() != 0) plat::WaitEvents();
    const bool chosen = CheckFilePath(CurrentFilePath, false, false) != 0;
    if (chosen) {
        // The dialog gives the stored form of the path, with "\" between its parts.
        const std::size_t cut = CurrentFilePath.rfind('\\');
        name = cut == std::string::npos ? CurrentFilePath : CurrentFilePath.substr(cut + 1);
    }
    ProjectFilePath = kept;
    return chosen;
}

void ChooseBackgroundBitmap(int n, std::string& text) {
    std::string name;
    if (!ChoosePictureName(name, false)) return;
    text = name;
    std::string shown = name;
    FitFieldText(n, shown);
}
