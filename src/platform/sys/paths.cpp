/*
 * Turns program paths, with their backslashes and arbitrary letter case, into names that exist on
 * a case-sensitive file system, and does the file work on the result. Functions that touch a given
 * path put it through ResolvePath first, which tests each component as written and falls back to a
 * folder scan in FindIgnoringCase. The simple queries share StatOf, and ListFolder filters names
 * with MatchesPattern before sorting them. File system failures come back as false, -1 or an empty
 * result. The one thing remembered between calls is the program folder override.
 */
#include "platform/sys/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {

namespace {

// A name that is a prefix of the other comes first.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Names equal but for case fall back to byte order, so "A.bmp" and "a.bmp" still have a fixed
    // order.
    return a < b;
}

// Uses lstat so that a symbolic link counts as existing even when its target is missing.
bool Exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// The entry of the folder whose name equals the component without case; the first one by
// name order when several differ only in case. Empty when there is none.
std::string FindIgnoringCase(const std::string& folder, std::string_view component) {
    // ResolvePath passes an empty folder for the first component of a relative path, which means
    // the current folder.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string best;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        // readdir promises no order, so the smallest name in byte order is kept; otherwise the
        // choice between "Box.bmp" and "box.bmp" could vary.
        if (SameNameIgnoringCase(name, component) && (best.empty() || std::string(name) < best)) best = name;
    }
    ::closedir(dir);
    return best;
}

// Follows symbolic links, so a link to a folder is reported as a folder. The returned fields mean
// something only when ok is true.
struct stat StatOf(std::string_view path, bool& ok) {
    struct stat st {};
    ok = ::stat(ResolvePath(path).c_str(), &st) == 0;
    return st;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    // The lengths are compared in bytes first, which also keeps the index into b within range.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// With only "icons/box.bmp" on disk, "ICONS\BOX.BMP" first becomes "ICONS/BOX.BMP"; "ICONS" is
// then replaced by "icons", and "BOX.BMP" is looked up inside "icons/" and replaced by "box.bmp".
std::string ResolvePath(std::string_view path) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    // A path that exists as written needs no folder scans and wins over entries in another case.
    if (p.empty() || Exists(p)) return p;

    std::string out;
    std::size_t pos = 0;
    if (p[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool searching = true;  // stops after a component that exists in no case
    // With a trailing slash, pos reaches p.size() once more; that pass sees an empty component and
    // adds nothing, so the slash is kept.
    while (pos <= p.size()) {
        std::size_t slash = p.find('/', pos);
        if (slash == std::string::npos) slash = p.size();
        std::string component = p.substr(pos, slash - pos);
        // Empty, "." and ".." components are copied unchanged. Once a component is missing there
        // is no folder left to scan, so the rest is copied too.
        if (!component.empty() && component != "." && component != ".." && searching) {
            std::string candidate = out + component;
            if (!Exists(candidate)) {
                std::string found = FindIgnoringCase(out, component);
                if (found.empty())
                    searching = false;
                else
                    component = found;
            }
        }
        out += component;
        if (slash < p.size()) out += '/';
        pos = slash + 1;
    }
    return out;
}

bool FileExists(std::string_view path) {
    bool ok = false;
    StatOf(path, ok);
    return ok;
}

bool IsFolder(std::string_view path) {
    bool ok = false;
    struct stat st = StatOf(path, ok);
    return ok && S_ISDIR(st.st_mode);
}

bool IsRegularFile(std::string_view path) {
    bool ok = false;
    struct stat st = StatOf(path, ok);
    return ok && S_ISREG(st.st_mode);
}

bool IsWriteProtected(std::string_view path) {
    std::string p = ResolvePath(path);
    struct stat st {};
    // A path that cannot be examined counts as not protected.
    if (::stat(p.c_str(), &st) != 0) return false;
    // No write permission bit is the read-only attribute; access() also covers files of
    // other owners (and would let the administrator write anything, hence the bits first).
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(p.c_str(), W_OK) != 0;
}

std::int64_t FileSize(std::string_view path) {
    bool ok = false;
    struct stat st = StatOf(path, ok);
    // -1 keeps a missing file apart from an empty one, whose size is 0.
    if (!ok || S_ISDIR(st.st_mode)) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool DeleteFile(std::string_view path) {
    std::string p = ResolvePath(path);
    struct stat st {};
    // lstat looks at a link itself, so a link to a folder passes this test and unlink removes the
    // link, not the folder.
    if (::lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(p.c_str()) == 0;
}

// The target is resolved too, so an existing file in another case is replaced under the spelling
// it already has.
bool RenameFile(std::string_view from, std::string_view to) {
    std::string a = ResolvePath(from), b = ResolvePath(to);
    return ::rename(a.c_str(), b.c_str()) == 0;
}

bool ReplaceFileWith(std::string_view temp, std::string_view target) {
    std::string a = ResolvePath(temp), b = ResolvePath(target);
    struct stat old {};
    mode_t mode;
    if (::stat(b.c_str(), &old) == 0) {
        // Keeps the permission, set-id and sticky bits and drops the file type bits.
        mode = old.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, so it is set to 0 and put back at once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // With a mask of 022 this gives 0644.
        mode = 0666 & ~mask;
    }
    ::chmod(a.c_str(), mode);
    // The mode is set before the rename, so the new content does not first appear under the target
    // name with the temporary file's mode. The rename works only within one file system.
    return ::rename(a.c_str(), b.c_str()) == 0;
}

bool CopyFile(std::string_view from, std::string_view to, bool overwrite) {
    std::error_code ec;
    auto opts = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    // Without overwrite, an existing target makes copy_file report an error, and the result is
    // false.
    return fs::copy_file(ResolvePath(from), ResolvePath(to), opts, ec) && !ec;
}

bool MakeFolder(std::string_view path) {
    std::string p = ResolvePath(path);
    std::error_code ec;
    fs::create_directories(p, ec);
    // create_directories also returns false when the folder was already there, so the answer comes
    // from this test instead.
    return fs::is_directory(p, ec);
}

bool DeleteFolder(std::string_view path) {
    std::string p = ResolvePath(path);
    return ::rmdir(p.c_str()) == 0;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Under the rules below "*.*" would not match every name, such as one that starts with no dot
    // at all and has none later, so it is settled here.
    if (pattern == "*.*" || pattern == "*") return true;
    // Iterative wildcard match with one back-tracking point for the last "*".
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first matches nothing; starP and starN remember where to resume if that
            // fails.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching restarts after it.
            // For "abcb" and "*b" the star grows from "" to "a", "ab" and then "abc", where the
            // final "b" fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // "name.*" also matches "name" without an extension, as on Windows.
    if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') p += 2;
    return p == pattern.size();
}

std::vector<FolderEntry> ListFolder(std::string_view folder, std::string_view pattern, ListKind kind) {
    std::vector<FolderEntry> out;
    std::string dirPath = ResolvePath(folder);
    DIR* dir = ::opendir(dirPath.empty() ? "." : dirPath.c_str());
    if (!dir) return out;
    // An empty path stays empty, so the names below remain relative to the current folder.
    if (!dirPath.empty() && dirPath.back() != '/') dirPath += '/';
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || !MatchesPattern(name, pattern)) continue;
        struct stat st {};
        // Follows links; an entry whose target is missing, or that vanished since readdir, is left
        // out.
        if (::stat((dirPath + name).c_str(), &st) != 0) continue;
        bool isDir = S_ISDIR(st.st_mode);
        if ((kind == ListKind::Files && isDir) || (kind == ListKind::Folders && !isDir)) continue;
        out.push_back({name, isDir, isDir ? 0 : static_cast<std::int64_t>(st.st_size)});
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return LessIgnoringCase(a.name, b.name); });
    return out;
}

std::string MakeTempFile(std::string_view folder, std::string_view prefix) {
    std::string dir = ResolvePath(folder);
    if (dir.empty()) dir = SystemTempFolder();
    // The line above ensures that dir is not empty here, as back() requires.
    if (dir.back() != '/') dir += '/';
    std::string name = dir + std::string(prefix) + "XXXXXX.tmp";
    // The 4 is the length of ".tmp"; the six X before it are overwritten in place, so name then
    // holds the real path.
    int fd = ::mkstemps(name.data(), 4);  // O_CREAT | O_EXCL: never an existing name
    if (fd < 0) return {};
    ::close(fd);
    return name;
}

std::string SystemTempFolder() {
    const char* env = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one.
    std::string dir = (env && *env) ? env : "/tmp";
    if (dir.back() != '/') dir += '/';
    return dir;
}

namespace {
// A local static is built on first use, so it is ready even for calls made during static
// initialization.
std::optional<std::string>& ProgramFolderOverride() {
    static std::optional<std::string> folder;
    return folder;
}
}  // namespace

void SetProgramFolderOverride(std::optional<std::string> folder) { ProgramFolderOverride() = std::move(folder); }

std::string ProgramFolder() {
    // The override is returned exactly as set; no separator is added.
    if (ProgramFolderOverride()) return *ProgramFolderOverride();
    std::error_code ec;
    // On Linux this link names the running executable, whatever the current folder is.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    std::string dir = exe.parent_path().string();
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace plat
