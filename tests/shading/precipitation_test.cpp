// Rain and snow: which particles a picture keeps, the memory check, the motion of a frame, and
// the drawing of flakes and streaks over the render picture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "desk/viewport_layout.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "fog_fixture.h"
#include "model/builtin_tables.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/matrix.h"
#include "model/scene_tables.h"
#include "render/program_random.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "render_view_fixture.h"
#include "shading/precipitation.h"
#include "tools/tool_services.h"
#include "ui/messages.h"
#include "viewport/camera_lines.h"
#include "viewport/camera_space.h"
#include "viewport/viewport_settings.h"

namespace shading_test {
namespace {

constexpr int W = 800, H = 600;  // 480,000 pixels: every candidate is a particle
// Bytes kept behind the picture in ImageBuffer, so that a write running past the last pixel can be
// seen by CanaryIntact.
constexpr std::size_t Canary = 64;

struct P3 {
    double x, y, z;
};

// Fixture for the whole precipitation path. UpdatePrecipitation(0) builds the particle table, (1)
// moves it on by one frame, and (2) drops it together with its flags. Settings, table, picture and
// current viewport are globals, so what a test changes has to be put back by SetUp and TearDown.
class PrecipitationScene : public FogScene {
protected:
    // The base SetUp and ResetRenderState run first, because the values set after them are meant
    // to replace theirs. With velocity 0.35 and wind 0.2 one frame moves a particle by b = (10,
    // -17.5, 0), a figure several tests rely on.
    void SetUp() override {
        FogScene::SetUp();  // object 1 is the background object, its noise all 0: no turbulence
        ResetRenderState();
        PrecipitationOn = 1;
        PrecipitationType = 0;
        PrecipitationCount = 1;
        PrecipitationVelocity = 0.35;
        PrecipitationWindFactor = 0.2;
        PrecipitationTurbulence = 0.1;
        PrecipitationIntensity = 0.7;
        PrecipitationTransparency = 0.6;
        PrecipitationRadius = 500;
        CurrentFrame = 0;
        SetRenderPicture(W, H);
        FillNoiseOffsetsAndFlakeMasks();
        ViewportRecordTable.assign(11, ViewportRecord{});
        // Record 0 carries the size of the render picture. The helpers below select it through
        // CurrentViewport = 0.
        ViewportRecordTable[0].ClientWidth = W;
        ViewportRecordTable[0].ClientHeight = H;
        ImageBuffer.assign(std::size_t(W) * H * 3 + Canary, 0);
        for (std::size_t i = 0; i < Canary; ++i) ImageBuffer[std::size_t(W) * H * 3 + i] = 0xAB;
        // A slot other than 0, so that a drawing routine which switches to slot 0 and does not
        // restore the caller's slot is noticed.
        CurrentViewport = 3;
        // Clears particles and flags that an earlier test may have left in the globals.
        UpdatePrecipitation(2);
    }
    void TearDown() override {
        UpdatePrecipitation(2);
        ResetRenderState();
        ImageBuffer.clear();
        ViewportRecordTable.clear();
        CurrentViewport = 0;
    }
    // Columns 0 to 2 hold the position, 3 to 5 the streak, and for snow 6 to 8 hold three more
    // random values. The rows exist after a creation, so UpdatePrecipitation(0) has to come first.
    static P3 Position(int k) {
        return {PrecipitationParticles(k, 0), PrecipitationParticles(k, 1), PrecipitationParticles(k, 2)};
    }
    static P3 Streak(int k) {
        return {PrecipitationParticles(k, 3), PrecipitationParticles(k, 4), PrecipitationParticles(k, 5)};
    }
    // The table stores floats, so later comparisons with double values need a tolerance.
    static void Put(int k, double x, double y, double z) {
        PrecipitationParticles(k, 0) = float(x), PrecipitationParticles(k, 1) = float(y);
        PrecipitationParticles(k, 2) = float(z);
    }
    // Three bytes per pixel, rows counted from the top: a point higher up in space lands on a
    // smaller row.
    static int Pixel(int x, int y, int channel = 0) {
        return ImageBuffer[(std::size_t(y) * W + x) * 3 + channel];
    }
    // Looks at the first channel alone, which suffices for white flakes over a black picture.
    static int LitPixels() {
        int n = 0;
        for (int i = 0; i < W * H; ++i) n += ImageBuffer[std::size_t(i) * 3] != 0;
        return n;
    }
    static bool CanaryIntact() {
        for (std::size_t i = 0; i < Canary; ++i)
            if (ImageBuffer[std::size_t(W) * H * 3 + i] != 0xAB) return false;
        return true;
    }
    // Stops before the canary, so a test can clear between cases and still check it at the end.
    static void ClearPicture() {
        std::fill(ImageBuffer.begin(), ImageBuffer.end() - Canary, 0);
    }
    // The ends travel through the edge globals, head in EdgeAB and tail in EdgeAC, relative to the
    // camera with z as the depth. x is the distance factor: 0 is near, and values close to 1 fade
    // the streak out. CurrentViewport stays 0 afterwards.
    static void Streak3(P3 head, P3 tail, double x) {
        EdgeABX = head.x, EdgeABY = head.y, EdgeABZ = head.z;
        EdgeACX = tail.x, EdgeACY = tail.y, EdgeACZ = tail.z;
        CurrentViewport = 0;
        ProjectRainStreak(x);
    }
    // Same convention as Streak3 with a single point. At depth 100 the view reaches 80 to either
    // side and 60 up and down, five pixels to a unit.
    static void Flake(P3 p, double x) {
        EdgeABX = p.x, EdgeABY = p.y, EdgeABZ = p.z;
        CurrentViewport = 0;
        DrawSnowFlake(x);
    }
};

TEST_F(PrecipitationScene, A640By480PictureKeepsFourOfEveryFiveCandidatesFromTheSecond) {
    SetRenderPicture(640, 480);  // Q = 1.25
    // Table bound and selection round count / Q differently: 7 / 1.25 = 5.6 gives an upper index
    // of 6 but 5 particles. A single candidate gives 0.8, so the bound is 1 and nothing is
    // selected.
    struct Case {
        int count, tableUpper, selected;
    } cases[] = {{1, 1, 0}, {2, 2, 1}, {5, 4, 4}, {6, 5, 4}, {7, 6, 5}, {30000, 24000, 24000}};
    for (const Case& c : cases) {
        PrecipitationCount = c.count;
        UpdatePrecipitation(0);
        EXPECT_EQ(PrecipitationParticles.Upper(0), c.tableUpper) << c.count;
        EXPECT_EQ(PrecipitationParticleCount, c.selected) << c.count;
        UpdatePrecipitation(2);
    }
    SetRenderPicture(W, H);
    PrecipitationCount = 7;
    UpdatePrecipitation(0);
    EXPECT_EQ(PrecipitationParticleCount, 7);
}

TEST_F(PrecipitationScene, MemoryExactlyAtTheBudgetRefusesWithMessage137) {
    // A drop takes six floats, 24 bytes, and a flake nine, 36 bytes. 100 drops need 2400 bytes on
    // top of the 2097152 that must stay free, and the comparison is strict: 2099552 is refused,
    // 2099553 is enough.
    struct Case {
        int type, bytesEach;
    } cases[] = {{0, 24}, {1, 36}};
    for (const Case& c : cases) {
        PrecipitationType = c.type;
        PrecipitationCount = 100;
        FreeMemoryCap = 100 * c.bytesEach + 2097152;
        QueuedMessageCount = 0;
        UpdatePrecipitation(0);
        EXPECT_EQ(PrecipitationOutOfMemory, 255) << c.type;
        EXPECT_EQ(PrecipitationActive, 0);
        EXPECT_EQ(QueuedMessageCount, 1);
        // Mode 2 also takes back the out-of-memory flag, so the next attempt starts from a clear
        // state.
        UpdatePrecipitation(2);
        EXPECT_EQ(PrecipitationOutOfMemory, 0);

        FreeMemoryCap = 100 * c.bytesEach + 2097152 + 1;
        QueuedMessageCount = 0;
        UpdatePrecipitation(0);
        EXPECT_EQ(PrecipitationOutOfMemory, 0) << c.type;
        EXPECT_EQ(PrecipitationActive, 255);
        EXPECT_EQ(QueuedMessageCount, 0);
        EXPECT_EQ(PrecipitationParticleCount, 100);
        UpdatePrecipitation(2);
    }
    for (int count : {0, -20}) {  // none, or a damaged file's negative count
        PrecipitationCount = count;
        // Even with no memory at all, a count of 0 or less must end quietly, without the memory
        // error or its message.
        FreeMemoryCap = 0;
        UpdatePrecipitation(0);
        EXPECT_EQ(PrecipitationOutOfMemory, 0) << count;
        EXPECT_EQ(PrecipitationActive, 0);
        EXPECT_EQ(QueuedMessageCount, 0);
        EXPECT_EQ(PrecipitationParticleCount, 0);
    }
}

TEST_F(PrecipitationScene, OnlyADrawnBackgroundOutsidePreviewsAndAutostereogramsMakesParticles) {
    // The first row is the combination that makes particles. Each later row changes one switch of
    // it, so a failure points to one condition.
    struct Case {
        int renderFlag, on, quick, stereo;
        bool made;
    } cases[] = {{1, 1, 0, 0, true}, {0, 1, 0, 0, false}, {1, 0, 0, 0, false}, {1, 1, 255, 0, false}, {1, 1, 0, 1, false}};
    for (const Case& c : cases) {
        RenderFlags[0] = static_cast<std::int16_t>(c.renderFlag);
        PrecipitationOn = c.on;
        QuickRenderMode = static_cast<std::uint8_t>(c.quick);
        AutostereoRender = static_cast<std::int16_t>(c.stereo);
        PrecipitationActive = 255;  // a stale flag is cleared
        UpdatePrecipitation(0);
        EXPECT_EQ(PrecipitationActive != 0, c.made) << c.renderFlag << c.on << c.quick << c.stereo;
        // The switches go back to the working combination before the cleanup, so that one case
        // cannot influence the next.
        RenderFlags[0] = 1, PrecipitationOn = 1, QuickRenderMode = 0, AutostereoRender = 0;
        UpdatePrecipitation(2);
    }
}

TEST_F(PrecipitationScene, AFrameMovesByTheFallAndTheWindAlongTheCloudDirection) {
    // b is the movement of one frame. At 25 frames per second it is 50 times the factors: velocity
    // 0.35 gives 17.5 downwards, wind 0.2 gives 10 along the cloud direction, which is x at 0
    // degrees and z at 90. A factor of 0 leaves 0.0001, so b keeps a direction.
    struct Case {
        double velocity, wind, direction;
        // A value of -1 switches motion blur off, 0 or more switches it on with that many
        // in-betweens. One in-between cuts the frame into two steps, which halves b.
        int fps, inbetweens;
        P3 b;
    } cases[] = {
        {0.35, 0.2, 0, 25, -1, {10, -17.5, 0}},
        {0.35, 0.2, 90, 25, -1, {0, -17.5, 10}},
        {0.35, 0, 0, 25, -1, {0.0001, -17.5, 0}},  // no wind still drifts a little
        {0, 0.2, 0, 25, -1, {10, -0.0001, 0}},
        {0.35, 0.2, 0, 50, -1, {5, -8.75, 0}},  // half as far at twice the frame rate
        {0.35, 0.2, 0, 25, 1, {5, -8.75, 0}},   // motion blur with one in-between
    };
    for (const Case& c : cases) {
        PrecipitationVelocity = c.velocity, PrecipitationWindFactor = c.wind;
        CloudLayerTable[0].Direction = c.direction;
        AnimFramesPerSecond = c.fps;
        MotionBlurActive = c.inbetweens >= 0 ? 255 : 0;
        MotionBlurInbetweens = static_cast<std::int16_t>(std::max(c.inbetweens, 0));
        UpdatePrecipitation(0);
        // Starting from the origin, the position after one step is b itself. The point is well
        // inside the radius of 500, so it is not drawn anew.
        Put(0, 0, 0, 0);  // at the camera
        UpdatePrecipitation(1);
        const P3 p = Position(0), s = Streak(0);
        EXPECT_NEAR(p.x, c.b.x, 1e-5) << c.velocity << " " << c.wind << " " << c.direction;
        EXPECT_NEAR(p.y, c.b.y, 1e-5);
        EXPECT_NEAR(p.z, c.b.z, 1e-5);
        EXPECT_NEAR(s.x, c.b.x, 1e-5);  // longer than 2.5: the streak is the motion
        EXPECT_NEAR(s.y, c.b.y, 1e-5);
        UpdatePrecipitation(2);
    }
}

TEST_F(PrecipitationScene, TwoCreationsOfTheSameSceneGiveTheSameParticles) {
    PrecipitationCount = 50;
    PrecipitationType = 1;
    UpdatePrecipitation(0);
    std::vector<float> first;
    for (int k = 0; k < 50; ++k)
        for (int f = 0; f <= 8; ++f) first.push_back(PrecipitationParticles(k, f));
    UpdatePrecipitation(2);
    // Creation has to start its own random sequence: disturbing the shared generator here must not
    // show in the second table, which is compared for exact equality.
    RandomState = 12345;
    NextRandom();  // someone else draws in between
    UpdatePrecipitation(0);
    std::vector<float> second;
    for (int k = 0; k < 50; ++k)
        for (int f = 0; f <= 8; ++f) second.push_back(PrecipitationParticles(k, f));
    EXPECT_EQ(first, second);
    // A new particle has already made one step, so b is taken off before testing against the
    // cylinder. The 1e-3 covers float rounding near 500.
    for (int k = 0; k < 50; ++k) {
        const P3 p = Position(k);
        EXPECT_LE(std::hypot(p.x - 10, p.z), 500 + 1e-3) << k;  // the cylinder, moved by b
        EXPECT_LE(std::fabs(p.y + 17.5), 500 + 1e-3);
        for (int f = 6; f <= 8; ++f) {
            EXPECT_GE(PrecipitationParticles(k, f), 0);
            EXPECT_LT(PrecipitationParticles(k, f), 300);
        }
    }
}

TEST_F(PrecipitationScene, AParticleOutsideTheCylinderReturnsOneRangeUpwind) {
    CameraPositionX = 100, CameraPositionY = 50, CameraPositionZ = -30;
    UpdatePrecipitation(0);
    // 5000 lies far beyond the radius of 500 around the camera at x = 100, so the next step has to
    // replace this particle.
    Put(0, 5000, 0, 0);
    // The same draws, made here: a cylinder point, then one range against b = (10, -17.5, 0).
    RandomState = PrecipitationRandomState;
    const double lb = std::hypot(10.0, 17.5);
    P3 e{};
    // The order of draws matters: a and c for the disc, then u for the height. One draw too many
    // or in another place gives a different point.
    for (;;) {
        double a = 0, c = 0;
        // Points of the square outside the unit circle are drawn again, which leaves the disc
        // evenly covered.
        do {
            a = 1 - 2 * NextRandom();
            c = 1 - 2 * NextRandom();
        } while (a * a + c * c > 1);
        const double u = NextRandom();
        // b has length 20.16, so one range of 500 against it is about 500 x 10 / 20.16 = 248
        // towards -x and 500 x 17.5 / 20.16 = 434 upwards.
        e = {100 + 500 * a - 500 * 10 / lb, 50 + 500 * (1 - 2 * u) + 500 * 17.5 / lb, -30 + 500 * c};
        // A shifted point outside the cylinder is dropped and the whole draw starts over, so the
        // number of draws varies.
        if (std::hypot(e.x - 100, e.z + 30) < 500 && std::fabs(e.y - 50) < 500) break;
    }
    UpdatePrecipitation(1);
    const P3 p = Position(0);
    EXPECT_NEAR(p.x, e.x + 10, 1e-3);
    EXPECT_NEAR(p.y, e.y - 17.5, 1e-3);
    EXPECT_NEAR(p.z, e.z, 1e-3);
    // Equal states show that the step used exactly these draws and stored where it stopped.
    EXPECT_EQ(PrecipitationRandomState, RandomState);
}

TEST_F(PrecipitationScene, ASlowDropGetsAStreakOf2Point5AndAStillOneNone) {
    // The drop moves about 0.5 a frame, less than 2.5, so its streak is b stretched about five
    // times with the direction kept: 0.0001 / -0.5 = -0.0002.
    PrecipitationVelocity = 0.01, PrecipitationWindFactor = 0;  // b = (0.0001, -0.5, 0)
    UpdatePrecipitation(0);
    const P3 s = Streak(0);
    EXPECT_NEAR(std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z), 2.5, 1e-5);
    EXPECT_LT(s.y, 0);
    EXPECT_NEAR(s.x / s.y, -0.0002, 1e-7);
    UpdatePrecipitation(2);

    PrecipitationVelocity = 0;
    // The remaining 0.0001 shrinks with the frame time: 0.0001 x 25 / 2000000000 = 1.25e-12. A
    // vector that short is not stretched to 2.5.
    AnimFramesPerSecond = 2000000000;  // b of about 1e-12: no motion to speak of
    UpdatePrecipitation(0);
    const P3 z = Streak(0);
    EXPECT_LT(std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z), 1e-9);
}

TEST_F(PrecipitationScene, WhenTheKeyedCountGrowsTheExtraParticlesStartFresh) {
    AnimationRenderActive = 255;
    TrackKeyCount.Dim(0, 6);
    TrackKeyCount(0, 3) = 1;  // keys 0 and 1 of the background object (object 1)
    KeyBackgroundValues.Dim(1, 35);
    // The table is sized for the largest keyed count, not the current one: 10.4 gives an upper
    // index of 10, while the current count of 5 decides how many rows are live.
    KeyBackgroundValues(0, 26) = 3;
    KeyBackgroundValues(1, 26) = 10.4;
    PrecipitationTurbulence = 0;
    PrecipitationCount = 5;
    UpdatePrecipitation(0);
    ASSERT_EQ(PrecipitationParticles.Upper(0), 10);
    EXPECT_EQ(PrecipitationParticleCount, 5);
    std::vector<P3> old;
    for (int k = 0; k < 5; ++k) old.push_back(Position(k));
    // With b taken off, the next step brings these particles back to their old places. One that
    // left the cylinder would be redrawn and spoil the comparison.
    for (int k = 0; k < 5; ++k) Put(k, old[k].x - 10, old[k].y + 17.5, old[k].z);  // stay inside
    Put(5, 1, 1, 1);  // left over from an earlier, larger count
    PrecipitationCount = 8;
    UpdatePrecipitation(1);
    EXPECT_EQ(PrecipitationParticleCount, 8);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(Position(k).x, old[k].x, 1e-3) << k;
    // Simply moved on, the leftover row would land at x = 11, z = 1. A fresh draw lands elsewhere.
    EXPECT_GT(std::fabs(Position(5).x - 11) + std::fabs(Position(5).z - 1), 1e-3);

    PrecipitationCount = 15;  // beyond the table: left out
    UpdatePrecipitation(1);
    EXPECT_EQ(PrecipitationParticleCount, 11);
}

TEST_F(PrecipitationScene, ANearFlakeOverBlackPuts75And19ByItsSpriteValues) {
    PrecipitationType = 1;
    UpdatePrecipitation(0);
    Put(0, 0, 0, 100);  // distance 100 of 500: factor 0.2^5, sprite 3
    // Creation fills these columns with random values from 0 to below 300; fixing them keeps the
    // expected picture independent of the draws.
    for (int f = 6; f <= 8; ++f) PrecipitationParticles(0, f) = 0;
    DrawPrecipitation();
    EXPECT_EQ(CurrentViewport, 3);  // the caller's slot is given back
    // Sprite 3's rows: 0011100, 0123210, 1344431, 2444442, 1344431, 0123210, 0011100.
    const char* rows[] = {"0011100", "0123210", "1344431", "2444442", "1344431", "0123210", "0011100"};
    // The sprite is centred on (400, 300), so its corner is (397, 297). At intensity 0.7 a value
    // of 4 blends 0.294 of white over black, 0.294 x 255 = 75; a value of 1 gives a quarter of
    // that, 18.7, rounded to 19.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            const int v = rows[r][c] - '0';
            const int got = Pixel(397 + c, 297 + r);
            const int expected = v == 4 ? 75 : v == 1 ? 19 : v == 0 ? 0 : got;
            EXPECT_EQ(got, expected) << c << "," << r;
            EXPECT_EQ(Pixel(397 + c, 297 + r, 2), got);  // white: every channel alike
        }
    EXPECT_EQ(LitPixels(), 37);
}

TEST_F(PrecipitationScene, TheDistanceFactorPicksTheSprite) {
    // Sprites grow as the factor falls, with steps at 0.75, 0.5 and 0.05. A factor exactly on a
    // step takes the larger sprite: 0.75 gives 12 pixels, not 9.
    struct Case {
        double x;
        int pixels;  // non-zero entries of the sprite
    } cases[] = {{0.8, 9}, {0.75, 12}, {0.51, 12}, {0.5, 18}, {0.051, 18}, {0.05, 37}};
    for (const Case& c : cases) {
        ClearPicture();
        Flake({0, 0, 100}, c.x);
        EXPECT_EQ(LitPixels(), c.pixels) << c.x;
    }
    // A faint flake: only pixels whose transparency stays at or below 0.99 are blended.
    PrecipitationIntensity = 0.03;  // value 4: 0.9874, value 3: 0.99055
    ClearPicture();
    Flake({0, 0, 100}, 0);
    EXPECT_EQ(LitPixels(), 11);  // the value-4 pixels of sprite 3
    EXPECT_EQ(Pixel(400, 300), 3);
    PrecipitationIntensity = 0.015;  // value 4: 0.9937
    ClearPicture();
    Flake({0, 0, 100}, 0);
    EXPECT_EQ(LitPixels(), 0);

    ClearPicture();
    Flake({0, 0, 1}, 0);     // at the camera plane
    // 90 at depth 100 projects to column 400 + 90 x 5 = 850, beyond the 800 columns.
    Flake({90, 0, 100}, 0);  // outside the view
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(PrecipitationScene, AStreakFadesItsSidesAndHeadAwayWithDistance) {
    struct Case {
        double x;
        bool main, sides;
    } cases[] = {{0, true, true}, {0.96, true, false}, {0.98, false, false}};
    for (const Case& c : cases) {
        ClearPicture();
        CurrentViewport = 0;
        // The ends are pixel positions, head first. The side lines are the rows above and below,
        // and they fade out at a smaller factor than the main line.
        DrawRainStreak(100, 100, 110, 100, c.x);
        EXPECT_EQ(Pixel(101, 100) != 0, c.main) << c.x;
        EXPECT_EQ(Pixel(101, 99) != 0, c.sides) << c.x;
        EXPECT_EQ(Pixel(101, 101) != 0, c.sides) << c.x;
        EXPECT_EQ(Pixel(99, 100) != 0, c.sides) << c.x;  // the cap, beyond the head
        EXPECT_EQ(Pixel(111, 100), 0);
    }
    // A steep streak upwards: cap one row below the head.
    ClearPicture();
    // Rows grow downwards, so this streak rises from row 200 to 190 and its cap lies on row 201.
    // Nothing may appear past the tail.
    DrawRainStreak(200, 200, 201, 190, 0);
    EXPECT_NE(Pixel(200, 201), 0);
    EXPECT_NE(Pixel(199, 201), 0);
    EXPECT_EQ(Pixel(200, 188), 0);
}

TEST_F(PrecipitationScene, AStreakIsClippedToTheViewAndNotDrawnBehindTheCamera) {
    // Head at the centre, tail far right and up: cut where it leaves the right plane,
    // (80, 40, 100), column 800 and row 100.
    Streak3({0, 0, 100}, {200, 100, 100}, 0);
    bool nearClippedLine = false;
    // Column 700 is x = 60 at depth 100, where the true line has y = 30, row 300 - 150 = 150.
    for (int y = 145; y <= 155; ++y) nearClippedLine |= Pixel(700, y) != 0;
    EXPECT_TRUE(nearClippedLine);
    // Clipping has to keep the slope. A tail merely clamped to the corner (80, 60) would cross
    // this column at row 75.
    for (int y = 0; y <= 120; ++y) EXPECT_EQ(Pixel(700, y), 0) << y;

    ClearPicture();
    Streak3({0, 0, -5}, {0, 1, 0.5}, 0);         // behind the camera plane
    Streak3({200, 0, 100}, {300, 10, 100}, 0);   // both beyond the right plane
    Streak3({0, 0, 0.5}, {0, 0, 100}, 0);        // from behind the camera into the view
    EXPECT_GT(LitPixels(), 0);
    // Drawing the two hidden streaks alone shows that the lit pixels before came from the third,
    // whose near end has to be cut at the camera plane.
    ClearPicture();
    Streak3({0, 0, -5}, {0, 1, 0.5}, 0);
    Streak3({200, 0, 100}, {300, 10, 100}, 0);
    EXPECT_EQ(LitPixels(), 0);
}

TEST_F(PrecipitationScene, NothingIsWrittenOutsideThePicture) {
    Flake({-80, 60, 100}, 0);    // centre on the top-left pixel
    Flake({79.8, -59.8, 100}, 0);  // on the bottom-right pixel
    // The tail projects to about row 648, below the picture, so the streak has to be cut at the
    // bottom edge next to the canary.
    Streak3({79.8, -59.8, 100}, {79.8, -70, 100.5}, 0);
    EXPECT_NE(Pixel(0, 0), 0);
    EXPECT_NE(Pixel(W - 1, H - 1), 0);
    EXPECT_TRUE(CanaryIntact());
}

}  // namespace
}  // namespace shading_test
