// Kept photons moved between world and camera space from one animation frame to the next:
// positions like the scene's points, packed unit vectors turned and rounded to whole numbers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "model/matrix.h"
#include "raytrace/photon_records.h"
#include "tools/tool_services.h"
#include "viewport/camera_space.h"

namespace {

using Packed = std::array<int, 3>;

// The packed vectors arrive as int and are narrowed to sixteen bits, so each component must lie
// within -32768 to 32767; a unit vector is given scaled by 32767. Light, power and flags get fixed
// non-zero values so that a test can tell whether a transform leaves them alone.
PhotonRecord Photon(float x, float y, float z, Packed direction, Packed normal) {
    PhotonRecord p{};
    p.PositionX = x, p.PositionY = y, p.PositionZ = z;
    p.DirectionX = static_cast<std::int16_t>(direction[0]);
    p.DirectionY = static_cast<std::int16_t>(direction[1]);
    p.DirectionZ = static_cast<std::int16_t>(direction[2]);
    p.NormalX = static_cast<std::int16_t>(normal[0]);
    p.NormalY = static_cast<std::int16_t>(normal[1]);
    p.NormalZ = static_cast<std::int16_t>(normal[2]);
    p.Light = 4, p.PowerR = 9, p.Flags = 2;
    return p;
}
// Widened to int arrays so that expected values can be written as plain Packed lists and compared
// in one go.
Packed DirectionOf(const PhotonRecord& p) { return {p.DirectionX, p.DirectionY, p.DirectionZ}; }
Packed NormalOf(const PhotonRecord& p) { return {p.NormalX, p.NormalY, p.NormalZ}; }

// The photon maps, their counts, the camera position and the rotation are globals, so each test
// fills records first and then sets the count that says how many of them take part.
class PhotonTransformTest : public ::testing::Test {
protected:
    // Also called by hand inside a test's loop, where it wipes records, counts, camera position
    // and rotation; whatever a case needs has to be set after it.
    void SetUp() override {
        GlobalPhotonMap.assign(4, PhotonRecord{});
        CausticPhotonMap.assign(4, PhotonRecord{});
        GlobalPhotonCount = CausticPhotonCount = 0;
        CameraPositionX = CameraPositionY = CameraPositionZ = 0;
        SetRotation({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    }
    // Camera position and rotation are left as the test set them; the next SetUp puts them back.
    void TearDown() override {
        GlobalPhotonMap.clear(), CausticPhotonMap.clear();
        GlobalPhotonCount = CausticPhotonCount = 0;
    }
    // R as the camera's rotation in CurrentRotation and the cache, R' in CameraMatrix, as
    // TransformSceneToCamera leaves them.
    static void SetRotation(const std::array<std::array<double, 3>, 3>& r) {
        // The argument counts rows and columns from 0, the matrices from 1. Swapping the indices
        // on the right gives CameraMatrix the transpose, which for a rotation is its inverse.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) CurrentRotation(i + 1, j + 1) = r[i][j], CameraMatrix(i + 1, j + 1) = r[j][i];
        // Must follow the loop, since the cache is taken from CurrentRotation.
        CacheRotationMatrix();
    }
};

TEST_F(PhotonTransformTest, CameraAtTheOriginWithoutTurnChangesNothing) {
    GlobalPhotonMap[0] = Photon(1.5f, -2.25f, 1e6f, {32767, 0, 0}, {-3, 4, 32766});
    GlobalPhotonMap[1] = Photon(-7, 8, 9, {100, -200, 300}, {0, -32767, 0});
    GlobalPhotonCount = 2;
    const PhotonRecord a = GlobalPhotonMap[0], b = GlobalPhotonMap[1];
    // The second transform works on the first one's output; as both should change nothing, the
    // same kept copies serve for both.
    for (auto transform : {TransformPhotonsToCamera, TransformPhotonsToWorld}) {
        transform();
        // The pairs are built anew on each pass, so they hold the records as they are after the
        // transform just run.
        for (const auto& [stored, kept] : {std::pair{GlobalPhotonMap[0], a}, std::pair{GlobalPhotonMap[1], b}}) {
            EXPECT_EQ(stored.PositionX, kept.PositionX);
            EXPECT_EQ(stored.PositionY, kept.PositionY);
            EXPECT_EQ(stored.PositionZ, kept.PositionZ);
            EXPECT_EQ(DirectionOf(stored), DirectionOf(kept));
            EXPECT_EQ(NormalOf(stored), NormalOf(kept));
        }
    }
}

// R turns +x into +z and +z into -x (a quarter turn about y); the camera stands at (10, 0, 0).
TEST_F(PhotonTransformTest, QuarterTurnMovesPositionsAndTurnsPackedVectors) {
    SetRotation({{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}});
    CameraPositionX = 10;
    CausticPhotonMap[0] = Photon(10, 3, 5, {32767, 0, 0}, {0, 0, 32767});
    CausticPhotonMap[1] = Photon(1, 2, 3, {1, 2, 3}, {4, 5, 6});  // beyond the count
    CausticPhotonCount = 1;
    // 23170 is 32767 / sqrt(2) rounded, so the direction is a unit vector halfway between +y and
    // +z.
    GlobalPhotonMap[0] = Photon(11, 0, 0, {0, 23170, 23170}, {0, 32767, 0});
    GlobalPhotonCount = 1;

    TransformPhotonsToCamera();
    // p - C = (0, 3, 5) -> (-5, 3, 0); (1, 0, 0) -> (0, 0, 1); (0, 0, 1) -> (-1, 0, 0).
    const PhotonRecord& c = CausticPhotonMap[0];
    EXPECT_EQ(c.PositionX, -5);
    EXPECT_EQ(c.PositionY, 3);
    EXPECT_EQ(c.PositionZ, 0);
    EXPECT_EQ(DirectionOf(c), (Packed{0, 0, 32767}));
    EXPECT_EQ(NormalOf(c), (Packed{-32767, 0, 0}));
    EXPECT_EQ(c.Light, 4);
    EXPECT_EQ(c.PowerR, 9);
    EXPECT_EQ(c.Flags, 2);
    const PhotonRecord& g = GlobalPhotonMap[0];
    EXPECT_EQ(g.PositionX, 0);
    EXPECT_EQ(g.PositionZ, 1);
    EXPECT_EQ(DirectionOf(g), (Packed{-23170, 23170, 0}));
    EXPECT_EQ(DirectionOf(CausticPhotonMap[1]), (Packed{1, 2, 3})) << "records past the count stay";

    TransformPhotonsToWorld();
    // c refers to the record inside the map, so it now shows the way back: (-5, 3, 0) turns to (0,
    // 3, 5), and adding the camera's (10, 0, 0) gives (10, 3, 5).
    EXPECT_EQ(c.PositionX, 10);
    EXPECT_EQ(c.PositionY, 3);
    EXPECT_EQ(c.PositionZ, 5);
    EXPECT_EQ(DirectionOf(c), (Packed{32767, 0, 0}));
    EXPECT_EQ(NormalOf(c), (Packed{0, 0, 32767}));
    // These two entries tell R from its transpose: R has -1 at row 1, column 3 and 1 at row 3,
    // column 1, while R' has them the other way round.
    EXPECT_EQ(RotationCache13, -1) << "the cache holds the current rotation again";
    EXPECT_EQ(RotationCache31, 1);
}

TEST_F(PhotonTransformTest, EmptyMapIsSkippedAndTheOtherStillMoves) {
    CameraPositionZ = -4;
    for (int empty = 0; empty < 2; ++empty) {
        SetUp();
        // Needed after SetUp, which zeroes it. A photon that moves goes from z = 0 to 0 - (-4) =
        // 4, so a skipped one is recognisable by its 0.
        CameraPositionZ = -4;
        GlobalPhotonMap[0] = CausticPhotonMap[0] = Photon(0, 0, 0, {0, 0, 32767}, {0, 0, 32767});
        GlobalPhotonCount = empty == 0 ? 0 : 1;
        CausticPhotonCount = empty == 0 ? 1 : 0;
        TransformPhotonsToCamera();
        EXPECT_EQ(GlobalPhotonMap[0].PositionZ, empty == 0 ? 0 : 4);
        EXPECT_EQ(CausticPhotonMap[0].PositionZ, empty == 0 ? 4 : 0);
    }
}

// A round trip rounds twice: R' (R v + e) = v + R' e with |e| <= sqrt(3) / 2, so no component
// lands more than one unit away.
TEST_F(PhotonTransformTest, RoundTripDriftsAtMostOneUnitPerComponent) {
    std::mt19937 rng(113);
    std::uniform_real_distribution<double> angle(0, 2 * 3.141592653589793), unit(-1, 1);
    for (int round = 0; round < 20; ++round) {
        const double a = angle(rng), b = angle(rng);
        const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        // Rz(a) Rx(b)
        SetRotation({{{ca, -sa * cb, sa * sb}, {sa, ca * cb, -ca * sb}, {0, sb, cb}}});
        CameraPositionX = unit(rng) * 1000, CameraPositionY = unit(rng) * 1000, CameraPositionZ = 50;
        GlobalPhotonMap.assign(50, PhotonRecord{});
        for (auto& p : GlobalPhotonMap) {
            double v[3] = {unit(rng), unit(rng), unit(rng)};
            const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            Packed packed{};
            // Dividing by the length before scaling keeps each component within 32767 either way,
            // so the narrowing in Photon loses nothing.
            for (int k = 0; k < 3; ++k) packed[k] = static_cast<int>(std::lround(v[k] / len * 32767));
            p = Photon(static_cast<float>(unit(rng) * 100), 7, -3, packed, packed);
        }
        GlobalPhotonCount = 50;
        const auto before = GlobalPhotonMap;
        TransformPhotonsToCamera();
        TransformPhotonsToWorld();
        for (std::size_t i = 0; i < before.size(); ++i) {
            const Packed d0 = DirectionOf(before[i]), d1 = DirectionOf(GlobalPhotonMap[i]);
            // The first rounding leaves an error below 0.87 per component, and rounding that again
            // gives at most 1.
            for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(d1[k] - d0[k]), 1) << round << " " << i;
            // Positions are not rounded to whole numbers, but camera offsets reach about 1000,
            // where neighbouring floats lie some 0.00006 apart, so the check needs a tolerance.
            EXPECT_NEAR(GlobalPhotonMap[i].PositionY, 7, 1e-3);
        }
    }
}

// A packed vector longer than a unit one turned 45 degrees about z: (32767, 32767, 0) would
// become (0, 46340, 0).
TEST_F(PhotonTransformTest, TurnedComponentOutsideSixteenBitsIsClamped) {
    const double h = std::sqrt(0.5);
    SetRotation({{{h, -h, 0}, {h, h, 0}, {0, 0, 1}}});
    // The normal is the direction negated, to reach the lower limit too. Narrowed without a clamp,
    // 46340 would wrap to -19196 and point the opposite way.
    GlobalPhotonMap[0] = Photon(0, 0, 0, {32767, 32767, 0}, {-32767, -32767, 0});
    GlobalPhotonCount = 1;
    TransformPhotonsToCamera();
    EXPECT_EQ(DirectionOf(GlobalPhotonMap[0]), (Packed{0, 32767, 0}));
    // The lower limit is -32767 rather than -32768, so opposite vectors stay exact opposites.
    EXPECT_EQ(NormalOf(GlobalPhotonMap[0]), (Packed{0, -32767, 0}));
}

}  // namespace
