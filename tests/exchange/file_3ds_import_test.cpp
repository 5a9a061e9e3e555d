// 3DS files read: meshes, their first material, edge visibility and smoothing, the ambient
// colour, point and spot lights, the scaling of far coordinates, the object limit, and the
// refusal of damaged files before anything changes. The files are made by the chunk writer of
// chunks_3ds.h, not by our exporter.
#include <cmath>
#include <functional>

#include "chunks_3ds.h"
#include "exchange/file_3ds.h"
#include "exchange_fixture.h"
#include "model/object_columns.h"
#include "model/object_delete.h"
#include "model/scene_objects.h"

namespace exchange_test {
namespace {

using namespace chunks3ds;

// Feeds chunk files built byte by byte to Import3dsFile and checks the scene tables it fills.
// Import writes the bytes to disk, sets the globals CurrentFilePath and ReplaceScene, runs the
// import and returns the object count from before, behind which merged objects stand. After an
// open the scene is a new one, so that count no longer applies and the tests work out where the
// file's objects begin. For refused files the scene's bytes and the undo count are compared with
// those noted beforehand.
class Import3ds : public ExchangeTest {
protected:
    // Imports the bytes (open: replace 1, merge: 0); returns ObjectCount before.
    int Import(const std::string& bytes, int replace = 0, const std::string& name = "in.3ds") {
        const int before = ObjectCount;
        CurrentFilePath = Write(name, bytes);
        ReplaceScene = static_cast<std::uint8_t>(replace);
        Import3dsFile();
        return before;
    }
    static std::vector<int> ObjectsOfKind(int from, int kind) {
        std::vector<int> out;
        for (int n = from + 1; n <= ObjectCount; ++n)
            if (ObjectKind[n] == kind) out.push_back(n);
        return out;
    }
    // Object numbers start at 1, so 0 stands for no ambient light. LightKind is looked at once
    // ObjectKind has shown a light.
    static int FirstAmbientLight() {
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectKind[n] == KindLight && LightKind[n] == 0) return n;
        return 0;
    }
};

// What a case checks of the objects after `base`.
using Check = std::function<void(int base)>;

TEST_F(Import3ds, MeshesMaterialsFlagsAndLightsComeInAsTheFileHasThem) {
    const std::string tri = TriMesh();
    // The two materials use the two colour forms the import has to take, bytes for Red and floats
    // for Green.
    const std::string red = Material("Red", Chunk(0xA020, Color24(255, 0, 0)));
    const std::string green = Material("Green", Chunk(0xA020, ColorF(0, 1, 0)));
    struct Case {
        const char* what;
        std::string meshData;
        Check check;
    } cases[] = {
        {"a camera in a named object leaves no object",
         Named("Cam", Chunk(0x4700, std::string(32, '\0'))) + Named("Tri", tri),
         [](int base) {
             ASSERT_EQ(ObjectCount, base + 1);
             EXPECT_EQ(ObjectName[base + 1], "Tri");
             EXPECT_EQ(ObjectPointCount[base + 1], 3);
             EXPECT_TRUE(ObjectTwoSided[base + 1]);
             EXPECT_EQ(ObjectVisible(ObjectGroup, base + 1), 1);
             // (x, y, z) of the file is (x, z, y) here.
             const std::int32_t c = FacetCornerC[ObjectFirstFacet[base + 1]];
             EXPECT_EQ(PointX[c], 0);
             EXPECT_EQ(PointY[c], 0);
             EXPECT_EQ(PointZ[c], 1);
         }},
        {"of two material groups the first colours every face",
         red + green +
             Named("Two", Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2, 7}, {1, 3, 2, 7}},
                               Group("Red", {0}) + Group("Green", {1}))) +
             Named("Plain", tri),
         [](int base) {
             ASSERT_EQ(ObjectCount, base + 2);
             EXPECT_EQ(ObjectFacetCount[base + 1], 2);
             EXPECT_EQ(MaterialColor1R[base + 1], 1);
             EXPECT_EQ(MaterialColor1G[base + 1], 0);
             EXPECT_EQ(MaterialColor1B[base + 1], 0);
             // The material of the mesh before must not carry over to one without a group.
             EXPECT_NE(MaterialColor1G[base + 2], 0);  // the default material
         }},
        {"a material behind its mesh is not found",
         Named("Early", TriMesh(Group("Red", {0}))) + Named("Plain", tri) + red,
         [](int base) {
             // The material is looked up while the mesh is read, so Early ends with the same
             // colours as a mesh that names no material.
             ASSERT_EQ(ObjectCount, base + 2);
             EXPECT_EQ(MaterialColor1R[base + 1], MaterialColor1R[base + 2]);
             EXPECT_EQ(MaterialColor1G[base + 1], MaterialColor1G[base + 2]);
         }},
        {"transparency 0 keeps the switch off, shininess 0 sets Reflection 0",
         Material("Dull", Chunk(0xA050, IntPercent(0)) + Chunk(0xA040, IntPercent(0)) +
                              Chunk(0xA041, FloatPercent(0.5f)) + Chunk(0xA030, Color24(0, 51, 255))) +
             Material("Glass", Chunk(0xA050, IntPercent(40)) + Chunk(0xA080, FloatPercent(0.25f)) +
                                   Chunk(0xA040, IntPercent(60))) +
             Named("A", TriMesh(Group("Dull", {0}))) + Named("B", TriMesh(Group("Glass", {0}))),
         [](int base) {
             // The int percentages count hundredths, so 40 gives 0.4, and the float ones are
             // fractions taken as they are. Dull has no 0xA080 chunk, which leaves its GleamOn at
             // 0. Its specular green of 51 out of 255 is 0.2.
             const SurfaceRecord& a = SurfaceRecordTable[base + 1];
             EXPECT_EQ(a.TransparentOn, 0);
             EXPECT_EQ(a.Reflection, 0);
             EXPECT_EQ(a.Shininess, 0.5f);
             EXPECT_EQ(a.GleamOn, 0);
             EXPECT_FLOAT_EQ(a.SpecularG, 0.2f);
             EXPECT_EQ(a.SpecularB, 1);
             const SurfaceRecord& b = SurfaceRecordTable[base + 2];
             EXPECT_EQ(b.TransparentOn, 1);
             EXPECT_FLOAT_EQ(b.Transparency, 0.4f);
             EXPECT_EQ(b.GleamOn, 1);
             EXPECT_EQ(b.Gleaming, 0.25f);
             EXPECT_FLOAT_EQ(b.Reflection, 0.6f);
         }},
        {"values before the first material name are passed over",
         Chunk(0xAFFF, Chunk(0xA020, Color24(255, 0, 0))) + Named("A", TriMesh(Group("", {0}))) + Named("B", tri),
         [](int base) { EXPECT_EQ(MaterialColor1R[base + 1], MaterialColor1R[base + 2]); }},
        {"face flags 7, 0 and 5 hide no edge, all edges, edge BC",
         Named("F", Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}},
                         {{0, 1, 2, 7}, {1, 3, 2, 0}, {1, 4, 3, 5}})),
         [](int base) {
             // A set bit in the file shows an edge, a set bit here hides one, so the bits are
             // inverted: 7 becomes 0 and 0 becomes 7. BC is the middle bit on both sides, and 5,
             // binary 101, leaves 2.
             const std::int32_t f = ObjectFirstFacet[base + 1];
             EXPECT_EQ(FacetEdgeFlags[f], 0);
             EXPECT_EQ(FacetEdgeFlags[f + 1], 7);
             EXPECT_EQ(FacetEdgeFlags[f + 2], 2);
         }},
        {"a non-zero smoothing word sets Smooth (new objects are smooth already; zero words leave it)",
         Named("S", TriMesh(Smooth({0x10}))) + Named("Z", TriMesh(Smooth({0}))),
         [](int base) {
             EXPECT_EQ(ObjectRecordTable[base + 1].Smooth, 1);
             EXPECT_EQ(ObjectFacetCount[base + 2], 1);
         }},
        {"a farthest coordinate of 20,000,000 shrinks points and lights to a tenth",
         Named("Far", Mesh({{0, 0, 0}, {20000000, 0, 0}, {0, 4000, 1000}}, {{0, 1, 2, 7}})) +
             Named("Lamp", Light({100, 200, 300})),
         [](int base) {
             const int n = base + 1;
             const std::int32_t p = ObjectFirstPoint[n];
             // One scale applies to points and lights alike. With y and z exchanged, the third
             // point (0, 4000, 1000) becomes (0, 100, 400), and the lamp at (100, 200, 300) goes
             // to (10, 30, 20).
             EXPECT_NEAR(PointX[p + 1], 2000000, 1e-6);
             EXPECT_NEAR(PointY[p + 2], 100, 1e-9);
             EXPECT_NEAR(PointZ[p + 2], 400, 1e-9);
             const auto lamps = ObjectsOfKind(base, KindLight);
             ASSERT_EQ(lamps.size(), 1u);
             EXPECT_NEAR(ObjectCenter(lamps[0], 0), 10, 1e-9);
             EXPECT_NEAR(ObjectCenter(lamps[0], 1), 30, 1e-9);
             EXPECT_NEAR(ObjectCenter(lamps[0], 2), 20, 1e-9);
         }},
        {"lights only: no mesh, positions unscaled, colours, off and spot",
         Named("L1", Light({30000000, 2, 3}, Color24(255, 0, 51))) +
             Named("L2", Light({1, 2, 3}, Chunk(0x4620, "") + ColorF(0.5f, 0.25f, 1))) +
             Named("S1", Light({0, 0, 0}, Spot({0, 10, 0}, 20, 40))) +
             Named("S2", Light({0, 0, 0}, Spot({0, 0, 0}, 0, 30))),
         [](int base) {
             const auto lights = ObjectsOfKind(base, KindLight);
             ASSERT_EQ(lights.size(), 4u);
             EXPECT_EQ(ObjectsOfKind(base, KindMesh).size(), 0u);
             const int l1 = lights[0], l2 = lights[1], s1 = lights[2], s2 = lights[3];
             EXPECT_EQ(LightKind[l1], 2);
             // Kept at full size, as there is no mesh to set a scale; the case above brings
             // 20,000,000 down to a tenth.
             EXPECT_EQ(ObjectCenter(l1, 0), 30000000);
             EXPECT_EQ(ObjectCenter(l1, 1), 3);
             EXPECT_EQ(ObjectCenter(l1, 2), 2);
             EXPECT_EQ(LightRecordTable[l1].ColorR, 1);
             EXPECT_FLOAT_EQ(LightRecordTable[l1].ColorB, 0.2f);
             EXPECT_EQ(ObjectVisible(ObjectGroup, l1), 1);
             // The sub-chunk 0x4620 switches the light off, which here means that the object is
             // hidden.
             EXPECT_EQ(ObjectVisible(ObjectGroup, l2), 0);
             EXPECT_EQ(LightRecordTable[l2].ColorG, 0.25f);
             EXPECT_EQ(LightKind[s1], 3);
             EXPECT_EQ(SpotAngle[s1], 40);
             // The interpolation is 1 - hotspot / falloff: 1 - 20 / 40 = 0.5.
             EXPECT_FLOAT_EQ(LightRecordTable[s1].SpotInterpolation, 0.5f);
             // The file's +y target is +z here.
             EXPECT_NEAR(LightDirectionVector(s1, 2), 1, 1e-9);
             // Hotspot 0 keeps the default interpolation; a target at the light keeps its direction.
             EXPECT_EQ(SpotAngle[s2], 30);
             EXPECT_FLOAT_EQ(LightRecordTable[s2].SpotInterpolation, 0.35f);
             for (const int n : lights) EXPECT_GE(TreeRowOfObject(n), 1);
         }},
        {"a hotspot above the falloff, or a falloff of 0, gives no negative or endless ratio",
         Named("S", Light({0, 0, 0}, Spot({1, 0, 0}, 50, 40))) + Named("T", Light({0, 0, 0}, Spot({1, 0, 0}, 10, 0))),
         [](int base) {
             const auto lights = ObjectsOfKind(base, KindLight);
             ASSERT_EQ(lights.size(), 2u);
             // 1 - 50 / 40 would be -0.25 and is held at 0. A falloff of 0 cannot be divided by,
             // so the second light keeps the default 0.35.
             EXPECT_EQ(LightRecordTable[lights[0]].SpotInterpolation, 0);
             EXPECT_FLOAT_EQ(LightRecordTable[lights[1]].SpotInterpolation, 0.35f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueuedMessageCount = 0;
        Import(File3ds(c.meshData), 1);
        EXPECT_EQ(QueuedMessageCount, 0) << (QueuedMessageCount ? QueuedMessage[1] : "");
        // The new scene's camera, background and ambient light, and its parallel light when the
        // file holds no light, come first.
        ASSERT_EQ(ObjectKind[3], KindLight);
        ASSERT_EQ(LightKind[3], 0);
        // Gives the check the number of the last object the new scene brought itself: 4 with the
        // parallel light, 3 without. A light from the file at number 4 has kind 2 or 3, so it is
        // not taken for the parallel one.
        c.check(ObjectKind[4] == KindLight && LightKind[4] == 1 ? 4 : 3);
    }
}

TEST_F(Import3ds, TheAmbientColourGoesToTheFirstAmbientLightAndIsDroppedWithoutOne) {
    const std::string file = File3ds(Chunk(0x2100, Color24(51, 102, 153)) + Named("T", TriMesh()));
    Import(file, 1);
    const int ambient = FirstAmbientLight();
    ASSERT_NE(ambient, 0);
    EXPECT_FLOAT_EQ(LightRecordTable[ambient].ColorR, 0.2f);
    EXPECT_FLOAT_EQ(LightRecordTable[ambient].ColorB, 0.6f);
    // Opening: camera, background, ambient and, with no light in the file, the parallel light.
    EXPECT_EQ(ObjectCount, 5);
    EXPECT_EQ(ObjectKind[4], KindLight);
    EXPECT_EQ(LightKind[4], 1);

    // The row is looked up by object number, so it goes first, while the number still belongs to
    // the ambient light.
    RemoveTreeRow(TreeRowOfObject(ambient));
    DeleteObject(ambient);
    ASSERT_EQ(FirstAmbientLight(), 0);
    // The same file merged with no ambient light in the scene: the triangle is added, the colour
    // is passed over without a message, and no light is made for it.
    const int base = Import(file, 0);
    EXPECT_EQ(ObjectCount, base + 1);
    EXPECT_EQ(FirstAmbientLight(), 0);
    EXPECT_EQ(QueuedMessageCount, 0);
}

TEST_F(Import3ds, TooManyObjectsForAMergeGiveTheLimitMessageAndTheSceneUnchanged) {
    while (ObjectCount < MaxObjects - 2) ResetObjectTracks(AddMesh("filler", {}));
    // Taken with two places free. The file brings three objects, and it must be refused as a whole
    // rather than read up to the limit.
    const std::string before = SceneBytes();
    const int steps = UndoStepCount;
    Import(File3ds(Named("A", TriMesh()) + Named("B", TriMesh()) + Named("L", Light({0, 0, 0}))));
    ASSERT_EQ(QueuedMessageCount, 1);
    ReadLanguageSection(137, 1, 1);
    EXPECT_NE(QueuedMessage[1].find(LanguageLine[1]), std::string::npos);
    EXPECT_EQ(UndoStepCount, steps);
    EXPECT_TRUE(SceneBytes() == before);
    // Two objects still fit.
    QueuedMessageCount = 0;
    Import(File3ds(Named("A", TriMesh()) + Named("B", TriMesh())));
    EXPECT_EQ(QueuedMessageCount, 0);
    EXPECT_EQ(ObjectCount, MaxObjects);
}

TEST_F(Import3ds, OpenReplacesTheSceneAtFrameZeroAndMergeAddsAndKeepsTheFrame) {
    ASSERT_GT(CommonText.size(), 78u);
    AddMesh("old", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    struct Case {
        int replace;
        int frameAfter;
        std::size_t step;
        bool modified;
        int objects;
    } cases[] = {{1, 0, 78, false, 5}, {0, 7, 43, true, 6}};
    // The order of the cases matters, as the second runs on what the first leaves. Opening drops
    // the mesh "old" and gives the four start objects and Part, 5 in all; merging then adds one
    // more to make 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replace ? "open" : "merge");
        CurrentFrame = 7;
        // A value other than 0 counts as modified, so the opening has to clear it for its case to
        // pass.
        SceneModified = 255;
        const int steps = UndoStepCount;
        Import(File3ds(Named("Part", TriMesh())), c.replace);
        EXPECT_EQ(CurrentFrame, c.frameAfter);
        EXPECT_EQ(SceneModified != 0, c.modified);
        EXPECT_EQ(ObjectCount, c.objects);
        EXPECT_EQ(ObjectName[ObjectCount], "Part");
        if (!c.replace) {
            EXPECT_EQ(UndoStepCount, steps + 1);
        }
        EXPECT_EQ(UndoStepName[UndoPosition], CommonText[c.step]);
        EXPECT_EQ(SelectionReadMode, 0);
        EXPECT_EQ(QueuedMessageCount, 0);
    }
}

TEST_F(Import3ds, DamagedFilesAreRefusedWithOneMessageNamingThemAndTheSceneAsItWas) {
    AddMesh("kept", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    const std::string good = File3ds(Named("Tri", TriMesh()) + Named("L", Light({1, 2, 3}, Spot({0, 0, 0}, 10, 20))));
    std::string runsPast = good;  // the point array claims more bytes than its mesh holds
    // Finds the point array by its id and length: 6 for the header, 2 for the count and 3 times 12
    // for the points make 44. The length field starts 2 bytes in, behind the id. The parent's
    // length is left as it is, so a claim of 200 runs past it.
    const std::size_t points = runsPast.find(U16(0x4110) + U32(44));
    ASSERT_NE(points, std::string::npos);
    runsPast.replace(points + 2, 4, U32(200));
    // A chunk is at least as long as its 6-byte header. A reader that stepped on by a length of 0
    // would stay at the same chunk for ever.
    auto withLength = [&](std::uint32_t length) {
        std::string s = good;
        s.replace(points + 2, 4, U32(length));
        return s;
    };
    const float nan = std::nanf("");
    // The length is given because the bytes hold zeros, where a plain C string would end.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 21);
    struct Case {
        const char* what;
        std::string name, bytes;  // name "": no file
        int section, line;
    } cases[] = {
        {"cut after 3 bytes", "cut3.3ds", good.substr(0, 3), 143, 6},
        {"cut inside the header of the mesh data", "cut20.3ds", good.substr(0, 20), 143, 6},
        {"cut inside the points", "cut60.3ds", good.substr(0, 60), 143, 6},
        {"cut one byte short", "cut1.3ds", good.substr(0, good.size() - 1), 143, 6},
        {"a chunk running past its parent", "past.3ds", runsPast, 143, 6},
        {"a chunk of length 0", "len0.3ds", withLength(0), 143, 6},
        {"a chunk of length 5", "len5.3ds", withLength(5), 143, 6},
        {"a corner equal to the point count", "corner.3ds",
         File3ds(Named("T", Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 3, 7}}))), 143, 6},
        {"faces before their points", "order.3ds", File3ds(Named("T", Chunk(0x4100, Faces({{0, 1, 2, 7}})))), 143, 6},
        {"a point array outside a named object", "orphan.3ds",
         File3ds(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + Named("T", TriMesh())), 143, 6},
        {"a light sub-chunk of length 0", "light0.3ds",
         File3ds(Named("L", Chunk(0x4600, F32(0) + F32(0) + F32(0) + U16(0x4620) + U32(0)))), 143, 6},
        {"a name without its end", "name.3ds", Chunk(0x4D4D, Chunk(0x3D3D, Chunk(0x4000, "Tri"))), 143, 6},
        {"a count beyond its chunk", "count.3ds",
         File3ds(Named("T", Chunk(0x4100, Chunk(0x4110, U16(9) + std::string(12, '\0'))))), 143, 6},
        {"a NaN coordinate", "nan.3ds", File3ds(Named("T", Mesh({{0, 0, 0}, {1, nan, 0}, {0, 1, 0}}, {{0, 1, 2, 7}}))),
         143, 10},
        {"an endless spot falloff", "inf.3ds", File3ds(Named("L", Light({0, 0, 0}, Spot({0, 0, 0}, 1, INFINITY)))), 143,
         10},
        {"a picture named .3ds", "picture.3ds", png, 142, 7},
        {"an empty file", "empty.3ds", "", 142, 7},
        {"a missing file", "", "", 143, 9},
    };
    // Noted once, ahead of the loop: a case that changed the scene would fail its own check and
    // those of the cases after it.
    const std::string before = SceneBytes();
    const int steps = UndoStepCount;
    for (const Case& c : cases)
        for (const int replace : {1, 0}) {
            SCOPED_TRACE(std::string(c.what) + (replace ? " opened" : " merged"));
            QueuedMessageCount = 0;
            CurrentFrame = 0;
            // Import would write a file under any name, so the path is set by hand and the file of
            // the missing case is left unmade.
            if (c.name.empty())
                CurrentFilePath = File("missing.3ds");
            else
                CurrentFilePath = Write(c.name, c.bytes);
            ReplaceScene = static_cast<std::uint8_t>(replace);
            Import3dsFile();
            ASSERT_EQ(QueuedMessageCount, 1);
            const std::string shownName = c.name.empty() ? "missing.3ds" : c.name;
            EXPECT_NE(QueuedMessage[1].find(shownName), std::string::npos) << QueuedMessage[1];
            ReadLanguageSection(c.section, 1, c.line);
            EXPECT_NE(QueuedMessage[1].find(LanguageLine[c.line]), std::string::npos) << QueuedMessage[1];
            EXPECT_EQ(UndoStepCount, steps);
            EXPECT_EQ(FileOpen, 0);
            EXPECT_EQ(SelectionReadMode, 0);
            EXPECT_TRUE(SceneBytes() == before);
        }
    // The good file itself is read.
    QueuedMessageCount = 0;
    // Shows that the refusals above come from the damage and not from the file they were made
    // from. The light is the last object, so the triangle is the one before it.
    Import(good);
    EXPECT_EQ(QueuedMessageCount, 0);
    EXPECT_EQ(ObjectName[ObjectCount - 1], "Tri");
}

}  // namespace
}  // namespace exchange_test
