/*
 * Guards which object columns survive a trip through the project file. The first test compares two
 * tables in both directions, the model's column registry and the project's list of carried or
 * excused columns, so a column added to one side alone fails. The second builds a scene, saves it,
 * merges it back into the same scene and compares original and copy column by column.
 * GiveFullMaterial and MakeScene write straight into global tables with objects numbered from 1,
 * so the objects must exist before their materials are filled.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "material_test_support.h"
#include "meshops/skin_services.h"
#include "model/column_registry.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/skin_lists.h"
#include "project/carried_columns.h"

namespace {

using qvtest::MaterialBlockTest;
using test_scene::AddObject;

// A missing entry is reported without being dereferenced: the null check on entry lets the loop go
// on, so a single run names every gap. The registry names are gathered on the way for the reverse
// check.
TEST(CarriedColumnsTest, EveryRegistryColumnIsCarriedOrExcused) {
    std::set<std::string> registry;
    for (const ObjectColumn& c : ObjectColumns()) {
        registry.insert(c.name);
        const CarriedColumn* entry = FindCarriedColumn(c.name);
        EXPECT_NE(entry, nullptr) << c.name << " is neither carried by the project file nor excused";
        if (entry && !entry->carried) {
            EXPECT_NE(std::string(entry->reason), "") << c.name << " is left out without a reason";
        }
    }
    // No stale entries: each one names a column of the registry, once.
    std::set<std::string> listed;
    for (const CarriedColumn& c : ProjectCarriedColumns()) {
        EXPECT_TRUE(registry.count(c.name)) << c.name << " is not a column of the registry";
        EXPECT_TRUE(listed.insert(c.name).second) << c.name << " is listed twice";
    }
}

// A full material: gradient colour map, landscape layers and two bitmap layers.
void GiveFullMaterial(int n) {
    auto byte = [](int b) { return b / 255.0; };  // colours travel as whole 0..255
    // The object number goes into two components, so neighbours differ: object 3 gets 13/255 in
    // MaterialColor1R and 3/255 in MaterialColor2B.
    MaterialColor1R[n] = byte(10 + n), MaterialColor1G[n] = byte(20), MaterialColor1B[n] = byte(30);
    MaterialColor2R[n] = byte(200), MaterialColor2G[n] = byte(100), MaterialColor2B[n] = byte(n);
    SurfaceRecord& s = SurfaceRecordTable[n];
    s.SpecularR = static_cast<float>(byte(51)), s.SpecularG = static_cast<float>(byte(52)), s.SpecularB = 0;
    s.ShadowOff = s.ReflectionOn = s.TransparentOn = s.GleamOn = 1;
    s.Reflection = 0.25f, s.Shininess = 0.5f, s.Transparency = 0.75f, s.Density = 1.5f, s.Roughness = 0.125f;
    s.Gleaming = 0.375f, s.TextureSmooth = 2, s.TextureUsesMaterialColor = 1, s.LandscapeLayersOn = 1;
    s.BumpOn = 1, s.BumpSource = 2, s.BumpDistance = 0.5f, s.BumpNoiseScaleY = 0.5f, s.ColorMapRepeat = 2;
    TextureOn[n] = 1;
    TexturePattern(n, 1) = 5;
    TexturePattern(n, 2) = 1;
    TextureScale[n] = 2.5;
    TextureParams(n, 7) = 0.8;
    TextureParams(n, 9) = 2;
    TextureColorMap[n].Entries[0] = {3, 1, 2, 3};
    TextureColorMap[n].Entries[1] = {40, 4, 5, 6};
    TextureColorMap[n].Entries[2] = {100, 7, 8, 9};
    WaveRecordTable[n] = WaveRecord{1.5f, 2.5f, 3.5f, 45.0f, 1, 1, {}};
    HaloRecordTable[n] = HaloRecord{1.0f, static_cast<float>(byte(128)), 0.0f, 1, 1, 77, 0};
    for (int k = 0; k < 3; ++k) {
        LandscapeLayerRecord& l = LandscapeLayerTable(n, k);
        l.On = 1, l.Patchy = static_cast<std::uint8_t>(k % 2), l.Height = k - 0.75, l.SlopeAngle = 20.0f + k;
        // Pointers to the six components let one formula fill them. 40 * c + k gives a different
        // byte for each component and layer and peaks at 40 * 5 + 2 = 202, still inside 0..255.
        float* colours[] = {&l.Color1R, &l.Color1G, &l.Color1B, &l.Color2R, &l.Color2G, &l.Color2B};
        for (int c = 0; c < 6; ++c) *colours[c] = static_cast<float>(byte(40 * c + k));
        l.NoiseDistortX = 0.5f;
    }
    s.BitmapLayerCount = 2;
    for (int k = 0; k < 2; ++k) {
        // Initialised first, so that the values set below are the last ones written to the layer.
        InitBitmapLayer(k, n);
        BitmapLayerRecord& b = BitmapLayerTable(k, n);
        b.On = 1, b.Mapping = static_cast<std::uint8_t>(k), b.TilesX = 7, b.MaskColor = 0x123456, b.ScaleX = 0.5;
        b.Projection = 3, b.GleamOn = 1, b.Gleaming = 0.25f;
        BitmapLayerFile(k, n) = "layer" + std::to_string(k) + ".tga";
        // Frame 0 is the object's own, so bitmap layer k uses frame k + 1. For layer 1, row 3,
        // axis 2 the value is 3 + 1 + 1 = 5.
        for (int row = 0; row < 4; ++row)
            for (int a = 0; a < 3; ++a) TextureLayerFrames(k + 1, n, row, a) = row + a * 0.5 + k;
    }
    // Moved one unit off the base centre, so a frame rebuilt from the centre would not pass for
    // the saved one.
    for (int a = 0; a < 3; ++a) TextureLayerFrames(0, n, 0, a) = ObjectBaseCenter(n, a) + 1;
}

// A mesh, a sphere, a patch, a helper, a fire object and a bone bound to the mesh.
void MakeScene() {
    const int mesh = AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}, {{1, 2, 3}, {2, 4, 3}}, KindMesh, "mesh");
    ObjectRecordTable[mesh].Smooth = 1;
    ObjectRecordTable[mesh].SmoothingAngle = 35.0f;
    JointAngles(mesh, 1) = 12.5;
    JointLimits(mesh, 0) = -45;
    JointLocked[mesh] = 1;
    DeformerRecordTable[mesh].BendScale = 0.75f;
    DeformerRecordTable[mesh].Axis = 3;
    ObjectTexts(0, mesh) = "http://example.invalid/a";
    const int sphere = AddObject({{0, 0, 0}, {2, 2, 2}}, {}, KindSphere, "sphere");
    ObjectTwoSided[sphere] = false;
    // Twelve distinct values, from 0.5 to 11.5 (3 * 3 + 2 + 0.5), written alike to the base box
    // and the current one.
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) ObjectBaseOrientedBox(sphere, e, a) = ObjectOrientedBox(sphere, e, a) = e * 3 + a + 0.5;
    const int patch = AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{1, 2, 3}, {2, 4, 3}}, KindPatch, "patch");
    NurbsRecordTable[patch] = NurbsRecord{2, 2, 6, 1};
    const int helper = AddObject({}, {}, KindMesh, "helper");
    ObjectRecordTable[helper].HelperObject = 1;
    // A helper's material block carries no texture frame: it keeps the one its maker gave it
    // with its box, at its centre along the world axes.
    for (int e = 0; e <= 3; ++e)
        for (int a = 0; a < 3; ++a) TextureLayerFrames(0, helper, e, a) = e == 0 ? ObjectCenter(helper, a) : e - 1 == a;
    const int fire = AddObject({{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, {{1, 2, 3}}, KindMesh, "fire");
    ObjectRecordTable[fire].IsFire = 1;
    const int bone = AddObject({{0, 0, 0}, {0, 0, 10}}, {}, KindMesh, "bone");
    ObjectRecordTable[bone].BoneKind = 1;
    ObjectRecordTable[bone].BoneRadius1 = 3.0f;
    ObjectRecordTable[bone].SkinObject = mesh;
    const std::int32_t handle = AllocateSkinList(2);
    (*SkinListData(handle))[0] = {0, 32767};
    (*SkinListData(handle))[1] = {3, 16000};
    // The bone keeps just the handle, so SkinPointCount has to repeat the length the list was
    // allocated with, 2.
    ObjectRecordTable[bone].SkinListHandle = handle;
    ObjectRecordTable[bone].SkinPointCount = 2;
    for (int n = 1; n <= ObjectCount; ++n)
        if (n != helper && n != fire) GiveFullMaterial(n);
    // The fire object's block ends with its fire values.
    MaterialColor1R[fire] = 1.0, MaterialColor2G[fire] = 0.0, MaterialColor2R[fire] = MaterialColor2B[fire] = 1.0;
    SurfaceRecordTable[fire].FireScale = 0.75f, SurfaceRecordTable[fire].FireIterations = 5;
    SurfaceRecordTable[fire].FireShape = 2, SurfaceRecordTable[fire].FireTurbulence = 0.125f;
    TextureColorMap[fire].Entries[0] = {2, 9, 9, 9};
    TextureColorMap[fire].Entries[1] = {100, 1, 1, 1};
    for (int a = 0; a < 3; ++a) TextureLayerFrames(0, fire, 0, a) = ObjectBaseCenter(fire, a) - 2;
}

TEST_F(MaterialBlockTest, EveryCarriedColumnComesBackInBothForms) {
    for (bool undoForm : {false, true}) {
        SCOPED_TRACE(undoForm ? "undo form" : "normal form");
        test_scene::FreshScene();
        MakeScene();
        const int count = ObjectCount;
        // The flag has to hold for both the save and the merge, so that writer and reader use the
        // same form; it is cleared before the columns are compared.
        UndoFormActive = undoForm;
        Save();
        ASSERT_FALSE(WriteFailed);
        // Merged into the same scene, each object's copy lands beside it, at n + count.
        Merge();
        UndoFormActive = false;
        EXPECT_EQ(qvtest::QueuedSections(), "");
        // An assertion, since the loop below reads slots up to 2 * count.
        ASSERT_EQ(ObjectCount, 2 * count);
        for (int n = 1; n <= count; ++n) {
            SCOPED_TRACE(ObjectName[n]);
            for (const ObjectColumn& c : ObjectColumns()) {
                const CarriedColumn* entry = FindCarriedColumn(c.name);
                if (entry && entry->carried) {
                    // With 6 objects, slot 1 is compared with 7 and slot 6 with 12. Columns
                    // without an entry, or excused ones, are passed over here; the first test
                    // answers for them.
                    EXPECT_TRUE(c.slotsEqual(n, n + count)) << c.name;
                }
            }
        }
    }
}

}  // namespace
