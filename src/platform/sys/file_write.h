#pragma once
// Files that replace their target only when written whole: the new contents go to a temporary
// file in the target's folder, which is renamed over the target after every write, the flush
// and the close succeeded. A failure anywhere deletes the temporary file and leaves the old
// target untouched.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace plat {

class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();  // an unfinished file is abandoned

    // Makes the temporary file beside `target`; false when it cannot be made.
    bool Open(std::string_view target);
    bool IsOpen() const { return file_ != nullptr; }
    // Appends n bytes; false (and every later write refused) once a write failed.
    bool Write(const void* data, std::size_t n);
    // Flushes and closes the temporary file and renames it over the target. False when
    // anything failed; the temporary file is then gone and the target as it was.
    bool Commit();
    // Closes and deletes the temporary file; the target stays as it was.
    void Abandon();
    const std::string& TempPath() const { return tempPath_; }
    // The system's error code (errno) of the first failure since Open; 0 when none was given.
    int ErrorCode() const { return error_; }

private:
    void Fail(int code);

    std::FILE* file_ = nullptr;
    std::string target_;
    std::string tempPath_;
    bool failed_ = false;
    int error_ = 0;
};

// Why a file could not be written, sorted from the system's error code.
enum class FileProblem { None, NoRoom, NoPermission, FolderMissing, Other };
FileProblem ProblemOfError(int code);
// The system's own description of an error code.
std::string SystemErrorText(int code);

// For tests: writes fail once `bytes` bytes have been written in total since the call, as on a
// full disk; negative switches it off.
void SetWriteFailureAfter(std::int64_t bytes);
// For tests: as SetWriteFailureAfter, but only the first write that fails fails; the switch is
// off after it (a full disk that got room again).
void SetWriteFailureOnce(std::int64_t bytes);
// For tests: closing a written file fails (data lost at the last moment).
void SetCloseFailure(bool fail);

}  // namespace plat
