/*
 * Works out where each file dialog starts and which filter it offers first, then hands the result
 * over in CurrentFilePath. A chooser takes a remembered path, derives an extension from it, moves
 * the matching filter to the front and calls ShowFileDialog, which maps the owner number to a
 * window and runs the open or save dialog. The choosers share ProjectFilePath and the remembered
 * picture and output paths, so one dialog's result can set where a later one starts.
 * MakeCurrentProject is separate: the choosers never call it, and it belongs after a successful
 * read or write.
 */
#include "project/file_dialogs.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "desk/desk_hooks.h"
#include "desk/desk_state.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "generators/profile_editor.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "platform/ui/window.h"
#include "project/line_layer.h"
#include "project/path_checks.h"
#include "render/render_window.h"
#include "viewport/viewport_settings.h"
#include "viewport/viewport_windows.h"

namespace {

enum class DialogKind { Open, Save, Folder };

constexpr std::array<const char*, 5> kPictureExtensions = {"bmp", "jpg", "png", "pcx", "tga"};

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // plain char can give for accented letters.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

// Up to and including the last separator; "" when there is none.
std::string FolderPart(const std::string& path) {
    const std::size_t cut = LastSeparator(path);
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A text of n characters or fewer comes back whole, which also keeps the start position of substr
// from wrapping below zero.
std::string LastChars(const std::string& s, std::size_t n) { return s.size() <= n ? s : s.substr(s.size() - n); }

bool IsPictureExtension(const std::string& e) {
    return std::find(kPictureExtensions.begin(), kPictureExtensions.end(), e) != kPictureExtensions.end();
}

// The window of an owner number; false for a number that owns no dialog.
bool OwnerWindow(std::int16_t number, plat::WindowId& window) {
    switch (number) {
        case 1: window = MainWindow; return true;
        case 3: window = ProfileWindowHandle; return true;
        case 4: window = DialogWindowHandle; return true;
        case 5: window = Win5Handle; return true;
        case 6: window = RenderWindowHandle; return true;
        case 8: window = Win8Handle; return true;
        default: return false;
    }
}

// The folder kind has neither an existence check nor an overwrite prompt, since the name it
// proposes need not stand for a file.
unsigned FlagsOf(DialogKind kind) {
    switch (kind) {
        case DialogKind::Open: return plat::kFileMustExist | plat::kFileHideReadOnly;
        case DialogKind::Save:
            return plat::kFileOverwritePrompt | plat::kFilePathMustExist | plat::kFileNoReadOnlyReturn |
                   plat::kFileHideReadOnly;
        case DialogKind::Folder: return plat::kFileHideReadOnly;
    }
    return 0;
}

// Shows the dialog and leaves the chosen path in CurrentFilePath ("" when cancelled).
void ShowFileDialog(std::int16_t owner, DialogKind kind, const std::string& title, std::vector<plat::FileFilter> filters,
                    const std::string& extension, const std::string& startFile, unsigned flags) {
    plat::WindowId window = 0;
    if (!OwnerWindow(owner, window)) {
        // The caller sees the start file just as if the user had picked it.
        CurrentFilePath = startFile;
        return;
    }
    plat::FileDialogSpec spec;
    // An owner whose window is not open at the moment still gets its dialog, with 0 as the owner.
    spec.owner = plat::WindowExists(window) ? window : 0;
    spec.title = title;
    spec.filters = std::move(filters);
    spec.defaultExtension = extension;
    spec.fileName = startFile;
    spec.initialFolder = FolderPart(startFile);
    spec.flags = flags;
    // The folder kind goes through the save dialog too; only its flags and its proposed name set
    // it apart.
    const plat::FileDialogResult r =
        kind == DialogKind::Open ? plat::RunOpenFileDialog(spec) : plat::RunSaveFileDialog(spec);
    CurrentFilePath = r.ok ? r.path : std::string();
}

void ShowFileDialog(std::int16_t owner, DialogKind kind, const std::string& title, std::vector<plat::FileFilter> filters,
                    const std::string& extension, const std::string& startFile) {
    ShowFileDialog(owner, kind, title, std::move(filters), extension, startFile, FlagsOf(kind));
}

// Where the project dialogs start: the most recent project once a project was opened or saved
// under a name, else the default project path.
std::string ProjectStartPath() {
    if (!RecentProject.empty() && !RecentProject[0].empty() && RecentProjectUsed) return RecentProject[0];
    return DefaultProjectPath;
}

bool PathPasses(const std::string& path) { return CheckFilePath(path, false, false) == 1; }

}  // namespace

std::string FileNameOfPath(const std::string& path) {
    const std::size_t cut = LastSeparator(path);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string ReplaceFileExtension(const std::string& path, const std::string& extension) {
    // The comparison ignores case and the path keeps its own spelling, so "scene.QVO" with "qvo"
    // stays "scene.QVO".
    if (path.size() >= extension.size() && Lower(LastChars(path, extension.size())) == Lower(extension)) return path;
    const std::size_t dot = path.rfind('.');
    // In "C:\v1.2\scene" the last dot is at 5 and the last separator at 7, so the dot belongs to
    // the folder and the result is "C:\v1.2\scene.qvo".
    const std::size_t sep = LastSeparator(path);
    // A "." in a folder name is not the file's extension.
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path + "." + extension;
    // Only the text after the last dot goes: "part.one.3ds" with "qvo" becomes "part.one.qvo".
    return path.substr(0, dot + 1) + extension;
}

void MakeCurrentProject(const std::string& path) {
    // The title and the settings come after the recent list and ProjectName, so both calls run
    // with the new project already in place.
    CallDeskHook(DeskHooks.AddRecentProject, path);
    ProjectName = FileNameOfPath(path);
    SetMainWindowTitle();
    CallDeskHook(DeskHooks.SaveSettingsFile, 0);
}

void MoveFilterToFront(int count, const std::string& pattern, std::vector<plat::FileFilter>& filters) {
    // A count larger than the list is cut to its size. The search starts at 1 because an entry
    // already in front needs no move.
    const int n = std::min<int>(count, static_cast<int>(filters.size()));
    for (int k = 1; k < n; ++k) {
        if (Lower(filters[static_cast<std::size_t>(k)].pattern) != Lower(pattern)) continue;
        // Rotating the first k + 1 entries keeps the order of the others: with k = 2, a b c d
        // becomes c a b d.
        std::rotate(filters.begin(), filters.begin() + k, filters.begin() + k + 1);
        return;
    }
}

void ChooseLibraryFile(std::int16_t window, std::int16_t kind, const std::string& extension,
                       const std::string& caption) {
    // An unknown kind leaves CurrentFilePath as it was, so it may still hold an earlier choice.
    if (kind < 0 || kind > 2) return;
    const std::string e = Lower(extension);
    std::string start = ReplaceFileExtension(ProjectFilePath, e);
    std::vector<plat::FileFilter> filters = {{"*." + e, "*." + e}};
    std::string defaultExtension = e;
    if (kind == 2) {
        filters = {{"*.*", "*.*"}};
        defaultExtension = "*.*";
        // The file name is dropped and only the folder kept: "C:\lib\a.qvo" proposes
        // "C:\lib\path".
        start = FolderPart(start) + "path";
    }
    const DialogKind k = kind == 0 ? DialogKind::Open : kind == 1 ? DialogKind::Save : DialogKind::Folder;
    ShowFileDialog(window, k, caption, filters, defaultExtension, start);
}

void ChooseSceneFileToOpen(std::int16_t window, const std::string& caption) {
    const std::string start = ProjectStartPath();
    ProjectFilePath = start;
    std::string e = Lower(LastChars(start, 3));
    // A start path of another type falls back to "qvo", and ReplaceFileExtension below then
    // rewrites the proposed name to match, so "old.wrl" is offered as "old.qvo".
    if (e != "qvo" && e != "3ds" && e != "dxf" && e != "raw") e = "qvo";
    std::vector<plat::FileFilter> filters = {{"Quorvane  (*.qvo)", "*.qvo"},
                                             {"3D Studio Mesh (*.3ds)", "*.3ds"},
                                             {"AutoCad  (*.dxf)", "*.dxf"},
                                             {"RAW-3D File  (*.raw)", "*.raw"}};
    MoveFilterToFront(4, "*." + e, filters);
    ShowFileDialog(window, DialogKind::Open, caption, filters, e, ReplaceFileExtension(start, e));
    // The caller makes an opened file the current project once its read was not refused.
}

void ChooseProjectLibraryFile(std::int16_t window, const std::string& caption) {
    const std::size_t dot = ProjectName.rfind('.');
    // The stem keeps its final dot, or gains one: "house.3ds" and "house" both give "house.", to
    // which "qvo" is added.
    const std::string stem = dot == std::string::npos ? ProjectName + "." : ProjectName.substr(0, dot + 1);
    const std::string start = ProjectLibraryRoot + ProjectLibrarySubfolder + stem + "qvo";
    ProjectFilePath = start;
    // A save into the library may give a new name: the file need not exist. An existing one is
    // replaced only when the user says so.
    ShowFileDialog(window, DialogKind::Save, caption, {{"Quorvane  (*.qvo)", "*.qvo"}}, "qvo", start,
                   plat::kFileOverwritePrompt | plat::kFilePathMustExist | plat::kFileHideReadOnly);
    // After a refusal the empty ProjectLibraryFolder is the mark of failure; CurrentFilePath keeps
    // what the dialog left there.
    if (!PathPasses(CurrentFilePath)) {
        ProjectLibraryFolder.clear();
        return;
    }
    std::string path = CurrentFilePath;
    const std::size_t last = path.rfind('.');
    // As in ReplaceFileExtension, a dot before the last separator belongs to a folder. "plan" and
    // "plan.3ds" both become "plan.qvo", while "plan.QVO" keeps its capitals.
    const std::size_t sep = LastSeparator(path);
    if (last == std::string::npos || (sep != std::string::npos && last < sep))
        path += ".qvo";
    else if (Lower(path.substr(last + 1)) != "qvo")
        path = path.substr(0, last + 1) + "qvo";
    CurrentFilePath = path;
    ProjectLibraryFolder = path;
    // The caller makes the file the current project once it is written.
}

void ChooseSceneFileToSave(std::int16_t window, const std::string& caption) {
    const std::string start = ProjectStartPath();
    ProjectFilePath = start;
    const std::string name = FileNameOfPath(start);
    // The extension is cut at the dot instead of taken as the last three characters, because "x"
    // is only one letter long and would be missed.
    const std::size_t dot = name.rfind('.');
    std::string e = dot == std::string::npos ? std::string() : Lower(name.substr(dot + 1));
    if (e != "qvo" && e != "3ds" && e != "wrl" && e != "dxf" && e != "raw" && e != "x") e = "qvo";
    std::vector<plat::FileFilter> filters = {{"Quorvane  (*.qvo)", "*.qvo"}, {"3D Studio (*.3ds)", "*.3ds"},
                                             {"VRML 2.0 (*.wrl)", "*.wrl"},  {"AutoCad  (*.dxf)", "*.dxf"},
                                             {"RAW-3D  (*.raw)", "*.raw"},   {"DirectX  (*.x)", "*.x"}};
    MoveFilterToFront(6, "*." + e, filters);
    ShowFileDialog(window, DialogKind::Save, caption, filters, e, ReplaceFileExtension(start, e));
    // The caller makes the file the current project once it is written: a save that fails
    // leaves the project's name, path and recent list as they were.
}

void ChooseImageFile(std::int16_t window, const std::string& caption) {
    // ProjectFilePath is overwritten here, so a later ChooseLibraryFile also starts in the
    // picture's folder unless something sets it again.
    if (!LastImagePath.empty()) ProjectFilePath = LastImagePath;
    const std::string start = ProjectFilePath;
    const std::string last = Lower(LastImageExtension);
    // With "*" the pattern sought is "*.*", which no entry has, so the combined picture filter
    // stays first.
    const std::string e = IsPictureExtension(last) ? last : "*";
    std::string startFile;
    // A start path without a folder proposes no file at all. A bare folder gets a wildcard name,
    // "C:\pics\" becoming "C:\pics\*.png" when png was used last, and ReplaceFileExtension then
    // leaves it alone.
    if (LastSeparator(start) != std::string::npos) {
        startFile = start;
        if (IsSeparator(startFile.back())) startFile += "*." + e;
        startFile = ReplaceFileExtension(startFile, e);
    }
    std::vector<plat::FileFilter> filters = {{"bmp, jpg, png, pcx, tga", "*.bmp;*.jpg;*.png;*.pcx;*.tga"},
                                             {"bmp", "*.bmp"}, {"jpg", "*.jpg"}, {"png", "*.png"},
                                             {"pcx", "*.pcx"}, {"tga", "*.tga"}};
    MoveFilterToFront(6, "*." + e, filters);
    ShowFileDialog(window, DialogKind::Open, caption, filters, e, startFile);
    // After a cancel both values are empty, so the next call starts from ProjectFilePath with the
    // combined filter in front.
    LastImageExtension = LastChars(CurrentFilePath, 3);
    LastImagePath = CurrentFilePath;
}

void ChooseOutputFile(std::int16_t window, const std::string& caption, bool video) {
    std::string start, e;
    std::vector<plat::FileFilter> filters;
    if (video) {
        start = LastVideoOutputPath;
        e = "avi";
        filters = {{"Uncompressed AVI Video", "*.avi"}};
    } else {
        start = LastPictureOutputPath;
        e = Lower(LastChars(start, 3));
        // This also covers the first use, when no picture has been written yet and the remembered
        // path gives no known extension.
        if (!IsPictureExtension(e)) e = "tga";
        filters = {{"bmp", "*.bmp"}, {"jpg", "*.jpg"}, {"png", "*.png"}, {"pcx", "*.pcx"}, {"tga", "*.tga"}};
        MoveFilterToFront(5, "*." + e, filters);
    }
    ShowFileDialog(window, DialogKind::Save, caption, filters, e, ReplaceFileExtension(start, e));
    // The remembered path changes only for a path that passes, so after a refusal the next dialog
    // starts where this one did.
    if (!PathPasses(CurrentFilePath)) return;
    (video ? LastVideoOutputPath : LastPictureOutputPath) = CurrentFilePath;
}
