#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fog_fixture.h"

namespace {

using shading_test::FogAnswer;
using shading_test::FogScene;
using shading_test::Haze230;

constexpr double Eps = 0.0000190735;  // haze weight above the haze band

// 1 - (1 - delta)^l, written out for the expectations.
double Through(double delta, double l) { return 1 - std::pow(1 - delta, l); }

// ---- Homogeneous ground fog ----

TEST_F(FogScene, ThousandUnitsInsideTheLayerFollowTheDensityPerUnit) {
    const FogAnswer a = Level(0, 1000);
    EXPECT_NEAR(a.f, 0.9182, 5e-5);  // 1 - 0.9975^1000
    EXPECT_NEAR(a.r, 0.8282, 5e-5);
    EXPECT_DOUBLE_EQ(a.g, a.r);
    EXPECT_DOUBLE_EQ(a.b, a.r);
}

TEST_F(FogScene, OnlyTheStretchInsideTheLayerCounts) {
    struct Case {
        const char* name;
        double y0, y1, length, inLayer;
    };
    const Case cases[] = {
        {"wholly above the top", 160, 400, 300, 0},
        {"leaving: 100 to 250 under 150", 100, 250, 300, 100},
        {"entering: 250 to 100", 250, 100, 300, 100},
        {"the length as passed, not the points' distance", 0, 0, 50, 50},
        {"from the top down counts whole", 150, 50, 90, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FogAnswer a = GroundFog(c.length, 0, c.y0, 0, 0, c.y1, 0);
        const double f = Through(0.0025, c.inLayer);
        EXPECT_NEAR(a.f, f, 1e-12);
        EXPECT_NEAR(a.r, f * Haze230, 1e-12);
    }
    const FogAnswer above = GroundFog(300, 0, 160, 0, 0, 400, 0);
    EXPECT_EQ(above.f, 0);
    EXPECT_EQ(above.r + above.g + above.b, 0);
}

TEST_F(FogScene, HeightsAreTakenInTheWorld) {
    // Raised 100 units the camera sees the top 50 units above its own level.
    CameraPositionY = 100;
    EXPECT_NEAR(GroundFog(300, 0, 0, 0, 0, 150, 0).f, Through(0.0025, 100), 1e-12);
    // Turned to look straight down: camera z runs along world -y.
    CameraPositionY = 400;
    CameraMatrix = Matrix3{};
    CameraMatrix(1, 1) = 1, CameraMatrix(2, 3) = -1, CameraMatrix(3, 2) = 1;
    EXPECT_NEAR(GroundFog(400, 0, 0, 0, 0, 0, 400).f, Through(0.0025, 150), 1e-12);
}

TEST_F(FogScene, ThinningWeighsTheStretchByTheRampFromGroundToTop) {
    GroundFogGroundHeightOn = 1;  // full at 100, none at 150
    struct Case {
        double y0, y1, k;
    };
    const Case cases[] = {
        {110, 130, 0.6},            // mean of 0.8 and 0.4
        {50, 90, 1},                // below the ground height
        {50, 125, 2.0 / 3 + 0.25},  // two thirds full, one third from 1 to 0.5
        {140, 200, 0.1},            // leaving: 140..150, mean of 0.2 and 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y0 << " to " << c.y1);
        const double length = 100;
        const double inLayer = c.y1 > 150 ? length * (150 - c.y0) / (c.y1 - c.y0) : length;
        EXPECT_NEAR(GroundFog(length, 0, c.y0, 0, 0, c.y1, 0).f, Through(0.0025 * c.k, inLayer), 1e-12);
    }
    // A ground height at or above the top switches the thinning off.
    GroundFogGroundHeight = 150;
    EXPECT_NEAR(GroundFog(100, 0, 110, 0, 0, 130, 0).f, Through(0.0025, 100), 1e-12);
}

// ---- Haze ----

class Haze : public FogScene {
protected:
    void SetUp() override {
        FogScene::SetUp();
        GroundFogActive = 0;
        AtmosphericFogActive = 255;
    }
    // Haze of a vertical stretch between world heights, with flags 0.
    static double Weight(double h0, double h1, double length = 1000) {
        FogAnswer a;
        return HazeAlongRay(0, a.f, length, 0, h0, 0, 0, h1, 0, a.r, a.g, a.b);
    }
};

TEST_F(Haze, ThousandUnitsBelowTheBand) {
    FogAnswer a;
    const double k = HazeAlongRay(1, a.f, 1000, 0, -50, 0, 1000, -50, 0, a.r, a.g, a.b);
    EXPECT_EQ(k, 1);
    EXPECT_NEAR(a.f, 0.1064, 5e-5);  // 1 - (1 - 0.005 x 0.15^2)^1000
    EXPECT_NEAR(a.r, a.f * Haze230, 1e-12);
}

TEST_F(Haze, HeightWeightOfEachPlaceOfTheStretch) {
    struct Case {
        const char* name;
        double h0, h1, k;
    };
    const Case cases[] = {
        {"above the band", 7000, 8000, Eps},
        {"inside the band", 1000, 3000, 2.0 / 3},
        {"below the band", -500, -100, 1},
        {"from below into the band", -3000, 3000, 0.5 + 0.5 * 0.75},
        {"from the band above it", 3000, 9000, 0.5 * 0.25 + 0.5 * Eps},
        {"through the whole band", -6000, 12000, 1.0 / 3 + 0.5 / 3 + Eps / 3},
        {"downwards like upwards", 3000, 1000, 2.0 / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Weight(c.h0, c.h1), c.k, 1e-12);
    }
}

TEST_F(Haze, StretchesBeyondTheWorldLimitAreCutThere) {
    const double top = 8388609;  // WorldLimit + 1
    EXPECT_EQ(Weight(top + 10, top + 500), 0);
    FogAnswer a;
    HazeAlongRay(0, a.f, 1000, 0, top + 10, 0, 0, top + 500, 0, a.r, a.g, a.b);
    EXPECT_EQ(a.f, 0);
    // Straight up from the ground 2e13 units: only up to the limit counts, with
    // the band's half weight over its 6000 units and Eps above.
    const double k = 6000 / top * 0.5 + (top - 6000) / top * Eps;
    HazeAlongRay(1, a.f, 2e13, 0, 0, 0, 0, 2e13, 0, a.r, a.g, a.b);
    EXPECT_NEAR(a.f, Through(0.005 * 0.0225 * k, top), 1e-9);
    EXPECT_LT(a.f, 0.5);
    // Level below the band a background ray is fully hazed.
    HazeAlongRay(1, a.f, 2e13, 0, -10, 0, 2e13, -10, 0, a.r, a.g, a.b);
    EXPECT_GT(a.f, 0.999999);
}

TEST_F(Haze, FadesTintTheHaze) {
    AtmosphereTintActive = 255;
    AtmosphereFrOn = 1;
    AtmosphereFbOn = 1;
    FogColorR = FogColorG = FogColorB = 0.9;
    FogAnswer a;
    HazeAlongRay(1, a.f, 1000, 0, -50, 0, 1000, -50, 0, a.r, a.g, a.b);
    const double f = Through(0.005 * 0.0225, 1000);
    EXPECT_NEAR(a.f, f, 1e-12);
    EXPECT_NEAR(a.r, 0.9 * f, 1e-12);                              // red kept
    EXPECT_NEAR(a.g, 0.9 * f * (1 - 0.025 * f), 1e-12);            // green by 1 - 0.025 f
    EXPECT_NEAR(a.b, 0.9 * f * (1 - 0.05 * f) + 0.15 * f, 1e-12);  // blue by 1 - 0.05 f, then + 0.15 f
    // Opaque: the blue fade would pass 1 and is clamped.
    FogColorB = 1;
    HazeAlongRay(1, a.f, 2e13, 0, -10, 0, 2e13, -10, 0, a.r, a.g, a.b);
    EXPECT_EQ(a.b, 1);
    // The red fade alone.
    AtmosphereFbOn = 0;
    HazeAlongRay(1, a.f, 1000, 0, -50, 0, 1000, -50, 0, a.r, a.g, a.b);
    EXPECT_NEAR(a.b, f * (1 - 0.05 * f), 1e-12);
    // Without the tint flag no fade applies.
    AtmosphereTintActive = 0;
    HazeAlongRay(1, a.f, 1000, 0, -50, 0, 1000, -50, 0, a.r, a.g, a.b);
    EXPECT_NEAR(a.b, f, 1e-12);
}

// ---- Ground fog and haze together ----

class FogAndHaze : public FogScene {
protected:
    void SetUp() override {
        FogScene::SetUp();
        AtmosphericFogActive = 255;
    }
    // The haze of a stretch inside the band 0..6000 between two heights.
    static double BandHaze(double h0, double h1, double length) {
        const double k = ((6000 - h0) + (6000 - h1)) / 12000;
        return Through(0.005 * AtmosphereFogDensity * AtmosphereFogDensity * k, length);
    }
    // The ground fog of an in-layer stretch with the haze folded into its density.
    static double LayerFog(double h0, double h1, double length) {
        const double k = (((6000 - h0) + (6000 - h1)) / 12000 + 1) / 2;
        return Through((0.005 * GroundFogDensity + 0.005 * AtmosphereFogDensity * AtmosphereFogDensity) * k, length);
    }
};

TEST_F(FogAndHaze, InsideTheLayerTheHazeJoinsTheDensity) {
    const FogAnswer a = GroundFog(500, 0, 20, 0, 500, 60, 0);
    EXPECT_NEAR(a.f, LayerFog(20, 60, 500), 1e-12);
    EXPECT_NEAR(a.r, a.f * Haze230, 1e-12);
}

TEST_F(FogAndHaze, LeavingTheLayerPutsTheHazeAboveBehindTheFog) {
    const FogAnswer a = GroundFog(300, 0, 100, 0, 0, 250, 0);
    const double fg = LayerFog(100, 150, 100), fh = BandHaze(150, 250, 200);
    EXPECT_NEAR(a.f, 1 - (1 - fh) * (1 - fg), 1e-12);
    EXPECT_NEAR(a.r, fg * Haze230 + (1 - fg) * fh * Haze230, 1e-12);
}

TEST_F(FogAndHaze, OpaqueGroundFogHidesTheHazeBehindIt) {
    GroundFogDensity = 11.4;  // the layer's 100 units let about 0.3 % through
    const double fg = LayerFog(100, 150, 100);
    ASSERT_GE(fg, 0.9961);
    ASSERT_LT(fg, 0.999);
    const FogAnswer a = GroundFog(300, 0, 100, 0, 0, 250, 0);
    EXPECT_NEAR(a.f, fg, 1e-12);
    EXPECT_NEAR(a.r, fg * Haze230, 1e-12);
}

TEST_F(FogAndHaze, EnteringTheLayerPutsTheHazeInFront) {
    FogColorR = 0.2;  // the colours of both fogs follow the fog colour
    const FogAnswer a = GroundFog(300, 0, 250, 0, 0, 100, 0);
    const double fg = LayerFog(150, 100, 100), fh = BandHaze(250, 150, 200);
    EXPECT_NEAR(a.f, 1 - (1 - fh) * (1 - fg), 1e-12);
    EXPECT_NEAR(a.r, 0.2 * fh + (1 - fh) * 0.2 * fg, 1e-12);
    EXPECT_NEAR(a.g, Haze230 * fh + (1 - fh) * Haze230 * fg, 1e-12);
}

TEST_F(FogAndHaze, OpaqueHazeInFrontHidesTheGroundFog) {
    AtmosphereFogDensity = 2.44;  // 200 units of haze let about 0.3 % through
    const double fh = BandHaze(250, 150, 200);
    ASSERT_GE(fh, 0.9961);
    ASSERT_LT(fh, 0.999);
    const FogAnswer a = GroundFog(300, 0, 250, 0, 0, 100, 0);
    EXPECT_NEAR(a.f, fh, 1e-12);
    EXPECT_NEAR(a.r, fh * Haze230, 1e-12);
}

TEST_F(FogAndHaze, AboveTheLayerTheHazeIsTheWholeAnswer) {
    const FogAnswer a = GroundFog(400, 0, 200, 0, 0, 600, 0);
    EXPECT_NEAR(a.f, BandHaze(200, 600, 400), 1e-12);
    EXPECT_NEAR(a.b, a.f * Haze230, 1e-12);
}

// ---- Segments that cannot be measured, densities out of range ----

// Whichever fog the frame has, a segment with an end of NaN or infinity, or a length that is not
// a finite number, gets no fog at all (f 0, no colour), so that nothing NaN reaches a picture.
TEST_F(FogScene, ASegmentThatCannotBeMeasuredGetsNoFog) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Fog {
        const char* name;
        std::uint8_t ground, haze, volumetric, thinning, lit;
    };
    const Fog fogs[] = {
        {"homogeneous ground fog", 255, 0, 0, 0, 0},
        {"thinned ground fog with haze", 255, 255, 0, 1, 0},
        {"volumetric ground fog with haze", 255, 255, 1, 0, 0},
        {"lit volumetric ground fog", 255, 0, 1, 1, 1},
        {"haze alone", 0, 255, 0, 0, 0},
    };
    struct Segment {
        const char* name;
        double length, x0, y0, z0, x1, y1, z1;
    };
    const Segment segments[] = {
        {"end at y NaN", 500, 0, 0, 0, 500, nan, 0},
        {"start at x NaN", 500, nan, 0, 0, 500, 0, 0},
        {"end at infinite height", 500, 0, 0, 0, 0, inf, 0},
        {"end at infinite depth", 500, 0, 0, 0, 0, 0, -inf},
        {"length NaN", nan, 0, 0, 0, 500, 0, 0},
        {"length infinite", inf, 0, 0, 0, 500, 0, 0},
    };
    for (const Fog& fog : fogs) {
        for (const Segment& seg : segments) {
            SCOPED_TRACE(testing::Message() << fog.name << ", " << seg.name);
            GroundFogActive = fog.ground, AtmosphericFogActive = fog.haze;
            GroundFogVolumetricOn = fog.volumetric, GroundFogGroundHeightOn = fog.thinning, FogShadeOn = fog.lit;
            FogAnswer a{7, 7, 7, 7};
            if (fog.ground)
                a = GroundFog(seg.length, seg.x0, seg.y0, seg.z0, seg.x1, seg.y1, seg.z1);
            else
                HazeAlongRay(1, a.f, seg.length, seg.x0, seg.y0, seg.z0, seg.x1, seg.y1, seg.z1, a.r, a.g, a.b);
            EXPECT_EQ(a.f, 0);
            EXPECT_EQ(a.r, 0);
            EXPECT_EQ(a.g, 0);
            EXPECT_EQ(a.b, 0);
            // The scan-line renderer's pixel keeps its colour.
            ResultColorR = ResultColorG = ResultColorB = 0.5;
            ApplyFogToScanlinePixel(seg.length, seg.x0, seg.y0, seg.z0, seg.x1, seg.y1, seg.z1);
            EXPECT_EQ(ResultColorR, 0.5);
            EXPECT_EQ(ResultColorB, 0.5);
        }
    }
    // Haze between world heights, one of them NaN.
    GroundFogActive = 0, AtmosphericFogActive = 255;
    FogAnswer a{7, 7, 7, 7};
    EXPECT_EQ(HazeAlongRay(0, a.f, 1000, 0, 50, 0, 0, nan, 0, a.r, a.g, a.b), 0);
    EXPECT_EQ(a.f, 0);
    EXPECT_EQ(a.g, 0);
}

// Densities a file may hold beyond what the editor allows still give a factor in 0..1: a
// density of 1 per unit or more hides everything, a negative one lets everything through.
TEST_F(FogScene, DensitiesOutOfRangeKeepTheFactorIn0To1) {
    struct Case {
        const char* name;
        std::uint8_t ground, haze, volumetric;
        double groundDensity, hazeDensity, length, f;
    };
    const Case cases[] = {
        {"ground fog of density 500 (2.5 per unit)", 255, 0, 0, 500, 0.15, 200, 1},
        {"ground fog of density 500, a length of no whole number", 255, 0, 0, 500, 0.15, 200.5, 1},
        {"negative ground fog density", 255, 0, 0, -3, 0.15, 200, 0},
        {"haze of density 20 (2 per unit)", 0, 255, 0, 0.5, 20, 200.5, 1},
        {"ground fog and haze both beyond", 255, 255, 0, 500, 20, 200.5, 1},
        // The march's first sample lets 1 - 0.13 through, the haze of that step (2 x 31.69 per
        // unit of weight 1) nothing: the light of both adds up to the whole fog colour.
        {"volumetric ground fog under haze of density 20", 255, 255, 1, 0.5, 20, 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroundFogActive = c.ground, AtmosphericFogActive = c.haze, GroundFogVolumetricOn = c.volumetric;
        GroundFogDensity = c.groundDensity, AtmosphereFogDensity = c.hazeDensity;
        FogAnswer a;
        if (c.ground)
            a = Level(-50, c.length);
        else
            HazeAlongRay(1, a.f, c.length, 0, -50, 0, c.length, -50, 0, a.r, a.g, a.b);
        EXPECT_EQ(a.f, c.f);
        EXPECT_NEAR(a.r, c.f * Haze230, 1e-12);
    }
}

// ---- Blending ----

TEST_F(FogScene, BlendFogColorPutsTheColourBehindTheFog) {
    struct Case {
        const char* name;
        double f, fog, colour, result;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"half fog", 0.5, 0.3, 0.8, 0.7},
        {"opaque gives the fog colour", 0.9961, 0.3, 0.8, 0.3},
        {"opaque fog colour is not clamped", 0.9961, 1.3, 0.8, 1.3},
        {"no fog", 0, 0.3, 0.8, 0.8},
        {"negative fog", -0.2, 0.3, 0.8, 0.8},
        {"not a number", nan, 0.3, 0.8, 0.8},
        {"clamped at 1", 0.5, 0.8, 0.8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double r = c.colour, g = c.colour, b = c.colour;
        BlendFogColor(c.f, r, g, b, c.fog, c.fog, c.fog);
        EXPECT_NEAR(r, c.result, 1e-12);
        EXPECT_NEAR(b, c.result, 1e-12);
    }
}

TEST_F(FogScene, BlendFogColorTintsWhatLiesBehindWithTheRedFade) {
    AtmosphereTintActive = 255;
    AtmosphereFrOn = 1;
    double r = 1, g = 1, b = 1;
    BlendFogColor(0.5, r, g, b, 0, 0, 0);
    // g C (g + f (0.05 fade + 0.95)) with g = f = 0.5 and the fade colour (1, 0.5, 0).
    EXPECT_NEAR(r, 0.5, 1e-12);
    EXPECT_NEAR(g, 0.5 * (0.5 + 0.5 * 0.975), 1e-12);
    EXPECT_NEAR(b, 0.5 * (0.5 + 0.5 * 0.95), 1e-12);
    // The blue fade alone adds nothing to what lies behind.
    AtmosphereFrOn = 0;
    AtmosphereFbOn = 1;
    r = g = b = 1;
    BlendFogColor(0.5, r, g, b, 0.1, 0.1, 0.1);
    EXPECT_NEAR(b, 0.6, 1e-12);
}

// ---- What the renderers and the effects ask for ----

class FogWrappers : public FogScene {
protected:
    void SetUp() override {
        FogScene::SetUp();
        AtmosphereTintActive = 255;
        AtmosphereFrOn = 1;  // red fade (1, 0.5, 0) of strength 0.05
    }
    // 200 units level inside the ground fog: f = 1 - 0.9975^200.
    static double F200() { return Through(0.0025, 200); }
    static void SetEffectBytes() {
        EffectColorR = 200, EffectColorG = 100, EffectColorB = 50;
        EffectHaloColorR = 20, EffectHaloColorG = 40, EffectHaloColorB = 60;
    }
    // A byte red-faded by the channel's fade colour, then dimmed, rounding each step.
    static int Faded(int byte, double fade, double f, bool dim) {
        double v = std::nearbyint(byte * (f * (0.05 * fade + 0.95) + (1 - f)));
        if (dim) v = std::nearbyint(v * (1 - f));
        return static_cast<int>(v);
    }
};

TEST_F(FogWrappers, ScanlinePixelIsBlendedBehindWhicheverFogTheFrameHas) {
    AtmosphereTintActive = 0;
    struct Case {
        const char* name;
        std::uint8_t ground, haze;
        double f;
    };
    const Case cases[] = {
        {"ground fog", 255, 0, Through(0.0025, 1000)},
        {"haze alone", 0, 255, Through(0.005 * 0.0225, 1000)},
        {"no fog", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroundFogActive = c.ground;
        AtmosphericFogActive = c.haze;
        ResultColorR = ResultColorG = ResultColorB = 0.5;
        ApplyFogToScanlinePixel(1000, 0, -50, 0, 1000, -50, 0);
        EXPECT_NEAR(ResultColorG, c.f * Haze230 + (1 - c.f) * 0.5, 1e-12);
    }
}

TEST_F(FogWrappers, ScanlinePixelKeepsTheFogLit) {
    GroundFogVolumetricOn = 1;
    FogShadeOn = 1;
    FogSamplePointX = 12345;
    ApplyFogToScanlinePixel(40, 0, 0, 0, 40, 0, 0);
    EXPECT_NEAR(FogSamplePointX, 2 * 31.69, 1e-9);  // the sample point walked with the march
    EXPECT_EQ(FogShadeOn, 1);
}

TEST_F(FogWrappers, VolumetricLightIsRedFadedAndDimmed) {
    double r = 1, g = 1, b = 1;
    ApplyFogToVolumetricLight(200, 0, 0, 0, 200, 0, 0, r, g, b);
    const double f = F200();
    EXPECT_NEAR(r, 1 - f, 1e-12);
    EXPECT_NEAR(g, (1 - 0.025 * f) * (1 - f), 1e-12);
    EXPECT_NEAR(b, (1 - 0.05 * f) * (1 - f), 1e-12);
    // Behind opaque fog it is black.
    r = g = b = 1;
    ApplyFogToVolumetricLight(2300, 0, 0, 0, 2300, 0, 0, r, g, b);  // f = 0.9968
    EXPECT_EQ(r + g + b, 0);
}

TEST_F(FogWrappers, SparkleIsHiddenByOpaqueFogOtherwiseFaded) {
    SetEffectBytes();
    std::uint8_t visible = 7;
    ApplyFogToSparkle(2300, 0, 0, 0, 2300, 0, 0, visible);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(EffectColorR, 200);
    EXPECT_EQ(EffectColorG, 100);
    EXPECT_EQ(EffectColorB, 50);

    ApplyFogToSparkle(200, 0, 0, 0, 200, 0, 0, visible);
    const double f = F200();
    EXPECT_EQ(visible, 255);
    EXPECT_EQ(EffectColorR, Faded(200, 1, f, true));
    EXPECT_EQ(EffectColorG, Faded(100, 0.5, f, true));
    EXPECT_EQ(EffectColorB, Faded(50, 0, f, true));
    EXPECT_EQ(EffectColorG, 60);      // 100 -> 99 -> 60
    EXPECT_EQ(EffectHaloColorR, 20);  // a sparkle has no halo colour
}

TEST_F(FogWrappers, LightEffectsOfASeenSunKeepTheirStrength) {
    const double f = F200();
    struct Case {
        const char* name;
        std::uint8_t isSun;
        std::int32_t seen;
        double length;
        std::uint8_t visible;
        bool dimmed;
    };
    const Case cases[] = {
        {"a light", 0, 0, 200, 255, true},
        {"a sun the sky did not show", 1, 0, 200, 255, true},
        {"a sun the sky showed", 1, 4, 200, 255, false},
        {"a light just short of opaque fog (f 0.99599)", 0, 0, 2205, 255, true},
        {"a light behind opaque fog", 0, 0, 2300, 0, false},
        {"a shown sun behind opaque fog", 1, 4, 2300, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddLight(2, 1, 1, 1, 1);
        LightRecordTable[2].IsSun = c.isSun;
        LightRecordTable[2].SunWorkB = c.seen;
        SetEffectBytes();
        std::uint8_t visible = 7;
        ApplyFogToLightEffect(2, c.length, 0, 0, 0, c.length, 0, 0, visible);
        EXPECT_EQ(visible, c.visible);
        if (c.visible == 0) {
            EXPECT_EQ(EffectColorG, 100);
            EXPECT_EQ(EffectHaloColorB, 60);
            continue;
        }
        const double fc = c.length == 200 ? f : Through(0.0025, c.length);
        EXPECT_EQ(EffectColorR, Faded(200, 1, fc, c.dimmed));
        EXPECT_EQ(EffectColorG, Faded(100, 0.5, fc, c.dimmed));
        EXPECT_EQ(EffectHaloColorG, Faded(40, 0.5, fc, c.dimmed));
        EXPECT_EQ(EffectHaloColorB, Faded(60, 0, fc, c.dimmed));
    }
}

TEST_F(FogWrappers, HaloGetsTheRedFadeAndTheFactor) {
    double r = 0.8, g = 0.8, b = 0.8;
    const double f = ApplyFogToHalo(200, 0, 0, 0, 200, 0, 0, r, g, b);
    EXPECT_NEAR(f, F200(), 1e-12);
    EXPECT_NEAR(r, 0.8, 1e-12);
    EXPECT_NEAR(g, 0.8 * (1 - 0.025 * f), 1e-12);
    EXPECT_NEAR(b, 0.8 * (1 - 0.05 * f), 1e-12);
}

TEST_F(FogWrappers, HaloSeenAlongASegmentThatCannotBeMeasuredKeepsItsColour) {
    double r = 0.8, g = 0.8, b = 0.8;
    const double f = ApplyFogToHalo(200, 0, 0, 0, 200, std::numeric_limits<double>::quiet_NaN(), 0, r, g, b);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(r, 0.8);
    EXPECT_EQ(g, 0.8);
    EXPECT_EQ(b, 0.8);
}

// The effects need only the factor: their fog is never lit, and FogShadeOn is
// what it was afterwards, through the opaque and the clear path alike.
TEST_F(FogWrappers, EffectsSwitchFogLightOffAndRestoreIt) {
    GroundFogVolumetricOn = 1;
    std::uint8_t visible = 0;
    double r = 1, g = 1, b = 1;
    for (double density : {0.5, 500.0}) {
        GroundFogDensity = density;
        for (std::int16_t shade : {1, 7, 0}) {
            SCOPED_TRACE(testing::Message() << "density " << density << ", FogShadeOn " << shade);
            FogShadeOn = shade;
            FogSamplePointX = 12345;
            ApplyFogToVolumetricLight(100, 0, 0, 0, 100, 0, 0, r, g, b);
            EXPECT_EQ(FogShadeOn, shade);
            ApplyFogToSparkle(100, 0, 0, 0, 100, 0, 0, visible);
            EXPECT_EQ(FogShadeOn, shade);
            ApplyFogToLightEffect(2, 100, 0, 0, 0, 100, 0, 0, visible);
            EXPECT_EQ(FogShadeOn, shade);
            ApplyFogToHalo(100, 0, 0, 0, 100, 0, 0, r, g, b);
            EXPECT_EQ(FogShadeOn, shade);
            EXPECT_EQ(FogSamplePointX, 12345);
        }
    }
}

}  // namespace
