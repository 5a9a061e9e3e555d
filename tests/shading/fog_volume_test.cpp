#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fog_fixture.h"

namespace {

using shading_test::FogAnswer;
using shading_test::FogScene;
using shading_test::Haze230;

// With the default thin-out 0.25 the cut-off is c = 1 - (0.24 / 0.99) x 1.2 =
// 0.70909..; a noise value n gives the density (n + c) / (c + 1) x weight.
constexpr double Cut = 0.7090909090909091;
double Share(double n = 0) { return (n + Cut) / (Cut + 1); }
// The first step is (1.01 - 0.7) x 99 + 1 = 31.69 and weighs double; each
// later step is 1.01 times the one before.
constexpr double Step1 = 31.69, Step2 = 32.0069, Step3 = 32.326969;
constexpr double Weight1 = 0.02 * 0.5 * Step1, Weight2 = 0.01 * 0.5 * Step2;

class VolumetricFog : public FogScene {
protected:
    void SetUp() override {
        FogScene::SetUp();
        GroundFogVolumetricOn = 1;
    }
};

TEST_F(VolumetricFog, FirstSampleOfAFlatNoise) {
    const FogAnswer a = Level(0, 40);  // room for one sample
    EXPECT_NEAR(Cut, 0.70909, 5e-6);
    EXPECT_NEAR(a.f, 0.1315, 5e-5);
    EXPECT_NEAR(a.f, Share() * Weight1, 1e-12);
    EXPECT_NEAR(a.r, a.f * Haze230, 1e-12);
}

TEST_F(VolumetricFog, LaterSamplesWeighHalfTheirStep) {
    const FogAnswer a = Level(0, 70);  // samples at 31.69 and 63.38
    const double d1 = Share() * Weight1, d2 = Share() * Weight2;
    EXPECT_NEAR(a.f, 1 - (1 - d1) * (1 - d2), 1e-12);
    EXPECT_NEAR(a.g, Haze230 * (d1 + (1 - d1) * d2), 1e-12);
}

TEST_F(VolumetricFog, NoiseBelowTheCutLeavesNoFog) {
    struct Case {
        double noise;
        double f;
    };
    const Case cases[] = {{-0.8, 0}, {0.5, Share(0.5) * Weight1}, {-0.7, Share(-0.7) * Weight1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noise);
        FillNoiseTable(c.noise);
        EXPECT_NEAR(Level(0, 40).f, c.f, 1e-7);  // the table holds floats
    }
}

TEST_F(VolumetricFog, MarchStopsAtTheLayerTop) {
    // The passed length makes 500 units count as inside, but the second sample
    // (at height 163.38) lies above the top.
    EXPECT_NEAR(GroundFog(1000, 0, 100, 0, 0, 200, 0).f, Share() * Weight1, 1e-12);
}

TEST_F(VolumetricFog, ThinningByHeightScalesTheDensity) {
    GroundFogGroundHeightOn = 1;  // full at 100, none at 150
    EXPECT_NEAR(Level(125, 40).f, 0.5 * Share() * Weight1, 1e-12);
    EXPECT_NEAR(Level(90, 40).f, Share() * Weight1, 1e-12);
}

TEST_F(VolumetricFog, QualityOutsideItsRangeIsClamped) {
    struct Case {
        const char* name;
        double quality, length, f;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double fine = Share() * 0.02 * 0.5 * 1.99, coarse = Share() * 0.02 * 0.5 * 100.99;
    const Case cases[] = {
        {"quality 1: first step 1.99", 1, 3, fine},
        {"quality 5 counts as 1", 5, 3, fine},
        {"quality -3 counts as 0: step 100.99", -3, 100, 0},
        {"quality -3, room for one sample", -3, 101.5, coarse},
        {"not a number counts as 0", nan, 101.5, coarse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroundFogVolQuality = c.quality;
        EXPECT_NEAR(Level(0, c.length).f, c.f, 1e-12);
    }
    // A long march at the finest step still ends, in a sensible answer.
    GroundFogVolQuality = 5;
    const FogAnswer a = Level(0, 1e6);
    EXPECT_GT(a.f, 0.996);
    EXPECT_LE(a.f, 1);
}

TEST_F(VolumetricFog, HazeInsideTheMarchFollowsTheHeight) {
    AtmosphericFogActive = 255;
    GroundFogHeight = 10000;
    struct Case {
        double y, weight;
    };
    const Case cases[] = {{-10, 1}, {3000, 0.5}, {7000, 0.0000190735}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        const FogAnswer a = Level(c.y, 40);
        const double d = Share() * Weight1, h = 0.005 * 0.15 * 0.15 * Step1 * c.weight;
        EXPECT_NEAR(a.f, 1 - (1 - d) * (1 - h), 1e-12);
        EXPECT_NEAR(a.r, Haze230 * (d + (1 - d) * h), 1e-12);
    }
}

// With FogShadeOn the fog sample point walks along with the march in camera
// space, so where it stops shows where the march ended.
TEST_F(VolumetricFog, MarchEndsWhenAlmostNothingGetsThrough) {
    FogShadeOn = 1;  // no lights: the samples add no colour
    struct Case {
        const char* name;
        double density, length, lastX;
    };
    const Case cases[] = {
        {"first sample lets 0.35 % through", 0.9965 / (Share() * 0.02 * Step1), 200, Step1},
        {"thin fog runs to the end of the segment", 0.5, 70, Step1 + Step1 + Step2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroundFogDensity = c.density;
        const FogAnswer a = Level(0, c.length);
        EXPECT_NEAR(FogSamplePointX, c.lastX, 1e-9);
        EXPECT_EQ(a.r, 0);
    }
    GroundFogDensity = 0.9965 / (Share() * 0.02 * Step1);
    EXPECT_NEAR(Level(0, 200).f, 0.9965, 1e-12);
}

TEST_F(VolumetricFog, SamplePointWalksInCameraSpaceFromTheLayerEntry) {
    FogShadeOn = 1;
    // Looking straight down from height 250: camera z runs along world -y; the
    // layer (top 150) begins half way along the 200 units.
    CameraMatrix = Matrix3{};
    CameraMatrix(1, 1) = 1, CameraMatrix(2, 3) = -1, CameraMatrix(3, 2) = 1;
    CameraPositionY = 250;
    GroundFog(200, 0, 0, 0, 0, 0, 200);
    EXPECT_NEAR(FogSamplePointX, 0, 1e-12);
    EXPECT_NEAR(FogSamplePointY, 0, 1e-12);
    // Samples at 31.69, 63.38 and 95.39 of the 100 units inside, then one more step.
    EXPECT_NEAR(FogSamplePointZ, 100 + Step1 + Step1 + Step2 + Step3, 1e-9);
}

// ---- With a noise that varies: the plane N = (2x + 4y + 8z) / 256 ----

class PlaneNoiseFog : public VolumetricFog {
protected:
    void SetUp() override {
        VolumetricFog::SetUp();
        UsePlaneNoise();
        GroundFogVolScale = 1;  // noise frequency 0.01
        GroundFogVolTurbulence = 0;
        GroundFogVolIterate = 1;
    }
    // The segment from (100, 140, 300) along +x; its first sample lies at x = 131.69.
    static double FirstSampleFog() { return GroundFog(40, 100, 140, 300, 140, 140, 300).f; }
    static double Noise(double x, double y, double z) { return PlaneNoise(0.01 * x, 0.01 * y, 0.01 * z); }
};

TEST_F(PlaneNoiseFog, OctavesOfTheDensity) {
    const double n = Noise(131.69, 140, 300);
    EXPECT_NEAR(FirstSampleFog(), Share(n) * Weight1, 1e-6);
    // A second octave at 3.5 times the frequency and half the weight: (n + 0.5 x 3.5 n) / 1.5.
    GroundFogVolIterate = 2;
    EXPECT_NEAR(FirstSampleFog(), Share(n * 2.75 / 1.5) * Weight1, 1e-6);
}

TEST_F(PlaneNoiseFog, AnimatedFogRisesAndDriftsWithTheFirstCloudLayersWind) {
    GroundFogAnimOn = 1;
    GroundFogAnimOffset = 30;
    struct Case {
        const char* name;
        int mode;
        double direction;
        int fps;
        double dx, dy, dz;
    };
    const Case cases[] = {
        {"rise at 25 frames a second", 0, 0, 25, 0, -9.9, 0},
        {"rise at 50 frames a second", 0, 0, 50, 0, -4.95, 0},
        {"a frame rate of 0 counts as 1", 0, 0, 0, 0, -247.5, 0},
        {"wind from 0 degrees", 1, 0, 25, -30, 0, 0},
        {"wind from 90 degrees", 1, 90, 25, 0, 0, -30},
        {"both", 2, 0, 25, -30, -9.9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroundFogAnimMode = static_cast<std::int16_t>(c.mode);
        CloudLayerTable[0].Direction = c.direction;
        AnimFramesPerSecond = c.fps;
        const double n = Noise(131.69 + c.dx, 140 + c.dy, 300 + c.dz);
        EXPECT_NEAR(FirstSampleFog(), Share(n) * Weight1, 1e-6);
    }
    GroundFogAnimOn = 0;
    EXPECT_NEAR(FirstSampleFog(), Share(Noise(131.69, 140, 300)) * Weight1, 1e-6);
}

TEST_F(PlaneNoiseFog, TurbulenceShiftsTheNoisePointAlongAllThreeAxes) {
    GroundFogVolTurbulence = 0.5;
    // n = N(q) x 0.5 x 100 moves q by n on every axis.
    double shift = Noise(131.69, 140, 300) * 50;
    EXPECT_NEAR(FirstSampleFog(), Share(Noise(131.69 + shift, 140 + shift, 300 + shift)) * Weight1, 1e-6);
    // Animated, the turbulence samples behind the fog's motion: a = -0.1 - 0.5.
    GroundFogAnimOn = 1;
    GroundFogAnimOffset = 30;  // rise 9.9
    const double qy = 140 - 9.9;
    shift = Noise(131.69, qy - 0.6 * 9.9, 300) * 50;
    EXPECT_NEAR(FirstSampleFog(), Share(Noise(131.69 + shift, qy + shift, 300 + shift)) * Weight1, 1e-6);
}

TEST_F(PlaneNoiseFog, LitSamplesFaceTheirOutwardDirectionOverThreeOctaves) {
    FogShadeOn = 1;
    HazeColorR = HazeColorG = HazeColorB = 0.9;
    FogLitShare = 0.75 * 0.533, FogFlatShare = 0.75 * 0.467;
    AddLight(2, 1, 1, 1, 1);
    AimLight(2, 0, 0, 1);  // shines along +z: the light lies towards -z
    // Nearer the origin, so that the third octave stays on the plane: the
    // segment from (110, 110, 110) along +x, its first sample at x = 141.69.
    const double qx = 141.69, qy = 110, qz = 110;
    // The three-octave value at p, (mean + 1) / 2, over the plane noise.
    const double m3 = (1 + 0.5 * 3.5 + 0.25 * 12.25) / 1.75;
    auto three = [&](double x, double y, double z) { return (Noise(x, y, z) * m3 + 1) / 2; };
    struct Case {
        int iterate;
        double meanFactor;  // the density's own octave mean over the plane
    };
    for (const Case& c : {Case{3, m3}, Case{2, 2.75 / 1.5}}) {
        SCOPED_TRACE(c.iterate);
        GroundFogVolIterate = static_cast<std::int16_t>(c.iterate);
        const double mean = Noise(qx, qy, qz) * c.meanFactor, base = (mean + 1) / 2;
        const double gx = three(qx - 100, qy, qz) - base, gy = three(qx, qy - 100, qz) - base,
                     gz = three(qx, qy, qz - 100) - base;
        const double cosine = -gz / std::sqrt(gx * gx + gy * gy + gz * gz);
        if (c.iterate == 3) {
            EXPECT_NEAR(cosine, 8 / std::sqrt(84.0), 1e-12);
        }
        const double d = Share(mean) * Weight1;
        const double light = 0.9 * (FogLitShare * d + 0.25 * d * std::max(cosine, 0.0)) + FogFlatShare * d;
        const FogAnswer a = GroundFog(40, 110, 110, 110, 150, 110, 110);
        EXPECT_NEAR(a.f, d, 1e-6);
        EXPECT_NEAR(a.r, light, 1e-6);
    }
}

}  // namespace
