#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/mapped_pages.h"
#include "platform/sys/memory.h"

namespace {

constexpr std::size_t kPage = 4096;

// Whether the page holding `at` was ever written (in memory or swapped out), as the system's
// page map tells it.
bool PageWritten(const void* at) {
    const int map = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (map < 0) return true;
    std::uint64_t entry = 0;
    const auto offset = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(at) / kPage * sizeof entry);
    const bool read = pread(map, &entry, sizeof entry, offset) == static_cast<ssize_t>(sizeof entry);
    close(map);
    return !read || (entry >> 62) != 0;
}

unsigned char Number(std::size_t at) { return static_cast<unsigned char>(1 + (at / kPage * 7 + at % kPage) % 251); }

// A zeroed mapping whose pages are written after a pattern, a letter a page: 'w' a page of
// numbers, 'z' a page of zeros written, 'r' a page only read, '.' a page never touched.
struct Mapping {
    explicit Mapping(const std::string& pattern) : bytes(pattern.size() * kPage), expected(bytes) {
        data = static_cast<unsigned char*>(plat::MapZeroed(bytes));
        for (std::size_t p = 0; p < pattern.size(); ++p) {
            unsigned char* page = data + p * kPage;
            if (pattern[p] == 'w')
                for (std::size_t i = p * kPage; i < (p + 1) * kPage; ++i) data[i] = expected[i] = Number(i);
            else if (pattern[p] == 'z')
                std::memset(page, 0, kPage);
            else if (pattern[p] == 'r')
                sink += *static_cast<volatile unsigned char*>(page + 100);
        }
    }
    ~Mapping() { plat::Unmap(data, bytes); }

    std::size_t bytes;
    // What the mapping holds, kept apart: reading the mapping would bring its untouched pages in.
    std::vector<unsigned char> expected;

    unsigned char* data;
    int sink = 0;
};

// Every move must leave the mapping as memmove leaves a copy of it, whatever mix of written,
// zero-written, only read and untouched pages lies under the source and the destination, for
// shifts within a page, of whole pages and across many pages, and for ends off the page bounds.
TEST(MappedPagesTest, AMoveLeavesWhatMemmoveLeaves) {
    struct Case {
        const char* pages;
        std::size_t to, from, bytes;
    } cases[] = {
        {"wwwwwwwwwwwwwwwwwwwwwwww", 100, 8000, 80000},           // all written
        {"........................", 100, 8000, 80000},           // none written: stays untouched
        {"wwwwwwwwwwww............", 8, 12 * kPage, 12 * kPage},  // untouched pages over written ones
        {"wwwwww..ww..w.w.wwww....", 3000, 3000 + 40, 90000},     // a shift within a page
        {"..ww..ww..ww..ww..ww..ww", kPage, 5 * kPage, 19 * kPage},
        {"zzzz....rrrr....wwww....", 5, 4 * kPage + 17, 18 * kPage},
        {"w...........w...........", 0, 12 * kPage, 12 * kPage},
        {"wwww.....................w", 1000, 9 * kPage + 333, 16 * kPage},
        {"wwwwwwwwwwwwwwwwwwwwwwww", 0, 2, 20000},  // below the sparse size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pages) + " " + std::to_string(c.to) + " <- " + std::to_string(c.from));
        Mapping m(c.pages);
        std::memmove(m.expected.data() + c.to, m.expected.data() + c.from, c.bytes);
        plat::MoveMappedDown(m.data + c.to, m.data + c.from, c.bytes);
        ASSERT_TRUE(std::memcmp(m.expected.data(), m.data, m.bytes) == 0);
    }
}

// A page that reads zero before and after a move stays untouched: moving a column whose pages
// were never written, or hold only zeros, costs no page at all, and a written part moved over
// untouched pages takes only the pages it lands on.
TEST(MappedPagesTest, PagesNeverWrittenStayUntouched) {
    if (access("/proc/self/pagemap", R_OK) != 0) GTEST_SKIP() << "the system does not tell which pages were written";
    Mapping untouched("................................");
    plat::MoveMappedDown(untouched.data + 700, untouched.data + 9 * kPage + 5, 20 * kPage);
    for (std::size_t p = 0; p < 32; ++p) EXPECT_FALSE(PageWritten(untouched.data + p * kPage)) << "page " << p;

    // Zeros written at the source leave the destination's untouched pages as they are.
    Mapping zeros("........zzzzzzzzzzzzzzzz........");
    plat::MoveMappedDown(zeros.data + 100, zeros.data + 8 * kPage, 16 * kPage);
    for (std::size_t p = 0; p < 8; ++p) EXPECT_FALSE(PageWritten(zeros.data + p * kPage)) << "page " << p;

    Mapping tail("........................wwww....");
    plat::MoveMappedDown(tail.data, tail.data + 16 * kPage, 16 * kPage);
    for (std::size_t p = 0; p < 8; ++p) EXPECT_FALSE(PageWritten(tail.data + p * kPage)) << "page " << p;
    for (std::size_t p = 8; p < 12; ++p) EXPECT_TRUE(PageWritten(tail.data + p * kPage)) << "page " << p;
    for (std::size_t p = 12; p < 16; ++p) EXPECT_FALSE(PageWritten(tail.data + p * kPage)) << "page " << p;
    EXPECT_EQ(tail.data[8 * kPage], Number(24 * kPage));
}

}  // namespace
