// DirectX text files written by Save As and Save Group: the whole text of a box, the names in
// the file, texture coordinates sampled from one and from two picture layers, a picture that is
// missing, normals of smooth objects, material references that always name a Material of the
// file, a failed write over an older file, and the files read back by an independent program.
#include <cstdio>
#include <regex>
#include <set>
#include <sstream>

#include "../external_tools.h"
#include "exchange/directx_file.h"
#include "model/object_delete.h"
#include "scene_export_fixture.h"
#include "ui/language_text.h"

namespace exchange_test {
namespace {

// Adds two helpers for comparing parts of the written text, so that a test can state the few lines
// it is about instead of the whole file.
class DirectXExport : public SceneExportTest {
protected:
    // The lines from the one that equals `first` up to the next line "}" at the same depth.
    static std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& first) {
        // Stays empty when no line equals `first`, which the tests use to show that a block was
        // not written. `first` has to hold the opening brace, or the depth is 0 at once and only
        // that line comes back.
        std::vector<std::string> out;
        int depth = 0;
        bool in = false;
        for (const std::string& line : lines) {
            if (!in && line != first) continue;
            in = true;
            out.push_back(line);
            // Braces are counted within the line, so "{Mat_Box}" or a TextureFilename line opens
            // and closes again and leaves the depth unchanged.
            depth += static_cast<int>(std::count(line.begin(), line.end(), '{'));
            depth -= static_cast<int>(std::count(line.begin(), line.end(), '}'));
            if (depth == 0) break;
        }
        return out;
    }
    static std::vector<std::string> Repeat(const std::string& line, int n, const std::string& last) {
        // n counts the last line too and must be at least 1: n = 12 gives eleven copies of `line`
        // and then `last`.
        std::vector<std::string> out(static_cast<std::size_t>(n - 1), line);
        out.push_back(last);
        return out;
    }
};

TEST_F(DirectXExport, TheWholeTextOfABox) {
    AddBox("Box");
    bool whole = false;
    const std::vector<std::string> lines = Lines(Save("box.x"), &whole);
    EXPECT_TRUE(whole) << "every line ends in CR LF";
    // In the lists of points, facets and normals an entry ends in ";," and the last one in ";;".
    // The eight points run through x first, then y, then z. The twelve normals are one per facet,
    // so the two triangles of a side repeat the same line.
    std::vector<std::string> expected = {
        "xof 0302txt 0064",
        "",
        "Material Mat_Box {",
        "1;0.5;0.25;1.000000;;",
        "0.000000;",
        "1;1;1;;",
        "0.000000;0.000000;0.000000;;",
        "}",
        "Mesh Box {",
        "8;",
        "0;0;0;,",
        "100;0;0;,",
        "0;50;0;,",
        "100;50;0;,",
        "0;0;12.5;,",
        "100;0;12.5;,",
        "0;50;12.5;,",
        "100;50;12.5;;",
        "",
        "12;",
        "3;0,2,1;,",
        "3;1,2,3;,",
        "3;4,5,6;,",
        "3;5,7,6;,",
        "3;0,1,5;,",
        "3;0,5,4;,",
        "3;2,6,7;,",
        "3;2,7,3;,",
        "3;0,4,6;,",
        "3;0,6,2;,",
        "3;1,3,7;,",
        "3;1,7,5;;",
        "",
        "",
        "MeshNormals {",
        "12;",
        "0;0;-1;,",
        "0;0;-1;,",
        "0;0;1;,",
        "0;0;1;,",
        "0;-1;0;,",
        "0;-1;0;,",
        "0;1;0;,",
        "0;1;0;,",
        "-1;0;0;,",
        "-1;0;0;,",
        "1;0;0;,",
        "1;0;0;;",
        "12;",
    };
    // A facet uses its own normal at all three corners: facet 4 gives "3;4,4,4;," and facet 11
    // closes the list with "3;11,11,11;;".
    for (int f = 0; f < 12; ++f) {
        const std::string v = std::to_string(f);
        expected.push_back("3;" + v + "," + v + "," + v + (f == 11 ? ";;" : ";,"));
    }
    // Closes the normals and opens the material list with one material for twelve facets.
    const std::vector<std::string> tail = {"}", "", "MeshMaterialList {", "1;", "12;"};
    expected.insert(expected.end(), tail.begin(), tail.end());
    // All twelve facets take material 0, the only one in the list.
    for (const std::string& line : Repeat("0,", 12, "0;;")) expected.push_back(line);
    // The first brace closes the material list and the second the mesh; the empty string stands
    // for the blank line after it.
    for (const char* line : {"{Mat_Box}", "}", "}", ""}) expected.push_back(line);
    EXPECT_EQ(lines, expected);
}

TEST_F(DirectXExport, NamesAreMadeValidAndUnique) {
    // Of two objects with the same name the later one keeps it and the earlier one gets a suffix.
    // The suffix number counts the renamed objects and not the objects: the first Twin is the
    // third object but becomes Twin_c2. Characters that are not allowed turn into underscores, and
    // a leading digit gets one in front.
    const struct {
        const char* name;
        const char* inFile;
    } cases[] = {
        {"Pair", "Pair_c1"},  {"Pair", "Pair"}, {"Twin", "Twin_c2"},  {"Twin", "Twin"},
        {"My Box", "My_Box"}, {"3D", "_3D"},    {"a{b};c", "a_b__c"}, {"Würfel", "W_rfel"},
    };
    for (const auto& c : cases) AddSquare(c.name);
    const std::vector<std::string> lines = Lines(Save("names.x"));
    // The space in "Mesh " keeps MeshNormals and MeshMaterialList out, so there is one line per
    // object, in the order they were added.
    std::vector<std::string> meshes;
    for (const std::string& line : lines)
        if (line.rfind("Mesh ", 0) == 0) meshes.push_back(line);
    ASSERT_EQ(meshes.size(), std::size(cases));
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        EXPECT_EQ(meshes[i], std::string("Mesh ") + cases[i].inFile + " {");
        // The material has to carry the same changed name as its mesh, or the references in the
        // mesh would point to nothing.
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("Material Mat_") + cases[i].inFile + " {"),
                  lines.end());
    }
}

TEST_F(DirectXExport, OnePictureLayerSamplesSharedPoints) {
    WritePicture("pic.bmp");
    const int n = AddSquare("Square");
    AddColorLayer(n, 0, "pic.bmp");
    const std::vector<std::string> lines = Lines(Save("square.x"));
    // Points (-100, 0), (0, 0), (0, 100), (-100, 100) fall on the texels (0, 1), (1, 1), (1, 0), (0, 0).
    EXPECT_EQ(Block(lines, "MeshTextureCoords {"),
              (std::vector<std::string>{"MeshTextureCoords {", "4;", "0;1;,", "1;1;,", "1;0;,", "0;0;;", "}"}));
    // Two materials for two facets: index 0 is the object's plain material and index 1 the one
    // with the picture, which both facets use.
    EXPECT_EQ(Block(lines, "MeshMaterialList {"),
              (std::vector<std::string>{"MeshMaterialList {", "2;", "2;", "1,", "1;;", "{Mat_Square}",
                                        "{Mat_Square_BMP0}", "}"}));
    // The picture's material is plain white and does not take the object's own colour.
    EXPECT_EQ(Block(lines, "Material Mat_Square_BMP0 {"),
              (std::vector<std::string>{"Material Mat_Square_BMP0 {", "1.000000;1.000000;1.000000;1.000000;;",
                                        "0.000000;", "1.000000;1.000000;1.000000;;", "0.000000;0.000000;0.000000;;",
                                        "TextureFilename {\"pic.bmp\";}", "}"}));
}

TEST_F(DirectXExport, TwoPictureLayersGiveEveryTriangleItsOwnVertices) {
    WritePicture("a.bmp");
    WritePicture("b.bmp");
    // Three triangles: on the first layer, across both, on the second (moved by 200 in x).
    const int n = AddObject("Strip",
                            {{-100, 0, 0},
                             {0, 100, 0},
                             {0, 0, 0},
                             {0, 0, 0},
                             {100, 100, 0},
                             {100, 0, 0},
                             {100, 0, 0},
                             {200, 100, 0},
                             {200, 0, 0}},
                            {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
    AddColorLayer(n, 0, "a.bmp");
    // Moved by 200, the second picture covers x from 100 to 200, where only the third triangle
    // lies.
    AddColorLayer(n, 1, "b.bmp", {200, 0, 0});
    const std::vector<std::string> lines = Lines(Save("strip.x"));
    const std::vector<std::string> mesh = Block(lines, "Mesh Strip {");
    // The checks below read up to index 15, so a shorter block has to end the test here.
    ASSERT_GE(mesh.size(), 16u);
    // Index 1 is the point count, 2 to 10 are the nine points, 11 is the blank line, 12 the facet
    // count and 13 to 15 the facets.
    EXPECT_EQ(mesh[1], "9;");
    EXPECT_EQ(mesh[10], "200;0;0;;");
    EXPECT_EQ(std::vector<std::string>(mesh.begin() + 12, mesh.begin() + 16),
              (std::vector<std::string>{"3;", "3;0,1,2;,", "3;3,4,5;,", "3;6,7,8;;"}));
    // The middle triangle belongs to neither picture alone and gets 0;0 at its three corners. They
    // are still written, because the list needs one entry per vertex of the mesh.
    EXPECT_EQ(Block(lines, "MeshTextureCoords {"),
              (std::vector<std::string>{"MeshTextureCoords {", "9;", "0;1;,", "1;0;,", "1;1;,", "0;0;,", "0;0;,",
                                        "0;0;,", "0;1;,", "1;0;,", "1;1;;", "}"}));
    // The facets take materials 1, 0 and 2: the first picture, the plain material for the middle
    // triangle, and the second picture.
    EXPECT_EQ(Block(lines, "MeshMaterialList {"),
              (std::vector<std::string>{"MeshMaterialList {", "3;", "3;", "1,", "0,", "2;;", "{Mat_Strip}",
                                        "{Mat_Strip_BMP0}", "{Mat_Strip_BMP1}", "}"}));
}

TEST_F(DirectXExport, AMissingPictureLeavesOutTheCoordinatesButNotTheTextureMaterial) {
    const int n = AddSquare("Square");
    AddColorLayer(n, 0, "missing.bmp");
    const std::vector<std::string> lines = Lines(Save("square.x"));
    EXPECT_TRUE(Block(lines, "MeshTextureCoords {").empty());
    // With no picture to sample, one material is left in the list and both facets point to it.
    EXPECT_EQ(Block(lines, "MeshMaterialList {"),
              (std::vector<std::string>{"MeshMaterialList {", "1;", "2;", "0,", "0;;", "{Mat_Square}", "}"}));
    // The texture material is still written to the file, although the mesh does not refer to it.
    EXPECT_FALSE(Block(lines, "Material Mat_Square_BMP0 {").empty());
    EXPECT_EQ(Block(lines, "Mesh Square {")[1], "4;");  // shared points
}

TEST_F(DirectXExport, ASmoothObjectWritesThreeNormalsForEachFacetThatIsNotFlat) {
    const int n = AddBox("Box");
    ObjectRecordTable[n].Smooth = 1;
    // The sides of a box meet at 90 degrees, more than this limit, so the expected normals are
    // those of the sides and no averages.
    ObjectRecordTable[n].SmoothingAngle = 30;
    FacetFlatFlag[ObjectFirstFacet[n]] = FacetFlatFlag[ObjectFirstFacet[n] + 1] = 1;  // the -z side
    const std::vector<std::string> lines = Lines(Save("smooth.x"));
    // 32 normals: one for each of the two flat facets and three for each of the other ten, 2 + 3 *
    // 10.
    std::vector<std::string> expected = {"MeshNormals {", "32;", "0;0;-1;,", "0;0;-1;,"};
    const char* sides[] = {"0;0;1;", "0;-1;0;", "0;1;0;", "-1;0;0;", "1;0;0;"};
    // Five sides are left with two facets each, so every side's normal comes six times in a row.
    // The strings already end in ";", and the added character makes it ";," or, for the very last,
    // ";;".
    for (int s = 0; s < 5; ++s)
        for (int k = 0; k < 6; ++k) expected.push_back(sides[s] + std::string(s == 4 && k == 5 ? ";" : ","));
    expected.push_back("12;");
    // The flat facets use one normal for all three corners; the others below count on through
    // three of their own.
    expected.push_back("3;0,0,0;,");
    expected.push_back("3;1,1,1;,");
    for (int f = 2; f < 12; ++f) {
        // The first two normals belong to the flat facets: facet 2 takes 2, 3, 4 and facet 11
        // takes 29, 30, 31, the last of the 32.
        const int v = 2 + 3 * (f - 2);
        expected.push_back("3;" + std::to_string(v) + "," + std::to_string(v + 1) + "," + std::to_string(v + 2) +
                           (f == 11 ? ";;" : ";,"));
    }
    expected.push_back("}");
    EXPECT_EQ(Block(lines, "MeshNormals {"), expected);
}

// Every "{Mat_...}" of the file names a Material of the file.
void ExpectNoDanglingReference(const std::string& text) {
    std::set<std::string> materials;
    const std::regex material("^Material (Mat_[A-Za-z0-9_]*) \\{$"), reference("^\\{(Mat_[A-Za-z0-9_]*)\\}$");
    std::istringstream in(text);
    std::vector<std::string> references;
    for (std::string line; std::getline(in, line);) {
        // getline leaves the CR of a CR LF ending on the line, and regex_match has to match the
        // whole line, so without this neither pattern would fit.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch m;
        if (std::regex_match(line, m, material)) materials.insert(m[1]);
        if (std::regex_match(line, m, reference)) references.push_back(m[1]);
    }
    // Without any reference the loop below would pass without having checked anything.
    EXPECT_FALSE(references.empty());
    for (const std::string& r : references) EXPECT_TRUE(materials.count(r)) << r << " names no Material";
}

TEST_F(DirectXExport, MaterialReferencesNameTheMaterialTheShadingTakes) {
    // O points to R and R to S. The reference is followed one step only: O is expected with the
    // material of R, not of S.
    const int o = AddSquare("O"), r = AddSquare("R"), s = AddSquare("S");
    TexturePattern(o, 0) = static_cast<std::int16_t>(r);
    TexturePattern(r, 0) = static_cast<std::int16_t>(s);
    const int far = AddSquare("Far");
    TexturePattern(far, 0) = 4999;  // beyond the objects, as a damaged file may leave it
    // The object is deleted after User was pointed at it, so User has to fall back to its own
    // material.
    const int gone = AddSquare("Gone"), user = AddSquare("User");
    TexturePattern(user, 0) = static_cast<std::int16_t>(gone);
    DeleteObject(gone);
    const std::string text = Save("chain.x");
    ExpectNoDanglingReference(text);
    const std::vector<std::string> lines = Lines(text);
    const struct {
        const char* mesh;
        const char* material;
    } cases[] = {{"O", "R"}, {"R", "S"}, {"S", "S"}, {"Far", "Far"}, {"User", "User"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mesh);
        // Every mesh has a MeshMaterialList, so the mesh is cut out first and the list is looked
        // for inside it.
        const std::vector<std::string> list =
            Block(Block(lines, std::string("Mesh ") + c.mesh + " {"), "MeshMaterialList {");
        // For a square the list is its opening line, the two counts and two facet indices; the
        // reference follows at index 5.
        ASSERT_GE(list.size(), 6u);
        EXPECT_EQ(list[5], std::string("{Mat_") + c.material + "}");
    }
}

TEST_F(DirectXExport, InASavedGroupAnObjectWhoseMaterialIsOutsideUsesItsOwn) {
    const int o = AddSquare("Inside"), r = AddSquare("Outside");
    TexturePattern(o, 0) = static_cast<std::int16_t>(r);
    // Takes the object out of the group that is saved, while the first one still refers to its
    // material.
    ObjectVisible(ObjectGroup, r) = 0;
    const std::string text = Save("group.x", CommandSaveGroup);
    const std::vector<std::string> lines = Lines(text);
    // The object outside the group is not written, so a reference to its material would dangle;
    // the one inside has to use its own.
    EXPECT_TRUE(Block(lines, "Mesh Outside {").empty());
    EXPECT_FALSE(Block(lines, "Material Mat_Inside {").empty());
    EXPECT_EQ(Block(Block(lines, "Mesh Inside {"), "MeshMaterialList {")[5], "{Mat_Inside}");
    ExpectNoDanglingReference(text);
}

TEST_F(DirectXExport, AFailedWriteLeavesTheOlderFileAsItWas) {
    AddBox("Box");
    WritePicture("pic.bmp");  // read during the export: the message still names the file written
    AddColorLayer(AddSquare("Square"), 0, "pic.bmp");
    // Written before the disk space is limited, since the limit would stop this write as well.
    const std::string old = "an older file\r\n";
    Write("old.x", old);
    plat::SetFreeDiskSpaceOverride(0);  // room for no more than the older file
    CurrentFilePath = File("old.x");
    // Called directly on a path set by hand, with a file already standing there that the export
    // would replace.
    ExportDirectXFile(1);
    // Lifted before the checks: a failing ASSERT leaves the test at once and would otherwise keep
    // the limit for the tests that follow.
    plat::ClearFreeDiskSpaceOverride();
    EXPECT_EQ(ReadAll(File("old.x")), old);
    ASSERT_EQ(QueuedMessageCount, 1);
    // The expected wording comes from the program's own language text, so the test does not depend
    // on the language in use.
    ReadLanguageSection(143, 1, 3);
    EXPECT_NE(QueuedMessage[1].find(LanguageLine[3]), std::string::npos) << QueuedMessage[1];
    EXPECT_NE(QueuedMessage[1].find("old.x"), std::string::npos) << QueuedMessage[1];
}

TEST_F(DirectXExport, NothingInScopeWritesNoFile) {
    AddSquare("Hidden");
    // ObjectCount is the number of the object just added, here the only one, so the group is
    // empty.
    ObjectVisible(ObjectGroup, ObjectCount) = 0;
    Save("nothing.x", CommandSaveGroup);
    // An empty group is not an error: no file appears and no message is queued.
    EXPECT_FALSE(fs::exists(File("nothing.x")));
    EXPECT_EQ(QueuedMessageCount, 0);
}

// "assimp info --raw" of a file: its vertex and face counts; false when it could not read it.
bool AssimpCounts(const std::string& path, int& vertices, int& faces) {
    // The quotes keep a path with spaces in one piece for the shell; error output is dropped, so
    // only the listing is read.
    const std::string command = "assimp info '" + path + "' --raw 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return false;
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    const int status = ::pclose(pipe);
    // -1 marks a count that was not found, so a listing without these lines is told from one that
    // reports 0.
    vertices = faces = -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // Tried on every line; where the leading text differs, sscanf stores nothing and a count
        // found earlier stays.
        std::sscanf(line.c_str(), "Vertices: %d", &vertices);
        std::sscanf(line.c_str(), "Faces: %d", &faces);
    }
    return status == 0 && vertices >= 0 && faces >= 0;
}

TEST_F(DirectXExport, AssimpReadsTheFacesAndCornersWeWrote) {
    if (!qvtest::OnPath("assimp")) GTEST_SKIP() << "assimp (Debian's assimp-utils) is not installed";
    WritePicture("a.bmp");
    WritePicture("b.bmp");
    struct Case {
        const char* file;
        int facets;
    } cases[] = {{"box.x", 12}, {"square.x", 2}, {"strip.x", 3}};
    AddBox("Box");
    Save("box.x");
    // Takes the object added last out of the group, so that the next file holds only the object
    // added after it.
    ObjectVisible(ObjectGroup, ObjectCount) = 0;
    AddColorLayer(AddSquare("Square"), 0, "a.bmp");
    Save("square.x", CommandSaveGroup);
    ObjectVisible(ObjectGroup, ObjectCount) = 0;
    // Here neighbouring triangles share points, six in all, unlike the nine separate ones used for
    // the exact text above.
    const int n = AddObject("Strip", {{-100, 0, 0}, {0, 100, 0}, {0, 0, 0}, {100, 0, 0}, {200, 100, 0}, {200, 0, 0}},
                            {{0, 1, 2}, {2, 1, 3}, {3, 4, 5}});
    AddColorLayer(n, 0, "a.bmp");
    AddColorLayer(n, 1, "b.bmp", {200, 0, 0});
    Save("strip.x", CommandSaveGroup);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int vertices = 0, faces = 0;
        ASSERT_TRUE(AssimpCounts(File(c.file), vertices, faces));
        EXPECT_EQ(faces, c.facets);
        // So the box is expected with 36 vertices, though its file lists eight points.
        EXPECT_EQ(vertices, 3 * c.facets);  // the reader gives every face corner a vertex of its own
    }
}

}  // namespace
}  // namespace exchange_test
