#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>
#include <string>

#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "platform/sys/memory.h"
#include "ui/messages.h"
#include "../page_probes.h"

namespace {

constexpr std::uint64_t kPlenty = 1ull << 30;  // 1 GB free

class CapacityTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetFreeMemoryOverride(kPlenty);
        FreeMemoryCap = FreeMemoryCapDefault;
        BulkCreation = PointByPointEdit = PreviewSceneBuild = ParticleRunGrowth = 0;
        QueuedMessageCount = 0;
        DimSceneTables();
        ASSERT_TRUE(EnsureMeshCapacity(-1, -1));
        ASSERT_TRUE(EnsureAnimationKeyCapacity(50, -1, 29, false));
    }
    void TearDown() override {
        plat::SetFreeMemoryOverride(std::nullopt);
        FreeMemoryCap = FreeMemoryCapDefault;
        BulkCreation = PointByPointEdit = PreviewSceneBuild = ParticleRunGrowth = 0;
        QueuedMessageCount = 0;
    }

    // Appends an object owning `points` points and `facets` facets with values
    // derived from their numbers; the pools must have room.
    void AddObject(int points, int facets) {
        const int n = ++ObjectCount;
        ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
        ObjectLastPoint[n] = ObjectFirstPoint[n] + points - 1;
        ObjectPointCount[n] = points;
        ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
        ObjectLastFacet[n] = ObjectFirstFacet[n] + facets - 1;
        ObjectFacetCount[n] = facets;
        for (int i = ObjectFirstPoint[n]; i <= ObjectLastPoint[n]; ++i) {
            PointX[i] = i + 0.25;
            PointY[i] = -i;
            PointZ[i] = 2.0 * i;
            RestPointX[i] = 3.0 * i;
            BasePointZ[i] = 4.0 * i;
            PointSelectionBits[i] = static_cast<std::uint8_t>(i & 0xFF);
        }
        for (int j = ObjectFirstFacet[n]; j <= ObjectLastFacet[n]; ++j) {
            FacetCornerA[j] = ObjectFirstPoint[n];
            FacetCornerB[j] = ObjectFirstPoint[n] + (j % points);
            FacetCornerC[j] = ObjectLastPoint[n];
            FacetEdgeFlags[j] = static_cast<std::uint8_t>(j % 8);
            FacetFlatFlag[j] = static_cast<std::uint8_t>(j % 2);
            FacetSelectionBits[j] = static_cast<std::uint8_t>(j * 3);
        }
    }

    void ExpectPoolValuesKept() {
        for (int n = 1; n <= ObjectCount; ++n) {
            for (int i = ObjectFirstPoint[n]; i <= ObjectLastPoint[n]; ++i) {
                ASSERT_EQ(PointX[i], i + 0.25) << i;
                ASSERT_EQ(PointY[i], -i) << i;
                ASSERT_EQ(PointZ[i], 2.0 * i) << i;
                ASSERT_EQ(RestPointX[i], 3.0 * i) << i;
                ASSERT_EQ(BasePointZ[i], 4.0 * i) << i;
                ASSERT_EQ(PointSelectionBits[i], i & 0xFF) << i;
            }
            const int points = ObjectPointCount[n];
            for (int j = ObjectFirstFacet[n]; j <= ObjectLastFacet[n]; ++j) {
                ASSERT_EQ(FacetCornerA[j], ObjectFirstPoint[n]) << j;
                ASSERT_EQ(FacetCornerB[j], ObjectFirstPoint[n] + (j % points)) << j;
                ASSERT_EQ(FacetCornerC[j], ObjectLastPoint[n]) << j;
                ASSERT_EQ(FacetEdgeFlags[j], j % 8) << j;
                ASSERT_EQ(FacetFlatFlag[j], j % 2) << j;
                ASSERT_EQ(FacetSelectionBits[j], static_cast<std::uint8_t>(j * 3)) << j;
            }
        }
    }

    // Sets the free memory so that a request of `needed` bytes is refused.
    static void RefuseAbove(std::int64_t needed) {
        plat::SetFreeMemoryOverride(static_cast<std::uint64_t>(MemoryReserve + needed));
    }
};

// ---- Pools ----

TEST_F(CapacityTest, StartUpPoolsHold100PointsAnd200Facets) {
    EXPECT_EQ(PointPoolBound(), 100);
    EXPECT_EQ(FacetPoolBound(), 200);
    EXPECT_EQ(static_cast<int>(RestPointZ.size()) - 1, 100);
    EXPECT_EQ(static_cast<int>(FacetSelectionBits.size()) - 1, 200);
    EXPECT_EQ(static_cast<int>(VisibleFacetList.size()) - 1, 600);
    EXPECT_EQ(static_cast<int>(ScanlineFacetEdges.size()) - 1, 1400);
    EXPECT_EQ(static_cast<int>(MeshWorkX.size()) - 1, 200);
    EXPECT_EQ(static_cast<int>(MeshWorkIndex.size()) - 1, 600);
}

TEST_F(CapacityTest, FitToUseKeepsEveryValue) {
    AddObject(4, 5);
    AddObject(6, 7);  // 10 points, 12 facets
    FacetNormalX[3] = 1.0;
    ASSERT_TRUE(EnsureMeshCapacity(0, 0));
    EXPECT_EQ(PointPoolBound(), 10);
    EXPECT_EQ(FacetPoolBound(), 12);
    EXPECT_EQ(static_cast<int>(BasePointY.size()) - 1, 10);
    EXPECT_EQ(static_cast<int>(FacetFlatFlag.size()) - 1, 12);
    EXPECT_EQ(static_cast<int>(FacetNormalX.size()) - 1, 12);
    EXPECT_EQ(FacetNormalX[3], 0.0);  // derived tables start empty
    EXPECT_EQ(static_cast<int>(MeshWorkIndex.size()) - 1, 36);
    ExpectPoolValuesKept();
}

TEST_F(CapacityTest, GrowthWithoutModeFlagsDimensionsExactly) {
    AddObject(10, 12);
    ASSERT_TRUE(EnsureMeshCapacity(25, 3));
    EXPECT_EQ(PointPoolBound(), 35);
    EXPECT_EQ(FacetPoolBound(), 15);
    ExpectPoolValuesKept();
}

TEST_F(CapacityTest, BulkCreationTestsForRoomFirst) {
    AddObject(50, 20);
    ASSERT_TRUE(EnsureMeshCapacity(500, 100));  // bound 550 points, 120 facets
    ASSERT_EQ(PointPoolBound(), 550);
    BulkCreation = 255;

    // 500 points of room: 400 more need no new tables.
    const double* before = PointX.data();
    ASSERT_TRUE(EnsureMeshCapacity(400, 0));
    EXPECT_EQ(PointPoolBound(), 550);
    EXPECT_EQ(PointX.data(), before);

    // 600 do: the bound grows by 1000 plus the points in use, facets by 2000.
    ASSERT_TRUE(EnsureMeshCapacity(600, 0));
    EXPECT_EQ(PointPoolBound(), 1050);
    EXPECT_EQ(FacetPoolBound(), 2020);
    ExpectPoolValuesKept();
}

TEST_F(CapacityTest, PointByPointEditGrowsInSmallSteps) {
    AddObject(100, 200);  // pools full
    PointByPointEdit = 255;
    ASSERT_TRUE(EnsureMeshCapacity(1, 0));
    EXPECT_EQ(PointPoolBound(), 200);
    EXPECT_EQ(FacetPoolBound(), 400);
    ExpectPoolValuesKept();
}

// While particle objects live each pool grows to twice its use after the request (a step of at
// least 1000), only when the request does not fit, and is not fitted to its use; a reset ends
// the run.
TEST_F(CapacityTest, AParticleRunGrowsInLargeStepsAndNeverFits) {
    struct Step {
        const char* what;
        std::int32_t points, facets;  // requested
        std::int32_t boundP, boundF;  // the pools' bounds afterwards
    };
    ASSERT_TRUE(EnsureMeshCapacity(2000, 600));
    AddObject(2000, 600);  // in use: 2000 points, 600 facets, the pools full
    ParticleRunGrowth = 1;
    const Step steps[] = {
        // 2 x (2000 + 400) = 4800; 600 + 1200 = 2 x (600 + 300).
        {"grows", 400, 300, 4800, 1800},
        {"room left: unchanged", 1000, 500, 4800, 1800},
        {"fit request: unchanged", 0, 0, 4800, 1800},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(EnsureMeshCapacity(s.points, s.facets)) << s.what;
        EXPECT_EQ(PointPoolBound(), s.boundP) << s.what;
        EXPECT_EQ(FacetPoolBound(), s.boundF) << s.what;
        ExpectPoolValuesKept();
    }
    const double* points = PointX.data();
    ASSERT_TRUE(EnsureMeshCapacity(2800, 1200));  // exactly the room there is
    EXPECT_EQ(PointX.data(), points);

    ObjectCount = 0;
    ASSERT_TRUE(EnsureMeshCapacity(-1, 0));
    EXPECT_EQ(ParticleRunGrowth, 0);
    AddObject(10, 12);
    ASSERT_TRUE(EnsureMeshCapacity(0, 0));  // fitted again once the run is over
    EXPECT_EQ(PointPoolBound(), 10);
}

// A particle run's growth leaves the tables as a growth outside a run does: what is in use kept,
// whatever lay beyond it (an expired particle's points) and every derived table cleared, whether
// the tables had room ahead or not. Growths repeated inside the run keep the tables where they are
// while the room held ahead lasts, and a growth that takes fresh room holds enough for the next.
// The large scene drops parts big enough to be cleared by handing pages back.
TEST_F(CapacityTest, AParticleRunGrowthLeavesWhatAPlainGrowthLeaves) {
    struct Scene {
        const char* what;
        std::int32_t points, facets;  // in use
    };
    const Scene scenes[] = {{"small", 1500, 500}, {"large", 60000, 40000}};
    for (const Scene& scene : scenes) {
        for (int run = 0; run <= 1; ++run) {
            SCOPED_TRACE(std::string(scene.what) + (run ? ", in a particle run" : ", outside a run"));
            const std::int32_t used = scene.points, usedF = scene.facets;
            ASSERT_TRUE(EnsureMeshCapacity(-1, -1));
            ASSERT_TRUE(EnsureMeshCapacity(used + 500, usedF + 100));
            AddObject(used, usedF);
            ParticleRunGrowth = static_cast<std::uint8_t>(run);
            for (int step = 0; step < 3; ++step) {
                for (int i = used + 1; i <= PointPoolBound(); ++i) PointX[i] = RestPointY[i] = 7, PointSelectionBits[i] = 7;
                for (int j = usedF + 1; j <= FacetPoolBound(); ++j) FacetCornerB[j] = 7, FacetFlatFlag[j] = 7;
                PointX[0] = 7, FacetCornerA[0] = 7;
                std::fill(FacetNormalY.begin(), FacetNormalY.end(), 7.0);
                std::fill(MeshWorkX.begin(), MeshWorkX.end(), 7.0);
                FacetCornerNormalBZ[3] = 7;
                MarkCornerNormalsWritten();
                VisibleFacetList[20] = ScanlineFacetEdges[40] = MeshMarkByte[9] = 7;
                const double* outerBefore = PointX.data();
                const std::size_t roomBefore = PointX.capacity();
                ASSERT_TRUE(EnsureMeshCapacity(PointPoolBound() - used + 100, FacetPoolBound() - usedF + 100));
                const bool freshRoom = PointX.capacity() != roomBefore;
                // A growth within the room held ahead stays in place.
                if (run && !freshRoom) EXPECT_EQ(PointX.data(), outerBefore) << "step " << step;
                const double* before = PointX.data();
                ExpectPoolValuesKept();
                for (int i = used + 1; i <= PointPoolBound(); ++i)
                    ASSERT_TRUE(PointX[i] == 0 && RestPointY[i] == 0 && PointSelectionBits[i] == 0) << i;
                for (int j = usedF + 1; j <= FacetPoolBound(); ++j)
                    ASSERT_TRUE(FacetCornerB[j] == 0 && FacetFlatFlag[j] == 0) << j;
                EXPECT_EQ(PointX[0], 0);
                EXPECT_EQ(FacetCornerA[0], 0);
                EXPECT_EQ(std::count(FacetNormalY.begin(), FacetNormalY.end(), 0.0), std::ssize(FacetNormalY));
                EXPECT_EQ(std::count(MeshWorkX.begin(), MeshWorkX.end(), 0.0), std::ssize(MeshWorkX));
                EXPECT_TRUE(FacetCornerNormalBZ[3] == 0 && VisibleFacetList[20] == 0 && ScanlineFacetEdges[40] == 0 &&
                            MeshMarkByte[9] == 0);
                EXPECT_EQ(VisibleFacetList.size(), 3 * FacetNormalY.size() - 2);
                EXPECT_EQ(ScanlineFacetEdges.size(), 7 * FacetNormalY.size() - 6);
                // Room ahead: the growth after one that took fresh room stays in place.
                ASSERT_TRUE(EnsureMeshCapacity(PointPoolBound() - used + 1, 0));
                if (run && freshRoom) EXPECT_EQ(PointX.data(), before) << "step " << step;
            }
            ParticleRunGrowth = 0;
            ObjectCount = 0;
        }
    }
}

// A particle run's growth the system refuses part way (the point columns grew, a facet column
// could not) leaves every table with the length and the contents it had.
TEST_F(CapacityTest, AParticleRunGrowthRefusedPartWayLeavesEveryTableAsItWas) {
    AddObject(100, 200);
    for (int i = 101; i <= PointPoolBound(); ++i) PointX[i] = 5;
    FacetNormalX[7] = MeshWorkZ[50] = 5, FacetCornerNormalAX[9] = 5, MeshMarkByte[3] = 5;
    MarkCornerNormalsWritten();
    const auto lengths = [] {
        return std::array<std::size_t, 8>{PointX.size(),      PointSelectionBits.size(), FacetCornerA.size(),
                                          FacetNormalX.size(), VisibleFacetList.size(),   MeshWorkZ.size(),
                                          FacetCornerNormalAX.size(), MeshMarkByte.size()};
    };
    const auto before = lengths();
    ParticleRunGrowth = 1;
    // 20,000 more facets take the facet pool to 40,400 (twice its use): its 4-byte columns fit
    // under the cap, its 8-byte ones do not.
    plat::SetMappingCapOverride(200000);
    const bool grown = EnsureMeshCapacity(0, 20000);
    plat::SetMappingCapOverride(std::nullopt);
    EXPECT_FALSE(grown);
    EXPECT_EQ(lengths(), before);
    ExpectPoolValuesKept();
    for (int i = 101; i <= PointPoolBound(); ++i) ASSERT_EQ(PointX[i], 5) << i;
    EXPECT_TRUE(FacetNormalX[7] == 5 && MeshWorkZ[50] == 5 && FacetCornerNormalAX[9] == 5 && MeshMarkByte[3] == 5);

    // Once the system gives the room, the same growth goes through.
    EXPECT_TRUE(EnsureMeshCapacity(0, 20000));
    EXPECT_GE(FacetPoolBound(), 20200);
    ExpectPoolValuesKept();
}

// Short of memory for the large step, a particle run still gets the room it asked for.
// A particle run's growth into fresh buffers asks for large pages for all the room it holds
// ahead, in the pool columns and the derived tables alike (those of 4 MB or more), and still
// leaves the values in use.
TEST_F(CapacityTest, AParticleRunGrowthHoldsItsRoomAheadInLargePages) {
    if (!qvtest::LargePagesOnRequest()) GTEST_SKIP() << "the system does not give large pages on request";
    ASSERT_TRUE(EnsureMeshCapacity(200000, 200000));
    AddObject(200000, 200000);
    ParticleRunGrowth = 1;
    ASSERT_TRUE(EnsureMeshCapacity(1000, 1000));
    ExpectPoolValuesKept();
    const auto middle = [](const auto& v) { return v.data() + v.capacity() / 2; };
    const struct {
        const char* what;
        const void* at;
    } tables[] = {
        {"points", middle(PointX)},
        {"corner normals", middle(FacetCornerNormalCY)},
        {"scratch", middle(ScratchIntB)},
        {"work index", middle(MeshWorkIndex)},
    };
    for (const auto& t : tables) EXPECT_TRUE(qvtest::LargePagesAdvised(t.at)) << t.what;
}

// Between a particle run's growths the frames map the room the next growth fills (twice the
// pools), a budget at a time and only once a pool is more than 60 % in use; nothing outside a
// run or where free memory would not allow that growth. The tables keep their lengths and values.
TEST_F(CapacityTest, AParticleRunMapsTheNextGrowthsRoomAsThePoolsFill) {
    if (access("/proc/self/pagemap", R_OK) != 0) GTEST_SKIP() << "the system does not tell which pages were written";
    if (!qvtest::LargePagesOnRequest()) GTEST_SKIP() << "the system may map large pages anywhere";
    ASSERT_TRUE(EnsureMeshCapacity(10000, 10000));
    AddObject(10000, 10000);
    ParticleRunGrowth = 1;
    ASSERT_TRUE(EnsureMeshCapacity(1000, 1000));  // to 2 * (10,000 + 1,000) = 22,000 each
    ASSERT_EQ(PointPoolBound(), 22000);
    ASSERT_EQ(FacetPoolBound(), 22000);
    // A scratch table of 22,001 elements; the next growth takes it to at least 44,001.
    const std::int32_t* scratch = ScratchIntA.data();
    const std::int32_t* inside = scratch + 40000;
    const std::int32_t* beyond = scratch + 50000;
    ASSERT_GE(ScratchIntA.capacity(), 60000u);
    if (qvtest::PageWritten(inside) || qvtest::PageWritten(beyond)) GTEST_SKIP() << "the room was written before";
    const auto lengths = [] {
        return std::array<std::size_t, 5>{PointX.size(), PointSelectionBits.size(), FacetNormalX.size(),
                                          ScanlineFacetEdges.size(), ScratchIntA.size()};
    };
    const auto before = lengths();
    const std::size_t plenty = std::size_t{1} << 30;

    const struct {
        const char* what;
        bool run;
        std::int32_t addedPoints;  // to the 10,000 in use
        std::int64_t refusedAbove;  // free memory; 0 for plenty
        std::size_t budget;
        bool mapsInside;
    } steps[] = {
        {"pools 45 % in use", true, 0, 0, plenty, false},
        {"pools 59 % in use", true, 3000, 0, plenty, false},
        {"full pools, outside a run", false, 9000, 0, plenty, false},
        // The next growth by 22,000 points and facets: 73 a + 190 b + 58 max(a, b).
        {"full pools, memory short", true, 0, 73 * 22000 + 190 * 22000 + 58 * 22000, plenty, false},
        {"full pools, a budget spent before the scratch table", true, 0, 0, 64 * 1024, false},
        {"full pools", true, 0, 0, plenty, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.addedPoints > 0) AddObject(step.addedPoints, step.addedPoints);
        ParticleRunGrowth = step.run ? 1 : 0;
        if (step.refusedAbove > 0) RefuseAbove(step.refusedAbove);
        MapParticleRunRoomAhead(step.budget);
        plat::SetFreeMemoryOverride(kPlenty);
        EXPECT_EQ(qvtest::PageWritten(inside), step.mapsInside);
        EXPECT_FALSE(qvtest::PageWritten(beyond));
        EXPECT_EQ(lengths(), before);
        EXPECT_EQ(ScratchIntA.data(), scratch);
    }
    ExpectPoolValuesKept();
    EXPECT_EQ(std::count(FacetNormalX.begin(), FacetNormalX.end(), 0.0), std::ssize(FacetNormalX));
    EXPECT_EQ(std::count(ScratchIntA.begin(), ScratchIntA.end(), 0), std::ssize(ScratchIntA));
}

TEST_F(CapacityTest, AParticleRunShortOfMemoryGrowsByTheRequestAlone) {
    AddObject(100, 200);
    ParticleRunGrowth = 1;
    // The request (1000, 0) fits; the step (2100, 1000) would need 73 a + 190 b + 58 max(a, b).
    RefuseAbove(73 * 2100 + 190 * 1000 + 58 * 2100);
    ASSERT_TRUE(EnsureMeshCapacity(1000, 0));
    EXPECT_EQ(PointPoolBound(), 1100);
    EXPECT_EQ(FacetPoolBound(), 200);
    ExpectPoolValuesKept();
}

TEST_F(CapacityTest, RefusedGrowthKeepsEveryTable) {
    AddObject(10, 12);
    const double* points = PointX.data();
    const std::int32_t* corners = FacetCornerA.data();
    // 73 a + 190 b + 58 max(a, b) for a = 1000, b = 0.
    const std::int64_t needed = 73 * 1000 + 58 * 1000;
    RefuseAbove(needed);  // available == needed: refused
    EXPECT_FALSE(EnsureMeshCapacity(1000, 0));
    EXPECT_EQ(PointPoolBound(), 100);
    EXPECT_EQ(PointX.data(), points);
    EXPECT_EQ(FacetCornerA.data(), corners);
    ExpectPoolValuesKept();

    RefuseAbove(needed + 1);  // one byte more is enough
    EXPECT_TRUE(EnsureMeshCapacity(1000, 0));
    EXPECT_EQ(PointPoolBound(), 1010);
    ExpectPoolValuesKept();
}

TEST_F(CapacityTest, ResetEmptiesThePools) {
    AddObject(10, 12);
    ObjectCount = 0;
    ASSERT_TRUE(EnsureMeshCapacity(-1, 0));
    EXPECT_EQ(PointPoolBound(), 100);
    EXPECT_EQ(FacetPoolBound(), 200);
    EXPECT_EQ(PointX[5], 0.0);
    EXPECT_EQ(FacetCornerA[5], 0);
}

TEST_F(CapacityTest, FreeMemoryEstimateIsCapped) {
    plat::SetFreeMemoryOverride(1ull << 40);
    EXPECT_EQ(FreeMemoryEstimate(), 2147483647);
    plat::SetFreeMemoryOverride(123456789);
    EXPECT_EQ(FreeMemoryEstimate(), 123456789);
    FreeMemoryCap = 1000;
    EXPECT_EQ(FreeMemoryEstimate(), 1000);
}

// ---- Key tables ----

TEST_F(CapacityTest, FirstKeyTablesCoverKeys0To20AndFiftyObjects) {
    EXPECT_EQ(KeyCapacity, 20);
    EXPECT_EQ(KeyObjectCapacity, 49);
    EXPECT_EQ(KeyFrame.Upper(0), 20);
    EXPECT_EQ(KeyFrame.Upper(1), 49);
    EXPECT_EQ(KeyFrame.Upper(2), 6);
    EXPECT_EQ(KeyAcceleration.Upper(3), 1);
    EXPECT_EQ(KeyMaterialBytes.Upper(2), 51);
    EXPECT_EQ(KeyRotationFrame.Upper(2), 3);
    EXPECT_EQ(KeyCloudLayers.Upper(1), 9);
    EXPECT_EQ(KeyCloudLayers.Upper(2), 11);
    EXPECT_EQ(KeyBackgroundColorMap.Upper(1), 119);
    EXPECT_EQ(KeyCameraFocus.Upper(0), 20);
}

struct KeyCase {
    const char* what;
    int startCapacity;  // reached first by a growth from 20
    int keys;
    bool allowShrink;
    int expected;
};

class KeyCapacityCases : public CapacityTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCapacityCases, CapacityFollowsTheRules) {
    const KeyCase& c = GetParam();
    if (c.startCapacity != 20) { ASSERT_TRUE(EnsureAnimationKeyCapacity(1, c.startCapacity, 0, false)); }
    ASSERT_EQ(KeyCapacity, c.startCapacity);
    EXPECT_TRUE(EnsureAnimationKeyCapacity(1, c.keys, 0, c.allowShrink));
    EXPECT_EQ(KeyCapacity, c.expected);
    EXPECT_EQ(KeyFrame.Upper(0), c.expected);
    EXPECT_EQ(KeyOff.Upper(0), c.expected);
    EXPECT_EQ(KeyBackgroundValues.Upper(0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCapacityCases,
    ::testing::Values(KeyCase{"one more grows by 20", 20, 21, false, 40},
                      KeyCase{"35 more grows by 35", 20, 55, false, 55},
                      KeyCase{"enough keys changes nothing", 60, 45, false, 60},
                      KeyCase{"shrink to no less than 20", 60, 5, true, 20},
                      KeyCase{"fewer than 20 spare keeps", 60, 45, true, 60},
                      KeyCase{"shrink to the keys needed", 80, 30, true, 30},
                      KeyCase{"shrinking never grows", 20, 30, true, 20}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(CapacityTest, ObjectCapacityKeeps49SlotsSpareUpTo4999) {
    struct {
        int objects;
        int expected;
    } cases[] = {{50, 49}, {51, 100}, {4950, 4999}, {4960, 4999}, {1, 50}};
    for (const auto& c : cases) {
        ASSERT_TRUE(EnsureAnimationKeyCapacity(c.objects, 0, 0, false)) << c.objects;
        EXPECT_EQ(KeyObjectCapacity, c.expected) << c.objects;
        EXPECT_EQ(KeyFrame.Upper(1), c.expected) << c.objects;
    }
}

TEST_F(CapacityTest, ResizeKeepsKeysOfKeptObjects) {
    KeyFrame(20, 49, 6) = 77;
    KeyAcceleration(3, 10, 2, 1) = -5;
    KeyPosition(7, 0, 2) = 1.5;
    KeyMaterialBytes(20, 49, 51) = 200;
    KeyCameraFocus(20) = 35.0;
    KeyCloudLayers(4, 9, 11) = 0.5;
    ASSERT_TRUE(EnsureAnimationKeyCapacity(120, 50, 0, false));
    EXPECT_EQ(KeyCapacity, 50);
    EXPECT_EQ(KeyObjectCapacity, 169);
    EXPECT_EQ(KeyFrame(20, 49, 6), 77);
    EXPECT_EQ(KeyAcceleration(3, 10, 2, 1), -5);
    EXPECT_EQ(KeyPosition(7, 0, 2), 1.5);
    EXPECT_EQ(KeyMaterialBytes(20, 49, 51), 200);
    EXPECT_EQ(KeyCameraFocus(20), 35.0);
    EXPECT_EQ(KeyCloudLayers(4, 9, 11), 0.5);
    EXPECT_EQ(KeyFrame(50, 169, 6), 0);

    // Shrinking keeps keys 0..new capacity.
    ASSERT_TRUE(EnsureAnimationKeyCapacity(120, 10, 0, true));
    EXPECT_EQ(KeyCapacity, 20);
    EXPECT_EQ(KeyFrame(20, 49, 6), 77);
    EXPECT_EQ(KeyCameraFocus(20), 35.0);
}

// Calls f(index array) for every element of the table.
template <class Keyed, class F>
void ForEveryIndex(const Keyed& t, F f) {
    auto i = t.Uppers();
    for (int& v : i) v = 0;
    if (t.Empty()) return;
    for (;;) {
        f(i);
        std::size_t a = 0;
        while (a < i.size() && ++i[a] > t.Upper(static_cast<int>(a))) i[a++] = 0;
        if (a == i.size()) return;
    }
}

// A value of its own for each element of table `which`, from its indices.
template <class T, std::size_t N>
T Seeded(int which, const std::array<int, N>& i) {
    std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(which);
    for (int v : i) h = (h ^ static_cast<std::uint32_t>(v)) * 16777619u;
    return static_cast<T>(h % 251 + 1);
}

template <class Keyed>
auto& At(Keyed& t, const std::array<int, 2>& i) { return t(i[0], i[1]); }
template <class Keyed>
auto& At(Keyed& t, const std::array<int, 3>& i) { return t(i[0], i[1], i[2]); }
template <class Keyed>
auto& At(Keyed& t, const std::array<int, 4>& i) { return t(i[0], i[1], i[2], i[3]); }

// Tables of every shape: values varying the last index fastest, key frames and two-index tables
// the first, and tables without an object index.
template <class F>
void ForSampleKeyTables(F f) {
    f(0, KeyMaterialBytes), f(1, KeyAcceleration), f(2, KeyRotationFrame), f(3, KeyPosition);
    f(4, KeyFrame), f(5, KeyBsplineOn), f(6, KeyCloudLayers), f(7, KeyBackgroundValues);
}

// Every element filled with a value of its own; growing keys and objects, shrinking keys and
// clearing an object's slot keep each element the resize keeps, whatever the table's order.
TEST_F(CapacityTest, ResizesKeepEveryKeptElementOfEveryTableShape) {
    ForSampleKeyTables([](int which, auto& t) {
        using T = typename std::decay_t<decltype(t)>::value_type;
        ForEveryIndex(t, [&](const auto& i) { At(t, i) = Seeded<T>(which, i); });
    });
    // Kept while the keys are 0..keys and the slots 0..slots; slot `cleared` reads zero.
    const auto expectKept = [](const char* what, int keys, int slots, int cleared) {
        ForSampleKeyTables([&](int which, auto& t) {
            using T = typename std::decay_t<decltype(t)>::value_type;
            const bool hasObject = which != 6 && which != 7;
            int wrong = 0;
            ForEveryIndex(t, [&](const auto& i) {
                const bool kept = i[0] <= keys && (!hasObject || i[1] <= slots) && (!hasObject || i[1] != cleared);
                const T want = kept ? Seeded<T>(which, i) : T{};
                if (At(t, i) != want) ++wrong;
            });
            EXPECT_EQ(wrong, 0) << what << ", table " << which;
        });
    };
    ASSERT_TRUE(EnsureAnimationKeyCapacity(120, 50, 0, false));  // keys to 50, slots to 169
    ASSERT_EQ(KeyMaterialBytes.Upper(0), 50);
    ASSERT_EQ(KeyAcceleration.Upper(1), 169);
    expectKept("grown", 20, 49, -1);
    ASSERT_TRUE(EnsureAnimationKeyCapacity(120, 10, 0, true));  // keys back to 20
    ASSERT_EQ(KeyMaterialBytes.Upper(0), 20);
    expectKept("shrunk", 20, 49, -1);
    ClearObjectKeys(7);
    expectKept("slot 7 cleared", 20, 49, 7);
}

// Calls f(index array) for every element of object slot r of the table (its second index).
template <class Keyed, class F>
void ForEveryIndexOfSlot(const Keyed& t, int r, F f) {
    auto i = t.Uppers();
    for (int& v : i) v = 0;
    i[1] = r;
    for (;;) {
        f(i);
        std::size_t a = 0;
        while (a < i.size() && (a == 1 || ++i[a] > t.Upper(static_cast<int>(a)))) {
            if (a != 1) i[a] = 0;
            ++a;
        }
        if (a == i.size()) return;
    }
}

// Objects arriving one at a time, each asking for its slot as an appended object does: every
// table holds what a table dimensioned afresh would, also where a growth fills slots the table
// held before with other values in them, after a slot is cleared, across a growth of the keys and
// through a growth of the slots that shrinks the keys.
TEST_F(CapacityTest, ObjectsArrivingOneAtATimeKeepEveryValue) {
    constexpr int kCleared = 123, kMarker = 9;
    int seeded = 0;  // slots 0..seeded - 1 hold their values (keys 0..20)
    int marked = -1; // slots seeded..marked hold kMarker
    bool cleared = false;
    ForSampleKeyTables([](int which, auto& t) {
        using T = typename std::decay_t<decltype(t)>::value_type;
        ForEveryIndex(t, [&](const auto& i) {
            if (i[0] <= 20) At(t, i) = Seeded<T>(which, i);
        });
    });
    seeded = 50;
    const auto expectAsFresh = [&](int objects) {
        ForSampleKeyTables([&](int which, auto& t) {
            using T = typename std::decay_t<decltype(t)>::value_type;
            const bool hasObject = which != 6 && which != 7;
            ASSERT_EQ(t.Upper(0), KeyCapacity) << objects << " objects, table " << which;
            if (hasObject) ASSERT_EQ(t.Upper(1), KeyObjectCapacity) << objects << " objects, table " << which;
            int wrong = 0;
            ForEveryIndex(t, [&](const auto& i) {
                T want{};
                if (i[0] > 20 || (hasObject && cleared && i[1] == kCleared))
                    want = T{};
                else if (!hasObject || i[1] < seeded)
                    want = Seeded<T>(which, i);
                else if (i[1] <= marked)
                    want = static_cast<T>(kMarker);
                if (At(t, i) != want) ++wrong;
            });
            EXPECT_EQ(wrong, 0) << objects << " objects, table " << which;
        });
    };
    bool heldRoom = false;
    int growthsOver45Keys = 0;
    for (int objects = 51; objects <= 800; ++objects) {
        // The second growth of the slots with 45 keys shrinks the keys back to 20 at once.
        if (KeyCapacity == 45 && objects - 1 > KeyObjectCapacity) ++growthsOver45Keys;
        const bool shrinkKeys = growthsOver45Keys == 2 && KeyCapacity == 45;
        ASSERT_TRUE(EnsureAnimationKeyCapacity(objects, shrinkKeys ? 20 : KeyCapacity, 29, shrinkKeys)) << objects;
        if (shrinkKeys) ASSERT_EQ(KeyCapacity, 20);
        heldRoom = heldRoom || KeyFrame.Room(1) > KeyFrame.Upper(1);
        ForSampleKeyTables([&](int which, auto& t) {
            using T = typename std::decay_t<decltype(t)>::value_type;
            if (which == 6 || which == 7) return;
            ForEveryIndexOfSlot(t, objects - 1, [&](const auto& i) {
                if (i[0] <= 20) At(t, i) = Seeded<T>(which, i);
            });
        });
        seeded = objects;
        if (objects == 300) {
            // Every element the tables hold, their room too, takes the marker; the slots in use
            // take their values again.
            ForSampleKeyTables([&](int which, auto& t) {
                using T = typename std::decay_t<decltype(t)>::value_type;
                if (which == 6 || which == 7) return;
                t.Fill(static_cast<T>(kMarker));
                ForEveryIndex(t, [&](const auto& i) {
                    if (i[0] > 20) At(t, i) = T{};
                    else if (i[1] < seeded) At(t, i) = Seeded<T>(which, i);
                });
            });
            marked = KeyObjectCapacity;
        }
        if (objects == 500) {
            ClearObjectKeys(kCleared);
            cleared = true;
        }
        if (objects == 600) {
            ASSERT_TRUE(EnsureAnimationKeyCapacity(objects, 45, 0, false));
            ASSERT_EQ(KeyCapacity, 45);
        }
        if (objects == 120 || objects == 299 || objects == 351 || objects == 599 || objects == 700 || objects == 800)
            expectAsFresh(objects);
    }
    EXPECT_TRUE(heldRoom);
    EXPECT_EQ(growthsOver45Keys, 2);
}

TEST_F(CapacityTest, RefusedKeyGrowthChangesNothing) {
    // The texts of the two key messages, as the message routines queue them.
    QueuedMessageCount = 0;
    QueueMessage157();
    QueueMessage156();
    const std::string text157 = QueuedMessage[1], text156 = QueuedMessage[2];
    ASSERT_NE(text157, text156);
    struct {
        int messageMode;
        int queued;
        std::string text;
    } cases[] = {{0, 1, text157}, {29, 1, text156}, {5, 0, ""}};
    for (const auto& c : cases) {
        QueuedMessageCount = 0;
        KeyFrame(20, 49, 6) = 11;
        plat::SetFreeMemoryOverride(MemoryReserve + 1000);  // far too little
        EXPECT_FALSE(EnsureAnimationKeyCapacity(60, 30, c.messageMode, false));
        EXPECT_EQ(KeyCapacity, 20);
        EXPECT_EQ(KeyObjectCapacity, 49);
        EXPECT_EQ(KeyFrame.Upper(0), 20);
        EXPECT_EQ(KeyFrame.Upper(1), 49);
        EXPECT_EQ(KeyFrame(20, 49, 6), 11);
        EXPECT_EQ(QueuedMessageCount, c.queued) << c.messageMode;
        if (c.queued) { EXPECT_EQ(QueuedMessage[1], c.text) << c.messageMode; }

        // A refused growth of the object slots alone keeps them too.
        ASSERT_TRUE((plat::SetFreeMemoryOverride(kPlenty), EnsureAnimationKeyCapacity(200, 60, 0, false)));
        plat::SetFreeMemoryOverride(MemoryReserve + 10);
        EXPECT_FALSE(EnsureAnimationKeyCapacity(400, 60, 5, false));
        EXPECT_EQ(KeyCapacity, 60);
        EXPECT_EQ(KeyObjectCapacity, 249);
        EXPECT_EQ(KeyFrame.Upper(1), 249);
        // Shrinking frees memory and needs none.
        EXPECT_TRUE(EnsureAnimationKeyCapacity(0, 20, 0, true));
        EXPECT_EQ(KeyCapacity, 20);
        plat::SetFreeMemoryOverride(kPlenty);
        ASSERT_EQ(KeyObjectCapacity, 49);
    }
}

// The key capacity is kept in 16 bits: growing stops at key 32767 (2^15 - 1), and asking for
// more is refused like a growth memory cannot meet, changing nothing.
TEST_F(CapacityTest, KeyCapacityStopsAtTheLargestIndexItsTypeHolds) {
    plat::SetFreeMemoryOverride(2ull << 30);
    ASSERT_TRUE(EnsureAnimationKeyCapacity(1, -1, 29, false));
    ASSERT_TRUE(EnsureAnimationKeyCapacity(1, 32760, 0, false));
    ASSERT_EQ(KeyCapacity, 32760);
    KeyFrame(32760, 0, 6) = 9;

    // One more key: the step of 20 stops at 32767.
    EXPECT_TRUE(EnsureAnimationKeyCapacity(1, 32761, 0, false));
    EXPECT_EQ(KeyCapacity, 32767);
    EXPECT_EQ(KeyFrame.Upper(0), 32767);
    EXPECT_EQ(KeyFrame(32760, 0, 6), 9);
    EXPECT_EQ(QueuedMessageCount, 0);

    // Beyond it: refused with the key message, tables and capacity as they were.
    EXPECT_FALSE(EnsureAnimationKeyCapacity(1, 32768, 0, false));
    EXPECT_EQ(KeyCapacity, 32767);
    EXPECT_EQ(KeyFrame.Upper(0), 32767);
    EXPECT_EQ(KeyOff.Upper(0), 32767);
    EXPECT_EQ(KeyFrame(32760, 0, 6), 9);
    EXPECT_EQ(QueuedMessageCount, 1);
}

TEST_F(CapacityTest, FitFollowsTheLargestKeyCountInUse) {
    ASSERT_TRUE(EnsureAnimationKeyCapacity(3, 100, 0, false));
    ASSERT_EQ(KeyCapacity, 100);
    ObjectCount = 3;
    TrackKeyCount(2, 5) = 37;
    FitAnimationKeyCapacity();
    EXPECT_EQ(KeyCapacity, 38);  // shrunk to the keys in use plus one

    TrackKeyCount(2, 5) = 0;
    ObjectCount = 0;
    FitAnimationKeyCapacity();
    EXPECT_EQ(KeyCapacity, 20);
}

}  // namespace
