#pragma once
// The open and save file dialogs and the folder chooser.
//
// Paths are given and returned in the program's own form: "\" separates the folders (a
// returned path is absolute, "\home\anna\scene.qvo"); given paths may use "\" or "/" and are
// resolved without case like every path of the platform layer (platform/sys/paths.h).
//
// The file dialog shows the folders of the file system as a tree (the current folder's
// ancestors and its subfolders), the files of the current folder that match the chosen filter,
// the file name field, the list of file types and, unless hidden, a read-only check box.
// Typing a folder into the name field and pressing Enter goes there; a name with "*" or "?"
// becomes the filter; Backspace in the folder tree or the file list goes up one folder. Controls by name (CommonDialogControl): "Folders", "Files", "FileName",
// "FileType", "ReadOnly", "OK", "Cancel".
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

namespace plat {

struct FileFilter {
    std::string description;  // "Quorvane  (*.qvo)"
    std::string pattern;      // "*.qvo"; several separated by ";": "*.bmp;*.jpg"
};

enum FileDialogFlags : unsigned {
    kFileMustExist = 1u << 0,        // open: the chosen file must exist
    kFilePathMustExist = 1u << 1,    // the chosen file's folder must exist
    kFileOverwritePrompt = 1u << 2,  // save: ask before an existing file is chosen
    kFileNoReadOnlyReturn = 1u << 3, // save: a write-protected existing file is refused
    kFileHideReadOnly = 1u << 4,     // no read-only check box
    kFileReadOnlyChecked = 1u << 5,  // the read-only check box starts checked
};

struct FileDialogSpec {
    WindowId owner = 0;           // 0: the active window
    std::string title;            // "" gives "Open" or "Save As"
    std::vector<FileFilter> filters;  // none: every file
    int filterIndex = 0;          // the filter chosen at the start
    std::string defaultExtension; // added to a name without extension ("qvo"; "" or with "*": none)
    std::string initialFolder;    // used when fileName holds no folder
    std::string fileName;         // start file: a name, or a path whose folder is the start folder
    unsigned flags = 0;
};

struct FileDialogResult {
    bool ok = false;              // false: cancelled (path empty)
    std::string path;             // the chosen file in the program's form
    int filterIndex = 0;          // the filter chosen last
    bool readOnly = false;        // the read-only check box
};

FileDialogResult RunOpenFileDialog(const FileDialogSpec& spec);
FileDialogResult RunSaveFileDialog(const FileDialogSpec& spec);

// Chooses a folder: returns it with a trailing "\" in the program's form, or "" when
// cancelled. Controls by name: "Folders", "Path", "OK", "Cancel".
std::string RunFolderDialog(WindowId owner, const std::string& title, const std::string& startFolder);

// The program's form of a native path ("/" to "\"), and back (resolved without case).
std::string ToProgramPath(const std::string& nativePath);
std::string ToNativePath(const std::string& programPath);

}  // namespace plat
