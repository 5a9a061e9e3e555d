// The star field: the program's generator, thinning by the picture's area, the memory check,
// and the stars drawn into the star layer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animation/animation_settings.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "model/capacity.h"
#include "model/matrix.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "render/program_random.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render_view_fixture.h"
#include "shading/star_field.h"
#include "shading_fixture.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"
#include "ui/messages.h"
#include "viewport/camera_space.h"
#include "viewport/viewport_settings.h"

namespace shading_test {
namespace {

// A step replaces the state by (state x 2416 + 374441) modulo 1771875 and returns the new state
// divided by 1771875. From state 0 only the added constant is left. The largest state gives the
// largest intermediate value, which still fits 32 unsigned bits but not 32 signed ones, so it
// shows whether the step is computed without overflow.
TEST(ProgramRandom, StepsFromZeroAndFromTheLargestStateExactly) {
    RandomState = 0;
    EXPECT_DOUBLE_EQ(NextRandom(), 374441.0 / 1771875.0);
    EXPECT_EQ(RandomState, 374441);
    // 1771874 x 2416 + 374441 = 4,281,222,025; less 2416 x 1771875 leaves 372,025.
    RandomState = 1771874;
    EXPECT_DOUBLE_EQ(NextRandom(), 372025.0 / 1771875.0);
    EXPECT_EQ(RandomState, 372025);
}

// One star copied out of the parallel arrays. The defaulted comparison covers position and colour,
// so a single EXPECT_EQ checks a whole star exactly.
struct Star {
    std::int32_t x, y, z;
    int r, g, b;
    bool operator==(const Star&) const = default;
};

// Starts each test with four star types, numbered 0 to 3, all switched off; a test turns on those
// it needs. UpdateStarField takes 0 to make a field, 1 to move it by one frame and 2 to drop it.
// The stars live in global arrays, so a test that wants a second field drops the first one in
// between.
class StarFieldScene : public ShadingScene {
protected:
    void SetUp() override {
        ShadingScene::SetUp();
        ResetRenderState();
        StarFieldOn = 1;
        BackgroundType = 1;
        StarFieldRandom = 0.37;
        StarFieldVelocity = 1;
        StarFieldIntensity = 1;
        StarTypeTable.assign(4, StarTypeRecord{0, 0, 0.5, 0.6, 0.7, 0.2});
        FarDistance = 16777216;
        CameraFocus = 100;
        SetRenderPicture(640, 480);
        CameraObject = 1;
        ObjectFrame.Dim(LastObject, 6, 2);
        CancelMark.clear();
        UpdateStarField(2);
    }
    // The field is dropped before the state is reset, so no stars are carried into the next test.
    void TearDown() override {
        UpdateStarField(2);
        ResetRenderState();
    }
    // Returns copies, so one field can still be compared after the global arrays have been rebuilt
    // for another.
    static std::vector<Star> Stars() {
        std::vector<Star> s;
        for (std::size_t k = 0; k < StarX.size(); ++k)
            s.push_back({StarX[k], StarY[k], StarZ[k], StarRed[k], StarGreen[k], StarBlue[k]});
        return s;
    }
    // One star of the type (the only one made), put at (x, y, z) in the given grey.
    static void OneStar(int type, double x, double y, double z, int grey) {
        // In this picture the view axis falls on pixel (400, 300), where the drawing tests look
        // for the star.
        SetRenderPicture(800, 600);
        StarTypeTable[type].On = 1;
        StarTypeTable[type].Count = 1;
        UpdateStarField(0);
        // The size is checked before element 0 is overwritten. A failed assertion leaves only this
        // helper, not the test that called it.
        ASSERT_EQ(StarX.size(), 1u);
        StarX[0] = static_cast<std::int32_t>(x), StarY[0] = static_cast<std::int32_t>(y);
        StarZ[0] = static_cast<std::int32_t>(z);
        StarRed[0] = StarGreen[0] = StarBlue[0] = static_cast<std::uint8_t>(grey);
    }
    // Red alone is enough here, because OneStar gives all three channels the same value.
    static int Layer(int x, int y) { return BackgroundImageR(x, y); }
    // Counts over the picture only; the layer itself has one more column and one more row than the
    // picture.
    static int LitPixels() {
        int n = 0;
        for (int y = 0; y < ImageHeight; ++y)
            for (int x = 0; x < ImageWidth; ++x) n += BackgroundImageR(x, y) != 0;
        return n;
    }
};

TEST_F(StarFieldScene, ASmallPictureKeepsExactlyEveryFourthStarOfTheFullSizeField) {
    StarTypeTable[0].On = 1;
    StarTypeTable[0].Count = 40;
    SetRenderPicture(800, 600);
    UpdateStarField(0);
    const std::vector<Star> full = Stars();
    ASSERT_EQ(full.size(), 40u);
    UpdateStarField(2);
    SetRenderPicture(400, 300);  // 120,000 pixels: d = 4
    UpdateStarField(0);
    const std::vector<Star> small = Stars();
    ASSERT_EQ(small.size(), 10u);
    // The skipped stars still use up their random numbers: small star 0 is full star 3, and small
    // star 9 is full star 39. If the generator ran only for the stars kept, the small picture
    // would show other stars.
    for (std::size_t k = 0; k < small.size(); ++k) EXPECT_EQ(small[k], full[4 * k + 3]) << "star " << k;
}

TEST_F(StarFieldScene, EachTypeHasItsOwnSeedAndTheSameSeedRepeats) {
    // The types are stored one after the other, so elements 0 to 4 belong to type 1 and 5 to 9 to
    // type 2.
    for (int j : {1, 2}) StarTypeTable[j].On = 1, StarTypeTable[j].Count = 5;
    SetRenderPicture(800, 600);
    UpdateStarField(0);
    const std::vector<Star> both = Stars();
    ASSERT_EQ(both.size(), 10u);
    EXPECT_NE(both[0], both[5]);  // same settings, other seed
    UpdateStarField(2);
    StarTypeTable[1].On = 0;
    UpdateStarField(0);
    const std::vector<Star> second = Stars();
    ASSERT_EQ(second.size(), 5u);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(second[k], both[5 + k]);  // type 2 alone: the same stars
}

// If a deviation of zero skipped its random numbers, the stars after the first would be made from
// shifted numbers. Comparing the positions of all four stars reveals that.
TEST_F(StarFieldScene, AColourDeviationOfZeroStillUsesThreeNumbers) {
    StarTypeTable[0].On = 1;
    StarTypeTable[0].Count = 4;
    SetRenderPicture(800, 600);
    UpdateStarField(0);
    const std::vector<Star> varied = Stars();
    UpdateStarField(2);
    StarTypeTable[0].ColorDeviation = 0;
    UpdateStarField(0);
    const std::vector<Star> plain = Stars();
    ASSERT_EQ(plain.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(plain[k].x, varied[k].x);
        EXPECT_EQ(plain[k].z, varied[k].z);
        // 0.5, 0.6, 0.7 x 255 rounded.
        EXPECT_EQ(plain[k].r, 128);
        EXPECT_EQ(plain[k].g, 153);
        // 0.5 x 255 = 127.5 goes up to 128 while 0.7 x 255 = 178.5 goes down to 178, in keeping
        // with halves rounded to even.
        EXPECT_EQ(plain[k].b, 178);
    }
}

// The free memory must be greater than the need plus 2097152, not just equal to it. The need is
// 30045 bytes, so a cap of 2127197 is refused and 2127198 is accepted.
TEST_F(StarFieldScene, MemoryExactlyAtTheBudgetRefusesWithMessage189) {
    // 100 x 100 pixels: d = 48, ceiling(100 / 48) = 3 stars; 3 x 15 + 30000 bytes.
    SetRenderPicture(100, 100);
    StarTypeTable[0].On = 1;
    StarTypeTable[0].Count = 100;
    StarTypeTable[1].On = 1;
    // A negative count must add no stars and must not lower the memory total either.
    StarTypeTable[1].Count = -5;  // a damaged file: no stars
    const std::int32_t needed = 3 * 15 + 30000;
    FreeMemoryCap = needed + 2097152;
    UpdateStarField(0);
    EXPECT_EQ(StarFieldTooLarge, 255);
    EXPECT_EQ(StarFieldBusy, 0);
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_TRUE(StarX.empty());

    // Clearing the counter by hand lets the zero below prove that the second call queued nothing.
    // That call also has to take back the too-large flag left by the refusal.
    QueuedMessageCount = 0;
    FreeMemoryCap = needed + 2097152 + 1;
    UpdateStarField(0);
    EXPECT_EQ(StarFieldTooLarge, 0);
    EXPECT_EQ(StarFieldBusy, 255);
    EXPECT_EQ(QueuedMessageCount, 0);
    EXPECT_EQ(StarX.size(), 3u);
    EXPECT_EQ(BackgroundImageR.Size(), 101u * 101u);  // columns and rows 0..100
}

TEST_F(StarFieldScene, OnlyADrawnSkyOutsidePreviewsAndAutostereogramsMakesAField) {
    struct Case {
        int renderFlag, on, type, quick, stereo;
        bool made;
    } cases[] = {
        {1, 1, 1, 0, 0, true},  {1, 1, 2, 0, 0, true},  {0, 1, 1, 0, 0, false}, {1, 0, 1, 0, 0, false},
        {1, 1, 0, 0, 0, false}, {1, 1, 5, 0, 0, false}, {1, 1, 1, 255, 0, false}, {1, 1, 1, 0, 1, false},
    };
    // Each refused row differs from the accepted first row in exactly one setting, so a failure
    // points at the condition responsible.
    StarTypeTable[0].On = 1;
    StarTypeTable[0].Count = 3;
    for (const Case& c : cases) {
        RenderFlags[0] = static_cast<std::int16_t>(c.renderFlag);
        StarFieldOn = static_cast<std::int16_t>(c.on);
        BackgroundType = static_cast<std::int16_t>(c.type);
        QuickRenderMode = static_cast<std::uint8_t>(c.quick);
        AutostereoRender = static_cast<std::int16_t>(c.stereo);
        StarFieldBusy = 255;  // a stale flag is cleared where no field applies
        UpdateStarField(0);
        EXPECT_EQ(StarFieldBusy != 0, c.made) << c.renderFlag << c.on << c.type << c.quick << c.stereo;
        // The accepted settings come back before the clean-up call, so it runs under the same
        // conditions after every row.
        RenderFlags[0] = 1, StarFieldOn = 1, BackgroundType = 1, QuickRenderMode = 0, AutostereoRender = 0;
        UpdateStarField(2);
    }
}

TEST_F(StarFieldScene, BrightnessFallsWithDistanceToAQuarterAndNeverBelowAShare) {
    struct Case {
        double distance, lens, intensity;
        int expected;  // grey 200 times the brightness, rounded
    } cases[] = {
        {16777216, 100, 0.8, 160},  // at FarDistance: the intensity
        {33554432, 100, 0.8, 40},   // at 2^25: a quarter of it
        {33554432, 0, 1.0, 10},     // the lens takes the quarter away: the floor of 0.05
        {1000000, 100, 1.0, 200},   // nearer than FarDistance: limited to 1
    };
    for (const Case& c : cases) {
        // The star lies on the view axis and stays at (400, 300) whatever the lens, so changing
        // CameraFocus affects its brightness alone.
        OneStar(0, 0, 0, c.distance, 200);
        CameraFocus = c.lens;
        StarFieldIntensity = c.intensity;
        DrawStarField();
        EXPECT_EQ(Layer(400, 300), c.expected) << c.distance << " " << c.lens;
        EXPECT_EQ(LitPixels(), 1);
        UpdateStarField(2);
        StarTypeTable[0].On = 0;
    }
}

TEST_F(StarFieldScene, NearStarsAndStarsOutsideTheViewAreSkipped) {
    struct Case {
        double x, z;
        bool drawn;
    } cases[] = {{0, 31999, false}, {0, 32000, true}, {-40000, 32000, false}, {25000, 32000, true}};
    // The depth limit of 32000 is inclusive. At that depth, with a focal factor of 500, x = 25000
    // lands 390.6 pixels from the centre, just inside the half width of 400, while x = -40000
    // lands 625 pixels away.
    for (const Case& c : cases) {
        OneStar(0, c.x, 0, c.z, 200);
        DrawStarField();
        EXPECT_EQ(LitPixels(), c.drawn ? 1 : 0) << c.x << " " << c.z;
        UpdateStarField(2);
    }
}

TEST_F(StarFieldScene, AType1StarIsTwoFullAndSixHalfPixels) {
    OneStar(1, 0, 0, 1000000, 200);
    DrawStarField();
    EXPECT_EQ(Layer(400, 300), 200);
    EXPECT_EQ(Layer(401, 300), 200);
    for (auto [x, y] : {std::pair{400, 299}, {401, 299}, {400, 301}, {401, 301}, {399, 300}, {402, 300}})
        EXPECT_EQ(Layer(x, y), 100) << x << "," << y;
    // Two full and six half pixels make eight, so the corners of the shape, such as (399, 299),
    // must stay dark.
    EXPECT_EQ(LitPixels(), 8);
}

TEST_F(StarFieldScene, AType2StarIsACrossThatADimStarDrawsAsType1) {
    OneStar(2, 0, 0, 1000000, 200);
    DrawStarField();
    EXPECT_EQ(Layer(400, 300), 200);
    EXPECT_EQ(Layer(402, 300), 132);  // 200 x 0.66
    EXPECT_EQ(Layer(396, 300), 87);   // 132 x 0.66 = 87.12
    EXPECT_EQ(LitPixels(), 21);
    UpdateStarField(2);
    OneStar(2, 0, 0, 1000000, 200);
    StarFieldIntensity = 0.4;
    DrawStarField();
    EXPECT_EQ(LitPixels(), 8);
    // 200 x 0.4 = 80: being nearer than FarDistance does not lift a star above the set intensity.
    EXPECT_EQ(Layer(400, 300), 80);
}

TEST_F(StarFieldScene, AType3StarNearEnoughHasTheLargestRadius) {
    // FocalFactor 500: radius 80 up to depth 65536 x 500 / 80 = 409600.
    for (double z : {409600.0, 200000.0}) {
        // Depth 200000 would give a radius of 163.84, so it tests the limit of 80, while 409600
        // reaches 80 exactly.
        OneStar(3, 0, 0, z, 240);
        DrawStarField();
        EXPECT_EQ(Layer(400, 300), 240);
        EXPECT_EQ(Layer(400 + 79, 300), 3);  // 240 x (1 - 79 / 80)
        EXPECT_EQ(Layer(400, 300 - 79), 3);
        EXPECT_EQ(Layer(400 + 81, 300), 0);
        UpdateStarField(2);
    }
    OneStar(3, 0, 0, 819200, 240);  // radius 40
    DrawStarField();
    // 65536 x 500 / 819200 = 40, and the linear fall gives 240 x (1 - 39 / 40) = 6.
    EXPECT_EQ(Layer(400 + 39, 300), 6);
    EXPECT_EQ(Layer(400 + 79, 300), 0);
}

TEST_F(StarFieldScene, AStarMovedOutOfTheCubeReentersMirrored) {
    StarTypeTable[0].On = 1;
    StarTypeTable[0].Count = 2;
    SetRenderPicture(800, 600);
    UpdateStarField(0);
    ASSERT_EQ(StarX.size(), 2u);
    // The camera looks along -z: the stars move along +z by 655360 a frame.
    ObjectFrame(1, 4, 2) = 1;
    ObjectFrame(1, 5, 2) = 0;
    // Star 0 sits 100 units inside the face at 33554432, so one step carries it out; star 1 has
    // room to move.
    StarX[0] = 5, StarY[0] = -7, StarZ[0] = 33554432 - 100;
    StarX[1] = 5, StarY[1] = -7, StarZ[1] = 1000;
    UpdateStarField(1);
    // All three coordinates are negated from where the star was before the step, not after it. The
    // colours are set to 0 on both sides to compare positions only.
    EXPECT_EQ(Star({StarX[0], StarY[0], StarZ[0], 0, 0, 0}), Star({-5, 7, -(33554432 - 100), 0, 0, 0}));
    EXPECT_EQ(StarZ[1], 1000 + 655360);
    AnimFramesPerSecond = 50;  // half the step at twice the frame rate
    UpdateStarField(1);
    EXPECT_EQ(StarZ[1], 1000 + 655360 + 327680);
}

}  // namespace
}  // namespace shading_test
