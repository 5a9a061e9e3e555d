// The camera's lens and the background's sky, colour range and cloud layers between two keys.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "animation/camera_background_keys.h"
#include "environment/background_model.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "key_scene.h"
#include "tools/camera_services.h"

namespace {

using Entry = std::array<int, 4>;  // position, red, green, blue

// The background with keys 1 and 2 at frames 11 and 21 of its track 3. The interpolator is
// handed the slots (1, 2): frame 11 is f = 0, frame 16 f = 0.5, frame 21 f = 1.
class BackgroundKeysTest : public key_scene::KeyScene {
protected:
    void SetUp() override {
        KeyScene::SetUp();
        CreateBackgroundObject();
        b = BackgroundObject;
        SetKeyFrames(b, 3, {11, 21});
    }
    // Key k's colour range: the entries with the count in the first position byte (or `count`
    // when given), the bytes behind them left at 0.
    static void SetMap(int k, const std::vector<Entry>& entries, int count = -1) {
        for (int i = 0; i < 120; ++i) KeyBackgroundColorMap(k, i) = 0;
        for (std::size_t i = 0; i < entries.size(); ++i)
            for (int c = 0; c < 4; ++c) KeyBackgroundColorMap(k, 4 * static_cast<int>(i) + c) = entries[i][c];
        KeyBackgroundColorMap(k, 0) = static_cast<std::uint8_t>(count >= 0 ? count : static_cast<int>(entries.size()));
    }
    // The entries of the live colour range up to its count, the first one's position read as 0.
    static std::vector<Entry> LiveMap() {
        std::vector<Entry> out;
        const int count = BackgroundColorMap.Entries[0].Position;
        for (int i = 0; i < count && i < 30; ++i) {
            const auto& e = BackgroundColorMap.Entries[i];
            out.push_back({i == 0 ? 0 : e.Position, e.Red, e.Green, e.Blue});
        }
        return out;
    }
    void At(int frame) {
        CurrentFrame = frame;
        InterpolateBackgroundKeys(b, 1, 2);
    }
    int b = 0;
};

// Two entries (0, 100) to four (0, 30, 60, 100): the earlier map lends its last entry to the
// missing ones (0, 100, 100, 100), and equal positions merge away again at f = 0.
TEST_F(BackgroundKeysTest, AColourRangeOfTwoEntriesBlendsIntoOneOfFour) {
    SetMap(1, {{0, 0, 0, 0}, {100, 200, 100, 50}});
    SetMap(2, {{0, 100, 100, 100}, {30, 0, 0, 0}, {60, 50, 50, 50}, {100, 250, 250, 250}});
    struct Case {
        int frame;
        std::vector<Entry> want;
    };
    const Case cases[] = {
        {11, {{0, 0, 0, 0}, {100, 200, 100, 50}}},
        // 100 + round(-35), 100 + round(-20); colours 200 + round(-100), 100 + round(-25) = 75 ...
        {16, {{0, 50, 50, 50}, {65, 100, 50, 25}, {80, 125, 75, 50}, {100, 225, 175, 150}}},
        {21, {{0, 100, 100, 100}, {30, 0, 0, 0}, {60, 50, 50, 50}, {100, 250, 250, 250}}},
    };
    for (const Case& c : cases) {
        At(c.frame);
        EXPECT_EQ(LiveMap(), c.want) << "frame " << c.frame;
        EXPECT_EQ(BackgroundColorMap.Entries[0].Position, c.want.size()) << "count at frame " << c.frame;
    }
}

// Entries that come to the same position collapse into the later one; the first entry stands at 0.
TEST_F(BackgroundKeysTest, EntriesAtTheSamePositionCollapseIntoTheLaterOne) {
    SetMap(1, {{0, 1, 1, 1}, {40, 10, 0, 0}, {60, 20, 0, 0}, {100, 5, 5, 5}});
    SetMap(2, {{0, 1, 1, 1}, {60, 30, 0, 0}, {40, 40, 0, 0}, {100, 5, 5, 5}});
    At(16);
    EXPECT_EQ(LiveMap(), (std::vector<Entry>{{0, 1, 1, 1}, {50, 30, 0, 0}, {100, 5, 5, 5}}));

    SetMap(1, {{0, 10, 0, 0}, {0, 20, 0, 0}, {100, 30, 0, 0}});
    SetMap(2, {{0, 10, 0, 0}, {0, 20, 0, 0}, {100, 30, 0, 0}});
    At(16);
    EXPECT_EQ(LiveMap(), (std::vector<Entry>{{0, 20, 0, 0}, {100, 30, 0, 0}}));
}

// A damaged count byte is taken within 1..30, and only entries inside the count are compared:
// stale bytes behind the live map never remove its last entry.
TEST_F(BackgroundKeysTest, DamagedCountsStayWithinTheMapAndStaleBytesAreNotCompared) {
    std::vector<Entry> thirty;
    for (int i = 0; i < 30; ++i) thirty.push_back({3 * i, i, 2 * i, 255 - i});
    for (int count : {30, 200, 255}) {
        SetMap(1, thirty, 30);
        SetMap(2, thirty, count);
        At(16);
        EXPECT_EQ(LiveMap(), thirty) << "count byte " << count;
    }
    // Behind a live map of three entries lies a stale fourth at the last entry's position.
    BackgroundColorMap.Entries[3] = {100, 9, 9, 9};
    SetMap(1, {{0, 0, 0, 0}, {50, 0, 0, 0}, {100, 0, 0, 0}});
    SetMap(2, {{0, 0, 0, 0}, {50, 0, 0, 0}, {100, 0, 0, 0}});
    At(16);
    EXPECT_EQ(LiveMap().size(), 3u);
    // A count byte of 0 counts as one entry.
    SetMap(1, {{0, 10, 10, 10}}, 0);
    SetMap(2, {{0, 30, 30, 30}}, 0);
    At(16);
    EXPECT_EQ(LiveMap(), (std::vector<Entry>{{0, 20, 20, 20}}));
}

// Every real of the background key reaches its own sky value; the fog colour and density of
// older files (components 0..2 and 9) reach none. Key 1 holds c, key 2 c + 10 for component c.
TEST_F(BackgroundKeysTest, EachComponentMovesItsOwnSkyValue) {
    for (int c = 0; c < 36; ++c) KeyBackgroundValues(1, c) = c, KeyBackgroundValues(2, c) = c + 10;
    KeyBackgroundValues(1, 6) = 170, KeyBackgroundValues(2, 6) = -170;
    KeyBackgroundValues(1, 26) = 1000, KeyBackgroundValues(2, 26) = 1003;
    SetMap(1, {{0, 0, 0, 0}});
    SetMap(2, {{0, 0, 0, 0}});
    const double diffusion = GroundFogDiffusion, intensity = PrecipitationIntensity, random = StarFieldRandom;
    At(16);
    struct Case {
        const char* name;
        double got;
        int component;
    };
    const Case cases[] = {
        {"HazeColorR", HazeColorR, 3},
        {"HazeColorG", HazeColorG, 4},
        {"HazeColorB", HazeColorB, 5},
        {"AtmosphereDensity", AtmosphereDensity, 7},
        {"AtmosphereFogDensity", AtmosphereFogDensity, 8},
        {"SunDistortionAngle", SunDistortionAngle, 10},
        {"SunDistortionFilter", SunDistortionFilter, 11},
        {"AtmosphereRedColorR", AtmosphereRedColorR, 12},
        {"AtmosphereRedColorG", AtmosphereRedColorG, 13},
        {"AtmosphereRedColorB", AtmosphereRedColorB, 14},
        {"AtmosphereFogHeight", AtmosphereFogHeight, 15},
        {"GroundFogHeight", GroundFogHeight, 16},
        {"GroundFogGroundHeight", GroundFogGroundHeight, 17},
        {"GroundFogDensity", GroundFogDensity, 18},
        {"AtmosphereFogGroundHeight", AtmosphereFogGroundHeight, 19},
        {"GroundFogVelocity", GroundFogVelocity, 20},
        {"GroundFogVolTurbulence", GroundFogVolTurbulence, 21},
        {"AtmosphereFb", AtmosphereFb, 22},
        {"AtmosphereBlueColorR", AtmosphereBlueColorR, 23},
        {"AtmosphereBlueColorG", AtmosphereBlueColorG, 24},
        {"AtmosphereBlueColorB", AtmosphereBlueColorB, 25},
        {"PrecipitationVelocity", PrecipitationVelocity, 27},
        {"PrecipitationWindFactor", PrecipitationWindFactor, 28},
        {"PrecipitationTurbulence", PrecipitationTurbulence, 29},
        {"RainbowIntensity", RainbowIntensity, 30},
        {"Rainbow2Intensity", Rainbow2Intensity, 31},
        {"RainbowCaustic", RainbowCaustic, 32},
        {"RainbowHeight", RainbowHeight, 33},
        {"StarFieldVelocity", StarFieldVelocity, 34},
        {"StarFieldIntensity", StarFieldIntensity, 35},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.component + 5) << c.name;
    EXPECT_DOUBLE_EQ(ColorRangeAngle, 180);  // 170 to -170 through 180
    EXPECT_EQ(PrecipitationCount, 1002);     // 1000 + round(1.5)
    EXPECT_EQ(GroundFogDiffusion, diffusion);
    EXPECT_EQ(PrecipitationIntensity, intensity);
    EXPECT_EQ(StarFieldRandom, random);
}

// The precipitation count moves from the earlier key's value rounded.
TEST_F(BackgroundKeysTest, ThePrecipitationCountStartsFromTheRoundedEarlierValue) {
    SetKeyFrames(b, 3, {11, 15});  // frame 12: f = 0.25, frame 13: f = 0.5
    struct Case {
        double a, b;
        int frame, want;
    };
    const Case cases[] = {
        {1000, 2000, 12, 1250},
        {999.6, 2000, 12, 1250},
        {999.6, 1001, 13, 1000},  // 1000 + round(0.5); from 999.6 itself it would be 1001
        {999.6, 1001, 11, 1000},  // f = 0
    };
    for (const Case& c : cases) {
        KeyBackgroundValues(1, 26) = c.a, KeyBackgroundValues(2, 26) = c.b;
        At(c.frame);
        EXPECT_EQ(PrecipitationCount, c.want) << c.a << " to " << c.b << " at frame " << c.frame;
    }
}

TEST_F(BackgroundKeysTest, OnlyTheCloudLayersInUseChange) {
    CloudLayerLast = 2;
    for (int layer = 0; layer < 10; ++layer) {
        CloudLayerTable[layer].Height = -1;
        CloudLayerTable[layer].Vsc = -1;
        KeyCloudLayers(1, layer, 0) = 100 * layer, KeyCloudLayers(2, layer, 0) = 100 * layer + 10;
        KeyCloudLayers(1, layer, 11) = layer, KeyCloudLayers(2, layer, 11) = layer + 1;
    }
    At(16);
    for (int layer = 0; layer < 10; ++layer) {
        const bool used = layer <= 2;
        EXPECT_DOUBLE_EQ(CloudLayerTable[layer].Height, used ? 100 * layer + 5 : -1) << layer;
        EXPECT_DOUBLE_EQ(CloudLayerTable[layer].Vsc, used ? layer + 0.5 : -1) << layer;
    }
}

TEST_F(BackgroundKeysTest, TheCameraLensMovesLinearly) {
    ResetCamera();
    const int c = CameraObject;
    SetKeyFrames(c, 3, {11, 21});
    KeyCameraFocus(1) = 35, KeyCameraFocus(2) = 70;
    struct Case {
        int frame;
        double want;
    };
    for (const Case& k : {Case{11, 35}, Case{16, 52.5}, Case{21, 70}}) {
        CurrentFrame = k.frame;
        InterpolateCameraKeys(c, 1, 2);
        EXPECT_DOUBLE_EQ(CameraFocus, k.want) << k.frame;
    }
    CurrentFrame = 40;
    InterpolateCameraKeys(c, 2, 2);
    EXPECT_DOUBLE_EQ(CameraFocus, 70);
}

}  // namespace
