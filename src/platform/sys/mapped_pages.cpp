#include "platform/sys/mapped_pages.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace plat {

namespace {

constexpr std::size_t kPageBytes = 4096;
// Below this a move is a plain memmove: asking which pages were written costs more.
constexpr std::size_t kSparseMoveBytes = 64 * 1024;

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
std::uintptr_t PageOf(std::uintptr_t at) { return at & ~(kPageBytes - 1); }

// The system's entries of the pages from the page at `first` to the one holding `last`: bit 63
// says a page is in memory, bit 62 that it is swapped out; neither, and the page was never
// written (or was handed back) and reads zero. False when the system cannot tell.
bool ReadPageEntries(std::uintptr_t first, std::uintptr_t last, std::vector<std::uint64_t>& entries) {
    static const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0) return false;
    entries.resize((PageOf(last) - first) / kPageBytes + 1);
    const std::size_t want = entries.size() * sizeof(std::uint64_t);
    const auto offset = static_cast<off_t>(first / kPageBytes * sizeof(std::uint64_t));
    return pread(pagemap, entries.data(), want, offset) == static_cast<ssize_t>(want);
}

// Whether the n bytes from p (n at most a page) are all zero.
bool AllZero(const unsigned char* p, std::size_t n) {
    static const unsigned char zeros[kPageBytes] = {};
    return std::memcmp(p, zeros, n) == 0;
}

}  // namespace

void MoveMappedDown(void* to, const void* from, std::size_t bytes) {
    if (bytes == 0 || to == from) return;
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    thread_local std::vector<std::uint64_t> entries;
    const std::uintptr_t first = PageOf(Address(d));
    if (bytes < kSparseMoveBytes || !ReadPageEntries(first, Address(s) + bytes - 1, entries)) {
        std::memmove(d, s, bytes);
        return;
    }
    const auto written = [&](const void* p) { return (entries[(PageOf(Address(p)) - first) / kPageBytes] >> 62) != 0; };
    // Piece by piece, each within one page of the destination and one of the source, upwards:
    // what a piece writes lies below every later piece's source, and a page it brings in reads
    // zero where no piece wrote, so the entries read at the start still tell what to do.
    for (std::size_t done = 0; done < bytes;) {
        unsigned char* dp = d + done;
        const unsigned char* sp = s + done;
        const std::size_t toPageEnd =
            std::min(kPageBytes - (Address(dp) & (kPageBytes - 1)), kPageBytes - (Address(sp) & (kPageBytes - 1)));
        const std::size_t n = std::min(bytes - done, toPageEnd);
        if (written(sp)) {
            if (written(dp) || !AllZero(sp, n)) std::memmove(dp, sp, n);
        } else if (written(dp)) {
            std::memset(dp, 0, n);
        }
        done += n;
    }
}

void ZeroWrittenPages(void* data, std::size_t bytes) {
    if (bytes == 0) return;
    auto* d = static_cast<unsigned char*>(data);
    thread_local std::vector<std::uint64_t> entries;
    const std::uintptr_t first = PageOf(Address(d));
    if (!ReadPageEntries(first, Address(d) + bytes - 1, entries)) {
        std::memset(d, 0, bytes);
        return;
    }
    for (std::size_t done = 0; done < bytes;) {
        unsigned char* dp = d + done;
        const std::size_t n = std::min(bytes - done, kPageBytes - (Address(dp) & (kPageBytes - 1)));
        if ((entries[(PageOf(Address(dp)) - first) / kPageBytes] >> 62) != 0) std::memset(dp, 0, n);
        done += n;
    }
}

}  // namespace plat
