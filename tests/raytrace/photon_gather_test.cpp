// Photon gathering at a lit point over maps filled and balanced by the test: the nearest photons
// with and without seeding, the search radius, the filters, the Gaussian weight, the limits of a
// light's share, reuse between the samples of a pixel, and pools too small to estimate.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "environment/active_lights.h"
#include "model/light_records.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "raytrace/photon_balance.h"
#include "raytrace/photon_gather.h"
#include "raytrace/photon_maps.h"
#include "raytrace/photon_records.h"
#include "raytrace/photon_store.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_state.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/scene_preparation.h"

namespace {

using V = std::array<double, 3>;
constexpr int Light = 7;

std::int16_t Pack(double v) { return static_cast<std::int16_t>(std::lround(v * 32767)); }

V Unit(V v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

// A photon that fell straight down onto an upward-facing floor, unless told otherwise.
PhotonRecord Photon(V at, V direction = {0, -1, 0}, V normal = {0, 1, 0}, std::uint8_t power = 255) {
    PhotonRecord p{};
    p.PositionX = static_cast<float>(at[0]), p.PositionY = static_cast<float>(at[1]),
    p.PositionZ = static_cast<float>(at[2]);
    direction = Unit(direction), normal = Unit(normal);
    p.DirectionX = Pack(direction[0]), p.DirectionY = Pack(direction[1]), p.DirectionZ = Pack(direction[2]);
    p.NormalX = Pack(normal[0]), p.NormalY = Pack(normal[1]), p.NormalZ = Pack(normal[2]);
    p.Light = Light;
    p.PowerR = p.PowerG = p.PowerB = power;
    return p;
}

class PhotonGatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        keptLightList = LightList, keptLightOn = LightOn, keptRecords = LightRecordTable,
        keptLuminous = LuminousObjectList;
        keptLightCount = LightCount, keptLuminousCount = LuminousObjectCount;
        keptPools = {PhotonMapPoolNo, CausticPhotonMapPoolNo, PhotonMapIllumination};
        keptSceneRadius = SceneRadius;

        LightList.assign(10, 0), LightOn.assign(5001, 0), LightRecordTable.assign(5001, LightRecord{});
        LuminousObjectList.assign(10, 0);
        LightCount = 1, LightList[1] = Light, LightOn[Light] = 1, LuminousObjectCount = 0;
        LightRecord& l = LightRecordTable[Light];
        l.ColorR = l.ColorG = l.ColorB = 1;
        l.PhotonWork[PhotonGlobalEnergy] = 0.01f;
        l.PhotonWork[PhotonCausticEnergy] = 0.01f;
        SceneRadius = 100;
        PhotonMapIllumination = 0;
        IrradianceStoreOn = IrradianceReuseOn = IrradianceStored = 0;
        CausticPhase = 0;
        CancelMark.clear();
        GlobalPhotonMap.clear(), CausticPhotonMap.clear();
        GlobalPhotonCount = CausticPhotonCount = 0;
        GlobalGatherRadius = CausticGatherRadius = 5;
        At({0, 0, 0}, 0, 3);
        Pools(10, 10);
    }
    void TearDown() override {
        ReleasePhotonMaps();
        LightList = keptLightList, LightOn = keptLightOn, LightRecordTable = keptRecords,
        LuminousObjectList = keptLuminous;
        LightCount = keptLightCount, LuminousObjectCount = keptLuminousCount;
        PhotonMapPoolNo = keptPools[0], CausticPhotonMapPoolNo = keptPools[1];
        PhotonMapIllumination = static_cast<std::int16_t>(keptPools[2]);
        SceneRadius = keptSceneRadius;
        IrradianceStoreOn = IrradianceReuseOn = IrradianceStored = 0;
        CausticPhase = 0;
        RayDepth = -1;
    }

    static void Pools(int global, int caustic) {
        PhotonMapPoolNo = global, CausticPhotonMapPoolNo = caustic;
        CreatePhotonGatherTables();
    }
    // The lit point on an upward floor at ray depth `depth` on object `object`.
    static void At(V p, int depth = 0, int object = 3, V normal = {0, 1, 0}) {
        CurrentPointX = p[0], CurrentPointY = p[1], CurrentPointZ = p[2];
        SurfaceNormalX = GatherNormalX = normal[0];
        SurfaceNormalY = GatherNormalY = normal[1];
        SurfaceNormalZ = GatherNormalZ = normal[2];
        SurfaceColorR = SurfaceColorG = SurfaceColorB = 1;
        RayDepth = static_cast<std::int16_t>(depth);
        HitObject = static_cast<std::int16_t>(object);
    }
    // Fills the selected map and balances it.
    static void Fill(const std::vector<PhotonRecord>& photons, bool caustic = false) {
        (caustic ? CausticPhotonMap : GlobalPhotonMap) = photons;
        (caustic ? CausticPhotonCount : GlobalPhotonCount) = static_cast<std::int32_t>(photons.size());
        CausticPhase = caustic ? 255 : 0;
        BalancePhotonMap(0, 0, static_cast<std::int32_t>(photons.size()), 0);
        CausticPhase = 0;
    }
    static std::set<V> HeapPositions(const std::vector<PhotonRecord>& map) {
        std::set<V> s;
        for (int i = 1; i <= PhotonHeapCount; ++i) {
            const PhotonRecord& p = map[PhotonHeapIndex[i]];
            s.insert({p.PositionX, p.PositionY, p.PositionZ});
        }
        return s;
    }
    static float Work(int entry) { return PhotonGatherWork(Light)[entry]; }
    static void Gather() {
        double r = 0, g = 0, b = 0;
        GatherPhotons(r, g, b);
    }

    std::vector<std::int16_t> keptLightList, keptLightOn, keptLuminous;
    std::vector<LightRecord> keptRecords;
    std::int16_t keptLightCount = 0;
    std::int32_t keptLuminousCount = 0;
    std::array<std::int32_t, 3> keptPools{};
    double keptSceneRadius = 0;
};

std::vector<PhotonRecord> SeededFloor(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> xz(-20, 20), lift(0.98, 1.0);
    std::vector<PhotonRecord> photons;
    for (int i = 0; i < n; ++i) photons.push_back(Photon({xz(random), lift(random), xz(random)}));
    return photons;
}

// The distance of a photon from p, as every search measures it: float coordinates less the
// double point, the squares summed in x, y, z order.
double DistanceOf(const PhotonRecord& r, const V& p) {
    const double dx = r.PositionX - p[0], dy = r.PositionY - p[1], dz = r.PositionZ - p[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Brute force: the positions of the `count` photons of `map` nearest to p and closer than
// `radius`.
std::set<V> NearestPositions(const std::vector<PhotonRecord>& map, const V& p, double radius, int count) {
    std::vector<std::pair<double, V>> all;
    for (const PhotonRecord& r : map)
        if (DistanceOf(r, p) < radius) all.push_back({DistanceOf(r, p), {r.PositionX, r.PositionY, r.PositionZ}});
    std::sort(all.begin(), all.end());
    std::set<V> nearest;
    for (int i = 0; i < std::min<int>(count, static_cast<int>(all.size())); ++i) nearest.insert(all[i].second);
    return nearest;
}

TEST_F(PhotonGatherTest, NearestPhotonsAreTheSameWithAndWithoutSeedingFromThePreviousPoint) {
    const int pool = 40;
    Pools(pool, 10);
    Fill(SeededFloor(3000, 99));
    GlobalGatherRadius = 6;
    for (int step = 0; step < 30; ++step) {
        const V p{-12 + step * 0.8, 1, 3 - step * 0.3};
        const std::set<V> nearest = NearestPositions(GlobalPhotonMap, p, GlobalGatherRadius, pool);

        for (int depth : {0, 6}) {  // depth 0 seeds from the previous step, depth 6 never does
            At(p, depth);
            EstimatePhotonMap(false);
            EXPECT_EQ(PhotonHeapCount, static_cast<int>(nearest.size())) << "step " << step << " depth " << depth;
            EXPECT_EQ(HeapPositions(GlobalPhotonMap), nearest) << "step " << step << " depth " << depth;
        }
    }
    for (const PhotonRecord& r : GlobalPhotonMap) ASSERT_EQ(r.Flags & 8, 0) << "a search leaves the map as it was";
}

// Seeded maps searched as an estimate searches them (seeded from the estimate before at depth 1,
// unseeded at depth 6) against a brute force over every photon: the heap takes min(pool, photons
// within the radius) photons, their distances are the smallest ones, and every photon nearer
// than the farthest taken is taken (which of several at that distance is a matter of order).
// The maps: a grid of whole coordinates, searched from grid points and half-way points where
// many photons lie at the same distance; a cloud smaller than the pool; and each map moved
// (as a kept map is into a new frame's camera space) and balanced again, which a search still
// reading the positions from before would get wrong.
TEST_F(PhotonGatherTest, SearchTakesTheNearestPhotonsOfABruteForceSearchAfterEachBalancing) {
    std::mt19937 random(8128);
    std::uniform_real_distribution<double> u(-1, 1);
    std::uniform_int_distribution<int> whole(-6, 6);
    std::vector<PhotonRecord> grid, cloud;
    for (int i = 0; i < 1200; ++i) grid.push_back(Photon({double(whole(random)), 0, double(whole(random))}));
    for (int i = 0; i < 30; ++i) cloud.push_back(Photon({3 * u(random), 0.1 * u(random), 3 * u(random)}));
    struct Case {
        const char* what;
        std::vector<PhotonRecord> photons;
        int pool;
        double radius;
        bool halfway;  // points between the grid lines, else on them
    } cases[] = {{"grid, points on it", grid, 40, 4, false},
                 {"grid, points between", grid, 40, 4, true},
                 {"grid, pool past the photons in reach", grid, 400, 2.5, true},
                 {"cloud smaller than the pool", cloud, 40, 10, false}};
    for (const Case& c : cases) {
        Pools(c.pool, 10);
        GlobalGatherRadius = c.radius;
        for (const V shift : {V{0, 0, 0}, V{0.5, 2, -0.5}}) {
            std::vector<PhotonRecord> photons = c.photons;
            for (PhotonRecord& r : photons)
                r.PositionX += static_cast<float>(shift[0]), r.PositionY += static_cast<float>(shift[1]),
                    r.PositionZ += static_cast<float>(shift[2]);
            Fill(photons);
            for (int k = 0; k < 30; ++k) {
                const double half = c.halfway ? 0.5 : 0;
                V p{whole(random) + half + shift[0], shift[1], whole(random) + half + shift[2]};
                if (k % 6 == 5) p[1] += 1;  // above the floor: ties on spheres, not circles
                std::vector<double> all;
                for (const PhotonRecord& r : GlobalPhotonMap)
                    if (DistanceOf(r, p) < c.radius) all.push_back(DistanceOf(r, p));
                std::sort(all.begin(), all.end());
                const std::size_t taken = std::min<std::size_t>(c.pool, all.size());
                for (const int depth : {1, 6}) {
                    At(p, depth);
                    EstimatePhotonMap(false);
                    ASSERT_EQ(PhotonHeapCount, static_cast<int>(taken)) << c.what << " point " << k;
                    std::vector<double> distances;
                    for (int i = 1; i <= PhotonHeapCount; ++i) {
                        const double d = PhotonHeapDistance[i];
                        distances.push_back(d);
                        EXPECT_EQ(d, DistanceOf(GlobalPhotonMap[PhotonHeapIndex[i]], p)) << c.what;
                    }
                    std::sort(distances.begin(), distances.end());
                    EXPECT_EQ(distances, std::vector<double>(all.begin(), all.begin() + taken))
                        << c.what << " point " << k << " depth " << depth;
                    std::set<std::int32_t> heap(PhotonHeapIndex.begin() + 1, PhotonHeapIndex.begin() + 1 + taken);
                    const double farthest = taken ? distances.back() : 0;
                    for (std::int32_t i = 0; i < GlobalPhotonCount; ++i) {
                        if (DistanceOf(GlobalPhotonMap[i], p) < farthest) {
                            ASSERT_TRUE(heap.count(i)) << c.what << " point " << k << " photon " << i;
                        }
                    }
                }
            }
        }
    }
}

// A search skips the photons it has offered already by marks of its own number, which the next
// search does not share: marks left by an estimate never hide photons from later searches, even
// once the numbers have run out and started again. Between two estimates at the same point (the
// second seeded by the first) lie some 65,500 other searches, around the count that brings the
// numbers back to the first estimate's.
TEST_F(PhotonGatherTest, MarksOfEarlierSearchesHideNothingOnceTheirNumbersComeRound) {
    Pools(40, 10);
    Fill(SeededFloor(600, 3));
    GlobalGatherRadius = 6;
    const V p{1, 1, -2};
    const std::set<V> nearest = NearestPositions(GlobalPhotonMap, p, GlobalGatherRadius, 40);
    for (int between = 65530; between <= 65540; ++between) {
        At(p, 1);
        EstimatePhotonMap(false);
        for (int i = 0; i < between; ++i) AddGlobalPhotonCandidate(0);
        EstimatePhotonMap(false);
        ASSERT_EQ(HeapPositions(GlobalPhotonMap), nearest) << between << " searches between";
    }
}

// The kd-tree walk without any pruning but the split plane's: near side, then the node and the
// far side when the plane lies within the radius, every photon offered to the heap in turn.
// Photons in `skip` are passed over.
void PlainWalk(const std::vector<PhotonRecord>& map, std::int32_t start, std::int32_t count,
               const std::set<std::int32_t>& skip = {}) {
    if (count <= 0) return;
    const auto offer = [&](std::int32_t i) {
        if (!skip.count(i)) AddGlobalPhotonCandidate(i);
    };
    if (count <= 2) {
        offer(start);
        if (count == 2) offer(start + 1);
        return;
    }
    const std::int32_t half = count / 2, node = start + half;
    const PhotonRecord& n = map[node];
    const double b = n.Flags & 1   ? CurrentPointX - n.PositionX
                     : n.Flags & 2 ? CurrentPointY - n.PositionY
                     : n.Flags & 4 ? CurrentPointZ - n.PositionZ
                                   : 0;
    PlainWalk(map, b <= 0 ? start : node + 1, b <= 0 ? half : count - half - 1, skip);
    if (std::fabs(b) > PhotonSearchRadius) return;
    offer(node);
    PlainWalk(map, b <= 0 ? node + 1 : start, b <= 0 ? count - half - 1 : half, skip);
}

// The heap and radii a search leaves: the same insertions in the same order leave the same.
struct HeapState {
    std::int32_t count;
    double radius, maxDistance;
    std::vector<double> distance;
    std::vector<std::int32_t> index;
};

HeapState TakeHeap() {
    HeapState h{PhotonHeapCount, PhotonSearchRadius, PhotonMaxDistance, {}, {}};
    for (int i = 1; i <= PhotonHeapCount; ++i) h.distance.push_back(PhotonHeapDistance[i]), h.index.push_back(PhotonHeapIndex[i]);
    return h;
}

// The heap of a fresh search at the current point that is offered `seeds` one by one (leaving out
// indices outside the map and repeats) and then walks the map plainly past them.
HeapState SeedsThenPlainWalk(const std::vector<std::int32_t>& seeds) {
    const std::int32_t count = GlobalPhotonCount;
    PhotonHeapCount = 0, PhotonSearchRadius = GlobalGatherRadius, PhotonMaxDistance = -1;
    std::set<std::int32_t> offered;
    for (const std::int32_t i : seeds)
        if (i >= 0 && i < count && offered.insert(i).second) AddGlobalPhotonCandidate(i);
    PlainWalk(GlobalPhotonMap, 0, count, offered);
    return TakeHeap();
}

// Seeded maps (a floor of coarse steps with many equal keys, a clustered cloud, a spread cloud)
// searched from points inside and around them, on a photon itself and far outside, with pools
// from 3 to more photons than the map holds, with and without photons offered ahead as seeds:
// the walk that skips boxes beyond the radius leaves the heap exactly as the plain walk does.
TEST_F(PhotonGatherTest, PrunedSearchLeavesTheSameHeapAsThePlainWalk) {
    std::mt19937 random(2718);
    std::uniform_real_distribution<double> u(-1, 1);
    std::uniform_int_distribution<int> step(-30, 30);
    const auto floor = [&] {
        std::vector<PhotonRecord> m;
        for (int i = 0; i < 2000; ++i) m.push_back(Photon({step(random) * 0.5, 1 + 0.01 * u(random), step(random) * 0.25}));
        return m;
    };
    const auto cloud = [&](double spread, double cluster) {
        std::vector<PhotonRecord> m;
        for (int i = 0; i < 1500; ++i) {
            const double w = i % 4 == 0 ? cluster : spread;
            m.push_back(Photon({w * u(random), w * u(random), w * u(random) + 3}));
        }
        return m;
    };
    const std::vector<PhotonRecord> maps[] = {floor(), cloud(10, 0.5), cloud(20, 20)};
    std::uint64_t plainTests = 0, prunedTests = 0;
    for (const std::vector<PhotonRecord>& photons : maps) {
        Fill(photons);
        const std::int32_t count = GlobalPhotonCount;
        for (int pool : {3, 40, 400, 2500}) {
            Pools(pool, 10);
            for (int k = 0; k < 40; ++k) {
                V p{12 * u(random), 1 + 4 * u(random), 3 + 12 * u(random)};
                if (k % 5 == 0) {  // on a photon, every coordinate equal to a split somewhere
                    const PhotonRecord& q = GlobalPhotonMap[static_cast<std::size_t>(k * 37 % count)];
                    p = {q.PositionX, q.PositionY, q.PositionZ};
                }
                if (k % 7 == 0) p[k % 3] += 60;  // far outside the map
                const double radius = k % 3 == 0 ? 100.0 : 0.5 + 3 * (1 + u(random));
                At(p, 6);
                HeapState results[2];
                for (int way = 0; way < 2; ++way) {
                    PhotonHeapCount = 0, PhotonSearchRadius = radius, PhotonMaxDistance = -1;
                    for (int seed = 0; seed < k % 4 * 5; ++seed) AddGlobalPhotonCandidate((seed * 101 + k) % count);
                    const std::uint64_t tests = PhotonCandidateTests;
                    if (way == 0) {
                        PlainWalk(GlobalPhotonMap, 0, count);
                    } else {
                        SearchGlobalPhotonMap(0, count);
                    }
                    (way == 0 ? plainTests : prunedTests) += PhotonCandidateTests - tests;
                    results[way] = TakeHeap();
                }
                const HeapState &plain = results[0], &pruned = results[1];
                ASSERT_EQ(pruned.index, plain.index) << "pool " << pool << " point " << k;
                ASSERT_EQ(pruned.distance, plain.distance) << "pool " << pool << " point " << k;
                ASSERT_EQ(pruned.count, plain.count) << "pool " << pool << " point " << k;
                ASSERT_EQ(pruned.radius, plain.radius) << "pool " << pool << " point " << k;
                ASSERT_EQ(pruned.maxDistance, plain.maxDistance) << "pool " << pool << " point " << k;
            }
        }
    }
    EXPECT_LT(prunedTests, plainTests) << "the pruned walk measures fewer photons";
}

// An estimate at a seeded depth offers the previous list first (in its order, leaving out
// indices outside the map and repeats), then walks the tree passing over the photons offered:
// its heap is exactly the one of offering those seeds one by one and then the plain walk. Lists
// from the previous estimate nearby, from far away, shuffled, with indices out of range and with
// repeats.
// Points on the floor, and around its edges (x and z within -20..20, y within 0.98..1) just within
// and just beyond the radius of 4 from the photons' box, on one axis and across a corner, where an
// estimate that passes over a map beyond its reach must find what the walk finds.
TEST_F(PhotonGatherTest, SeededSearchLeavesTheHeapOfTheSeedsOfferedAheadOfThePlainWalk) {
    std::mt19937 random(77);
    std::uniform_real_distribution<double> u(-1, 1);
    Fill(SeededFloor(2500, 41));
    const std::int32_t count = GlobalPhotonCount;
    GlobalGatherRadius = 4;
    const V edges[] = {{23.8, 1, 0},  {24.1, 1, 0},    {0, 1, -23.8},  {0, 1, -24.1}, {0, 4.9, 5},     {0, 5.1, 5},
                       {0, -2.9, -5}, {21.8, 1, 21.8}, {23, 1, -23.1}, {-22.7, 3, 5}, {-23.2, 3.5, 5}, {1e6, 1, 0}};
    constexpr int Random = 24, Points = Random + static_cast<int>(std::size(edges));
    int reached = 0, beyond = 0;
    for (int pool : {3, 4, 40, 400}) {
        Pools(pool, 10);
        for (int k = 0; k < Points; ++k) {
            const V p = k < Random ? V{15 * u(random), 1, 15 * u(random)} : edges[k - Random];
            // The previous estimate's heap: nearby, or at a far point of the floor.
            At(k % 4 == 1 ? V{-p[0], 1, -p[2]} : V{p[0] + 0.3 * u(random), 1, p[2] + 0.3 * u(random)}, 1);
            EstimatePhotonMap(false);
            std::int32_t& listed = PreviousNeighbourCount(1, 0);
            if (k % 3 == 2)
                for (int i = listed; i > 1; --i)
                    std::swap(PreviousGlobalNeighbours(1, i), PreviousGlobalNeighbours(1, 1 + random() % i));
            if (k % 5 == 3 && listed >= 3) {
                PreviousGlobalNeighbours(1, 1) = -1;
                PreviousGlobalNeighbours(1, listed) = count;
                PreviousGlobalNeighbours(1, 2) = PreviousGlobalNeighbours(1, 3);
            }
            // Each change alone among its neighbours: a repeat next to its first, an index out of
            // range, a repeat of an early seed much later.
            if (k % 5 == 4 && listed >= 16) {
                PreviousGlobalNeighbours(1, 6) = PreviousGlobalNeighbours(1, 7);
                PreviousGlobalNeighbours(1, 10) = count + 5;
                PreviousGlobalNeighbours(1, 14) = PreviousGlobalNeighbours(1, 2);
            }
            std::vector<std::int32_t> seeds;
            for (int i = 1; i <= listed; ++i) seeds.push_back(PreviousGlobalNeighbours(1, i));

            At(p, 1);
            EstimatePhotonMap(false);
            const HeapState seeded = TakeHeap();  // its heap; the filters change only the radii
            const HeapState plain = SeedsThenPlainWalk(seeds);
            ASSERT_EQ(seeded.index, plain.index) << "pool " << pool << " point " << k;
            ASSERT_EQ(seeded.distance, plain.distance) << "pool " << pool << " point " << k;
            ASSERT_EQ(seeded.count, plain.count) << "pool " << pool << " point " << k;
            if (k >= Random) (plain.count > 0 ? reached : beyond) += 1;
        }
    }
    EXPECT_GE(reached, 12) << "edge points within reach of photons";
    EXPECT_GE(beyond, 12) << "edge points beyond every photon";
}

// Estimates along paths, each seeded by the one before at its depth (two depths taking turns, so
// two lists are kept at once): every heap is exactly the one of offering its seeds one by one and
// then the plain walk. Maps with many equal coordinates, on a sphere's shell and in a clustered
// cloud; steps from a small share of the radius to jumps away; radii that leave the heap short of
// full and pools that fill it; and the map made again with the same count halfway along a path,
// its lists kept, so that they name other photons.
TEST_F(PhotonGatherTest, EstimatesAlongAPathLeaveTheHeapsOfTheirSeedsAndThePlainWalk) {
    std::mt19937 random(4242);
    std::uniform_real_distribution<double> u(-1, 1);
    std::uniform_int_distribution<int> step(-40, 40);
    const auto steps = [&] {  // a floor of coarse steps: many photons on each split plane
        std::vector<PhotonRecord> m;
        for (int i = 0; i < 2500; ++i) m.push_back(Photon({step(random) * 0.25, 1, step(random) * 0.25}));
        return m;
    };
    const auto shell = [&] {
        std::vector<PhotonRecord> m;
        for (int i = 0; i < 2500; ++i) {
            const V d = Unit({u(random), u(random), u(random)});
            m.push_back(Photon({6 * d[0], 6 * d[1], 6 * d[2]}));
        }
        return m;
    };
    const auto cloud = [&] {
        std::vector<PhotonRecord> m;
        for (int i = 0; i < 2500; ++i) {
            const double w = i % 3 == 0 ? 0.7 : 8;
            m.push_back(Photon({w * u(random), w * u(random), w * u(random)}));
        }
        return m;
    };
    const std::vector<PhotonRecord> maps[] = {steps(), shell(), cloud()};
    for (const std::vector<PhotonRecord>& photons : maps) {
        for (const auto& [pool, radius] : {std::pair{4, 3.0}, {40, 0.8}, {40, 50.0}, {400, 2.5}, {400, 50.0}}) {
            Fill(photons);
            Pools(pool, 10);
            GlobalGatherRadius = radius;
            V p{4 * u(random), 4 * u(random), 4 * u(random)};
            for (int k = 0; k < 60; ++k) {
                const double reach = k % 11 == 10 ? 8.0 : k % 3 == 0 ? 0.5 : 0.05;
                for (double& c : p) c += reach * u(random);
                if (k == 30) Fill(maps[(&photons - maps + 1) % 3]);  // the lists now name other photons
                const int depth = 1 + k % 2;
                std::vector<std::int32_t> seeds;
                for (int i = 1; i <= PreviousNeighbourCount(depth, 0); ++i)
                    seeds.push_back(PreviousGlobalNeighbours(depth, i));
                At(p, depth);
                EstimatePhotonMap(false);
                const HeapState seeded = TakeHeap();
                const HeapState plain = SeedsThenPlainWalk(seeds);
                const auto where = [&] {
                    return ::testing::Message() << "pool " << pool << " radius " << radius << " point " << k;
                };
                ASSERT_EQ(seeded.index, plain.index) << where();
                ASSERT_EQ(seeded.distance, plain.distance) << where();
                ASSERT_EQ(seeded.count, plain.count) << where();
            }
        }
    }
}

// A list other than the one the estimate before left at its depth: the estimate a small step away
// that it seeds still leaves the heap of its seeds offered ahead of the plain walk, though a walk
// that took it for the one left there would pass over photons near the first point as offered.
// The list as left; the list of a far point, its column of the table copied whole (as a row taken
// over from another thread brings its own); one seed, photon 0, changed to a number outside the
// map; and the list kept while the map is made again with its photons mirrored about the centre.
TEST_F(PhotonGatherTest, ListsChangedAfterTheirEstimateStillSeedTheHeapOfThePlainWalk) {
    enum class Change { None, OtherPhotons, PhotonZeroLeftOut, MapMadeAgain };
    const std::vector<PhotonRecord> floor = SeededFloor(2500, 313);
    GlobalGatherRadius = 30;  // every heap fills
    for (const int pool : {40, 400}) {
        for (const Change change : {Change::None, Change::OtherPhotons, Change::PhotonZeroLeftOut, Change::MapMadeAgain}) {
            Fill(floor);
            Pools(pool, 10);
            // Photon 0 of the balanced map lies at the first point, so that it is on the list.
            const V first{GlobalPhotonMap[0].PositionX, 1, GlobalPhotonMap[0].PositionZ};
            At({-first[0], 1, -first[2]}, 2);
            EstimatePhotonMap(false);
            At(first, 1);
            EstimatePhotonMap(false);
            std::int32_t& listed = PreviousNeighbourCount(1, 0);
            ASSERT_EQ(listed, pool);
            if (change == Change::OtherPhotons) {
                ASSERT_EQ(PreviousNeighbourCount(2, 0), listed);
                for (int i = 0; i <= listed; ++i) PreviousGlobalNeighbours(1, i) = PreviousGlobalNeighbours(2, i);
            }
            if (change == Change::PhotonZeroLeftOut) {
                int zeros = 0;
                for (int i = 1; i <= listed; ++i)
                    if (PreviousGlobalNeighbours(1, i) == 0) PreviousGlobalNeighbours(1, i) = -1, ++zeros;
                ASSERT_EQ(zeros, 1);
            }
            if (change == Change::MapMadeAgain) {
                std::vector<PhotonRecord> moved(GlobalPhotonMap.begin(), GlobalPhotonMap.begin() + GlobalPhotonCount);
                for (PhotonRecord& r : moved) r.PositionX = -r.PositionX, r.PositionZ = -r.PositionZ;
                Fill(moved);
            }
            std::vector<std::int32_t> seeds;
            for (int i = 1; i <= listed; ++i) seeds.push_back(PreviousGlobalNeighbours(1, i));

            At({first[0] + 0.03, 1, first[2] - 0.02}, 1);
            EstimatePhotonMap(false);
            const HeapState seeded = TakeHeap();
            const HeapState plain = SeedsThenPlainWalk(seeds);
            const auto where = [&] { return ::testing::Message() << "pool " << pool << " change " << int(change); };
            ASSERT_EQ(seeded.index, plain.index) << where();
            ASSERT_EQ(seeded.distance, plain.distance) << where();
            ASSERT_EQ(seeded.count, plain.count) << where();
        }
    }
}

// A max-heap of nearest photons kept the textbook way: appended while it fills, ordered bottom-up
// once full (node k from 0 is entry k + 1), then the root replaced by each nearer photon and
// swapped down past its larger child while that child is larger.
struct TextbookHeap {
    int pool;
    double radius;
    std::vector<double> distance{0};
    std::vector<std::int32_t> index{0};

    void Sink(std::size_t k) {
        const std::size_t n = distance.size() - 1;
        for (std::size_t c = 2 * k + 1; c < n; c = 2 * k + 1) {
            std::size_t child = c + 1;
            if (c + 1 < n && distance[c + 2] > distance[c + 1]) child = c + 2;
            if (distance[k + 1] >= distance[child]) return;
            std::swap(distance[k + 1], distance[child]);
            std::swap(index[k + 1], index[child]);
            k = child - 1;
        }
    }
    void Offer(std::int32_t i, double d) {
        if (!(d < radius)) return;
        if (static_cast<int>(distance.size()) - 1 < pool) {
            distance.push_back(d), index.push_back(i);
            if (static_cast<int>(distance.size()) - 1 == pool) {
                for (int k = pool / 2 - 1; k >= 0; --k) Sink(static_cast<std::size_t>(k));
                radius = distance[1];
            }
            return;
        }
        distance[1] = d, index[1] = i;
        Sink(0);
        radius = distance[1];
    }
};

// Photons offered one by one in a seeded order, with runs of equal distances, from pools of 3 to
// more than are offered: the heap holds the same entries in the same places as the textbook one.
TEST_F(PhotonGatherTest, OfferedPhotonsLeaveTheHeapOfATextbookMaxHeap) {
    std::mt19937 random(31337);
    std::uniform_int_distribution<int> coarse(-40, 40);
    std::vector<PhotonRecord> photons;
    for (int i = 0; i < 900; ++i) photons.push_back(Photon({coarse(random) * 0.25, 0, coarse(random) * 0.125}));
    GlobalPhotonMap = photons, GlobalPhotonCount = static_cast<std::int32_t>(photons.size());
    std::vector<std::int32_t> order(photons.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
    for (const int pool : {3, 4, 40, 401, 1000}) {
        Pools(pool, 10);
        std::shuffle(order.begin(), order.end(), random);
        At({0.3, 0, -0.2}, 6);
        PhotonHeapCount = 0, PhotonSearchRadius = 9, PhotonMaxDistance = -1;
        TextbookHeap want{pool, 9};
        for (const std::int32_t i : order) {
            const PhotonRecord& p = photons[static_cast<std::size_t>(i)];
            const double dx = p.PositionX - 0.3, dy = p.PositionY, dz = p.PositionZ + 0.2;
            want.Offer(i, std::sqrt(dx * dx + dy * dy + dz * dz));
            AddGlobalPhotonCandidate(i);
        }
        ASSERT_EQ(PhotonHeapCount, static_cast<int>(want.distance.size()) - 1) << "pool " << pool;
        for (int k = 1; k <= PhotonHeapCount; ++k) {
            ASSERT_EQ(PhotonHeapIndex[k], want.index[k]) << "pool " << pool << " entry " << k;
            ASSERT_EQ(PhotonHeapDistance[k], want.distance[k]) << "pool " << pool << " entry " << k;
        }
        EXPECT_EQ(PhotonSearchRadius, want.radius) << "pool " << pool;
    }
}

// Heaps ordered by hand once the pool fills: a root that looks in order beside its children until
// the sift below it raises one (node 1 sifted before node 0 is judged), and a last node with one
// child.
TEST_F(PhotonGatherTest, HeapFilledFromItsEntriesIsOrderedAsSiftingEveryNodeInTurn) {
    struct Case {
        std::vector<double> offered, heap;
    } cases[] = {{{5, 1, 2, 9, 3}, {9, 5, 2, 1, 3}}, {{1, 2, 3, 4, 5, 6}, {6, 5, 3, 4, 2, 1}}};
    for (const Case& c : cases) {
        std::vector<PhotonRecord> photons;
        for (const double d : c.offered) photons.push_back(Photon({d, 0, 0}));
        GlobalPhotonMap = photons, GlobalPhotonCount = static_cast<std::int32_t>(photons.size());
        Pools(static_cast<int>(photons.size()), 10);
        At({0, 0, 0}, 6);
        PhotonHeapCount = 0, PhotonSearchRadius = 20, PhotonMaxDistance = -1;
        for (std::int32_t i = 0; i < GlobalPhotonCount; ++i) AddGlobalPhotonCandidate(i);
        const std::vector<double> heap(PhotonHeapDistance.begin() + 1,
                                       PhotonHeapDistance.begin() + 1 + PhotonHeapCount);
        EXPECT_EQ(heap, c.heap) << "pool " << photons.size();
    }
}

TEST_F(PhotonGatherTest, PhotonExactlyAtTheSearchRadiusIsNotTaken) {
    GlobalGatherRadius = 2;
    Fill({Photon({0, 0, 0.5}), Photon({0, 0, 1}), Photon({0, 0, -1.5}), Photon({2, 0, 0}), Photon({-2, 0, 0}),
          Photon({0, 0, 2}), Photon({10, 0, 0}), Photon({0, 0, -10})});
    At({0, 0, 0}, 6);
    EstimatePhotonMap(false);
    EXPECT_EQ(HeapPositions(GlobalPhotonMap), (std::set<V>{{0, 0, 0.5}, {0, 0, 1}, {0, 0, -1.5}}));
}

TEST_F(PhotonGatherTest, FiltersKeepPhotonsArrivingAtTheFrontOfASurfaceFacingThisOne) {
    const double tilt30 = std::tan(30 * M_PI / 180), tilt50 = std::tan(50 * M_PI / 180);
    struct Case {
        const char* what;
        PhotonRecord probe;
        bool kept;
    };
    const Case cases[] = {
        {"from the front", Photon({0, 0, 0.5}), true},
        {"slanting from the front", Photon({0, 0, 0.5}, {1, -1, 0}), true},
        {"from behind", Photon({0, 0, 0.5}, {0, 1, 0}), false},
        {"grazing", Photon({0, 0, 0.5}, {1, 0, 0}), false},
        {"surface turned 30 degrees", Photon({0, 0, 0.5}, {0, -1, 0}, {tilt30, 1, 0}), true},
        {"surface turned 50 degrees", Photon({0, 0, 0.5}, {0, -1, 0}, {tilt50, 1, 0}), false},
        {"surface facing the other way", Photon({0, 0, 0.5}, {0, -1, 0}, {0, -1, 0}), true},
        {"just above the tangent plane", Photon({0, 0.5, 0.5}), true},
        {"far above the tangent plane", Photon({0, 1, 0.5}), false},
    };
    for (const Case& c : cases) {
        Fill({Photon({1, 0, 0}), Photon({-1, 0, 0}), Photon({0, 0, -1.5}), c.probe});
        At({0, 0, 0}, 6);
        EstimatePhotonMap(false);
        ASSERT_EQ(PhotonHeapCount, 4) << c.what;
        EXPECT_EQ(GatherPhotonCount, c.kept ? 4 : 3) << c.what;
        EXPECT_EQ(PhotonMaxDistance, 1.5) << c.what << ": the radius is the largest kept distance";
    }
}

TEST_F(PhotonGatherTest, ThreeKeptPhotonsGiveAnEstimateAndTwoDoNot) {
    for (int front : {2, 3}) {
        std::vector<PhotonRecord> photons;
        for (int i = 0; i < 12; ++i) {
            const V at{std::cos(i * 0.5) * (0.5 + 0.1 * i), 0, std::sin(i * 0.5) * (0.5 + 0.1 * i)};
            photons.push_back(i < front ? Photon(at) : Photon(at, {0, 1, 0}));  // the rest from behind
        }
        Pools(20, 10);
        Fill(photons);
        At({0, 0, 0}, 6);
        Gather();
        if (front == 3) {
            EXPECT_GT(Work(PhotonGlobalWeight), 0);
        } else {
            EXPECT_EQ(Work(PhotonGlobalWeight), 0);
        }
    }
}

// The covered share of the gathering disc, stamped as the estimate describes it: a grid of
// g + 1 cells square (c = (g - 1) / 2), all clear; the cell of each kept photon (its offset along
// the disc's axes T1, T2 scaled by c / r and rounded, kept to the grid) is marked once, and
// around a newly marked cell every cell of the stamp square that lies inside the disc and inside
// the stamp's circle of radius s + 1 is counted once (s = sqrt(area / (pi kept))).
double StampedShare(int g, const std::vector<PhotonRecord>& map = GlobalPhotonMap) {
    const double c = (g - 1) / 2.0, area = M_PI * c * c;
    const double s = std::sqrt(area / (M_PI * GatherPhotonCount));
    const int stamp = static_cast<int>(std::floor(s)) + 1;
    const V m{GatherNormalX, GatherNormalY, GatherNormalZ};
    V t1 = std::fabs(m[1]) < 1.0 / 64 && std::fabs(m[0]) < 1.0 / 64 ? V{-m[2], 0, m[0]} : V{m[1], -m[0], 0};
    t1 = Unit(t1);
    const V t2 = Unit({m[1] * t1[2] - m[2] * t1[1], m[2] * t1[0] - m[0] * t1[2], m[0] * t1[1] - m[1] * t1[0]});
    std::vector<std::vector<int>> grid(g + 1, std::vector<int>(g + 1, 0));
    int covered = 0;
    const double r = PhotonMaxDistance;
    for (int i = 1; i <= GatherPhotonCount; ++i) {
        const PhotonRecord& p = map[GatherPhotonList[i].Index];
        const V o{p.PositionX - CurrentPointX, p.PositionY - CurrentPointY, p.PositionZ - CurrentPointZ};
        const auto cell = [&](V t) {
            const double along = t[0] * o[0] + t[1] * o[1] + t[2] * o[2];
            return std::clamp(static_cast<int>(std::nearbyint(c + along * c / r)), 0, g);
        };
        const int x = cell(t1), y = cell(t2);
        if (grid[x][y] & 2) continue;
        grid[x][y] |= 2;
        for (int cy = std::max(0, y - stamp); cy <= std::min(g, y + stamp); ++cy)
            for (int cx = std::max(0, x - stamp); cx <= std::min(g, x + stamp); ++cx) {
                if (grid[cx][cy] & 1) continue;
                if ((cx - c) * (cx - c) + (cy - c) * (cy - c) >= c * c) continue;
                if ((cx - x) * (cx - x) + (cy - y) * (cy - y) >= (s + 1) * (s + 1)) continue;
                grid[cx][cy] |= 1;
                ++covered;
            }
    }
    return covered / area;
}

// The share of the disc's area that its cells make up: every cell covered.
double DiscShare(int g) {
    const double c = (g - 1) / 2.0;
    int cells = 0;
    for (int cy = 0; cy <= g; ++cy)
        for (int cx = 0; cx <= g; ++cx) cells += (cx - c) * (cx - c) + (cy - c) * (cy - c) < c * c;
    return cells / (M_PI * c * c);
}

// Pools whose grids take the estimate's two ways of stamping (narrower than 64 cells, wider),
// clouds from sparse to clustered, on a floor and on a tilted surface, one estimate after the
// other (so that a cell left marked by one would show in the next).
TEST_F(PhotonGatherTest, CoverageIsTheShareOfTheDiscThePhotonsStamp) {
    std::mt19937 random(1958);
    std::uniform_real_distribution<double> u(-1, 1);
    struct Case {
        int pool;
        double spread;  // the cloud's half width; the lit points lie inside it
        V normal;
    } cases[] = {{400, 20, {0, 1, 0}},
                 {40, 3, {0, 1, 0}},
                 {3000, 20, {0.3, 1, 0.2}},
                 {6000, 25, {0, 1, 0}},
                 {12, 1, {0.01, 1, 0.005}},
                 {400, 4, {0, 1, 0}}};  // dense: the kept photons cover the whole disc
    for (const Case& k : cases) {
        Pools(k.pool, 10);
        std::vector<PhotonRecord> photons;
        const V n = Unit(k.normal);
        for (int i = 0; i < 3 * k.pool + 50; ++i) {
            // Every third photon in a tight cluster, the rest spread out; all near the surface.
            const double w = i % 3 == 0 ? 0.05 * k.spread : k.spread;
            const V a{w * u(random), 0.01 * u(random), w * u(random)};
            photons.push_back(
                Photon({a[0], a[1] - (n[0] * a[0] + n[2] * a[2]) / n[1], a[2]}, {-n[0], -n[1], -n[2]}, n));
        }
        Fill(photons);
        GlobalGatherRadius = 3 * k.spread;
        int estimates = 0, wholeDisc = 0;
        for (int step = 0; step < 25; ++step) {
            const double x = 0.5 * k.spread * u(random), z = 0.5 * k.spread * u(random);
            At({x, -(n[0] * x + n[2] * z) / n[1], z}, 6, 3, n);
            EstimatePhotonMap(false);
            if (GatherPhotonCount <= 2) continue;
            ++estimates;
            const double want = StampedShare(CoverageGridSize(k.pool));
            EXPECT_EQ(PhotonCoverage(true), want) << "pool " << k.pool << " step " << step;
            EXPECT_EQ(PhotonCoverage(true), want) << "pool " << k.pool << " step " << step << ", again";
            EXPECT_GT(want, 0);
            wholeDisc += want == DiscShare(CoverageGridSize(k.pool));
        }
        EXPECT_GT(estimates, 10) << "pool " << k.pool;
        if (k.spread == 4) {
            EXPECT_GT(wholeDisc, 0) << "the dense cloud covers the whole disc";
        }
    }
}

// Coverage with the photons' cells found in AVX lanes and one photon at a time, against the
// stamped share: photons on a lattice whose cells land exactly on halves (each taken by the
// division itself), among scattered ones, at points on and between the lattice's nodes.
TEST_F(PhotonGatherTest, CoverageIsTheSameWithAndWithoutWideLanes) {
    const bool wideBefore = WideLanes();
    std::mt19937 random(606);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<PhotonRecord> photons;
    for (int x = -6; x <= 6; ++x)
        for (int z = -6; z <= 6; ++z) photons.push_back(Photon({2.0 * x, 0, 2.0 * z}));
    for (int i = 0; i < 80; ++i) photons.push_back(Photon({12 * u(random), 0, 12 * u(random)}));
    Fill(photons);
    int halves = 0;
    for (const int pool : {12, 20, 45, 120}) {
        Pools(pool, 10);
        GlobalGatherRadius = 30;
        const int g = CoverageGridSize(pool);
        for (int k = 0; k < 20; ++k) {
            const V p = k % 2 ? V{2.0 * (k % 5 - 2), 0, 2.0 * (k % 3 - 1)} : V{4 * u(random), 0, 4 * u(random)};
            At(p, 6);
            EstimatePhotonMap(false);
            ASSERT_GT(GatherPhotonCount, 2);
            const double want = StampedShare(g);
            for (const bool wide : {false, true}) {
                SetWideLanes(wide);
                EXPECT_EQ(PhotonCoverage(true), want) << "pool " << pool << " point " << k << (wide ? " wide" : "");
            }
            const double c = (g - 1) / 2.0;
            for (int i = 1; i <= GatherPhotonCount; ++i) {
                const double guess = c + GatherPhotonList[i].OffsetX * c / PhotonMaxDistance;
                halves += guess - std::floor(guess) == 0.5;
            }
        }
    }
    SetWideLanes(wideBefore);
    EXPECT_GT(halves, 20) << "cells on halves";
}

// A photon whose cell, worked with 1 / r, rounds to the other side of a half than the quotient by
// r itself: the quotient decides, wide lanes or not, whichever place the photon takes among those
// kept. On an upward floor the disc's first axis is x, so a photon at offset o along x from the
// point lies (o c / r) from the grid's centre c; the farthest photon, at offset r along x, sets r,
// and the other photons sit where their stamps leave the grid's column 1 clear, which only the
// cell of 2 (and not 3) covers. The point's x is sought (a double next to where o c / r = 1) so
// that the two ways of working the cell round apart.
TEST_F(PhotonGatherTest, CellsWhoseQuickGuessRoundsApartFromTheQuotientFollowTheQuotient) {
    const bool wideBefore = WideLanes();
    Pools(12, 10);
    const int g = CoverageGridSize(12);
    const double c = (g - 1) / 2.0;
    ASSERT_EQ(g, 4);
    const float far = 9.0f, near = 4.0f;  // the farthest photon's x and the photon in question's
    // Where o c / r = 1 with o = near - px, r = far - px.
    const double start = (c * near - far) / (c - 1);
    double px = start, r = 0;
    bool found = false;
    for (int step = 0; step < 200000 && !found; ++step) {
        if (step == 100000) px = start;  // then downwards
        px = std::nextafter(px, step < 100000 ? 100.0 : -100.0);
        const double dx = far - px;
        r = std::sqrt(dx * dx + 0.0 * 0.0 + 0.0 * 0.0);
        const double o = near - px;
        found = std::nearbyint(c + o * c * (1 / r)) != std::nearbyint(c + o * c / r);
    }
    ASSERT_TRUE(found) << "no point whose cells round apart";
    GlobalGatherRadius = 100;
    std::set<int> places;
    for (int others = 2; others <= 7; ++others) {
        for (int side = 0; side < 2; ++side) {
            std::vector<PhotonRecord> photons{Photon({far, 0, 0}), Photon({near, 0, side ? 0.01 * r : -0.01 * r})};
            for (int k = 0; k < others; ++k)
                photons.push_back(Photon({px + 0.8 * r, 0, 0.5 * r * (k + 1) / (others + 1) * (k % 2 ? 1 : -1)}));
            Fill(photons);
            At({px, 0, 0}, 6);
            EstimatePhotonMap(false);
            ASSERT_EQ(GatherPhotonCount, others + 2);
            ASSERT_EQ(PhotonMaxDistance, r);
            for (int i = 1; i <= GatherPhotonCount; ++i)
                if (GatherPhotonList[i].OffsetX == near - px) places.insert(i % 2);
            const double want = StampedShare(g);
            for (const bool wide : {false, true}) {
                SetWideLanes(wide);
                EXPECT_EQ(PhotonCoverage(true), want) << others << " others, side " << side << (wide ? " wide" : "");
            }
            SetWideLanes(wideBefore);
        }
    }
    EXPECT_EQ(places.size(), 2u) << "the photon first and second of a pair";
}

TEST_F(PhotonGatherTest, CoverageOwesNothingToTheEstimateBefore) {
    for (const int pool : {40, 1000, 6000}) {
        Pools(pool, 10);
        Fill({Photon({1.5, 0, 0.1}), Photon({1.6, 0, -0.1}), Photon({1.4, 0, 0})});
        GlobalGatherRadius = 2;
        At({0, 0, 0}, 6);
        EstimatePhotonMap(false);
        ASSERT_EQ(GatherPhotonCount, 3);
        const int g = CoverageGridSize(pool);
        const double want = StampedShare(g);
        ASSERT_LT(want, 0.8 * DiscShare(g)) << "the three photons leave much of the disc bare";
        const std::vector<GatherPhotonEntry> sparse(GatherPhotonList.begin(), GatherPhotonList.begin() + 4);
        // As many photons as the pool holds, on a lattice over the disc's square.
        std::vector<GatherPhotonEntry> dense(pool + 1, sparse[1]);
        const int across = static_cast<int>(std::ceil(std::sqrt(pool)));
        const double r = PhotonMaxDistance;
        for (int i = 1; i <= pool; ++i) {
            dense[i].OffsetX = r * (2.0 * ((i - 1) % across) / across - 1);
            dense[i].OffsetY = 0;
            dense[i].OffsetZ = r * (2.0 * ((i - 1) / across) / across - 1);
        }
        for (int round = 0; round < 3; ++round) {
            std::copy(dense.begin(), dense.end(), GatherPhotonList.begin());
            GatherPhotonCount = pool;
            EXPECT_GT(PhotonCoverage(true), 0.5) << "pool " << pool;
            std::copy(sparse.begin(), sparse.end(), GatherPhotonList.begin());
            GatherPhotonCount = 3;
            EXPECT_EQ(PhotonCoverage(true), want) << "pool " << pool << " round " << round;
        }
    }
}

TEST_F(PhotonGatherTest, GaussianWeightAndCoverageGridSize) {
    EXPECT_NEAR(GaussianPhotonWeight(0, 3), 0.918, 1e-9);
    EXPECT_NEAR(GaussianPhotonWeight(3, 3), 0.2512, 5e-5);
    EXPECT_NEAR(GaussianPhotonWeight(7, 7), 0.2512, 5e-5);
    struct Case {
        int pool, size;
    };
    // floor(sqrt(pool / pi) x 1.66) + 1, worked by hand.
    for (const Case& c : {Case{100, 10}, Case{50, 7}, Case{3, 2}, Case{0, 1}, Case{500, 21}})
        EXPECT_EQ(CoverageGridSize(c.pool), c.size) << c.pool;
    Pools(100, 50);
    EXPECT_EQ(GlobalCoverageGridSize, 10);
    EXPECT_EQ(CausticCoverageGridSize, 7);
}

// The estimate brackets each Gaussian power around GaussianPowerNear: over the powers an estimate
// takes (x from -0.9765 at its radius to 0) and the ends of its range, that lies within 2^-44 of
// std::pow relative to it, far inside the bracket.
TEST(PhotonGaussianPower, NearPowerLiesWellWithinTheBracketOfTheExactOne) {
    double worst = 0;
    const auto check = [&](double x) {
        const double exact = std::pow(2.718281828, x);
        worst = std::max(worst, std::fabs(GaussianPowerNear(x) - exact) / exact);
    };
    for (int i = 0; i <= 2000000; ++i) check(-i / 2000000.0);
    std::mt19937_64 random(77);
    std::uniform_real_distribution<double> u(-1, 0);
    for (int i = 0; i < 200000; ++i) check(u(random));
    for (const double x : {-1.0, -0.9765, -0.5, -1e-300, -0.0, 0.0}) check(x);
    EXPECT_LT(worst, 0x1p-44);
    EXPECT_LE(0x1p-44 * 16, GaussianPowerBracket);
}

// The filters test quotients by their numerators: for divisors and limits the filters use (the
// packing factor, squared radii from tiny to huge) and some whose quotients land on ties, every
// numerator at and around the bound, and scattered ones, passes exactly when dividing passes.
TEST(PhotonFilterBound, NumeratorAtLeastTheBoundIsExactlyAQuotientAboveTheLimit) {
    std::mt19937 random(31);
    std::uniform_real_distribution<double> spread(0.5, 2);
    const double belowThird = std::nextafter(0.34, 0.0);
    struct Case {
        double divisor, limit;
    } cases[] = {{32767, 0},
                 {32767, 0.70710678},
                 {1e-18, belowThird},
                 {0.0123, belowThird},
                 {1, belowThird},
                 {2.5e7, belowThird},
                 {1e250, belowThird},
                 {3, 1 / 3.0},
                 {10, 0.1},
                 {1, 0.5},
                 {0.7, 0},
                 {1e-300, 1e-10},
                 {7, 1e300}};
    for (const Case& c : cases) {
        const double bound = LeastNumeratorAbove(c.divisor, c.limit);
        const auto above = [&](double a) { return a / c.divisor > c.limit; };
        ASSERT_GT(bound, 0) << c.divisor << " " << c.limit;
        EXPECT_TRUE(above(bound)) << c.divisor << " " << c.limit;
        std::vector<double> probes{0, -bound, std::numeric_limits<double>::denorm_min()};
        double up = bound, down = bound;
        for (int step = 0; step < 6; ++step) {
            probes.push_back(up), probes.push_back(down);
            up = std::nextafter(up, INFINITY), down = std::nextafter(down, 0.0);
        }
        for (int k = 0; k < 200; ++k) probes.push_back(bound * spread(random));
        for (const double a : probes)
            EXPECT_EQ(a >= bound, above(a)) << "divisor " << c.divisor << " limit " << c.limit << " numerator " << a;
    }
}

// One map's estimate worked plainly from the heap its search left, one photon at a time: the
// filters in the heap's order, the radius of the kept photons, the covered share, each photon's
// weight energy x Gaussian x cosine / (pi r^2 share) and the emitters' float sums in the kept
// order (weights of 1e-9 or less left out), each weight in `weights`. Returns the kept photons'
// map indices.
std::vector<std::int32_t> PlainEstimate(const std::vector<PhotonRecord>& map, int energyEntry, int gridSize,
                                        std::map<int, std::array<float, 4>>& sums, std::vector<double>& weights) {
    double heapRadius = -1;
    for (int i = 1; i <= PhotonHeapCount; ++i) heapRadius = std::max(heapRadius, PhotonHeapDistance[i]);
    if (!(PhotonHeapCount > 2 && heapRadius > 1e-9)) return {};
    const V s{SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ}, m{GatherNormalX, GatherNormalY, GatherNormalZ};
    struct Kept {
        std::int32_t index;
        double d, cosine;
    };
    std::vector<Kept> kept;
    double r = 0;
    for (int i = 1; i <= PhotonHeapCount; ++i) {
        const PhotonRecord& p = map[PhotonHeapIndex[i]];
        const double d = PhotonHeapDistance[i];
        const double cosine = -(p.DirectionX * s[0] + p.DirectionY * s[1] + p.DirectionZ * s[2]) / 32767.0;
        if (cosine <= 0) continue;
        if (std::fabs(p.NormalX * m[0] + p.NormalY * m[1] + p.NormalZ * m[2]) / 32767.0 <= 0.70710678) continue;
        const V o{p.PositionX - CurrentPointX, p.PositionY - CurrentPointY, p.PositionZ - CurrentPointZ};
        if (std::fabs((m[0] * o[0] + m[1] * o[1] + m[2] * o[2]) * d / (heapRadius * heapRadius)) >= 0.34) continue;
        kept.push_back({PhotonHeapIndex[i], d, cosine});
        r = std::max(r, d);
    }
    std::vector<std::int32_t> indices;
    for (const Kept& k : kept) indices.push_back(k.index);
    if (!(kept.size() > 2 && r > 1e-9)) return indices;
    const double share = StampedShare(gridSize, map);
    if (!(share > 1e-9)) return indices;
    const double disc = M_PI * r * r * share;
    for (const Kept& k : kept) {
        const PhotonRecord& p = map[k.index];
        const float energy = LightRecordTable[p.Light].PhotonWork[energyEntry];
        const double weight = energy * GaussianPhotonWeight(k.d, r) * k.cosine / disc;
        weights.push_back(weight);
        if (!(weight > 1e-9)) continue;
        std::array<float, 4>& sum = sums[p.Light];
        sum[0] += static_cast<float>(weight);
        sum[1] += static_cast<float>(p.PowerR * weight);
        sum[2] += static_cast<float>(p.PowerG * weight);
        sum[3] += static_cast<float>(p.PowerB * weight);
    }
    return indices;
}

// Three emitters whose photons lie mixed in the maps, with powers of their own; some photons arrive
// from behind, lie on turned surfaces or above the tangent plane. Points walk over the floor one
// after the other at a seeded depth, each estimate starting from empty sums: every emitter's sums
// and each photon's weight are bit for bit those of the plain estimate over the same heap, for
// both maps. With faint emitters the weights lie on both sides of the sums' threshold.
TEST_F(PhotonGatherTest, EstimateSumsAreThoseOfAPlainEstimateOverTheSameHeap) {
    constexpr int Second = 9, Third = 4;
    LightCount = 3, LightList[2] = Second, LightOn[Second] = 1, LightList[3] = Third, LightOn[Third] = 1;
    LightRecordTable[Second] = LightRecordTable[Third] = LightRecordTable[Light];
    std::mt19937 random(4242);
    std::uniform_real_distribution<double> u(-1, 1), unit(0, 1);
    const auto photons = [&](int n, double spread) {
        std::vector<PhotonRecord> m;
        for (int i = 0; i < n; ++i) {
            const double lift = i % 11 == 0 ? 3 * unit(random) : 0.02 * u(random);
            const V direction = i % 7 == 0 ? V{u(random), 0.5, u(random)} : V{0.4 * u(random), -1, 0.4 * u(random)};
            const V normal = i % 9 == 0 ? V{1.5 * u(random), 1, 1.5 * u(random)} : V{0, 1, 0};
            PhotonRecord p = Photon({spread * u(random), lift, spread * u(random)}, direction, normal);
            const double which = unit(random);
            p.Light = static_cast<std::int16_t>(which < 0.45 ? Light : which < 0.9 ? Second : Third);
            p.PowerR = static_cast<std::uint8_t>(255 * unit(random));
            p.PowerG = static_cast<std::uint8_t>(255 * unit(random));
            p.PowerB = static_cast<std::uint8_t>(255 * unit(random));
            m.push_back(p);
        }
        return m;
    };
    // The Gaussian's powers are bracketed as an estimate does, and also so widely (2^-26) that the
    // brackets of about half the photons straddle a float boundary and the power is taken exactly.
    struct Case {
        int pool, causticPool;
        double spread;
        float energy;  // the emitters' energies in this unit
        double bracket;
    } cases[] = {{400, 60, 20, 1, 0x1p-40},
                 {40, 12, 6, 1, 0x1p-40},
                 {3000, 30, 25, 1, 0x1p-40},  // 3000: a grid wider than 64 cells
                 {400, 60, 20, 5e-5f, 0x1p-40},
                 {40, 12, 6, 5e-6f, 0x1p-40},
                 {400, 60, 20, 1, 0x1p-26},
                 {400, 60, 20, 5e-5f, 0x1p-26}};
    const double bracket = GaussianPowerBracket;
    const bool wideBefore = WideLanes();
    // Every case weighed in SSE2 lanes, then on the same photons again in AVX lanes where the
    // processor has them.
    constexpr std::size_t CaseCount = std::size(cases);
    for (std::size_t run = 0; run < 2 * CaseCount; ++run) {
        const Case& k = cases[run % CaseCount];
        if (run == CaseCount) random.seed(4242);
        SetWideLanes(run >= CaseCount);
        SCOPED_TRACE(WideLanes() ? "AVX weighing" : "SSE2 weighing");
        GaussianPowerBracket = k.bracket;
        LightRecordTable[Light].PhotonWork[PhotonGlobalEnergy] = 0.013f * k.energy;
        LightRecordTable[Second].PhotonWork[PhotonGlobalEnergy] = 0.021f * k.energy;
        LightRecordTable[Light].PhotonWork[PhotonCausticEnergy] = 0.04f * k.energy;
        LightRecordTable[Second].PhotonWork[PhotonCausticEnergy] = 0.007f * k.energy;
        LightRecordTable[Third].PhotonWork[PhotonGlobalEnergy] = 0.017f * k.energy;
        LightRecordTable[Third].PhotonWork[PhotonCausticEnergy] = 0.011f * k.energy;
        Pools(k.pool, k.causticPool);
        Fill(photons(4 * k.pool, k.spread));
        Fill(photons(k.causticPool * 3 / 2, k.spread / 3), true);
        GlobalGatherRadius = k.spread / 2, CausticGatherRadius = k.spread / 4;
        int estimates = 0, added = 0, left = 0;
        for (int step = 0; step < 20; ++step) {
            const double x = 0.02 * k.spread * step - 0.2 * k.spread, z = 0.1 * k.spread * u(random);
            // Every other point on a slightly tilted surface: no product of the normals is 0.
            const V normal = step % 2 ? Unit({0.11 * u(random), 1, 0.13 * u(random)}) : V{0, 1, 0};
            At({x, 0, z}, step % 4 == 3 ? 6 : 1, 3, normal);
            for (const bool caustic : {false, true}) {
                const int energy = caustic ? PhotonCausticEnergy : PhotonGlobalEnergy;
                const int weight = caustic ? PhotonCausticWeight : PhotonGlobalWeight;
                const int colour = caustic ? PhotonCausticR : PhotonGlobalR;
                for (const int light : {Light, Second, Third}) std::fill_n(PhotonGatherWork(light), 10, 0.0f);
                CausticPhase = caustic ? 255 : 0;
                EstimatePhotonMap(false);
                CausticPhase = 0;
                std::map<int, std::array<float, 4>> want;
                const std::vector<PhotonRecord>& map = caustic ? CausticPhotonMap : GlobalPhotonMap;
                const int grid = caustic ? CausticCoverageGridSize : GlobalCoverageGridSize;
                std::vector<double> weights;
                const std::vector<std::int32_t> kept = PlainEstimate(map, energy, grid, want, weights);
                if (kept.size() > 2) {
                    ASSERT_EQ(GatherPhotonCount, static_cast<int>(kept.size())) << "pool " << k.pool << " step " << step;
                    for (int i = 1; i <= GatherPhotonCount; ++i) ASSERT_EQ(GatherPhotonList[i].Index, kept[i - 1]);
                }
                // Each photon's four float shares bit for bit: a difference would rarely show in
                // the float sums.
                for (std::size_t i = 0; i < weights.size(); ++i) {
                    const PhotonRecord& p = map[GatherPhotonList[i + 1].Index];
                    const double w = weights[i];
                    const bool in = w > 1e-9;
                    const float want4[4] = {in ? static_cast<float>(w) : 0, in ? static_cast<float>(p.PowerR * w) : 0,
                                            in ? static_cast<float>(p.PowerG * w) : 0,
                                            in ? static_cast<float>(p.PowerB * w) : 0};
                    const PhotonShare& got = GatherPhotonShares[i + 1];
                    const float got4[4] = {got.Weight, got.R, got.G, got.B};
                    for (int c = 0; c < 4; ++c)
                        ASSERT_EQ(std::bit_cast<std::uint32_t>(got4[c]), std::bit_cast<std::uint32_t>(want4[c]))
                            << "pool " << k.pool << " step " << step << " bracket " << k.bracket << " share " << c;
                    (in ? added : left) += 1;
                }
                estimates += !want.empty();
                for (const int light : {Light, Second, Third}) {
                    const std::array<float, 4> sum = want[light];
                    const float* work = PhotonGatherWork(light);
                    EXPECT_EQ(work[weight], sum[0]) << "pool " << k.pool << " step " << step << " light " << light;
                    for (int c = 0; c < 3; ++c)
                        EXPECT_EQ(work[colour + c], sum[1 + c]) << "pool " << k.pool << " step " << step << " light "
                                                                << light << " colour " << c;
                }
            }
        }
        GaussianPowerBracket = bracket;
        SetWideLanes(wideBefore);
        EXPECT_GT(estimates, 20) << "pool " << k.pool;
        if (k.energy < 1) {
            EXPECT_GT(added, 100) << "pool " << k.pool << ": shares above the threshold";
            EXPECT_GT(left, 100) << "pool " << k.pool << ": shares at or under it";
        }
    }
}

// What an estimate's filter leaves: the kept entries field by field (the doubles as bits), the
// radius and, at a seeded depth, the previous list it leaves there.
struct FilterState {
    std::int32_t count;
    std::uint64_t radius;
    std::vector<std::array<std::uint64_t, 10>> entries;
    std::vector<std::int32_t> previous;
};

FilterState TakeFilterState(int depth) {
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    FilterState f{GatherPhotonCount, bits(PhotonMaxDistance), {}, {}};
    for (int i = 1; i <= GatherPhotonCount; ++i) {
        const GatherPhotonEntry& e = GatherPhotonList[i];
        f.entries.push_back({std::uint64_t(std::uint32_t(e.Index)), std::uint64_t(std::uint16_t(e.Light)), e.PowerR,
                             e.PowerG, e.PowerB, bits(e.Arrival), bits(e.Distance), bits(e.OffsetX), bits(e.OffsetY),
                             bits(e.OffsetZ)});
    }
    if (depth < GatherCachedDepths)
        for (int i = 1; i <= PreviousNeighbourCount(depth, 0); ++i) f.previous.push_back(PreviousGlobalNeighbours(depth, i));
    return f;
}

// Estimates that take their seeds and filter four photons at a time in AVX lanes against those
// that go one photon at a time, from the same seeds: the same heap, then the same kept entries.
// Photons of mixed emitters and powers, some from behind, grazing, on turned surfaces or off the
// tangent plane, on flat and tilted points, with pools (and so heaps) of every size modulo four,
// at a seeded depth and an unseeded one.
TEST_F(PhotonGatherTest, WideLanesLeaveTheHeapAndEntriesOfOnePhotonAtATime) {
    const bool wideBefore = WideLanes();
    SetWideLanes(true);
    if (!WideLanes()) GTEST_SKIP() << "no AVX";
    std::mt19937 random(1357);
    std::uniform_real_distribution<double> u(-1, 1), unit(0, 1);
    std::vector<PhotonRecord> photons;
    for (int i = 0; i < 3000; ++i) {
        const V direction = i % 7 == 0 ? V{u(random), 0.3 * u(random), u(random)} : V{0.4 * u(random), -1, 0.4 * u(random)};
        const V normal = i % 5 == 0 ? V{1.2 * u(random), 1, 1.2 * u(random)} : V{0, 1, 0};
        PhotonRecord p = Photon({10 * u(random), i % 6 == 0 ? 2 * u(random) : 0.01 * u(random), 10 * u(random)},
                                i % 13 == 0 ? V{1, 0, 0} : direction, normal);
        p.Light = static_cast<std::int16_t>(i % 3 ? Light : 9);
        p.PowerR = static_cast<std::uint8_t>(255 * unit(random)), p.PowerG = static_cast<std::uint8_t>(i % 256);
        p.PowerB = static_cast<std::uint8_t>(255 * unit(random));
        photons.push_back(p);
    }
    Fill(photons);
    GlobalGatherRadius = 3;
    int kept = 0, dropped = 0;
    for (const int pool : {3, 4, 5, 6, 7, 41, 162, 399}) {
        Pools(pool, 10);
        for (int k = 0; k < 24; ++k) {
            const V normal = k % 2 ? Unit({0.2 * u(random), 1, 0.2 * u(random)}) : V{0, 1, 0};
            const V p{9 * u(random), 0.01 * u(random), 9 * u(random)};
            const int depth = k % 3 == 2 ? 6 : 2;
            // Both estimates are seeded by the same list (the one the point before left).
            const int seeds = depth < GatherCachedDepths ? PreviousNeighbourCount(depth, 0) : 0;
            std::vector<std::int32_t> seedList;
            for (int i = 1; i <= seeds; ++i) seedList.push_back(PreviousGlobalNeighbours(depth, i));
            FilterState states[2];
            HeapState heaps[2];
            for (const bool wide : {false, true}) {
                SetWideLanes(wide);
                if (seeds > 0) {
                    PreviousNeighbourCount(depth, 0) = seeds;
                    for (int i = 1; i <= seeds; ++i) PreviousGlobalNeighbours(depth, i) = seedList[i - 1];
                }
                At(p, depth, 3, normal);
                EstimatePhotonMap(false);
                heaps[wide] = TakeHeap();
                states[wide] = TakeFilterState(depth);
            }
            ASSERT_EQ(heaps[1].index, heaps[0].index) << "pool " << pool << " point " << k;
            ASSERT_EQ(heaps[1].distance, heaps[0].distance) << "pool " << pool << " point " << k;
            const FilterState &plain = states[0], &wide = states[1];
            ASSERT_EQ(wide.count, plain.count) << "pool " << pool << " point " << k;
            ASSERT_EQ(wide.radius, plain.radius) << "pool " << pool << " point " << k;
            ASSERT_EQ(wide.entries, plain.entries) << "pool " << pool << " point " << k;
            ASSERT_EQ(wide.previous, plain.previous) << "pool " << pool << " point " << k;
            kept += plain.count, dropped += PhotonHeapCount - plain.count;
        }
    }
    SetWideLanes(wideBefore);
    EXPECT_GT(kept, 1000);
    EXPECT_GT(dropped, 1000) << "the filters turn photons away";
}

TEST_F(PhotonGatherTest, WithoutPhotonIlluminationALightsShareStaysWithinItsOwnColour) {
    LightRecord& l = LightRecordTable[Light];
    l.ColorR = 0.5f, l.ColorG = 0.25f, l.ColorB = 1;
    for (float energy : {0.001f, 1000.0f}) {
        l.PhotonWork[PhotonGlobalEnergy] = energy;
        Fill(SeededFloor(400, 7));
        At({0, 1, 0}, 6);
        Gather();
        EXPECT_GT(Work(PhotonGlobalWeight), 0);
        EXPECT_LE(Work(PhotonGlobalWeight), 1);
        EXPECT_LE(Work(PhotonGlobalR), 0.5f);
        EXPECT_LE(Work(PhotonGlobalG), 0.25f);
        EXPECT_LE(Work(PhotonGlobalB), 1.0f);
        if (energy > 1) {
            EXPECT_EQ(Work(PhotonGlobalWeight), 1);
            EXPECT_EQ(Work(PhotonGlobalR), 0.5f);
            EXPECT_EQ(Work(PhotonGlobalG), 0.25f);
        }
    }
}

TEST_F(PhotonGatherTest, WithPhotonIlluminationTheColourIsAddedAndTintedBySurface) {
    LightRecordTable[Light].PhotonWork[PhotonGlobalEnergy] = 1000;  // saturates to the light colour
    PhotonMapIllumination = 1;
    Fill(SeededFloor(400, 7));
    At({0, 1, 0}, 6);
    SurfaceColorR = 0.5, SurfaceColorG = 1, SurfaceColorB = 0;
    double r = 0.25, g = 0, b = 0;
    GatherPhotons(r, g, b);
    EXPECT_DOUBLE_EQ(r, (0.25 + 1) * 0.5);
    EXPECT_DOUBLE_EQ(g, 1);
    EXPECT_DOUBLE_EQ(b, 0);
}

TEST_F(PhotonGatherTest, SubSamplesOfAPixelOnOneObjectShareAnEstimate) {
    std::vector<PhotonRecord> photons = SeededFloor(600, 3);
    // A dense patch near the first sample, so nearby samples differ when estimated afresh.
    for (int i = 0; i < 60; ++i) photons.push_back(Photon({0.05 * (i % 8), 1, 0.05 * (i / 8)}));
    Fill(photons);
    auto fresh = [&](V p, int object) {
        IrradianceStoreOn = IrradianceReuseOn = 0;
        At(p, 6, object);
        Gather();
        return Work(PhotonGlobalWeight);
    };
    const V a{0, 1, 0}, near{1.5, 1, 1.5}, far{3, 1, 0};
    const float atA = fresh(a, 3), atNear = fresh(near, 3), atFar = fresh(far, 3);
    ASSERT_NE(atA, atNear);
    ASSERT_NE(atA, atFar);

    struct Case {
        const char* what;
        V point;
        int object;
        V normal;
        float expected;
    };
    const Case cases[] = {
        {"same object within 2.5", near, 3, {0, 1, 0}, atA},
        {"another object", near, 4, {0, 1, 0}, atNear},
        {"same object farther than 2.5", far, 3, {0, 1, 0}, atFar},
    };
    for (const Case& c : cases) {
        IrradianceStoreOn = 255, IrradianceReuseOn = 0, IrradianceStored = 0;
        At(a, 0, 3);
        Gather();
        EXPECT_NE(IrradianceStored, 0);
        IrradianceReuseOn = 255;
        At(c.point, 0, c.object, c.normal);
        Gather();
        EXPECT_FLOAT_EQ(Work(PhotonGlobalWeight), c.expected) << c.what;
    }
    // A large scene widens the reuse distance to a thousandth of its radius.
    SceneRadius = 5000;
    IrradianceStoreOn = 255, IrradianceReuseOn = 0;
    At(a, 0, 3);
    Gather();
    IrradianceReuseOn = 255;
    At(far, 0, 3);
    Gather();
    EXPECT_FLOAT_EQ(Work(PhotonGlobalWeight), atA);
}

TEST_F(PhotonGatherTest, PoolsTooSmallToEstimateAddNothing) {
    for (int pool : {0, 1, 2}) {
        Pools(pool, pool);
        Fill(SeededFloor(200, 5));
        Fill(SeededFloor(200, 6), true);
        LightRecordTable[Light].PhotonWork[PhotonGlobalWeight] = 0.5f;
        At({0, 1, 0}, 0);
        Gather();
        EXPECT_EQ(Work(PhotonGlobalWeight), 0) << pool;
        EXPECT_EQ(Work(PhotonCausticWeight), 0) << pool;
    }
    Pools(10, 10);
    Gather();
    EXPECT_GT(Work(PhotonGlobalWeight), 0);
    EXPECT_GT(Work(PhotonCausticWeight), 0);
}

TEST_F(PhotonGatherTest, KeptMapsAreRebalancedWithoutShootingAndForgetTheirNeighbours) {
    const std::vector<PhotonRecord> global = SeededFloor(500, 11), caustic = SeededFloor(300, 12);
    GlobalPhotonMap = global, GlobalPhotonCount = 500;
    CausticPhotonMap = caustic, CausticPhotonCount = 300;
    PreviousNeighbourCount(0, 0) = 7, PreviousNeighbourCount(5, 1) = 3;
    PhotonMapsBuilt = 255;
    BuildPhotonMaps();
    EXPECT_EQ(GlobalPhotonCount, 500);
    EXPECT_EQ(CausticPhotonCount, 300);
    EXPECT_EQ(PreviousNeighbourCount(0, 0), 0);
    EXPECT_EQ(PreviousNeighbourCount(5, 1), 0);
    for (const auto* map : {&GlobalPhotonMap, &CausticPhotonMap}) {
        const std::int32_t count = static_cast<std::int32_t>(map->size()), node = count / 2;
        const PhotonRecord& root = (*map)[node];
        // The floor is flat in y: the root splits on whichever of x and z spans farther.
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (const PhotonRecord& p : *map) {
            lo[0] = std::min(lo[0], p.PositionX), hi[0] = std::max(hi[0], p.PositionX);
            lo[1] = std::min(lo[1], p.PositionZ), hi[1] = std::max(hi[1], p.PositionZ);
        }
        const bool onX = hi[0] - lo[0] >= hi[1] - lo[1];
        ASSERT_EQ(root.Flags, onX ? 1 : 4);
        auto key = [&](const PhotonRecord& p) { return onX ? p.PositionX : p.PositionZ; };
        for (std::int32_t i = 0; i < count; ++i) {
            if (i < node) {
                EXPECT_LE(key((*map)[i]), key(root));
            }
            if (i > node) {
                EXPECT_GE(key((*map)[i]), key(root));
            }
        }
    }
    // The estimate over the re-balanced map finds what a brute-force search finds.
    At({0, 1, 0}, 6);
    EstimatePhotonMap(false);
    int inside = 0;
    for (const PhotonRecord& p : global)
        if (std::sqrt(p.PositionX * p.PositionX + (p.PositionY - 1) * (p.PositionY - 1) + p.PositionZ * p.PositionZ) <
            5)
            ++inside;
    EXPECT_EQ(PhotonHeapCount, std::min(inside, 10));
    PhotonMapsBuilt = 0;
}

// A kept map moved as a whole (its tree still in order) and not balanced again, the balancing
// stopped: its search finds the nearest photons where the records lie now.
TEST_F(PhotonGatherTest, KeptMapLeftUnbalancedByAStopIsSearchedWhereItsRecordsLie) {
    Pools(30, 10);
    Fill(SeededFloor(500, 13));
    for (PhotonRecord& r : GlobalPhotonMap) r.PositionX += 3, r.PositionZ -= 2;
    PhotonMapsBuilt = 255;
    CancelMark = "Q";
    BuildPhotonMaps();
    CancelMark.clear();
    const V p{2, 1, -1};
    At(p, 6);
    EstimatePhotonMap(false);
    EXPECT_EQ(HeapPositions(GlobalPhotonMap), NearestPositions(GlobalPhotonMap, p, GlobalGatherRadius, 30));
    PhotonMapsBuilt = 0;
}

// A map filled but never balanced has no split axis at any node: its search walks every range
// and still takes the nearest photons, from points inside and beside the cloud.
TEST_F(PhotonGatherTest, MapNeverBalancedIsSearchedWhole) {
    Pools(30, 10);
    GlobalPhotonMap = SeededFloor(500, 29);
    GlobalPhotonCount = static_cast<std::int32_t>(GlobalPhotonMap.size());
    GlobalPhotonPoints.clear(), GlobalPhotonReaches.clear();
    GlobalGatherRadius = 15;
    for (const V p : {V{2, 1, -1}, V{-19, 1, 18}, V{25, 1, 0}}) {
        At(p, 6);
        EstimatePhotonMap(false);
        EXPECT_EQ(HeapPositions(GlobalPhotonMap), NearestPositions(GlobalPhotonMap, p, GlobalGatherRadius, 30))
            << p[0] << " " << p[2];
    }
}

TEST_F(PhotonGatherTest, FirstBuildWithoutGeometryLeavesEmptyMapsAndMakesTheTables) {
    const std::int32_t objects = ObjectCount;
    ObjectCount = 0;
    PhotonMapsBuilt = 0;
    PhotonMapPoolNo = 100, CausticPhotonMapPoolNo = 50;
    BuildPhotonMaps();
    EXPECT_NE(PhotonMapsBuilt, 0);
    EXPECT_EQ(GlobalPhotonCount, 0);
    EXPECT_EQ(CausticPhotonCount, 0);
    EXPECT_EQ(GlobalPhotonCapacity, 1000);
    EXPECT_EQ(GlobalCoverageGridSize, 10);
    EXPECT_EQ(PhotonHeapDistance.size(), 101u);
    At({0, 0, 0}, 0);
    Gather();
    EXPECT_EQ(Work(PhotonGlobalWeight), 0);
    PhotonMapsBuilt = 0;
    ObjectCount = objects;
}

}  // namespace
