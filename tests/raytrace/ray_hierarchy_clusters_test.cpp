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
#include "raytrace/ray_hierarchy_team.h"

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

// On one thread and on four (where the larger counts are sorted in runs of keys on the team), the
// sort gives what a stable sort by code gives; the counts give buckets of the highest ten bits of
// a few keys, of some hundreds and of thousands (the codes of every third key lie in 0 .. 40).
TEST(RayHierarchyClustersTest, TheSortKeepsTheOrderOfEqualCodes) {
    for (const int threads : {1, 4}) {
        HierarchyTeam team(threads);
        for (const std::int32_t count : {0, 1, 7, 5000, 70001, 400000}) {
            std::mt19937 random(static_cast<unsigned>(count) + 11);
            std::uniform_int_distribution<std::uint32_t> code(0, (1u << 30) - 1), few(0, 40);
            std::vector<std::uint64_t> keys, scratch(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i)
                keys.push_back(CurveKey(i % 3 == 0 ? few(random) : code(random), i));
            std::vector<std::uint64_t> expected = keys;
            std::stable_sort(expected.begin(), expected.end(),
                             [](std::uint64_t a, std::uint64_t b) { return a >> 32 < b >> 32; });
            const std::uint64_t* sorted = SortAlongCurve(keys.data(), scratch.data(), count, team);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sorted)) << count << " keys, " << threads << " threads";
        }
    }
}

// Cut on four threads, whose stretches below the first steps are cut apart, the runs and the
// chunks are those of one thread, on sorted codes from clusters of several sizes and runs of
// equal codes in the lower half of the curve, and 40 codes alone in its upper half, which the
// first step parts from the rest as a stretch of one chunk.
TEST(RayHierarchyClustersTest, TheRunsAreTheSameOnFourThreads) {
    std::mt19937 random(4242);
    std::uniform_int_distribution<std::uint32_t> code(0, (1u << 29) - 1), near(0, 255), repeat(0, 9);
    std::vector<std::uint64_t> keys;
    while (keys.size() < 90000) {
        const std::uint32_t centre = code(random);
        for (std::uint32_t k = repeat(random) + 1; k-- > 0;) {
            const std::uint32_t c = k % 2 == 0 ? centre : (centre ^ near(random)) & ((1u << 29) - 1);
            keys.push_back(CurveKey(c, static_cast<std::int32_t>(keys.size())));
        }
    }
    for (std::uint32_t k = 0; k < 40; ++k) keys.push_back(CurveKey((3u << 28) + 1000 * k, static_cast<std::int32_t>(keys.size())));
    std::stable_sort(keys.begin(), keys.end(), [](std::uint64_t a, std::uint64_t b) { return a >> 32 < b >> 32; });
    HierarchyTeam alone(1), four(4);
    std::vector<std::int32_t> one, many{7}, oneChunks, manyChunks{3};
    CutIntoRuns(keys.data(), static_cast<std::int32_t>(keys.size()), one, alone, &oneChunks);
    CutIntoRuns(keys.data(), static_cast<std::int32_t>(keys.size()), many, four, &manyChunks);
    ASSERT_GT(one.size(), keys.size() / 4);
    ASSERT_GT(oneChunks.size(), keys.size() / ChunkFacets);
    EXPECT_EQ(many, one);
    EXPECT_EQ(manyChunks, oneChunks);
}

// Codes 0 .. 8: the first and last differ first in bit 3, which parts 8 from the rest; 0 .. 7
// part at bit 2. Ten equal codes part by count, 5 and 5, then 2 and 3 each. Codes 0, 0, 1, 6,
// 7, 7 part at bit 2 into 0, 0, 1 and 6, 7, 7; a run of four or fewer is never cut. A chunk
// starts at the first step of 64 codes or fewer on each way down: 0 .. 129 part at bit 7 into
// 0 .. 127 (two chunks of 16 runs, parted at bit 6) and 128, 129; 100 equal codes part by count
// into two chunks of 50, each of 16 runs (50 into 25 and 25, each into 12 and 13, and those into
// runs of 3, 3, 3, 3 and 3, 3, 3, 4). Without chunks asked for, the runs are the same.
TEST(RayHierarchyClustersTest, RunsPartAtTheHighestBitTheirEndsDifferIn) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> codes;
        std::vector<std::int32_t> starts, chunks;
    };
    const auto counting = [](std::uint32_t n) {
        std::vector<std::uint32_t> codes(n);
        for (std::uint32_t i = 0; i < n; ++i) codes[i] = i;
        return codes;
    };
    const auto fours = [](std::int32_t from, std::int32_t to) {
        std::vector<std::int32_t> starts;
        for (std::int32_t s = from; s < to; s += 4) starts.push_back(s);
        return starts;
    };
    std::vector<std::int32_t> counted = fours(0, 128);
    counted.insert(counted.end(), {128, 130});
    std::vector<std::int32_t> equal;
    for (const std::int32_t quarter : {0, 25, 50, 75})
        for (const std::int32_t run : {0, 3, 6, 9, 12, 15, 18, 21}) equal.push_back(quarter + run);
    equal.push_back(100);
    const Case cases[] = {
        {"nine codes in a row", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 4, 8, 9}, {0, 3}},
        {"ten equal codes", std::vector<std::uint32_t>(10, 77), {0, 2, 5, 7, 10}, {0, 4}},
        {"two groups", {0, 0, 1, 6, 7, 7}, {0, 3, 6}, {0, 2}},
        {"four far apart", {0, 1u << 29, 1u << 29 | 1, (1u << 30) - 1}, {0, 4}, {0, 1}},
        {"one", {5}, {0, 1}, {0, 1}},
        {"none", {}, {0}, {0}},
        {"130 codes in a row", counting(130), counted, {0, 16, 32, 33}},
        {"100 equal codes", std::vector<std::uint32_t>(100, 9), equal, {0, 16, 32}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint64_t> keys;
        for (std::size_t i = 0; i < c.codes.size(); ++i)
            keys.push_back(CurveKey(c.codes[i], static_cast<std::int32_t>(i)));
        std::vector<std::int32_t> starts{99}, chunks{98};
        HierarchyTeam alone(1);
        CutIntoRuns(keys.data(), static_cast<std::int32_t>(keys.size()), starts, alone, &chunks);
        EXPECT_EQ(starts, c.starts) << c.what;
        EXPECT_EQ(chunks, c.chunks) << c.what;
        std::vector<std::int32_t> alsoStarts;
        CutIntoRuns(keys.data(), static_cast<std::int32_t>(keys.size()), alsoStarts, alone);
        EXPECT_EQ(alsoStarts, c.starts) << c.what << ", without chunks";
    }
}

}  // namespace
