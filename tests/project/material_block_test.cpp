/*
 * Checks how an object's material is saved as a block of keys and values and loaded again. The
 * tests fill the global material tables directly, save, and then either load and compare the
 * tables or search the saved text. Others feed hand-written lines together with a file version to
 * the loader and look at object 1, which covers limits, key order and the conversion of older
 * files. The tables are shared state, so tests that build several scenes start each one with
 * FreshScene.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "animation/animation_settings.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "material_test_support.h"
#include "project/material_block.h"

namespace {

using qvtest::MaterialBlockTest;
using test_scene::AddObject;

// The fold over the comma operator adds the values from left to right, and the cast lets flags,
// integers and floats share one vector.
template <class... T>
void Append(std::vector<double>& v, T... values) {
    (v.push_back(static_cast<double>(values)), ...);
}

// Every value of the material that the block carries, as numbers.
std::vector<double> MaterialOf(int n) {
    const SurfaceRecord& s = SurfaceRecordTable[n];
    const WaveRecord& w = WaveRecordTable[n];
    const HaloRecord& h = HaloRecordTable[n];
    std::vector<double> v;
    // The order matters only in that it is the same before and after, because the vectors are
    // compared by position. A value left out here could be lost in the file without the round trip
    // noticing.
    Append(v, MaterialColor1R[n], MaterialColor1G[n], MaterialColor1B[n], MaterialColor2R[n],
                             MaterialColor2G[n], MaterialColor2B[n], s.SpecularR, s.SpecularG, s.SpecularB,
                             s.SpecularToDiffuse, s.ShadowOff, s.ReflectionOn, s.Reflection, s.Shininess,
                             s.TransparentOn, s.Transparency, s.Density, s.Roughness, s.GleamOn, s.Gleaming,
                             s.TextureSmooth, s.TextureSmoothB, double(TextureOn[n]), s.TextureUsesMaterialColor,
                             double(TexturePattern(n, 1)), double(TexturePattern(n, 2)), double(TexturePattern(n, 3)),
                             s.LandscapeLayersOn, TextureScale[n], s.NoiseBsplineOn, s.NoiseIterations, s.BumpOn,
                             s.BumpBspline, s.BumpSource, s.BumpDistance, s.BumpScale, s.BumpNoiseGlobalScale, s.BumpNoise,
                             s.BumpNoiseScaleX, s.BumpNoiseScaleY, s.BumpNoiseScaleZ, s.ColorInterpolationOn,
                             s.ColorInterpolationDistance, w.On, w.AnimOn, w.HScale, w.VScale, w.Velocity, w.Direction,
                             h.On, h.Radius, h.ColorR, h.ColorG, h.ColorB, h.Overlay, s.ColorMapRepeat);
    for (int c = 3; c <= 11; ++c) v.push_back(TextureParams(n, c));
    for (int row = 0; row < 4; ++row)
        for (int a = 0; a < 3; ++a) v.push_back(TextureLayerFrames(0, n, row, a));
    const ColorMapRecord& map = TextureColorMap[n];
    // The Position of entry 0 holds the number of entries, not a place on the map. With 3 there,
    // entries 0 to 2 are added, and the limit of 30 bounds the loop if the count is larger.
    for (int i = 0; i < map.Entries[0].Position && i < 30; ++i)
        v.insert(v.end(), {double(map.Entries[i].Position), double(map.Entries[i].Red), double(map.Entries[i].Green),
                           double(map.Entries[i].Blue)});
    return v;
}

TEST_F(MaterialBlockTest, AFullMaterialRoundTripsInBothForms) {
    for (bool undoForm : {false, true}) {
        SCOPED_TRACE(undoForm ? "undo form" : "normal form");
        test_scene::FreshScene();
        const int n = AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
        auto byte = [](int b) { return b / 255.0; };  // colours travel as whole 0..255
        // Multiples of 1/255 are used because a colour such as 0.5 would come back as 128/255 and
        // fail the exact comparison.
        MaterialColor1R[n] = byte(10), MaterialColor1G[n] = byte(20), MaterialColor1B[n] = byte(30);
        MaterialColor2R[n] = byte(200), MaterialColor2G[n] = byte(100), MaterialColor2B[n] = byte(0);
        SurfaceRecord& s = SurfaceRecordTable[n];
        s.SpecularR = static_cast<float>(byte(51));
        s.SpecularToDiffuse = 1;
        s.ShadowOff = s.ReflectionOn = s.TransparentOn = s.GleamOn = 1;
        s.Reflection = 0.25f, s.Shininess = 0.5f, s.Transparency = 0.75f, s.Density = 1.5f, s.Roughness = 0.125f;
        s.Gleaming = 0.375f, s.TextureSmooth = 2, s.TextureSmoothB = 3, s.TextureUsesMaterialColor = 1;
        s.LandscapeLayersOn = 1, s.NoiseBsplineOn = 1, s.NoiseIterations = 4, s.BumpOn = 1, s.BumpBspline = 1;
        s.BumpSource = 2, s.BumpDistance = 0.5f, s.BumpScale = 0.25f, s.BumpNoiseGlobalScale = 0.625f, s.BumpNoise = 0.2f;
        s.BumpNoiseScaleX = 1, s.BumpNoiseScaleY = 0.5f, s.BumpNoiseScaleZ = 0.25f, s.ColorInterpolationOn = 1;
        s.ColorInterpolationDistance = 3.5f, s.ColorMapRepeat = 2;
        TextureOn[n] = 1;
        TexturePattern(n, 1) = 5;  // the gradient, with its colour map
        TexturePattern(n, 2) = TexturePattern(n, 3) = 1;
        TextureScale[n] = 2.5;
        // These give 0.375 to 0.75, which stays below the limit of 1 that the loader puts on
        // column 4.
        for (int c = 3; c <= 6; ++c) TextureParams(n, c) = c * 0.125;
        TextureParams(n, 7) = 0.8;
        TextureParams(n, 9) = 2;
        ColorMapRecord& map = TextureColorMap[n];
        // The 3 is the number of entries; the 40 and 100 in the next two are real positions.
        map.Entries[0] = {3, 1, 2, 3};
        map.Entries[1] = {40, 4, 5, 6};
        map.Entries[2] = {100, 7, 8, 9};
        WaveRecordTable[n] = WaveRecord{1.5f, 2.5f, 3.5f, 45.0f, 1, 1, {}};
        HaloRecordTable[n] = HaloRecord{static_cast<float>(byte(255)), static_cast<float>(byte(128)), 0.0f, 1, 1, 77, 0};
        // The twelve cells get different values, 0.5 to 11.5, so a swapped row or axis would show.
        for (int row = 0; row < 4; ++row)
            for (int a = 0; a < 3; ++a) TextureLayerFrames(0, n, row, a) = row * 3 + a + 0.5;
        // The values are copied out before the save, so nothing done to the tables afterwards can
        // change what is expected.
        const std::vector<double> before = MaterialOf(n);
        // The form must stay the same from the save to the load, since the two forms end their
        // lines and write their integers differently.
        UndoFormActive = undoForm;
        Save();
        Load();
        UndoFormActive = false;
        // The loaded material is looked up under object 1, whatever number the original had.
        EXPECT_EQ(MaterialOf(1), before);
    }
}

TEST_F(MaterialBlockTest, HelperAndFireObjectsWriteTheirShortBlocks) {
    const int helper = AddObject({}, {}, KindMesh, "helper");
    ObjectRecordTable[helper].HelperObject = 1;
    MaterialColor1R[helper] = 1.0;
    MaterialColor1G[helper] = 0.5;  // 127.5 rounds to 128
    MaterialColor1B[helper] = 0.0;
    Save();
    // The whole block is compared, so a helper object must write its first colour and nothing
    // else.
    EXPECT_EQ(SavedBlock(), ">COLOR_1\n\r255;128;0\n\r");

    test_scene::FreshScene();
    const int fire = AddObject({}, {}, KindMesh, "fire");
    ObjectRecordTable[fire].IsFire = 1;
    Save();
    const std::string fireBlock = SavedBlock();
    const std::size_t shape = fireBlock.find(">FIRE_SHAPE\n\r");
    // This has to stop the test on failure: npos + 1 wraps to 0, and the next search would start
    // at the beginning of the block.
    ASSERT_NE(shape, std::string::npos);
    // No further ">" may follow, which makes the shape the last key of a fire object's block.
    EXPECT_EQ(fireBlock.find('>', shape + 1), std::string::npos);
    EXPECT_NE(fireBlock.find(">TEXTURE_AXIS"), std::string::npos);
    EXPECT_EQ(fireBlock.find(">BUMP_ON"), std::string::npos);
    EXPECT_EQ(fireBlock.find(">TXT_SM"), std::string::npos);
}

// Pattern 4 writes columns 7 and 8 as bare lines, pattern 6 writes no values, and pattern 5 puts
// its values under keys of their own. The key that comes next is part of the expected text where
// it shows that nothing else was written in between.
TEST_F(MaterialBlockTest, PatternsWriteTheirOwnValueLines) {
    struct Case {
        int pattern;
        const char* after;  // what follows the pattern's line
    };
    const Case cases[] = {
        {4, "0.5\n\r1.5\n\r>TEXTURE_LSLAYERSON"},
        {6, ">TEXTURE_LSLAYERSON"},
        {5, ">TEXTURE_COLMAPH\n\r0.5\n\r>TEXTURE_DIRECTION\n\r2\n\r>TEXTURE_COLMAPREP\n\r0\n\r>TEXTURE_COLORMAP\n\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        test_scene::FreshScene();
        const int n = AddObject({}, {});
        TexturePattern(n, 1) = static_cast<std::int16_t>(c.pattern);
        TextureParams(n, 7) = 0.5;
        TextureParams(n, 8) = 1.5;
        // Pattern 5 writes this as a whole number, so 2.4 appears as 2 under the direction key.
        TextureParams(n, 9) = 2.4;
        SurfaceRecordTable[n].ColorMapRepeat = 0;
        Save();
        const std::string head = ">TEXTURE_PATTERN\n\r" + std::to_string(c.pattern) + "\n\r";
        const std::string block = SavedBlock();
        const std::size_t at = block.find(head);
        ASSERT_NE(at, std::string::npos);
        // Only as many characters as the expected text has are compared; the rest of the block is
        // left open.
        EXPECT_EQ(block.substr(at + head.size(), std::strlen(c.after)), c.after);
    }
}

TEST_F(MaterialBlockTest, ReadValuesAreKeptWithinTheirLimits) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        // A lambda without captures converts to this plain function pointer, so the tables are
        // read when it is called after the load, not when the list is built.
        double (*value)();
        double expected;
    };
    // Transparency 0 is raised to 0.01, and the scales of 3 and 5 are cut to 1. In the last case a
    // key stands where the colour map's count belongs, and it must still be read as a key.
    const Case cases[] = {
        {"transparency 0", {">TRANSPARENCY", "0"}, [] { return double(SurfaceRecordTable[1].Transparency); }, 0.01f},
        {"bump scale 3", {">BUMP_SCALE", "3"}, [] { return double(SurfaceRecordTable[1].BumpScale); }, 1},
        {"noise scale 5", {">TEXTURE_RND_SCALE", "5"}, [] { return TextureParams(1, 4); }, 1},
        {"31 colour-map entries", [] {
             // The first entry has just a colour line, while each later one has a position and a
             // colour. The expected 304.5 joins two checks: 30 * 10 for the entries kept out of
             // 31, and 4.5 for the key after the list, which must still be found.
             std::vector<std::string> v = {">TEXTURE_COLORMAP", "31", "1;1;1"};
             for (int i = 2; i <= 31; ++i) v.insert(v.end(), {"0.5", "9;9;9"});
             v.insert(v.end(), {">FIRE_SC", "4.5"});
             return v;
         }(), [] { return double(TextureColorMap[1].Entries[0].Position) * 10 + SurfaceRecordTable[1].FireScale; }, 304.5},
        {"an empty colour map before a key", {">TEXTURE_COLORMAP", ">FIRE_SC", "4.5"},
         [] { return double(SurfaceRecordTable[1].FireScale); }, 4.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLines("10.05", c.lines);
        EXPECT_DOUBLE_EQ(c.value(), c.expected);
    }
}

TEST_F(MaterialBlockTest, AnAreaLightNeverGleamsWhateverTheOrderOfItsKeys) {
    // The light comes first in three orders and last in one, so the loader has to refuse gleam
    // keys that come after it and also clear a gleam that was already read.
    const std::vector<std::vector<std::string>> orders = {
        {">AREALIGHT_ON", ">OB_GLEAM_ON", ">GLEAMING", "0.6"},
        {">AREALIGHT_ON", ">OB_GLEAM_ON"},
        {">AREALIGHT_ON", ">GLEAMING", "0.6", ">OB_GLEAM_ON"},
        {">OB_GLEAM_ON", ">GLEAMING", "0.6", ">AREALIGHT_ON"},
    };
    for (const auto& lines : orders) {
        SCOPED_TRACE(testing::PrintToString(lines));
        LoadLines("10.05", lines);
        EXPECT_EQ(ObjectRecordTable[1].AreaLight, 1);
        EXPECT_EQ(SurfaceRecordTable[1].GleamOn, 0);
        EXPECT_EQ(SurfaceRecordTable[1].Gleaming, 0);
    }
    // Without the area light the gleam stays.
    LoadLines("10.05", {">OB_GLEAM_ON", ">GLEAMING", "0.6"});
    EXPECT_EQ(SurfaceRecordTable[1].GleamOn, 1);
    EXPECT_FLOAT_EQ(SurfaceRecordTable[1].Gleaming, 0.6f);
}

TEST_F(MaterialBlockTest, OlderFilesAreConverted) {
    LoadLines("7", {">SHININESS", "25", ">REFLECTION", "0.5", ">TEXTURE_PATTERN", "1", "1", "2", "3", "4", ">BUMP_DISTANCE", "10"});
    // For version 7 a shininess of 25 becomes 1, and the 0 loaded further down is raised to 0.01.
    EXPECT_FLOAT_EQ(SurfaceRecordTable[1].Shininess, 1.0f);
    EXPECT_EQ(SurfaceRecordTable[1].SpecularR, 1.0f);
    EXPECT_EQ(SurfaceRecordTable[1].SpecularB, 1.0f);
    std::vector<double> bricks;
    for (int c = 7; c <= 11; ++c) bricks.push_back(TextureParams(1, c));
    // The four lines after the pattern were 1, 2, 3 and 4. The first two change places on their
    // way into columns 7 and 8, and column 11 ends up as 0.
    EXPECT_EQ(bricks, (std::vector<double>{2, 1, 3, 4, 0}));
    EXPECT_FLOAT_EQ(SurfaceRecordTable[1].BumpDistance, 0.2f);
    // The lines hold no key for this value, yet it must be 0.2 after the load.
    EXPECT_FLOAT_EQ(SurfaceRecordTable[1].BumpNoise, 0.2f);
    LoadLines("7", {">SHININESS", "0"});
    EXPECT_FLOAT_EQ(SurfaceRecordTable[1].Shininess, 0.01f);

    struct Case {
        const char* version;
        std::vector<double> expected;  // global scale, x, y, z
    };
    // For version 8 the result equals the axes divided by the largest, which becomes the global
    // scale: 0.5 is taken out, leaving 0.5 / 0.5 = 1, 0.25 / 0.5 = 0.5 and 0. Version 9 keeps the
    // four numbers as they stand, including the -1.
    for (const Case& c : {Case{"8", {0.5, 1, 0.5, 0}}, Case{"9", {-1, 0.5, 0.25, 0}}}) {
        SCOPED_TRACE(c.version);
        LoadLines(c.version, {">BUMP_NOISE_GSC", "-1", ">BUMP_NOISESCALE", "0.5;0.25;0"});
        const SurfaceRecord& s = SurfaceRecordTable[1];
        EXPECT_EQ((std::vector<double>{s.BumpNoiseGlobalScale, s.BumpNoiseScaleX, s.BumpNoiseScaleY, s.BumpNoiseScaleZ}), c.expected);
    }
}

}  // namespace
