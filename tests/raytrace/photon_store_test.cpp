// Photons stored where they land: the packed record, the maps that take it, growth by 2000
// records, and the stop when memory runs short.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/capacity.h"
#include "raytrace/photon_balance.h"
#include "raytrace/photon_maps.h"
#include "raytrace/photon_records.h"
#include "raytrace/photon_store.h"
#include "raytrace/ray_state.h"
#include "render/render_progress.h"
#include "ui/messages.h"

namespace {

// Photons are stored one at a time through StorePhoton, and the tests read back the global maps,
// counts and stop state it leaves. All of that is shared global state, so each test starts with
// fresh maps, phase 0 and no stop request, and TearDown puts the globals back for whatever test
// runs next.
class PhotonStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        CausticPhase = 0;
        CancelMark.clear();
        QueuedMessageCount = 0;
        // A nonzero light number, so that the record's Light field can be told from a zeroed one.
        CurrentLight = 12;
        CreatePhotonMaps();
    }
    void TearDown() override {
        ReleasePhotonMaps();
        CancelMark.clear();
        QueuedMessageCount = 0;
        MessageState = 0;
        // The growth test lowers this cap; left low, it would keep later tests' maps from growing.
        FreeMemoryCap = FreeMemoryCapDefault;
        CurrentLight = 0;
    }
    static void StoreOne(bool caustic) { StorePhoton(caustic, 1, 2, 3, 0, 1, 0, 0.6, -0.8, 0, 1, 0.5, 0.002); }
};

TEST_F(PhotonStoreTest, RecordSitsJustUnderOneUnitAlongEveryAxisWithPackedVectorsAndPower) {
    StoreOne(true);
    ASSERT_EQ(GlobalPhotonCount, 1);
    ASSERT_EQ(CausticPhotonCount, 1);
    for (const PhotonRecord& p : {GlobalPhotonMap[0], CausticPhotonMap[0]}) {
        // The offset is not fixed, so it is recovered from x and then compared with y and z.
        const double j = p.PositionX - 1.0;
        EXPECT_GE(j, 0.98 - 1e-6);
        EXPECT_LE(j, 1.0 + 1e-6);
        EXPECT_NEAR(p.PositionY - 2.0, j, 1e-6) << "the same offset on every axis";
        EXPECT_NEAR(p.PositionZ - 3.0, j, 1e-6);
        EXPECT_EQ(p.DirectionX, 19660);   // 0.6 x 32767 = 19660.2
        EXPECT_EQ(p.DirectionY, -26214);  // -0.8 x 32767 = -26213.6
        EXPECT_EQ(p.DirectionZ, 0);
        EXPECT_EQ(p.NormalY, 32767);
        EXPECT_EQ(p.PowerR, 255);
        EXPECT_EQ(p.PowerG, 128);  // 127.5 rounds to even
        EXPECT_EQ(p.PowerB, 1);    // 0.51
        EXPECT_EQ(p.Light, 12);
        EXPECT_EQ(p.Flags, 0);
    }
}

TEST_F(PhotonStoreTest, CausticFlagAndPhaseChooseTheMaps) {
    struct Case {
        bool caustic;
        std::uint8_t phase;
        int global, causticCount;
    };
    // In phase 0 every photon enters the global map, and a caustic one the caustic map too. In
    // phase 255 the global map takes nothing, so a photon without the caustic flag is dropped.
    for (const Case& c : {Case{false, 0, 1, 0}, Case{true, 0, 1, 1}, Case{true, 255, 0, 1}, Case{false, 255, 0, 0}}) {
        CreatePhotonMaps();
        CausticPhase = c.phase;
        StoreOne(c.caustic);
        EXPECT_EQ(GlobalPhotonCount, c.global) << c.caustic << " " << int(c.phase);
        EXPECT_EQ(CausticPhotonCount, c.causticCount) << c.caustic << " " << int(c.phase);
    }
}

TEST_F(PhotonStoreTest, FullMapGrowsBy2000WhileMemoryAllowsAndOtherwiseStops) {
    // A map takes one record more than its capacity: 1001 fit in 1000, and only the 1002nd makes
    // it grow, to 3000 with at least 3001 slots.
    for (int i = 0; i < 1001; ++i) StorePhoton(false, i, 0, 0, 0, 1, 0, 0, -1, 0, 1, 1, 1);
    ASSERT_EQ(GlobalPhotonCapacity, 1000);
    StorePhoton(false, 5000, 0, 0, 0, 1, 0, 0, -1, 0, 1, 1, 1);
    EXPECT_EQ(GlobalPhotonCapacity, 3000);
    EXPECT_GE(GlobalPhotonMap.size(), 3001u);
    EXPECT_EQ(GlobalPhotonCount, 1002);
    EXPECT_NEAR(GlobalPhotonMap[500].PositionX, 500.99, 0.011) << "the old records are kept";

    CreatePhotonMaps();
    for (int i = 0; i < 1001; ++i) StorePhoton(false, i, 0, 0, 0, 1, 0, 0, -1, 0, 1, 1, 1);
    FreeMemoryCap = 4060000;  // not above the growth limit
    StorePhoton(false, 5000, 0, 0, 0, 1, 0, 0, -1, 0, 1, 1, 1);
    EXPECT_EQ(GlobalPhotonCount, 1001);
    EXPECT_EQ(GlobalPhotonCapacity, 1000);
    EXPECT_EQ(CancelMark, "Q");
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(MessageState, 0u);
    // The caustic map is still empty, so it is the stop that refuses this photon, not a lack of
    // room.
    StoreOne(true);
    EXPECT_EQ(CausticPhotonCount, 0) << "nothing is stored after the stop";
}

}  // namespace
