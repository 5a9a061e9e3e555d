// Photon maps balanced into implicit kd-trees: node placement, split axes, the order of equal
// keys, the sort that a parent's axis saves, and the gather radii of the balanced maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

#include "raytrace/photon_balance.h"
#include "raytrace/photon_records.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/scene_preparation.h"

namespace {

using Point = std::array<float, 3>;

// Value-initialises the record, so fields not set here are zero. The tag goes into Light, which
// lets a test match a record to its input point after the balance has moved it.
PhotonRecord At(Point p, std::int16_t tag = 0) {
    PhotonRecord r{};
    r.PositionX = p[0], r.PositionY = p[1], r.PositionZ = p[2];
    r.Light = tag;
    r.Flags = 0x55;  // stale bits the balance must overwrite
    return r;
}

// The axis is the code a node keeps in Flags (1 x, 2 y, 4 z), not an index from 0 to 2, so Flags
// can be passed straight in. Any value but 1 and 2 reads z.
float Coord(const PhotonRecord& r, int axis) { return axis == 1 ? r.PositionX : axis == 2 ? r.PositionY : r.PositionZ; }

// The maps, counts, phase and cancel mark are globals, so the same reset runs before and after a
// test. PhotonSortAxis is not reset, so a test that calls PartitionPhotons directly has to set it
// first.
class PhotonBalanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        CausticPhase = 0;
        BalanceProgressDepth = 0;
        CancelMark.clear();
        GlobalPhotonMap.clear(), CausticPhotonMap.clear();
        GlobalPhotonCount = CausticPhotonCount = 0;
    }
    void TearDown() override { SetUp(); }
    // Loads the global map only and tags each record with its index in points. The tag is 16 bits
    // wide, which limits a test to 32768 points if the tags are to stay distinct.
    static void Fill(const std::vector<Point>& points) {
        GlobalPhotonMap.clear();
        for (std::size_t i = 0; i < points.size(); ++i)
            GlobalPhotonMap.push_back(At(points[i], static_cast<std::int16_t>(i)));
        GlobalPhotonCount = static_cast<std::int32_t>(points.size());
    }
};

TEST_F(PhotonBalanceTest, OneOrTwoRecordsAreLeavesAndThreeMakeANodeWithALeafOnEachSide) {
    Fill({{5, 0, 0}});
    BalancePhotonMap(0, 0, 1, 0);
    EXPECT_EQ(GlobalPhotonMap[0].Flags, 0);

    Fill({{5, 0, 0}, {1, 0, 0}});
    BalancePhotonMap(0, 0, 2, 0);
    EXPECT_EQ(GlobalPhotonMap[0].Flags, 0);
    EXPECT_EQ(GlobalPhotonMap[1].Flags, 0);
    EXPECT_EQ(GlobalPhotonMap[0].PositionX, 5) << "two records are not sorted";

    // Only y varies, so it is the split axis. The keys 9, 1, 4 are sorted to 1, 4, 9 and the node
    // lands at index 3 / 2 = 1, with one leaf on either side.
    Fill({{0, 9, 0}, {0, 1, 0}, {0, 4, 0}});
    BalancePhotonMap(0, 0, 3, 0);
    EXPECT_EQ(GlobalPhotonMap[1].Flags, 2) << "the node splits on y";
    EXPECT_EQ(GlobalPhotonMap[1].PositionY, 4);
    EXPECT_EQ(GlobalPhotonMap[0].PositionY, 1);
    EXPECT_EQ(GlobalPhotonMap[2].PositionY, 9);
    EXPECT_EQ(GlobalPhotonMap[0].Flags, 0);
    EXPECT_EQ(GlobalPhotonMap[2].Flags, 0);
}

TEST_F(PhotonBalanceTest, SplitAxisIsTheLargestExtentWithTiesToTheEarlierAxis) {
    struct Case {
        Point extent;
        int axis;
    };
    const Case cases[] = {
        {{5, 3, 1}, 1}, {{1, 5, 3}, 2}, {{1, 3, 5}, 4}, {{4, 4, 1}, 1},
        {{1, 4, 4}, 2}, {{4, 1, 4}, 1}, {{0, 0, 0}, 1}, {{2, 2, 2}, 1},
    };
    for (const Case& c : cases) {
        // Three records spanning the extent from an offset corner; the middle one inside.
        const Point a{-2, 7, 1};
        // The offset corner separates extent from position. With extent (5, 3, 1) x runs from -2
        // to 3 and y from 7 to 10, so y has the larger coordinates but x must still win, 5 against
        // 3.
        const Point b{a[0] + c.extent[0], a[1] + c.extent[1], a[2] + c.extent[2]};
        const Point m{a[0] + c.extent[0] / 2, a[1] + c.extent[1] / 2, a[2] + c.extent[2] / 2};
        Fill({b, a, m});
        BalancePhotonMap(0, 0, 3, 0);
        EXPECT_EQ(GlobalPhotonMap[1].Flags, c.axis) << c.extent[0] << " " << c.extent[1] << " " << c.extent[2];
    }
}

TEST_F(PhotonBalanceTest, PartitionPutsEqualKeysLeftOfThePivot) {
    // The call below passes only a first and a last index, so the axis to compare is set through
    // this global; 1 selects x, where the keys are stored.
    PhotonSortAxis = 1;
    const std::vector<std::vector<float>> rows = {
        {2, 3, 2, 1, 2}, {2, 2, 2, 2}, {2, 5, 6, 7}, {4, 1, 4, 9, 4, 0, 4}, {1, 1, 0, 1},
    };
    for (const auto& keys : rows) {
        std::vector<Point> points;
        for (float k : keys) points.push_back({k, 0, 0});
        Fill(points);
        const float v = keys[0];
        // The first key is the pivot, and the count of keys not above it fixes where it must end.
        // In {2, 3, 2, 1, 2} four keys are at most 2, so the pivot ends at index 3 and the 3 at
        // index 4. With four equal keys it ends at the last index.
        const auto notGreater = std::count_if(keys.begin(), keys.end(), [&](float k) { return k <= v; });
        const std::int32_t last = static_cast<std::int32_t>(keys.size()) - 1;
        const std::int32_t pivot = PartitionPhotons(0, last);
        EXPECT_EQ(pivot, notGreater - 1) << "every key equal to the pivot's goes left";
        EXPECT_EQ(GlobalPhotonMap[pivot].PositionX, v);
        for (std::int32_t i = 0; i <= last; ++i) {
            if (i < pivot) {
                EXPECT_LE(GlobalPhotonMap[i].PositionX, v);
            }
            if (i > pivot) {
                EXPECT_GT(GlobalPhotonMap[i].PositionX, v);
            }
        }
    }
}

TEST_F(PhotonBalanceTest, RangeOnItsParentsAxisIsNotSortedAgain) {
    // x spans the largest extent; y and z stay 0.
    const std::vector<Point> points = {{3, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    Fill(points);
    // The last argument is the parent's split axis. It equals this range's own axis, x, so no sort
    // takes place; the deliberately unsorted 3, 1, 2 makes that visible. The node's Flags are
    // written all the same.
    BalancePhotonMap(1, 0, 3, 1);
    EXPECT_EQ(GlobalPhotonMap[0].PositionX, 3);
    EXPECT_EQ(GlobalPhotonMap[1].PositionX, 1) << "the stored order is taken as already sorted";
    EXPECT_EQ(GlobalPhotonMap[2].PositionX, 2);
    EXPECT_EQ(GlobalPhotonMap[1].Flags, 1);

    Fill(points);
    // A parent that split on y says nothing about the order on x, so the same records are now
    // sorted to 1, 2, 3.
    BalancePhotonMap(1, 0, 3, 2);
    EXPECT_EQ(GlobalPhotonMap[0].PositionX, 1);
    EXPECT_EQ(GlobalPhotonMap[1].PositionX, 2);
    EXPECT_EQ(GlobalPhotonMap[2].PositionX, 3);
}

// Checks the tree over start..start + count - 1 against its records.
void ExpectKdTree(const std::vector<PhotonRecord>& map, std::int32_t start, std::int32_t count) {
    // Ranges of up to two records end the recursion and must carry no split axis. An empty range
    // passes, and the return guarantees that map[start] below exists.
    if (count <= 2) {
        for (std::int32_t i = start; i < start + count; ++i) EXPECT_EQ(map[i].Flags, 0) << i;
        return;
    }
    // The largest extent of the range, found here independently.
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a) lo[a] = hi[a] = Coord(map[start], 1 << a);
    for (std::int32_t i = start; i < start + count; ++i)
        for (int a = 0; a < 3; ++a)
            lo[a] = std::min(lo[a], Coord(map[i], 1 << a)), hi[a] = std::max(hi[a], Coord(map[i], 1 << a));
    // Strict comparisons leave a tie with the earlier axis. With extents 4, 1, 4 the axis stays x,
    // because z's 4 is not greater than x's 4. The z test compares with whichever of x and y won.
    int axis = 1;
    if (hi[1] - lo[1] > hi[0] - lo[0]) axis = 2;
    if (hi[2] - lo[2] > hi[axis == 1 ? 0 : 1] - lo[axis == 1 ? 0 : 1]) axis = 4;

    // The node sits in the middle with half records to its left and count - half - 1 to its right:
    // a range of 4 gives 2, the node, and 1.
    const std::int32_t half = count / 2, node = start + half;
    // A fatal failure returns from this call only, so the callers still check their other halves.
    ASSERT_EQ(map[node].Flags, axis) << "node " << node;
    const float split = Coord(map[node], axis);
    for (std::int32_t i = start; i < node; ++i) ASSERT_LE(Coord(map[i], axis), split) << i << " left of " << node;
    // Equal keys may also stand right of the node, since its place is fixed by the count. Sorted
    // keys 1, 2, 2 put the first 2 at the node and the second to its right, so the bound is not
    // strict.
    for (std::int32_t i = node + 1; i < start + count; ++i) ASSERT_GE(Coord(map[i], axis), split) << i << " right of " << node;
    ExpectKdTree(map, start, half);
    ExpectKdTree(map, node + 1, count - half - 1);
}

TEST_F(PhotonBalanceTest, SeededMapsSatisfyTheKdPropertyAtEveryNode) {
    std::mt19937 random(4711);
    for (int n : {3, 4, 5, 7, 64, 1000, 2500}) {
        // A flat floor with coarse steps gives many equal keys on x and z.
        std::uniform_int_distribution<int> step(-40, 40);
        std::uniform_real_distribution<float> height(0.98f, 1.0f);
        std::vector<Point> points;
        for (int i = 0; i < n; ++i)
            points.push_back({step(random) * 0.5f, height(random), static_cast<float>(step(random))});
        Fill(points);
        BalancePhotonMap(0, 0, n, 0);
        ExpectKdTree(GlobalPhotonMap, 0, n);
        std::vector<int> tags;
        // Light still holds the input index, so comparing with that point shows that position and
        // tag moved together. The sorted tags must then read 0 to n - 1, which rules out lost and
        // doubled records.
        for (const PhotonRecord& r : GlobalPhotonMap) {
            tags.push_back(r.Light);
            const Point& p = points[r.Light];
            EXPECT_EQ(r.PositionX, p[0]);
            EXPECT_EQ(r.PositionY, p[1]);
            EXPECT_EQ(r.PositionZ, p[2]);
        }
        std::sort(tags.begin(), tags.end());
        for (int i = 0; i < n; ++i) ASSERT_EQ(tags[i], i) << "every record is kept whole, once";
    }
}

TEST_F(PhotonBalanceTest, CausticPhaseBalancesTheCausticMapAndAStopLeavesTheMapAsItWas) {
    Fill({{3, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    CausticPhotonMap = GlobalPhotonMap;
    CausticPhotonCount = 3;
    CausticPhase = 255;
    BalancePhotonMap(0, 0, 3, 0);
    EXPECT_EQ(CausticPhotonMap[1].PositionX, 2);
    EXPECT_EQ(CausticPhotonMap[1].Flags, 1);
    EXPECT_EQ(GlobalPhotonMap[0].PositionX, 3) << "the global map is untouched";

    // The global map is still in its unsorted input order here, because the call above worked on
    // the caustic map. With the cancel mark set, neither the order nor the stale Flags may change.
    CausticPhase = 0;
    CancelMark = "Q";
    BalancePhotonMap(0, 0, 3, 0);
    EXPECT_EQ(GlobalPhotonMap[0].PositionX, 3);
    EXPECT_EQ(GlobalPhotonMap[1].Flags, 0x55);
}

TEST_F(PhotonBalanceTest, GatherRadiiFollowThePhotonCountAndThePoolNumber) {
    struct Case {
        std::int32_t count, pool;
        double radius;  // with SceneRadius 100
    };
    // The rows fit a percentage of SceneRadius that falls as the count grows, with each bound
    // belonging to the wider radius. Pools of 50 and 100 leave it alone; larger ones scale it by
    // pool / 200, so 150 gives 33 x 0.75 = 24.75. A pool of 1000 would give 165, and the row
    // expects the scene radius, 100.
    const Case cases[] = {
        {0, 50, 33},          {10000, 50, 33},     {10001, 50, 25},    {25000, 100, 25},
        {25001, 50, 20},      {50000, 50, 20},     {75000, 50, 15},    {75001, 50, 10},
        {250000, 50, 10},     {250001, 50, 5},     {10000, 150, 24.75}, {10000, 1000, 100},
        {300000, 101, 2.525},
    };
    // The fixture does not reset these settings, so the test puts them back itself.
    const auto keep = std::make_tuple(SceneRadius, PhotonMapPoolNo, CausticPhotonMapPoolNo);
    SceneRadius = 100;
    for (const Case& c : cases) {
        GlobalPhotonCount = c.count, PhotonMapPoolNo = c.pool;
        CausticPhotonCount = c.count, CausticPhotonMapPoolNo = 50;
        ComputeGatherRadii();
        EXPECT_NEAR(GlobalGatherRadius, c.radius, 1e-9) << c.count << " photons, pool " << c.pool;
        CausticPhotonCount = c.count, CausticPhotonMapPoolNo = c.pool;
        // An empty global map with pool 50 must give 33 whatever the caustic map holds, which
        // shows that the two radii are worked out separately.
        GlobalPhotonCount = 0, PhotonMapPoolNo = 50;
        ComputeGatherRadii();
        EXPECT_NEAR(CausticGatherRadius, c.radius, 1e-9);
        EXPECT_NEAR(GlobalGatherRadius, 33, 1e-9);
    }
    std::tie(SceneRadius, PhotonMapPoolNo, CausticPhotonMapPoolNo) = keep;
}

}  // namespace
