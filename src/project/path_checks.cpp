/*
 * Answers two questions before a file is written: whether the path can name a file, and whether
 * its drive has room. The space checks share FreeBytesAt, which waits briefly and asks about the
 * path's folder. An unknown figure does not block the write.
 */
#include "project/path_checks.h"

#include "model/capacity.h"
#include "platform/sys/clock.h"
#include "platform/sys/disk.h"
#include "platform/sys/paths.h"
#include "ui/messages.h"

#include <algorithm>
#include <cstdio>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The free-space figure is read a moment after the last write has settled.
void WaitForDiskFigures() {
    std::int64_t start = plat::TickCount();
    while (plat::TickCount() - start <= 2) plat::Sleep(1);
}

std::string FolderOfPath(const std::string& path) {
    // The separator is kept, so "C:\a.txt" gives the root "C:\" and not "C:".
    std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Free bytes on the path's drive; false when the question fails.
bool FreeBytesAt(const std::string& path, std::uint64_t& free) {
    WaitForDiskFigures();
    std::string folder = FolderOfPath(path);
    return plat::QueryFreeDiskSpace(folder.empty() ? std::string(".") : folder, free);
}

std::int64_t ExistingFileSize(const std::string& path) {
    std::int64_t size = plat::FileSize(path);
    // Negative sizes become 0, as the callers cast the result to unsigned.
    return size > 0 ? size : 0;
}

}  // namespace

std::int32_t CheckFilePath(const std::string& path, bool refuseReadOnly, bool testCreate) {
    if (path.empty() || IsSeparator(path.back())) return 0;
    if (refuseReadOnly && plat::IsRegularFile(path) && plat::IsWriteProtected(path)) {
        QueueReadOnlyFileMessage(path);
        return 0;
    }
    if (testCreate) {
        std::string native = plat::ResolvePath(path);
        // Append mode leaves the contents of an existing file alone, where "wb" would empty it.
        std::FILE* f = plat::IsFolder(native) ? nullptr : std::fopen(native.c_str(), "ab");
        if (f == nullptr || std::fclose(f) != 0) {
            QueueBadPathMessage(path);
            return 0;
        }
    }
    return 1;
}

std::int32_t DiskWriteBudget(const std::string& path) {
    std::uint64_t free = 0;
    if (!FreeBytesAt(path, free)) return FreeMemoryCap;
    std::uint64_t room = free + static_cast<std::uint64_t>(ExistingFileSize(path));
    // The minimum is taken in 64 bits, before the narrowing cast.
    return static_cast<std::int32_t>(std::min<std::uint64_t>(room, static_cast<std::uint64_t>(FreeMemoryCap)));
}

bool HasDiskSpaceFor(std::int64_t n, const std::string& path) {
    std::uint64_t free = 0;
    if (!FreeBytesAt(path, free)) return true;
    // Negative n passes before the cast could make it huge; an exact fit is refused.
    return n < 0 || static_cast<std::uint64_t>(n) < free + static_cast<std::uint64_t>(ExistingFileSize(path));
}

bool HasDiskSpaceForNew(std::int64_t n, const std::string& path) {
    std::uint64_t free = 0;
    if (!FreeBytesAt(path, free)) return true;
    return n < 0 || static_cast<std::uint64_t>(n) < free;
}
