// Facets fetched, projected and clipped against the view pyramid, with values and edge-hide bits
// carried through the clip.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "facet_fixture.h"
#include "model/rotation.h"
#include "viewport/plane_view.h"

namespace facet_test {
namespace {

using ClipTest = FacetTest;

TEST_F(ClipTest, FetchGivesEdgesNormalAndPlane) {
    const int f = AddFacet({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    FetchFacetVertices(f);
    EXPECT_EQ(CurrentFacetCornerA, 0);
    EXPECT_EQ(CurrentFacetCornerC, 2);
    EXPECT_DOUBLE_EQ(VertexBY, 1);
    // AB = (-1, 1, 0), AC = (-1, 0, 1): N = (1, 1, 1), D = A . N = 1.
    EXPECT_DOUBLE_EQ(EdgeABX, -1); EXPECT_DOUBLE_EQ(EdgeABY, 1); EXPECT_DOUBLE_EQ(EdgeABZ, 0);
    EXPECT_DOUBLE_EQ(EdgeACX, -1); EXPECT_DOUBLE_EQ(EdgeACY, 0); EXPECT_DOUBLE_EQ(EdgeACZ, 1);
    EXPECT_DOUBLE_EQ(SurfaceNormalX, 1); EXPECT_DOUBLE_EQ(SurfaceNormalY, 1); EXPECT_DOUBLE_EQ(SurfaceNormalZ, 1);
    EXPECT_DOUBLE_EQ(SurfacePlaneD, 1);

    const int g = AddFacet({3, 4, 5}, {3, 4, 5}, {7, 1, 2});  // two equal corners
    FetchFacetVertices(g);
    EXPECT_EQ(SurfaceNormalX, 0); EXPECT_EQ(SurfaceNormalY, 0); EXPECT_EQ(SurfaceNormalZ, 0);
    EXPECT_EQ(SurfacePlaneD, 0);

    RestPointX = {0, 0, 0, 0, 2, 0}, RestPointY = {0, 0, 0, 0, 0, 2}, RestPointZ = {0, 0, 0, 1, 1, 1};
    FetchRestFacetVertices(1);  // rest corners (0,0,1), (2,0,1), (0,2,1): N = (0, 0, 4), D = 4
    EXPECT_DOUBLE_EQ(SurfaceNormalZ, 4);
    EXPECT_DOUBLE_EQ(SurfacePlaneD, 4);
}

TEST_F(ClipTest, ProjectionRoundsHalfToEvenAndGivesDepthsWhileShaded) {
    // f / z = 1 at z = 100: x s of 2.5, 3.5 and -2.5.
    const int f = AddFacet({2.5, 0.5, 100}, {3.5, -1.5, 100}, {-2.5, 2.5, 100});
    int count = -1;
    ProjectFacet(f, count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(PolyPointListA[0], 52); EXPECT_EQ(PolyPointListA[1], 54); EXPECT_EQ(PolyPointListA[2], 48);
    EXPECT_EQ(PolyPointListB[0], 40); EXPECT_EQ(PolyPointListB[1], 42); EXPECT_EQ(PolyPointListB[2], 38);

    PolyPointListC[0] = 77;
    ProjectFacet(f, count);
    EXPECT_EQ(PolyPointListC[0], 77) << "depths are written only while the shaded camera view projects";
    ShadedCameraDrawing = 255;
    const int g = AddFacet({0, 0, 2.5}, {0, 0, 3.5}, {0, 0, 1000.4});
    ProjectFacet(g, count);
    EXPECT_EQ(PolyPointListC[0], -2); EXPECT_EQ(PolyPointListC[1], -4); EXPECT_EQ(PolyPointListC[2], -1000);
}

// Far points: the rounding holds at the edge of the 32-bit range and the projections and depths
// beyond it lie at its ends.
TEST_F(ClipTest, ProjectionsOfFarPointsStopAtTheEndsOfTheRange) {
    ShadedCameraDrawing = 255;
    // f / z = 1 at z = 100.
    const int f = AddFacet({2147483000.5, -3e9, 100}, {-2147483647.0, 2147483001.5, 100}, {3e9, 0, 5e9});
    int count = -1;
    ProjectFacet(f, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(PolyPointListA[0], 2147483000 + 50);
    EXPECT_EQ(PolyPointListB[0], INT32_MAX);
    EXPECT_EQ(PolyPointListA[1], -2147483647 + 50);
    EXPECT_EQ(PolyPointListB[1], 40 - 2147483002);
    EXPECT_EQ(PolyPointListA[2], 50 + 60) << "3e9 x 100 / 5e9 from the centre is not far";
    EXPECT_EQ(PolyPointListC[0], -100);
    EXPECT_EQ(PolyPointListC[2], -INT32_MAX);
}

// The screen box read from the pool is the one the projection and PolygonScreenExtent leave,
// for seeded facets near and far, corners on halves, projections that pass 16 bits or the 32-bit
// range, and corners at or behind the camera.
TEST_F(ClipTest, ScreenExtentFromThePoolMatchesTheProjection) {
    std::vector<int> facets = {
        AddFacet({2.5, 0.5, 100}, {3.5, -1.5, 100}, {-2.5, 2.5, 100}),  // halves to even
        AddFacet({2147483000.5, -3e9, 100}, {-2147483647.0, 2147483001.5, 100}, {3e9, 0, 5e9}),
        AddFacet({400, -500, 1}, {-330, 327, 1}, {0.01, 0, 1}),  // beyond 16 bits
        AddFacet({1, 1, 0}, {-1, 2, -0.0}, {3, -4, -2}),         // on and behind the camera
        AddFacet({1e300, -1e300, 1e-300}, {0, 0, 1e300}, {2, 3, 1e-5}),
    };
    std::mt19937 random(14);
    std::uniform_real_distribution<double> side(-400, 400), depth(0.5, 300), half(-8, 8);
    for (int i = 0; i < 400; ++i) {
        Vec corner[3];
        for (Vec& c : corner) {
            c = {side(random), side(random), depth(random)};
            if (i % 4 == 0) c = {std::round(half(random)) + 0.5, std::round(half(random)) + 0.5, 100};  // f / z = 1
        }
        facets.push_back(AddFacet(corner[0], corner[1], corner[2]));
    }
    for (const int f : facets) {
        int count = 0;
        ProjectFacet(f, count);
        ASSERT_EQ(count, 3);
        PolygonScreenExtent(count);
        const FacetScreenBox box = FacetScreenExtent(f);
        EXPECT_EQ(box.firstRow, FacetFirstRow) << "facet " << f;
        EXPECT_EQ(box.lastRow, FacetLastRow) << "facet " << f;
        EXPECT_EQ(box.left, SpanLeft) << "facet " << f;
        EXPECT_EQ(box.right, SpanRight) << "facet " << f;
    }
}

TEST_F(ClipTest, FacetsInsideOrOutsideThePyramid) {
    struct Case {
        const char* what;
        Vec a, b, c;
        int count;
    };
    // Slopes 0.5: at z = 4 the sides are at x, y = +-2.
    const Case cases[] = {
        {"inside", {0, 0, 10}, {1, 0, 10}, {0, 1, 10}, 3},
        {"corner at z 1.001", {0, 0, 1.001}, {0.1, 0, 4}, {0, 0.1, 4}, 3},
        {"corner on the right plane", {2, 0, 4}, {0, 0, 4}, {0, 1, 4}, 3},
        {"corner on the top and left planes", {-2, 2, 4}, {0, 0, 4}, {0, -1, 4}, 3},
        {"behind the near plane", {0, 0, 0.5}, {0.1, 0, 1}, {0, 0.1, 1.0009}, 0},
        {"behind the camera", {0, 0, -5}, {1, 0, -5}, {0, 1, -5}, 0},
        {"right of the view", {10, 0, 5}, {12, 0, 5}, {10, 1, 5}, 0},
        {"above the view", {0, 10, 5}, {1, 10, 5}, {0, 12, 5}, 0},
        {"below the view", {0, -10, 5}, {1, -10, 5}, {0, -12, 5}, 0},
        {"left of the view", {-10, 0, 5}, {-12, 0, 5}, {-10, 1, 5}, 0},
    };
    for (const Case& c : cases) {
        const int f = AddFacet(c.a, c.b, c.c);
        std::fill(PolyPointListA.begin(), PolyPointListA.end(), -7);
        std::fill(PolyPointListB.begin(), PolyPointListB.end(), -7);
        int count = -1;
        ProjectFacetClipped(f, count);
        EXPECT_EQ(count, c.count) << c.what;
        if (c.count == 0) {
            EXPECT_TRUE(std::all_of(PolyPointListA.begin(), PolyPointListA.end(), [](int v) { return v == -7; }))
                << c.what;
            EXPECT_TRUE(std::all_of(PolyPointListB.begin(), PolyPointListB.end(), [](int v) { return v == -7; }))
                << c.what;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const Vec& want = k == 0 ? c.a : k == 1 ? c.b : c.c;
            EXPECT_EQ(ClipVertex(k), want) << c.what << " vertex " << k;
        }
    }
}

TEST_F(ClipTest, CornerBehindNearPlaneGivesQuadWithCutEdgeHidden) {
    // A at the camera, B and C at z = 4. Edge A-B meets z = 1 at t = 0.25, edge C-A at t = 0.75.
    const int f = AddFacet({0, 0, 0}, {1, 0, 4}, {0, 1, 4});
    struct Case {
        std::uint8_t facetFlags, mask;
    };
    // Vertices I1 (on A-B), B, C, I2 (on C-A): edges I1-B on A-B (bit 0), B-C (bit 1), C-I2 on
    // C-A (bit 2), I2-I1 the cut (always hidden, bit 3).
    for (Case c : {Case{0, 8}, Case{1, 9}, Case{2, 10}, Case{5, 13}, Case{7, 15}}) {
        ClipEdgeMask = c.facetFlags;
        int count = -1;
        ProjectFacetClippedForView(f, count);
        ASSERT_EQ(count, 4);
        EXPECT_EQ(ClipEdgeMask, c.mask) << int(c.facetFlags);
    }
    EXPECT_EQ(ClipVertex(0), (Vec{0.25, 0, 1}));
    EXPECT_EQ(ClipVertex(1), (Vec{1, 0, 4}));
    EXPECT_EQ(ClipVertex(2), (Vec{0, 1, 4}));
    EXPECT_EQ(ClipVertex(3), (Vec{0, 0.25, 1}));
    EXPECT_EQ(ClipListZ[0], 1.0);  // exactly, not 1.001
    EXPECT_EQ(ClipListZ[3], 1.0);
    EXPECT_DOUBLE_EQ(RayParam, 0.75);  // the last crossing, C-A
    // Screen: I1 at s = 100: column 75; B at s = 25: column 75, row 40; I2 row 15.
    EXPECT_EQ(PolyPointListA[0], 75); EXPECT_EQ(PolyPointListB[0], 40);
    EXPECT_EQ(PolyPointListA[1], 75); EXPECT_EQ(PolyPointListB[1], 40);
    EXPECT_EQ(PolyPointListA[2], 50); EXPECT_EQ(PolyPointListB[2], 15);
    EXPECT_EQ(PolyPointListA[3], 50); EXPECT_EQ(PolyPointListB[3], 15);
}

TEST_F(ClipTest, SingleEdgeStepsAppendByTheInsideOutsideTable) {
    // The edge from (0, 0, 4) (inside) to (4, 0, 4) (outside the right plane at x = 2).
    ClipListX[0] = 0, ClipListY[0] = 0, ClipListZ[0] = 4;
    ClipListX[1] = 4, ClipListY[1] = 0, ClipListZ[1] = 4;
    for (int c = 0; c < 3; ++c) ClipVertexValuesA(0, c) = 10, ClipVertexValuesA(1, c) = 20;
    ClipOutCount = 0;
    ClipEdgeWithValues(2, 0, 1);  // inside -> outside: P1 and the crossing
    ASSERT_EQ(ClipOutCount, 2);
    EXPECT_EQ(ClipListX2[1], 2);
    EXPECT_DOUBLE_EQ(ClipVertexValuesB(1, 2), 15);
    EXPECT_DOUBLE_EQ(PivotX, 4);
    EXPECT_DOUBLE_EQ(RayParam, 0.5);
    ClipEdgeWithValues(2, 1, 0);  // outside -> inside: the crossing alone
    ASSERT_EQ(ClipOutCount, 3);
    EXPECT_EQ(ClipListX2[2], 2);
    EXPECT_DOUBLE_EQ(ClipVertexValuesB(2, 0), 15);
    ClipEdgeForBox(2, 1, 1);  // outside -> outside: nothing
    EXPECT_EQ(ClipOutCount, 3);
    ClipVertexValuesB(3, 0) = -1;
    ClipEdgeForBox(2, 0, 0);  // inside -> inside: P1, values only when asked
    EXPECT_EQ(ClipOutCount, 4);
    EXPECT_EQ(ClipVertexValuesB(3, 0), -1);
}

// Seeded random triangles around the view: no clip leaves more than 8 vertices, every vertex
// left lies in the pyramid, the values carried are those of the positions (interpolated with the
// same parameter), and a second pass with values pairs vertex for vertex with the first.
TEST_F(ClipTest, RandomTrianglesStayWithinEightVerticesAndCarryTheirValues) {
    std::mt19937 random(2718);
    std::uniform_real_distribution<double> side(-6, 6), depth(-2, 9);
    int clipped = 0, most = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const int f = AddFacet({side(random), side(random), depth(random)}, {side(random), side(random), depth(random)},
                               {side(random), side(random), depth(random)});
        int count = -1;
        ProjectFacetClipped(f, count);
        ASSERT_TRUE(count == 0 || (count >= 3 && count <= 8)) << trial;
        most = std::max(most, count);
        if (count == 0) continue;
        ++clipped;
        std::vector<Vec> first;
        for (int k = 0; k < count; ++k) {
            const Vec v = ClipVertex(k);
            first.push_back(v);
            EXPECT_GE(v[2], 1.0) << trial;
            EXPECT_LE(std::fabs(v[0]), 0.5 * v[2] + 1e-9) << trial;
            EXPECT_LE(std::fabs(v[1]), 0.5 * v[2] + 1e-9) << trial;
        }
        // Values = the corners' positions, except z, which the near cut sets to 1 exactly.
        const double corner[3][3] = {{VertexAX, VertexAY, VertexAZ}, {VertexBX, VertexBY, VertexBZ},
                                     {VertexCX, VertexCY, VertexCZ}};
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) ClipVertexValuesA(k, c) = corner[k][c];
        ClipFacetToView();
        ASSERT_EQ(ClipOutCount, count) << trial;
        for (int k = 0; k < count; ++k) {
            EXPECT_EQ(ClipVertex(k), first[static_cast<std::size_t>(k)]) << trial;
            EXPECT_NEAR(ClipVertexValuesA(k, 0), ClipListX[k], 1e-9) << trial;
            EXPECT_NEAR(ClipVertexValuesA(k, 1), ClipListY[k], 1e-9) << trial;
            EXPECT_NEAR(ClipVertexValuesA(k, 2), ClipListZ[k], 1e-9) << trial;
        }
    }
    EXPECT_GT(clipped, 50);
    EXPECT_GE(most, 6);  // the sample reaches polygons cut by several planes
}

// What one projection leaves: the screen polygon and the clip's lists, values, mask and edge.
struct Projection {
    int count = 0, polygon = 0, out = 0, points = 0, mask = 0;
    std::vector<std::int32_t> screen;
    std::vector<double> clip;

    static Projection Taken(int count) {
        Projection p;
        p.count = count, p.polygon = PolygonVertexCount, p.out = ClipOutCount, p.points = ClipPointCount;
        p.mask = ClipEdgeMask;
        for (int k = 0; k < count; ++k) p.screen.insert(p.screen.end(), {PolyPointListA[k], PolyPointListB[k], PolyPointListC[k]});
        for (int k = 0; k < count; ++k) {
            p.clip.insert(p.clip.end(), {ClipListX[k], ClipListY[k], ClipListZ[k], ClipListX2[k], ClipListY2[k], ClipListZ2[k]});
            for (int c = 0; c < 3; ++c) p.clip.insert(p.clip.end(), {ClipVertexValuesA(k, c), ClipVertexValuesB(k, c)});
        }
        p.clip.insert(p.clip.end(), {EdgeABX, EdgeABY, EdgeABZ, EdgeACX, EdgeACY, EdgeACZ});
        return p;
    }
    bool operator==(const Projection&) const = default;
};

// A seeded sheet of shared points reaching out of the pyramid on every side and behind the
// near plane, two facets a cell.
void SheetOfSharedPoints(std::mt19937& random) {
    constexpr int Side = 14;
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    PointX.clear(), PointY.clear(), PointZ.clear();
    FacetCornerA.clear(), FacetCornerB.clear(), FacetCornerC.clear();
    for (int j = 0; j < Side; ++j)
        for (int i = 0; i < Side; ++i) {
            PointX.push_back(-7 + i + jitter(random));
            PointY.push_back(-6 + j + jitter(random));
            PointZ.push_back(0.5 + 0.6 * i + jitter(random));
        }
    for (int j = 0; j + 1 < Side; ++j)
        for (int i = 0; i + 1 < Side; ++i) {
            const int a = j * Side + i;
            FacetCornerA.push_back(a), FacetCornerB.push_back(a + Side + 1), FacetCornerC.push_back(a + 1);
            FacetCornerA.push_back(a), FacetCornerB.push_back(a + Side), FacetCornerC.push_back(a + Side + 1);
        }
}

// How a facet is projected: clipped, clipped with the mask, without the clip (as the walk
// projects an object wholly in view), or each of the three in turn, facet after facet.
enum class Way { Clipped, ForView, Whole, InTurn };

// Every facet of the sheet projected in order, carrying values of its own.
std::vector<Projection> ProjectSheet(Way way) {
    std::vector<Projection> all;
    for (int f = 0; f < static_cast<int>(FacetCornerA.size()); ++f) {
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) ClipVertexValuesA(k, c) = f + 0.25 * k + 0.125 * c;
        ClipEdgeMask = static_cast<std::uint8_t>(f % 8);
        int count = -1;
        const Way w = way == Way::InTurn ? static_cast<Way>(f % 3) : way;
        if (w == Way::ForView)
            ProjectFacetClippedForView(f, count);
        else if (w == Way::Clipped)
            ProjectFacetClipped(f, count);
        else
            ProjectFacet(f, count);
        all.push_back(Projection::Taken(count));
    }
    return all;
}

// A walk that knows its points projects each facet as the clip and the projection of that facet
// alone do, facets wholly inside and cut alike, with and without the clip; a new walk forgets
// what the last one learnt.
TEST_F(ClipTest, AWalkThatKnowsItsPointsProjectsAsEachFacetAlone) {
    std::mt19937 random(31);
    SheetOfSharedPoints(random);
    ShadedCameraDrawing = 255;
    ClipCarriesValues = 255;
    const struct {
        Way way;
        const char* name;
    } ways[] = {{Way::Clipped, "clipped"}, {Way::ForView, "with the mask"}, {Way::Whole, "unclipped"},
                {Way::InTurn, "in turn"}};
    for (const auto& w : ways) {
        const std::vector<Projection> alone = ProjectSheet(w.way);
        if (w.way == Way::Clipped || w.way == Way::ForView) {
            int whole = 0, cut = 0;
            for (const Projection& p : alone) (p.count == 3 && p.out == 3 ? whole : cut) += 1;
            ASSERT_GT(whole, 50);
            ASSERT_GT(cut, 50);
        }
        BeginKnownPoints();
        const std::vector<Projection> known = ProjectSheet(w.way);
        EndKnownPoints();
        for (std::size_t f = 0; f < alone.size(); ++f) EXPECT_EQ(known[f], alone[f]) << "facet " << f << ", " << w.name;
    }
    // The points move between two walks: the second walk projects them where they are now.
    for (const auto& w : ways) {
        BeginKnownPoints();
        ProjectSheet(w.way);
        EndKnownPoints();
        for (double& z : PointZ) z *= 1.5;
        for (double& x : PointX) x += 0.75;
        const std::vector<Projection> alone = ProjectSheet(w.way);
        BeginKnownPoints();
        const std::vector<Projection> known = ProjectSheet(w.way);
        EndKnownPoints();
        for (std::size_t f = 0; f < alone.size(); ++f)
            EXPECT_EQ(known[f], alone[f]) << "moved, facet " << f << ", " << w.name;
    }
}

// The projections' inline rounding against the library's nearest integer (halves to even, limited
// to the 32-bit range) where they could part: halves, either side of them, the ends of the range
// and beyond, NaN and the infinities.
TEST(ViewRoundingTest, InlineRoundingAgreesWithTheLibrary) {
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, std::nextafter(0.5, 0.0),
                             std::nextafter(0.5, 1.0), std::nextafter(-2.5, 0.0), 4.9e-324, -4.9e-324,
                             1e9 + 0.5, -1e9 - 0.5, 2147483645.5, 2147483646.5, 2147483646.9, -2147483646.5,
                             -2147483647.5, 2147483647.0, -2147483648.0, 3e9, -3e9, inf, -inf, std::nan("")};
    for (const double v : values) {
        const double r = std::nearbyint(v);
        const std::int32_t want = r != r ? 0 : static_cast<std::int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
        EXPECT_EQ(RoundToIntInline(v), want) << v;
        EXPECT_EQ(RoundToInt(v), want) << v;
    }
}

}  // namespace
}  // namespace facet_test
