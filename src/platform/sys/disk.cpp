/*
 * Answers how much space is free at a path and what the volume holding it is called. Free space
 * comes from statvfs on the nearest existing folder, unless the test override answers first. The
 * volume list is read afresh from the mount table on each call, and the name lookup picks its
 * answer from that list.
 */
#include "platform/sys/disk.h"

#include "platform/sys/paths.h"

#include <mntent.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {

namespace {

// File systems that hold the user's files; everything else in the mount table is the kernel's.
bool HoldsFiles(std::string_view type, std::string_view device) {
    static const std::set<std::string_view> kTypes = {
        "ext2", "ext3", "ext4", "xfs", "btrfs", "vfat", "exfat", "ntfs", "ntfs3", "fuseblk", "f2fs",
        "jfs", "reiserfs", "zfs", "iso9660", "udf", "nfs", "nfs4", "cifs", "smb3", "9p", "virtiofs",
        "overlay"};
    if (kTypes.count(type)) return true;
    // A type not listed still counts when its device is a path such as "/dev/sda1"; kernel entries
    // like "proc" have no leading slash.
    return !device.empty() && device[0] == '/' && type != "tmpfs" && type != "devtmpfs";
}

// Unescapes the octal escapes of the mount table ("\040" for a space).
std::string Unescape(const char* s) {
    std::string out;
    for (; *s; ++s) {
        if (s[0] == '\\' && s[1] >= '0' && s[1] <= '7' && s[2] && s[3]) {
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
            out += static_cast<char>((s[1] - '0') * 64 + (s[2] - '0') * 8 + (s[3] - '0'));
            s += 3;
        } else {
            out += *s;
        }
    }
    return out;
}

std::string LabelOfDevice(const std::string& device) {
    std::error_code ec;
    fs::path byLabel("/dev/disk/by-label");
    if (device.empty() || device[0] != '/' || !fs::is_directory(byLabel, ec)) return {};
    // Both sides are resolved to the real device node, because the label entries are links and the
    // mount table may name a link too.
    fs::path real = fs::canonical(device, ec);
    if (ec) return {};
    for (const auto& e : fs::directory_iterator(byLabel, ec)) {
        std::error_code ec2;
        // A link that cannot be resolved sets only its own error code and is passed over.
        if (fs::canonical(e.path(), ec2) == real && !ec2) return Unescape(e.path().filename().c_str());
    }
    return {};
}

// The flag is separate from the value because 0 (full disk) and negative numbers (failure) both
// mean something.
bool gFreeSpaceOverridden = false;
std::int64_t gFreeSpaceOverride = 0;

}  // namespace

void SetFreeDiskSpaceOverride(std::int64_t bytes) {
    gFreeSpaceOverridden = true;
    gFreeSpaceOverride = bytes;
}

void ClearFreeDiskSpaceOverride() { gFreeSpaceOverridden = false; }

std::uint64_t FreeDiskSpace(std::string_view path) {
    std::uint64_t bytes = 0;
    return QueryFreeDiskSpace(path, bytes) ? bytes : 0;
}

bool QueryFreeDiskSpace(std::string_view path, std::uint64_t& bytes) {
    bytes = 0;
    if (gFreeSpaceOverridden) {
        if (gFreeSpaceOverride < 0) return false;
        bytes = static_cast<std::uint64_t>(gFreeSpaceOverride);
        return true;
    }
    std::error_code ec;
    fs::path p = ResolvePath(path);
    if (p.empty()) p = ".";
    // A file that is yet to be written: measure its nearest existing folder.
    while (!p.empty() && !fs::exists(p, ec)) {
        // With only "/data" present, "/data/new/a.txt" climbs to "/data". A bare relative name has
        // an empty parent and becomes "."; the root is its own parent, which ends the loop.
        fs::path parent = p.parent_path();
        if (parent == p) break;
        p = parent.empty() ? fs::path(".") : parent;
    }
    struct statvfs st {};
    if (::statvfs(p.c_str(), &st) != 0) return false;
    // f_bavail leaves out blocks reserved for root and counts in units of f_frsize; the cast
    // widens before multiplying.
    bytes = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    return true;
}

std::vector<Volume> Volumes() {
    std::vector<Volume> out;
    std::FILE* f = ::setmntent("/proc/self/mounts", "r");
    if (!f) return out;
    std::set<std::string> seen;
    while (mntent* m = ::getmntent(f)) {
        if (!HoldsFiles(m->mnt_type, m->mnt_fsname)) continue;
        std::string mount = m->mnt_dir;
        // The closing slash makes the prefix test in VolumeName compare whole folder names:
        // "/mnt/a/" does not match "/mnt/ab/".
        if (mount.back() != '/') mount += '/';
        if (!seen.insert(mount).second) continue;
        Volume v;
        v.mountPoint = mount;
        v.name = LabelOfDevice(m->mnt_fsname);
        if (v.name.empty()) {
            // "/media/usb/" is trimmed to "/media/usb" and named "usb"; the root is one character
            // long and stays "/".
            std::string trimmed = mount.size() > 1 ? mount.substr(0, mount.size() - 1) : mount;
            std::size_t slash = trimmed.find_last_of('/');
            v.name = trimmed == "/" ? "/" : trimmed.substr(slash + 1);
        }
        out.push_back(v);
    }
    ::endmntent(f);
    std::sort(out.begin(), out.end(), [](const Volume& a, const Volume& b) { return a.mountPoint < b.mountPoint; });
    return out;
}

std::string VolumeName(std::string_view path) {
    std::error_code ec;
    std::string p = fs::weakly_canonical(fs::absolute(ResolvePath(path), ec), ec).string();
    if (p.empty() || p.back() != '/') p += '/';
    // best points into this list, so it must live until the name is copied on return.
    const std::vector<Volume> volumes = Volumes();
    const Volume* best = nullptr;
    for (const Volume& v : volumes)  // the longest mount point that holds the path
        if (p.compare(0, v.mountPoint.size(), v.mountPoint) == 0 &&
            (!best || v.mountPoint.size() > best->mountPoint.size()))
            best = &v;
    return best ? best->name : std::string();
}

}  // namespace plat
