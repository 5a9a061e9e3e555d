// The background: a new scene's sky, the older star-field rule, the cloud-layer presets and
// the operations that keep cloud layers and background keys in step, the plain black sky and
// the layout of a captured background key.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../project/project_scene.h"
#include "animation/key_capture.h"
#include "environment/background_keys.h"
#include "environment/background_model.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "project/project_file.h"

namespace {

// Compares the scene's global sky values, the cloud-layer table and the background's key tables
// with literal numbers. The setup builds a fresh scene and keeps the index of its background
// object in bg. A test then writes the globals or keys directly, runs one background operation and
// reads back both the live values and the keys. Sky key tables are addressed by key number alone,
// while key counts and key frames need bg - 1 and track 3. The star-field flag outlives a scene,
// so it is cleared before and after a test.
class BackgroundModel : public ::testing::Test {
protected:
    void SetUp() override {
        LegacyStarFieldRead = 0;
        qvtest::FreshProjectScene(true);
        bg = BackgroundObject;
    }
    void TearDown() override { LegacyStarFieldRead = 0; }
    // Background keys at the frames (keys 0..n - 1).
    void SetKeys(const std::vector<int>& frames) {
        // The stored count is the index of the last key, not the number of keys: frames {0, 20,
        // 60} store 2. The list must not be empty, or the count becomes -1. Only count and frames
        // are written; the key contents stay as they were.
        TrackKeyCount(bg - 1, 3) = static_cast<std::int16_t>(frames.size() - 1);
        for (std::size_t k = 0; k < frames.size(); ++k) KeyFrame(static_cast<int>(k), bg - 1, 3) = frames[k];
    }
    int bg = 0;
};

// Holds just the ten values that differ between the first layer and an added one. What both share
// is written out in ExpectPreset.
struct Preset {
    double Height, Transparency, Ambient, Density, Crispness, Turbulence, Frequency, Random, Step, Vsc;
};
constexpr Preset kFirst = {0.77, 0.15, 0.3, 2.3, 0.4, 0.15, 0.7, 0.86, 0.12, 0.27};
constexpr Preset kAdded = {0.8, 0.3, 0.5, 1, 0.2, 0.4, 1, 1, 0.07, 0.15};

// Equality is exact, so the record has to hold the very doubles of the presets, without rounding
// on the way.
void ExpectPreset(const CloudLayerRecord& c, const Preset& p) {
    EXPECT_EQ(c.Height, p.Height);
    EXPECT_EQ(c.Transparency, p.Transparency);
    EXPECT_EQ(c.Ambient, p.Ambient);
    EXPECT_EQ(c.Density, p.Density);
    EXPECT_EQ(c.Crispness, p.Crispness);
    EXPECT_EQ(c.Turbulence, p.Turbulence);
    EXPECT_EQ(c.Frequency, p.Frequency);
    EXPECT_EQ(c.Random, p.Random);
    EXPECT_EQ(c.Step, p.Step);
    EXPECT_EQ(c.Vsc, p.Vsc);
    EXPECT_EQ(c.ColorR, 1);
    EXPECT_EQ(c.ColorG, 1);
    EXPECT_EQ(c.ColorB, 1);
    EXPECT_EQ(c.Direction, -130);
    EXPECT_EQ(c.Velocity, 0.15);
    EXPECT_EQ(c.MovementOn, 0);
    EXPECT_EQ(c.MoveTurbulenceOn, 0);
    EXPECT_EQ(c.StripesOn, 0);
    EXPECT_EQ(c.StripeWidth, 400);
    EXPECT_EQ(c.StripeLength, 30000);
    EXPECT_EQ(c.StripeX, 0);
    EXPECT_EQ(c.StripeZ, 25000);
}

TEST_F(BackgroundModel, NewSceneSky) {
    ASSERT_GT(bg, 0);
    EXPECT_EQ(ObjectKind[bg], KindBackground);
    EXPECT_EQ(ObjectName[bg], "BACKGRND");
    EXPECT_EQ(ObjectPointCount[bg], 8);
    EXPECT_EQ(ObjectFacetCount[bg], 12);
    EXPECT_NEAR(ObjectBox(1, bg) - ObjectBox(0, bg), 30, 1e-9);
    EXPECT_EQ(BackgroundType, 2);
    EXPECT_EQ(SkyCloudsOn, 1);
    // Index of the last layer: 0 means that one layer exists.
    EXPECT_EQ(CloudLayerLast, 0);
    ExpectPreset(CloudLayerTable[0], kFirst);
    const std::uint8_t map[12] = {3, 75, 75, 154, 70, 75, 75, 154, 100, 225, 225, 240};
    // Reading the record as raw bytes checks its memory layout along with its values.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&BackgroundColorMap);
    for (int b = 0; b < 12; ++b) EXPECT_EQ(bytes[b], map[b]) << "byte " << b;
    EXPECT_EQ(AtmosphereOn, 1);
    EXPECT_EQ(AtmosphereFbOn, 1);
    EXPECT_EQ(AtmosphereFrOn, 1);
    EXPECT_EQ(GroundFogOn, 0);
    EXPECT_EQ(RainbowOn, 0);
    EXPECT_EQ(PrecipitationOn, 0);
    EXPECT_EQ(StarFieldOn, 0);
    EXPECT_EQ(SunDistortionOn, 1);
    EXPECT_EQ(SunDistortionAngle, 0.25);
    EXPECT_EQ(RainbowHeight, 55);
    EXPECT_EQ(GroundFogVelocity, 0.3);
    EXPECT_EQ(PrecipitationRadius, 500);
    // The loop below indexes four records, so a shorter table has to stop the test here.
    ASSERT_EQ(StarTypeTable.size(), 4u);
    const int counts[4] = {50000, 7500, 5000, 1000};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(StarTypeTable[t].On, 1);
        EXPECT_EQ(StarTypeTable[t].Count, counts[t]);
        EXPECT_EQ(StarTypeTable[t].ColorB, 1);
        EXPECT_EQ(StarTypeTable[t].ColorDeviation, 0.15);
    }
    EXPECT_EQ(BackgroundBitmapFile, "SUNSET.JPG");
    // The bitmap name is kept twice, in the global and in layer 0 of the background object, and
    // the two must agree. The layer names its file although it is switched off.
    EXPECT_EQ(BitmapLayerFile(0, bg), "SUNSET.JPG");
    EXPECT_EQ(BitmapLayerTable(0, bg).BilinearOn, 1);
    EXPECT_EQ(BitmapLayerTable(0, bg).On, 0);
    EXPECT_EQ(SurfaceRecordTable[bg].BitmapLayerCount, 1);
    EXPECT_EQ(ObjectVisible(ObjectGroup, bg), 0);
}

// Background creation during a file load must keep star values already read from the file, and
// reset them when none were read. The intensity is the exception: it goes from 0.5 to 1 in both
// cases.
TEST_F(BackgroundModel, OlderStarFieldBlockSurvivesTheNewBackground) {
    for (bool legacy : {true, false}) {
        SCOPED_TRACE(legacy ? "star-field block read" : "no star-field block");
        qvtest::FreshProjectScene(false);
        StarFieldOn = 1;
        StarFieldVelocity = 0.9;
        StarFieldRandom = 0.4;
        StarFieldIntensity = 0.5;
        // The values differ from a new scene's, so the result tells which side won: type 2 keeps a
        // count of 12 or gets 5000 back.
        StarTypeTable.assign(4, StarTypeRecord{0, 12, 0.1, 0.2, 0.3, 0.4});
        // Set after the fresh scene is built, so that the flag acts on the explicit creation
        // below.
        LegacyStarFieldRead = legacy ? 1 : 0;
        CreatingFromFile = 1;
        CreateBackgroundObject();
        CreatingFromFile = 0;
        EXPECT_EQ(StarFieldOn, legacy ? 1 : 0);
        EXPECT_EQ(StarFieldVelocity, legacy ? 0.9 : 0.3);
        EXPECT_EQ(StarFieldRandom, legacy ? 0.4 : 1);
        EXPECT_EQ(StarTypeTable[2].Count, legacy ? 12 : 5000);
        EXPECT_EQ(StarFieldIntensity, 1);
    }
}

// Layer 0 gets the first preset, layers 1 and 9 the added one, whether or not CloudLayerLast
// reaches them.
TEST_F(BackgroundModel, CloudPresetsKeepWorkValues) {
    struct Case {
        int layer;
        const Preset& preset;
    } cases[] = {{0, kFirst}, {1, kAdded}, {9, kAdded}};
    for (const Case& c : cases) {
        CloudLayerRecord& r = CloudLayerTable[c.layer];
        r.DrawOrder = 7;
        r.MoveDistance = 123.5;
        // Unlike the two work values above, the stripes belong to the preset: ExpectPreset wants
        // them back at 0.
        r.StripesOn = 1;
        SetDefaultCloudLayer(c.layer);
        SCOPED_TRACE(c.layer);
        ExpectPreset(r, c.preset);
        EXPECT_EQ(r.DrawOrder, 7);
        EXPECT_EQ(r.MoveDistance, 123.5);
    }
}

TEST_F(BackgroundModel, DefaultCloudKeyOfOlderFiles) {
    SetDefaultCloudKey(1);
    const double expected[12] = {0.5, 0, 1, 1, 1, 0.35, 1.3, 0.2, 0.2, 0.15, 0.14, 0.3};
    for (int c = 0; c < 12; ++c) EXPECT_EQ(KeyCloudLayers(1, 0, c), expected[c]) << "component " << c;
}

TEST_F(BackgroundModel, LayerAddedMidAnimationFillsEveryKey) {
    SetKeys({0, 20, 60});
    // No preset value is -1, so a component the fill skips shows up.
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 12; ++c) KeyCloudLayers(k, 1, c) = -1;
    // Frame 40 lies between the keys at 20 and 60. Filling must write the three existing keys and
    // add none, so the last key index stays 2.
    CurrentFrame = 40;
    // The layer gets its preset before the fill, because the fill copies the layer table into the
    // keys.
    CloudLayerLast = 1;
    SetDefaultCloudLayer(1);
    FillCloudLayerKeys(1);
    EXPECT_EQ(TrackKeyCount(bg - 1, 3), 2) << "no key at frame 40";
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(KeyCloudLayers(k, 1, c), CloudLayerTable[1].*CloudKeyField(c)) << "key " << k << " c " << c;
    // The loop above compares the keys with the table; these literals also pin the table and both
    // ends of the component order.
    EXPECT_EQ(KeyCloudLayers(2, 1, 0), kAdded.Height);
    EXPECT_EQ(KeyCloudLayers(2, 1, 11), kAdded.Vsc);
    CurrentFrame = 0;
}

TEST_F(BackgroundModel, DeletingALayerMovesLaterLayersDownInTableAndKeys) {
    SetKeys({0, 10, 30});
    CloudLayerLast = 2;
    // The hundreds name the layer a value came from: layer 2, key 1, component 5 holds 215. Values
    // within a layer stay below 32, so layers cannot be confused.
    for (int layer = 0; layer < 3; ++layer) {
        CloudLayerTable[layer].Random = 0.1 * (layer + 1);
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 12; ++c) KeyCloudLayers(k, layer, c) = 100 * layer + 10 * k + c;
    }
    DeleteCloudLayer(1);
    EXPECT_EQ(CloudLayerLast, 2) << "the caller lowers it";
    EXPECT_EQ(CloudLayerTable[0].Random, 0.1);
    // 0.1 * 3 in doubles is 0.30000000000000004, and the comparison is exact.
    EXPECT_EQ(CloudLayerTable[1].Random, 0.30000000000000004);
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 12; ++c) {
            EXPECT_EQ(KeyCloudLayers(k, 0, c), 10 * k + c);
            EXPECT_EQ(KeyCloudLayers(k, 1, c), 200 + 10 * k + c) << "key " << k << " c " << c;
        }

    // Layer 1 now holds what was layer 2, hence 200 + 20 + 5 = 225 below. Deleting it must not
    // pull in the old record still lying behind the last index.
    CloudLayerLast = 1;
    DeleteCloudLayer(1);  // the last layer: nothing moves
    EXPECT_EQ(CloudLayerTable[1].Random, 0.30000000000000004);
    EXPECT_EQ(KeyCloudLayers(2, 1, 5), 225);
    EXPECT_EQ(KeyCloudLayers(2, 0, 5), 25);
}

TEST_F(BackgroundModel, ResetGivesPlainBlackSkyInSceneAndEveryKey) {
    SetKeys({0, 5, 10, 15, 20});
    for (int k = 0; k < 5; ++k) {
        for (int b = 0; b < 120; ++b) KeyBackgroundColorMap(k, b) = 77;
        // A marker in a value the reset has no business with, different in each key.
        KeyBackgroundValues(k, 7) = 0.5 + k;
    }
    // Stars are switched on to show that the reset leaves them on, while clouds, fog, rainbow and
    // rain go off.
    StarFieldOn = 1;
    GroundFogOn = RainbowOn = 1;
    PrecipitationOn = 1;
    const CloudLayerRecord layer = CloudLayerTable[0];
    ResetBackgroundEffects();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&BackgroundColorMap);
    const std::uint8_t black[4] = {1, 0, 0, 0};
    for (int b = 0; b < 4; ++b) EXPECT_EQ(bytes[b], black[b]);
    for (int k = 0; k < 5; ++k) {
        for (int b = 0; b < 4; ++b) EXPECT_EQ(KeyBackgroundColorMap(k, b), black[b]) << "key " << k;
        EXPECT_EQ(KeyBackgroundValues(k, 7), 0.5 + k) << "other key values stay";
    }
    EXPECT_EQ(BackgroundType, 1);
    EXPECT_EQ(SkyCloudsOn, 0);
    EXPECT_EQ(AtmosphereOn, 0);
    EXPECT_EQ(GroundFogOn, 0);
    EXPECT_EQ(RainbowOn, 0);
    EXPECT_EQ(PrecipitationOn, 0);
    EXPECT_EQ(StarFieldOn, 1);
    // Switching the clouds off keeps the layer's settings.
    EXPECT_EQ(CloudLayerTable[0].Height, layer.Height);
}

TEST_F(BackgroundModel, CapturedKeyHoldsValuesAtTheirPositions) {
    HazeColorR = 0.11, HazeColorG = 0.12, HazeColorB = 0.13;
    PrecipitationCount = 4321;
    StarFieldIntensity = 0.66;
    CloudLayerLast = 1;
    SetDefaultCloudLayer(1);
    CloudLayerTable[1].Height = 0.42;
    CloudLayerTable[1].Vsc = 0.24;
    CaptureKeyState(bg, 0, 8, 3, true, true);
    EXPECT_EQ(KeyBackgroundValues(0, 3), 0.11);
    EXPECT_EQ(KeyBackgroundValues(0, 4), 0.12);
    EXPECT_EQ(KeyBackgroundValues(0, 5), 0.13);
    EXPECT_EQ(KeyBackgroundValues(0, 26), 4321);
    EXPECT_EQ(KeyBackgroundValues(0, 35), 0.66);
    const double layer1[12] = {0.42, 0.3, 1, 1, 1, 0.5, 1, 0.2, 0.4, 0.15, 0.07, 0.24};
    // Component order: height, transparency, three colours, ambient, density, crispness,
    // turbulence, velocity, step, Vsc. Frequency and Random are not keyed. Turbulence and velocity
    // are both 0.15 in layer 0, so only layer 1, with 0.4 and 0.15, shows which comes first.
    const double layer0[12] = {0.77, 0.15, 1, 1, 1, 0.3, 2.3, 0.4, 0.15, 0.15, 0.12, 0.27};
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(KeyCloudLayers(0, 0, c), layer0[c]) << "layer 0 component " << c;
        EXPECT_EQ(KeyCloudLayers(0, 1, c), layer1[c]) << "layer 1 component " << c;
    }
}

}  // namespace
