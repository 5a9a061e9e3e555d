// What the sky preparation leaves for a frame: flags, suns, fog colour, the image corners with
// their steps, the drift of fog and clouds summed up to the frame, the clouds' order and octaves.
#include "render_control_fixture.h"

#include <cmath>

#include "animation/track_services.h"
#include "environment/sky_tables.h"
#include "materials/material_editor_state.h"
#include "model/key_tables.h"
#include "model/matrix.h"
#include "model/scene_objects.h"
#include "raytrace/raytrace_settings.h"
#include "render/sky_frame.h"
#include "render/sky_preparation.h"
#include "shading/shading_tables.h"
#include "tools/camera_services.h"
#include "viewport/camera_space.h"

namespace render_control_test {
namespace {

// Each test starts from one visible background object with fog, atmosphere and cloud extras off,
// switches on the few settings it is about, and runs PrepareSkyForRender, whose results are read
// back from the global tables. A test may run the preparation several times, so what it leaves
// must depend on the current settings and not on the previous run.
class SkyPreparationTest : public RenderControlScene {
protected:
    void SetUp() override {
        RenderControlScene::SetUp();
        background_ = AddVisible(KindBackground);
        BackgroundObject = static_cast<std::int16_t>(background_);
        // Both this flag and the type on the next line are needed for a sky: a flag of 0, or a
        // type of 0 or 5, makes the preparation clear every sky flag.
        RenderFlags[0] = 1;
        BackgroundType = 1;
        GroundFogOn = GroundFogAnimOn = 0;
        AtmosphereOn = AtmosphereFbOn = AtmosphereFrOn = 0;
        FogShadeOn = 0;
        CloudLayerTable.assign(10, CloudLayerRecord{});
        // The index of the last layer, not a count: 0 still means one layer, and the order test
        // sets 4 for five layers.
        CloudLayerLast = 0;
        EditorPreviewRender = 0;
        ImageWidth = 640, ImageHeight = 480;
        // With the zoom of 2000 below, 536870.912 x 2000 = 1073741824 = 2^30, the distance at
        // which the sun test expects its sun.
        SunDistance = 536870.912;
        CameraZoom = 2000;
        CameraMatrix = Matrix3{};
        for (int i = 1; i <= 3; ++i) CameraMatrix(i, i) = 1;
        // The tests write key rows 0 and 1 straight into these tables, so their size is checked
        // before any key is set.
        ASSERT_GE(KeyBackgroundValues.Upper(0), 3);
        ASSERT_GE(KeyCloudLayers.Upper(0), 3);
    }
    // Key k of the background's track at the frame, with its fog velocity and layer 0's speed.
    void Key(int k, int frame, double fogVelocity, double cloudVelocity = 0) {
        // Object numbers start at 1 but the key tables' object index starts at 0, hence
        // background_ - 1 here and in TrackKeyCount.
        KeyFrame(k, background_ - 1, 3) = frame;
        KeyBackgroundValues(k, 20) = fogVelocity;
        KeyCloudLayers(k, 0, 9) = cloudVelocity;
        // The entry holds the highest key index, so a lone key 0 leaves it at 0; the max keeps a
        // later call for a lower key from shortening the track.
        TrackKeyCount(background_ - 1, 3) =
            static_cast<std::int16_t>(std::max<int>(k, TrackKeyCount(background_ - 1, 3)));
    }
    // Runs the whole preparation for one frame. Frames may be asked for in any order, since the
    // drift is summed afresh each time: the fog test goes from frame 5 back to frame 2.
    static double FogDriftAt(int frame) {
        CurrentFrame = frame;
        PrepareSkyForRender();
        return GroundFogAnimOffset;
    }
    int background_ = 0;
};

TEST_F(SkyPreparationTest, WithoutASkyInTheRenderEveryFlagIsClear) {
    const int sun = AddLight(1);
    LightRecordTable[sun].IsSun = 1, LightOn[sun] = 1;
    GroundFogOn = AtmosphereOn = AtmosphereFbOn = 1;
    struct Case {
        const char* what;
        int inRender, type;
    } cases[] = {{"no background in the render", 0, 1}, {"colour range", 1, 0}, {"picture", 1, 5}};
    for (const Case& c : cases) {
        // Stale values go in first, so the zeros below prove that the preparation clears them; the
        // switched-on sun light shows that a light alone does not bring suns back.
        GroundFogActive = AtmosphericFogActive = AtmosphereTintActive = SunsPresent = 255;
        SunCount = 3;
        RenderFlags[0] = static_cast<std::int16_t>(c.inRender);
        BackgroundType = static_cast<std::int16_t>(c.type);
        PrepareSkyForRender();
        EXPECT_EQ(GroundFogActive | AtmosphericFogActive | AtmosphereTintActive | SunsPresent, 0) << c.what;
        EXPECT_EQ(SunCount, 0) << c.what;
    }
}

TEST_F(SkyPreparationTest, SwitchedOnSunLightsStandOppositeToTheirDirection) {
    const int lamp = AddLight(2);
    const int off = AddLight(1);
    const int sun = AddLight(1);
    // Three lights separate the two conditions: the lamp is on but no sun, the second is a sun but
    // off, and only the third is both.
    LightRecordTable[off].IsSun = LightRecordTable[sun].IsSun = 1;
    LightOn[lamp] = LightOn[sun] = 1, LightOn[off] = 0;
    LightDirectionVector(sun, 0) = 0, LightDirectionVector(sun, 1) = -1, LightDirectionVector(sun, 2) = 0;
    LightRecordTable[sun].SunWorkA = 7, LightRecordTable[sun].SunWorkB = 7;
    PrepareSkyForRender();
    EXPECT_EQ(SunsPresent & 1, 1);
    ASSERT_EQ(SunCount, 1);
    // The sun list and its data start at entry 1. The position is the negated direction times
    // 2^30, so (0, -1, 0) puts the sun straight up.
    EXPECT_EQ(SunLightList[1], sun);
    EXPECT_DOUBLE_EQ(SunSkyData(1, 0), 0);
    EXPECT_DOUBLE_EQ(SunSkyData(1, 1), 1073741824.0);  // 2^30
    EXPECT_DOUBLE_EQ(SunSkyData(1, 2), 0);
    EXPECT_EQ(LightRecordTable[sun].SunWorkA, 0);
    EXPECT_EQ(LightRecordTable[sun].SunWorkB, 0);

    LightOn[sun] = 0;
    PrepareSkyForRender();
    EXPECT_EQ(SunCount, 0);
    EXPECT_EQ(SunsPresent, 0);
}

TEST_F(SkyPreparationTest, TheFogTakesTheLightOfAmbientAndParallelLights) {
    const int ambient = AddLight(0), parallel = AddLight(1), point = AddLight(2);
    for (int L : {ambient, parallel, point}) LightOn[L] = 1;
    auto colour = [](int L, float r, float g, float b) {
        LightRecordTable[L].ColorR = r, LightRecordTable[L].ColorG = g, LightRecordTable[L].ColorB = b;
    };
    colour(ambient, 1, 1, 1);
    colour(parallel, 0.6f, 0.6f, 0.6f);
    // The point light stays at full white throughout; the 0.15 result further down would be far
    // brighter if it counted.
    colour(point, 1, 1, 1);
    GroundFogDiffusion = 0.5;
    HazeColorR = 0.2, HazeColorG = 0.4, HazeColorB = 0.6;
    FogShadeOn = 1;
    PrepareSkyForRender();
    // Light 0.5 + 0.6 clamped to 1; (0.5 + 0.5 haze) x 1.
    EXPECT_NEAR(FogColorR, 0.6, 1e-12);
    EXPECT_NEAR(FogColorG, 0.7, 1e-12);
    EXPECT_NEAR(FogColorB, 0.8, 1e-12);
    // The two shares add up to 0.5.
    EXPECT_NEAR(FogLitShare, 0.2665, 1e-12);
    EXPECT_NEAR(FogFlatShare, 0.2335, 1e-12);

    // Only the parallel light at a quarter: (0.5 + 0.5 haze) x 0.15.
    colour(ambient, 0, 0, 0);
    colour(parallel, 0.15f, 0.15f, 0.15f);
    PrepareSkyForRender();
    // The tolerance is wider here because 0.15f is a float; in the first case the clamp to 1 hid
    // that rounding.
    EXPECT_NEAR(FogColorG, 0.7 * 0.15, 1e-7);

    FogShadeOn = 0;
    PrepareSkyForRender();
    EXPECT_EQ(FogColorR, 0.2);
    EXPECT_EQ(FogColorG, 0.4);
    EXPECT_EQ(FogColorB, 0.6);
}

TEST_F(SkyPreparationTest, TheImageCornersTurnWithTheCamera) {
    ImagePlaneWidth = 4, ImagePlaneHeight = 3, FocalFactor = 5;
    PrepareSkyForRender();
    // Half the plane's size on each side at depth 5, in the order top left, top right, bottom
    // right, bottom left. The steps are 4 / 640 per column and -3 / 480 per row, negative because
    // rows run downwards.
    const double corners[4][3] = {{-2, 1.5, 5}, {2, 1.5, 5}, {2, -1.5, 5}, {-2, -1.5, 5}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(ImagePlaneCorners(c, i), corners[c][i]) << c << "," << i;
    EXPECT_DOUBLE_EQ(ImagePlaneColumnStep[0], 0.00625);
    EXPECT_DOUBLE_EQ(ImagePlaneColumnStep[1], 0);
    EXPECT_DOUBLE_EQ(ImagePlaneRowStep[1], -0.00625);
    EXPECT_DOUBLE_EQ(ImagePlaneRowStep[0], 0);

    // Row i of the matrix makes component i: x takes y, y takes z, z takes x.
    CameraMatrix = Matrix3{};
    CameraMatrix(1, 2) = CameraMatrix(2, 3) = CameraMatrix(3, 1) = 1;
    PrepareSkyForRender();
    // Corner 0 was (-2, 1.5, 5) and becomes (1.5, 5, -2); the column step along x moves to z in
    // the same way.
    EXPECT_DOUBLE_EQ(ImagePlaneCorners(0, 0), 1.5);
    EXPECT_DOUBLE_EQ(ImagePlaneCorners(0, 1), 5);
    EXPECT_DOUBLE_EQ(ImagePlaneCorners(0, 2), -2);
    EXPECT_DOUBLE_EQ(ImagePlaneColumnStep[2], 0.00625);
}

TEST_F(SkyPreparationTest, TheGroundFogDriftIsSummedFromFrameTwo) {
    GroundFogOn = 1;
    Key(0, 0, 0.01);  // a constant velocity of 0.01 moves 0.5 per frame
    EXPECT_EQ(FogDriftAt(0), 0);
    EXPECT_EQ(FogDriftAt(1), 0);
    GroundFogAnimOn = 1;
    EXPECT_EQ(FogDriftAt(0), 0);
    EXPECT_EQ(FogDriftAt(1), 0);
    EXPECT_NEAR(FogDriftAt(2), 0.5, 1e-12);
    // Frames 2 to 5 each add 0.5: 4 x 0.5 = 2.
    EXPECT_NEAR(FogDriftAt(5), 2.0, 1e-12);
    EXPECT_EQ(GroundFogActive & 1, 1);

    // Rising to velocity 1 (100 per frame) at frame 3: frame 2 lies halfway, 0.505 gives 50.25.
    Key(1, 3, 1.0);
    // The sums run 50.25, then 50.25 + 100 at the key, then another 100 at frame 4, where the last
    // key's velocity holds.
    EXPECT_NEAR(FogDriftAt(2), 50.25, 1e-9);
    EXPECT_NEAR(FogDriftAt(3), 150.25, 1e-9);
    EXPECT_NEAR(FogDriftAt(4), 250.25, 1e-9);
}

// A single key at frame 1 holds from frame 2 on: every frame moves by that key's velocity 1.
TEST_F(SkyPreparationTest, TheGroundFogDriftHoldsTheLastKeyOnceItIsPassed) {
    GroundFogOn = GroundFogAnimOn = 1;
    Key(0, 0, 0.01);
    Key(1, 1, 1.0);
    EXPECT_NEAR(FogDriftAt(2), 100, 1e-9);
    EXPECT_NEAR(FogDriftAt(4), 300, 1e-9);
}

TEST_F(SkyPreparationTest, CloudsDriftByTheirKeyedSpeedInTheUsersFrames) {
    BackgroundType = 2;
    CloudLayerLast = 1;
    CloudLayerTable[0].MovementOn = 1;
    // A leftover distance on a layer that does not move, which the preparation must reset to 0.
    CloudLayerTable[1].MoveDistance = 9;
    Key(0, 0, 0.01, 3);
    struct Case {
        const char* what;
        int frame, fields, blur, inbetweens;
        double drift;
    } cases[] = {
        {"frame 1", 1, 0, 0, 0, 0},
        {"frame 5", 5, 0, 0, 0, 12},
        {"fields, frame 5", 5, 255, 0, 0, 6},
        {"motion blur, frame 4", 4, 0, 255, 2, 3},
        {"both, frame 3", 3, 255, 255, 1, 1.5},
    };
    // Drift is speed x (frame - 1), divided by 2 for fields and by inbetweens + 1 for motion blur.
    // The last case gives 3 x 2 / (2 x 2) = 1.5.
    for (const Case& c : cases) {
        CurrentFrame = c.frame;
        FieldRenderingActive = static_cast<std::uint8_t>(c.fields);
        MotionBlurActive = static_cast<std::uint8_t>(c.blur);
        MotionBlurInbetweens = static_cast<std::int16_t>(c.inbetweens);
        PrepareSkyForRender();
        EXPECT_NEAR(CloudLayerTable[0].MoveDistance, c.drift, 1e-12) << c.what;
        EXPECT_EQ(CloudLayerTable[1].MoveDistance, 0) << c.what;  // not moving
    }
}

TEST_F(SkyPreparationTest, CloudLayersAreDrawnHighestFirstEqualHeightsInOrder) {
    BackgroundType = 2;
    CloudLayerLast = 4;
    const double heights[] = {100, 300, 300, 200, 300};
    for (int q = 0; q <= 4; ++q) CloudLayerTable[q].Height = heights[q];
    PrepareSkyForRender();
    // Entry q names the layer drawn at place q, not the rank of layer q: the three layers of
    // height 300 come first as 1, 2, 4, then 3, and the lowest, 0, last.
    const int order[] = {1, 2, 4, 3, 0};
    for (int q = 0; q <= 4; ++q) EXPECT_EQ(CloudLayerTable[q].DrawOrder, order[q]) << q;
}

TEST_F(SkyPreparationTest, CloudOctavesFollowThePictureWidth) {
    BackgroundType = 2;
    struct Case {
        int width, preview, octaves;
    } cases[] = {{640, 0, 8}, {100, 0, 7}, {128, 0, 7}, {129, 0, 8}, {2, 0, 1}, {640, 255, 4}, {8, 255, 3}};
    // The count is the base-2 logarithm of the width rounded up, at most 8, or at most 4 in a
    // preview: 128 gives 7, 129 gives 8, and 640 would give 10 without the limit. The 8-pixel
    // preview stays below its limit with 3.
    for (const Case& c : cases) {
        ImageWidth = c.width;
        EditorPreviewRender = static_cast<std::uint8_t>(c.preview);
        PrepareSkyForRender();
        EXPECT_EQ(CloudOctaveCount, c.octaves) << c.width << " " << c.preview;
    }
}

}  // namespace
}  // namespace render_control_test
