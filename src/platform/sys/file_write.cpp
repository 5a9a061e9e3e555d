#include "platform/sys/file_write.h"

#include "platform/sys/paths.h"

#include <algorithm>

namespace plat {

namespace {

std::int64_t gWriteFailureAfter = -1;  // bytes still allowed before writes fail; -1 off
bool gCloseFailure = false;

std::string FolderOf(const std::string& nativePath) {
    std::size_t slash = nativePath.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : nativePath.substr(0, slash + 1);
}

std::string NameOf(const std::string& nativePath) {
    std::size_t slash = nativePath.find_last_of('/');
    return slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
}

}  // namespace

void SetWriteFailureAfter(std::int64_t bytes) { gWriteFailureAfter = bytes; }
void SetCloseFailure(bool fail) { gCloseFailure = fail; }

ReplacingFile::~ReplacingFile() { Abandon(); }

bool ReplacingFile::Open(std::string_view target) {
    Abandon();
    failed_ = false;
    target_ = ResolvePath(target);
    if (target_.empty() || target_.back() == '/') return false;
    std::string folder = FolderOf(target_);
    if (!IsFolder(folder)) return false;
    tempPath_ = MakeTempFile(folder, "." + NameOf(target_) + "-");
    if (tempPath_.empty()) return false;
    file_ = std::fopen(tempPath_.c_str(), "wb");
    if (file_ == nullptr) {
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
        allowed = static_cast<std::size_t>(std::min<std::int64_t>(gWriteFailureAfter, static_cast<std::int64_t>(n)));
        gWriteFailureAfter -= static_cast<std::int64_t>(allowed);
    }
    std::size_t written = allowed ? std::fwrite(data, 1, allowed, file_) : 0;
    if (written != n) failed_ = true;
    return !failed_;
}

bool ReplacingFile::Commit() {
    if (file_ == nullptr) return false;
    bool ok = !failed_ && std::fflush(file_) == 0;
    ok = (std::fclose(file_) == 0) && ok && !gCloseFailure;
    file_ = nullptr;
    if (ok) ok = ReplaceFileWith(tempPath_, target_);
    if (!ok) DeleteFile(tempPath_);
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
