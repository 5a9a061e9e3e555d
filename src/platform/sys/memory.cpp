#include "platform/sys/memory.h"

#include "platform/sys/mapped_pages.h"

#include <sys/mman.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace plat {

namespace {
constexpr std::size_t kPageBytes = 4096;
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// From this size on a buffer is worth large pages: at least one whole one fits wherever it lies.
constexpr std::size_t kLargeBuffer = std::size_t{4} << 20;
// Below this a zeroing writes its bytes: handing pages back and taking them again costs more.
constexpr std::size_t kHandBackBytes = 256 * 1024;
std::atomic<std::size_t> mappingCap{static_cast<std::size_t>(-1)};
bool BeyondCap(std::size_t bytes) { return bytes > mappingCap.load(); }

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
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kPageBytes - 1) & ~(kPageBytes - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kPageBytes - 1);
    if (data == nullptr || last <= first) return;
#ifdef MADV_POPULATE_WRITE
    madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
}

void AdviseLargePages(void* data, std::size_t bytes) {
    if (bytes < kLargeBuffer) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
#ifdef MADV_HUGEPAGE
    if (data != nullptr && last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

void MapLargeBufferAhead(void* data, std::size_t bytes) {
    if (bytes < kLargeBuffer) return;
    AdviseLargePages(data, bytes);
    MapAhead(data, bytes);
}

}  // namespace plat

namespace plat {

namespace {
// Large pages for a whole zeroed mapping of 4 MB or more. The advice covers the mapping to its
// ends, not only the large pages inside it, so that the system keeps it one piece that a later
// remapping can take whole.
void AdviseMapping(void* data, std::size_t mappedBytes) {
#ifdef MADV_HUGEPAGE
    if (mappedBytes >= kLargeBuffer) madvise(data, mappedBytes, MADV_HUGEPAGE);
#else
    (void)data, (void)mappedBytes;
#endif
}
}  // namespace

// A large mapping in whole large pages: the system then also places it on a large page's bound.
std::size_t MappedSize(std::size_t bytes) {
    const std::size_t unit = bytes >= kLargeBuffer ? kLargePage : kPageBytes;
    return (bytes + unit - 1) & ~(unit - 1);
}

void SetMappingCapOverride(std::optional<std::size_t> bytes) { mappingCap = bytes.value_or(static_cast<std::size_t>(-1)); }

void* MapZeroed(std::size_t bytes) {
    if (bytes == 0 || BeyondCap(bytes)) return nullptr;
    void* p = mmap(nullptr, MappedSize(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    AdviseMapping(p, MappedSize(bytes));
    return p;
}

void* RemapZeroed(void* data, std::size_t oldBytes, std::size_t newBytes) {
    if (data == nullptr) return MapZeroed(newBytes);
    if (newBytes == 0 || BeyondCap(newBytes)) return nullptr;
    const std::size_t from = MappedSize(oldBytes), to = MappedSize(newBytes);
    if (from == to) return data;
    void* p = mremap(data, from, to, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) return nullptr;
    if (to > from) AdviseMapping(p, to);
    return p;
}

void Unmap(void* data, std::size_t bytes) {
    if (data != nullptr && bytes > 0) munmap(data, MappedSize(bytes));
}

void ZeroMapped(void* data, std::size_t bytes) {
    if (data == nullptr || bytes == 0) return;
    auto* begin = static_cast<unsigned char*>(data);
    if (bytes < kHandBackBytes) {
        ZeroWrittenPages(begin, bytes);
        return;
    }
    const auto at = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (at + kPageBytes - 1) & ~(kPageBytes - 1);
    const std::uintptr_t last = (at + bytes) & ~(kPageBytes - 1);
    ZeroWrittenPages(begin, first - at);
    ZeroWrittenPages(reinterpret_cast<unsigned char*>(last), at + bytes - last);
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0)
        std::memset(reinterpret_cast<unsigned char*>(first), 0, last - first);
}

void MarkUnused(const void* data, std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    if (data != nullptr && bytes > 0) __asan_poison_memory_region(data, bytes);
#else
    (void)data, (void)bytes;
#endif
}

void MarkInUse(const void* data, std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    if (data != nullptr && bytes > 0) __asan_unpoison_memory_region(data, bytes);
#else
    (void)data, (void)bytes;
#endif
}

}  // namespace plat
