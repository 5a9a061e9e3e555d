/*
 * Writes new contents to a temporary file and moves it over the target on commit. The order is
 * Open, then Write as often as needed, then Commit or Abandon; the destructor abandons what is
 * left. The first failure is remembered, blocks later writes and makes Commit discard the
 * temporary file. The test switches feed made-up failures into that same path.
 */
#include "platform/sys/file_write.h"

#include "platform/sys/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace plat {

namespace {

std::int64_t gWriteFailureAfter = -1;  // bytes still allowed before writes fail; -1 off
bool gWriteFailureOnce = false;        // the switch goes off after its first failure
bool gCloseFailure = false;

std::string FolderOf(const std::string& nativePath) {
    // The slash is kept: "/a/b.txt" gives "/a/", and a bare name gives "./".
    std::size_t slash = nativePath.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : nativePath.substr(0, slash + 1);
}

std::string NameOf(const std::string& nativePath) {
    std::size_t slash = nativePath.find_last_of('/');
    return slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
}

}  // namespace

void SetWriteFailureAfter(std::int64_t bytes) {
    gWriteFailureAfter = bytes;
    gWriteFailureOnce = false;
}
void SetWriteFailureOnce(std::int64_t bytes) {
    gWriteFailureAfter = bytes;
    gWriteFailureOnce = true;
}
void SetCloseFailure(bool fail) { gCloseFailure = fail; }

FileProblem ProblemOfError(int code) {
    switch (code) {
        case 0:
            return FileProblem::None;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileProblem::NoRoom;
        case EACCES:
        case EPERM:
        case EROFS:
            return FileProblem::NoPermission;
        case ENOENT:
        case ENOTDIR:
            return FileProblem::FolderMissing;
        default:
            return FileProblem::Other;
    }
}

std::string SystemErrorText(int code) { return code == 0 ? std::string() : std::string(std::strerror(code)); }

ReplacingFile::~ReplacingFile() { Abandon(); }

void ReplacingFile::Fail(int code) {
    // The first failure wins, even one without a code: failed_ then keeps later codes out.
    if (!failed_ && error_ == 0) error_ = code;
    failed_ = true;
}

bool ReplacingFile::Open(std::string_view target) {
    // Reusing the object first drops an unfinished temporary file, while its path is still known.
    Abandon();
    failed_ = false;
    error_ = 0;
    target_ = ResolvePath(target);
    if (target_.empty() || target_.back() == '/') {
        Fail(EISDIR);
        return false;
    }
    std::string folder = FolderOf(target_);
    if (!IsFolder(folder)) {
        // The slash is cut off for the test: if "/a/f" is a plain file, a target "/a/f/x" gives
        // ENOTDIR, otherwise ENOENT.
        Fail(FileExists(folder.substr(0, folder.size() - 1)) ? ENOTDIR : ENOENT);
        return false;
    }
    // Cleared first so that a failure that sets no errno is recorded as 0 and not as some older
    // error.
    errno = 0;
    // It has to share the target's folder because a rename cannot cross file systems.
    tempPath_ = MakeTempFile(folder, "." + NameOf(target_) + "-");
    if (tempPath_.empty()) {
        Fail(errno);
        return false;
    }
    errno = 0;
    file_ = std::fopen(tempPath_.c_str(), "wb");
    if (file_ == nullptr) {
        Fail(errno);
        DeleteFile(tempPath_);
        tempPath_.clear();
        return false;
    }
    return true;
}

bool ReplacingFile::Write(const void* data, std::size_t n) {
    if (file_ == nullptr || failed_) return false;
    if (n == 0) return true;
    std::size_t allowed = n;
    if (gWriteFailureAfter >= 0) {
        // With 10 bytes left and n = 16, 10 are written, the allowance falls to 0 and the write
        // fails with ENOSPC.
        allowed = static_cast<std::size_t>(std::min<std::int64_t>(gWriteFailureAfter, static_cast<std::int64_t>(n)));
        gWriteFailureAfter -= static_cast<std::int64_t>(allowed);
    }
    errno = 0;
    std::size_t written = allowed ? std::fwrite(data, 1, allowed, file_) : 0;
    if (written != n) Fail(written != allowed ? errno : ENOSPC);
    if (allowed != n && gWriteFailureOnce) {
        gWriteFailureAfter = -1;
        gWriteFailureOnce = false;
    }
    return !failed_;
}

bool ReplacingFile::Commit() {
    if (file_ == nullptr) return false;
    bool ok = !failed_;
    errno = 0;
    if (ok && std::fflush(file_) != 0) {
        Fail(errno);
        ok = false;
    }
    errno = 0;
    // The close runs even after a failed write, so the handle is released; its error counts only
    // when nothing failed before. The stream is gone even if fclose fails, hence the null below.
    if (std::fclose(file_) != 0 && ok) {
        Fail(errno);
        ok = false;
    }
    file_ = nullptr;
    if (ok && gCloseFailure) {
        Fail(EIO);
        ok = false;
    }
    errno = 0;
    if (ok && !ReplaceFileWith(tempPath_, target_)) {
        Fail(errno);
        ok = false;
    }
    if (!ok) DeleteFile(tempPath_);
    // With the path empty and file_ null, a later Abandon finds nothing to delete, so it cannot
    // touch the committed file.
    tempPath_.clear();
    return ok;
}

void ReplacingFile::Abandon() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!tempPath_.empty()) {
        DeleteFile(tempPath_);
        tempPath_.clear();
    }
}

}  // namespace plat
