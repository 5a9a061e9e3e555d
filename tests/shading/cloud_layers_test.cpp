#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "model/seeded_random.h"
#include "sky_fixture.h"

namespace {

using shading_test::Rgb3;
using shading_test::SkyScene;
using shading_test::SunLight;

class Clouds : public SkyScene {
protected:
    void SetUp() override {
        SkyScene::SetUp();
        BackgroundType = 2;
        BackgroundColorMap = shading_test::TwoColourMap(0, 0, 0, 0, 0, 0);
        for (int i = 0; i < 10; ++i) CloudLayerTable[i].DrawOrder = static_cast<std::int16_t>(i);
    }
    // Layer i: opaque over a table of constant 1 (Density 0.9 sharpens the sum
    // of eight octaves, 1.99, to d = (0.996 + 0.18)^2 > 1), in colour c.
    static void OpaqueLayer(int i, double r, double g, double b) {
        CloudLayerRecord& c = CloudLayerTable[i];
        c.Height = 1, c.Density = 0.9, c.Transparency = 0, c.Ambient = 0.5, c.Crispness = 0.2, c.Vsc = 0.3;
        c.ColorR = r, c.ColorG = g, c.ColorB = b;
        for (int j = 0; j < 1024; ++j) CloudDensityTables(i, j) = 1;
        CloudLayerLast = static_cast<std::int16_t>(std::max<int>(CloudLayerLast, i));
    }
    static double Cover(double x, double y, double z) {
        const double n = std::sqrt(x * x + y * y + z * z);
        SkyDirX = x / n, SkyDirY = y / n, SkyDirZ = z / n;
        double r = 0, g = 0, b = 0;
        return LayCloudLayers(r, g, b);
    }
};

TEST_F(Clouds, ShellLiesCloseOverheadAndFarAtTheHorizon) {
    struct Case {
        const char* name;
        double x, y, z, height, distance;
    };
    const Case cases[] = {
        {"straight up: 15 x Height x 0.1", 0, 1, 0, 1, 1.5},
        {"straight up, twice as high", 0, 1, 0, 2, 3.0},
        {"at the horizon: sqrt(2560^2 - 2545^2) x 0.1", 1, 0, 0, 1, 27.67218},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudLayerTable[0].Height = c.height;
        SkyDirX = c.x, SkyDirY = c.y, SkyDirZ = c.z;
        double distance = 0;
        CloudShellPoint(distance, 0);
        EXPECT_NEAR(distance, c.distance, 1e-5);
        EXPECT_NEAR(CloudPointX, c.x * distance, 1e-12);
        EXPECT_NEAR(CloudPointY, c.y * distance, 1e-12);
    }
}

TEST_F(Clouds, ShellPointLooksTowardsEachSun) {
    MakeSun(1000, 500, 0, 10);
    CloudLayerTable[0].Height = 1, CloudLayerTable[0].Step = 0.14;
    SkyDirX = 0, SkyDirY = 1, SkyDirZ = 0;
    double distance = 0;
    CloudShellPoint(distance, 0);
    EXPECT_NEAR(SunCloudWork(1, 0), 1, 1e-12);
    EXPECT_NEAR(SunCloudWork(1, 1), 0, 1e-12);
    EXPECT_NEAR(SunCloudPoints(1, 0, 0), 0.14, 1e-12);
    EXPECT_NEAR(SunCloudPoints(1, 1, 0), 0.28, 1e-12);
    EXPECT_NEAR(SunCloudPoints(1, 1, 1), 0, 1e-12);
}

// ---- Density tables ----

TEST_F(Clouds, FrequencyOneGivesTheSeededValuesThemselves) {
    CloudLayerLast = 1;
    CloudLayerTable[0].Random = 0.37, CloudLayerTable[0].Frequency = 1;
    CloudLayerTable[1].Random = 0.05, CloudLayerTable[1].Frequency = 1;
    const float fixedTable = CloudDensityTables(11, 5) = 0.625f;
    BuildCloudDensityTables();
    for (auto [layer, seed] : {std::pair{0, 37}, {1, 5}}) {
        SCOPED_TRACE(layer);
        SeedableRandom replica(seed);
        for (int j = 0; j < 1024; ++j) ASSERT_NEAR(CloudDensityTables(layer, j), 1 - 2 * replica.Unit(), 1e-6) << j;
        if (layer == 1) {
            EXPECT_EQ(RandomUnit(), replica.Unit());  // no holes were drawn
        }
    }
    EXPECT_EQ(CloudDensityTables(11, 5), fixedTable);
}

TEST_F(Clouds, FrequencyZeroPunchesHolesOfThreeAt921Places) {
    CloudLayerTable[0].Random = 0.05, CloudLayerTable[0].Frequency = 0;
    BuildCloudDensityTables();
    SeedableRandom replica(5);
    for (int j = 0; j < 1024; ++j) replica.Unit();
    std::set<int> holes;
    for (int k = 0; k < 921; ++k) {
        const int d = static_cast<int>(replica.Below(1024));
        holes.insert({std::max(d - 1, 0), d, std::min(d + 1, 1023)});
    }
    for (int j : holes) ASSERT_EQ(CloudDensityTables(0, j), -1) << j;
    EXPECT_EQ(RandomUnit(), replica.Unit());  // exactly 921 places drawn
    // The same seed gives the same table.
    std::vector<float> first(1024);
    for (int j = 0; j < 1024; ++j) first[j] = CloudDensityTables(0, j);
    for (int j = 0; j < 1024; ++j) CloudDensityTables(0, j) = 0;
    BuildCloudDensityTables();
    for (int j = 0; j < 1024; ++j) ASSERT_EQ(CloudDensityTables(0, j), first[j]) << j;
}

// ---- The cloud pass ----

TEST_F(Clouds, OpaqueLayerLeavesItsAmbientColour) {
    OpaqueLayer(0, 1, 0.5, 0.25);
    const Rgb3 k = AlongRay(0, 1, 0);
    EXPECT_NEAR(k.r, 0.5, 1e-12);
    EXPECT_NEAR(k.g, 0.25, 1e-12);
    EXPECT_NEAR(k.b, 0.125, 1e-12);
    EXPECT_NEAR(Cover(0, 1, 0), 1, 1e-12);
    OpaqueLayer(1, 0, 1, 0);
    EXPECT_NEAR(Cover(0, 1, 0), 2, 1e-12);
}

TEST_F(Clouds, LayersAreLaidInDrawOrder) {
    OpaqueLayer(0, 1, 0, 0);
    OpaqueLayer(1, 0, 1, 0);
    EXPECT_NEAR(AlongRay(0, 1, 0).g, 0.5, 1e-12);  // layer 1 drawn last
    CloudLayerTable[0].DrawOrder = 1, CloudLayerTable[1].DrawOrder = 0;
    const Rgb3 k = AlongRay(0, 1, 0);
    EXPECT_NEAR(k.r, 0.5, 1e-12);
    EXPECT_NEAR(k.g, 0, 1e-12);
}

TEST_F(Clouds, EditorPreviewDrawsOnlyTheCurrentLayer) {
    OpaqueLayer(0, 1, 0, 0);
    OpaqueLayer(1, 0, 1, 0);
    BackgroundPreviewRender = 255, PreviewCurrentLayerOnly = 255, CurrentCloudLayer = 0;
    EXPECT_NEAR(AlongRay(0, 1, 0).r, 0.5, 1e-12);
    EXPECT_NEAR(Cover(0, 1, 0), 1, 1e-12);
    // Outside the preview every layer shows.
    BackgroundPreviewRender = 0;
    EXPECT_NEAR(AlongRay(0, 1, 0).r, 0, 1e-12);
}

TEST_F(Clouds, StripeLayerIsInvisibleAtTheHorizon) {
    OpaqueLayer(0, 1, 1, 1);
    CloudLayerTable[0].StripesOn = 1;
    CloudLayerTable[0].StripeWidth = CloudLayerTable[0].StripeLength = 1e9;
    EXPECT_EQ(Cover(1, 0, 0), 0);
    EXPECT_GT(Cover(0, 1, 0), 0.9);  // overhead the wide stripe shows
}

TEST_F(Clouds, DensityAtTheSharpeningsPoleStaysFinite) {
    struct Case {
        double density;
        double cover;
    };
    // 0.4 skips the sharpening (the opacity is then 0 at Transparency 1); next
    // to it the power overflows and the opacity counts as full.
    for (const Case& c : {Case{0.4, 0}, Case{0.4000001, 1}}) {
        SCOPED_TRACE(c.density);
        OpaqueLayer(0, 1, 1, 1);
        CloudLayerTable[0].Density = c.density;
        CloudLayerTable[0].Transparency = 1;
        EXPECT_EQ(Cover(0, 1, 0), c.cover);
        const Rgb3 k = AlongRay(0, 1, 0);
        EXPECT_TRUE(std::isfinite(k.r) && std::isfinite(k.g) && std::isfinite(k.b));
    }
}

TEST_F(Clouds, TwoOpaqueLayersHideTheSunsDiscFromTheLensEffectsAndTheStars) {
    OpaqueLayer(0, 1, 1, 1);
    OpaqueLayer(1, 1, 1, 1);
    MakeSun(0, 0.5e6, 1e6, 4900);
    StarFieldBusy = 255;
    BackgroundImageR.Fill(200);
    const Rgb3 k = AlongRay(0, 0.5, 1);
    EXPECT_EQ(SunDiscHit, 255);
    EXPECT_EQ(LightRecordTable[SunLight].SunWorkB, 1);
    EXPECT_EQ(LightRecordTable[SunLight].SunWorkA, 1);
    EXPECT_TRUE(std::isfinite(k.r));
    EXPECT_LE(k.r, 1);
    // Off the disc the stars get the weight (1 - min(2, 1))^3 = 0.
    const Rgb3 off = AlongRay(0.3, 0.5, 1);
    EXPECT_EQ(SunDiscHit, 0);
    const Rgb3 lit = off;
    StarFieldBusy = 0;
    EXPECT_EQ(AlongRay(0.3, 0.5, 1).r, lit.r);
}

TEST_F(Clouds, SunsLightTheCloudByTheAngleToItsNormal) {
    // Over an even table the density does not drop towards the sun, so the
    // normal is straight down (the cloud lies above the sun's height) and only
    // the sun's direction from the cloud point matters.
    OpaqueLayer(0, 1, 0.5, 0.25);
    MakeSun(1e9, 0, 0, 10);  // on the horizon along +x
    const double px = 0, py = 1.5;  // the cloud point straight up, times 1e8 below
    const double lx = 1e9 - px * 1e8, ly = 0 - py * 1e8;
    const double cosine = -ly / std::sqrt(lx * lx + ly * ly);
    const double w = std::acos(cosine) * 57.29577951308232;  // 81.47 degrees
    const double shade = std::cos(w * std::sqrt(w / 180) * 0.017453292519943295);
    const Rgb3 k = AlongRay(0, 1, 0);
    EXPECT_NEAR(shade, 0.5763, 5e-4);
    EXPECT_NEAR(k.g, 0.5 * (0.5 + shade), 1e-9);
    EXPECT_NEAR(k.b, 0.25 * (0.5 + shade), 1e-9);
    EXPECT_NEAR(SunCloudWork(1, 3), -1, 1e-12);
}

TEST_F(Clouds, StripeFadesAcrossItsWidthAndDriftsWithTheWind) {
    // Looking straight up the line of sight meets the stripe's plane at x = z = 0
    // (plus the drift); wind from 0 degrees drifts along -x, and the stripe,
    // centred on x = 0, is measured across along x.
    OpaqueLayer(0, 1, 1, 1);
    CloudLayerRecord& c = CloudLayerTable[0];
    c.Transparency = 0.5;
    c.StripesOn = 1;
    c.StripeWidth = 100, c.StripeLength = 1000;
    c.MovementOn = 1;
    // Eight octaves of a constant table: d = (1.9921875 / 2 + 0.18)^2, halved by the transparency.
    const double full = std::pow(1.9921875 / 2 + 0.18, 2) * 0.5;
    const double q = (9000 + 1000) / 1.5;  // from the cloud point to the stripe's plane
    struct Case {
        const char* name;
        double drift;  // MoveDistance
        int fps;
        double stripe;  // 1 - SmoothStep(0, 100, across)
    };
    const Case cases[] = {
        {"on the stripe's middle", 0, 25, 1},
        {"drifted 50 across: half", 50 / (0.4 * q), 25, 0.5},
        {"at 50 frames a second half the drift: 25 across", 50 / (0.4 * q), 50, 1 - 0.0625 * 2.5},
        {"a frame rate of 0 counts as 1: far beyond the stripe", 50 / (0.4 * q), 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.MoveDistance = k.drift;
        AnimFramesPerSecond = k.fps;
        EXPECT_NEAR(Cover(0, 1, 0), full * k.stripe, 1e-9);
    }
}

}  // namespace
