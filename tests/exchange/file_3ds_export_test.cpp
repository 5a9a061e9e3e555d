// 3DS files written: the chunk layout and its lengths, lights, face flags and colours, large
// meshes in parts, the read-back by our importer and by an independent program, and a failed
// export that leaves an older file alone.
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "../external_tools.h"
#include "chunks_3ds.h"
#include "environment/light_objects.h"
#include "exchange/export_lines.h"
#include "exchange/file_3ds.h"
#include "exchange_fixture.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "tools/tool_state.h"

namespace exchange_test {
namespace {

using namespace chunks3ds;

// Writes scenes built in memory with Export3dsFile and checks the bytes chunk by chunk, by reading
// them back with Import3dsFile, and through the assimp program. The scene tables, CurrentFilePath
// and the message queue are globals shared by exporter, importer and tests. Export leaves
// CurrentFilePath on the file it wrote, so a read-back sets ReplaceScene to 0 and imports straight
// after; what comes in stands behind the object count noted before. Two tests narrow the write
// budget to see what a failing write leaves on disk.
class Export3ds : public ExchangeTest {
protected:
    // Mode 1 writes hidden objects too, mode 2 leaves them out.
    std::string Export(int mode, const std::string& name = "out.3ds") {
        CurrentFilePath = File(name);
        Export3dsFile(mode);
        return ReadAll(CurrentFilePath);
    }
    // A light of the kind at the position, made as the light tool makes one.
    static int AddLight(int kind, double x, double y, double z) {
        CreateLightObject(kind);
        const int n = ObjectCount;
        // MoveObjectBy takes its offset from these globals. The light starts at the origin, so the
        // offset is also its position. The deltas go back to 0 afterwards so that a later move
        // does not pick them up.
        MoveDeltaX = x;
        MoveDeltaY = y;
        MoveDeltaZ = z;
        MoveObjectBy(n, true, false);
        MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
        return n;
    }
    static std::vector<unsigned> Ids(const std::string& bytes) {
        std::vector<unsigned> ids;
        for (const Found& f : ListChunks(bytes)) ids.push_back(f.id);
        return ids;
    }
};

// The lengths add up by hand: 6 bytes of file header, 10 of version, 6 of editor header, 15 of
// ambient colour, 96 of material and 103 of the named mesh make 236. The 103 are 10 for the header
// and the name with its zero byte, 6 for the 0x4100 header, 44 for the points, 16 for the face, 17
// for the material group and 10 for the smoothing.
TEST_F(Export3ds, TheDefaultSceneAndOneTriangleGiveTheChunksAndLengthsOfTheFormat) {
    // The four objects of the start scene make the mesh number 5, which is where the 5 in the
    // material name M5_Tri comes from.
    ASSERT_EQ(ObjectCount, 4);  // camera, background, ambient and parallel light
    AddMesh("Tri", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    const std::string b = Export(1);
    ASSERT_EQ(b.size(), 236u);
    EXPECT_EQ(Get32(b, 2), 236u);
    EXPECT_EQ(Get32(b, 18), 220u);
    EXPECT_EQ(Ids(b), (std::vector<unsigned>{0x4D4D, 0x0002, 0x3D3D, 0x2100, 0x0011, 0xAFFF, 0xA000, 0xA010,
                                             0x0011, 0xA020, 0x0011, 0xA030, 0x0011, 0xA040, 0x0031, 0xA041,
                                             0x0031, 0x4000, 0x4100, 0x4110, 0x4120, 0x4130, 0x4150}));
    const Found entry = ChunksOf(b, 0xAFFF).at(0);
    EXPECT_EQ(entry.length, 96u);
    EXPECT_EQ(b.substr(ChunksOf(b, 0xA000).at(0).Content(), 7), std::string("M5_Tri\0", 7));
    const Found group = ChunksOf(b, 0x4130).at(0);
    EXPECT_EQ(b.substr(group.Content(), 7), std::string("M5_Tri\0", 7));
    EXPECT_EQ(Get32(b, ChunksOf(b, 0x4150).at(0).Content()), 1u);
    // The corners go out as A, C, B; the points as (x, z, y).
    const std::size_t faces = ChunksOf(b, 0x4120).at(0).Content();
    EXPECT_EQ(Get16(b, faces), 1u);
    EXPECT_EQ(Get16(b, faces + 2), 0u);
    // Exchanging y and z mirrors the mesh; exchanging B and C as well keeps the facet's front side
    // in front.
    EXPECT_EQ(Get16(b, faces + 4), 2u);
    EXPECT_EQ(Get16(b, faces + 6), 1u);
    EXPECT_EQ(Get16(b, faces + 8), 7u);
    // A 2-byte count comes first, then 12 bytes a point, so the third point starts at 2 + 24.
    const std::size_t points = ChunksOf(b, 0x4110).at(0).Content();
    EXPECT_EQ(GetF32(b, points + 2 + 24 + 4), 0.0f);  // third point (0, 1, 0): file z holds y
    EXPECT_EQ(GetF32(b, points + 2 + 24 + 8), 1.0f);
    EXPECT_EQ(QueuedMessageCount, 0);
}

TEST_F(Export3ds, LightsGoOutAsPointAndSpotLightsAndOnlyWhenTheyTakePart) {
    const int lamp = AddLight(2, 10, 20, 30);
    // A hidden light still goes out in mode 1, marked by the sub-chunk 0x4620.
    ObjectVisible(ObjectGroup, lamp) = 0;
    const int spot = AddLight(3, 0, 0, 0);
    // The hotspot is the falloff reduced by the interpolation: 40 * (1 - 0.25) = 30.
    LightRecordTable[spot].SpotInterpolation = 0.25f;
    SpotAngle[spot] = 40;
    DeriveLightAngles(spot, 1, 0, 0, 1);
    // A scene of lights and camera only: version, ambient and the two lights.
    const std::string all = Export(1);
    // The start scene's parallel light gets no chunk, and with no mesh there is no material list
    // either.
    EXPECT_EQ(Ids(all), (std::vector<unsigned>{0x4D4D, 0x0002, 0x3D3D, 0x2100, 0x0011, 0x4000, 0x4600, 0x0011, 0x4620,
                                               0x4000, 0x4600, 0x0011, 0x4610}));
    const std::size_t at = ChunksOf(all, 0x4600).at(0).Content();
    EXPECT_EQ(GetF32(all, at), 10.0f);
    EXPECT_EQ(GetF32(all, at + 4), 30.0f);
    EXPECT_EQ(GetF32(all, at + 8), 20.0f);
    const std::size_t s = ChunksOf(all, 0x4610).at(0).Content();
    EXPECT_NEAR(GetF32(all, s + 4), 100, 1e-4);  // the target 100 along +z, written as file y
    EXPECT_EQ(GetF32(all, s + 12), 30.0f);       // hotspot
    EXPECT_EQ(GetF32(all, s + 16), 40.0f);       // falloff
    // Mode 2 leaves out the hidden light.
    EXPECT_EQ(Ids(Export(2)),
              (std::vector<unsigned>{0x4D4D, 0x0002, 0x3D3D, 0x2100, 0x0011, 0x4000, 0x4600, 0x0011, 0x4610}));
}

TEST_F(Export3ds, FaceFlagsShowTheVisibleEdgesAndColoursAreClampedToBytes) {
    const int n = AddMesh("M", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                                {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                                {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                                {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    // Here bit 1 hides AB, 2 hides BC and 4 hides CA, while the file's bits show edges and count
    // them the other way round. Writing the corners as A, C, B turns that order back, so the file
    // value is 7 minus the hidden bits: 5 hides AB and CA and leaves 2, the edge BC.
    const std::uint8_t hidden[] = {5, 0, 7, 1};
    const unsigned expected[] = {2, 7, 0, 6};
    for (int k = 0; k < 4; ++k) FacetEdgeFlags[ObjectFirstFacet[n] + k] = hidden[k];
    // Out of range on both sides: 1.2 has to end as 255 and -0.5 as 0 instead of wrapping round in
    // a byte. 0.5 gives 127.5, rounded up to 128.
    MaterialColor1R[n] = 1.2;
    MaterialColor1G[n] = -0.5;
    MaterialColor1B[n] = 0.5;
    const std::string b = Export(1);
    const std::size_t faces = ChunksOf(b, 0x4120).at(0).Content();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Get16(b, faces + 2 + 8 * k + 6), expected[k]) << "edge flags " << int(hidden[k]);
    // The + 6 skips the header of the 0x0011 chunk that holds the three colour bytes.
    const std::size_t diffuse = ChunksOf(b, 0xA020).at(0).Content() + 6;
    EXPECT_EQ(static_cast<unsigned char>(b[diffuse]), 255);
    EXPECT_EQ(static_cast<unsigned char>(b[diffuse + 1]), 0);
    EXPECT_EQ(static_cast<unsigned char>(b[diffuse + 2]), 128);
}

TEST_F(Export3ds, AMeshBeyondTheSixteenBitCountsGoesOutInPartsThatReadBackWhole) {
    // A strip of 70,000 facets over 35,002 points.
    std::vector<Triangle> strip;
    for (int i = 0; i < 35000; ++i) {
        const double x = i;
        strip.push_back({{{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}}});
        strip.push_back({{{x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}}});
    }
    const int n = AddMesh("Big", strip);
    ASSERT_EQ(ObjectFacetCount[n], 70000);  // 210,000 points: each triangle has its own
    const std::string b = Export(1);
    EXPECT_EQ(Get32(b, 2), b.size());
    std::vector<std::string> names;
    std::uint32_t facets = 0;
    for (const Found& f : ChunksOf(b, 0x4000))
        names.push_back(b.substr(f.Content(), b.find('\0', f.Content()) - f.Content()));
    for (const Found& f : ChunksOf(b, 0x4110)) EXPECT_LE(Get16(b, f.Content()), 65535u);
    for (const Found& f : ChunksOf(b, 0x4120)) facets += Get16(b, f.Content());
    EXPECT_EQ(facets, 70000u);
    // A point count has 16 bits, so one part holds at most 65,535 points; 210,000 unshared points
    // would need at least 4 parts. The test asks for two or more and leaves the exact number to
    // the exporter.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "Big");
    EXPECT_EQ(names[1], "Big_2");
    EXPECT_EQ(ChunksOf(b, 0xAFFF).size(), 1u);  // one material for all parts

    const int base = ObjectCount;
    ReplaceScene = 0;
    Import3dsFile();
    EXPECT_EQ(QueuedMessageCount, 0);
    std::int64_t read = 0;
    for (int m = base + 1; m <= ObjectCount; ++m) read += ObjectFacetCount[m];
    EXPECT_EQ(read, 70000);
    EXPECT_EQ(ObjectCount - base, static_cast<int>(names.size()));
}

TEST_F(Export3ds, ReadBackGivesTheSamePointsEdgesMaterialsAndLights) {
    const int mesh = AddMesh("Shape", {{{{0, 0, 0}, {2, 0, 0}, {0, 3, 1}}}, {{{2, 0, 0}, {2, 3, 1}, {0, 3, 1}}}});
    FacetEdgeFlags[ObjectFirstFacet[mesh]] = 1;      // AB hidden
    FacetEdgeFlags[ObjectFirstFacet[mesh] + 1] = 6;  // BC and CA hidden
    MaterialColor1R[mesh] = 0.2;
    MaterialColor1G[mesh] = 0.4;
    MaterialColor1B[mesh] = 1;
    SurfaceRecord& s = SurfaceRecordTable[mesh];
    s.SpecularR = 1;
    s.SpecularG = 0.6f;
    s.SpecularB = 0;
    s.Reflection = 0.3f;
    s.Shininess = 0.7f;
    s.TransparentOn = 1;
    // The switch on with an amount of 0 does not survive the trip, as the import sets the switch
    // from the amount.
    s.Transparency = 0;
    s.GleamOn = 1;
    s.Gleaming = 0.125f;
    const int lamp = AddLight(2, 5, -6, 7);
    LightRecordTable[lamp].ColorR = 1;
    LightRecordTable[lamp].ColorG = 0.2f;
    LightRecordTable[lamp].ColorB = 0.4f;
    const int spot = AddLight(3, 1, 2, 3);
    SpotAngle[spot] = 50;
    LightRecordTable[spot].SpotInterpolation = 0.4f;
    DeriveLightAngles(spot, 1, 1, -1, 0.5);
    const std::vector<MeshOut> written = MeshesAfter(mesh - 1);
    // The scene at frame 0 as the import's evaluation will rebuild it.
    StoreAllAnimationBases();
    double centres[2][3], direction[3];
    for (int a = 0; a < 3; ++a) {
        centres[0][a] = ObjectCenter(lamp, a);
        centres[1][a] = ObjectCenter(spot, a);
        direction[a] = LightDirectionVector(spot, a);
    }

    Export(1);
    const int base = ObjectCount;
    ReplaceScene = 0;
    Import3dsFile();
    ASSERT_EQ(QueuedMessageCount, 0) << QueuedMessage[1];
    ASSERT_EQ(ObjectCount, base + 3);
    const int back = base + 1;
    EXPECT_EQ(ObjectName[back], "Shape");
    // The corners come back reversed after the first (A, C, B); the hidden edges stay the same
    // pairs of points.
    const std::vector<MeshOut> read = MeshesAfter(base);
    ASSERT_EQ(read[0].triangles.size(), 2u);
    for (int f = 0; f < 2; ++f) {
        const Triangle& w = written[0].triangles[f];
        const Triangle& r = read[0].triangles[f];
        const Triangle expected = {w[0], w[2], w[1]};
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(r[k][a], expected[k][a], 1e-6);
    }
    // Edges by their points: written facet 0 hides AB = (w0, w1), which is CA = (r2, r0) back.
    EXPECT_EQ(FacetEdgeFlags[ObjectFirstFacet[back]], 4);
    // Facet 1 hides BC = (w1, w2) and CA = (w2, w0): back BC = (r1, r2) and AB = (r0, r1).
    EXPECT_EQ(FacetEdgeFlags[ObjectFirstFacet[back] + 1], 3);
    // Colours pass through bytes, which moves a value by at most half a step of 1/255. A full 1 is
    // stored as 255 and comes back exactly.
    EXPECT_NEAR(MaterialColor1R[back], 0.2, 0.5 / 255);
    EXPECT_NEAR(MaterialColor1G[back], 0.4, 0.5 / 255);
    EXPECT_EQ(MaterialColor1B[back], 1);
    const SurfaceRecord& t = SurfaceRecordTable[back];
    EXPECT_NEAR(t.SpecularG, 0.6, 0.5 / 255);
    EXPECT_FLOAT_EQ(t.Reflection, 0.3f);
    EXPECT_FLOAT_EQ(t.Shininess, 0.7f);
    EXPECT_EQ(t.TransparentOn, 0);  // a transparency of 0 comes back with the switch off
    EXPECT_EQ(t.GleamOn, 1);
    EXPECT_FLOAT_EQ(t.Gleaming, 0.125f);

    const int lampBack = base + 2, spotBack = base + 3;
    EXPECT_EQ(LightKind[lampBack], 2);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(ObjectCenter(lampBack, a), centres[0][a], 1e-5);
    // Checks the noted centres themselves: a lamp left at the origin in both scenes would
    // otherwise pass.
    EXPECT_EQ(centres[0][1], -6);
    EXPECT_NEAR(LightRecordTable[lampBack].ColorG, 0.2, 0.5 / 255);
    EXPECT_EQ(LightKind[spotBack], 3);
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(ObjectCenter(spotBack, a), centres[1][a], 1e-5);
        EXPECT_NEAR(LightDirectionVector(spotBack, a), direction[a], 1e-5);
    }
    EXPECT_EQ(SpotAngle[spotBack], 50);
    // 50 * (1 - 0.4) = 30 goes into the file as the hotspot, and 1 - 30 / 50 gives the 0.4 back,
    // up to float rounding.
    EXPECT_NEAR(LightRecordTable[spotBack].SpotInterpolation, 0.4, 1e-6);
}

// The budget is reduced first and then compared with 100: 111 - 10 leaves 101 and the bytes go
// out, 110 - 10 leaves 100 and they do not. A refused write still lowers the budget, as 50 to 40
// shows.
TEST_F(Export3ds, BytesAreWrittenOnlyWhileMoreThanAHundredBytesOfBudgetRemain) {
    struct Case {
        std::int32_t budget;
        bool written;
        std::int32_t after;
    } cases[] = {{111, true, 101}, {110, false, 100}, {50, false, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        CurrentFilePath = File("bytes.3ds");
        // The first case leaves a file behind, which the check for existence in the later cases
        // would otherwise find.
        fs::remove(CurrentFilePath);
        ASSERT_TRUE(BeginExportFile());
        WriteBudget = c.budget;
        Write3dsBytes("0123456789", 10);
        EXPECT_EQ(WriteFailed == 0, c.written);
        EXPECT_EQ(WriteBudget, c.after);
        EndExportFile();
        EXPECT_EQ(fs::exists(CurrentFilePath), c.written);
        if (c.written) EXPECT_EQ(ReadAll(CurrentFilePath), "0123456789");
        QueuedMessageCount = 0;
    }
}

TEST_F(Export3ds, AFailedExportLeavesTheOlderFileByteForByte) {
    AddMesh("Tri", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    // The same mesh takes 236 bytes in the first test. Out of a budget of 150 with 100 kept back,
    // at most 49 can be written: enough for the 37 bytes ahead of the material list, too few for
    // the rest.
    const std::string old(150, 'o');  // room for the header chunks, not for the mesh
    const std::string target = Write("scene.3ds", old);
    plat::SetFreeDiskSpaceOverride(0);  // the budget is the old file's size
    CurrentFilePath = target;
    MessageState = 5;
    Export3dsFile(1);
    // Lifted before the checks, because a failing ASSERT leaves the test at once and the override
    // would stay in force for later tests.
    plat::ClearFreeDiskSpaceOverride();
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(MessageState, 0u);
    EXPECT_EQ(FileOpen, 0);
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_NE(QueuedMessage[1].find("scene.3ds"), std::string::npos) << QueuedMessage[1];
    ReadLanguageSection(143, 1, 2);
    EXPECT_NE(QueuedMessage[1].find(LanguageLine[2]), std::string::npos) << QueuedMessage[1];
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 1u);  // no temporary file left
}

// ---- an independent program ----

std::string RunForText(const std::string& command) {
    // An empty string stands for a command that could not be started. The exit status is dropped,
    // so callers judge by the text or by the file produced.
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    ::pclose(pipe);
    return out;
}

// "assimp info --raw": the vertex and face counts; false when it could not read the file.
bool AssimpCounts(const std::string& path, int& vertices, int& faces) {
    vertices = faces = -1;
    std::istringstream lines(RunForText("assimp info '" + path + "' --raw 2>/dev/null"));
    for (std::string line; std::getline(lines, line);) {
        // sscanf leaves the number alone on a line that does not match, so both patterns can be
        // tried on each line.
        std::sscanf(line.c_str(), "Vertices: %d", &vertices);
        std::sscanf(line.c_str(), "Faces: %d", &faces);
    }
    return vertices >= 0 && faces >= 0;
}

TEST_F(Export3ds, AssimpReadsOurFilesAndWeReadItsOctahedron) {
    if (!qvtest::OnPath("assimp")) GTEST_SKIP() << "assimp (Debian's assimp-utils) is not installed";
    // Its octahedron: 8 facets on 6 positions.
    WriteAll(File("oct.obj"),
             "v 1 0 0\nv -1 0 0\nv 0 2 0\nv 0 -2 0\nv 0 0 3\nv 0 0 -3\n"
             "f 1 3 5\nf 3 2 5\nf 2 4 5\nf 4 1 5\nf 3 1 6\nf 2 3 6\nf 4 2 6\nf 1 4 6\n");
    RunForText("assimp export '" + File("oct.obj") + "' '" + File("oct.3ds") + "' -f3ds 2>&1");
    ASSERT_TRUE(fs::exists(File("oct.3ds")));
    const int base = ObjectCount;
    CurrentFilePath = File("oct.3ds");
    ReplaceScene = 0;
    Import3dsFile();
    ASSERT_EQ(QueuedMessageCount, 0) << QueuedMessage[1];
    std::int32_t facets = 0;
    std::set<std::vector<double>> positions;
    for (int n = base + 1; n <= ObjectCount; ++n) {
        facets += ObjectFacetCount[n];
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            for (const std::int32_t p : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) {
                // The set entry starts with the largest absolute coordinate, the corner's distance
                // from the centre, followed by the rounded point. Corners repeated in several
                // facets fall together, so 24 corners leave 6 entries.
                std::vector<double> v = {std::abs(PointX[p]), std::abs(PointY[p]), std::abs(PointZ[p])};
                std::sort(v.begin(), v.end());  // up to the tool's order and signs of the axes
                positions.insert({v[2], std::round(PointX[p]), std::round(PointY[p]), std::round(PointZ[p])});
            }
    }
    EXPECT_EQ(facets, 8);
    EXPECT_EQ(positions.size(), 6u);
    std::set<double> extents;
    for (const auto& p : positions) extents.insert(p[0]);
    EXPECT_EQ(extents, (std::set<double>{1, 2, 3}));

    // Ours, read by it: the meshes' vertex and face counts.
    struct Case {
        const char* what;
        std::vector<Triangle> triangles;
    } cases[] = {
        {"one triangle", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}}},
        {"a square", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Mode 2 then exports the new mesh alone, without the octahedron, the start scene or the
        // mesh of the case before.
        for (int n = 1; n <= ObjectCount; ++n) ObjectVisible(ObjectGroup, n) = 0;
        AddMesh("Only", c.triangles);
        Export(2);
        int vertices = 0, faces = 0;
        ASSERT_TRUE(AssimpCounts(File("out.3ds"), vertices, faces));
        EXPECT_EQ(faces, static_cast<int>(c.triangles.size()));
        // Corners that triangles share are counted for each of them: the square has 6 vertices and
        // not 4.
        EXPECT_EQ(vertices, 3 * static_cast<int>(c.triangles.size()));
    }
}

}  // namespace
}  // namespace exchange_test
