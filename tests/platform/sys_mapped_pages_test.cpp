#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/mapped_pages.h"
#include "platform/sys/memory.h"
#include "../page_probes.h"

namespace {

using qvtest::PageWritten;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kLargePage = 2 << 20;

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

// Zeroing writes zeros where memset writes them and nothing onto pages that read zero anyway:
// ranges over written, zero-written, only read and untouched pages, within one page, across
// many and with ends off the page bounds.
TEST(MappedPagesTest, ZeroingWritesOnlyOnPagesWrittenBefore) {
    struct Case {
        const char* pages;
        std::size_t from, bytes;
    } cases[] = {
        {"wwwwwwww", 100, 7 * kPage},
        {"w..w..ww", 5, 8 * kPage - 10},
        {"........", kPage + 1, 3},  // a few bytes on an untouched page
        {"zr.wr.z.", 3000, 5 * kPage},
        {".w.", kPage - 1, 2},  // the last byte of one page and the first of the next
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pages) + " from " + std::to_string(c.from));
        Mapping m(c.pages);
        std::memset(m.expected.data() + c.from, 0, c.bytes);
        plat::ZeroWrittenPages(m.data + c.from, c.bytes);
        for (std::size_t p = 0; p < m.bytes / kPage; ++p)
            if (c.pages[p] == '.') EXPECT_FALSE(PageWritten(m.data + p * kPage)) << "page " << p;
        ASSERT_TRUE(std::memcmp(m.expected.data(), m.data, m.bytes) == 0);
    }
}

// A mapping of 4 MB or more comes advised for large pages, and so does one a remapping takes
// there; growing through several remappings keeps its contents (it stays one mapping the system
// can remap whole), what it gains reads zero. The mapping starts below 4 MB, off a large page's
// bound, and grows where it lies (the room above it freed first) or is moved.
TEST(MappedPagesTest, LargeMappingsTakeLargePagesAndGrowKeepingTheirContents) {
    const std::size_t sizes[] = {(1 << 20) + kPage, (5 << 20) + 100, 13 << 20, (41 << 20) + 7, 90 << 20};
    for (const bool roomAbove : {true, false}) {
        SCOPED_TRACE(roomAbove ? "growing where it lies" : "moved");
        void* above = roomAbove ? plat::MapZeroed(64 << 20) : nullptr;
        auto* data = static_cast<unsigned char*>(plat::MapZeroed(sizes[0]));
        ASSERT_NE(data, nullptr);
        plat::Unmap(above, 64 << 20);
        for (std::size_t i = 0; i < sizes[0]; i += 997) data[i] = Number(i);
        for (std::size_t k = 1; k < std::size(sizes); ++k) {
            SCOPED_TRACE("to " + std::to_string(sizes[k]));
            auto* grown = static_cast<unsigned char*>(plat::RemapZeroed(data, sizes[k - 1], sizes[k]));
            ASSERT_NE(grown, nullptr);
            data = grown;
            for (std::size_t i = 0; i < sizes[0]; i += 997) ASSERT_EQ(data[i], Number(i)) << i;
            EXPECT_EQ(data[sizes[k] - 1], 0);
            EXPECT_EQ(data[sizes[k - 1]], 0);
            if (qvtest::LargePagesOnRequest()) EXPECT_TRUE(qvtest::LargePagesAdvised(data + sizes[k] / 2));
        }
        plat::Unmap(data, sizes[std::size(sizes) - 1]);
    }
    if (!qvtest::LargePagesOnRequest()) GTEST_SKIP() << "the system does not give large pages on request";
    auto* small = static_cast<unsigned char*>(plat::MapZeroed(1 << 20));
    EXPECT_FALSE(qvtest::LargePagesAdvised(small));
    plat::Unmap(small, 1 << 20);
}

// In a mapping held in large pages, moves leave what memmove leaves and zeroing hands back the
// whole small pages it covers (a large page is split for it) and writes only the ends.
TEST(MappedPagesTest, MovesAndZeroingInLargePagesDoWhatTheyDoInSmallOnes) {
    const std::string written(3 * kLargePage / kPage, 'w');
    Mapping m(written + std::string(kLargePage / kPage, '.'));
    const std::size_t from = kLargePage + 4000, bytes = kLargePage + 3 * kPage + 5;
    std::memmove(m.expected.data() + 100, m.expected.data() + from, bytes);
    plat::MoveMappedDown(m.data + 100, m.data + from, bytes);
    ASSERT_TRUE(std::memcmp(m.expected.data(), m.data, m.bytes) == 0);

    const std::size_t at = kLargePage / 2 + 17, zeroed = 2 * kLargePage;
    std::memset(m.expected.data() + at, 0, zeroed);
    plat::ZeroMapped(m.data + at, zeroed);
    if (access("/proc/self/pagemap", R_OK) == 0)
        for (std::size_t p = at / kPage + 1; p < (at + zeroed) / kPage; ++p)
            ASSERT_FALSE(PageWritten(m.data + p * kPage)) << "page " << p;
    ASSERT_TRUE(std::memcmp(m.expected.data(), m.data, m.bytes) == 0);
}

}  // namespace
