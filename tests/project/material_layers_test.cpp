/*
 * Checks how the texture layers of a material are written to a project file and read back. Some
 * tests fill the global layer tables, save, load and compare; others write a file of one object
 * from hand-made lines, or damage a saved one, and look at what the reader made of it. The fixture
 * keeps everything in one scratch file, m.qvo, and the results are read from the same global
 * tables that were filled, so expected values must be fixed or copied before the load. Bitmap
 * layers stop at twelve per object and landscape layers at three, and several tests push past
 * those limits.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "material_test_support.h"
#include "model/object_columns.h"
#include "project/material_block.h"

namespace {

using qvtest::MaterialBlockTest;
using qvtest::ReadBytes;
using qvtest::WriteBytes;
using test_scene::AddObject;

// Objects count from 1 and layers from 0. The helpers look at object 1, which is where a replacing
// load puts the first object of the file.
const BitmapLayerRecord& Layer(int k) { return BitmapLayerTable(k, 1); }
int LayerCount() { return SurfaceRecordTable[1].BitmapLayerCount; }

// Flattens one frame of object 1 into twelve numbers, row after row, so that number row * 3 + a is
// component a of that row. Row 0 is the origin and rows 1 to 3 are the axes. Bitmap layer k has
// its frame in slot k + 1, so callers pass 1 for the first layer.
std::vector<double> Frame(int k) {
    std::vector<double> v;
    for (int row = 0; row < 4; ++row)
        for (int a = 0; a < 3; ++a) v.push_back(TextureLayerFrames(k, 1, row, a));
    return v;
}

// The lines of one bitmap sub-block with its own file name and tile count.
std::vector<std::string> BitmapSubBlock(int i) {
    // The switch key has no value line, while the tile count and file name do. Both carry i, so a
    // test can tell which sub-block ended in which slot: block 12 belongs in slot 11 with 12 tiles
    // and "f12.tga".
    return {">BEGIN_BMP", ">BMP_ON", ">BMP_TILESX", std::to_string(i), ">BMP_FILE", "f" + std::to_string(i) + ".tga",
            ">END_BMP"};
}

TEST_F(MaterialBlockTest, LayerSubBlocksSitInTheirPlaces) {
    const int n = AddObject({}, {});
    // One of the three layers is off, so the counts below also prove that an off layer is written
    // in full.
    LandscapeLayerTable(n, 1).On = 0;
    Save();
    std::string block = SavedBlock();
    // Three landscape sub-blocks of 22 lines each between the switch and the texture scale;
    // a layer that is off still writes its switch as a number.
    const std::size_t on = block.find(">TEXTURE_LSLAYERSON"), scale = block.find(">TEXTURE_SCALE");
    // Both keys must be found before the cut below, since substr throws when its start is npos.
    ASSERT_NE(on, std::string::npos);
    ASSERT_NE(scale, std::string::npos);
    const std::string landscape = block.substr(on, scale - on);
    int opened = 0, keys = 0;
    // The line end in the search text keeps the switch key ">TEXTURE_LSLAYERSON", which starts
    // with the same letters, out of the count. The step of one after each match stops the search
    // from finding the same place again.
    for (std::size_t at = 0; (at = landscape.find(">TEXTURE_LSLAYER\n", at)) != std::string::npos; ++at) ++opened;
    for (std::size_t at = 0; (at = landscape.find(">TXTLSC_", at)) != std::string::npos; ++at) ++keys;
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(keys, 3 * 21);
    // A switch of 0 directly followed by the colour key can only come from the layer turned off
    // above.
    EXPECT_NE(landscape.find(">TEXTURE_LSLAYER\n\r>TXTLSC_ISON\n\r0\n\r>TXTLSC_COL\n\r"), std::string::npos);
    EXPECT_EQ(block.find(">BEGIN_BMP"), std::string::npos);  // no bitmap layers, no sub-block

    SurfaceRecordTable[n].BitmapLayerCount = 2;
    InitBitmapLayer(0, n);
    InitBitmapLayer(1, n);
    Save();
    block = SavedBlock();
    const std::size_t halo = block.find(">OB_HALO_COLOR");
    const std::size_t first = block.find(">BEGIN_BMP");
    ASSERT_NE(first, std::string::npos);
    // If the halo key were missing, halo would be npos, the largest value, and this check would
    // fail too.
    EXPECT_GT(first, halo);
    EXPECT_NE(block.find(">BEGIN_BMP", first + 1), std::string::npos);
    // A default layer: mapping, tiles, mask colour (white as one integer), ..., then its frame.
    EXPECT_NE(block.find(">BEGIN_BMP\n\r>BMP_MAPPING\n\r0\n\r>BMP_TILESX\n\r3\n\r>BMP_TILESY\n\r2\n\r>BMP_MASK_COLOR\n\r16777215\n\r"),
              std::string::npos);
    // ">END_BMP" is 8 characters and its line end 2, so the last 10 show that nothing of the
    // material follows the bitmap layers.
    EXPECT_EQ(block.substr(block.size() - 10), ">END_BMP\n\r");
}

TEST_F(MaterialBlockTest, LayersRoundTripInBothForms) {
    for (bool undoForm : {false, true}) {
        SCOPED_TRACE(undoForm ? "undo form" : "normal form");
        test_scene::FreshScene();
        // The base is away from the origin, so a frame origin stored relative to the base centre
        // but not shifted back would show up as a difference.
        const int n = AddObject({{1, 2, 3}, {2, 2, 3}, {1, 3, 3}}, {{1, 2, 3}});
        for (int k = 0; k < 3; ++k) {
            // The colours are whole steps of 1/255 because the file holds them as whole numbers
            // from 0 to 255; other fractions would come back rounded. Height changes with k, so
            // layers that trade places are noticed.
            LandscapeLayerTable(n, k) = LandscapeLayerRecord{1, 1, 1, 0, 1, 1, 5, 1, 0.25f, 0.5f, 0.75f, 0.125f,
                                                             (10.0f + k) / 255, 20.0f / 255, 30.0f / 255, 1, 0, 128.0f / 255,
                                                             -0.5 + k, 0.2f, 40.0f, 0.3f, 0.4f, 0.6f, 1, 0.5f, 0.25f};
        }
        SurfaceRecordTable[n].BitmapLayerCount = 2;
        for (int k = 0; k < 2; ++k) {
            // The record, the two file names and the frame lie in separate tables, so each is
            // filled on its own after the layer is set up.
            InitBitmapLayer(k, n);
            BitmapLayerRecord& b = BitmapLayerTable(k, n);
            b = BitmapLayerRecord{2.5, 0.75, 0.125f, 45.0f, 0x00102030, 1, 7, 1, 1, 1, 0, 4, 5,
                                  static_cast<std::uint8_t>(k + 1), 1, 6, 1, 1, 1, 1, 2, {}};
            BitmapLayerFile(k, n) = "pictures/layer " + std::to_string(k) + ".tga";
            BitmapLayerAlphaFile(k, n) = "mask" + std::to_string(k) + ".tga";
            // Halves and quarters are exact in binary, so the frames can be compared with plain
            // equality later. Layer 1, row 3, component 2 gets 1 + 1.5 + 0.5 = 3.
            for (int row = 0; row < 4; ++row)
                for (int a = 0; a < 3; ++a) TextureLayerFrames(k + 1, n, row, a) = k + row * 0.5 + a * 0.25;
        }
        // Copies, not references: the load writes new values into the same table.
        const std::vector<LandscapeLayerRecord> landscape = {LandscapeLayerTable(n, 0), LandscapeLayerTable(n, 1),
                                                             LandscapeLayerTable(n, 2)};
        // The flag has to cover both calls, so that the file is read in the form in which it was
        // written.
        UndoFormActive = undoForm;
        Save();
        Load();
        UndoFormActive = false;
        ASSERT_EQ(LayerCount(), 2);
        for (int k = 0; k < 3; ++k) {
            // The two tables take their indexes in opposite order: object then layer here, layer
            // then object for the bitmap layers.
            const LandscapeLayerRecord& a = LandscapeLayerTable(1, k);
            const LandscapeLayerRecord& e = landscape[k];
            // The expected fractions are floats widened to double. A plain 0.6 would not equal the
            // stored 0.6f once both are doubles.
            EXPECT_EQ(std::vector<double>({double(a.On), double(a.NoiseDistortOn), double(a.ColorMixIterations), double(a.Patchy),
                                           a.Color1R, a.Color2B, a.Height, a.NoiseDistortY, a.NoiseDistortScale, a.AngleBlend}),
                      std::vector<double>({1, 1, 5, 1, e.Color1R, e.Color2B, -0.5 + k, 0.5f, 0.6f, 0.3f}));
        }
        for (int k = 0; k < 2; ++k) {
            const BitmapLayerRecord& b = Layer(k);
            // The ten switches are compared as one sum. The record above sets nine of them and
            // leaves one at 0, hence the 9 at the end.
            EXPECT_EQ(std::vector<double>({b.ScaleX, b.ScaleY, b.Gleaming, b.ProjectionAngle, double(b.MaskColor), double(b.MaskTolerance),
                                           double(b.TilesX), double(b.TilesY), double(b.Mapping), double(b.Projection), double(b.MipLevel),
                                           double(b.On + b.MaskOn + b.TileOn + b.TileXOn + b.TileYOn + b.SequenceOn +
                                                  b.TransparencyOff + b.AlphaOn + b.GleamOn + b.BilinearOn)}),
                      std::vector<double>({2.5, 0.75, 0.125, 45, 0x102030, 7, 4, 5, double(k + 1), 6, 2, 9}));
            EXPECT_EQ(BitmapLayerFile(k, 1), "pictures/layer " + std::to_string(k) + ".tga");
            EXPECT_EQ(BitmapLayerAlphaFile(k, 1), "mask" + std::to_string(k) + ".tga");
            // Number 3 * 3 + 2 = 11 is the last one in the frame, component 2 of the third axis.
            EXPECT_EQ(Frame(k + 1)[3 * 3 + 2], k + 1.5 + 0.5);
            EXPECT_EQ(Frame(k + 1)[0], k + 0.0);  // origin relative to the base centre and back
        }
    }
}

// 400 random bytes written over the texture layers of a material: the rest of the file is read,
// and the user hears once, after the open, that values were lost.
TEST_F(MaterialBlockTest, GarbageInsideATextureLayerBlockReadsTheRestAndSaysSoOnce) {
    // The damage goes into the first object; the second has points of its own so that its survival
    // can be checked by value.
    const int first = AddObject({{1, 2, 3}, {2, 2, 3}, {1, 3, 3}}, {{1, 2, 3}}, KindMesh, "first");
    SurfaceRecordTable[first].BitmapLayerCount = 2;
    InitBitmapLayer(0, first);
    InitBitmapLayer(1, first);
    AddObject({{7, 8, 9}, {8, 8, 9}, {7, 9, 9}}, {{1, 2, 3}}, KindMesh, "second");
    Save();
    // Messages queued earlier would otherwise be counted as coming from this load.
    QueuedMessageCount = 0;
    Load();
    EXPECT_EQ(qvtest::QueuedSections(), "");  // the file as written is whole

    std::string bytes = ReadBytes(Path("m.qvo"));
    const std::size_t layers = bytes.find(">TEXTURE_LSLAYER\n");
    ASSERT_NE(layers, std::string::npos);
    // The damaged stretch runs from layers + 30 up to layers + 430 and has to end before the name
    // of the second object.
    ASSERT_LT(layers + 430, bytes.find(">NAME\n\rsecond"));
    // The standard fixes the sequence of this generator for a given seed, so every run writes the
    // same bytes.
    std::mt19937 random(57);
    // The opening line with its end takes 18 bytes and ">TXTLSC_ISON" 12, so the garbage starts
    // right after the first key, where its line end should be. Bytes are replaced, not inserted,
    // so everything behind them keeps its place.
    for (std::size_t i = 0; i < 400; ++i) bytes[layers + 30 + i] = static_cast<char>(random() & 0xFF);
    WriteBytes(Path("m.qvo"), bytes);
    test_scene::FreshScene();
    QueuedMessageCount = 0;
    Load();
    // One section number, not a list, shows that the many broken lines led to a single message.
    EXPECT_EQ(qvtest::QueuedSections(), "143.7");
    EXPECT_EQ(QueuedMessage[1], "|" + Path("m.qvo") + "|143.7|143.8|");
    std::vector<std::string> names;
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectKind[n] == KindMesh) names.push_back(ObjectName[n]);
    // Equality of the whole list also shows that no extra mesh was made out of the garbage.
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectName[n] == "second") {  // the object after the garbage, whole
            ASSERT_EQ(ObjectPointCount[n], 3);
            EXPECT_EQ(PointX[ObjectFirstPoint[n]], 7);
            EXPECT_EQ(PointZ[ObjectLastPoint[n]], 9);
        }
}

TEST_F(MaterialBlockTest, LayerReadingKeepsItsLimits) {
    struct Case {
        const char* name;
        const char* version;
        std::vector<std::string> lines;
        // A plain function pointer, which works because the lambdas capture nothing. They read the
        // global tables, so they must be called after the case has been loaded.
        std::vector<double> (*value)();
        std::vector<double> expected;
    };
    // Two sub-blocks more than an object can hold.
    std::vector<std::string> fourteen;
    for (int i = 1; i <= 14; ++i) {
        const std::vector<std::string> b = BitmapSubBlock(i);
        fourteen.insert(fourteen.end(), b.begin(), b.end());
    }
    fourteen.insert(fourteen.end(), {">TEXTURE_SCALE", "3.5"});  // read after the layers passed over
    // Each case pins one rule. Mapping 3 is accepted, while 4 leaves mapping at 0 and turns the
    // layer off although its switch came first. Projection 5 becomes 7 in a version 7 file and
    // stays 5 in version 8. Keys ahead of the first sub-block change no layer but still use up
    // their value lines, so ">odd" is taken as a file name, not as a key, and the texture scale
    // after them is read. Version 7 ignores the old keys and version 6 ignores the sub-blocks.
    const Case cases[] = {
        {"fourteen sub-blocks", "10.05", fourteen,
         [] { return std::vector<double>{double(LayerCount()), double(Layer(11).TilesX), double(BitmapLayerFile(11, 1) == "f12.tga"),
                                         TextureScale[1]}; },
         {12, 12, 1, 3.5}},
        {"mapping 4", "10.05", {">BEGIN_BMP", ">BMP_ON", ">BMP_MAPPING", "4", ">END_BMP"},
         [] { return std::vector<double>{double(LayerCount()), double(Layer(0).On), double(Layer(0).Mapping)}; }, {1, 0, 0}},
        {"mapping 3", "10.05", {">BEGIN_BMP", ">BMP_ON", ">BMP_MAPPING", "3", ">END_BMP"},
         [] { return std::vector<double>{double(LayerCount()), double(Layer(0).On), double(Layer(0).Mapping)}; }, {1, 1, 3}},
        {"projection 5 at VERSION 7", "7", {">BEGIN_BMP", ">BMP_PROJECTION", "5", ">END_BMP"},
         [] { return std::vector<double>{double(Layer(0).Projection)}; }, {7}},
        {"projection 5 at VERSION 8", "8", {">BEGIN_BMP", ">BMP_PROJECTION", "5", ">END_BMP"},
         [] { return std::vector<double>{double(Layer(0).Projection)}; }, {5}},
        {"layer keys before the first sub-block", "10.05",
         {">BMP_TILESX", "9", ">BMP_FILE", ">odd", ">BMP_AXIS", "7;7;7", "7;7;7", "7;7;7", "7;7;7", ">TEXTURE_SCALE", "2"},
         [] { return std::vector<double>{double(LayerCount()), TextureLayerFrames(0, 1, 0, 0), TextureLayerFrames(1, 1, 0, 0),
                                         TextureScale[1]}; },
         {0, 0, 0, 2}},
        {"old keys at VERSION 7", "7", {">BITMAP_ON", ">BUMPMAP_ON"},
         [] { return std::vector<double>{double(LayerCount())}; }, {0}},
        {"sub-blocks at VERSION 6", "6", {">BEGIN_BMP", ">BMP_ON", ">END_BMP"},
         [] { return std::vector<double>{double(LayerCount())}; }, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLines(c.version, c.lines);
        EXPECT_EQ(c.value(), c.expected);
    }
}

TEST_F(MaterialBlockTest, LandscapeKeysFillTheLayerOpenedLast) {
    struct Case {
        const char* version;
        std::vector<double> expected;  // distortion scale, x, y, z
    };
    // At VERSION 8 the directions are relative to the largest: 2 x 2 x 2 = 8 is limited to 1.
    for (const Case& c : {Case{"8", {1, 1, 0.5, 0.5}}, Case{"9", {0.25, 2, 1, 1}}}) {
        SCOPED_TRACE(c.version);
        // Both versions read the same lines. In version 8 the directions 2;1;1 are divided by
        // their largest, giving 1;0.5;0.5; version 9 takes them and the scale as written.
        LoadLines(c.version, {">TEXTURE_LSLAYER", ">TXTLSC_NDISTORTSC", "0.25", ">TXTLSC_NDXYZ", "2;1;1"});
        const LandscapeLayerRecord& l = LandscapeLayerTable(1, 0);
        EXPECT_EQ((std::vector<double>{l.NoiseDistortScale, l.NoiseDistortX, l.NoiseDistortY, l.NoiseDistortZ}), c.expected);
    }

    // Keys before any layer and after a third are ignored; each new layer starts not patchy.
    test_scene::FreshScene();
    const int fresh = AddObject({}, {});
    // A copy, because LoadLines clears the scene this object lives in.
    const LandscapeLayerRecord defaults = LandscapeLayerTable(fresh, 0);
    // With a default of 1, the zeros expected below can only come from the reader clearing the
    // value when a layer opens.
    ASSERT_EQ(defaults.Patchy, 1);
    // Traced through: height 9 has no layer to go to, the colour fills layer 0, and height 3 fills
    // layer 2. The fourth opening line finds no room, so height 4 and the patchy switch are
    // dropped instead of changing layer 2.
    LoadLines("10.05", {">TXTLSC_H", "9", ">TEXTURE_LSLAYER", ">TXTLSC_COL", "255;0;51", ">TEXTURE_LSLAYER",
                        ">TEXTURE_LSLAYER", ">TXTLSC_H", "3", ">TEXTURE_LSLAYER", ">TXTLSC_H", "4", ">TXTLSC_ISPATCHY", "1"});
    const LandscapeLayerRecord& first = LandscapeLayerTable(1, 0);
    EXPECT_EQ(first.Height, defaults.Height);
    // 51 / 255 is 0.2.
    EXPECT_EQ((std::vector<float>{first.Color1R, first.Color1G, first.Color1B}), (std::vector<float>{1, 0, 0.2f}));
    EXPECT_EQ(first.Patchy, 0);
    EXPECT_EQ(LandscapeLayerTable(1, 1).Patchy, 0);
    EXPECT_EQ(LandscapeLayerTable(1, 2).Height, 3);
    EXPECT_EQ(LandscapeLayerTable(1, 2).Patchy, 0);
}

TEST_F(MaterialBlockTest, OldBitmapKeysReadAsColourAndBumpLayers) {
    const std::vector<std::string> axis = {"1;2;3", "0;1;0", "1;0;0", "0;0;-1"};
    // The gleam value of the material stands before the picture, and the colour layer is expected
    // to carry it as its own, 0.4.
    std::vector<std::string> lines = {">GLEAMING", "0.4", ">BITMAP_ON", ">BITMAP_FILE", "wood.bmp", ">BITMAP_SCALE",
                                      "2;3", ">BITMAP_PROJECTION", "5", ">BITMAP_GLEAM_ON", ">BITMAP_TILE_ON", ">BITMAP_AXIS"};
    lines.insert(lines.end(), axis.begin(), axis.end());
    // The second ">BITMAP_FILE" arrives while the bump picture is open. Its name must replace
    // neither "wood.bmp" nor "bumps.bmp".
    lines.insert(lines.end(), {">BUMPMAP_ON", ">BUMPMAP_FILE", "bumps.bmp", ">BUMPMAP_SCALE", "4;5", ">BITMAP_FILE",
                               "not-mine.bmp", ">BUMPMAP_PROJECTION", "2", ">BUMPMAP_AXIS", "6;6;6", "1;0;0", "0;1;0", "0;0;1"});
    LoadLines("6", lines);
    ASSERT_EQ(LayerCount(), 2);
    const BitmapLayerRecord& colour = Layer(0);
    const BitmapLayerRecord& bump = Layer(1);
    // Projection 5 comes out as 7 here too, as in a version 7 file.
    EXPECT_EQ((std::vector<double>{double(colour.On), double(colour.Mapping), colour.ScaleX, colour.ScaleY, double(colour.Projection),
                                   double(colour.GleamOn), colour.Gleaming, double(colour.TileOn)}),
              (std::vector<double>{1, 0, 2, 3, 7, 1, 0.4f, 1}));
    // Gleam and tiling were switched on for the colour picture alone and must not carry over to
    // the bump layer.
    EXPECT_EQ((std::vector<double>{double(bump.On), double(bump.Mapping), bump.ScaleX, bump.ScaleY, double(bump.Projection),
                                   double(bump.GleamOn), double(bump.TileOn)}),
              (std::vector<double>{1, 1, 4, 5, 2, 0, 0}));
    EXPECT_EQ(BitmapLayerFile(0, 1), "wood.bmp");
    EXPECT_EQ(BitmapLayerFile(1, 1), "bumps.bmp");
    EXPECT_EQ(Frame(1), (std::vector<double>{1, 2, 3, 0, 1, 0, 1, 0, 0, 0, 0, -1}));
    EXPECT_EQ(Frame(2), (std::vector<double>{6, 6, 6, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST_F(MaterialBlockTest, OldBumpAxisWithNoBumpPictureOnlyConsumesItsLines) {
    // This first load supplies the frames a colour picture has when no axis is given; the second
    // load must end with the same ones.
    LoadLines("6", {">BITMAP_ON", ">BITMAP_FILE", "a.bmp"});
    const std::vector<double> untouched = Frame(1);
    const std::vector<double> frame0 = Frame(0);
    // The four axis lines have no bump layer to fill but must still be consumed, or the colour
    // file name after them would not be read in step.
    LoadLines("6", {">BITMAP_ON", ">BUMPMAP_AXIS", "9;9;9", "9;9;9", "9;9;9", "9;9;9", ">BITMAP_FILE", "a.bmp",
                    ">BUMPMAP_FILE", "b.bmp", ">BUMPMAP_SCALE", "7;7"});
    ASSERT_EQ(LayerCount(), 1);
    EXPECT_EQ(Frame(1), untouched);
    EXPECT_EQ(Frame(0), frame0);
    EXPECT_EQ(BitmapLayerFile(0, 1), "a.bmp");
    EXPECT_EQ(Layer(0).ScaleX, 1.0);  // the bump keys did not reach the colour picture

    // A thirteenth old picture opens nothing and its keys change nothing.
    std::vector<std::string> lines;
    // The names run from b0 to b12. If the last picture wrote into the final slot, "b12" would
    // stand there instead of "b11".
    for (int i = 0; i < 13; ++i) lines.insert(lines.end(), {">BUMPMAP_ON", ">BUMPMAP_FILE", "b" + std::to_string(i)});
    LoadLines("6", lines);
    EXPECT_EQ(LayerCount(), 12);
    EXPECT_EQ(BitmapLayerFile(11, 1), "b11");
}

TEST_F(MaterialBlockTest, AThirteenthLayerWithoutItsEndStopsAtItsObject) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 12; ++i) {
        const std::vector<std::string> b = BitmapSubBlock(i);
        lines.insert(lines.end(), b.begin(), b.end());
    }
    lines.insert(lines.end(), {">BEGIN_BMP", ">BMP_FILE", "lost.tga"});  // no ">END_BMP"
    std::string file = qvtest::OneObjectFile("10.05", lines);
    // This must match the ending that OneObjectFile writes, because its length decides how much is
    // cut off before the second object is added.
    const std::string tail = ">END_OBJECT\n\r>EOF\n\r";
    // The header still announces one object, yet the second one is expected to be read as well.
    file.replace(file.size() - tail.size(), tail.size(),
                 ">END_OBJECT\n\r>BEGIN_OBJECT\n\r>NAME\n\rnext\n\r>POINTS\n\r0\n\r>POINTSTART\n\r>DOUBLE\n\r0\n\r"
                 ">TEXTURE_SCALE\n\r4.5\n\r>END_OBJECT\n\r>EOF\n\r");
    test_scene::FreshScene();
    qvtest::WriteBytes(Path("m.qvo"), file);
    Load();
    EXPECT_EQ(qvtest::QueuedSections(), "");
    ASSERT_GE(ObjectCount, 2);
    EXPECT_EQ(LayerCount(), 12);
    // "lost.tga" must not replace the name in the last slot.
    EXPECT_EQ(BitmapLayerFile(11, 1), "f12.tga");
    EXPECT_EQ(ObjectName[2], "next");
    // Skipping the unfinished layer has to stop at the end of its object; going on to look for its
    // end line would swallow this one.
    EXPECT_EQ(TextureScale[2], 4.5);
}

}  // namespace
