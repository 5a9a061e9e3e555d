// The runs along a Morton curve that become a hierarchy's leaves: the codes against the bits of
// the quantised centres interleaved one by one, the sort against a stable sort, and the cutting
// against runs worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "raytrace/ray_hierarchy_clusters.h"

namespace {

// q's ten bits placed at every third bit from `axis` on, one at a time.
std::uint32_t Interleaved(std::uint32_t qx, std::uint32_t qy, std::uint32_t qz) {
    std::uint32_t code = 0;
    for (int b = 0; b < 10; ++b)
        code |= (qx >> b & 1u) << (3 * b) | (qy >> b & 1u) << (3 * b + 1) | (qz >> b & 1u) << (3 * b + 2);
    return code;
}

// Centres in the bounds [0, 512] x [-8, 8] x [5, 5]: the cells are those of the widest spread,
// 512 / 1024 = 0.5 wide on every axis, so q = floor(2 c) on x, floor(2 (c + 8)) on y and
// floor(2 (c - 5)) on z, clamped to 0 .. 1023, and 0 for a value that is no number. Without any
// spread every code is 0.
TEST(RayHierarchyClustersTest, CodesInterleaveTheQuantisedCentres) {
    const float lo[3] = {0, -8, 5}, hi[3] = {512, 8, 5};
    const MortonScale scale = MortonScaleOver(lo, hi);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y, z;
        std::uint32_t qx, qy, qz;
    };
    const Case cases[] = {
        {0, -8, 5, 0, 0, 0},        {2.75f, -7.9f, 5, 5, 0, 0},    {511.9f, 0, 5.6f, 1023, 16, 1},
        {512, 8, 5, 1023, 32, 0},   {2000, 600, 9, 1023, 1023, 8}, {-3, -9, 1, 0, 0, 0},
        {nan, 1.5f, nan, 0, 19, 0}, {170.6f, 7.9f, 5, 341, 31, 0},
    };
    for (const Case& c : cases) {
        const float centre[3] = {c.x, c.y, c.z};
        EXPECT_EQ(MortonCode(scale, centre), Interleaved(c.qx, c.qy, c.qz)) << c.x << ", " << c.y << ", " << c.z;
    }
    const float point[3] = {3, 3, 3};
    const float at[3] = {4, 2, 3};
    EXPECT_EQ(MortonCode(MortonScaleOver(point, point), at), 0u);
}

TEST(RayHierarchyClustersTest, TheSortKeepsTheOrderOfEqualCodes) {
    for (const std::int32_t count : {0, 1, 7, 5000}) {
        std::mt19937 random(static_cast<unsigned>(count) + 11);
        std::uniform_int_distribution<std::uint32_t> code(0, (1u << 30) - 1), few(0, 40);
        std::vector<std::uint64_t> keys, scratch(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) keys.push_back(CurveKey(i % 3 == 0 ? few(random) : code(random), i));
        std::vector<std::uint64_t> expected = keys;
        std::stable_sort(expected.begin(), expected.end(),
                         [](std::uint64_t a, std::uint64_t b) { return a >> 32 < b >> 32; });
        SortAlongCurve(keys.data(), scratch.data(), count);
        EXPECT_EQ(keys, expected) << count << " keys";
    }
}

// Codes 0 .. 8: the first and last differ first in bit 3, which parts 8 from the rest; 0 .. 7
// part at bit 2. Ten equal codes part by count, 5 and 5, then 2 and 3 each. Codes 0, 0, 1, 6,
// 7, 7 part at bit 2 into 0, 0, 1 and 6, 7, 7; a run of four or fewer is never cut.
TEST(RayHierarchyClustersTest, RunsPartAtTheHighestBitTheirEndsDifferIn) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> codes;
        std::vector<std::int32_t> starts;
    };
    const Case cases[] = {
        {"nine codes in a row", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 4, 8, 9}},
        {"ten equal codes", std::vector<std::uint32_t>(10, 77), {0, 2, 5, 7, 10}},
        {"two groups", {0, 0, 1, 6, 7, 7}, {0, 3, 6}},
        {"four far apart", {0, 1u << 29, 1u << 29 | 1, (1u << 30) - 1}, {0, 4}},
        {"one", {5}, {0, 1}},
        {"none", {}, {0}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint64_t> keys;
        for (std::size_t i = 0; i < c.codes.size(); ++i)
            keys.push_back(CurveKey(c.codes[i], static_cast<std::int32_t>(i)));
        std::vector<std::int32_t> starts{99};
        CutIntoRuns(keys.data(), static_cast<std::int32_t>(keys.size()), starts);
        EXPECT_EQ(starts, c.starts) << c.what;
    }
}

}  // namespace
