// The DXF export: the exact lines of a small scene, layer names and colours, edge flags, the
// group form, a scene without geometry, the file read back by our import, and by ezdxf where it
// is installed.
#include <cstdio>
#include <regex>
#include <sstream>

#include "dxf_fixture.h"
#include "exchange/dxf/dxf_export.h"
#include "exchange/dxf/dxf_import.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"

namespace exchange_test {
namespace {

// Exports small scenes to DXF and checks the result at three levels: the bytes themselves, the
// objects our own import makes of them, and what ezdxf or assimp finds in the file where they are
// installed. Mesh adds an object with its edge flags and colour to the scene, and Export then
// writes the scene to out.dxf and returns the bytes. Lines and Tables spell out expected text in
// the same layout. Scene, file path and layer names are shared through globals, so the meshes must
// be added before the export or the naming runs.
class DxfExport : public DxfTest {
protected:
    int Mesh(const std::string& name, const std::vector<Triangle>& triangles, std::vector<int> edges = {},
             std::array<double, 3> colour = {1, 1, 1}) {
        // The flags below are set by position, so triangle k has to be stored as facet
        // ObjectFirstFacet[n] + k. Triangles beyond the end of the edges list get flag 0.
        const int n = AddMesh(name, triangles);
        for (std::size_t k = 0; k < triangles.size(); ++k)
            FacetEdgeFlags[ObjectFirstFacet[n] + static_cast<std::int32_t>(k)] =
                static_cast<std::uint8_t>(k < edges.size() ? edges[k] : 0);
        MaterialColor1R[n] = colour[0], MaterialColor1G[n] = colour[1], MaterialColor1B[n] = colour[2];
        return n;
    }
    std::string Export(int form) {
        // The exporter gets only the form as an argument; the target path goes through this global
        // and must be set first.
        CurrentFilePath = File("out.dxf");
        ExportDxfFile(form);
        return ReadAll(CurrentFilePath);
    }
    // Codes and values are both plain lines here, so the padding is part of the expected text:
    // codes take three places and whole numbers six.
    static std::string Lines(std::initializer_list<const char*> lines) {
        std::string s;
        for (const char* l : lines) s += std::string(l) + "\r\n";
        return s;
    }
    // The linetype table is the same for each scene. The caller goes on from the opened LAYER
    // table, first with group 70 and the layer count, then with the layers.
    static std::string Tables(std::initializer_list<const char*> layerCountAndLayers) {
        return Lines({"  0", "SECTION", "  2", "TABLES",     "  0", "TABLE",  "  2", "LTYPE",      " 70", "     1",
                      "  0", "LTYPE",   "  2", "CONTINUOUS", " 70", "    64", "  3", "Solid line", " 72", "    65",
                      " 73", "     0",  " 40", "0.0",        "  0", "ENDTAB", "  0", "TABLE",      "  2", "LAYER"}) +
               Lines(layerCountAndLayers) + Lines({"  0", "ENDTAB", "  0", "ENDSEC"});
    }
    const std::string header_ =
        Lines({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  0", "ENDSEC"});
};

TEST_F(DxfExport, TheLinesOfAOneTriangleScene) {
    Mesh("Tri", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 2.5}}}}, {4}, {1, 0, 0});
    // The count of 2 is layer 0 plus TRI. The height 2.5 goes out as -2.5, and the third corner is
    // written again as the fourth, because a 3DFACE has four. Edge flag 4 becomes 12: the
    // triangle's last edge is covered by the face's third edge, which has no length, and its
    // fourth, so bits 4 and 8 go together.
    EXPECT_EQ(Export(1), header_ + Tables({" 70", "     2", "  0", "LAYER",      "  2", "     0",    " 70", "     0",
                                           " 62", "     7", "  6", "CONTINUOUS", "  0", "LAYER",     "  2", "TRI",
                                           " 70", "    64", " 62", "     1",     "  6", "CONTINUOUS"}) +
                             Lines({"  0", "SECTION", "  2", "ENTITIES", "  0", "3DFACE", "  8", "TRI", " 10", "0.0",
                                    " 20", "0.0",     " 30", "0.0",      " 11", "1.0",    " 21", "0.0", " 31", "0.0",
                                    " 12", "0.0",     " 22", "1.0",      " 32", "-2.5",   " 13", "0.0", " 23", "1.0",
                                    " 33", "-2.5",    " 70", "    12",   "  0", "ENDSEC", "  0", "EOF"}));
    EXPECT_EQ(QueuedMessageCount, 0);
}

TEST_F(DxfExport, ASceneWithoutGeometryIsAWholeFile) {
    // With no mesh added, layer 0 is still in the table and the ENTITIES section is written empty,
    // so a reader finds the full structure.
    EXPECT_EQ(Export(1), header_ +
                             Tables({" 70", "     1", "  0", "LAYER", "  2", "     0", " 70", "     0", " 62", "     7",
                                     "  6", "CONTINUOUS"}) +
                             Lines({"  0", "SECTION", "  2", "ENTITIES", "  0", "ENDSEC", "  0", "EOF"}));
}

TEST_F(DxfExport, LayerNames) {
    const Triangle t = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
    const int lower = Mesh("my part-2", {t});
    const int first = Mesh("ABCD", {t});
    const int second = Mesh("ABCD", {t});
    // Thirty characters, of which the first 25 are kept.
    const int longName = Mesh("abcdefghijklmnopqrstuvwxyz1234", {t});
    // The two accented letters take two bytes each in UTF-8 but give one underscore each. The
    // literal is split because the e after \x9f would otherwise be read as another hex digit.
    const int accents = Mesh(
        "Gr\xc3\xbc\xc3\x9f"
        "e $x",
        {t});
    // Names are made for the whole scene at once and stored by object number, so all the meshes
    // have to exist by now.
    MakeDxfLayerNames();
    auto name = [](int n) { return ExchangeObjectName[static_cast<std::size_t>(n)]; };
    EXPECT_EQ(name(lower), "MY_PART-2");
    // Of two equal names the earlier object's is changed: it is filled with underscores to 25
    // characters and its object number follows. The later object keeps the plain name.
    EXPECT_EQ(name(first), "ABCD" + std::string(21, '_') + std::to_string(first));
    EXPECT_EQ(name(second), "ABCD");
    EXPECT_EQ(name(longName), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(name(accents), "GR__E_$X");
}

TEST_F(DxfExport, NearestColourIndex) {
    // The index table's own colours: 1 red, 7 white, and the greys and dark colours nearest the
    // grey (0.5, 0.5, 0.5) and black.
    struct Case {
        std::array<double, 3> colour;
        int index;
    } cases[] = {{{1, 0, 0}, 1}, {{0.5, 0.5, 0.5}, 251}, {{1, 1, 1}, 7}, {{0, 0, 0}, 18}};
    for (const Case& c : cases)
        EXPECT_EQ(NearestColorIndex(c.colour[0], c.colour[1], c.colour[2]), c.index)
            << c.colour[0] << " " << c.colour[1] << " " << c.colour[2];
}

TEST_F(DxfExport, EdgeFlagsAndTheGroupForm) {
    // Flag 3 has no bit 4 and goes out as 3, while 7 has it and gains bit 8, giving 15.
    Mesh("A", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}}, {3, 7});
    const int hidden = Mesh("B", {{{{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}}});
    ObjectVisible(ObjectGroup, hidden) = 0;
    // Form 1 writes hidden objects too, so B is expected here; form 2 below leaves it out.
    const std::string all = Export(1);
    EXPECT_NE(all.find(" 70\r\n     3\r\n"), std::string::npos);
    EXPECT_NE(all.find(" 70\r\n    15\r\n"), std::string::npos);
    EXPECT_NE(all.find("  8\r\nB\r\n"), std::string::npos);
    const std::string group = Export(2);
    EXPECT_EQ(group.find("  8\r\nB\r\n"), std::string::npos);
    EXPECT_EQ(group.find("  2\r\nB\r\n"), std::string::npos) << "no layer for a hidden object";
    // The LAYER line that follows ties this 70 to the layer count, as faces carry a group 70 as
    // well.
    EXPECT_NE(group.find(" 70\r\n     2\r\n  0\r\nLAYER"), std::string::npos) << "layer 0 and A";
}

TEST_F(DxfExport, ReadBackByLayerGivesTheSameFacets) {
    // The two triangles share the edge from (1, 0, 0) to (0, 1, 1.5).
    const Triangle a = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 1.5}}}, b = {{{1, 0, 0}, {1, 1, 0}, {0, 1, 1.5}}};
    const Triangle c = {{{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}};
    Mesh("Roof part", {a, b}, {4, 1}, {1, 0, 0});
    Mesh("wall", {c}, {0}, {0, 0, 1});
    const std::string bytes = Export(1);
    const std::vector<Made> made = Import(bytes, 0);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].name, "ROOF_PART");
    EXPECT_EQ(made[1].name, "WALL");
    EXPECT_EQ(made[0].colour, 1);
    EXPECT_EQ(made[1].colour, 5);
    // The exported meshes stay in the scene, and the two imported objects are the last ones.
    const int first = ObjectCount - 1;
    // The height changes sign on the way out and again on the way in, so the triangles must come
    // back equal, corner order included.
    EXPECT_EQ(MeshesAfter(first - 1)[0].triangles, (std::vector<Triangle>{a, b}));
    EXPECT_EQ(MeshesAfter(first - 1)[1].triangles, (std::vector<Triangle>{c}));
    std::vector<int> edges;
    for (const Face& f : FacesOf(first)) edges.push_back(f.flags);
    // Flag 4 was written as 12 and has to come back as 4.
    EXPECT_EQ(edges, (std::vector<int>{4, 1}));
    // Six corners less the two on the shared edge.
    EXPECT_EQ(ObjectPointCount[first], 4) << "the shared corners merge";
}

// Reals of 1e15 and more go out with their exponent behind a mantissa that holds the point
// ("1.0e+15"), a form DXF readers take; our import reads every coordinate back.
TEST_F(DxfExport, RealsOfAnySizeAreWrittenAsDxfReadersReadThem) {
    const Triangle far = {{{1e15, 0, 0}, {-2.5e20, 1, 0}, {0.5, 3e17, -7}}};
    Mesh("Far", {far});
    Export(1);
    const std::string bytes = ReadAll(File("out.dxf"));
    const std::regex real(R"(-?[0-9]+\.[0-9]+(e[+-][0-9]+)?)");
    std::istringstream in(bytes);
    int reals = 0;
    // A DXF file alternates code and value lines, so two lines are taken at a time. getline leaves
    // the carriage return on both; it is cut from the value, and stoi ignores it after the code.
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
        if (!value.empty() && value.back() == '\r') value.pop_back();
        const int c = std::stoi(code);
        // Groups 10 to 39 hold the coordinates; this passes over the linetype's 0.0 in group 40.
        if (c < 10 || c > 39) continue;
        ++reals;
        EXPECT_TRUE(std::regex_match(value, real)) << "group " << c << ": " << value;
    }
    // Four corners of three coordinates each, the fourth repeating the third.
    EXPECT_EQ(reals, 12);
    for (const char* text : {"\r\n1.0e+15\r\n", "\r\n-2.5e+20\r\n", "\r\n3.0e+17\r\n", "\r\n7.0\r\n"})
        EXPECT_NE(bytes.find(text), std::string::npos) << text;

    // All in one object, added to the scene instead of replacing it, so the result is the last
    // object.
    DxfGrouping = 3;
    ReplaceScene = 0;
    CurrentFilePath = File("out.dxf");
    ASSERT_TRUE(ImportDxfFile());
    EXPECT_EQ(QueuedMessageCount, 0);
    EXPECT_EQ(MeshesAfter(ObjectCount - 1).at(0).triangles, std::vector<Triangle>{far});
}

TEST_F(DxfExport, EzdxfReadsAndAuditsOurExport) {
    const std::string python = EzdxfPython();
    if (python.empty()) GTEST_SKIP() << "python3-ezdxf is not installed";
    Mesh("Roof part", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 1.5}}}, {{{1, 0, 0}, {1, 1, 0}, {0, 1, 1.5}}}}, {4, 1});
    Mesh("wall", {{{{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}}});
    Export(1);
    // The script exits with 0 only if the audit has no errors and layers, face counts, the negated
    // height -1.5 and the edge flags 12 all agree.
    const std::string script =
        "import ezdxf, sys\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "auditor = doc.audit()\n"
        "faces = doc.modelspace().query('3DFACE')\n"
        "counts = {}\n"
        "for f in faces: counts[f.dxf.layer] = counts.get(f.dxf.layer, 0) + 1\n"
        "layers = sorted(l.dxf.name for l in doc.layers)\n"
        "ok = not auditor.has_errors and counts == {'ROOF_PART': 2, 'WALL': 1}\n"
        "ok = ok and 'ROOF_PART' in layers and 'WALL' in layers\n"
        "ok = ok and faces[0].dxf.vtx2[2] == -1.5 and faces[0].dxf.invisible == 12\n"
        "sys.exit(0 if ok else 1)\n";
    EXPECT_TRUE(qvtest::RunTool({python, "-c", script, File("out.dxf")}));
}

// The face count an independent reader (assimp) finds in a file; -1 when it cannot read it.
int AssimpFaceCount(const std::string& path) {
    const std::string command = "assimp info '" + path + "' --raw 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    // Stays -1 when no line begins with "Faces:", because sscanf leaves the variable alone if the
    // text does not match.
    int faces = -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) std::sscanf(line.c_str(), "Faces: %d", &faces);
    // The pipe is closed in either case, and a count that was found is dropped if the command
    // ended with an error.
    return ::pclose(pipe) == 0 ? faces : -1;
}

TEST_F(DxfExport, AssimpFindsTheFacesWeWrote) {
    if (!qvtest::OnPath("assimp")) GTEST_SKIP() << "assimp (Debian's assimp-utils) is not installed";
    Mesh("Roof part", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 1.5}}}, {{{1, 0, 0}, {1, 1, 0}, {0, 1, 1.5}}}}, {4, 1});
    Mesh("wall", {{{{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}}});
    Export(1);
    // Two faces from the roof and one from the wall.
    EXPECT_EQ(AssimpFaceCount(File("out.dxf")), 3);
}

}  // namespace
}  // namespace exchange_test
