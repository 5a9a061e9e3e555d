// DXF geometry: the arbitrary axes, the entity readers of lines, circles, arcs, traces, solids
// and 3-D faces, and damaged entities. Expected points worked out by hand from the entity's
// groups: the thickness builds its copy at the opposite sign (a LINE with 39 = 2 reaches z = -2).
#include <cmath>
#include <map>

#include "dxf_fixture.h"
#include "generators/builder_state.h"
#include "generators/profile_buffers.h"

namespace exchange_test {
namespace {

TEST(DxfAxes, TheArbitraryAxisRule) {
    // Ay is the cross product of the normal and Ax. For "down" the first rule gives Ax = (-1, 0,
    // 0) and so Ay = (0, 1, 0); for "along x" the second gives Ax = (0, 1, 0) and so Ay = (0, 0,
    // 1).
    struct Case {
        const char* what;
        Point n, ax, ay;
    } cases[] = {
        {"up", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"down", {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {"along x", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        // |nx| = 1/64 exactly takes the second rule: Ax = (-ny, nx, 0) normalised.
        {"nx at 1/64",
         {0.015625, 0, 1},
         {0, 1, 0},
         {-1 / std::hypot(1.0, 0.015625), 0, 0.015625 / std::hypot(1.0, 0.015625)}},
        // Just below, the first rule: Ax = (nz, 0, -nx) normalised.
        {"nx below 1/64", {0.01, 0, 1}, {1 / std::hypot(1.0, 0.01), 0, -0.01 / std::hypot(1.0, 0.01)}, {0, 1, 0}},
        {"length 0 counts as up", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DxfEntityAxes a = ComputeDxfEntityAxes(c.n[0], c.n[1], c.n[2]);
        for (int k = 0; k < 3; ++k) {
            // Compared with a tolerance, because the axes are normalised and so are rounded.
            EXPECT_NEAR(a.ax[k], c.ax[k], 1e-12) << "Ax " << k;
            EXPECT_NEAR(a.ay[k], c.ay[k], 1e-12) << "Ay " << k;
        }
    }
}

class DxfEntities : public DxfTest {};

// The extra groups go ahead of the coordinates, so the reader may not count on the points coming
// first.
Groups Line(Point p, Point q, const Groups& more = {}) {
    Groups g = {{0, "LINE"}, {8, "0"}};
    g.insert(g.end(), more.begin(), more.end());
    g.insert(g.end(),
             {{10, Num(p[0])}, {20, Num(p[1])}, {30, Num(p[2])}, {11, Num(q[0])}, {21, Num(q[1])}, {31, Num(q[2])}});
    return g;
}

// There is no radius unless `more` brings group 40, which the cases without a radius rely on.
Groups Circle(double x, double y, double z, const Groups& more = {}) {
    Groups g = {{0, "CIRCLE"}, {8, "0"}, {10, Num(x)}, {20, Num(y)}, {30, Num(z)}};
    g.insert(g.end(), more.begin(), more.end());
    return g;
}

TEST_F(DxfEntities, PointsAndFacetsOfEachEntity) {
    using P = std::vector<Point>;
    using F = std::vector<Face>;
    // Points can be followed by hand through the entity's axes. The circle at (2, 3, 4) with
    // extrusion (0, 0, -1) has Ax = (-1, 0, 0) and Ay = (0, 1, 0), so its centre lands at -2 in x,
    // 3 in y and -4 in z, and its first rim point, one further along Ax, at x = -3.
    struct Case {
        const char* what;
        std::vector<Groups> entities;
        // Segments of a full circle. With 15 a segment spans 24 degrees, so the arc from 350 to
        // 10, which crosses 0 and spans 20, is expected to get just one.
        int segments;
        // When 1, the thickness of 2 set in the loop applies to a LINE without group 39. It builds
        // towards positive z, opposite to a group 39 of the same value.
        int lineThicknessOn;
        P points;  // in pool order
        // The fourth number holds the hidden edges: 1 for a-b, 2 for b-c, 4 for c-a. In {1, 2, 3,
        // 4} and {1, 3, 4, 1} both mark the diagonal between points 1 and 3.
        F faces;   // empty: not checked
        std::size_t facets;
    } cases[] = {
        {"a LINE with thickness 2",
         {Line({0, 0, 0}, {10, 0, 0}, {{39, "2"}})},
         15,
         0,
         P{{0, 0, 0}, {0, 0, -2}, {10, 0, -2}, {10, 0, 0}},
         F{{1, 2, 3, 4}, {1, 3, 4, 1}},
         2},
        {"a LINE with the line thickness option 2",
         {Line({0, 0, 0}, {10, 0, 0})},
         15,
         1,
         P{{0, 0, 0}, {0, 0, 2}, {10, 0, 2}, {10, 0, 0}},
         F{{1, 2, 3, 4}, {1, 3, 4, 1}},
         2},
        {"two LINEs sharing an end share its points",
         {Line({0, 0, 0}, {10, 0, 0}, {{39, "1"}}), Line({10, 0, 0}, {10, 10, 0}, {{39, "1"}})},
         15,
         0,
         P{{0, 0, 0}, {0, 0, -1}, {10, 0, -1}, {10, 0, 0}, {10, 10, -1}, {10, 10, 0}},
         F{{1, 2, 3, 4}, {1, 3, 4, 1}, {4, 3, 5, 4}, {4, 5, 6, 1}},
         4},
        {"a LINE along its extrusion (1, 0, 0) with thickness",
         {Line({0, 0, 0}, {0, 5, 0}, {{39, "-3"}, {210, "1"}, {220, "0"}, {230, "0"}})},
         15,
         0,
         P{{0, 0, 0}, {3, 0, 0}, {3, 5, 0}, {0, 5, 0}},
         {},
         2},
        {"a LINE without thickness", {Line({0, 0, 0}, {10, 0, 0})}, 15, 0, P{}, {}, 0},
        {"a LINE of length 0", {Line({1, 1, 1}, {1, 1, 1}, {{39, "1"}})}, 15, 0, P{}, {}, 0},
        {"a CIRCLE of radius 1 in four segments",
         {Circle(0, 0, 0, {{40, "1"}})},
         4,
         0,
         P{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
         F{{1, 2, 3, 0}, {1, 3, 4, 0}, {1, 4, 5, 0}, {1, 5, 2, 0}},
         4},
        {"a CIRCLE with extrusion (0, 0, -1) mirrors x and z",
         {Circle(2, 3, 4, {{40, "1"}, {210, "0"}, {220, "0"}, {230, "-1"}})},
         4,
         0,
         P{{-2, 3, -4}, {-3, 3, -4}, {-2, 4, -4}, {-1, 3, -4}, {-2, 2, -4}},
         {},
         4},
        {"a CIRCLE without radius", {Circle(0, 0, 0)}, 4, 0, P{}, {}, 0},
        {"a CIRCLE of radius 0", {Circle(0, 0, 0, {{40, "0"}})}, 4, 0, P{}, {}, 0},
        {"a CIRCLE without its centre", {{{0, "CIRCLE"}, {40, "1"}}}, 4, 0, P{}, {}, 0},
        {"an ARC without thickness",
         {{{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}}},
         15,
         0,
         P{},
         {},
         0},
        {"an ARC without its end angle",
         {{{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {39, "1"}}},
         15,
         0,
         P{},
         {},
         0},
        {"an ARC from 350 to 10 degrees gets one segment",
         {{{0, "ARC"}, {39, "1"}, {10, "0"}, {20, "0"}, {40, "2"}, {50, "350"}, {51, "10"}}},
         15,
         0,
         P{{2 * std::cos(350 * M_PI / 180), 2 * std::sin(350 * M_PI / 180), 0},
           {2 * std::cos(10 * M_PI / 180), 2 * std::sin(10 * M_PI / 180), 0},
           {2 * std::cos(350 * M_PI / 180), 2 * std::sin(350 * M_PI / 180), -1},
           {2 * std::cos(10 * M_PI / 180), 2 * std::sin(10 * M_PI / 180), -1}},
         F{{1, 2, 3, 2}, {2, 4, 3, 4}},
         2},
        {"a SOLID in Z order is the square 1, 2, 4, 3",
         {{{0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}, {13, "1"}, {23, "1"}}},
         15,
         0,
         P{},
         {},
         2},
        {"a 3DFACE of four corners: two triangles, z negated, the diagonal hidden",
         {{{0, "3DFACE"},
           {10, "0"},
           {20, "0"},
           {30, "1"},
           {11, "1"},
           {21, "0"},
           {31, "1"},
           {12, "1"},
           {22, "1"},
           {32, "1"},
           {13, "0"},
           {23, "1"},
           {33, "1"}}},
         15,
         0,
         P{{0, 0, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}},
         F{{1, 2, 3, 4}, {1, 3, 4, 1}},
         2},
        {"a 3DFACE whose fourth corner repeats the third: one triangle",
         {{{0, "3DFACE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "1"}, {22, "1"}, {13, "1"}, {23, "1"}}},
         15,
         0,
         P{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
         F{{1, 2, 3, 0}},
         1},
        {"a 3DFACE of one point", {{{0, "3DFACE"}, {10, "1"}, {11, "1"}}}, 15, 0, P{}, {}, 0},
        {"POINT, TEXT and INSERT",
         {{{0, "POINT"}, {10, "1"}}, {{0, "TEXT"}, {1, "A"}}, {{0, "INSERT"}, {2, "B"}}},
         15,
         0,
         P{},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings are globals, so all three are set for every case and nothing carries over
        // from the one before.
        DxfCircleSegments = static_cast<std::int16_t>(c.segments);
        DxfLineThicknessOn = static_cast<std::int16_t>(c.lineThicknessOn);
        DxfLineThickness = 2;
        const int n = ReadEntities(c.entities);
        EXPECT_EQ(static_cast<std::size_t>(ObjectFacetCount[n]), c.facets);
        // An empty list means "no points" only where no facets are expected either; for the SOLID
        // with two facets it means that the points are not compared.
        if (!c.points.empty() || c.facets == 0) {
            const std::vector<Point> got = PointsOf(n);
            // The loop indexes both lists together, so different sizes have to stop the test
            // first.
            ASSERT_EQ(got.size(), c.points.size());
            for (std::size_t k = 0; k < got.size(); ++k)
                EXPECT_TRUE(Near(got[k], c.points[k], 1e-9))
                    << "point " << k + 1 << " " << ::testing::PrintToString(got[k]);
        }
        if (!c.faces.empty()) EXPECT_EQ(FacesOf(n), c.faces);
        EXPECT_TRUE(CornersInside(n));
        EXPECT_FALSE(DxfAbort);
    }
}

TEST_F(DxfEntities, CirclesAndArcsWithThicknessAreClosedBodies) {
    DxfCircleSegments = 4;
    int n = ReadEntities({Circle(0, 0, 0, {{40, "1"}, {39, "2"}})});
    // A centre and four rim points for each of the two caps.
    EXPECT_EQ(ObjectPointCount[n], 10);  // 2 (s + 1)
    // Four facets in each cap and two for each of the four side walls: 4 + 4 + 8.
    EXPECT_EQ(ObjectFacetCount[n], 16);  // 4 s
    // Index 5 is the sixth point, the centre of the second cap, which lies at z = -2 for a
    // thickness of 2.
    EXPECT_TRUE(Near(PointsOf(n)[5], {0, 0, -2}));
    // Every edge of a closed body is shared by exactly two facets.
    std::map<std::pair<int, int>, int> edges;
    // The smaller point number goes first in the key, so an edge counts as the same one whichever
    // way its two facets run along it.
    for (const Face& f : FacesOf(n))
        for (auto [a, b] : {std::pair{f.a, f.b}, std::pair{f.b, f.c}, std::pair{f.c, f.a}})
            ++edges[{std::min(a, b), std::max(a, b)}];
    for (const auto& [edge, count] : edges) EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;

    DxfCircleSegments = 15;
    // Equal start and end angles are taken as a full turn and not as an empty arc. An arc is a
    // wall without caps, hence two facets per segment.
    n = ReadEntities({{{0, "ARC"}, {39, "1"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "0"}}});
    EXPECT_EQ(ObjectPointCount[n], 32);  // fifteen segments: 2 (15 + 1)
    EXPECT_EQ(ObjectFacetCount[n], 30);
}

TEST_F(DxfEntities, SolidsAndTraces) {
    // The corners come in the file's Z order, with the opposite corner (1, 1) last. The outline
    // has to take the fourth before the third, or it would cross itself.
    const Groups zOrder = {{10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}, {13, "1"}, {23, "1"}};
    Groups solid = {{0, "SOLID"}};
    solid.insert(solid.end(), zOrder.begin(), zOrder.end());
    int n = ReadEntities({solid});
    EXPECT_TRUE(SamePointSet(n, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    // The point set says nothing about order, so the area is what shows that the corners were
    // joined the right way round.
    EXPECT_NEAR(FlatArea(n), 1, 1e-12) << "the caps cover the square once";

    // Only the first corner has a z, yet all four are expected at 5. Thickness and z also stand
    // ahead of the first x here.
    Groups prism = {{0, "TRACE"}, {39, "2"}, {30, "5"}};
    prism.insert(prism.end(), zOrder.begin(), zOrder.end());
    n = ReadEntities({prism});
    // The second end lies at 5 - 2 = 3, on the opposite side to the sign of the thickness.
    EXPECT_TRUE(
        SamePointSet(n, {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}, {0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}}));
    // Two facets for each end and two for each of the four walls: 2 + 2 + 8.
    EXPECT_EQ(ObjectFacetCount[n], 12);
    EXPECT_EQ(ObjectRowCount[n], 1);

    // The fourth corner repeats the third, so three points and one facet are expected, with no
    // second facet of zero area.
    const Groups triangle = {{0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "4"}, {21, "0"},
                             {12, "0"},    {22, "3"}, {13, "0"}, {23, "3"}};
    n = ReadEntities({triangle});
    EXPECT_TRUE(SamePointSet(n, {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}));
    EXPECT_EQ(ObjectFacetCount[n], 1);

    // Combines the repeated corner with a downward extrusion: x changes its sign and y stays, so
    // (3, 0) becomes (-3, 0, 0).
    const Groups down = {{0, "SOLID"}, {210, "0"}, {220, "0"}, {230, "-1"}, {10, "2"}, {20, "0"},
                         {11, "3"},    {21, "0"},  {12, "2"},  {22, "1"},   {13, "2"}, {23, "1"}};
    n = ReadEntities({down});
    EXPECT_TRUE(SamePointSet(n, {{-2, 0, 0}, {-3, 0, 0}, {-2, 1, 0}}));
}

// The profile editor's own extrusion settings (bevels, twist, end scale, steps) neither shape an
// imported solid nor are lost by the import.
TEST_F(DxfEntities, SolidsIgnoreAndKeepTheEditorsExtrusionSettings) {
    // Each value would change the result if the import used it: the depth of 7 instead of 1, a
    // twisted or half-sized far end, extra rows of points, or missing caps.
    ExtrudeBevelFront = ExtrudeBevelBack = 1;
    ExtrudeTwist = 30, PathScale = 0.5, ExtrudeSteps = 4, ExtrudeDepth = 7;
    CapFront = 0, CapBack = 0;
    const int n = ReadEntities({{{0, "SOLID"},
                                 {39, "1"},
                                 {10, "0"},
                                 {20, "0"},
                                 {11, "1"},
                                 {21, "0"},
                                 {12, "0"},
                                 {22, "1"},
                                 {13, "1"},
                                 {23, "1"}}});
    // Both ends are full unit squares one apart, as the entity's own thickness says.
    EXPECT_TRUE(
        SamePointSet(n, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}}));
    // Twelve facets include both caps, although the editor's settings have them switched off.
    EXPECT_EQ(ObjectFacetCount[n], 12);
    // From here on the settings are read back: the import has to leave them as it found them.
    EXPECT_EQ(ExtrudeBevelFront, 1);
    EXPECT_EQ(ExtrudeBevelBack, 1);
    EXPECT_EQ(ExtrudeTwist, 30);
    EXPECT_EQ(PathScale, 0.5);
    EXPECT_EQ(ExtrudeSteps, 4);
    EXPECT_EQ(ExtrudeDepth, 7);
    EXPECT_EQ(CapFront, 0);
    EXPECT_EQ(CapBack, 0);
    // These globals outlive the test, so they are put back for the tests that run after it.
    ExtrudeBevelFront = ExtrudeBevelBack = 0;
    ExtrudeTwist = 0, PathScale = 1, ExtrudeSteps = 1, ExtrudeDepth = 10;
}

TEST_F(DxfEntities, InvisibleEdgesOfA3dFace) {
    // `flags` is the entity's group 70 with one bit per edge, and `edges` the hidden edges
    // expected on each facet. A quad always hides its diagonal, giving {4, 1}. Bit 4 hides the
    // edge from corner 3 to 4, which is b-c of the second facet, so that becomes 1 + 2 = 3. In a
    // triangle bits 4 and 8 both end up on the closing edge.
    struct Case {
        int flags;
        bool triangle;
        std::vector<int> edges;
    } cases[] = {
        {0, false, {4, 1}}, {1, false, {5, 1}},  {2, false, {6, 1}}, {4, false, {4, 3}},
        {8, false, {4, 5}}, {15, false, {7, 7}}, {0, true, {0}},     {1, true, {1}},
        {2, true, {2}},     {4, true, {4}},      {8, true, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << c.flags << (c.triangle ? " triangle" : " quad"));
        // For a triangle the fourth corner is (1, 1) like the third; for a quad it is (0, 1).
        const int n = ReadEntities({{{0, "3DFACE"},
                                     {10, "0"},
                                     {20, "0"},
                                     {11, "1"},
                                     {21, "0"},
                                     {12, "1"},
                                     {22, "1"},
                                     {13, c.triangle ? "1" : "0"},
                                     {23, "1"},
                                     {70, std::to_string(c.flags)}}});
        std::vector<int> got;
        for (const Face& f : FacesOf(n)) got.push_back(f.flags);
        EXPECT_EQ(got, c.edges);
    }
}

TEST_F(DxfEntities, DamagedGroupsStayInsideTheTables) {
    // Numbers too large or not numbers at all, missing coordinates, a mesh header without its
    // vertices, and a LINE at the end that follows all of these.
    const std::vector<Groups> damaged = {
        {{0, "LINE"}, {39, "abc"}, {10, "1e999"}, {11, "nan"}},
        {{0, "LINE"}, {39, "1"}, {10, "x"}},
        {{0, "CIRCLE"}, {10, "1"}, {20, "1"}, {40, "1e308"}, {39, "1e308"}},
        {{0, "ARC"}, {39, "1"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "1e300"}, {51, "-1e300"}},
        {{0, "SOLID"}, {10, "1"}},
        {{0, "3DFACE"}, {70, "99999999999"}, {10, "1"}, {11, "2"}, {12, "3"}},
        {{0, "POLYLINE"}, {70, "16"}, {71, "30000"}, {72, "30000"}},
        {{0, "VERTEX"}, {10, "1"}},
        {{0, "SEQEND"}},
        {{0, "LINE"}, {39, "1"}, {11, "1"}},
    };
    // All are read in one go into one object, so an entity that is given up may not disturb those
    // after it.
    const int n = ReadEntities(damaged);
    EXPECT_TRUE(CornersInside(n));
    // A mesh header claiming 30,000 x 30,000 vertices over one takes no room and brings nothing;
    // the reading goes on (the check before an import refuses such a file).
    EXPECT_FALSE(DxfAbort);
    EXPECT_EQ(QueuedMessageCount, 0);
    // The header claims 900 million vertices; a bound below a million shows that no room was set
    // aside for them.
    EXPECT_LT(PointPoolBound(), 1'000'000);
    // An object without points has its last one just before its first, so the - 1 lets an empty
    // result pass.
    EXPECT_GE(ObjectLastPoint[n], ObjectFirstPoint[n] - 1);
    // Whatever was built has to end within the used part of the point and facet tables.
    EXPECT_LE(ObjectLastPoint[n], PointPoolBound());
    EXPECT_LE(ObjectLastFacet[n], FacetPoolBound());
}

}  // namespace
}  // namespace exchange_test
