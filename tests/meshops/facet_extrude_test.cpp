// Extruding selected facets: the cap and its walls on the border of the selected region, which
// way the walls face, the hidden diagonals and drawn cap border, the inset, the refusals (no
// depth and no inset, a cap beyond the world limit), and the cap moved along its normals.
#include "meshops/facet_extrude.h"
#include "model/pool_tables.h"
#include "shaping_fixture.h"

using namespace shaping_test;
using test_scene::AddObject;

namespace {

class Extrude : public ShapingTest {
protected:
    void SetUp() override {
        ShapingTest::SetUp();
        SelectionLevel = 2;
    }
    static int Cube(double x0 = 0) {
        std::vector<Point> pts = test_scene::CubePoints();
        for (Point& p : pts) p[0] += x0;
        return AddObject(pts, test_scene::CubeFacets());
    }
};

// Whether local point q of n is one made by the extrusion (after the old `points`).
bool IsCap(int n, std::int32_t q, std::int32_t points) { return q - ObjectFirstPoint[n] >= points; }

// The walls of an extrusion of the listed facets (from 1) of n, checked on the result: each
// wall stands on an edge of the region's border, faces away from the region (sign +1) or into
// it (-1), and hides exactly its diagonal, the edge from an old point to the cap copy of another.
void ExpectWalls(int n, const std::vector<Tri>& region, std::int32_t oldPoints, int facing, int walls) {
    Point centre = {0, 0, 0};
    for (const Tri& t : region)
        for (int i = 0; i < 3; ++i) centre[i] += Centroid(t)[i] / double(region.size());
    int seen = 0;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        const std::array<std::int32_t, 3> c = test_scene::Corners(f);
        const int caps = IsCap(n, c[0], oldPoints) + IsCap(n, c[1], oldPoints) + IsCap(n, c[2], oldPoints);
        if (caps == 0 || caps == 3) continue;
        ++seen;
        const Tri t = {At(c[0]), At(c[1]), At(c[2])};
        EXPECT_GT(facing * Dot(Normal(t), Sub(Centroid(t), centre)), 0) << "wall " << f;
        for (int e = 0; e < 3; ++e) {
            const std::int32_t p = c[e], q = c[(e + 1) % 3];
            // The diagonal joins an old point and a cap point that does not lie above it.
            const bool mixed = IsCap(n, p, oldPoints) != IsCap(n, q, oldPoints);
            const Point d = Sub(At(p), At(q));
            const Point up = Normal(region[0]);
            const bool straightUp = Length(Cross(d, up)) < 1e-9 * Length(d) * Length(up);
            EXPECT_EQ((FacetEdgeFlags[f] >> e) & 1, mixed && !straightUp ? 1 : 0) << "wall " << f << " edge " << e;
        }
    }
    EXPECT_EQ(seen, walls);
}

TEST_F(Extrude, OneFacetOfACubeBecomesACapWithSixWalls) {
    const int n = Cube();
    const std::vector<Tri> region = {Triangles(n)[0]};
    SelectFacets(n, {1});
    FacetExtrudeDepth = 2;
    ExtrudeSelectedFacets();
    ASSERT_EQ(ObjectPointCount[n], 8 + 3);
    ASSERT_EQ(ObjectFacetCount[n], 12 + 6);
    // The cap takes the facet's place, lifted by 2 along its normal (0, 0, -1), all edges drawn.
    const Tri cap = Triangles(n)[0];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cap[i], (Point{region[0][i][0], region[0][i][1], -2}));
    EXPECT_EQ(FacetEdgeFlags[ObjectFirstFacet[n]], 0);
    ExpectWalls(n, region, 8, +1, 6);
    // Only the cap stays selected.
    EXPECT_EQ(SelectedPoints(n), (std::vector<int>{9, 10, 11}));
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        EXPECT_EQ(FacetSelectionBits[f], f == ObjectFirstFacet[n] ? 1 : 0);
}

// The bottom square, two facets sharing the edge 1-3: no wall there, and its bit stays in both caps.
TEST_F(Extrude, TwoFacetsSharingAnEdgeGetNoWallBetweenThem) {
    const int n = Cube();
    const std::vector<Tri> region = {Triangles(n)[0], Triangles(n)[1]};
    SelectFacets(n, {1, 2});
    ExtrudeSelectedFacets();
    EXPECT_EQ(ObjectPointCount[n], 8 + 4);
    EXPECT_EQ(ObjectFacetCount[n], 12 + 8);
    ExpectWalls(n, region, 8, +1, 8);
    // (1, 3, 2): the shared edge is A-B (bit 0); (1, 4, 3): it is C-A (bit 2). They were 7.
    const std::int32_t cap2 = ObjectFirstFacet[n] + 5;  // cap 1 and its four walls come first
    EXPECT_EQ(FacetEdgeFlags[ObjectFirstFacet[n]], 1);
    EXPECT_EQ(FacetEdgeFlags[cap2], 4);
    EXPECT_TRUE(IsCap(n, FacetCornerA[cap2], 8) && IsCap(n, FacetCornerB[cap2], 8) && IsCap(n, FacetCornerC[cap2], 8));
}

TEST_F(Extrude, ANegativeDepthTurnsTheWallsInwards) {
    const int n = Cube();
    const std::vector<Tri> region = {Triangles(n)[0]};
    SelectFacets(n, {1});
    FacetExtrudeDepth = -0.5;
    ExtrudeSelectedFacets();
    ExpectWalls(n, region, 8, -1, 6);
    EXPECT_EQ(Triangles(n)[0][0][2], 0.5);
}

// Depth 0 and inset 2 on the triangle (0, 0) (10, 0) (0, 10): the cap corners move 2 along
// their bisectors, the walls stay in the plane.
TEST_F(Extrude, AnInsetWithoutDepthMakesAnInsetFace) {
    movesPoints_ = false;
    const int n = AddObject({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{1, 2, 3}});
    SelectFacets(n, {1});
    FacetExtrudeDepth = 0;
    FacetExtrudeInset = 2;
    ExtrudeSelectedFacets();
    ASSERT_EQ(ObjectPointCount[n], 6);
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) EXPECT_EQ(PointZ[p], 0);
    const double r = std::sqrt(0.5);
    const std::vector<Point> all = Points(n);
    const std::vector<Point> caps(all.begin() + 3, all.end());
    const std::vector<Point> expected = {{2 * r, 2 * r, 0},
                                         {10 - 2 * std::cos(M_PI / 8), 2 * std::sin(M_PI / 8), 0},
                                         {2 * std::sin(M_PI / 8), 10 - 2 * std::cos(M_PI / 8), 0}};
    for (int i = 0; i < 3; ++i)
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(caps[i][a], expected[i][a], 1e-12) << i << " " << a;
}

TEST_F(Extrude, RefusalsLeaveTheSceneAsItWas) {
    // Neither depth nor inset: message 231.
    const int low = Cube(), mid = Cube(90), high = Cube(-20);
    SelectFacets(low, {1});
    SelectFacets(mid, {7});  // the +x side of the cube at x 90..91
    SelectFacets(high, {1});
    const std::vector<Tri> lowBefore = Triangles(low), midBefore = Triangles(mid), highBefore = Triangles(high);
    FacetExtrudeDepth = 1e-10;
    FacetExtrudeInset = -1e-10;
    ExtrudeSelectedFacets();
    EXPECT_TRUE(Queued(231));
    EXPECT_EQ(Triangles(low), lowBefore);
    EXPECT_EQ(Triangles(high), highBefore);
    // A cap beyond the world limit: message 141; the object above it keeps its extrusion.
    WorldLimit = 100;
    FacetExtrudeDepth = 25;
    ExtrudeSelectedFacets();
    EXPECT_TRUE(Queued(141));
    EXPECT_EQ(MessageState, 0u);
    EXPECT_EQ(ObjectFacetCount[high], 18);
    EXPECT_EQ(Triangles(mid), midBefore);
    EXPECT_EQ(Triangles(low), lowBefore);
}

// The cap moved by a distance along the unit sums of the normals of its facets.
TEST_F(Extrude, OffsetMovesTheCapAlongItsNormals) {
    const int n = Cube();
    SelectFacets(n, {1, 2});
    FacetExtrudeDepth = 1;
    ExtrudeSelectedFacets();
    const std::vector<Point> before = Points(n);
    OffsetExtrudedPoints(25);
    const std::vector<Point> after = Points(n);
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], i < 8 ? before[i] : (Point{before[i][0], before[i][1], before[i][2] - 25})) << i;
    EXPECT_EQ(ObjectBox(4, n), -26);
    movesPoints_ = true;
}

}  // namespace
