// The light that volumetric spot cones scatter along a ray: where a ray enters and leaves a
// cone, how the stretch is sampled, and what one sample receives.
#include <gtest/gtest.h>

#include <cmath>

#include "shading/volumetric_spots.h"
#include "spot_light_fixture.h"

namespace {

using ray_geometry_test::V;
using namespace spot_light_test;

constexpr double Deg = 0.017453292519943295;

class VolumetricSpots : public ray_geometry_test::RayScene {
protected:
    void SetUp() override {
        RayScene::SetUp();
        ShadowFilterColor.Dim(10, 2);
        VolumetricSpotlightIteration = 30;
        VolumetricSpotlightReflection = 0.5;
        ShadowOn = 0;
    }

    // The ray of the main case: from the eye along d, 10 degrees above the view axis in the
    // plane x = 0.
    static V Ray() { return {0, std::sin(10 * Deg), std::cos(10 * Deg)}; }

    // A 40-degree spot shining along +x whose axis meets the ray at right angles at distance
    // `at`, 500 from the apex. The cone's 18-sided mesh turns a face to the ray on both sides,
    // so the ray enters and leaves at at -+ 500 tan 20 cos 10 (the faces' inner radius).
    static int SpotAcross(double at) {
        const V d = Ray();
        return AddVolumetricSpot({d[0] * at - 500, d[1] * at, d[2] * at}, 0, 0);
    }
    static double HalfChord() { return 500 * std::tan(20 * Deg) * std::cos(10 * Deg); }

    // The ray as a ray-traced render traces it, once the scene is prepared.
    static void Trace(double hitDistance, V d = Ray(), V o = {0, 0, 0}) {
        PrepareSceneForRender();
        AddVolumetricSpotLights(hitDistance, o[0], o[1], o[2], d[0], d[1], d[2]);
    }
};

TEST_F(VolumetricSpots, DefaultSamplingTakesTheTwentyEightInteriorPoints) {
    SpotAcross(1000);
    Trace(NoHitDistance);
    ASSERT_EQ(VolumetricLightFound & 1, 1);
    const double t1 = 1000 - HalfChord(), t2 = 1000 + HalfChord(), step = (t2 - t1) / 29;
    // 28 samples at t1 + j step: their distances and the one after the last, over 29.
    EXPECT_NEAR(VolumetricLightDistance, t1 + 15 * step, 1e-6);
    const V d = Ray();
    EXPECT_NEAR(VolumetricLightPointY, d[1] * VolumetricLightDistance, 1e-6);
    EXPECT_NEAR(VolumetricLightPointZ, d[2] * VolumetricLightDistance, 1e-6);
    EXPECT_GT(VolumetricLightR, 0.1);
    EXPECT_EQ(HitCountMode, 0);
}

TEST_F(VolumetricSpots, ASurfaceInsideTheConeStopsTheSampling) {
    SpotAcross(1000);
    Trace(1000);
    const double t1 = 1000 - HalfChord(), step = 2 * HalfChord() / 29;
    // Samples j = 1..14 lie before the surface at 1000.
    EXPECT_NEAR(VolumetricLightDistance, t1 + 8 * step, 1e-6);
}

TEST_F(VolumetricSpots, ThreeIterationsSampleTheMiddleOnce) {
    SpotAcross(1000);
    VolumetricSpotlightIteration = 3;
    Trace(NoHitDistance);
    const double t1 = 1000 - HalfChord(), t2 = 1000 + HalfChord();
    EXPECT_NEAR(VolumetricLightDistance, t1 + 0.75 * (t2 - t1), 1e-6);
    // The middle lies on the axis at half the range: 0.2 x 0.04 + 0.8 x 0.5 = 0.408, half of it
    // scattered.
    EXPECT_NEAR(VolumetricLightR, 0.204, 1e-9);
    EXPECT_NEAR(VolumetricLightG, 0.204, 1e-9);
    EXPECT_NEAR(VolumetricLightB, 0.204, 1e-9);
}

TEST_F(VolumetricSpots, FewerThanTwoIterationsWorkAsTwo) {
    SpotAcross(1000);
    for (int n : {2, 1, 0, -5}) {
        VolumetricSpotlightIteration = n;
        Trace(NoHitDistance);
        EXPECT_EQ(VolumetricLightFound & 1, 1) << n;
        EXPECT_NEAR(VolumetricLightDistance, 1000 + HalfChord(), 1e-6) << n;  // no sample: the exit
        EXPECT_EQ(VolumetricLightR, 0) << n;
    }
}

TEST_F(VolumetricSpots, RaysThatMissOrStopBeforeTheConeGatherNothing) {
    SpotAcross(1000);
    struct Case {
        const char* what;
        V direction;
        double hit;
    } cases[] = {
        {"ray below the cone", {0, -std::sin(10 * Deg), std::cos(10 * Deg)}, NoHitDistance},
        {"hit before the entry", Ray(), 800},
        {"hit at the entry", Ray(), 1000 - HalfChord()},
    };
    for (const Case& c : cases) {
        VolumetricLightR = 7;
        Trace(c.hit, c.direction);
        EXPECT_EQ(VolumetricLightFound & 1, 0) << c.what;
        EXPECT_EQ(VolumetricLightR, 0) << c.what;
    }
}

TEST_F(VolumetricSpots, CrossingsOnASharedEdgeCountOnce) {
    // 20 degrees above the view axis the ray meets the cone where two side facets join, first
    // where the cone's first two facets meet, then on the far side.
    const V d = {0, std::sin(20 * Deg), std::cos(20 * Deg)};
    AddVolumetricSpot({-500, 1000 * d[1], 1000 * d[2]}, 0, 0);
    VolumetricSpotlightIteration = 3;
    Trace(NoHitDistance, d);
    const double chord = 500 * std::tan(20 * Deg);
    ASSERT_EQ(VolumetricLightFound & 1, 1);
    EXPECT_NEAR(VolumetricLightDistance, 1000 - chord + 0.75 * 2 * chord, 1e-6);
    EXPECT_NEAR(VolumetricLightR, 0.204, 1e-9);
}

TEST_F(VolumetricSpots, AnEyeInsideTheConeCollectsUpToTheWall) {
    // The cone opens along +z from behind the eye; the ray leaves it through the face that
    // looks along +y, whose line in the plane x = 0 is y = (z + 100) tan 20 cos 10.
    AddVolumetricSpot({0, 0, -100}, 0, 90);
    VolumetricSpotlightIteration = 3;
    const V d = {0, std::sin(30 * Deg), std::cos(30 * Deg)};
    Trace(NoHitDistance, d);
    const double k = std::tan(20 * Deg) * std::cos(10 * Deg);
    const double wall = 100 * k / (d[1] - k * d[2]);
    ASSERT_EQ(VolumetricLightFound & 1, 1);
    EXPECT_NEAR(VolumetricLightDistance, 0.75 * wall, 1e-6);
    EXPECT_GT(VolumetricLightR, 0);

    // From outside the cone a single crossing adds nothing.
    const V o = {0, 0, -150};  // behind the apex: only the cone's far side ahead
    Trace(NoHitDistance, {0, 0, -1}, o);
    EXPECT_EQ(VolumetricLightFound & 1, 0);
}

TEST_F(VolumetricSpots, TwoConesAddTheirLightAndAverageTheirDistances) {
    SpotAcross(1000);
    SpotAcross(2000);
    VolumetricSpotlightIteration = 3;
    Trace(NoHitDistance);
    const double near = 1000 + 0.5 * HalfChord(), far = 2000 + 0.5 * HalfChord();
    EXPECT_NEAR(VolumetricLightR, 0.408, 1e-9);
    EXPECT_NEAR(VolumetricLightDistance, (near + far) / 2, 1e-6);
}

TEST_F(VolumetricSpots, OnlyVolumetricSpotsThatAreOnCount) {
    const int n = SpotAcross(1000);
    struct Case {
        const char* what;
        int on, kind, volumetric;
    } cases[] = {{"off", 0, 3, 1}, {"a point light", 1, 2, 1}, {"not volumetric", 1, 3, 0}};
    for (const Case& c : cases) {
        LightOn[n] = static_cast<std::int16_t>(c.on);
        LightKind[n] = static_cast<std::int16_t>(c.kind);
        LightRecordTable[n].Volumetric = static_cast<std::uint8_t>(c.volumetric);
        Trace(NoHitDistance);
        EXPECT_EQ(VolumetricLightFound & 1, 0) << c.what;
    }
}

// A wall across the cone between the light and the ray, in the plane x = -250.
int WallAcrossTheCone() {
    const int n = test_scene::AddObject({{-250, -600, 400}, {-250, 900, 400}, {-250, -600, 1600}, {-250, 900, 1600}},
                                        {{1, 2, 3}, {4, 3, 2}});
    ObjectTwoSided[n] = true;
    ray_geometry_test::RayScene::PlaceBox(n, {-250.5, 900, 400}, {0, -1500, 0}, {1, 0, 0}, {0, 0, 1200},
                                          {-250, 150, 1000});
    return n;
}

TEST_F(VolumetricSpots, ShadowsInTheConeHoldBackItsLight) {
    const int spot = SpotAcross(1000);
    const int wall = WallAcrossTheCone();
    VolumetricSpotlightIteration = 3;
    ShadowOn = 1;
    struct Case {
        const char* what;
        bool glass;
        double r, g, b;
    } cases[] = {
        {"an opaque wall", false, 0, 0, 0},
        {"red-filtering glass", true, 0.204 * 0.4, 0.204, 0.204},
    };
    for (const Case& c : cases) {
        Colour(wall, 0.4, 1, 1);
        SurfaceRecordTable[wall].TransparentOn = c.glass ? 1 : 0;
        SurfaceRecordTable[wall].Transparency = 1;
        Trace(NoHitDistance);
        ASSERT_EQ(VolumetricLightFound & 1, 1) << c.what;
        EXPECT_NEAR(VolumetricLightR, c.r, 1e-9) << c.what;
        EXPECT_NEAR(VolumetricLightG, c.g, 1e-9) << c.what;
        EXPECT_NEAR(VolumetricLightB, c.b, 1e-9) << c.what;
    }
    // A light that casts no shadow shines through the wall.
    SurfaceRecordTable[wall].TransparentOn = 0;
    LightRecordTable[spot].NoShadow = 1;
    Trace(NoHitDistance);
    EXPECT_EQ(VolumetricLightFound & 1, 1);
    EXPECT_NEAR(VolumetricLightDistance, 1000 + 0.5 * HalfChord(), 1e-6);
    EXPECT_NEAR(VolumetricLightR, 0.204, 1e-9);
}

TEST_F(VolumetricSpots, TheRenderedPictureShowsTheBeam) {
    // A beam across the view at depth 1000; the camera ray through the picture's centre crosses
    // it through its axis, the top row passes above it.
    AddVolumetricSpot({-500, 0, 1000}, 0, 0);
    VolumetricSpotlightOn = 1;
    VolumetricSpotlightIteration = 3;
    Render();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Pixel(80, 60, c), 52) << c;  // 0.204 x 255
    EXPECT_EQ(Pixel(80, 0, 0), 0);
    // Without volumetric light the beam is gone.
    VolumetricSpotlightOn = 0;
    ImageBuffer.assign(ImageBuffer.size(), 0);
    Render();
    EXPECT_EQ(Pixel(80, 60, 0), 0);
}

// A ray-traced render's scene preparation makes each volumetric spot light that is on count its
// facets from both sides before any ray is traced, and the mark stays; other lights, a render
// without volumetric light and the scan-line renderer leave the bit as it was.
TEST_F(VolumetricSpots, TheRayTracedRendersPreparationCountsTheConesFromBothSides) {
    const int n = SpotAcross(1000);
    struct Case {
        const char* what;
        int shadeMode, volumetricOn, on, kind, volumetric;
        bool marked;
    } cases[] = {
        {"a volumetric spot light, ray-traced", 2, 1, 1, 3, 1, true},
        {"volumetric light switched off", 2, 0, 1, 3, 1, false},
        {"the scan-line renderer", 1, 1, 1, 3, 1, false},
        {"a light that is off", 2, 1, 0, 3, 1, false},
        {"a point light", 2, 1, 1, 2, 1, false},
        {"a spot light without a beam", 2, 1, 1, 3, 0, false},
    };
    for (const Case& c : cases) {
        ObjectTwoSided[n] = false;
        ShadeMode = static_cast<std::int16_t>(c.shadeMode);
        VolumetricSpotlightOn = static_cast<std::uint8_t>(c.volumetricOn);
        LightOn[n] = static_cast<std::int16_t>(c.on);
        LightKind[n] = static_cast<std::int16_t>(c.kind);
        LightRecordTable[n].Volumetric = static_cast<std::uint8_t>(c.volumetric);
        PrepareSceneForRender();
        EXPECT_EQ(ObjectTwoSided[n], c.marked) << c.what;
    }
    ShadeMode = 2, VolumetricSpotlightOn = 1, LightOn[n] = 1, LightKind[n] = 3, LightRecordTable[n].Volumetric = 1;
    PrepareSceneForRender();
    VolumetricSpotlightOn = 0;
    PrepareSceneForRender();
    EXPECT_TRUE(ObjectTwoSided[n]) << "the mark stays";
}

// ---- One sample ----

class ConeSample : public VolumetricSpots {
protected:
    // The light at distance r from the apex of a spot along +x, psi degrees off its axis.
    double SampleAt(int light, double r, double psi) {
        CurrentPointX = 100 + r * std::cos(psi * Deg);
        CurrentPointY = r * std::sin(psi * Deg);
        CurrentPointZ = 500;
        SpotLightAtPoint(static_cast<std::int16_t>(light));
        return LightColorR;
    }
};

TEST_F(ConeSample, FallOffRangeAndSoftEdge) {
    const int n = AddLight(3, {100, 0, 500});
    struct Case {
        const char* what;
        double r, psi;
        int range;
        double soft, expected;
    } cases[] = {
        {"half the range on the axis", 500, 0, 1000, 0, 0.204},
        // 0.01 (1000 / 70)^2 = 2.04 > 1 turns into its 0.15th power 1.11294.
        {"near the light", 70, 0, 1000, 0, 0.5 * (0.2 * 1.112937 + 0.8 * 0.93)},
        {"at the range", 1000, 0, 1000, 0, 0},
        {"beyond the range", 1300, 0, 1000, 0, 0},
        {"a light of range 0", 500, 0, 0, 0, 0},
        {"outside the cone", 500, 25, 1000, 0, 0},
        {"hard edge", 500, 15, 1000, 0, 0.204},
        {"soft edge from the axis", 500, 15, 1000, 1, 0.204 * (1 - 15.0 / 20)},
        {"soft edge in its outer half", 500, 15, 1000, 0.5, 0.204 * (1 - 5.0 / 10)},
        {"inside the soft edge's core", 500, 5, 1000, 0.5, 0.204},
    };
    for (const Case& c : cases) {
        LightRecordTable[n].MaxDistance = c.range;
        LightRecordTable[n].SpotInterpolation = static_cast<float>(c.soft);
        const double got = SampleAt(n, c.r, c.psi);
        EXPECT_TRUE(std::isfinite(got)) << c.what;
        EXPECT_NEAR(got, c.expected, 1e-5) << c.what;
    }
}

TEST_F(ConeSample, TakesTheLightsColour) {
    const int n = AddLight(3, {100, 0, 500});
    LightRecordTable[n].ColorR = 1, LightRecordTable[n].ColorG = 0.5f, LightRecordTable[n].ColorB = 0;
    SampleAt(n, 500, 0);
    EXPECT_NEAR(LightColorR, 0.204, 1e-7);
    EXPECT_NEAR(LightColorG, 0.102, 1e-7);
    EXPECT_EQ(LightColorB, 0);
}

}  // namespace
