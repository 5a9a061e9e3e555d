// The lens effects of lights over a finished picture: glow, halo colours, rings, which lights
// are seen, and the lens-flare spots. A 200 x 200 black picture with nothing in front, focal
// factor 1000 about its centre; a white point light on the view axis at depth 1000 (its image
// point is the centre, one pixel there is one unit at the light), global scale 1, strength 100 %.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "environment/sky_tables.h"
#include "model/builtin_tables.h"
#include "model/matrix.h"
#include "model/seeded_random.h"
#include "platform/host/headless.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/sky_frame.h"
#include "shading/effect_colors.h"
#include "shading/light_effects.h"
#include "spot_light_fixture.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"

namespace {

using ray_geometry_test::V;
using namespace spot_light_test;

constexpr int Size = 200, Centre = 100;

class LightEffects : public ray_geometry_test::RayScene {
protected:
    void SetUp() override {
        RayScene::SetUp();
        FillBuiltinColorMaps();
        ImageWidth = ImageHeight = Size;
        FocalFactor = 1000, ProjCenterX = Centre, ProjCenterY = Centre;
        ViewHalfWidthRatio = ViewHalfHeightRatio = Centre / 1000.0;
        ImageBuffer.assign(Size * Size * 3, 0);
        DepthBuffer.Dim(Size - 1, Size - 1);
        DepthBuffer.Fill(FarDistance);
        GlowLayer.Dim(Size - 1, Size - 1);
        ShadowFilterColor.Dim(10, 2);
        LightEffectsNeeded = 255, DepthBufferNeeded = 255;
        ShadeMode = 2;
        SunsPresent = 0, BackgroundType = 0, RenderFlags[0] = 0;
        CameraZoom = 2000, SunDistance = 536870.912;
    }

    // The white point light on the view axis with a glow of core 10 and halo 20.
    static int Light() {
        const int n = AddLight(2, {0, 0, 1000});
        LightRecord& rec = LightRecordTable[n];
        rec.Visible = 1, rec.Radius = 10, rec.HaloRadius = 20;
        return n;
    }
    static void Ring(int n, int radius, int width, int colourType = 0) {
        LightRecord& rec = LightRecordTable[n];
        rec.RingOn = 1, rec.RingRadius = static_cast<std::int16_t>(radius);
        rec.RingWidth = static_cast<std::int16_t>(width), rec.RingColorType = static_cast<std::uint8_t>(colourType);
    }
    static void Spots(int n, int count, int seed, int size, int strength = 100) {
        LightSpots(n, 0) = 1, LightSpots(n, 1) = static_cast<std::uint8_t>(count);
        LightSpots(n, 2) = static_cast<std::uint8_t>(seed), LightSpots(n, 3) = static_cast<std::uint8_t>(strength);
        LightRecordTable[n].SpotsSize = static_cast<std::int16_t>(size);
    }
    static int Px(int x, int y, int c = 0) { return ImageBuffer[(static_cast<std::size_t>(y) * Size + x) * 3 + c]; }
    static bool Black() {
        for (std::uint8_t b : ImageBuffer)
            if (b != 0) return false;
        return true;
    }
    // A pane at depth z over the rectangle x0..x1, y0..y1 (camera units), as an occluder.
    static int Pane(double x0, double x1, double y0, double y1, double z) {
        const int n = Square(x0, x1, y0, y1, z);
        PrepareAllFacets();
        return n;
    }
};

TEST_F(LightEffects, GlowHasAFullCoreAndFadesOverTheHalo) {
    Light();
    DrawLightEffects();
    struct Case {
        int dx, dy, value;
    } cases[] = {
        {0, 0, 255}, {5, 0, 255}, {0, -9, 255}, {6, 8, 255},  // within the core
        {15, 0, 75}, {9, 12, 75}, {0, -15, 75},              // kappa = sqrt(0.5): w = 75
        {20, 0, 0},  {12, 16, 0}, {30, 0, 0},                // from the halo's edge on
    };
    for (const Case& c : cases)
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(Px(Centre + c.dx, Centre + c.dy, ch), c.value) << c.dx << "," << c.dy << " channel " << ch;
}

TEST_F(LightEffects, GlowOverANearerObjectIsSofterAndHasNoCore) {
    const int n = Light();
    // The picture shows an object at depth 500 right of the light, off the line to the light.
    Pane(0.5, 100, -100, 100, 500);
    for (int x = Centre + 1; x < Size; ++x)
        for (int y = 0; y < Size; ++y) DepthBuffer(x, y) = 500;
    DrawLightEffects();
    EXPECT_EQ(Px(Centre + 4, Centre), 141);  // 255 (1 - sqrt(4 / 20))
    EXPECT_EQ(Px(Centre - 4, Centre), 255);  // the uncovered side keeps its core
    EXPECT_EQ(Px(Centre + 15, Centre), 34);  // 255 (1 - sqrt(15 / 20))
    // Once the object hides the light itself, the glow stays only off the object.
    LightRecordTable[n].VisibleBehindObject = 1;
    ImageBuffer.assign(Size * Size * 3, 0);
    Pane(-10, 10, -10, 10, 500);
    DrawLightEffects();
    EXPECT_EQ(Px(Centre + 4, Centre), 0);
    EXPECT_EQ(Px(Centre - 4, Centre), 255);
}

TEST_F(LightEffects, PlainRingIsHalfBrightOnItsCircle) {
    const int n = Light();
    LightRecordTable[n].Visible = 0;
    Ring(n, 30, 10);
    DrawLightEffects();
    struct Case {
        int dx, dy, value;
    } cases[] = {{30, 0, 127}, {0, 30, 127}, {-18, -24, 127}, {25, 0, 0}, {35, 0, 0}, {24, 0, 0}, {0, 36, 0}, {0, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(Px(Centre + c.dx, Centre + c.dy), c.value) << c.dx << "," << c.dy;
    // 33 from the light: a = 1.33 (1 - 3 / 5) = 0.532, 255 a = 136 and half of it 68.
    EXPECT_EQ(Px(Centre + 33, Centre), 68);
}

TEST_F(LightEffects, ColouredRingFollowsTheRingMap) {
    const int n = Light();
    LightRecordTable[n].Visible = 0;
    Ring(n, 30, 10, 1);
    DrawLightEffects();
    // q = (rho - 25) / 10 on the ring map (0: black, 20: blue, 40: green, 60: yellow), a third of it.
    struct Case {
        int dx, r, g, b;
    } cases[] = {
        {27, 0, 0, 84},    // q 0.2: blue 255 x 0.33
        {29, 0, 84, 0},    // q 0.4: green
        {30, 42, 84, 0},   // q 0.5: (128, 255, 0)
        {31, 84, 84, 0},   // q 0.6: yellow
        {25, 0, 0, 0},     // the inner edge is not on the ring
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Px(Centre + c.dx, Centre, 0), c.r) << c.dx;
        EXPECT_EQ(Px(Centre + c.dx, Centre, 1), c.g) << c.dx;
        EXPECT_EQ(Px(Centre + c.dx, Centre, 2), c.b) << c.dx;
    }
}

TEST_F(LightEffects, HaloColoursFollowTheHaloMapAndNeverWrap) {
    const int n = Light();
    LightRecordTable[n].HaloColorType = 1;
    DrawLightEffects();
    // rho 15: q = 0.5, the halo map gives (152, 255, 48); c = 0.5 m + 0.5 x 255 = (204, 255, 152)
    // laid on with the glow's 75 / 255.
    EXPECT_EQ(Px(Centre + 15, Centre, 0), 60);
    EXPECT_EQ(Px(Centre + 15, Centre, 1), 75);
    EXPECT_EQ(Px(Centre + 15, Centre, 2), 45);
    EXPECT_EQ(Px(Centre + 3, Centre, 2), 255);  // the core keeps the light colour

    // A star drawn over the whole square: in its corners q passes 1 and the colour stays at 0.
    ImageBuffer.assign(Size * Size * 3, 0);
    GlowLayer.Fill(255);
    InShadow = 0;
    DrawGlowAndRing(static_cast<std::int16_t>(n), Centre, Centre, 0);
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(Px(Centre + 20, Centre + 20, ch), 0) << ch;
    // Core and halo of one size: the square is the core, and its corners keep the halo colour.
    LightRecordTable[n].HaloRadius = 10;
    ImageBuffer.assign(Size * Size * 3, 0);
    GlowLayer.Fill(255);
    DrawGlowAndRing(static_cast<std::int16_t>(n), Centre, Centre, 0);
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(Px(Centre + 9, Centre + 8, ch), 255) << ch;
}

TEST_F(LightEffects, StrengthZeroLeavesOnlyTheSpots) {
    const int n = Light();
    LightRecordTable[n].StarOn = 1, LightRecordTable[n].StarSize = 40, LightRecordTable[n].StarCount = 4;
    Ring(n, 30, 10);
    Spots(n, 3, 7, 4);  // base radius 2: the spots reach at most 4 pixels
    LightRecordTable[n].LensFlareIntensity = 0;
    DrawLightEffects();
    EXPECT_GT(Px(Centre, Centre), 0);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            if (std::hypot(x - Centre, y - Centre) > 4) {
                ASSERT_EQ(Px(x, y), 0) << x << "," << y;
            }
        }
    // At full strength the star and the ring show.
    LightRecordTable[n].LensFlareIntensity = 100;
    DrawLightEffects();
    EXPECT_GT(Px(Centre + 30, Centre), 0);
    // The star's four rays reach 40 pixels; 22 out they are past the glow and inside the ring.
    EXPECT_GT(Px(Centre + 22, Centre) + Px(Centre, Centre + 22) + Px(Centre - 22, Centre) + Px(Centre, Centre - 22), 0);
}

TEST_F(LightEffects, TheRayTracedPictureGetsTheGlow) {
    // The ray tracer's own 160 x 120 picture with focal factor 100: core 1 pixel, glow 10.
    ray_geometry_test::SetRayPicture();
    GlowLayer.Dim(ray_geometry_test::Width - 1, ray_geometry_test::Height - 1);
    LightEffectsNeeded = 255, LensReflectionOn = 1;
    const int n = Light();
    LightRecordTable[n].HaloRadius = 100;
    Render();
    EXPECT_EQ(Pixel(80, 60, 0), 255);
    EXPECT_EQ(Pixel(85, 60, 1), 85);  // kappa = sqrt(4 / 9)
    EXPECT_EQ(Pixel(80, 71, 2), 0);
}

TEST_F(LightEffects, AStopEndsTheDrawingAfterTheCurrentRow) {
    Light();
    const int second = AddLight(2, {30, 30, 1000});
    Spots(second, 4, 1, 20);
    // A user's confirmed Esc arrives at the third turn of the event pump.
    auto screen = std::make_unique<plat::HeadlessHost>(200, 200);
    plat::WindowParams p;
    p.rect = {0, 0, 200, 200};
    p.style = 0;
    const plat::WindowId w = plat::CreateWindow(p);
    int moves = 0;
    plat::Bind(w, plat::EventKind::MouseMove, [&moves](plat::Event&) {
        if (++moves == 3) CancelMark = "Q";
    });
    plat::DoEvents();
    moves = 0;
    for (int i = 1; i <= 5; ++i) screen->MouseMove(10 + i % 2, 10);
    DrawLightEffects();
    EXPECT_EQ(CancelMark, "Q");
    EXPECT_GT(Px(Centre, Centre - 18), 0);   // the first rows of the glow's square
    EXPECT_EQ(Px(Centre, Centre), 0);        // its middle row was not reached
    EXPECT_EQ(Px(Centre + 30, Centre - 30), 0);  // nor the second light
    plat::DoEvents();
    screen.reset();
    CancelMark.clear();
}

// ---- Which lights are seen ----

TEST_F(LightEffects, LightsTooCloseOrFarOutsideTheViewDrawNothing) {
    struct Case {
        const char* what;
        V at;
        bool drawn;
    } cases[] = {
        {"depth 9", {0, 0, 9}, false},
        {"beyond the widened view", {160, 0, 1000}, false},  // slope 0.16 > 1.5 x 0.1
        {"within the widened view", {140, 0, 1000}, true},
        {"behind the eye", {0, 0, -1000}, false},
    };
    for (const Case& c : cases) {
        test_scene::FreshScene();
        const int n = Light();
        LightRecordTable[n].HaloRadius = 100;  // the glow would reach into the picture
        for (int a = 0; a < 3; ++a) LightPosition(n, a) = c.at[a];
        ImageBuffer.assign(Size * Size * 3, 0);
        DrawLightEffects();
        EXPECT_EQ(!Black(), c.drawn) << c.what;
    }
}

TEST_F(LightEffects, SpotSeenFromOutsideItsConeKeepsOnlyAGlowShownBehindObjects) {
    struct Case {
        const char* what;
        double azimuth;  // 90: shining away from the eye, -90: towards it
        int behind;
        int core, ring, spots;
    } cases[] = {
        {"shining at the eye", -90, 0, 255, 127, 1},
        {"shining away", 90, 0, 0, 0, 0},
        {"shining away, glow shown behind objects", 90, 1, 255, 0, 0},
    };
    for (const Case& c : cases) {
        test_scene::FreshScene();
        const int n = AddLight(3, {0, 0, 1000}, 0, c.azimuth, 40);
        LightRecord& rec = LightRecordTable[n];
        rec.Visible = 1, rec.Radius = 10, rec.HaloRadius = 20, rec.VisibleBehindObject = static_cast<std::uint8_t>(c.behind);
        Ring(n, 50, 10);
        Spots(n, 4, 3, 10);  // base radius 5 about the light
        ImageBuffer.assign(Size * Size * 3, 0);
        DrawLightEffects();
        EXPECT_EQ(Px(Centre + 5, Centre), c.core) << c.what;
        EXPECT_EQ(Px(Centre + 50, Centre), c.ring) << c.what;
        // The spots lie on the light; the core hides them, so look past the glow with the glow off.
        rec.Visible = 0, rec.RingOn = 0;
        ImageBuffer.assign(Size * Size * 3, 0);
        DrawLightEffects();
        EXPECT_EQ(Px(Centre, Centre) > 0, c.spots == 1) << c.what;
    }
}

TEST_F(LightEffects, OccludersInFrontOfTheLight) {
    struct Case {
        const char* what;
        bool glass;
        int shadeMode;
        int r, g;
    } cases[] = {
        {"red-filtering glass, ray tracer", true, 2, 102, 255},
        {"red-filtering glass, scan-line renderer", true, 1, 102, 255},
        {"a black pane, ray tracer", false, 2, 0, 0},
        {"a black pane, scan-line renderer", false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        test_scene::FreshScene();
        Light();
        const int pane = Pane(-50, 30, -50, 50, 500);  // its diagonal passes beside the axis
        Colour(pane, 0.4, 1, 1);
        if (c.glass) Glass(pane, 1, 1);
        ShadeMode = static_cast<std::int16_t>(c.shadeMode);
        ImageBuffer.assign(Size * Size * 3, 0);
        DrawLightEffects();
        EXPECT_EQ(Px(Centre, Centre, 0), c.r) << c.what;
        EXPECT_EQ(Px(Centre, Centre, 1), c.g) << c.what;
    }
}

TEST_F(LightEffects, ASunTheSkySawHalfCoveredDrawsAtHalfStrength) {
    const int n = AddLight(1, {0, 0, SunDistance * 1000});  // glow sizes as for the point light
    LightRecord& rec = LightRecordTable[n];
    rec.Visible = 1, rec.Radius = 10, rec.HaloRadius = 20, rec.IsSun = 1;
    rec.SunWorkA = 0.5, rec.SunWorkB = 1;
    SunsPresent = 1, BackgroundType = 2, RenderFlags[0] = 1;
    DrawLightEffects();
    EXPECT_NEAR(Px(Centre, Centre), 127.5, 0.5);
    EXPECT_EQ(Px(Centre + 25, Centre), 0);
    // A sky that showed no clouds (a plain colour range) leaves the sun at full strength.
    BackgroundType = 0;
    ImageBuffer.assign(Size * Size * 3, 0);
    DrawLightEffects();
    EXPECT_EQ(Px(Centre, Centre), 255);
}

TEST_F(LightEffects, OpaqueFogHidesTheLight) {
    GroundFogActive = 255;
    GroundFogHeight = 150, GroundFogGroundHeight = 100, GroundFogGroundHeightOn = 0;
    GroundFogDensity = 0.5, GroundFogDiffusion = 0.25, GroundFogVolumetricOn = 0, GroundFogAnimOn = 0;
    GroundFogAnimOffset = 0;
    AtmosphereTintActive = 0;
    FogColorR = FogColorG = FogColorB = 0.9;
    SetIdentityMatrix3(CameraMatrix);  // camera at the world origin, looking along +z
    CameraPositionX = CameraPositionY = CameraPositionZ = 0;
    const int n = Light();
    // Level in the fog f = 1 - 0.9975^length: 0.9968 at 2300, 0.9933 at 2000.
    for (const double depth : {2000.0, 2300.0}) {
        LightPosition(n, 2) = depth;
        ImageBuffer.assign(Size * Size * 3, 0);
        DrawLightEffects();
        EXPECT_EQ(Black(), depth == 2300) << depth;
    }
}

// ---- Lens-flare spots ----

TEST_F(LightEffects, SpotsOfALightAtTheCentreSitOnItsImagePoint) {
    const int n = Light();
    LightRecordTable[n].Visible = 0;
    Spots(n, 6, 11, 40);
    DrawLightEffects();
    // Concentric discs: every channel the same at the same distance in all four directions.
    EXPECT_GT(Px(Centre, Centre), 0);
    for (int d = 0; d < 45; ++d)
        for (int ch = 0; ch < 3; ++ch) {
            const int right = Px(Centre + d, Centre, ch);
            EXPECT_EQ(Px(Centre - d, Centre, ch), right) << d;
            EXPECT_EQ(Px(Centre, Centre + d, ch), right) << d;
            EXPECT_EQ(Px(Centre, Centre - d, ch), right) << d;
        }
}

TEST_F(LightEffects, SpotsRepeatWithTheirSeed) {
    const int n = AddLight(2, {40, 25, 1000});
    Spots(n, 8, 5, 30);
    auto picture = [&](int seed) {
        LightSpots(n, 2) = static_cast<std::uint8_t>(seed);
        ImageBuffer.assign(Size * Size * 3, 0);
        SeedRandom(12345);  // whatever ran before
        DrawLightEffects();
        return ImageBuffer;
    };
    const std::vector<std::uint8_t> first = picture(5);
    EXPECT_FALSE(Black());
    EXPECT_EQ(picture(5), first);
    EXPECT_NE(picture(6), first);
    LightSpots(n, 1) = 0;
    ImageBuffer.assign(Size * Size * 3, 0);
    DrawLightEffects();
    EXPECT_TRUE(Black()) << "a count of 0 draws no spot";
}

TEST_F(LightEffects, SpotMapsBySizeAndType) {
    const int n = Light();
    struct Case {
        const char* what;
        double sizeFactor;
        int type, strength, centre;
    } cases[] = {
        {"small spot: white map, full strength", 0.1, 0, 50, 255},
        {"plain spot", 0.5, 0, 100, 51},
        {"plain spot at half strength", 0.5, 0, 50, 26},  // 51 / 255 x 128
        {"rainbow spot", 0.5, 1, 100, 16},                // 32 x 255 / 510
        {"small spot of a rainbow light", 0.1, 1, 100, 255},
        {"large spot, rainbow for large ones", 0.8, 2, 100, 16},
        {"middle spot, rainbow for large ones", 0.5, 2, 100, 51},
    };
    for (const Case& c : cases) {
        LightRecordTable[n].SpotsType = static_cast<std::uint8_t>(c.type);
        LightSpots(n, 3) = static_cast<std::uint8_t>(c.strength);
        EffectColorR = EffectColorG = EffectColorB = 255;
        EffectHaloColorR = EffectHaloColorG = EffectHaloColorB = 255;
        ImageBuffer.assign(Size * Size * 3, 0);
        DrawFlareSpot(static_cast<std::int16_t>(n), Centre, Centre, 10, c.sizeFactor);
        EXPECT_EQ(Px(Centre, Centre, 1), c.centre) << c.what;
        EXPECT_EQ(Px(Centre + 21, Centre, 1), 0) << c.what;  // beyond twice the radius
    }
}

}  // namespace
