/*
 * Pins down the values a new object starts with and the name it receives. The defaults tests
 * mostly claim a slot through MakeSlot, which writes sentinels before InitNewObject runs, so that
 * a column left alone can be told from one that was set. The naming tests build objects with
 * AddTriangle or AddObject and then go through UniqueObjectName, DefaultObjectName or
 * FinishNewObject. Modes such as NewObjectKind, FireLampMode and SkipObjectNaming are globals, so
 * a test switches them on just around the call, and FreshScene rebuilds the tables before each
 * test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "object_scene.h"
#include "ui/language_text.h"

using namespace test_scene;

namespace {

class NewObjects : public ::testing::Test {
protected:
    // Runs once for the suite: FreshScene resets the scene before each test but builds no language
    // index.
    static void SetUpTestSuite() {
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
    }
    void SetUp() override { FreshScene(); }

    // Takes the next slot with a sentinel in the columns the defaults may or may not touch,
    // then runs InitNewObject.
    static int MakeSlot(int kind, int type) {
        const int n = ObjectCount + 1;
        ObjectCount = n;
        // An empty range has last = first - 1. After an object that ends at point 3 the slot gets
        // first 4 and last 3, and the next slot starts at 4 again.
        ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
        ObjectLastPoint[n] = ObjectFirstPoint[n] - 1;
        ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
        ObjectLastFacet[n] = ObjectFirstFacet[n] - 1;
        MaterialColor1R[n] = -7;
        for (int k = 0; k < 12; ++k) TextureParams(n, k) = -7;
        LightRecordTable[n].PhotonCount = -7;
        LightRecordTable[n].ColorG = -7;
        // A sentinel too: the tests expect the defaults to write 1 or 2, so a leftover 3 shows
        // that nothing was written.
        LightKind[n] = 3;
        ObjectRecordTable[n].ParticleSourceObject = 77;
        // InitNewObject gets the type as an argument but the kind through this global, which goes
        // back to 0 so that it cannot leak into the next object.
        NewObjectKind = static_cast<int16_t>(kind);
        InitNewObject(type);
        NewObjectKind = 0;
        return n;
    }
};

// One row of DefaultsByKind: a kind, its expected NoPhotonMap and which of the two groups of
// defaults should have run. With both flags false the slot must keep its sentinel photon count.
struct KindDefaults {
    const char* what;
    int kind;
    int noPhotonMap;
    bool material;      // the material defaults ran
    bool lightDefaults; // the light defaults ran
};

TEST_F(NewObjects, DefaultsByKind) {
    const KindDefaults cases[] = {
        {"mesh", KindMesh, 0, true, false},   {"plane", KindPlane, 1, true, false},
        {"sphere", KindSphere, 0, true, false}, {"light", KindLight, 0, false, true},
        {"camera", KindCamera, 0, false, false},
    };
    for (const KindDefaults& c : cases) {
        SCOPED_TRACE(c.what);
        // The light row expects this value back in LightKind, where MakeSlot has put 3.
        NewLightKind = 1;
        // The slots pile up in one scene, as FreshScene runs per test and not per row.
        const int n = MakeSlot(c.kind, NewObjectByProgram);
        const ObjectRecord& r = ObjectRecordTable[n];
        EXPECT_EQ(ObjectKind[n], c.kind);
        EXPECT_EQ(r.NoPhotonMap, c.noPhotonMap);
        EXPECT_EQ(r.Smooth, 1);
        EXPECT_FLOAT_EQ(r.SmoothingAngle, 40.0f);
        EXPECT_FLOAT_EQ(r.PointSphereRadius, 10.0f);
        EXPECT_FLOAT_EQ(r.BoneRadius2, 20.0f);
        EXPECT_EQ(r.ParticleSourceObject, 77);  // left for the particle code
        EXPECT_EQ(JointLimits(n, 0), -180);
        EXPECT_EQ(JointLimits(n, 5), 180);
        EXPECT_FLOAT_EQ(DeformerRecordTable[n].CurveScale, 1.0f);
        EXPECT_EQ(DeformerRecordTable[n].BendMode, 12);
        // Comparing two truth values checks both directions: a kind with material defaults must
        // read 1.0, one without must not.
        EXPECT_EQ(MaterialColor1R[n] == 1.0, c.material);
        EXPECT_EQ(TextureParams(n, 3) == 0.94, c.material);
        if (c.material) {
            EXPECT_EQ(LightRecordTable[n].PhotonCount, 50000);  // area-light values
            EXPECT_EQ(LightKind[n], 2);
            EXPECT_FLOAT_EQ(SurfaceRecordTable[n].Density, 1.03f);
            EXPECT_EQ(TextureColorMap[n].Entries[0].Position, 4);
            EXPECT_EQ(LandscapeLayerTable(n, 2).SlopeAngle, 60);
            EXPECT_EQ(LandscapeLayerTable(n, 2).ColorMixOn, 0);
            EXPECT_EQ(TexturePattern(n, 1), 1);
        }
        if (c.lightDefaults) {
            EXPECT_EQ(LightKind[n], 1);
            EXPECT_EQ(LightRecordTable[n].PhotonCount, 100000);
            EXPECT_EQ(BitmapLayerFile(0, n), "Shades.tga");
            EXPECT_EQ(BitmapLayerAlphaFile(0, n), "alpha.tga");
            EXPECT_EQ(LightDirectionAngle1[n], -30);  // the scene's first parallel light
            // The sine of the -30 degrees above.
            EXPECT_NEAR(LightDirectionVector(n, 1), -0.5, 1e-12);
        }
        if (!c.material && !c.lightDefaults) { EXPECT_EQ(LightRecordTable[n].PhotonCount, -7); }
    }
}

TEST_F(NewObjects, FireLampAndFireObject) {
    // One flag serves both parts of a fire: under it the light becomes the FireChild and the open
    // cylinder the fire itself.
    FireLampMode = 1;
    const int lamp = MakeSlot(KindLight, NewObjectByProgram);
    const int fire = MakeSlot(KindOpenCylinder, NewObjectByProgram);
    FireLampMode = 0;
    EXPECT_EQ(ObjectRecordTable[lamp].FireChild, 1);
    EXPECT_EQ(ObjectRecordTable[lamp].IsFire, 0);
    EXPECT_EQ(ObjectRecordTable[fire].IsFire, 1);
    EXPECT_EQ(ObjectRecordTable[fire].FireChild, 0);
    EXPECT_EQ(TextureParams(fire, 3), -7);  // a fire keeps the slot's texture values
    EXPECT_EQ(TextureColorMap[fire].Entries[0].Position, 6);
    EXPECT_EQ(SurfaceRecordTable[fire].TransparentOn, 1);
    EXPECT_DOUBLE_EQ(MaterialColor1G[fire], 0.975);
    // Made with the mode off, so the ordinary texture defaults run. They fill columns 3 to 11;
    // expected[0] = 0.94 belongs to column 3, which the fire kept at -7.
    const int plain = MakeSlot(KindMesh, NewObjectByProgram);
    const double expected[] = {0.94, 0.1, 0.5, 0.3, 15, 15, 15, 0, 0};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(TextureParams(plain, 3 + k), expected[k]);
}

TEST_F(NewObjects, HelperColoursAndMaterialFileLoad) {
    HelperObjectBuild = 1;
    const int helper = MakeSlot(KindMesh, NewObjectByProgram);
    HelperObjectBuild = 0;
    EXPECT_EQ(MaterialColor1G[helper], 0.8);
    EXPECT_EQ(MaterialColor2B[helper], 0.3);
    EXPECT_FLOAT_EQ(HaloRecordTable[helper].ColorR, 0.75f);

    // These differ from the area-light defaults (50000 photons, kind 2), so an overwrite would
    // show. With MaterialFileLoad set, InitObjectMaterial must leave them alone and still reset
    // the surface colour: MaterialColor1G goes from 0.8 to 1.0.
    LightRecordTable[helper].ColorR = 0.2f;
    LightRecordTable[helper].PhotonCount = 1234;
    LightKind[helper] = 3;
    MaterialFileLoad = 1;
    InitObjectMaterial(helper);
    MaterialFileLoad = 0;
    EXPECT_FLOAT_EQ(LightRecordTable[helper].ColorR, 0.2f);
    EXPECT_EQ(LightRecordTable[helper].PhotonCount, 1234);
    EXPECT_EQ(LightKind[helper], 3);
    EXPECT_EQ(MaterialColor1G[helper], 1.0);
}

TEST_F(NewObjects, TypeDecidesTreeRowTracksAndSubSelection) {
    struct Case {
        int type;
        bool row, tracks, subSelectionCleared;
    };
    const Case cases[] = {{NewObjectByProgram, true, true, true},
                          {NewObjectByReader, false, false, false},
                          {NewObjectByImporter, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        FreshScene();
        const int n = ObjectCount + 1;
        // Seeds the slot about to be taken, so that clearing can be seen. Tracks count from 0:
        // object n has track index n - 1.
        TrackKeyCount(n - 1, 0) = 5;
        ObjectSubSelectionBits[n] = 1;
        MakeSlot(KindMesh, c.type);
        EXPECT_EQ(TreeObjectAt[1] == n, c.row);
        EXPECT_EQ(TrackKeyCount(n - 1, 0) == 0, c.tracks);
        EXPECT_EQ(ObjectSubSelectionBits[n] == 0, c.subSelectionCleared);
    }
    FreshScene();
    // Creating from a file suppresses the tree row even for the type that gets one above.
    CreatingFromFile = 1;
    MakeSlot(KindMesh, NewObjectByProgram);
    CreatingFromFile = 0;
    EXPECT_EQ(TreeObjectAt[1], 0);
}

TEST_F(NewObjects, UniqueNames) {
    EXPECT_EQ(UniqueObjectName("Sphere"), "Sphere");  // no other objects
    AddTriangle(0, "Sphere");
    AddTriangle(1, "Sphere_2");
    AddTriangle(2, "Cube_2");
    ++ObjectCount;  // the object being named is not compared
    ObjectName[ObjectCount] = "Cube";
    // Sphere_2 is taken as well, so the number goes on to 3.
    EXPECT_EQ(UniqueObjectName("Sphere"), "Sphere_3");
    EXPECT_EQ(UniqueObjectName("Cube"), "Cube");
    // The suffix goes behind the whole offered text; a number already there is not counted up to
    // Cube_3.
    EXPECT_EQ(UniqueObjectName("Cube_2"), "Cube_2_2");
    EXPECT_EQ(UniqueObjectName("sphere"), "sphere");  // case-sensitive
}

// Names of one length that differ in one character only, at either end, and an empty name.
TEST_F(NewObjects, UniqueNamesCompareWholeTexts) {
    AddTriangle(0, "ab1");
    AddTriangle(1, "xb2");
    // With an empty name in the scene, an empty offer counts as taken and becomes "_2".
    ObjectName[AddTriangle(2)].clear();
    ++ObjectCount;
    struct {
        const char* offered;
        const char* expected;
    } const cases[] = {{"ab1", "ab1_2"}, {"ab2", "ab2"}, {"xb1", "xb1"}, {"xb2", "xb2_2"},
                       {"aa1", "aa1"},   {"", "_2"},    {"b1", "b1"}};
    for (const auto& c : cases) EXPECT_EQ(UniqueObjectName(c.offered), c.expected) << c.offered;
}

// The number passed in shows up in the mesh name only; the other kinds have fixed names, which two
// kinds may share.
TEST_F(NewObjects, DefaultNamesByKind) {
    EXPECT_EQ(DefaultObjectName(KindPlane, 3), "PLANE");
    EXPECT_EQ(DefaultObjectName(KindSphere, 3), "Sphere");
    EXPECT_EQ(DefaultObjectName(KindDisc, 3), "Disc");
    EXPECT_EQ(DefaultObjectName(KindTube, 3), "Cylinder");
    EXPECT_EQ(DefaultObjectName(KindOpenCylinder, 3), "Cylinder");
    EXPECT_EQ(DefaultObjectName(KindPatch, 3), "NURBS");
    EXPECT_EQ(DefaultObjectName(KindMesh, 12), "OB12");
}

// The box offers the default name; what the user types is stored as typed.
TEST_F(NewObjects, NameBoxOffersAUniqueDefaultAndKeepsWhatIsTyped) {
    // Static, so that the lambda below can use them without a capture; they outlive the test and
    // are therefore cleared first.
    static std::vector<ObjectNameBox> shown;
    static std::vector<std::string> typed;
    shown.clear();
    EditObjectNameInBox = [](const ObjectNameBox& box) {
        shown.push_back(box);
        // Each opening of the box uses up one answer, so typed needs an entry for every opening.
        std::string t = typed.front();
        typed.erase(typed.begin());
        return t;
    };
    auto makeSphere = [] {
        // AddTriangle finishes the object with naming skipped. The slot is then made a sphere and
        // finished a second time, and that call opens the box.
        AddTriangle(0, "ignored");
        const int n = ObjectCount;
        NewObjectKind = KindSphere;
        ObjectKind[n] = KindSphere;
        FinishNewObject();
        NewObjectKind = 0;
        return n;
    };
    typed = {"Sphere"};
    const int first = makeSphere();
    EXPECT_EQ(shown.back().name, "Sphere");
    EXPECT_EQ(ObjectName[first], "Sphere");
    typed = {"", "", "Sphere"};  // empty names keep the box open
    const int second = makeSphere();
    EXPECT_EQ(shown.back().name, "Sphere_2");
    // One opening for the first sphere and three for the second.
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(ObjectName[second], "Sphere");  // accepted although it exists
    EXPECT_TRUE(shown.back().overDialog);
    EXPECT_EQ(ObjectVisible(ObjectGroup, second), 1);
    EXPECT_EQ(DialogModified, 1);
}

TEST_F(NewObjects, NameBoxShowsPaddedCounts) {
    ObjectCount = 7;
    ObjectPointCount[7] = 482;
    ObjectFacetCount[7] = 960;
    const ObjectNameBox box = NewObjectNameBox(7, "OB7");
    // The object number is padded to three digits, the point and facet counts to five.
    EXPECT_EQ(box.numberLine.substr(0, 3), "007");
    EXPECT_EQ(box.pointsLine.substr(0, 5), "00482");
    EXPECT_EQ(box.facetsLine.substr(0, 5), "00960");
    EXPECT_GT(box.numberLine.size(), 3u);  // followed by its text
    EXPECT_FALSE(box.title.empty());
}

TEST_F(NewObjects, NoNameBoxForLightsBackgroundsAndSkippedNaming) {
    static int boxes;
    boxes = 0;
    EditObjectNameInBox = [](const ObjectNameBox&) {
        ++boxes;
        return std::string("x");
    };
    const int light = AddObject({}, {}, KindLight, "LAMP");
    const int background = AddObject({}, {}, KindBackground, "BACK");
    EXPECT_EQ(ObjectVisible(ObjectGroup, background), 0);
    EXPECT_EQ(ObjectVisible(ObjectGroup, light), 1);
    // The hook would return "x", so the kept "mine" shows that SkipObjectNaming bypasses the box.
    AddTriangle(0);
    const int n = ObjectCount;
    ObjectName[n] = "mine";
    SkipObjectNaming = 1;
    FinishNewObject();
    SkipObjectNaming = 0;
    EXPECT_EQ(ObjectName[n], "mine");
    EXPECT_EQ(boxes, 0);
}

}  // namespace
