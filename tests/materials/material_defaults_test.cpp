// The material of a new object, column by column, for a plain mesh, a helper object and a fire
// object; the reset before a material file is read; the landscape and bitmap layers; and the
// material role of the column registry.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "../model/object_scene.h"
#include "model/column_registry.h"

using namespace test_scene;

namespace {

// Picks the mode flag that Make raises before it asks for defaults: Fire raises FireLampMode,
// Helper raises HelperObjectBuild, and Plain leaves both down.
enum Variant { Plain, Helper, Fire };

// The mode flags are globals that steer InitObjectMaterial, so Make raises one just around its
// call and TearDown lowers them again; a flag left up would change the defaults of whatever object
// is made next. Make can be called several times in a test, and the returned numbers rise by one.
class MaterialDefaults : public ::testing::Test {
protected:
    void SetUp() override { FreshScene(); }
    // Runs after a failed test too, so a fatal assertion between raising and lowering a flag
    // cannot carry that mode into the next test.
    void TearDown() override {
        FireLampMode = 0;
        HelperObjectBuild = 0;
        MaterialFileLoad = 0;
    }
    // A geometric object whose material columns hold rubbish, then its defaults.
    static int Make(Variant v) {
        // The new object takes the next number, and its ranges are built on slot n - 1, so objects
        // have to be made in rising order.
        const int n = ++ObjectCount;
        // Point and facet ranges are inclusive, so an empty one ends just before it starts. If the
        // previous object ends at point 8, this one runs from 9 to 8, and the next object starts
        // at 9 again.
        ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
        ObjectLastPoint[n] = ObjectFirstPoint[n] - 1;
        ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
        ObjectLastFacet[n] = ObjectFirstFacet[n] - 1;
        // Marking comes before the defaults are set. A column that InitObjectMaterial skips then
        // shows 0x5A instead of a zero that could pass for a default. The columns come from the
        // registry, so a new material column is marked as soon as it has the role.
        for (const ObjectColumn& c : ObjectColumns())
            if (c.roles & ColumnMaterial) c.markSlot(n, 0x5A);
        // The variant reaches InitObjectMaterial through these globals, not through an argument,
        // so both are assigned on each call, including the false one.
        FireLampMode = v == Fire;
        HelperObjectBuild = v == Helper;
        NewObjectKind = KindMesh;
        InitObjectMaterial(n);
        // Lowered at once because tests go on to call Make again or InitObjectMaterial directly,
        // and those calls must start from the plain mode.
        FireLampMode = 0;
        HelperObjectBuild = 0;
        return n;
    }
};

// One row of the defaults table. The getter turns the column's own type into a double, so
// integers, floats, switches and text lengths can share a single comparison loop.
struct Expect {
    const char* column;
    std::function<double(int)> value;
    double plain, helper, fire;
};

TEST_F(MaterialDefaults, NewObjectValuesByVariant) {
    // The three objects exist before the first check, so the plain object's values also have to
    // survive the making of the helper and the fire object.
    const int plain = Make(Plain), helper = Make(Helper), fire = Make(Fire);
    const auto s = [](int n) -> const SurfaceRecord& { return SurfaceRecordTable[n]; };
    const auto h = [](int n) -> const HaloRecord& { return HaloRecordTable[n]; };
    const auto w = [](int n) -> const WaveRecord& { return WaveRecordTable[n]; };
    // Stands for "as plain" and is compared exactly, so it must stay a number that no column
    // really holds; the lowest real value in the table is -90.
    const double same = -1e9;  // the plain value for every variant
    // Values of float columns carry the f suffix on purpose. The stored float is widened to double
    // before the comparison, and 0.01f widened is about 0.00999999978, too far from the double
    // 0.01 for EXPECT_DOUBLE_EQ. Columns held as doubles, such as the colours, take plain
    // literals.
    const Expect table[] = {
        {"colour 1 red", [](int n) { return MaterialColor1R[n]; }, 1, 0.5, 1},
        {"colour 1 green", [](int n) { return MaterialColor1G[n]; }, 1, 0.8, 0.975},
        {"colour 1 blue", [](int n) { return MaterialColor1B[n]; }, 1, 0.3, 0.75},
        {"colour 2 red", [](int n) { return MaterialColor2R[n]; }, 0.5, 0.5, 0.5},
        {"colour 2 green", [](int n) { return MaterialColor2G[n]; }, 0.5, 0.8, 0.5},
        {"colour 2 blue", [](int n) { return MaterialColor2B[n]; }, 0.5, 0.3, 0.5},
        {"specular", [&](int n) { return s(n).SpecularR + s(n).SpecularG + s(n).SpecularB; }, 3, same, same},
        {"reflection", [&](int n) { return s(n).Reflection; }, 0, same, same},
        {"shininess", [&](int n) { return s(n).Shininess; }, 0.01f, same, same},
        {"transparency", [&](int n) { return s(n).Transparency; }, 1, same, 0.5},
        {"density", [&](int n) { return s(n).Density; }, 1.03f, same, 1},
        {"roughness", [&](int n) { return s(n).Roughness; }, 0, same, same},
        {"gleaming", [&](int n) { return s(n).Gleaming; }, 0.5, same, same},
        {"bump distance", [&](int n) { return s(n).BumpDistance; }, 0.2f, same, same},
        {"bump scale", [&](int n) { return s(n).BumpScale; }, 1, same, same},
        {"bump noise global scale", [&](int n) { return s(n).BumpNoiseGlobalScale; }, 0.3f, same, same},
        {"bump noise", [&](int n) { return s(n).BumpNoise; }, 0.7f, same, same},
        {"bump noise x", [&](int n) { return s(n).BumpNoiseScaleX; }, 0.1f, same, same},
        {"bump noise y", [&](int n) { return s(n).BumpNoiseScaleY; }, 0.7f, same, same},
        {"bump noise z", [&](int n) { return s(n).BumpNoiseScaleZ; }, 0.1f, same, same},
        {"colour blend distance", [&](int n) { return s(n).ColorInterpolationDistance; }, 0.4f, same, same},
        {"fire random", [&](int n) { return s(n).FireRandom; }, 1, same, same},
        {"fire scale", [&](int n) { return s(n).FireScale; }, 0.4f, same, same},
        {"fire q", [&](int n) { return s(n).FireQ; }, 0.75, same, same},
        {"fire turbulence", [&](int n) { return s(n).FireTurbulence; }, 0.4f, same, same},
        {"fire flicker", [&](int n) { return s(n).FireFlicker; }, 0.25, same, same},
        {"fire velocity", [&](int n) { return s(n).FireVelocity; }, 0.25, same, same},
        {"fire cluster", [&](int n) { return s(n).FireCluster; }, 0.25, same, same},
        {"fire iterations", [&](int n) { return s(n).FireIterations; }, 3, same, same},
        {"fire shape", [&](int n) { return s(n).FireShape; }, 1, same, same},
        {"smoothing", [&](int n) { return s(n).TextureSmooth; }, 1, same, same},
        {"smoothing strength", [&](int n) { return s(n).TextureSmoothB; }, 5, same, same},
        {"bump on", [&](int n) { return s(n).BumpOn; }, 0, same, same},
        {"bump source", [&](int n) { return s(n).BumpSource; }, 3, same, same},
        {"material colours", [&](int n) { return s(n).TextureUsesMaterialColor; }, 0, same, same},
        {"bump b-spline", [&](int n) { return s(n).BumpBspline; }, 0, same, same},
        {"colour blend on", [&](int n) { return s(n).ColorInterpolationOn; }, 0, same, same},
        {"noise b-spline", [&](int n) { return s(n).NoiseBsplineOn; }, 0, same, same},
        {"noise octaves", [&](int n) { return s(n).NoiseIterations; }, 1, same, same},
        {"colour map repeat", [&](int n) { return s(n).ColorMapRepeat; }, 1, same, same},
        {"landscape layers on", [&](int n) { return s(n).LandscapeLayersOn; }, 0, same, same},
        {"transparent", [&](int n) { return s(n).TransparentOn; }, 0, same, 1},
        {"reflecting", [&](int n) { return s(n).ReflectionOn; }, 0, same, same},
        {"no shadow", [&](int n) { return s(n).ShadowOff; }, 0, same, same},
        {"gleam", [&](int n) { return s(n).GleamOn; }, 0, same, 1},
        {"specular follows colour 1", [&](int n) { return s(n).SpecularToDiffuse; }, 0, same, same},
        {"bitmap layers", [&](int n) { return s(n).BitmapLayerCount; }, 0, same, same},
        {"halo red", [&](int n) { return h(n).ColorR; }, 0.75, same, same},
        {"halo green", [&](int n) { return h(n).ColorG; }, 0.75, same, same},
        {"halo blue", [&](int n) { return h(n).ColorB; }, 0.75, same, same},
        {"halo on", [&](int n) { return h(n).On; }, 0, same, same},
        {"halo overlay", [&](int n) { return h(n).Overlay; }, 0, same, same},
        {"halo radius", [&](int n) { return h(n).Radius; }, 10, same, same},
        {"wave h scale", [&](int n) { return w(n).HScale; }, 0.1f, same, same},
        {"wave v scale", [&](int n) { return w(n).VScale; }, 0.2f, same, same},
        {"wave velocity", [&](int n) { return w(n).Velocity; }, 0.1f, same, same},
        {"wave direction", [&](int n) { return w(n).Direction; }, -90, same, same},
        {"wave on", [&](int n) { return w(n).On; }, 0, same, same},
        {"wave animated", [&](int n) { return w(n).AnimOn; }, 0, same, same},
        {"texture on", [](int n) { return TextureOn[n]; }, 0, same, same},
        {"reference", [](int n) { return TexturePattern(n, 0); }, 0, same, same},
        {"pattern", [](int n) { return TexturePattern(n, 1); }, 1, same, same},
        {"noise switch", [](int n) { return TexturePattern(n, 2); }, 0, same, same},
        {"sine switch", [](int n) { return TexturePattern(n, 3); }, 0, same, same},
        {"texture scale", [](int n) { return TextureScale[n]; }, 1, same, same},
        {"anchor url", [](int n) { return static_cast<double>(ObjectTexts(0, n).size()); }, 0, same, same},
        {"anchor parameter", [](int n) { return static_cast<double>(ObjectTexts(2, n).size()); }, 0, same, same},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE(e.column);
        EXPECT_DOUBLE_EQ(e.value(plain), e.plain);
        // Transparency, for example, has 1, same and 0.5 in its row: the helper is checked against
        // the plain 1, and the fire object against its own 0.5.
        EXPECT_DOUBLE_EQ(e.value(helper), e.helper == same ? e.plain : e.helper);
        EXPECT_DOUBLE_EQ(e.value(fire), e.fire == same ? e.plain : e.fire);
    }
}

// Shows which texture parameters the defaults write and which they leave, by telling written
// values from the mark that Make put there first.
TEST_F(MaterialDefaults, TextureParamsAndColourMaps) {
    const int plain = Make(Plain), fire = Make(Fire);
    // The first three numbers are placeholders that keep the index equal to the column; the loop
    // compares those columns with the mark instead.
    const double params[12] = {0, 0, 0, 0.94, 0.1, 0.5, 0.3, 15, 15, 15, 0, 0};
    // As a number the mark is 90, which differs from each of the twelve parameters above, so an
    // untouched column cannot be mistaken for a written one.
    const double rubbish = 0x5A;  // what the marked slot held
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        // Columns 0..2 are left alone, and the fire object's 3..11 too.
        EXPECT_EQ(TextureParams(plain, k), k < 3 ? rubbish : params[k]);
        EXPECT_EQ(TextureParams(fire, k), rubbish);
    }
    struct Entry {
        int position, r, g, b;
    };
    // Positions rise and the last entry sits at 100. The plain map ends in the colour it starts
    // with, while the fire map runs from white through yellow and red to black.
    const Entry plainMap[] = {{4, 255, 64, 64}, {25, 64, 255, 64}, {75, 64, 64, 255}, {100, 255, 64, 64}};
    const Entry fireMap[] = {{6, 255, 255, 255}, {20, 255, 255, 164}, {34, 255, 235, 128},
                             {54, 255, 0, 0},    {80, 128, 0, 0},     {100, 0, 0, 0}};
    // Looks at the first count entries and ignores what follows them in the map, so count has to
    // match the length of the array passed in. The index is printed with a failure to tell which
    // entry is wrong.
    const auto check = [](int n, const Entry* entries, int count) {
        for (int k = 0; k < count; ++k) {
            const auto& e = TextureColorMap[n].Entries[k];
            EXPECT_EQ(e.Position, entries[k].position) << k;
            EXPECT_EQ(e.Red, entries[k].r) << k;
            EXPECT_EQ(e.Green, entries[k].g) << k;
            EXPECT_EQ(e.Blue, entries[k].b) << k;
        }
    };
    check(plain, plainMap, 4);
    check(fire, fireMap, 6);
}

// A new mesh gets light values along with its material. The second half runs the same reset with
// MaterialFileLoad raised, which must skip the light part and still restore the material part.
TEST_F(MaterialDefaults, AreaLightValuesUnlessAMaterialFileIsRead) {
    const int n = Make(Plain);
    // A reference into the table, not a copy. The light table is outside the material role, so
    // Make does not mark this slot beforehand.
    const LightRecord& l = LightRecordTable[n];
    EXPECT_EQ(LightKind[n], 2);
    EXPECT_FLOAT_EQ(l.ColorR + l.ColorG + l.ColorB, 3);
    EXPECT_DOUBLE_EQ(l.MaxDistance, 3200);
    EXPECT_EQ(l.PhotonCount, 50000);
    EXPECT_EQ(l.NoPhotonMap, 0);
    EXPECT_EQ(l.CausticPhotons, 1);
    EXPECT_DOUBLE_EQ(l.CausticPhotonFactor, 10);
    EXPECT_FLOAT_EQ(l.PhotonEnergyCorrection, 1);
    EXPECT_FLOAT_EQ(l.CausticEnergyCorrection, 1);
    EXPECT_EQ(l.NoShadow, 0);

    // A changed light survives the reset that precedes reading a material file.
    LightRecordTable[n].PhotonCount = 777;
    LightRecordTable[n].ColorG = 0.25f;
    // Moved off its default so that the return to 1 proves the reset really ran; without it, an
    // InitObjectMaterial that did nothing at all would also keep the light.
    MaterialColor1R[n] = 0.1;
    MaterialFileLoad = 1;
    InitObjectMaterial(n);
    // Lowered before the checks, since a later default in this test or the next would otherwise
    // leave the light values out.
    MaterialFileLoad = 0;
    EXPECT_EQ(LightRecordTable[n].PhotonCount, 777);
    EXPECT_FLOAT_EQ(LightRecordTable[n].ColorG, 0.25f);
    EXPECT_DOUBLE_EQ(MaterialColor1R[n], 1);
}

TEST_F(MaterialDefaults, LandscapeLayers) {
    const int n = Make(Plain);
    // Holds just the values that differ between the three layers; what they have in common is
    // written as literals in the loop. Height is a double in the record and so is compared as one,
    // while the other fractions are floats.
    struct Layer {
        float c1[3], c2[3];
        double height;
        float slope, distort[3];
        int mix;
    } const layers[3] = {
        {{0.65f, 0.5f, 0.1f}, {0.5f, 0.3f, 0.05f}, 0.4, 35, {1, 1, 1}, 1},
        {{0.62f, 0.64f, 0.125f}, {0.125f, 0.31f, 0.0627f}, 0.3, 35, {1, 1, 1}, 1},
        {{1, 1, 1}, {1, 1, 1}, -0.6, 60, {0.3f, 1, 0.3f}, 0},
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Layers count from 0 within an object, so the row of the expected table and the layer
        // share one index.
        const LandscapeLayerRecord& l = LandscapeLayerTable(n, k);
        const Layer& e = layers[k];
        EXPECT_EQ(l.On, 0);
        EXPECT_EQ(l.NoiseDistortOn, 0);
        EXPECT_EQ(l.NoiseDistortBspline, 0);
        EXPECT_EQ(l.RandomOn, 1);
        EXPECT_EQ(l.ColorMixOn, e.mix);
        EXPECT_EQ(l.ColorMixBspline, 0);
        EXPECT_EQ(l.ColorMixIterations, 4);
        EXPECT_EQ(l.Patchy, 1);
        EXPECT_FLOAT_EQ(l.Patchiness, 0.5f);
        EXPECT_FLOAT_EQ(l.PatchBlend, 0.4f);
        EXPECT_FLOAT_EQ(l.ColorMixScale, 0.2f);
        EXPECT_FLOAT_EQ(l.RandomScale, 0.15f);
        EXPECT_FLOAT_EQ(l.HeightBlend, 0.35f);
        EXPECT_FLOAT_EQ(l.AngleBlend, 0.35f);
        EXPECT_FLOAT_EQ(l.NoiseDistort, 0.7f);
        EXPECT_FLOAT_EQ(l.NoiseDistortScale, 0.3f);
        EXPECT_FLOAT_EQ(l.Color1R, e.c1[0]);
        EXPECT_FLOAT_EQ(l.Color1G, e.c1[1]);
        EXPECT_FLOAT_EQ(l.Color1B, e.c1[2]);
        EXPECT_FLOAT_EQ(l.Color2R, e.c2[0]);
        EXPECT_FLOAT_EQ(l.Color2G, e.c2[1]);
        EXPECT_FLOAT_EQ(l.Color2B, e.c2[2]);
        EXPECT_DOUBLE_EQ(l.Height, e.height);
        EXPECT_FLOAT_EQ(l.SlopeAngle, e.slope);
        EXPECT_FLOAT_EQ(l.NoiseDistortX, e.distort[0]);
        EXPECT_FLOAT_EQ(l.NoiseDistortY, e.distort[1]);
        EXPECT_FLOAT_EQ(l.NoiseDistortZ, e.distort[2]);
    }
}

// Resetting one bitmap layer restores its settings but must not lose the picture the user chose or
// its frame. The alpha file is treated differently and falls back to its default name.
TEST_F(MaterialDefaults, BitmapLayerKeepsItsFileAndFrame) {
    const int n = Make(Plain);
    BitmapLayerFile(4, n) = "wood.png";
    BitmapLayerAlphaFile(4, n) = "mask.tga";
    TextureLayerFrames(5, n, 0, 1) = 12.5;
    // Called after the three writes above, so what is still there afterwards was really kept, and
    // not just written again later.
    InitBitmapLayer(4, n);
    const BitmapLayerRecord& b = BitmapLayerTable(4, n);
    EXPECT_EQ(BitmapLayerFile(4, n), "wood.png");
    EXPECT_EQ(BitmapLayerAlphaFile(4, n), "alpha.tga");
    EXPECT_DOUBLE_EQ(TextureLayerFrames(5, n, 0, 1), 12.5);
    EXPECT_EQ(b.On, 0);
    EXPECT_EQ(b.Mapping, 0);
    // One sum covers three switches: with values of 0 or 1 it is zero when the three are off, and
    // a single one left on makes it 1.
    EXPECT_EQ(b.TileOn + b.TileXOn + b.TileYOn, 0);
    EXPECT_EQ(b.TilesX, 3);
    EXPECT_EQ(b.TilesY, 2);
    EXPECT_EQ(b.SequenceOn, 0);
    EXPECT_EQ(b.Projection, 1);
    EXPECT_FLOAT_EQ(b.ProjectionAngle, 89);
    EXPECT_DOUBLE_EQ(b.ScaleX, 1);
    EXPECT_DOUBLE_EQ(b.ScaleY, 1);
    EXPECT_EQ(b.MipLevel, 0);
    EXPECT_EQ(b.MaskOn, 0);
    EXPECT_EQ(b.AlphaOn, 0);
    EXPECT_EQ(b.MaskColor, 0x00FFFFFFu);
    EXPECT_EQ(b.MaskTolerance, 10);
    EXPECT_EQ(b.TransparencyOff, 0);
    EXPECT_EQ(b.GleamOn, 0);
    EXPECT_FLOAT_EQ(b.Gleaming, 0.5f);
    EXPECT_EQ(b.BilinearOn, 0);
}

// Needs no scene because it reads just the registry. The role decides which columns Make marks, so
// a column that lost it would drop out of the marking without another sign.
TEST(MaterialColumns, TheMaterialRoleMarksExactlyTheMaterialColumns) {
    // A new material column has to be added here as well as given the role; the list is compared
    // by name and order does not matter.
    const std::set<std::string> expected = {
        "MaterialColor1R",  "MaterialColor1G",    "MaterialColor1B",      "MaterialColor2R",    "MaterialColor2G",
        "MaterialColor2B",  "SurfaceRecordTable", "TextureColorMap",      "TextureOn",          "HaloRecordTable",
        "WaveRecordTable",  "TexturePattern",     "TextureParams",        "TextureScale",       "LandscapeLayerTable",
        "BitmapLayerTable", "BitmapLayerFile",    "BitmapLayerAlphaFile", "TextureLayerFrames", "ObjectTexts",
    };
    std::set<std::string> marked;
    for (const ObjectColumn& c : ObjectColumns())
        if (c.roles & ColumnMaterial) marked.insert(c.name);
    // Equality of the sets works both ways: a listed column without the role fails, and so does an
    // unlisted column that has it.
    EXPECT_EQ(marked, expected);
}

}  // namespace
