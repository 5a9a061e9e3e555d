#pragma once
// Whether a path can name a file to read or write, and how much a writer may write there.
#include <cstdint>
#include <string>

// 1 when the path may be used, 0 when refused. Empty paths, "\" alone and folder paths (ending
// in "\" or "/") are refused silently. With refuseReadOnly an existing write-protected file is
// refused with message 244; with testCreate the file is opened for appending once (made when
// missing), and a failure is refused with message 245.
std::int32_t CheckFilePath(const std::string& path, bool refuseReadOnly, bool testCreate);
// The bytes a writer may write to the path: the free space of its drive plus the size of the
// file it replaces, at most FreeMemoryCap; FreeMemoryCap when the free space is unknown.
std::int32_t DiskWriteBudget(const std::string& path);
// Room for n bytes on the path's drive, an existing file there counted as free space.
bool HasDiskSpaceFor(std::int64_t n, const std::string& path);
// Room for a new file of n bytes on the path's drive.
bool HasDiskSpaceForNew(std::int64_t n, const std::string& path);
