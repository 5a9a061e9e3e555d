// Subdividing selected facets 1:4 and refining whole meshes: midpoints made once and shared with
// existing points within 1e-6, the split facets and their order, what stays selected, the later
// objects moved, the marks taken after the pools grew, the refinement's smoothing and shift of
// points along the edges, and the point lookup against a plain search on seeded meshes.
#include <algorithm>
#include <functional>
#include <random>

#include "meshops/facet_subdivide.h"
#include "meshops/mesh_rebuild.h"
#include "model/pool_tables.h"
#include "shaping_fixture.h"

using namespace shaping_test;
using test_scene::AddObject;
using test_scene::AddTriangle;

namespace {

// The four facets a split facet becomes, by coordinates.
std::vector<Tri> Split(const Tri& t) {
    const Point ab = Mid(t[0], t[1]), bc = Mid(t[2], t[1]), ca = Mid(t[0], t[2]);
    return {{t[0], ab, ca}, {ab, bc, ca}, {ab, t[1], bc}, {ca, bc, t[2]}};
}
// The facets of n after splitting the listed ones (from 1), in place.
std::vector<Tri> SplitAt(const std::vector<Tri>& before, std::vector<int> split) {
    std::vector<Tri> out;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (std::find(split.begin(), split.end(), int(i) + 1) == split.end()) {
            out.push_back(before[i]);
            continue;
        }
        for (const Tri& t : Split(before[i])) out.push_back(t);
    }
    return out;
}

class Subdivide : public ShapingTest {};

struct SubdivideCase {
    const char* what;
    int level;                  // 1 points, 2 facets
    std::vector<int> selected;  // local points or facets of the 4 x 2 grid
    std::vector<int> split;     // facets expected to split
    int addedPoints;
};

// The 4 x 2 grid: points 1 2 3 4 / 5 6 7 8; facets (1 2 5) (2 6 5) (2 3 6) (3 7 6) (3 4 7) (4 8 7).
TEST_F(Subdivide, SplitsTheSelectedFacetsAndSharesMidpoints) {
    const SubdivideCase cases[] = {
        {"two facets sharing an edge", 2, {1, 2}, {1, 2}, 5},
        {"one facet beside unselected ones", 2, {3}, {3}, 3},
        {"points level: only facets with three selected corners", 1, {1, 2, 5, 6, 4}, {1, 2}, 5},
        {"points level: no facet complete", 1, {1, 2, 3, 4}, {}, 0},
    };
    for (const SubdivideCase& c : cases) {
        SCOPED_TRACE(c.what);
        test_scene::FreshScene();
        SelectionLevel = static_cast<std::int16_t>(c.level);
        const int n = AddGrid(4, 2, 0);
        const std::vector<Tri> before = Triangles(n);
        const std::int32_t points = ObjectPointCount[n];
        if (c.level == 2)
            for (int f : c.selected) SelectFacets(n, {f});
        else
            for (int p : c.selected) SelectPoints(n, {p});
        SubdivideSelectedFacets();
        EXPECT_EQ(ObjectPointCount[n], points + c.addedPoints);
        EXPECT_EQ(Triangles(n), SplitAt(before, c.split));
        // The split facets' parts draw every edge; the others keep theirs (7 from AddObject);
        // exactly the parts and their corners are selected.
        std::vector<int> corners;
        std::int32_t f = ObjectFirstFacet[n];
        for (std::size_t i = 0; i < before.size(); ++i) {
            const bool split = std::find(c.split.begin(), c.split.end(), int(i) + 1) != c.split.end();
            for (int part = 0; part < (split ? 4 : 1); ++part, ++f) {
                EXPECT_EQ(FacetEdgeFlags[f], split ? 0 : 7) << "facet " << f;
                EXPECT_EQ(FacetSelectionBits[f], split && c.level == 2 ? 1 : 0) << "facet " << f;
                if (split)
                    for (std::int32_t p : test_scene::Corners(f)) corners.push_back(p - ObjectFirstPoint[n] + 1);
            }
        }
        std::sort(corners.begin(), corners.end());
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        EXPECT_EQ(SelectedPoints(n), corners);
        EXPECT_EQ(HasSubSelection, c.split.empty() ? 0 : 1);
        EXPECT_EQ(test_scene::PoolInvariantBroken(0, 0), "");
    }
}

// A midpoint within 1e-6 of a point of the object on every axis is that point; 2e-6 away it is not.
TEST_F(Subdivide, AMidpointOnAnExistingPointReusesIt) {
    for (const double offset : {0.9e-6, -0.9e-6, 2e-6}) {
        SCOPED_TRACE(offset);
        test_scene::FreshScene();
        SelectionLevel = 2;
        // The midpoint of edge A-B is (1, 0, 0); point 4 lies there, off by `offset` on each axis.
        const int n = AddObject({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1 + offset, offset, offset}}, {{1, 2, 3}});
        SelectFacets(n, {1});
        SubdivideSelectedFacets();
        const bool reused = std::fabs(offset) < 1e-6;
        EXPECT_EQ(ObjectPointCount[n], reused ? 6 : 7);
        // The first part (A, mAB, mCA) names point 4 itself when it was reused.
        EXPECT_EQ(FacetCornerB[ObjectFirstFacet[n]] == ObjectFirstPoint[n] + 3, reused);
    }
}

TEST_F(Subdivide, ObjectTwoOfThreeMovesTheThirdAlong) {
    SelectionLevel = 2;
    AddTriangle(-10);
    const int n = AddGrid(3, 2, 0);
    const int last = AddGrid(3, 3, 20);
    test_scene::SeparatePointSets(last);
    const std::vector<Tri> lastTris = Triangles(last);
    const std::int32_t lastFirst = ObjectFirstPoint[last];
    SelectFacets(n, {2, 3});
    // Another group's bits go with the rewrite.
    PointSelectionBits[ObjectFirstPoint[n]] |= 2;
    ObjectSubSelectionBits[n] |= 2;
    SubdivideSelectedFacets();
    EXPECT_EQ(ObjectFirstPoint[last], lastFirst + 5);
    EXPECT_EQ(Triangles(last), lastTris);
    EXPECT_TRUE(test_scene::PointSetsStayApart(last));
    EXPECT_EQ(ObjectSubSelectionBits[n], 1);
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) EXPECT_EQ(PointSelectionBits[p] & 2, 0);
}

// With the pools fitted exactly, the growth for the split rewrites the work bytes: facet 2 of
// four must still be the only one split.
TEST_F(Subdivide, TheMarksSurviveThePoolsGrowing) {
    SelectionLevel = 2;
    const int n = AddGrid(3, 3, 0);
    SelectFacets(n, {2});
    EnsureMeshCapacity(0, 0);
    ASSERT_EQ(FacetPoolBound(), ObjectLastFacet[n]);
    std::fill(MeshMarkByte.begin(), MeshMarkByte.end(), std::uint8_t{0});
    const std::vector<Tri> before = Triangles(n);
    SubdivideSelectedFacets();
    EXPECT_EQ(Triangles(n), SplitAt(before, {2}));
}

TEST_F(Subdivide, RefusedRoomQueuesAMessageAndKeepsTheObjectsBelow) {
    SelectionLevel = 2;
    const int low = AddGrid(40, 40, 0), high = AddGrid(3, 2, 100);
    for (std::int32_t f = ObjectFirstFacet[low]; f <= ObjectLastFacet[low]; ++f) FacetSelectionBits[f] = 1;
    SelectFacets(low, {1});
    SelectFacets(high, {1});
    EnsureMeshCapacity(0, 0);
    const std::vector<Tri> lowBefore = Triangles(low), highBefore = Triangles(high);
    // Free memory for the higher object's growth but not for the lower one's.
    const std::int32_t big = 3 * ObjectFacetCount[low];
    bool found = false;
    for (std::uint64_t m = 1ull << 20; m < (1ull << 34) && !found; m += m / 16) {
        plat::SetFreeMemoryOverride(m);
        found = MeshGrowthFits(3, 3) && !MeshGrowthFits(0, big);
    }
    ASSERT_TRUE(found);
    SubdivideSelectedFacets();
    plat::SetFreeMemoryOverride(1ull << 30);
    EXPECT_TRUE(Queued(139));
    EXPECT_EQ(MessageState, 0u);
    EXPECT_EQ(Triangles(high), SplitAt(highBefore, {1}));
    EXPECT_EQ(Triangles(low), lowBefore);
}

// ---- refinement --------------------------------------------------------------------------------

class Refine : public ShapingTest {
protected:
    void SetUp() override {
        ShapingTest::SetUp();
        movesPoints_ = true;
    }
};

TEST_F(Refine, OnlyPlainMeshesAreRefined) {
    const std::function<void(int)> marks[] = {
        [](int n) { ObjectRecordTable[n].BoneKind = 1; },
        [](int n) { ObjectRecordTable[n].HelperObject = 1; },
        [](int n) { ObjectKind[n] = KindPatch; },
        [](int n) { ObjectKind[n] = KindSphere; },
    };
    for (const auto& mark : marks) {
        test_scene::FreshScene();
        const int n = AddGrid(3, 2, 0);
        mark(n);
        ObjectSelected(1, n) = 1;
        ObjectRecordTable[n].Smooth = 0;
        const std::vector<Tri> before = Triangles(n);
        RefineSelectedObjects();
        EXPECT_EQ(Triangles(n), before);
        EXPECT_EQ(ObjectRecordTable[n].Smooth, 0);
    }
}

// One triangle (0, 0) (4, 0) (0, 4), refined: split into four, then every point moves by 0.05
// times the sum of the edge vectors from it in the facets that hold it (worked by hand: A has
// the edges (2, 0) and (0, 2); the midpoint of A-B has (-2, 0) (-2, 2) | (0, 2) (-2, 2) | (2, 0)
// (0, 2)).
TEST_F(Refine, SplitsEverythingSmoothsAndShiftsAlongTheEdges) {
    SelectionLevel = 2;
    FacetExtrudeInset = 7;
    const int n = AddObject({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {{1, 2, 3}});
    FacetFlatFlag[ObjectFirstFacet[n]] = 1;
    ObjectSelected(1, n) = 1;
    RefineSelectedObjects();
    ASSERT_EQ(ObjectFacetCount[n], 4);
    ASSERT_EQ(ObjectPointCount[n], 6);
    const Point a = At(ObjectFirstPoint[n]), ab = At(ObjectFirstPoint[n] + 3);
    EXPECT_NEAR(a[0], 0.1, 1e-12);
    EXPECT_NEAR(a[1], 0.1, 1e-12);
    EXPECT_NEAR(ab[0], 1.8, 1e-12);
    EXPECT_NEAR(ab[1], 0.4, 1e-12);
    EXPECT_EQ(ObjectRecordTable[n].Smooth, 1);
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) EXPECT_EQ(FacetFlatFlag[f], 0);
    EXPECT_EQ(HasSubSelection, 0);
    EXPECT_EQ(ObjectSubSelectionBits[n], 0);
    EXPECT_EQ(SelectionLevel, 2);
    EXPECT_EQ(FacetExtrudeInset, 7);
}

// With normalising: the centre of a flat regular fan of six facets stays (its bisectors cancel);
// a rim point, a convex corner of the region, moves by exactly the inset into the region.
TEST_F(Refine, NormalisedShiftLeavesAFanCentreAndInsetsItsCorners) {
    std::vector<Point> pts = {{0, 0, 0}};
    for (int k = 0; k < 6; ++k) pts.push_back({10 * std::cos(k * M_PI / 3), 10 * std::sin(k * M_PI / 3), 0});
    std::vector<test_scene::Facet> facets;
    for (int k = 0; k < 6; ++k) facets.push_back({1, 2 + k, 2 + (k + 1) % 6});
    const int n = AddObject(pts, facets);
    SelectionLevel = 2;
    for (int f = 1; f <= 6; ++f) SelectFacets(n, {f});
    for (const double inset : {1.5, -1.5}) {
        FacetExtrudeInset = inset;
        const std::vector<Point> before = Points(n);
        ShiftPointsAlongEdges(n, true);
        const std::vector<Point> after = Points(n);
        EXPECT_NEAR(Length(Sub(after[0], before[0])), 0, 1e-12);
        for (int k = 1; k <= 6; ++k) {
            // Inwards is towards the centre, here the origin.
            EXPECT_NEAR(Length(Sub(after[k], before[k])), std::fabs(inset), 1e-12);
            EXPECT_NEAR(Length(after[k]), Length(before[k]) - inset, 1e-12);
        }
    }
    FacetExtrudeInset = 0;
    const std::vector<Point> before = Points(n);
    ShiftPointsAlongEdges(n, true);
    EXPECT_EQ(Points(n), before);
}

// ---- the point lookup against a plain search ---------------------------------------------------

// Subdivision of a mesh by the walk over the whole work list, the lowest local number first.
struct PlainResult {
    std::vector<Point> points;
    std::vector<std::array<int, 3>> facets;
};
PlainResult PlainSubdivide(const std::vector<Point>& pts, const std::vector<std::array<int, 3>>& facets,
                           const std::vector<bool>& split) {
    PlainResult r{pts, {}};
    auto find = [&r](const Point& m) {
        for (std::size_t i = 0; i < r.points.size(); ++i)
            if (std::fabs(r.points[i][0] - m[0]) < 1e-6 && std::fabs(r.points[i][1] - m[1]) < 1e-6 &&
                std::fabs(r.points[i][2] - m[2]) < 1e-6)
                return int(i);
        r.points.push_back(m);
        return int(r.points.size()) - 1;
    };
    for (std::size_t j = 0; j < facets.size(); ++j) {
        const auto [a, b, c] = facets[j];
        if (!split[j]) {
            r.facets.push_back({a, b, c});
            continue;
        }
        const int ab = find(Mid(r.points[a], r.points[b])), bc = find(Mid(r.points[c], r.points[b])),
                  ca = find(Mid(r.points[a], r.points[c]));
        for (const std::array<int, 3>& t : {std::array<int, 3>{a, ab, ca}, {ab, bc, ca}, {ab, b, bc}, {ca, bc, c}})
            r.facets.push_back(t);
    }
    return r;
}

TEST_F(Subdivide, TheLookupFindsWhatAPlainSearchFinds) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> coord(-3, 3), jitter(-1.5e-6, 1.5e-6);
    std::uniform_int_distribution<int> pick(0, 1);
    for (int round = 0; round < 5; ++round) {
        test_scene::FreshScene();
        SelectionLevel = 2;
        // Points on a coarse lattice of halves (midpoints land on lattice points and on each
        // other), each jittered around the tolerance, some twice.
        std::vector<Point> pts;
        std::uniform_int_distribution<int> cell(-4, 4);
        for (int i = 0; i < 60; ++i) {
            Point p = {cell(rng) * 0.5, cell(rng) * 0.5, cell(rng) * 0.5};
            for (double& v : p) v += jitter(rng);
            pts.push_back(p);
        }
        std::uniform_int_distribution<int> corner(0, int(pts.size()) - 1);
        std::vector<std::array<int, 3>> facets;
        std::vector<test_scene::Facet> local;
        std::vector<bool> split;
        while (facets.size() < 80) {
            const int a = corner(rng), b = corner(rng), c = corner(rng);
            if (a == b || b == c || a == c) continue;
            facets.push_back({a, b, c});
            local.push_back({a + 1, b + 1, c + 1});
            split.push_back(pick(rng) == 1);
        }
        const int n = AddObject(pts, local);
        for (std::size_t j = 0; j < split.size(); ++j)
            if (split[j]) SelectFacets(n, {int(j) + 1});
        const PlainResult expect = PlainSubdivide(pts, facets, split);
        SubdivideSelectedFacets();
        ASSERT_EQ(Points(n), expect.points) << "round " << round;
        ASSERT_EQ(ObjectFacetCount[n], int(expect.facets.size()));
        for (std::size_t j = 0; j < expect.facets.size(); ++j) {
            const std::int32_t f = ObjectFirstFacet[n] + std::int32_t(j), base = ObjectFirstPoint[n];
            EXPECT_EQ(test_scene::Corners(f),
                      (std::array<std::int32_t, 3>{expect.facets[j][0] + base, expect.facets[j][1] + base,
                                                   expect.facets[j][2] + base}));
        }
    }
}

}  // namespace
