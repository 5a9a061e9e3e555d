/*
 * Saves small scenes through the project file code and checks the bytes on disk, the scene read
 * back, or both. The fixture's Save and Load put the path, and the choice between replacing and
 * merging, into globals, because that is where SaveSceneFile and LoadSceneFile take them from.
 * CarriedOf copies an object out of the global tables, so a state taken before a save can still be
 * compared once a load has overwritten those tables. Several tests look for literal text, in which
 * a line ends with \n\r and the keys of an object block start with '>'.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "animation/animation_settings.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "model/skin_lists.h"
#include "project/default_scene.h"
#include "project/geometry_block.h"
#include "project/object_blocks.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "project/scene_clear.h"
#include "project_scene.h"
#include "project_test_support.h"

namespace {

using qvtest::QueuedSections;
using qvtest::ReadBytes;
using qvtest::WriteBytes;
using test_scene::AddObject;

// The values of one object that the geometry block carries.
struct Carried {
    int kind;
    std::string name;
    std::vector<double> points;
    std::vector<int> facets;  // relative corners, edge flags, flat flags
    std::vector<double> numbers;
    std::vector<int> flags;
    std::vector<std::string> texts;
    // Two numbers per entry: the point offset, then the weight.
    std::vector<std::int32_t> skin;
    bool operator==(const Carried&) const = default;
};

// Copies object n out of the global tables. The copies before and after a load come from this same
// code, so the order of the pushed values is free, but a value left out here is not checked by the
// round trip.
Carried CarriedOf(int n) {
    Carried c{ObjectKind[n], ObjectName[n], {}, {}, {}, {}, {}, {}};
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) c.points.insert(c.points.end(), {PointX[p], PointY[p], PointZ[p]});
    // The tables hold facet corners as scene-wide point numbers, so the base is taken off to make
    // them independent of where the object's points lie. With a first point of 101 the base is
    // 100, and corner 150 becomes 50.
    const std::int32_t base = ObjectFirstPoint[n] - 1;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        c.facets.insert(c.facets.end(), {FacetCornerA[f] - base, FacetCornerB[f] - base, FacetCornerC[f] - base, FacetEdgeFlags[f], FacetFlatFlag[f]});
    const ObjectRecord& r = ObjectRecordTable[n];
    const DeformerRecord& d = DeformerRecordTable[n];
    const LightRecord& l = LightRecordTable[n];
    for (int a = 0; a < 3; ++a) {
        c.numbers.push_back(ObjectCenter(n, a));
        for (int f = 0; f < 7; ++f) c.numbers.insert(c.numbers.end(), {ObjectFrame(n, f, a), ObjectReferenceFrame(n, f, a)});
        c.numbers.push_back(JointAngles(n, a));
    }
    for (int k = 0; k < 6; ++k) c.numbers.push_back(JointLimits(n, k));
    // The box is compared for the analytical kinds only. A mesh writes no >BOUNDINGBOX row, as
    // TheBlockBytesFollowTheObjectsKind checks, so a difference there would say nothing about the
    // file.
    if (ObjectKind[n] != KindMesh && ObjectKind[n] != KindPatch)
        for (int e = 0; e < 4; ++e)
            for (int a = 0; a < 3; ++a) c.numbers.push_back(ObjectOrientedBox(n, e, a));
    c.numbers.insert(c.numbers.end(), {r.SmoothingAngle, r.PointSphereRadius, r.BoneRadius1, r.BoneRadius2, d.BendScale,
                                       d.TwistAngle, d.CurveScale, l.ColorR, l.ColorG, l.ColorB, l.PhotonEnergyCorrection,
                                       l.CausticEnergyCorrection});
    c.flags = {JointLocked[n], r.HelperObject, static_cast<int>(ObjectTwoSided[n]), r.Smooth, r.Convex, r.PointsAsSpheres,
               r.ParticleReflector, r.IsFire, r.CausticFocus, r.NoPhotonMap, r.AreaLight, r.AreaLightTwoSided, r.BoneKind,
               r.BoneFalloff, r.SkinObject, r.SkinPointCount, l.MaxDistance, l.NoShadow, l.NoPhotonMap, l.CausticPhotons,
               l.PhotonCount, l.CausticPhotonFactor, d.Axis, d.BendMode, d.TwistMode, d.CurveMode, NurbsRecordTable[n].Columns,
               NurbsRecordTable[n].Rows, NurbsRecordTable[n].Resolution, NurbsRecordTable[n].Closed, TexturePattern(n, 0)};
    c.texts = {ObjectTexts(0, n), ObjectTexts(1, n), ObjectTexts(2, n)};
    // An object without a skin list gives a null pointer here and keeps an empty skin vector,
    // which still compares equal before and after.
    if (const auto* list = SkinListData(r.SkinListHandle))
        for (const SkinListEntry& e : *list) c.skin.insert(c.skin.end(), {e.pointOffset, e.weight});
    return c;
}

class GeometryBlockTest : public ::testing::Test, public qvtest::ProjectFolderTest {
protected:
    // The tests count their objects from 1, for example when they expect A to be object 1, so each
    // one has to begin with a scene that holds no other objects.
    void SetUp() override {
        qvtest::FreshProjectScene(false);
    }
    // A failed ASSERT leaves the test at once, perhaps while the undo form is still switched on,
    // so the flag is cleared here for the tests that follow.
    void TearDown() override { UndoFormActive = false; }
    // Mode 1 saves the whole scene. Mode 2, used by the group tests, leaves out the objects that
    // are not visible in the group.
    void Save(const std::string& path, int mode = 1) {
        CurrentFilePath = path;
        SaveSceneFile(mode);
    }
    void Load(const std::string& path, bool replace = true) {
        CurrentFilePath = path;
        ReplaceScene = replace ? 1 : 0;
        if (replace) {
            LoadSceneFile();
        } else {
            // Nothing reads this variable by name. It has to exist before LoadSceneFile starts and
            // stay alive until it returns, so it must not be moved below the call or dropped as
            // unused.
            qvtest::MergeDialogAnswer answer;
            LoadSceneFile();
        }
        // Replacing is the state the other tests expect, so a merge must not leave its own choice
        // behind.
        ReplaceScene = 1;
    }
    // Six objects with every carried value away from its default.
    void MakeScene() {
        const int mesh = AddObject(test_scene::CubePoints(), test_scene::CubeFacets(), KindMesh, "mesh");
        FacetEdgeFlags[ObjectFirstFacet[mesh]] = 3;
        FacetFlatFlag[ObjectFirstFacet[mesh] + 1] = 1;
        ObjectRecordTable[mesh].Smooth = 1;
        // The round trip compares with exact equality. Fractions such as 35.5, 2.25 and 0.75 have
        // an exact binary form, so no rounding between float, double and text can blur the result.
        ObjectRecordTable[mesh].SmoothingAngle = 35.5f;
        ObjectRecordTable[mesh].PointsAsSpheres = 1;
        ObjectRecordTable[mesh].PointSphereRadius = 2.25f;
        ObjectRecordTable[mesh].AreaLight = 1;
        ObjectRecordTable[mesh].AreaLightTwoSided = 1;
        LightRecordTable[mesh].ColorR = 1.0f;
        // The file holds this colour as 51, and 51 / 255 gives the same float again. A value such
        // as 0.25 would be 63.75 on that scale and could not come back unchanged.
        LightRecordTable[mesh].ColorG = static_cast<float>(51 / 255.0);  // colours travel as whole 0..255
        LightRecordTable[mesh].ColorB = 0.0f;
        LightRecordTable[mesh].MaxDistance = 1234;
        LightRecordTable[mesh].PhotonCount = 5000;
        LightRecordTable[mesh].PhotonEnergyCorrection = 1.5f;
        JointAngles(mesh, 1) = 12.5;
        JointLimits(mesh, 0) = -45;
        JointLocked[mesh] = 1;
        DeformerRecordTable[mesh].BendScale = 0.75f;
        DeformerRecordTable[mesh].Axis = 3;
        ObjectTexts(0, mesh) = "http://example.invalid/a";
        ObjectTexts(2, mesh) = "param";

        const int sphere = AddObject({{0, 0, 0}, {2, 2, 2}}, {}, KindSphere, "sphere");
        ObjectTwoSided[sphere] = false;
        // Gives the twelve box components the values 0.5 to 11.5, all different, so that two
        // swapped edges or axes would show up in the comparison.
        for (int e = 0; e < 4; ++e)
            for (int a = 0; a < 3; ++a) ObjectOrientedBox(sphere, e, a) = ObjectBaseOrientedBox(sphere, e, a) = e * 3 + a + 0.5;
        // A reference to another object by its number. The mesh is the first object in the scene
        // and comes back as the first, so the number is the same after a replacing load.
        TexturePattern(sphere, 0) = static_cast<std::int16_t>(mesh);

        const int patch = AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{1, 2, 3}, {2, 4, 3}}, KindPatch, "patch");
        // Four different numbers, so that two fields exchanged on the way would be noticed.
        NurbsRecordTable[patch] = NurbsRecord{4, 5, 6, 1};

        // An object with neither points nor facets, which makes the round trip cover empty blocks
        // too.
        const int helper = AddObject({}, {}, KindMesh, "helper");
        ObjectRecordTable[helper].HelperObject = 1;
        ObjectRecordTable[helper].Convex = 1;

        const int fire = AddObject({{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, {{1, 2, 3}}, KindMesh, "fire");
        ObjectRecordTable[fire].IsFire = 1;
        ObjectRecordTable[fire].CausticFocus = 3;

        // The bone is tied to the mesh by three things that belong together: SkinObject names the
        // mesh, SkinListHandle leads to the entries, and SkinPointCount has to agree with the
        // number of entries allocated.
        const int bone = AddObject({{0, 0, 0}, {0, 0, 10}}, {}, KindMesh, "bone");
        ObjectRecordTable[bone].BoneKind = 1;
        ObjectRecordTable[bone].BoneRadius1 = 3.0f;
        ObjectRecordTable[bone].BoneFalloff = 2;
        ObjectRecordTable[bone].SkinObject = mesh;
        // The list has to be allocated before its entries can be set. Weight 32767 is the largest
        // signed 16-bit number and 1 is close to the smallest, so both ends of the range make the
        // trip.
        const std::int32_t handle = AllocateSkinList(3);
        (*SkinListData(handle))[0] = {0, 32767};
        (*SkinListData(handle))[1] = {4, 16000};
        (*SkinListData(handle))[2] = {7, 1};
        ObjectRecordTable[bone].SkinListHandle = handle;
        ObjectRecordTable[bone].SkinPointCount = 3;
        for (int n = 1; n <= ObjectCount; ++n)
            for (int a = 0; a < 3; ++a) {
                // Base and current values are set alike, so the result does not depend on which of
                // the two a save reads. Object 2 gets 2.25 as its centre on axis 1.
                ObjectBaseCenter(n, a) = ObjectCenter(n, a) = n + a * 0.25;
                for (int f = 0; f < 7; ++f) {
                    // The terms in n, f and a keep the numbers of an object apart. Object 2 with f
                    // = 3 and a = 1 gets 20 + 3 + 0.125 = 23.125 here, and 40 - 3 + 0.5 = 37.5 in
                    // the reference frame below.
                    ObjectBaseFrame(n, f, a) = ObjectFrame(n, f, a) = n * 10 + f + a * 0.125;
                    ObjectBaseReferenceFrame(n, f, a) = ObjectReferenceFrame(n, f, a) = n * 20 - f + a * 0.5;
                }
            }
    }
};

TEST_F(GeometryBlockTest, EveryGeometricObjectRoundTripsInBothForms) {
    for (bool undoForm : {false, true}) {
        SCOPED_TRACE(undoForm ? "undo form" : "normal form");
        // The second pass needs an empty scene as well, otherwise MakeScene would add its six
        // objects to those loaded by the first.
        test_scene::FreshScene();
        MakeScene();
        const int count = ObjectCount;
        std::vector<Carried> before;
        // The copies must be taken before the save, because the load that follows replaces the
        // tables they are read from.
        for (int n = 1; n <= count; ++n) before.push_back(CarriedOf(n));
        // The flag stays set across both the save and the load, so that the reader expects the
        // same form the writer used.
        UndoFormActive = undoForm;
        Save(Path("round.qvo"));
        ASSERT_FALSE(WriteFailed);
        Load(Path("round.qvo"));
        UndoFormActive = false;
        EXPECT_EQ(QueuedSections(), "");
        // A lower bound is enough, because only the first objects are compared. It has to be an
        // ASSERT, since CarriedOf would otherwise read table entries that hold no object.
        ASSERT_GE(ObjectCount, count);
        for (int n = 1; n <= count; ++n) {
            SCOPED_TRACE(before[n - 1].name);
            // The fields are compared one by one, so a failure says which group of values differs
            // instead of only that the objects do.
            const Carried after = CarriedOf(n);
            EXPECT_EQ(after.kind, before[n - 1].kind);
            EXPECT_EQ(after.name, before[n - 1].name);
            EXPECT_EQ(after.points, before[n - 1].points);
            EXPECT_EQ(after.facets, before[n - 1].facets);
            EXPECT_EQ(after.numbers, before[n - 1].numbers);
            EXPECT_EQ(after.flags, before[n - 1].flags);
            EXPECT_EQ(after.texts, before[n - 1].texts);
            EXPECT_EQ(after.skin, before[n - 1].skin);
        }
    }
}

TEST_F(GeometryBlockTest, TheBlockBytesFollowTheObjectsKind) {
    const int mesh = AddObject(test_scene::CubePoints(), test_scene::CubeFacets(), KindMesh, "m");
    const int sphere = AddObject({{0, 0, 0}}, {}, KindSphere, "s");
    FacetFlatFlag[ObjectFirstFacet[mesh]] = 3;
    ObjectTwoSided[mesh] = true;
    ObjectTwoSided[sphere] = true;
    Save(Path("b.qvo"));
    const std::string bytes = ReadBytes(Path("b.qvo"));
    // The sphere's name line cuts the file in two: what comes before holds the mesh's block, what
    // follows holds the sphere's.
    const std::size_t s = bytes.find(">NAME\n\rs\n\r");
    ASSERT_NE(s, std::string::npos);
    const std::string meshPart = bytes.substr(0, s), spherePart = bytes.substr(s);
    EXPECT_EQ(meshPart.find(">ANALYTICAL_OBJECT"), std::string::npos);
    EXPECT_EQ(meshPart.find(">BOUNDINGBOX"), std::string::npos);
    EXPECT_NE(spherePart.find(">ANALYTICAL_OBJECT\n\r1\n\r"), std::string::npos);
    EXPECT_NE(spherePart.find(">BOUNDINGBOX"), std::string::npos);
    // The flat flag keeps only its first bit, in the file and in memory.
    const std::size_t flags = meshPart.find(">FACETINTERPOLATION\n\r>BYTE\n\r12\n\r");
    ASSERT_NE(flags, std::string::npos);
    // The byte right after the block's head is the flag of the first facet. It was set to 3,
    // binary 11, and is written as 1.
    EXPECT_EQ(meshPart[flags + std::strlen(">FACETINTERPOLATION\n\r>BYTE\n\r12\n\r")], 1);
    // This must stand before the load, as it shows that the save itself changed the table and not
    // the reading.
    EXPECT_EQ(FacetFlatFlag[ObjectFirstFacet[mesh]], 1);
    Load(Path("b.qvo"));
    EXPECT_EQ(ObjectKind[sphere], KindSphere);
    // Both objects were two-sided before the save, but only the mesh keeps that through the file.
    // The sphere comes back one-sided.
    EXPECT_FALSE(ObjectTwoSided[sphere]);
    EXPECT_TRUE(ObjectTwoSided[mesh]);
}

TEST_F(GeometryBlockTest, FacetCornersCountFromTheObjectsFirstPoint) {
    // Object 3 holds points 101..150.
    AddObject(std::vector<test_scene::Point>(60, {0, 0, 0}), {});
    // With 60 points before them, these are points 61 to 100, which puts the next object's first
    // point at 101.
    AddObject(std::vector<test_scene::Point>(40, {0, 0, 0}), {});
    std::vector<test_scene::Point> pts;
    for (int i = 0; i < 50; ++i) pts.push_back({double(i), double(i * i), 1});
    const int third = AddObject(pts, {{1, 2, 3}, {50, 49, 48}});
    ASSERT_EQ(ObjectFirstPoint[third], 101);
    Save(Path("c.qvo"));
    const std::string bytes = ReadBytes(Path("c.qvo"));
    const std::string head = ">FACETSTART\n\r>INTEGER\n\r6\n\r";
    // The last match is taken because the object under test is the last one written. The head
    // announces 6 integers, three corners for each of its two facets.
    const std::size_t at = bytes.rfind(head);
    ASSERT_NE(at, std::string::npos);
    // The corners are raw 4-byte integers at an arbitrary place in the string, so they are copied
    // out with memcpy and not read through a cast pointer.
    std::int32_t corners[6];
    std::memcpy(corners, bytes.data() + at + head.size(), sizeof corners);
    // In memory these corners are 101, 102, 103 and 150, 149, 148. The file holds them less 100,
    // which is what lets a reader put the object at any other place.
    EXPECT_EQ(std::vector<int>(corners, corners + 6), (std::vector<int>{1, 2, 3, 50, 49, 48}));
    // Merged after a scene whose points end at 400, corner 1 becomes 401.
    test_scene::FreshScene();
    AddObject(std::vector<test_scene::Point>(400, {0, 0, 0}), {});
    Load(Path("c.qvo"), false);
    int merged = 0;
    // The object's number after the merge is not assumed. Its 50 points identify it, since the
    // others have 400, 60 and 40.
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectPointCount[n] == 50) merged = n;
    ASSERT_NE(merged, 0);
    EXPECT_EQ(ObjectFirstPoint[merged], 501);  // after 400 + 60 + 40
    EXPECT_EQ(FacetCornerA[ObjectFirstFacet[merged]], 501);
}

TEST_F(GeometryBlockTest, TheBudgetStopsAPointBlockAndUnknownBlocksCostTheirBytes) {
    AddObject(std::vector<test_scene::Point>(50, {1, 2, 3}), {});
    WriteFailed = 0;
    // Fifty points of three 8-byte doubles take 1200 bytes, so the point block alone goes beyond
    // this budget and the write has to fail.
    WriteBudget = 1000;
    UndoFormActive = false;
    ASSERT_TRUE(OpenFileForWriting(Path("g.qvo")));
    // Calls the block writer directly on an open channel, without SaveSceneFile around it, so the
    // failure comes from this one block.
    WriteGeometryBlock(1, 1);
    EXPECT_TRUE(WriteFailed);
    // Closing the channel after a failed write must leave no half-written file behind.
    CloseFileChannel(1);
    EXPECT_FALSE(plat::FileExists(Path("g.qvo")));
}

TEST_F(GeometryBlockTest, SkinListsTravelAsWordsOnPatchesAndIntegersOnMeshes) {
    struct Case {
        int skinKind;
        const char* block;
    };
    // For the same three entries, the number after >WORD is 6 while the number after >INTEGER is
    // 3. A reader has to take the type into account to know how many entries follow.
    for (const Case& c : {Case{KindPatch, ">BONE_SP\n\r3\n\r>WORD\n\r6\n\r"}, Case{KindMesh, ">BONE_SP\n\r3\n\r>INTEGER\n\r3\n\r"}}) {
        SCOPED_TRACE(c.block);
        test_scene::FreshScene();
        const int skin = AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{1, 2, 3}}, c.skinKind, "skin");
        const int bone = AddObject({{0, 0, 0}}, {}, KindMesh, "bone");
        ObjectRecordTable[bone].BoneKind = 1;
        ObjectRecordTable[bone].SkinObject = skin;
        ObjectRecordTable[bone].SkinListHandle = AllocateSkinList(3);
        ObjectRecordTable[bone].SkinPointCount = 3;
        Save(Path("skin.qvo"));
        const std::string bytes = ReadBytes(Path("skin.qvo"));
        EXPECT_NE(bytes.find(c.block), std::string::npos);
        // The weights are words for both kinds of skin. Only the point offsets change their type.
        EXPECT_NE(bytes.find(">BONE_SPW\n\r>WORD\n\r6\n\r"), std::string::npos);
        // Saved alone in a group, the bone writes neither the skin nor its list.
        for (int g = 1; g <= 8; ++g) ObjectVisible(g, skin) = 0;
        // The skin is hidden in all eight groups by now, so it is left out whichever group is
        // current.
        Save(Path("group.qvo"), 2);
        const std::string group = ReadBytes(Path("group.qvo"));
        EXPECT_EQ(group.find(">BONE_SKIN"), std::string::npos);
        // This search also covers >BONE_SPW, which begins with the same letters. The search for
        // >BONE below includes the line end, so that none of the longer keys can match it.
        EXPECT_EQ(group.find(">BONE_SP"), std::string::npos);
        EXPECT_NE(group.find(">BONE\n\r"), std::string::npos);
    }
}

TEST_F(GeometryBlockTest, FoldStatesAreSwappedInTheFileAndComeBack) {
    // A (closed, with child B), C (open, with child D).
    for (const char* name : {"A", "B", "C", "D"}) test_scene::AddTriangle(0, name);
    // A child has a depth one greater than its parent's and the same key, so B hangs under A, and
    // D under C.
    TreeRowState[2].depth = 1;
    TreeRowState[2].key = TreeRowState[1].key;
    TreeRowState[4].depth = 1;
    TreeRowState[4].key = TreeRowState[3].key;
    TreeRowState[1].fold = 2;  // closed
    TreeRowState[3].fold = 1;  // open
    Save(Path("f.qvo"));
    const std::string bytes = ReadBytes(Path("f.qvo"));
    const std::size_t a = bytes.find(">NAME\n\rA\n\r"), c = bytes.find(">NAME\n\rC\n\r");
    EXPECT_NE(bytes.find(">OBTREE_FOLDERSTATE\n\r1\n\r", a), std::string::npos);
    // The first fold row after A's name has to come before B's name, otherwise it would belong to
    // another object. A missing row gives npos, the largest size_t, and fails the comparison too.
    EXPECT_LT(bytes.find(">OBTREE_FOLDERSTATE\n\r1\n\r", a), bytes.find(">NAME\n\rB"));
    EXPECT_LT(bytes.find(">OBTREE_FOLDERSTATE\n\r2\n\r", c), bytes.find(">NAME\n\rD"));
    Load(Path("f.qvo"));
    // Memory uses 2 for closed and 1 for open, the file the other way round. The swap on reading
    // undoes the one on writing, so the values match those set above.
    EXPECT_EQ(TreeRowState[TreeRowOfObject(1)].fold, 2);
    EXPECT_EQ(TreeRowState[TreeRowOfObject(3)].fold, 1);
    EXPECT_EQ(ParentObjectOf(2), 1);
    EXPECT_EQ(ParentObjectOf(4), 3);
}

TEST_F(GeometryBlockTest, ReferencesAreFilePositionsAndMergesRenumberThem) {
    // A (row 1), B child of A (row 2), C (row 3) textured like A.
    const int a = test_scene::AddTriangle(0, "A");
    test_scene::AddTriangle(1, "B");
    const int c = test_scene::AddTriangle(2, "C");
    TreeRowState[2].depth = 1;
    TreeRowState[2].key = TreeRowState[1].key;
    TexturePattern(c, 0) = static_cast<std::int16_t>(a);
    // C is made selected, current and visible in group 2, so that the merge has all three states
    // to keep or drop.
    ObjectSelected(2, c) = 1;
    CurrentObject[2] = c;
    ObjectVisible(2, c) = 1;
    Save(Path("r.qvo"));
    const std::string bytes = ReadBytes(Path("r.qvo"));
    EXPECT_NE(bytes.find(">TEXTURE_REFERENCE\n\r1\n\r"), std::string::npos);

    // Merged into a scene of two objects: the reference moves by two, the keys follow the scene's.
    test_scene::FreshScene();
    test_scene::AddTriangle(10, "X");
    test_scene::AddTriangle(11, "Y");
    // Taken before the merge, while only X and Y have keys.
    const std::int32_t nextKey = NextTreeOrderKey;
    Load(Path("r.qvo"), false);
    ASSERT_EQ(ObjectCount, 5);
    EXPECT_EQ(ObjectName[5], "C");
    // C referred to object 1 in the file. The scene already had two objects, so A became object 3
    // and the reference 1 + 2 = 3.
    EXPECT_EQ(TexturePattern(5, 0), 3);
    EXPECT_GE(TreeRowState[TreeRowOfObject(3)].key, 0);
    EXPECT_EQ(ParentObjectOf(4), 3);
    EXPECT_GE(nextKey, 2);
    // Selected and current in group 2 in the file: visible there only.
    EXPECT_EQ(ObjectVisible(2, 5), 1);
    EXPECT_EQ(ObjectSelected(2, 5), 0);
    EXPECT_NE(CurrentObject[2], 5);
}

TEST_F(GeometryBlockTest, AGroupSaveStartsEachRunAtTheTop) {
    // Rows 1..5; rows 2, 3 and 5 visible in group 1; row 3 a child of row 2; row 5 at depth 2.
    for (int i = 0; i < 5; ++i) test_scene::AddTriangle(i);
    // Indexed by row number from 1, so the entry at 0 is only a filler.
    const int depths[6] = {0, 0, 0, 1, 1, 2};
    for (int r = 1; r <= 5; ++r) {
        TreeRowState[r].depth = static_cast<std::int16_t>(depths[r]);
        TreeRowState[r].key = r <= 2 ? r - 1 : 1;
    }
    TreeRowState[4].key = 1;
    TreeRowState[5].key = 1;
    // Rows 1 and 4 drop out of the group. Row 5 thereby loses the row above it that its depth of 2
    // builds on.
    for (int n : {1, 4}) ObjectVisible(1, n) = 0;
    ObjectGroup = 1;
    Save(Path("grp.qvo"), 2);
    const std::string bytes = ReadBytes(Path("grp.qvo"));
    std::vector<std::string> places;
    // Collects the position rows in file order. The 18 added below is the length of the key with
    // its line end.
    for (std::size_t at = bytes.find(">OBTREE_POSITION\n\r"); at != std::string::npos; at = bytes.find(">OBTREE_POSITION\n\r", at + 1)) {
        const std::size_t start = at + 18;
        places.push_back(bytes.substr(start, bytes.find("\n\r", start) - start));
    }
    // Each text is depth;key. Row 2 starts the first run at 0;0 and row 3 stays its child at 1;0.
    // Row 5 has lost its parent, so it goes to depth 0 and begins a new run with key 1.
    EXPECT_EQ(places, (std::vector<std::string>{"0;0", "1;0", "0;1"}));
    EXPECT_EQ(bytes.find(">OBTREE_FOLDERSTATE"), std::string::npos);
}

TEST_F(GeometryBlockTest, DamagedBlocksReadWithoutHarm) {
    // A valid header and, below, a valid point block of 9 zero doubles in 72 bytes, so the damage
    // in each case lies only in what follows.
    const std::string head = "BRVK3D-QV-BIN010\n\rVERSION\n\r10.05\n\rDATE\n\rx\n\rOBJECTS\n\r1\n\rPOINTS\n\r3\n\r";
    auto ints = [](std::vector<std::int32_t> v) { return std::string(reinterpret_cast<const char*>(v.data()), v.size() * 4); };
    const std::string points = std::string(">POINTS\n\r3\n\r>POINTSTART\n\r>DOUBLE\n\r9\n\r") + std::string(72, '\0');
    struct Case {
        const char* name;
        std::string body;
        int facets;
    };
    // In the first case corner 9 exceeds the 3 points, so one of two facets remains. In the
    // second, 100000 entries are announced but one integer follows. In the third, the unknown
    // block is five 4-byte singles made of '>' characters, which a reader looking for the next key
    // instead of counting bytes would take for keys.
    const Case cases[] = {
        {"a corner beyond the object's points",
         points + ">FACETS\n\r2\n\r>FACETSTART\n\r>INTEGER\n\r6\n\r" + ints({1, 2, 3, 1, 2, 9}), 1},
        {"a skin list larger than the file", points + ">BONE\n\r1\n\r>BONE_SKIN\n\r1\n\r>BONE_SP\n\r100000\n\r>INTEGER\n\r1\n\r" + ints({5}), 0},
        {"an unknown key with a block", points + ">SOMETHING_NEW\n\r>SINGLE\n\r5\n\r" + std::string(20, '>') + ">FACETS\n\r0\n\r", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_scene::FreshScene();
        WriteBytes(Path("d.qvo"), head + ">BEGIN_OBJECT\n\r" + c.body + ">END_OBJECT\n\r>EOF\n\r");
        // Empties the message queue, so the check after the load sees only messages from this
        // file.
        QueuedMessageCount = 0;
        Load(Path("d.qvo"));
        EXPECT_EQ(QueuedSections(), "");
        ASSERT_GE(ObjectCount, 1);
        EXPECT_EQ(ObjectPointCount[1], 3);
        EXPECT_EQ(ObjectFacetCount[1], c.facets);
        EXPECT_EQ(ObjectRecordTable[1].SkinPointCount, 0);
    }
}

TEST_F(GeometryBlockTest, TextLinesOfVersion7ReadLikeTheTypedBlocksOf8) {
    auto doubles = [](std::vector<double> v) { return std::string(reinterpret_cast<const char*>(v.data()), v.size() * 8); };
    auto ints = [](std::vector<std::int32_t> v) { return std::string(reinterpret_cast<const char*>(v.data()), v.size() * 4); };
    const std::string v7 = "BRVK3D-QV-OBJECT\n\rVERSION\n\r7\n\rDATE\n\rx\n\rOBJECTS\n\r1\n\rPOINTS\n\r4\n\r>BEGIN_OBJECT\n\r>NAME\n\rold\n\r"
                           ">POINTS\n\r4\n\r>POINTSTART\n\r0;0;0\n\r1;0;0\n\r0;1;0\n\r1.5;2.5;-3\n\r>FACETS\n\r2\n\r>FACETSTART\n\r"
                           "1;2;3\n\r1;2;4;3;1\n\r>END_OBJECT\n\r>EOF\n\r";
    // The same object with typed blocks, where the two flags have separate byte blocks. The byte
    // strings are built with an explicit length, because their first byte is zero and would
    // otherwise end them.
    const std::string v8 = "BRVK3D-QV-BINOBJ\n\rVERSION\n\r8\n\rDATE\n\rx\n\rOBJECTS\n\r1\n\rPOINTS\n\r4\n\r>BEGIN_OBJECT\n\r>NAME\n\rold\n\r"
                           ">POINTS\n\r4\n\r>POINTSTART\n\r>DOUBLE\n\r12\n\r" + doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 1.5, 2.5, -3}) +
                           ">FACETS\n\r2\n\r>FACETSTART\n\r>INTEGER\n\r6\n\r" + ints({1, 2, 3, 1, 2, 4}) +
                           ">FACETINTERPOLATION\n\r>BYTE\n\r2\n\r" + std::string("\x00\x01", 2) + ">FACETLINEFLAG\n\r>BYTE\n\r2\n\r" +
                           std::string("\x00\x03", 2) + ">END_OBJECT\n\r>EOF\n\r";
    std::vector<Carried> read;
    for (const std::string& file : {v7, v8}) {
        test_scene::FreshScene();
        WriteBytes(Path("old.qvo"), file);
        QueuedMessageCount = 0;
        Load(Path("old.qvo"));
        EXPECT_EQ(QueuedSections(), "");
        read.push_back(CarriedOf(1));
    }
    EXPECT_EQ(read[0].points, read[1].points);
    EXPECT_EQ(read[0].facets, read[1].facets);
    // Comparing the two reads alone would also pass if both were wrong in the same way, so the
    // expected facets are spelled out once: corners, edge flag, flat flag.
    EXPECT_EQ(read[0].facets, (std::vector<int>{1, 2, 3, 0, 0, 1, 2, 4, 3, 1}));
    EXPECT_EQ(read[0].points[9], 1.5);
}

}  // namespace
