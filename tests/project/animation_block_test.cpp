#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "animation/animation_settings.h"
#include "animation/key_capture.h"
#include "animation/key_recording.h"
#include "environment/light_objects.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "model/call_record.h"
#include "model/scene_objects.h"
#include "project/animation_block.h"
#include "project/project_file.h"
#include "project/scene_clear.h"
#include "project_scene.h"
#include "project_test_support.h"
#include "tools/camera_services.h"

namespace {

using qvtest::Append;
using qvtest::Join;
using qvtest::QueuedSections;
using qvtest::ReadBytes;
using qvtest::WriteBytes;

std::string FileOf(const std::string& version, const std::vector<std::string>& body) {
    std::string s = "BRVK3D-QV-BIN010\n\rVERSION\n\r" + version + "\n\rDATE\n\rx\n\rOBJECTS\n\r1\n\rPOINTS\n\r0\n\r";
    for (const std::string& line : body) s += line + "\n\r";
    return s + ">EOF\n\r";
}

// The lines of one key: ">BEGIN_KEY", its frame, the payload lines, ">END_KEY".
std::vector<std::string> Key(int frame, const std::vector<std::string>& payload) {
    std::vector<std::string> lines = {">BEGIN_KEY", ">KEY_FRAMEPOINTER", std::to_string(frame)};
    lines.insert(lines.end(), payload.begin(), payload.end());
    lines.push_back(">END_KEY");
    return lines;
}

// Every value the seven tracks of object n hold, key by key, as numbers.
std::vector<double> TrackValues(int n) {
    const int r = n - 1;
    std::vector<double> v;
    for (int t = 0; t <= 6; ++t) {
        const int count = TrackKeyCount(r, t);
        Append(v, count);
        for (int k = 0; k <= count; ++k) {
            Append(v, KeyFrame(k, r, t), KeyAcceleration(k, r, t, 0), KeyAcceleration(k, r, t, 1));
            switch (t) {
                case 0:
                    Append(v, KeyPosition(k, r, 0), KeyPosition(k, r, 1), KeyPosition(k, r, 2), KeyBsplineOn(k, r));
                    break;
                case 1:
                    for (int row = 0; row <= 3; ++row)
                        Append(v, KeyRotationFrame(k, r, row, 0), KeyRotationFrame(k, r, row, 1),
                               KeyRotationFrame(k, r, row, 2));
                    Append(v, KeyRotationAngle(k, r), KeyKinematicData(k, r, 0), KeyKinematicData(k, r, 1),
                           KeyKinematicData(k, r, 2));
                    break;
                case 2:
                    Append(v, KeyScale(k, r, 0), KeyScale(k, r, 1), KeyScale(k, r, 2));
                    break;
                case 3:
                    if (ObjectKind[n] == KindCamera) {
                        Append(v, KeyCameraFocus(k));
                    } else if (ObjectKind[n] == KindBackground) {
                        for (int c = 3; c <= 35; ++c)
                            if (c != 9) Append(v, KeyBackgroundValues(k, c));
                        for (int b = 0; b < 4 * KeyBackgroundColorMap(k, 0); ++b)
                            Append(v, KeyBackgroundColorMap(k, b));
                        for (int l = 0; l <= CloudLayerLast; ++l)
                            for (int c = 0; c < 12; ++c) Append(v, KeyCloudLayers(k, l, c));
                    } else {
                        Append(v, KeyLightColors(k, r, 0), KeyLightColors(k, r, 2));
                        if (ObjectKind[n] == KindLight) {
                            Append(v, KeyLightColors(k, r, 1));
                            for (int i = 0; i <= 3; ++i) Append(v, KeyLightValues(k, r, i));
                            for (int i = 0; i <= 6; ++i) Append(v, KeyLightShape(k, r, i));
                            for (int i = 0; i <= 2; ++i) Append(v, KeyLightFlags(k, r, i));
                        }
                    }
                    break;
                case 4:
                    Append(v, KeyOff(k, r));
                    break;
                case 5:
                    Append(v, KeyDeformData(k, r, 0), KeyDeformData(k, r, 1), KeyDeformData(k, r, 2));
                    break;
                case 6:
                    for (int b = 0; b <= 51; ++b) Append(v, KeyMaterialBytes(k, r, b));
                    for (int p = 0; p <= 7; ++p) Append(v, KeyMaterialPercents(k, r, p));
                    break;
            }
        }
    }
    return v;
}

// Gives every key of every track of object n values of its own: `keys` keys on each track
// (two more on the data track), frames 10 apart after the rest key, ease values, the second position key a
// spline key and the second on/off key an off key. Reals are multiples of 1/8, colours whole
// bytes, so that both forms carry them exactly.
void FillKeys(int n, int keys, int seed) {
    const int r = n - 1;
    int i = seed * 100;
    auto next = [&i] { return ++i * 0.125; };
    for (int t = 0; t <= 6; ++t) {
        const int count = t == 3 ? keys + 2 : keys;
        TrackKeyCount(r, t) = static_cast<std::int16_t>(count);
        for (int k = 0; k <= count; ++k) {
            KeyFrame(k, r, t) = k == 0 ? 0 : k * 10 + t;  // the rest key stands at frame 0
            KeyAcceleration(k, r, t, 0) = static_cast<std::int16_t>(k * 7 + t);
            KeyAcceleration(k, r, t, 1) = static_cast<std::int16_t>(100 - k * 3 - t);
            switch (t) {
                case 0:
                    for (int a = 0; a < 3; ++a) KeyPosition(k, r, a) = next() - 40;
                    KeyBsplineOn(k, r) = k == 1;
                    break;
                case 1:
                    for (int row = 0; row <= 3; ++row)
                        for (int a = 0; a < 3; ++a) KeyRotationFrame(k, r, row, a) = next();
                    KeyRotationAngle(k, r) = next() + 6.5;  // beyond a whole turn
                    for (int a = 0; a < 3; ++a) KeyKinematicData(k, r, a) = -next();
                    break;
                case 2:
                    for (int a = 0; a < 3; ++a) KeyScale(k, r, a) = next();
                    break;
                case 3:
                    KeyLightColors(k, r, 0) = PackKeyColor(10 + k, 200 + seed, 255 - k);
                    KeyLightColors(k, r, 1) = PackKeyColor(k, seed, 128);
                    KeyLightColors(k, r, 2) = static_cast<std::uint32_t>(5000 + 100 * k + seed);
                    for (int v = 0; v <= 3; ++v) KeyLightValues(k, r, v) = next();
                    for (int s = 0; s <= 6; ++s) KeyLightShape(k, r, s) = static_cast<std::int16_t>(1 + s * 3 + k);
                    for (int f = 0; f <= 2; ++f) KeyLightFlags(k, r, f) = static_cast<std::uint8_t>(250 - f - k);
                    if (ObjectKind[n] == KindCamera) KeyCameraFocus(k) = next() * 10;
                    if (ObjectKind[n] == KindBackground) {
                        for (int c = 0; c <= 35; ++c)
                            KeyBackgroundValues(k, c) =
                                (c >= 3 && c <= 5) || (c >= 12 && c <= 14) || (c >= 23 && c <= 25) ? (c + k * 7) / 255.0
                                                                                                   : next();
                        KeyBackgroundValues(k, 26) = 3000 + k;
                        const std::uint8_t map[12] = {3, 1,   2, 3, std::uint8_t(40 + k), 4, 5,
                                                      6, 100, 7, 8, std::uint8_t(9 + k)};
                        for (int b = 0; b < 120; ++b) KeyBackgroundColorMap(k, b) = b < 12 ? map[b] : 0;
                        for (int l = 0; l <= 9; ++l)
                            for (int c = 0; c < 12; ++c)
                                KeyCloudLayers(k, l, c) = c >= 2 && c <= 4 ? (l * 20 + c + k) / 255.0 : next();
                    }
                    break;
                case 4:
                    KeyOff(k, r) = k != 1;
                    break;
                case 5:
                    for (int a = 0; a < 3; ++a) KeyDeformData(k, r, a) = static_cast<float>(next());
                    break;
                case 6:
                    for (int b = 0; b <= 51; ++b)
                        KeyMaterialBytes(k, r, b) = static_cast<std::uint8_t>((b * 5 + k * 11 + seed) % 256);
                    for (int p = 0; p <= 7; ++p)
                        KeyMaterialPercents(k, r, p) = static_cast<std::int16_t>(p * 37 - 100 + k);
                    break;
            }
        }
    }
}

class AnimationBlockTest : public ::testing::Test, public qvtest::ProjectFolderTest {
protected:
    void SetUp() override {
        qvtest::FreshProjectScene(true);
        StandInCalls.clear();
    }
    void TearDown() override { UndoFormActive = false; }
    void Save(const std::string& name = "a.qvo") {
        CurrentFilePath = Path(name);
        SaveSceneFile(1);
    }
    void Load(const std::string& name = "a.qvo") {
        CurrentFilePath = Path(name);
        QueuedMessageCount = 0;
        LoadSceneFile();
    }
    void LoadText(const std::string& bytes) { LoadBytes("t.qvo", bytes); }
    int Named(const std::string& name) const {
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectName[n] == name) return n;
        return 0;
    }
    // The animation block of the saved object `name`, from its first line to its end key.
    std::string AnimationOf(const std::string& name) {
        const std::string bytes = ReadBytes(Path("a.qvo"));
        const std::size_t at = bytes.find(">NAME\n\r" + name + "\n\r");
        const std::size_t from = bytes.find(">A_BEGIN_ANIM", at);
        return bytes.substr(from, bytes.find(">END_ANIMATION_DATA", from) - from);
    }
    // A scene with a keyed mesh, an area-light mesh, a spot light, the camera and a sky of three
    // cloud layers, each keyed on every track.
    void BuildKeyedScene() {
        const int mesh = test_scene::AddObject(test_scene::CubePoints(), test_scene::CubeFacets(), KindMesh, "keyed");
        const int glow = test_scene::AddTriangle(3, "glow");
        ObjectRecordTable[glow].AreaLight = 1;
        LightKind[glow] = 2;
        LightRecordTable[glow].ColorR = 1;
        SurfaceRecordTable[glow].Gleaming = 0;  // an area light never gleams
        CreateLightObject(3);
        const int spot = ObjectCount;
        ObjectName[spot] = "spot";
        CloudLayerLast = 2;
        FillKeys(mesh, 2, 1);
        FillKeys(glow, 1, 2);
        FillKeys(spot, 1, 3);
        FillKeys(CameraObject, 1, 4);
        FillKeys(BackgroundObject, 1, 5);
        KeyMaterialBytes(1, mesh - 1, 29) = 200;  // the patch blend of the first landscape layer
        AnimFrameCount = AnimEndFrame = 50;       // the keys lie inside the animation
    }
};

TEST_F(AnimationBlockTest, EveryKeyOfAKeyedSceneComesBackInBothForms) {
    for (bool undoForm : {false, true}) {
        SCOPED_TRACE(undoForm ? "undo form" : "normal form");
        ClearScene();
        CreateDefaultSceneObjects();
        BuildKeyedScene();
        const std::vector<std::string> names = {"keyed", "glow", "spot"};
        std::vector<std::vector<double>> before;
        for (const std::string& name : names) before.push_back(TrackValues(Named(name)));
        before.push_back(TrackValues(CameraObject));
        before.push_back(TrackValues(BackgroundObject));
        UndoFormActive = undoForm;
        Save();
        const std::string first = ReadBytes(Path("a.qvo"));
        Load();
        EXPECT_EQ(QueuedSections(), "");
        std::vector<std::vector<double>> after;
        for (const std::string& name : names) after.push_back(TrackValues(Named(name)));
        after.push_back(TrackValues(CameraObject));
        after.push_back(TrackValues(BackgroundObject));
        for (std::size_t o = 0; o < before.size(); ++o) {
            SCOPED_TRACE("object " + std::to_string(o));
            ASSERT_EQ(after[o].size(), before[o].size());
            for (std::size_t i = 0; i < after[o].size(); ++i)
                EXPECT_DOUBLE_EQ(after[o][i], before[o][i]) << "value " << i;
        }
        EXPECT_EQ(KeyMaterialBytes(1, Named("keyed") - 1, 29), 200);
        // What an undo step writes again after it was read is the same file.
        Save();
        UndoFormActive = false;
        if (undoForm) {
            EXPECT_TRUE(qvtest::SameSceneFile(first, ReadBytes(Path("a.qvo"))));
        }
    }
}

// A scene of 70 keyed meshes whose keys were set before and after the key tables grew for more
// objects and more keys saves the same animation blocks, byte for byte, as the same scene keyed
// into tables that were large enough from the start.
TEST_F(AnimationBlockTest, KeysSetAcrossTableGrowthSaveAsKeysSetWithoutIt) {
    const auto blocksOf = [this](bool roomFirst) {
        ClearScene();
        CreateDefaultSceneObjects();
        if (roomFirst) EXPECT_TRUE(EnsureAnimationKeyCapacity(200, 40, 0, false));
        BuildKeyedScene();
        for (int m = 0; m < 70; ++m) {
            const int n = test_scene::AddTriangle(m, "m" + std::to_string(m));
            if (m == 60) EXPECT_TRUE(EnsureAnimationKeyCapacity(ObjectCount, 30, 0, false));
            FillKeys(n, m == 65 ? 27 : 1 + m % 3, 10 + m);
            if (m == 20) FillKeys(Named("keyed"), 3, 6);
        }
        AnimFrameCount = AnimEndFrame = 400;
        EXPECT_GT(KeyObjectCapacity, 49);
        Save();
        const std::string bytes = ReadBytes(Path("a.qvo"));
        std::string blocks;
        for (std::size_t from = bytes.find(">A_BEGIN_ANIM"); from != std::string::npos;
             from = bytes.find(">A_BEGIN_ANIM", from + 1))
            blocks += bytes.substr(from, bytes.find(">END_ANIMATION_DATA", from) - from);
        return blocks;
    };
    const std::string grown = blocksOf(false), roomy = blocksOf(true);
    ASSERT_NE(grown.find(">KEY_NO\n\r27\n\r"), std::string::npos);
    EXPECT_TRUE(grown == roomy) << "the blocks differ";
}

TEST_F(AnimationBlockTest, AnObjectWithoutKeysWritesSevenTracksOfKeyZero) {
    const int n = test_scene::AddTriangle(0, "plain");
    Save();
    const std::string block = AnimationOf("plain");
    for (int t = 0; t <= 6; ++t)
        EXPECT_NE(block.find(">KEY_TRACK\n\r" + std::to_string(t) +
                             "\n\r>KEY_NO\n\r0\n\r\n\r>BEGIN_KEY\n\r>KEY_FRAMEPOINTER\n\r0\n\r"),
                  std::string::npos)
            << "track " << t;
    int keys = 0;
    for (std::size_t at = block.find(">BEGIN_KEY"); at != std::string::npos; at = block.find(">BEGIN_KEY", at + 1))
        ++keys;
    EXPECT_EQ(keys, 7);
    EXPECT_EQ(block.find(">KEY_OFF"), std::string::npos);  // key 0 is on
    EXPECT_EQ(block.find(">KEY_BSPLINE_ON"), std::string::npos);
    // A mesh that is no area light still carries the light lines of its data track.
    EXPECT_NE(block.find(">KEY_ALGT_INTRANGE\n\r"), std::string::npos);
    EXPECT_NE(block.find(">KEY_ALGTCOL\n\r"), std::string::npos);
    // Its landscape layers are off, and the material key still writes all three.
    ASSERT_EQ(LandscapeLayerTable(n, 0).On, 0);
    for (const char* key : {">KEY_MLS0_C1", ">KEY_MLS1_PIP", ">KEY_MLS2_A"})
        EXPECT_NE(block.find(key), std::string::npos) << key;

    for (int t = 0; t <= 6; ++t) TrackKeyCount(n - 1, t) = 5;  // changed, to see the read set them
    Load();
    const int m = Named("plain");
    for (int t = 0; t <= 6; ++t) {
        EXPECT_EQ(TrackKeyCount(m - 1, t), 0) << "track " << t;
        EXPECT_EQ(KeyFrame(0, m - 1, t), 0);
    }
    EXPECT_EQ(KeyOff(0, m - 1), 1);
}

TEST_F(AnimationBlockTest, OnlyOffKeysCarryKeyOffAndEachBackgroundKeyItsCloudRuns) {
    const int n = test_scene::AddTriangle(0, "blink");
    TrackKeyCount(n - 1, 4) = 2;
    for (int k = 0; k <= 2; ++k) {
        KeyFrame(k, n - 1, 4) = 5 * k;
        KeyOff(k, n - 1) = k != 1;
    }
    CloudLayerLast = 2;
    TrackKeyCount(BackgroundObject - 1, 3) = 1;
    KeyFrame(1, BackgroundObject - 1, 3) = 4;
    Save();
    const std::string blink = AnimationOf("blink");
    const std::size_t track4 = blink.find(">KEY_TRACK\n\r4"), track5 = blink.find(">KEY_TRACK\n\r5");
    const std::string onOff = blink.substr(track4, track5 - track4);
    ASSERT_EQ(std::count(onOff.begin(), onOff.end(), '>') - 2, 3 * 4 + 1);  // three keys of four lines, one off key
    EXPECT_NE(onOff.find(">KEY_FRAMEPOINTER\n\r5\n\r>KEY_ACC\n\r0;0\n\r>KEY_OFF\n\r>END_KEY"), std::string::npos);

    const std::string sky = AnimationOf("BACKGRND");
    for (const std::string key :
         {">KEY_BACKGROUND_DATA", ">KEY_BKGCLOUDLAYER", ">KEY_BKGClOUDTRANS", ">KEY_BKG_SFIC"}) {
        int count = 0;
        for (std::size_t at = sky.find(key + "\n\r"); at != std::string::npos; at = sky.find(key + "\n\r", at + 1))
            ++count;
        EXPECT_EQ(count, key == ">KEY_BKGCLOUDLAYER" || key == ">KEY_BKGClOUDTRANS" ? 6 : 2) << key;
    }
}

// One mesh with a block in the newest form, a light, and the background.
std::string NewestFile(const std::vector<std::string>& meshAnimation,
                       const std::vector<std::string>& lightAnimation = {},
                       const std::vector<std::string>& skyAnimation = {}) {
    std::vector<std::string> body = {">BEGIN_OBJECT", ">NAME", "m", ">A_BEGIN_ANIM"};
    body.insert(body.end(), meshAnimation.begin(), meshAnimation.end());
    body.insert(body.end(), {">END_ANIMATION_DATA", ">END_OBJECT", ">BEGIN_OBJECT_LIGHT", ">NAME", "l", ">LIGHT_MODE",
                             "2", ">A_BEGIN_ANIM"});
    body.insert(body.end(), lightAnimation.begin(), lightAnimation.end());
    body.insert(body.end(), {">END_ANIMATION_DATA", ">END_OBJECT_LIGHT", ">BEGIN_OBJECT_BACKGROUND", ">NAME",
                             "BACKGRND", ">BKG_SKYCLOUDS", ">A_BEGIN_ANIM"});
    body.insert(body.end(), skyAnimation.begin(), skyAnimation.end());
    body.insert(body.end(), {">END_ANIMATION_DATA", ">END_OBJECT_BACKGROUND"});
    return FileOf("10.05", body);
}

TEST_F(AnimationBlockTest, ReadingRules) {
    ASSERT_EQ(KeyCapacity, 20);
    std::vector<std::string> manyKeys = {">KEY_TRACK", "0", ">KEY_NO", "1"};
    for (int k = 0; k <= 22; ++k) {
        const auto key = Key(k, {">KEY_POS", std::to_string(k) + ";0;0"});
        manyKeys.insert(manyKeys.end(), key.begin(), key.end());
    }
    std::vector<std::string> elevenLayers = {">KEY_TRACK",
                                             "3",
                                             ">KEY_NO",
                                             "0",
                                             ">BEGIN_KEY",
                                             ">KEY_BACKGROUND_DATA",
                                             ">KEY_BKGCLOUDHEIGHT",
                                             "77",
                                             ">KEY_BKGCLOUDLAYER",
                                             ">KEY_BKGCLOUDDENS",
                                             "2"};
    for (int l = 2; l <= 11; ++l)
        elevenLayers.insert(elevenLayers.end(), {">KEY_BKGCLOUDLAYER", ">KEY_BKGCLOUDHEIGHT", std::to_string(l)});
    elevenLayers.push_back(">END_KEY");

    struct Case {
        const char* name;
        std::string file;
        double (*value)(int mesh, int light);
        double expected;
    };
    const Case cases[] = {
        {"KEY_ACC 0.5;0.25 is ease in 50",
         NewestFile(Join({{">KEY_TRACK", "2", ">KEY_NO", "0"}, Key(0, {">KEY_ACC", "0.5;0.25"})})),
         [](int m, int) { return double(KeyAcceleration(0, m - 1, 2, 0)); }, 50},
        {"... and ease out 25",
         NewestFile(Join({{">KEY_TRACK", "2", ">KEY_NO", "0"}, Key(0, {">KEY_ACC", "0.5;0.25"})})),
         [](int m, int) { return double(KeyAcceleration(0, m - 1, 2, 1)); }, 25},
        {"a curve scale of 0 reads 1",
         NewestFile(Join({{">KEY_TRACK", "5", ">KEY_NO", "0"}, Key(0, {">KEY_DEFORM_DATA", "2", "3", "0"})})),
         [](int m, int) { return double(KeyDeformData(0, m - 1, 2)); }, 1},
        {"... the other deformation values as read",
         NewestFile(Join({{">KEY_TRACK", "5", ">KEY_NO", "0"}, Key(0, {">KEY_DEFORM_DATA", "2", "3", "0"})})),
         [](int m, int) { return double(KeyDeformData(0, m - 1, 1)); }, 3},
        {"a soft-shadow radius of 0 reads 1",
         NewestFile({}, Join({{">KEY_TRACK", "3", ">KEY_NO", "0"}, Key(0, {">KEY_LIGHT_DATA", ">KEY_LGT_R", "0"})})),
         [](int, int l) { return double(KeyLightShape(0, l - 1, 6)); }, 1},
        {"the largest frame raises the frame count",
         NewestFile(Join({{">KEY_TRACK", "0", ">KEY_NO", "2"}, Key(0, {}), Key(90, {}), Key(250, {})})),
         [](int, int) { return double(AnimFrameCount); }, 250},
        {"an eleventh cloud layer lands on layer 9", NewestFile({}, {}, elevenLayers),
         [](int, int) { return KeyCloudLayers(0, 9, 0); }, 11},
        {"... the tenth line's layer 8 keeps its own", NewestFile({}, {}, elevenLayers),
         [](int, int) { return KeyCloudLayers(0, 8, 0); }, 9},
        {"a cloud key before the first layer line is passed over", NewestFile({}, {}, elevenLayers),
         [](int, int) { return KeyCloudLayers(0, 0, 0); }, 0.5},
        {"... and the value line after it is no key", NewestFile({}, {}, elevenLayers),
         [](int, int) { return KeyCloudLayers(0, 0, 6); }, 2},
        {"keys beyond the capacity are dropped", NewestFile(manyKeys),
         [](int m, int) { return double(TrackKeyCount(m - 1, 0)); }, 20},
        {"... whole, frame and all", NewestFile(manyKeys), [](int, int) { return double(AnimFrameCount); }, 20},
        {"... keeping the last one there is", NewestFile(manyKeys),
         [](int m, int) { return KeyPosition(20, m - 1, 0); }, 20},
        {"a light colour packs as red + green x 256 + blue x 65536",
         NewestFile({},
                    Join({{">KEY_TRACK", "3", ">KEY_NO", "0"}, Key(0, {">KEY_LIGHT_DATA", ">KEY_LGTCOL", "1;2;3"})})),
         [](int, int l) { return double(KeyLightColors(0, l - 1, 0)); }, 1 + 2 * 256 + 3 * 65536},
        {"an area-light key starts from the light colour and range 3200",
         NewestFile(Join({{">KEY_TRACK", "3", ">KEY_NO", "1"}, Key(0, {}), Key(5, {">KEY_ALGTCOL", "9;8;7"})})),
         [](int m, int) { return double(KeyLightColors(1, m - 1, 2)); }, 3200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimFrameCount = 1;
        LoadText(c.file);
        EXPECT_EQ(QueuedSections(), "");
        const int mesh = Named("m"), light = Named("l");
        ASSERT_NE(mesh, 0);
        ASSERT_NE(light, 0);
        EXPECT_DOUBLE_EQ(c.value(mesh, light), c.expected);
    }
}

}  // namespace

namespace {

// Keys lie at frame 0 (the rest key) and at rising frames 1..9999; a file that holds them
// elsewhere is read with each key at the nearest frame that keeps the order, and is reported as
// damaged once.
TEST_F(AnimationBlockTest, KeyFramesOutsideTheAnimationAreHeldToItAndReportedOnce) {
    auto track0 = [](std::vector<int> frames) {
        std::vector<std::string> lines = {">KEY_TRACK", "0", ">KEY_NO", std::to_string(frames.size() - 1)};
        for (int f : frames) {
            const auto key = Key(f, {">KEY_POS", std::to_string(f) + ";0;0"});
            lines.insert(lines.end(), key.begin(), key.end());
        }
        return lines;
    };
    struct Case {
        const char* name;
        std::vector<int> written;
        std::vector<int> read;  // the frames of the keys read
        int length;             // AnimFrameCount afterwards
        const char* message;
    };
    const Case cases[] = {
        {"keys inside the animation", {0, 1, 40, 9999}, {0, 1, 40, 9999}, 9999, ""},
        {"a key past the last frame", {0, 10, 15000}, {0, 10, 9999}, 9999, "143.7"},
        {"a key below frame 1", {0, -5, 3}, {0, 1, 3}, 3, "143.7"},
        {"a rest key away from frame 0", {7, 20}, {0, 20}, 20, "143.7"},
        {"keys out of order follow the key before", {0, 30, 20, 20}, {0, 30, 31, 32}, 32, "143.7"},
        {"keys with no frame left are dropped", {0, 9998, 9999, 12000, 5}, {0, 9998, 9999}, 9999, "143.7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimFrameCount = 1;
        // The light's track too: two tracks held in one file make one message.
        const std::vector<std::string> light = {">KEY_TRACK", "0", ">KEY_NO", "1"};
        LoadText(NewestFile(track0(c.written), c.message[0] ? Join({light, Key(0, {}), Key(-1, {})}) : light));
        EXPECT_EQ(QueuedSections(), c.message);
        const int m = Named("m");
        ASSERT_NE(m, 0);
        std::vector<int> frames;
        for (int k = 0; k <= TrackKeyCount(m - 1, 0); ++k) frames.push_back(KeyFrame(k, m - 1, 0));
        EXPECT_EQ(frames, c.read);
        // Each key keeps its own values, whatever frame it moved to.
        for (int k = 0; k < static_cast<int>(c.read.size()); ++k)
            EXPECT_EQ(KeyPosition(k, m - 1, 0), c.written[static_cast<std::size_t>(k)]) << "key " << k;
        EXPECT_EQ(AnimFrameCount, c.length);
    }
}

// A project saved at frame 0 opens with the values it was modelled with, not with its rest keys,
// which hold the material's factors as bytes: a reflection of 0.3 comes back as 0.3, though its
// rest key holds 77 of 255. Opening (like undo and redo, which read their snapshots the same way)
// therefore evaluates frame 0 keeping the values on show.
TEST_F(AnimationBlockTest, OpeningAtFrameZeroKeepsTheModelledValuesBesideTheirRestKeys) {
    const int m = test_scene::AddTriangle(0, "m");
    ResetObjectTracks(m);
    SurfaceRecordTable[m].Reflection = 0.3f;
    CurrentFrame = 0;
    SetKeyAtCurrentFrame(m, 64, true);
    const int restReflection = KeyMaterialBytes(0, m - 1, 6);
    ASSERT_GT(std::fabs(restReflection / 255.0 - 0.3), 1e-3);
    Save();
    Load();
    const int n = Named("m");
    ASSERT_NE(n, 0);
    EXPECT_EQ(CurrentFrame, 0);
    EXPECT_EQ(SurfaceRecordTable[n].Reflection, 0.3f);
    EXPECT_EQ(KeyMaterialBytes(0, n - 1, 6), restReflection);
}

// Files older than 10.05 hold one key list for all tracks, each key with the object frame it
// was stored with; the conversion that follows moves every key one frame later (once) and
// merges the keys that change nothing.
TEST_F(AnimationBlockTest, AnOlderKeyListFillsTracksZeroToFiveAndIsConvertedOnce) {
    auto frame = [](const char* origin) {
        return std::vector<std::string>{">KEY_OBJECT_DATA", origin, "2;0;0", "0;2;0", "0;0;2"};
    };
    const std::vector<std::string> keys =
        Join({{">BEGIN_ANIMATION_DATA", ">KEY_NO", "3"},
              Key(0, Join({{">KEY_POS", "4;4;4", ">KEY_ACCELERATION", "0.25"}, frame("0;0;0")})),
              Key(5, Join({{">KEY_ACCELERATION", "0.5"}, frame("7;8;9")})),
              Key(9, Join({{">KEY_SCA", "3;3;3", ">KEY_OFF"}, frame("7;8;9")})),
              Key(20, Join({{">KEY_DEFORM_DATA", "0.5", "45", "0"}, frame("1;2;3")})),
              {">END_ANIMATION_DATA"}});
    LoadText(FileOf("10.04", Join({{">BEGIN_OBJECT", ">NAME", "old"}, keys, {">END_OBJECT"}})));
    EXPECT_EQ(QueuedSections(), "");
    const int n = Named("old"), r = n - 1;
    ASSERT_NE(n, 0);
    auto frames = [r](int t) {
        std::vector<int> f;
        for (int k = 0; k <= TrackKeyCount(r, t); ++k) f.push_back(KeyFrame(k, r, t));
        return f;
    };
    // Positions come from the stored frames (not from the old position lines), one frame later,
    // with the rest key copied to frame 1.
    EXPECT_EQ(frames(0), (std::vector<int>{0, 1, 6, 10, 21}));
    const double positions[5][3] = {{0, 0, 0}, {0, 0, 0}, {7, 8, 9}, {7, 8, 9}, {1, 2, 3}};
    for (int k = 0; k <= 4; ++k)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(KeyPosition(k, r, a), positions[k][a]) << k << "," << a;
    // The axes never turn nor change their length: rest keys only.
    EXPECT_EQ(TrackKeyCount(r, 1), 0);
    EXPECT_EQ(TrackKeyCount(r, 2), 0);
    EXPECT_EQ(KeyScale(0, r, 0), 2);
    EXPECT_EQ(TrackKeyCount(r, 3), 0);  // a mesh keys no light values
    // Switched off at 9 (now 10) and on again at 20 (now 21).
    EXPECT_EQ(frames(4), (std::vector<int>{0, 10, 21}));
    EXPECT_EQ(KeyOff(1, r), 0);
    EXPECT_EQ(KeyOff(2, r), 1);
    // Deformed from 20 on; a curve scale of 0 reads 1.
    EXPECT_EQ(frames(5), (std::vector<int>{0, 10, 21}));
    EXPECT_EQ(KeyDeformData(2, r, 0), 0.5f);
    EXPECT_EQ(KeyDeformData(2, r, 2), 1);
    EXPECT_EQ(TrackKeyCount(r, 6), 0);
    // The old ease value is the ease out; the ease in follows the key before. The rest key
    // itself starts without ease, its copy at frame 1 keeps what it had.
    EXPECT_EQ(KeyAcceleration(0, r, 0, 1), 0);
    EXPECT_EQ(KeyAcceleration(1, r, 0, 1), 25);
    EXPECT_EQ(KeyAcceleration(2, r, 0, 1), 50);
    EXPECT_EQ(KeyAcceleration(2, r, 0, 0), KeyAcceleration(1, r, 0, 0));
    EXPECT_EQ(FrameShiftedOnLoad, 1);

    // A file of the newest form keeps its frames.
    LoadText(NewestFile(Join({{">KEY_TRACK", "0", ">KEY_NO", "1"}, Key(0, {}), Key(5, {})})));
    EXPECT_EQ(FrameShiftedOnLoad, 0);
    const int m = Named("m");
    ASSERT_NE(m, 0);
    EXPECT_EQ(TrackKeyCount(m - 1, 0), 1);
    EXPECT_EQ(KeyFrame(1, m - 1, 0), 5);
}

TEST_F(AnimationBlockTest, OlderLightAndCameraKeysComeInOneRun) {
    struct Case {
        const char* version;
        const char* starSize;
        int expectedStar;
    };
    for (const Case& c : {Case{"7", "7", 3}, Case{"7", "1", 1}}) {
        SCOPED_TRACE(std::string("star size ") + c.starSize);
        LoadText(FileOf(c.version, Join({{">BEGIN_OBJECT_LIGHT", ">NAME", "lamp", ">LIGHT_MODE", "2",
                                          ">BEGIN_ANIMATION_DATA", ">KEY_NO", "0"},
                                         Key(0, {">KEY_LIGHT_DATA", "10;20;30", "40;50;60", "1.5;2.5;3.5", "5",
                                                 c.starSize, "9", "11", "13", "15", "70", "80", "90"}),
                                         {">END_ANIMATION_DATA", ">END_OBJECT_LIGHT", ">BEGIN_OBJECT_CAMERA",
                                          ">BEGIN_ANIMATION_DATA", ">KEY_NO", "0"},
                                         Key(0, {">KEY_CAMERA_DATA", "1;2;3", "100", "4000"}),
                                         {">END_ANIMATION_DATA", ">END_OBJECT_CAMERA"}})));
        EXPECT_EQ(QueuedSections(), "");
        const int l = Named("lamp"), r = l - 1;
        ASSERT_NE(l, 0);
        EXPECT_EQ(KeyLightColors(0, r, 0), 10u + 20u * 256 + 30u * 65536);
        EXPECT_EQ(KeyLightColors(0, r, 1), 40u + 50u * 256 + 60u * 65536);
        EXPECT_EQ(KeyLightValues(0, r, 2), 3.5);
        EXPECT_EQ(KeyLightValues(0, r, 3), 1);  // the global scale these files did not key
        const int shape[7] = {5, c.expectedStar, 9, 11, 13, 15, 1};
        for (int s = 0; s <= 6; ++s) EXPECT_EQ(KeyLightShape(0, r, s), shape[s]) << "shape " << s;
        EXPECT_EQ(KeyLightFlags(0, r, 2), 90);
        // Below 9.01 a light key's range is the light's reach.
        EXPECT_EQ(KeyLightColors(0, r, 2), static_cast<std::uint32_t>(LightRecordTable[l].MaxDistance));
        // The focus of an old camera key: 100 x 4000 / the zoom of 2000 percent.
        ASSERT_EQ(CameraZoom, 2000);
        EXPECT_DOUBLE_EQ(KeyCameraFocus(0), 200);
    }
}

TEST_F(AnimationBlockTest, OlderBackgroundKeysAreConverted) {
    auto sky = [](const char* version, const std::vector<std::string>& key) {
        return FileOf(version, Join({{">BEGIN_OBJECT_BACKGROUND", ">NAME", "BACKGRND", ">BKG_PRECI_NO", "777",
                                      ">BKG_RAINBOW_IC", "0.625", ">BKG_SF_V", "3.5", ">BKG_AFOG_H", "1234",
                                      ">BEGIN_ANIMATION_DATA", ">KEY_NO", "1"},
                                     Key(0, {}),
                                     Key(10, key),
                                     {">END_ANIMATION_DATA", ">END_OBJECT_BACKGROUND"}}));
    };
    const std::vector<std::string> run = {
        ">KEY_BACKGROUND_DATA", "255;0;0", "0;255;0", "12.5", "0.75", "0.25", "0.4", "2", "0;0;255"};
    struct Case {
        const char* name;
        std::string file;
        std::vector<int> components;  // of key 2; -1 a cloud value of layer 0, -2.. entries of the colour map
        std::vector<double> expected;
    };
    // The file's key at 10 is key 2 once the conversion has put a copy of the rest key at frame 1.
    const double kept = 0;  // a component the file's key did not fill, as the cleared scene left it
    const Case cases[] = {
        {"a run of version 7",
         sky("7", run),
         {0, 1, 2, 3, 4, 5, 12, 13, 14, 6, 9},
         {1, 0, 0, 0, 0, 1, 0, 0, 1, 12.5, 0.4}},
        {"version 3 has no third colour",
         sky("3", {">KEY_BACKGROUND_DATA", "255;0;0", "0;255;0", "1", "0.75", "0.25", "0.4", "2"}),
         {3, 4, 5},
         {0, 1, 0}},
        {"haze density 0.5 at version 8", sky("8", {">KEY_BACKGROUND_DATA", ">KEY_BKGHAZEDENS", "0.5"}), {8}, {0.5}},
        {"haze density 0.25 at 9.01", sky("9.01", {">KEY_BACKGROUND_DATA", ">KEY_BKGHAZEDENS", "0.25"}), {8}, {0.5}},
        {"haze density 0 at 10.04", sky("10.04", {">KEY_BACKGROUND_DATA", ">KEY_BKGHAZEDENS", "0"}), {8}, {0.01}},
        {"the haze colour of version 8 serves the atmosphere too",
         sky("8", {">KEY_BACKGROUND_DATA", ">KEY_BKGHAZECOL", "0;51;255"}),
         {3, 4, 5, 12, 13, 14},
         {0, 0.2, 1, 0, 0.2, 1}},
        {"... not later", sky("9", {">KEY_BKGHAZECOL", "0;51;255"}), {4, 13}, {0.2, kept}},
        {"version 8 takes the fogs as they stand",
         sky("8", {">KEY_BACKGROUND_DATA"}),
         {15, 26, 30, 34},
         {1234, 777, 0.625, 3.5}},
        {"10.00 the rain", sky("10", {">KEY_BACKGROUND_DATA"}), {15, 26, 30, 34}, {kept, 777, 0.625, 3.5}},
        {"10.01 the rainbows", sky("10.01", {">KEY_BACKGROUND_DATA"}), {26, 30, 34}, {kept, 0.625, 3.5}},
        {"10.02 the stars", sky("10.02", {">KEY_BACKGROUND_DATA"}), {26, 30, 34}, {kept, kept, 3.5}},
        {"10.03 nothing", sky("10.03", {">KEY_BACKGROUND_DATA"}), {26, 30, 34}, {kept, kept, kept}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadText(c.file);
        EXPECT_EQ(QueuedSections(), "");
        for (std::size_t i = 0; i < c.components.size(); ++i)
            EXPECT_DOUBLE_EQ(KeyBackgroundValues(2, c.components[i]), c.expected[i]) << "component " << c.components[i];
    }

    // The run's cloud layer, colour map and the values taken from the still background.
    LoadText(sky("7", run));
    EXPECT_EQ(KeyCloudLayers(2, 0, 0), 0.75);
    EXPECT_EQ(KeyCloudLayers(2, 0, 1), 0.75);  // 1 - the old transparency
    EXPECT_EQ(KeyCloudLayers(2, 0, 6), 1.3);   // the cloud key preset
    EXPECT_EQ(KeyBackgroundValues(2, 7), AtmosphereDensity);
    EXPECT_EQ(KeyBackgroundValues(2, 11), SunDistortionFilter);
    const int map[12] = {3, 255, 0, 0, 75, 0, 255, 0, 100, 0, 0, 255};
    for (int b = 0; b < 12; ++b) EXPECT_EQ(KeyBackgroundColorMap(2, b), map[b]) << "byte " << b;
    for (const char* ratio : {"0", "1"}) {
        LoadText(
            sky("7", {">KEY_BACKGROUND_DATA", "255;0;0", "0;255;0", "12.5", "0.75", "0.25", "0.4", ratio, "0;0;255"}));
        EXPECT_EQ(KeyBackgroundColorMap(2, 4), 50) << "ratio " << ratio;
    }
    LoadText(sky("3", {">KEY_BACKGROUND_DATA", "255;0;0", "0;255;1", "1", "0.75", "0.25", "0.4", "2"}));
    const int mean[8] = {75, 127, 127, 0, 100, 0, 255, 1};  // B is the byte mean of A and B, C the old B
    for (int b = 0; b < 8; ++b) EXPECT_EQ(KeyBackgroundColorMap(2, 4 + b), mean[b]) << "byte " << 4 + b;
}

// A block read straight from a file of its own, the way the object readers call it.
class AnimationBlockMendTest : public AnimationBlockTest {
protected:
    void ReadBlock(int n, const std::string& version, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\n\r";
        WriteBytes(Path("block.txt"), text + ">END_ANIMATION_DATA\n\r>EOF\n\r");
        ASSERT_TRUE(OpenFileForReading(Path("block.txt"), 1));
        FileVersion = std::stod(version);
        SelectionReadMode = 1;
        ResetObjectTracks(n);
        ReadAnimationData(n);
        SelectionReadMode = 0;
        CloseFileChannel(1);
    }
};

TEST_F(AnimationBlockMendTest, CountsAndTracksOutsideTheTablesReadWithoutHarm) {
    const int n = test_scene::AddTriangle(0, "m"), r = n - 1;
    ASSERT_EQ(KeyCapacity, 20);
    // A count beyond the capacity: the track holds the keys its block held.
    ReadBlock(n, "10.05",
              Join({{">KEY_TRACK", "0", ">KEY_NO", "30000"},
                    Key(0, {}),
                    Key(7, {">KEY_POS", "1;1;1"}),
                    {">KEY_TRACK", "2", ">KEY_NO", "30000"}}));
    EXPECT_EQ(TrackKeyCount(r, 0), 1);
    EXPECT_EQ(KeyFrame(1, r, 0), 7);
    EXPECT_EQ(TrackKeyCount(r, 2), 0);
    // In the older form too: one key besides the rest key, and at most the copy of the rest key
    // at frame 1 that the conversion adds when it moves the keys one frame later.
    ReadBlock(n, "10.04", Join({{">KEY_NO", "30000"}, Key(0, {}), Key(3, {">KEY_OFF"})}));
    for (int t = 0; t <= 6; ++t) EXPECT_LE(TrackKeyCount(r, t), 2) << "track " << t;
    EXPECT_EQ(TrackKeyCount(r, 4), 1);
    EXPECT_EQ(KeyFrame(1, r, 4), 4);
    // A track outside 0..6 is passed over with its keys.
    ReadBlock(n, "10.05",
              Join({{">KEY_TRACK", "9", ">KEY_NO", "2"},
                    Key(0, {">KEY_POS", "5;5;5"}),
                    Key(4, {">KEY_POS", "6;6;6"}),
                    {">KEY_TRACK", "-1", ">KEY_NO", "1"},
                    Key(0, {}),
                    {">KEY_TRACK", "4", ">KEY_NO", "1"},
                    Key(0, {}),
                    Key(9, {">KEY_OFF"})}));
    for (int t = 0; t <= 6; ++t) EXPECT_EQ(TrackKeyCount(r, t), t == 4 ? 1 : 0) << "track " << t;
    EXPECT_NE(KeyPosition(0, r, 0), 5);
    EXPECT_EQ(KeyOff(1, r), 0);
    EXPECT_EQ(KeyFrame(1, r, 4), 9);
}

TEST_F(AnimationBlockMendTest, AKeyLineBeforeAnyKeyAndABlockCutShortChangeNothingElse) {
    const int n = test_scene::AddTriangle(0, "m"), r = n - 1;
    ReadBlock(n, "10.05",
              {">KEY_TRACK", "0", ">KEY_POS", "9;9;9", ">KEY_ACC", "0.5;0.5", ">KEY_NO", "0", ">BEGIN_KEY", ">KEY_POS",
               "1;2"});
    EXPECT_EQ(TrackKeyCount(r, 0), 0);
    EXPECT_EQ(KeyPosition(0, r, 0), 1);
    EXPECT_EQ(KeyPosition(0, r, 2), 0);  // a line of two values leaves the third 0
    EXPECT_EQ(KeyAcceleration(0, r, 0, 0), 0);
}

}  // namespace
