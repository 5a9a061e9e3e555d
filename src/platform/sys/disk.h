#pragma once
// Free disk space and volumes (mount points).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Bytes free to the program on the volume holding the path (or its nearest existing parent
// folder); 0 when that cannot be found out.
std::uint64_t FreeDiskSpace(std::string_view path);
// The same question, telling a failed question (false) from a full disk (true with 0 bytes).
bool QueryFreeDiskSpace(std::string_view path, std::uint64_t& bytes);

// For tests: every free-space question answers `bytes`, or fails when `bytes` is negative,
// until ClearFreeDiskSpaceOverride.
void SetFreeDiskSpaceOverride(std::int64_t bytes);
void ClearFreeDiskSpaceOverride();

struct Volume {
    std::string mountPoint;  // ends in "/"
    std::string name;        // the volume label when it has one, else the mount point's last name ("/" for root)
};
// The mounted volumes that hold files (no kernel or pseudo file systems), sorted by mount point.
std::vector<Volume> Volumes();
// The name of the volume holding the path ("" when unknown).
std::string VolumeName(std::string_view path);

}  // namespace plat
