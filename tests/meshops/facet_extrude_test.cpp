// Extruding selected facets: the cap and its walls on the border of the selected region, which
// way the walls face, the hidden diagonals and drawn cap border, the inset, the refusals (no
// depth and no inset, a cap beyond the world limit), and the cap moved along its normals.
#include <random>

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

// ---- the cap-point lookup and the edge map against plain searches ------------------------------

struct PlainFacet {
    int a, b, c;
    std::uint8_t edges;
};

Point Unit(Point v) {
    const double l = Length(v);
    if (l > 1e-9)
        for (double& x : v) x /= l;
    return v;
}

// The extrusion of the marked facets by `depth` without inset, with the cap points looked for
// from the first new point on and the shared edges looked for over all marked facets.
void PlainExtrude(std::vector<Point>& pts, std::vector<PlainFacet>& facets, const std::vector<bool>& marked,
                  double depth) {
    const int old = int(pts.size());
    std::vector<Point> sums(pts.size(), Point{0, 0, 0});
    for (std::size_t j = 0; j < facets.size(); ++j) {
        if (!marked[j]) continue;
        const PlainFacet& f = facets[j];
        const Point nrm = Unit(Cross(Sub(pts[f.b], pts[f.a]), Sub(pts[f.c], pts[f.a])));
        for (int p : {f.a, f.b, f.c})
            for (int k = 0; k < 3; ++k) sums[p][k] += nrm[k];
    }
    auto cap = [&](int p) {
        const Point u = Unit(sums[p]);
        const Point cand = {pts[p][0] + depth * u[0], pts[p][1] + depth * u[1], pts[p][2] + depth * u[2]};
        for (int i = old; i < int(pts.size()); ++i)
            if (std::fabs(pts[i][0] - cand[0]) < 1e-6 && std::fabs(pts[i][1] - cand[1]) < 1e-6 &&
                std::fabs(pts[i][2] - cand[2]) < 1e-6)
                return i;
        pts.push_back(cand);
        return int(pts.size()) - 1;
    };
    auto shared = [&](std::size_t j, int p, int q) {
        for (std::size_t k = 0; k < facets.size(); ++k) {
            if (k == j || !marked[k]) continue;
            const PlainFacet& f = facets[k];
            const bool hasP = f.a == p || f.b == p || f.c == p, hasQ = f.a == q || f.b == q || f.c == q;
            if (hasP && hasQ) return true;
        }
        return false;
    };
    std::vector<PlainFacet> out;
    for (std::size_t j = 0; j < facets.size(); ++j) {
        const PlainFacet f = facets[j];
        if (!marked[j]) {
            out.push_back(f);
            continue;
        }
        const int ca = cap(f.a), cb = cap(f.b), cc = cap(f.c);
        const std::size_t capAt = out.size();
        out.push_back({ca, cb, cc, f.edges});
        if (!shared(j, f.a, f.b)) {
            out.push_back({f.a, cb, ca, 1}), out.push_back({f.a, f.b, cb, 4});
            out[capAt].edges &= ~1;
        }
        if (!shared(j, f.b, f.c)) {
            out.push_back({f.b, cc, cb, 1}), out.push_back({f.b, f.c, cc, 4});
            out[capAt].edges &= ~2;
        }
        if (!shared(j, f.c, f.a)) {
            out.push_back({f.a, ca, f.c, 2}), out.push_back({f.c, ca, cc, 1});
            out[capAt].edges &= ~4;
        }
    }
    facets = out;
}

// A bumpy 6 x 6 sheet and two copies of it, 1e-7 and 5e-6 away on every axis, in one object:
// the caps of the near copy fall on the sheet's caps, those of the far one do not.
TEST_F(Extrude, TheLookupAndEdgeMapFindWhatPlainSearchesFind) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> bump(-0.3, 0.3);
    std::bernoulli_distribution pick(0.4);
    for (int round = 0; round < 4; ++round) {
        test_scene::FreshScene();
        SelectionLevel = 2;
        std::vector<Point> sheet;
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 6; ++i) sheet.push_back({double(i), double(j), bump(rng)});
        std::vector<Point> pts;
        std::vector<test_scene::Facet> local;
        std::vector<PlainFacet> facets;
        for (const double off : {0.0, 1e-7, 5e-6}) {
            const int base = int(pts.size());
            for (const Point& p : sheet) pts.push_back({p[0] + off, p[1] + off, p[2] + off});
            for (int j = 0; j + 1 < 6; ++j)
                for (int i = 0; i + 1 < 6; ++i) {
                    const int a = base + j * 6 + i;
                    for (const std::array<int, 3>& t : {std::array<int, 3>{a, a + 1, a + 6}, {a + 1, a + 7, a + 6}}) {
                        local.push_back({t[0] + 1, t[1] + 1, t[2] + 1});
                        facets.push_back({t[0], t[1], t[2], 7});
                    }
                }
        }
        const int n = AddObject(pts, local);
        std::vector<bool> marked;
        for (std::size_t j = 0; j < facets.size(); ++j) {
            // The copies take the sheet's choice, so that their caps can meet.
            marked.push_back(j < 50 ? pick(rng) : bool(marked[j % 50]));
            if (marked.back()) SelectFacets(n, {int(j) + 1});
        }
        FacetExtrudeDepth = 0.75;
        PlainExtrude(pts, facets, marked, 0.75);
        ExtrudeSelectedFacets();
        const std::vector<Point> got = Points(n);
        ASSERT_EQ(got.size(), pts.size()) << "round " << round;
        for (std::size_t i = 0; i < pts.size(); ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[i][k], pts[i][k], 1e-12) << i;
        ASSERT_EQ(ObjectFacetCount[n], int(facets.size()));
        for (std::size_t j = 0; j < facets.size(); ++j) {
            const std::int32_t f = ObjectFirstFacet[n] + std::int32_t(j), b = ObjectFirstPoint[n];
            EXPECT_EQ(test_scene::Corners(f),
                      (std::array<std::int32_t, 3>{facets[j].a + b, facets[j].b + b, facets[j].c + b}));
            EXPECT_EQ(FacetEdgeFlags[f], facets[j].edges) << j;
        }
    }
}

}  // namespace
