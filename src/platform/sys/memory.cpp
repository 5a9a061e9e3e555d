#include "platform/sys/memory.h"

#include <sys/mman.h>
#include <sys/sysinfo.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {
std::atomic<bool> overrideSet{false};
std::atomic<std::uint64_t> overrideBytes{0};

// MemAvailable counts the page cache the kernel would give back; sysinfo's free figure does not,
// and would make the capacity checks refuse work on a machine that merely caches files.
bool ReadMemAvailable(std::uint64_t& bytes) {
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f) return false;
    char line[256];
    bool found = false;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long kb = 0;
        if (std::strncmp(line, "MemAvailable:", 13) == 0 && std::sscanf(line + 13, "%llu", &kb) == 1) {
            bytes = static_cast<std::uint64_t>(kb) * 1024u;
            found = true;
            break;
        }
    }
    std::fclose(f);
    return found;
}
}  // namespace

std::uint64_t FreePhysicalMemory() {
    if (overrideSet.load()) return overrideBytes.load();
    std::uint64_t bytes = 0;
    if (ReadMemAvailable(bytes)) return bytes;
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    return (static_cast<std::uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
}

void SetFreeMemoryOverride(std::optional<std::uint64_t> bytes) {
    overrideBytes = bytes.value_or(0);
    overrideSet = bytes.has_value();
}

void MapAhead(void* data, std::size_t bytes) {
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kPage - 1);
    if (data == nullptr || last <= first) return;
#ifdef MADV_POPULATE_WRITE
    madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
}

}  // namespace plat
