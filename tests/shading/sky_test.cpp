#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "shading/picture_blocks.h"
#include "shading/render_bitmaps.h"
#include "sky_fixture.h"

namespace {

using shading_test::Rgb3;
using shading_test::SkyScene;
using shading_test::SunLight;
using shading_test::TwoColourMap;

constexpr double Deg = 0.017453292519943295;

// ---- Colour range ----

TEST_F(SkyScene, ColourRangeRunsAcrossTheImageAtItsAngle) {
    BackgroundType = 0;
    struct Case {
        const char* name;
        double angle;
        int x, y;
        int byte;  // of the black-to-white map
    };
    const Case cases[] = {
        {"angle 0, top row", 0, 100, 0, 0},
        {"angle 0, last row: 479/480", 0, 100, 479, 254},
        {"angle 90 runs left to right", 90, 0, 300, 0},
        {"angle -45 starts at the top right", -45, 639, 0, 0},
        {"angle -45, middle: 319/1280 + 240/960", -45, 320, 240, 127},
        {"angle 45, middle: 320/1280 + 240/960", 45, 320, 240, 128},
        {"angle -135 starts at the bottom right", -135, 639, 479, 0},
        {"angle 180 starts at the bottom", 180, 17, 479, 0},
        {"a ray is the pixel (-1, -1)", 0, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorRangeAngle = c.angle;
        const Rgb3 k = AtPixel(c.x, c.y);
        EXPECT_NEAR(k.r, c.byte / 255.0, 1e-12);
        EXPECT_NEAR(k.b, c.byte / 255.0, 1e-12);
    }
    ColorRangeAngle = 90;
    BackgroundColorMap = TwoColourMap(0, 0, 0, 255, 100, 7);
    const Rgb3 k = AtPixel(320, 0);
    EXPECT_NEAR(k.r, 128 / 255.0, 1e-12);
    EXPECT_NEAR(k.g, 50 / 255.0, 1e-12);
    EXPECT_NEAR(k.b, 4 / 255.0, 1e-12);
}

// ---- Sky by elevation ----

TEST_F(SkyScene, SkyByElevationFromZenithToHorizon) {
    struct Case {
        const char* name;
        double x, y, z;
        int byte;
    };
    const Case cases[] = {
        {"straight up: the first colour", 0, 1, 0, 0},
        {"the horizon: the last", 0, 0, 1, 255},
        {"30 degrees up: half way", 0, std::sin(30 * Deg), std::cos(30 * Deg), 128},
        {"30 degrees down mirrors 30 up", std::cos(30 * Deg), -std::sin(30 * Deg), 0, 128},
        {"straight down mirrors straight up", 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(AlongRay(c.x, c.y, c.z).g, c.byte / 255.0, 1e-12);
    }
}

TEST_F(SkyScene, PixelsAndRaysThroughThemSeeTheSameSky) {
    // The camera pitched up 20 degrees: camera y and z turned about x.
    const double c = std::cos(20 * Deg), s = std::sin(20 * Deg);
    CameraMatrix = Matrix3{};
    CameraMatrix(1, 1) = 1;
    CameraMatrix(2, 2) = c, CameraMatrix(2, 3) = s;
    CameraMatrix(3, 2) = -s, CameraMatrix(3, 3) = c;
    PrepareImagePlane();
    for (auto [x, y] : {std::pair{0, 0}, {320, 240}, {639, 479}, {100, 400}, {500, 30}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const Rgb3 pixel = AtPixel(x, y);
        const Rgb3 ray = AlongRay(x - 320, 240 - y, 500);
        EXPECT_NEAR(pixel.r, ray.r, 1e-12);
    }
    // Straight ahead the turned camera looks 20 degrees up: 1 - sin 20.
    EXPECT_NEAR(AtPixel(320, 240).r, std::nearbyint((1 - s) * 255) / 255, 1e-12);
}

// ---- Suns ----

class Suns : public SkyScene {
protected:
    void SetUp() override {
        SkyScene::SetUp();
        BackgroundColorMap = TwoColourMap(0, 0, 0, 51, 51, 51);  // horizon grey 0.2
    }
};

TEST_F(Suns, DiscCoversWholePixelsAndSharesOfItsRim) {
    // Straight ahead, 10^6 away, radius 4900: 2.45 pixels across the image.
    MakeSun(0, 0, 1e6, 4900, 1, 0.5, 0.1);
    const double sky = 0.2;  // the horizon colour, also the disc's floor d
    Rgb3 k = AtPixel(320, 240);
    EXPECT_EQ(SunDiscHit, 255);
    EXPECT_EQ(SunDiscLight, SunLight);
    EXPECT_NEAR(k.r, 1, 1e-12);  // max(d, light)
    EXPECT_NEAR(k.g, 0.5, 1e-12);
    EXPECT_NEAR(k.b, 0.2, 1e-12);
    // Pixel 322 reaches from 1.5 to 2.5 pixels off the centre: the grid columns at
    // 1.5, 1.75, 2 and 2.25 lie inside, the one at 2.5 outside: cover 20/25.
    double cover = 0;
    EXPECT_TRUE(SunDiscCoverage(SunLight, 322, 240, 4900, cover));
    EXPECT_NEAR(cover, 0.8, 1e-12);
    k = AtPixel(322, 240);
    EXPECT_NEAR(k.g, 0.2 * sky + 0.8 * 0.5, 1e-9);
    // Beyond the rim nothing.
    EXPECT_FALSE(SunDiscCoverage(SunLight, 330, 240, 4900, cover));
    EXPECT_EQ(cover, 0);
    // A ray counts whole, on the disc or not.
    RayDirX = 0, RayDirY = 0, RayDirZ = 1;
    EXPECT_TRUE(SunDiscCoverage(SunLight, -1, -1, 4900, cover));
    EXPECT_EQ(cover, 1);
}

TEST_F(Suns, InvisibleSunShowsNoDisc) {
    MakeSun(0, 0, 1e6, 4900);
    LightRecordTable[SunLight].Visible = 0;
    const Rgb3 k = AtPixel(320, 240);
    EXPECT_EQ(SunDiscHit, 0);
    EXPECT_NEAR(k.r, 0.2, 1e-12);
}

TEST_F(Suns, GlowOnlyFromSunsInFrontOfTheCamera) {
    SunDistortionOn = 1;
    // A glow reaching 360 degrees from the rim, reading the map from about half way.
    SunDistortionAngle = 2, SunDistortionFilter = 0.01;
    BackgroundColorMap = TwoColourMap(255, 255, 255, 51, 51, 51);  // glow colours from white
    MakeSun(0, 0, 1e6, 4900);
    const Rgb3 front = AtPixel(330, 240);
    EXPECT_GT(front.r, 0.35);  // brightened towards the map's middle near the disc
    PlaceLight(SunLight, 0, 0, -1e6);
    const Rgb3 behind = AtPixel(330, 240);
    EXPECT_NEAR(behind.r, 0.2, 1e-12);
}

TEST_F(Suns, SamplesOnTheDiscAreCountedForTheLensEffects) {
    MakeSun(0, 0, 1e6, 4900);
    AtPixel(320, 240);
    AtPixel(321, 240);
    AtPixel(400, 240);  // off the disc
    EXPECT_EQ(LightRecordTable[SunLight].SunWorkB, 2);
    EXPECT_EQ(LightRecordTable[SunLight].SunWorkA, 0);  // no clouds, no fog
}

TEST_F(Suns, SkyByAngleToTheSun) {
    ColorRangeMode = 1;
    MakeSun(0, 0, 1e6, 4900);
    LightRecordTable[SunLight].Visible = 0;
    // 90 degrees from the sun, less the rim's angle: position 1 - w / 180.
    const double rim = std::atan(4900 / 1e6) / Deg;
    const double t = 1 - (90 - rim) / 180;
    EXPECT_NEAR(AlongRay(1, 0, 0).r, std::nearbyint(t * 51) / 255, 1e-12);
    EXPECT_NEAR(AlongRay(0, 0, 1).r, 51 / 255.0, 1e-12);  // at the rim and inside: the last colour
}

// ---- Rainbow ----

class Rainbow : public SkyScene {
protected:
    void SetUp() override {
        SkyScene::SetUp();
        BackgroundColorMap = TwoColourMap(0, 0, 0, 0, 0, 0);
        RainbowOn = 1, Rainbow2On = 0;
        RainbowIntensity = 1, Rainbow2Intensity = 1, RainbowCaustic = 0, RainbowHeight = 60;
        MakeSun(0, 0, -1e6, 4900);  // behind the camera: the bow lies ahead
        // Bow colours the same from 8 % on, so that the jitter cannot change them.
        saved_ = RainbowColorMap;
        RainbowColorMap = ColorMapRecord{};
        RainbowColorMap.Entries[0] = {3, 0, 0, 0};
        RainbowColorMap.Entries[1] = {8, 200, 100, 50};
        RainbowColorMap.Entries[2] = {100, 200, 100, 50};
    }
    void TearDown() override { RainbowColorMap = saved_; }
    // Level, t degrees from the point opposite the sun.
    static Rgb3 At(double t) { return AlongRay(std::sin(t * Deg), 0, std::cos(t * Deg)); }
    ColorMapRecord saved_{};
};

TEST_F(Rainbow, BowsAndTheGreyInsideThem) {
    struct Case {
        const char* name;
        double t;
        double red;
    };
    const Case cases[] = {
        // (20 degrees would sit right on a step of the floor: 64 x 0.75 = 48.)
        {"inner grey floor(64 x 0.7625) at 21 degrees", 21, 0.5 * 48 / 255},
        {"middle of the bow: weight 0.5 - 0.25 x 0.5", 40 + 0.5 * 2.105, 0.375 * 200 / 255},
        {"outer fifth fades: g 0.9, m 0.5", 40 + 0.9 * 2.105, 0.5 * 0.275 * 200 / 255},
        {"beyond 42.105", 42.2, 0},
        {"second bow off: nothing at 45", 45, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(At(c.t).r, c.red, 1e-9);
    }
    EXPECT_NEAR(At(21).b, 0.5 * 48 / 255, 1e-9);  // grey in every channel
}

TEST_F(Rainbow, SecondBowReachesTo51Degrees) {
    Rainbow2On = 1;
    Rainbow2Intensity = 0.5;
    // At 45 degrees only the second bow's inner grey: floor(64 x (0.5 + 0.5 x 45 / 49)) = 61.
    EXPECT_NEAR(At(45).r, 0.5 * 0.5 * 61 / 255, 1e-9);
    EXPECT_EQ(At(51.1).r, 0);
    // At 21 degrees both greys: 64 x (0.5 + 0.5 x 21 / 49) = 45.7 and 48.8.
    EXPECT_NEAR(At(21).g, (0.25 * 45 + 0.5 * 48) / 255, 1e-9);
}

TEST_F(Rainbow, NoBowWhereItCannotBeSeen) {
    struct Case {
        const char* name;
        double intensity, height;
        bool towardsSun;
    };
    const Case cases[] = {
        {"intensity 0", 0, 60, false},
        {"above the rainbow's height", 1, 0.5, false},
        {"looking towards the sun", 1, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RainbowIntensity = c.intensity;
        RainbowHeight = c.height;
        const Rgb3 k = c.towardsSun ? AlongRay(std::sin(20 * Deg), 0, -std::cos(20 * Deg))
                                    : AlongRay(std::sin(20 * Deg), 0.05, std::cos(20 * Deg));
        EXPECT_EQ(k.r, 0);
    }
}

// ---- Stars ----

class Stars : public SkyScene {
protected:
    void SetUp() override {
        SkyScene::SetUp();
        BackgroundColorMap = TwoColourMap(0, 0, 0, 0, 0, 0);
        StarFieldBusy = 255;
        BackgroundImageR(10, 20) = BackgroundImageG(10, 20) = BackgroundImageB(10, 20) = 200;
    }
};

TEST_F(Stars, StarLayerShowsThroughTheSky) {
    EXPECT_NEAR(AtPixel(10, 20).r, 200 / 255.0, 1e-12);  // a scan-line background pixel
    EXPECT_EQ(AtPixel(11, 20).r, 0);
    // With fog amount 0.5 and no clouds the cover is 0.25: weight 0.75^3.
    AtmosphericFogActive = 255;
    SkyColor(10, 20, 0.5);
    EXPECT_NEAR(ResultColorR, 0.3309, 5e-5);
}

TEST_F(Stars, RaysSeeStarsUnlessReflected) {
    RayScreenX = 10.7, RayScreenY = 20.2;
    EXPECT_NEAR(AlongRay(0, 0.3, 1).r, 200 / 255.0, 1e-12);
    ReflectedRayActive = 255;
    EXPECT_EQ(AlongRay(0, 0.3, 1).r, 0);
}

// A ray whose start went NaN measures no fog, so the stars it sees are weighed as through clear
// air, not by a NaN cover.
TEST_F(Stars, ARayFromAPointThatIsNotANumberSeesThemAsThroughClearAir) {
    RayScreenX = 10.7, RayScreenY = 20.2;
    GroundFogActive = 255;
    AtmosphericFogActive = 255;
    CurrentPointY = std::numeric_limits<double>::quiet_NaN();
    const Rgb3 k = AlongRay(0, 0.3, 1);
    EXPECT_NEAR(k.r, 200 / 255.0, 1e-12);
    EXPECT_NEAR(k.b, 200 / 255.0, 1e-12);
}

TEST_F(Stars, NoStarsOnASunDisc) {
    // A sun straight through pixel (10, 20).
    MakeSun((10 - 320) * 2000, (240 - 20) * 2000, 1e6, 4900, 0.5, 0.5, 0.5);
    EXPECT_NEAR(AtPixel(10, 20).r, 0.5, 1e-12);
}

// ---- Picture ----

class PictureBackground : public SkyScene {
protected:
    void SetUp() override {
        SkyScene::SetUp();
        BackgroundType = 5;
        ImageWidth = 8, ImageHeight = 4;
        LoadedBitmapWidth.Dim(11, shading_test::FogLastObject);
        LoadedBitmapHeight.Dim(11, shading_test::FogLastObject);
        LoadedBitmapPixels.Dim(11, shading_test::FogLastObject);
        ReleaseAllPictureBlocks();
    }
    void TearDown() override { ReleaseAllPictureBlocks(); }
    // A w x h picture whose texel (x, y) is (10 x, 10 y, 7).
    static void Place(int w, int h) {
        auto* data = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(w) * h * 3));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = data + (y * w + x) * 3;
                p[0] = std::uint8_t(10 * x), p[1] = std::uint8_t(10 * y), p[2] = 7;
            }
        LoadedBitmapPixels(0, shading_test::FogBackground) = AdoptPictureBlock(data, std::size_t(w) * h * 3);
        LoadedBitmapWidth(0, shading_test::FogBackground) = std::int16_t(w);
        LoadedBitmapHeight(0, shading_test::FogBackground) = std::int16_t(h);
    }
};

TEST_F(PictureBackground, PictureOfTheImagesSizeMapsPixelToTexel) {
    Place(8, 4);
    const Rgb3 k = AtPixel(5, 3);
    EXPECT_NEAR(k.r, 50 / 255.0, 1e-12);
    EXPECT_NEAR(k.g, 30 / 255.0, 1e-12);
    EXPECT_NEAR(k.b, 7 / 255.0, 1e-12);
}

TEST_F(PictureBackground, SmallerPictureIsStretchedAndRaysSeeBlack) {
    Place(4, 2);
    Rgb3 k = AtPixel(6, 2);  // texel (6 x 4 / 8, 2 x 2 / 4) = (3, 1)
    EXPECT_NEAR(k.r, 30 / 255.0, 1e-12);
    EXPECT_NEAR(k.g, 10 / 255.0, 1e-12);
    k = AtPixel(1, 3);  // texel (0.5, 1.5): column 0, row 1
    EXPECT_NEAR(k.r, 0, 1e-12);
    EXPECT_NEAR(k.g, 10 / 255.0, 1e-12);
    k = AlongRay(0, 0, 1);
    EXPECT_EQ(k.r + k.g + k.b, 0);
}

// ---- Fog over the background ----

TEST_F(SkyScene, FogIsBlendedOverTheSkyAlongTheWholeLineOfSight) {
    GroundFogActive = 255;  // the camera stands inside the layer
    AtmosphericFogActive = 0;
    GroundFogDensity = 0.5;
    // Level: 2e13 units inside the layer, fully fogged.
    const Rgb3 k = AlongRay(1, 0, 0);
    EXPECT_NEAR(k.r, shading_test::Haze230, 1e-9);
    // Straight up: 150 units inside, f = 1 - 0.9975^150, over black.
    const double f = 1 - std::pow(0.9975, 150);
    EXPECT_NEAR(AlongRay(0, 1, 0).r, f * shading_test::Haze230, 1e-9);
}

}  // namespace
