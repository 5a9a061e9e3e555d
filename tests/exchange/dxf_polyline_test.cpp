// DXF POLYLINE entities: the dispatch by flags, polygon and polyface meshes, and 2-D polylines
// with bulges, widths, thickness and elevation, and their limits. Expected values worked out by
// hand from the vertices.
#include <cmath>

#include "dxf_fixture.h"

namespace exchange_test {
namespace {

// Writes no 30 and no 70, so elevation and flags come from the polyline's header alone; `more`
// carries the vertex's own bulge (42) or widths (40, 41).
Groups V(double x, double y, const Groups& more = {}) {
    Groups g = {{10, Num(x)}, {20, Num(y)}};
    g.insert(g.end(), more.begin(), more.end());
    return g;
}

// The tests pass flags 64 for a mesh vertex, 80 (64 + 16) for a control point and 192 (128 + 64)
// for a corner of a polyface mesh.
Groups V3(double x, double y, double z, int flags) {
    return {{10, Num(x)}, {20, Num(y)}, {30, Num(z)}, {70, std::to_string(flags)}};
}

// A face record of a polyface mesh: 128 without the 64 that marks a corner, and a position of
// zeros. The numbers count corners from 1 and go to groups 71, 72 and so on, so {1, -2, 3} becomes
// 71 = 1, 72 = -2, 73 = 3. A minus sign hides the edge that starts at that corner.
Groups FaceVertex(std::vector<int> numbers) {
    Groups g = {{10, "0"}, {20, "0"}, {30, "0"}, {70, "128"}};
    for (std::size_t k = 0; k < numbers.size(); ++k)
        g.push_back({71 + static_cast<int>(k), std::to_string(numbers[k])});
    return g;
}

// The header groups go in before the flags and before the first VERTEX, so a 40, 41, 39 or 30
// given here holds for the whole polyline, while the same code in a vertex belongs to that vertex.
// Group 66 announces the vertices and SEQEND ends them.
Groups Polyline(int flags, const Groups& header, const std::vector<Groups>& vertices) {
    Groups g = {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}};
    g.insert(g.end(), header.begin(), header.end());
    g.push_back({70, std::to_string(flags)});
    for (const Groups& v : vertices) {
        g.push_back({0, "VERTEX"});
        g.push_back({8, "0"});
        g.insert(g.end(), v.begin(), v.end());
    }
    g.push_back({0, "SEQEND"});
    return g;
}

// A line away from the polylines, so that none of its corners merges with theirs.
Groups ThickLine() { return {{0, "LINE"}, {39, "1"}, {10, "0"}, {20, "-50"}, {11, "5"}, {21, "-50"}}; }

// An m x n grid of mesh vertices at height z.
std::vector<Groups> Grid(int m, int n, double z = 0) {
    std::vector<Groups> out;
    // j runs fastest, so the vertex of row i and column j, both from 0, is number i * n + j + 1:
    // in a grid of 2 x 3, row 1, column 0 is vertex 4.
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) out.push_back(V3(i, j, z, 64));
    return out;
}

// Anticlockwise from the origin, without repeating the first vertex: the fourth side exists only
// if the polyline's flags hold the 1 for closed.
std::vector<Groups> Square(double side) { return {V(0, 0), V(side, 0), V(side, side), V(0, side)}; }

class DxfPolylines : public DxfTest {};

TEST_F(DxfPolylines, FlagsAndMeshes) {
    using F = std::vector<Face>;
    // The corners of a unit cube, numbers 1 to 4 at z 0 and 5 to 8 above them in the same order.
    // The face numbers in the cases below refer to this order.
    const std::vector<Groups> eight = {V3(0, 0, 0, 192), V3(1, 0, 0, 192), V3(1, 1, 0, 192), V3(0, 1, 0, 192),
                                       V3(0, 0, 1, 192), V3(1, 0, 1, 192), V3(1, 1, 1, 192), V3(0, 1, 1, 192)};
    // Corners first, then the face records, so the faces do not shift the numbers they refer to.
    // Every call copies `eight`, which stays unchanged for the next case.
    auto withFaces = [&eight](std::vector<std::vector<int>> faces) {
        std::vector<Groups> v = eight;
        for (auto& f : faces) v.push_back(FaceVertex(f));
        return v;
    };
    // The control points stand second and fifth. With them skipped, the four vertices left are (0,
    // 0), (0, 1), (1, 0) and (1, 1), a full 2 x 2 mesh; counting them would put (5, 5, 5) into the
    // mesh.
    std::vector<Groups> controlPoints = {V3(0, 0, 0, 64), V3(5, 5, 5, 80), V3(0, 1, 0, 64),
                                         V3(1, 0, 0, 64), V3(6, 6, 6, 80), V3(1, 1, 0, 64)};
    // An open M x N mesh has 2 (M - 1)(N - 1) facets, 12 for 3 x 4, and one closed both ways has 2
    // M N, 24. The fourth number of a Face adds up its hidden edges: 1 for AB, 2 for BC, 4 for CA.
    // The face -1, 2, -3, -4 splits into 1, 2, 3 with AB and the diagonal CA hidden (1 + 4 = 5),
    // and 1, 3, 4 with the diagonal AB, BC and CA hidden (1 + 2 + 4 = 7).
    struct Case {
        const char* what;
        Groups entity;
        int points, facets;
        F faces;  // empty: not checked
    } cases[] = {
        {"flags 8: a 3-D polyline", Polyline(8, {{39, "1"}}, Square(4)), 0, 0, {}},
        {"flags 129: a closed 2-D polyline", Polyline(129, {}, Square(4)), 4, 2, {}},
        {"a 3 x 4 polygon mesh", Polyline(16, {{71, "3"}, {72, "4"}}, Grid(3, 4)), 12, 12, {}},
        {"a 3 x 4 mesh closed both ways", Polyline(16 + 1 + 32, {{71, "3"}, {72, "4"}}, Grid(3, 4)), 12, 24, {}},
        {"73 and 74 of 5 replace 3 and 4",
         Polyline(16, {{71, "3"}, {72, "4"}, {73, "5"}, {74, "5"}}, Grid(5, 5)),
         25,
         32,
         {}},
        {"a mesh that expects 25 vertices and gets 12",
         Polyline(16, {{71, "3"}, {72, "4"}, {73, "5"}, {74, "5"}}, Grid(3, 4)),
         0,
         0,
         {}},
        {"71 counts only while M is 0", Polyline(16, {{71, "2"}, {71, "9"}, {72, "2"}}, Grid(2, 2)), 4, 2, {}},
        {"control points of flags 80 are skipped", Polyline(16, {{71, "2"}, {72, "2"}}, controlPoints), 4, 2,
         F{{1, 3, 2, 2}, {3, 4, 2, 4}}},
        {"a mesh of M 0", Polyline(16, {{71, "0"}, {72, "4"}}, Grid(1, 4)), 0, 0, {}},
        {"flags 192 is a polyface mesh; face 1, -2, 3 hides BC", Polyline(192, {}, withFaces({{1, -2, 3}})), 8, 1,
         F{{1, 2, 3, 2}}},
        {"a face of four numbers: two triangles sharing the hidden diagonal",
         Polyline(64, {}, withFaces({{1, 2, 3, 4}})), 8, 2, F{{1, 2, 3, 4}, {1, 3, 4, 1}}},
        {"negative numbers of a four-number face", Polyline(64, {}, withFaces({{-1, 2, -3, -4}})), 8, 2,
         F{{1, 2, 3, 5}, {1, 3, 4, 7}}},
        {"a fourth number of 0 is none", Polyline(64, {}, withFaces({{5, 6, 7, 0}})), 8, 1, F{{5, 6, 7, 0}}},
        {"face numbers 0 or 9 in a mesh of 8 vertices",
         Polyline(64, {}, withFaces({{0, 1, 2}, {1, 2, 9}, {1, 2, -9, 3}, {2, 3}})),
         8,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The number returned is the object's index in the scene's tables, valid even where the
        // entity added no points.
        const int n = ReadEntities({c.entity});
        EXPECT_EQ(ObjectPointCount[n], c.points);
        EXPECT_EQ(ObjectFacetCount[n], c.facets);
        if (!c.faces.empty()) EXPECT_EQ(FacesOf(n), c.faces);
        EXPECT_TRUE(CornersInside(n));
        // Input that is turned down, such as the mesh with too few vertices or a face number
        // outside 1 to 8, costs its own facets but must not stop the import.
        EXPECT_FALSE(DxfAbort);
    }
}

// M is 2 and N is 3, so the points come as two rows of three with N running fastest. The grid lies
// at z 2 and is expected at -2, with x and y unchanged.
TEST_F(DxfPolylines, MeshVerticesComeInRowsWithZNegated) {
    const int n = ReadEntities({Polyline(16, {{71, "2"}, {72, "3"}}, Grid(2, 3, 2))});
    const std::vector<Point> points = PointsOf(n);
    // Stops the test here if the count is wrong, because the next lines index into the vector.
    ASSERT_EQ(points.size(), 6u);
    EXPECT_TRUE(Near(points[1], {0, 1, -2}));  // vertex (1, 2)
    EXPECT_TRUE(Near(points[3], {1, 0, -2}));  // vertex (2, 1)
    // ((1, 1), (2, 1), (1, 2)) and ((2, 1), (2, 2), (1, 2)), then the next column.
    EXPECT_EQ(FacesOf(n), (std::vector<Face>{{1, 4, 2, 2}, {4, 5, 2, 4}, {2, 5, 3, 2}, {5, 6, 3, 4}}));
}

// Here, unlike in a mesh, the elevation from the header's group 30 keeps its sign, and the
// thickness from group 39 is taken off it: 5 and 3 give one cap at z 5 and one at 5 - 3 = 2.
TEST_F(DxfPolylines, ClosedAndThickPolylines) {
    int n = ReadEntities({Polyline(1, {}, Square(4))});
    EXPECT_TRUE(SamePointSet(n, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}));
    EXPECT_NEAR(FlatArea(n), 16, 1e-9) << "a flat capped square";

    n = ReadEntities({Polyline(1, {{39, "3"}, {30, "5"}}, Square(4))});
    EXPECT_TRUE(
        SamePointSet(n, {{0, 0, 5}, {4, 0, 5}, {4, 4, 5}, {0, 4, 5}, {0, 0, 2}, {4, 0, 2}, {4, 4, 2}, {0, 4, 2}}));
    EXPECT_EQ(ObjectFacetCount[n], 12) << "a box: two caps of two and four sides of two";

    // The same square on a plane facing down: x and z change their sign.
    n = ReadEntities({Polyline(1, {{39, "3"}, {30, "5"}, {210, "0"}, {220, "0"}, {230, "-1"}}, Square(4))});
    // The corner (4, 0) at elevation 5 lands on (-4, 0, -5). The thickness follows the turned
    // plane too, so the second cap is at -5 + 3 = -2.
    EXPECT_TRUE(SamePointSet(
        n, {{0, 0, -5}, {-4, 0, -5}, {-4, 4, -5}, {0, 4, -5}, {0, 0, -2}, {-4, 0, -2}, {-4, 4, -2}, {0, 4, -2}}));

    // Open, two vertices, no width: nothing, or with the line thickness option a band.
    n = ReadEntities({Polyline(0, {}, {V(0, 0), V(10, 0)})});
    EXPECT_EQ(ObjectPointCount[n], 0);
    // The entity read next is the one that gave nothing above, so the band can come from this
    // option alone. The reading without it has to stay first.
    DxfLineThicknessOn = 1;
    n = ReadEntities({Polyline(0, {}, {V(0, 0), V(10, 0)})});
    // The order matters to the faces below: both vertices at z 0 are points 1 and 2, then the same
    // two at z 1 are points 3 and 4.
    EXPECT_EQ(PointsOf(n), (std::vector<Point>{{0, 0, 0}, {10, 0, 0}, {0, 0, 1}, {10, 0, 1}}));
    // The two triangles share the diagonal from 3 to 2, hidden as BC (2) in the first and as CA
    // (4) in the second.
    EXPECT_EQ(FacesOf(n), (std::vector<Face>{{1, 3, 2, 2}, {3, 4, 2, 4}}));
}

// A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle. The bulge of 3 is
// held to the same expected points, which means that larger bulges count as 1.
TEST_F(DxfPolylines, BulgesBecomeArcs) {
    // Segments of a full circle: the half circle gets 8 of the 16.
    DxfCircleSegments = 16;
    for (const char* bulge : {"1", "3"}) {
        SCOPED_TRACE(std::string("bulge ") + bulge);
        // The bulge bends the segment that starts at its vertex. A positive one runs
        // anticlockwise, so going from (0, 0) to (2, 0) the arc passes below, through (1, -1).
        const int n = ReadEntities({Polyline(0, {{39, "1"}}, {V(0, 0, {{42, bulge}}), V(2, 0)})});
        // Eight segments of the half circle about (1, 0), the arc below the chord, and the end
        // point: nine contour points, a band of two rows.
        ASSERT_EQ(ObjectPointCount[n], 18);
        for (const Point& p : PointsOf(n)) {
            EXPECT_NEAR(std::hypot(p[0] - 1, p[1]), 1, 1e-9);
            // The slack is for rounding at the ends of the arc, where y should be 0.
            EXPECT_LE(p[1], 1e-9);
        }
        EXPECT_TRUE(SamePointSet(
            n,
            [] {
                std::vector<Point> want;
                // j walks the arc from its start: j = 0 gives (0, 0), j = 4 gives (1, -1) and j =
                // 8 gives (2, 0).
                for (int j = 0; j <= 8; ++j)
                    for (double z : {0.0, -1.0})
                        want.push_back({1 - std::cos(j * M_PI / 8), -std::sin(j * M_PI / 8), z});
                return want;
            }(),
            1e-9));
    }
    // No segment starts at the last vertex of an open polyline, so the two vertices in two rows
    // make 4 points.
    const int n = ReadEntities({Polyline(0, {{39, "1"}}, {V(0, 0), V(2, 0, {{42, "1"}})})});
    EXPECT_EQ(ObjectPointCount[n], 4) << "a bulge on the last vertex of an open polyline is ignored";
}

// The outline runs half the width to either side of the line. At the right-angled corner the sides
// meet in (9, 1) and (11, -1), and the area stays 2 * (10 + 10) = 40. In the case of the first
// vertex's width, the segments give 10 * 0.1 + 10 * 2 = 21. The closed square is a ring from -1 to
// 11 with a hole from 1 to 9: 144 - 64 = 80.
TEST_F(DxfPolylines, WidthsBecomeOutlinesAndRings) {
    struct Case {
        const char* what;
        Groups entity;
        std::vector<Point> points;
        double area;
    } cases[] = {
        {"width 2 along a line of 10",
         Polyline(0, {{40, "2"}, {41, "2"}}, {V(0, 0), V(10, 0)}),
         {{0, 1, 0}, {10, 1, 0}, {10, -1, 0}, {0, -1, 0}},
         20},
        {"a right-angled corner: one mitre point per side",
         Polyline(0, {{40, "2"}, {41, "2"}}, {V(0, 0), V(10, 0), V(10, 10)}),
         {{0, 1, 0}, {9, 1, 0}, {9, 10, 0}, {11, 10, 0}, {11, -1, 0}, {0, -1, 0}},
         40},
        {"widths below 0.1 count as 0.1",
         Polyline(0, {{40, "0.02"}, {41, "0.02"}}, {V(0, 0), V(10, 0)}),
         {{0, 0.05, 0}, {10, 0.05, 0}, {10, -0.05, 0}, {0, -0.05, 0}},
         1},
        {"the first vertex's own width counts only from the header",
         Polyline(0, {}, {V(0, 0, {{40, "2"}, {41, "2"}}), V(10, 0, {{40, "2"}, {41, "2"}}), V(20, 0)}),
         {{0, 0.05, 0}, {10, 0.05, 0}, {10, 1, 0}, {20, 1, 0}, {20, -1, 0}, {10, -1, 0}, {10, -0.05, 0}, {0, -0.05, 0}},
         21},
        {"a closed wide square is a ring",
         Polyline(1, {{40, "2"}, {41, "2"}}, Square(10)),
         {{-1, -1, 0}, {11, -1, 0}, {11, 11, 0}, {-1, 11, 0}, {1, 1, 0}, {9, 1, 0}, {9, 9, 0}, {1, 9, 0}},
         80},
        {"the same ring drawn the other way round",
         Polyline(1, {{40, "2"}, {41, "2"}}, {V(0, 0), V(0, 10), V(10, 10), V(10, 0)}),
         {{-1, -1, 0}, {11, -1, 0}, {11, 11, 0}, {-1, 11, 0}, {1, 1, 0}, {9, 1, 0}, {9, 9, 0}, {1, 9, 0}},
         80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = ReadEntities({c.entity});
        EXPECT_TRUE(SamePointSet(n, c.points, 1e-9)) << ::testing::PrintToString(PointsOf(n));
        // The point set alone would not notice a facet that is missing or laid twice; the area
        // does.
        EXPECT_NEAR(FlatArea(n), c.area, 1e-9) << "the cap covers the outline once";
        EXPECT_TRUE(CornersInside(n));
    }
}

// A wide open polyline needs two contour points for every vertex: 797 give 1594 and fit within
// 1595, while 800 would need 1600 and add nothing. A thick polyline without width is cut instead
// of dropped, leaving 1595 points in two rows.
TEST_F(DxfPolylines, ContoursOverTheLimitAddNothingAndTheImportGoesOn) {
    // y alternates between 0 and 1, so no three neighbouring vertices lie on one line. `more` goes
    // to every vertex, which is how the bulges case bends all its segments.
    auto zigzag = [](int count, const Groups& more = {}) {
        std::vector<Groups> v;
        for (int k = 0; k < count; ++k) v.push_back(V(k, k % 2, more));
        return v;
    };
    struct Case {
        const char* what;
        Groups entity;
        int points;  // of the polyline
    } cases[] = {
        {"a wide polyline of 800 vertices", Polyline(0, {{40, "1"}, {41, "1"}}, zigzag(800)), 0},
        {"a wide polyline of 797 vertices", Polyline(0, {{40, "0.2"}, {41, "0.2"}}, zigzag(797)), 2 * 797},
        {"bulges past 1595 contour points", Polyline(0, {{39, "1"}}, zigzag(1000, {{42, "1"}})), 0},
        {"a thick polyline of 1,600 vertices is built from its first 1595", Polyline(0, {{39, "1"}}, zigzag(1600)),
         2 * 1595},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The polyline and the line end up in the same object, so their points add up; the line
        // with its thickness is a band of 4.
        const int n = ReadEntities({c.entity, ThickLine()});
        EXPECT_FALSE(DxfAbort);
        // The limit is silent: neither a dropped nor a shortened contour tells the user.
        EXPECT_EQ(QueuedMessageCount, 0);
        EXPECT_EQ(ObjectPointCount[n], c.points + 4) << "the line behind it is still read";
        EXPECT_TRUE(CornersInside(n));
    }
}

}  // namespace
}  // namespace exchange_test
