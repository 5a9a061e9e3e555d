// DXF files written at test time by an independent library (ezdxf, release 12: LF line ends,
// handles in every entity, coloured layers), one per entity kind, opened from the File menu into
// the points and facets worked out by hand from what the script asks for.
#include "dxf_fixture.h"

namespace exchange_test {
namespace {

class DxfFromEzdxf : public DxfTest {};

TEST_F(DxfFromEzdxf, EveryEntityKind) {
    const std::string python = EzdxfPython();
    if (python.empty()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const std::string script =
        "import ezdxf, sys\n"
        "def save(name, add):\n"
        "    doc = ezdxf.new('R12')\n"
        "    doc.layers.new('WALLS', dxfattribs={'color': 3})\n"
        "    add(doc.modelspace())\n"
        "    doc.saveas(sys.argv[1] + '/' + name + '.dxf')\n"
        "def mesh(msp):\n"
        "    m = msp.add_polymesh(size=(3, 4))\n"
        "    for i in range(3):\n"
        "        for j in range(4): m.set_mesh_vertex((i, j), (i, j, 1))\n"
        "def face(msp):\n"
        "    msp.add_polyface().append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])\n"
        "save('line', lambda m: m.add_line((0, 0, 0), (10, 0, 0), dxfattribs={'thickness': 2, 'layer': 'WALLS'}))\n"
        "save('circle', lambda m: m.add_circle((0, 0), 1, dxfattribs={'color': 5}))\n"
        "save('arc', lambda m: m.add_arc((0, 0), 2, 350, 10, dxfattribs={'thickness': 1}))\n"
        "save('solid', lambda m: m.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)]))\n"
        "save('trace', lambda m: m.add_trace([(0, 0), (1, 0), (0, 1), (1, 1)], dxfattribs={'thickness': 2}))\n"
        "save('face', lambda m: m.add_3dface([(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]))\n"
        "save('square', lambda m: m.add_polyline2d([(0, 0), (4, 0), (4, 4), (0, 4)], close=True))\n"
        "save('wide', lambda m: m.add_polyline2d([(0, 0), (10, 0)],\n"
        "     dxfattribs={'default_start_width': 2, 'default_end_width': 2}))\n"
        "save('mesh', mesh)\n"
        "save('polyface', face)\n";
    ASSERT_TRUE(qvtest::RunTool({python, "-c", script, dir_.string()}));
    const double c350 = std::cos(350 * M_PI / 180), s350 = std::sin(350 * M_PI / 180);
    const double c10 = std::cos(10 * M_PI / 180), s10 = std::sin(10 * M_PI / 180);
    struct Case {
        const char* file;
        std::vector<Point> points;  // as a set
        int facets;
        const char* layer = "0";
    } cases[] = {
        {"line", {{0, 0, 0}, {0, 0, -2}, {10, 0, -2}, {10, 0, 0}}, 2, "WALLS"},
        {"circle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, 4},
        {"arc", {{2 * c350, 2 * s350, 0}, {2 * c10, 2 * s10, 0}, {2 * c350, 2 * s350, -1}, {2 * c10, 2 * s10, -1}}, 2},
        {"solid", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 2},
        {"trace", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, -2}, {1, 0, -2}, {1, 1, -2}, {0, 1, -2}}, 12},
        {"face", {{0, 0, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}}, 2},
        {"square", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 2},
        {"wide", {{0, 1, 0}, {10, 1, 0}, {10, -1, 0}, {0, -1, 0}}, 2},
        {"mesh",
         {{0, 0, -1},
          {0, 1, -1},
          {0, 2, -1},
          {0, 3, -1},
          {1, 0, -1},
          {1, 1, -1},
          {1, 2, -1},
          {1, 3, -1},
          {2, 0, -1},
          {2, 1, -1},
          {2, 2, -1},
          {2, 3, -1}},
         12},
        {"polyface", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 2},
    };
    // Each file opened from the File menu, an object per layer, not scaled to the viewports: the
    // layer holding the entity gives the one object, the empty layer none.
    DxfCircleSegments = 4;
    DxfGrouping = 0;
    ImportScaleToWindow = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImportThroughDialog(File(std::string(c.file) + ".dxf"), 0);
        const int n = ObjectCount;
        EXPECT_EQ(ObjectName[n], c.layer);
        int layerObjects = 0;
        for (int k = 1; k <= ObjectCount; ++k) layerObjects += ObjectName[k] == "0" || ObjectName[k] == "WALLS";
        EXPECT_EQ(layerObjects, 1);
        EXPECT_TRUE(SamePointSet(n, c.points, 1e-9)) << ::testing::PrintToString(PointsOf(n));
        EXPECT_EQ(ObjectFacetCount[n], c.facets);
        EXPECT_TRUE(CornersInside(n));
    }
    DxfGrouping = 1;
    ImportScaleToWindow = 1;
    // The entity's header: its layer and colour as the entity loop reads them.
    Open(ReadAll(File("circle.dxf")), "circle_header.dxf");
    do ReadDxfGroup();
    while (DxfGroupValue != "CIRCLE" && DxfGroupValue != "EOF");
    ReadDxfEntityHeader();
    EXPECT_EQ(DxfEntityLayer, "0");
    EXPECT_TRUE(DxfEntityColorGiven);
    EXPECT_EQ(DxfEntityColor, 5);
}

}  // namespace
}  // namespace exchange_test
