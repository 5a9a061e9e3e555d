#pragma once
// Paths and files. The program builds Windows-style paths ("ICONS\\BOX.BMP"); every function
// here maps "\" to "/" and finds a component that does not exist in its exact case by
// comparing names without case. Files the program creates keep the case it gives them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The native path for a program path: "\" becomes "/", and each component that does not exist
// as written is replaced by an existing entry of the same name in another case (when there is
// one). Components after the first one that exists in no case are kept as written.
std::string ResolvePath(std::string_view path);
// Two names equal but for the case of their ASCII letters.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

bool FileExists(std::string_view path);      // an existing file or folder
bool IsFolder(std::string_view path);
bool IsRegularFile(std::string_view path);
// An existing file that is read-only (no write permission bit) or that the program may not write.
bool IsWriteProtected(std::string_view path);
// Size in bytes; -1 when the file does not exist or is a folder.
std::int64_t FileSize(std::string_view path);
bool DeleteFile(std::string_view path);       // a file (not a folder); false when nothing was deleted
bool RenameFile(std::string_view from, std::string_view to);  // replaces an existing target file
// Puts a finished temporary file in place of the target: it takes the permissions of the file
// it replaces, or those a newly created file gets (temporary files are made private).
bool ReplaceFileWith(std::string_view temp, std::string_view target);
bool CopyFile(std::string_view from, std::string_view to, bool overwrite = true);
bool MakeFolder(std::string_view path);       // with missing parents; true when it exists afterwards
bool DeleteFolder(std::string_view path);     // an empty folder

struct FolderEntry {
    std::string name;       // name without folder
    bool isFolder = false;
    std::int64_t size = 0;  // bytes, 0 for folders
};
enum class ListKind { Files, Folders, Both };
// The entries of a folder whose names match a Windows-style pattern ("*.mat", "tree??.bmp",
// "*.*" matches every name), compared without case; "." and ".." are never listed.
// Sorted by name without case. Empty when the folder does not exist.
std::vector<FolderEntry> ListFolder(std::string_view folder, std::string_view pattern = "*",
                                    ListKind kind = ListKind::Both);
// Windows-style wildcard match ("*" any run, "?" one character), without case.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// A new, empty file named prefix + random characters + ".tmp" in the folder, created so that no
// two calls return the same name. Returns its full path, or "" on failure.
std::string MakeTempFile(std::string_view folder, std::string_view prefix);
// The system's temporary folder ($TMPDIR or /tmp), ending in "/".
std::string SystemTempFolder();

// The folder of the running executable, ending in "/".
std::string ProgramFolder();
// Tests: makes ProgramFolder answer this folder (ending in a separator); nullopt undoes it.
void SetProgramFolderOverride(std::optional<std::string> folder);

}  // namespace plat
