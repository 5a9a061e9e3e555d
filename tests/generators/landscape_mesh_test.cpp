// The landscape and planet mesh: the flat grid with its pedestal, edge flags and flat shading,
// the planet's points and heights, clipping with the removal of unused points, the completed
// object with its material, and the parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "../model/object_scene.h"
#include "generators/landscape_mesh.h"
#include "generators/landscape_state.h"
#include "model/builtin_tables.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "platform/sys/memory.h"
#include "profile_fixture.h"
#include "ui/language_text.h"

using namespace test_scene;

namespace {

constexpr double kPi = 3.14159265358979323846;

using Height = std::function<double(int i, int j)>;

// A triangle as its three corner positions, turned so that the smallest corner comes first (the
// winding is kept): equal for the same triangle in any object.
using Corner = std::array<double, 3>;
using Tri = std::array<Corner, 3>;
Tri TriangleAt(std::int32_t f) {
    Tri t;
    const std::int32_t c[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
    for (int k = 0; k < 3; ++k) t[k] = {PointX[c[k]], PointY[c[k]], PointZ[c[k]]};
    const int m = static_cast<int>(std::min_element(t.begin(), t.end()) - t.begin());
    std::rotate(t.begin(), t.begin() + m, t.end());
    return t;
}
std::vector<Tri> Triangles(int first, int last) {
    std::vector<Tri> out;
    for (int n = first; n <= last; ++n)
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) out.push_back(TriangleAt(f));
    std::sort(out.begin(), out.end());
    return out;
}

std::array<double, 6> LandscapeBoxNow() {
    return {LandscapeMinX, LandscapeMaxX, LandscapeMinY, LandscapeMaxY, LandscapeMinZ, LandscapeMaxZ};
}

bool QueuedMessage137() {
    for (int k = 1; k <= QueuedMessageCount; ++k)
        if (QueuedMessage[k].rfind(MessageSectionText(137, 1), 0) == 0) return true;
    return false;
}

class LandscapeMesh : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
    }
    void SetUp() override {
        profile_test::FreshProfile();
        FreshScene();
        plat::SetFreeMemoryOverride(1ull << 30);
        FreeMemoryCap = FreeMemoryCapDefault;
        FillBuiltinColorMaps();
        SetLandscapeStartValues();
        LandscapeDivision = 0;
        SelectionLevel = 0;
        QueuedMessageCount = 0;
    }
    void TearDown() override { plat::SetFreeMemoryOverride(std::nullopt); }

    // An nx x nz field over W x D with heights h(i, j) and the box the generation gives it; the
    // room the build command reserves.
    static void Field(int nx, int nz, double W, double D, const Height& h) {
        LandscapeGridX = static_cast<std::int16_t>(nx);
        LandscapeGridZ = static_cast<std::int16_t>(nz);
        LandscapeWidth = W, LandscapeDepth = D;
        LandscapeGridDX = W / (nx - 1), LandscapeGridDZ = D / (nz - 1);
        LandscapeHeights.Dim(nx, nz);
        double lo = 1e300, hi = -1e300;
        for (int j = 1; j <= nz; ++j)
            for (int i = 1; i <= nx; ++i) {
                LandscapeHeights(i, j) = static_cast<float>(h(i, j));
                lo = std::min(lo, h(i, j)), hi = std::max(hi, h(i, j));
            }
        LandscapeMinX = -W / 2, LandscapeMaxX = W / 2, LandscapeMinZ = -D / 2, LandscapeMaxZ = D / 2;
        LandscapeMinY = lo, LandscapeMaxY = hi;
        LandscapePlanetRadius = std::sqrt(W * D / (4 * kPi));
        Reserve();
    }
    static void Reserve() {
        const int nx = LandscapeGridX, nz = LandscapeGridZ;
        ASSERT_TRUE(EnsureMeshCapacity(nx * nz + 1, 2 * (nx - 1) * (nz - 1)));
    }
    static Corner At(std::int32_t p) { return {PointX[p], PointY[p], PointZ[p]}; }
    // Global number of grid point (i, j) of a flat landscape n without removed points.
    static std::int32_t GridPoint(int n, int i, int j) {
        return ObjectFirstPoint[n] + (j - 1) * LandscapeGridX + i - 1;
    }
};

double Zero(int, int) { return 0; }

// ---- The flat landscape ----

TEST_F(LandscapeMesh, FlatGridCountsWithAndWithoutPedestal) {
    struct Case {
        int pedestal;
        std::int32_t points, triangles;
    };
    // The pedestal skips the four corner cells; their outer corners are then used by nothing.
    for (const Case& c : {Case{0, 10000, 19602}, Case{1, 9996, 19594}}) {
        SCOPED_TRACE(c.pedestal);
        FreshScene();
        LandscapePedestal = c.pedestal;
        Field(100, 100, 1000, 1000, [](int i, int j) { return (i * 7 + j * 3) % 11; });
        BuildLandscapeObject();
        ASSERT_EQ(ObjectCount, 1);
        EXPECT_EQ(ObjectPointCount[1], c.points);
        EXPECT_EQ(ObjectFacetCount[1], c.triangles);
        EXPECT_EQ(ObjectRowCount[1], 99);
    }
}

TEST_F(LandscapeMesh, FlatPointsFollowTheGrid) {
    Field(4, 3, 300, 100, [](int i, int j) { return 10 * i + j; });
    BuildLandscapeObject();
    ASSERT_EQ(ObjectCount, 1);
    ASSERT_EQ(ObjectPointCount[1], 12);
    // Rows from the far edge (+z) towards -z, columns from -x.
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 4; ++i) {
            const Corner want{-150.0 + (i - 1) * 100, 10.0 * i + j, 50.0 - (j - 1) * 50};
            EXPECT_EQ(At(GridPoint(1, i, j)), want) << i << "," << j;
        }
}

TEST_F(LandscapeMesh, PedestalRingStandsBelowTheSecondRingAtTheFullSize) {
    // 6 x 5 points over 500 x 400: dx = dz = 100; heights 20..90, base 20 - 70 / 2 = -15.
    LandscapePedestal = 1;
    Field(6, 5, 500, 400, [](int i, int j) { return 20.0 + 10 * i + 5 * j - 15; });
    const double minY = LandscapeMinY, maxY = LandscapeMaxY;
    ASSERT_EQ(minY, 20);
    ASSERT_EQ(maxY, 90);  // at corner (6, 5), which the pedestal lowers: the kept points reach 75
    LandscapeClip = 0;
    BuildLandscapeObject();
    ASSERT_EQ(ObjectCount, 1);
    // The four corners are removed; the other points keep the grid order.
    ASSERT_EQ(ObjectPointCount[1], 26);
    std::vector<Corner> pts;
    for (std::int32_t p = ObjectFirstPoint[1]; p <= ObjectLastPoint[1]; ++p) pts.push_back(At(p));
    auto find = [&](int i, int j) {  // grid point (i, j) among the kept points
        int k = 0;
        for (int jj = 1; jj <= 5; ++jj)
            for (int ii = 1; ii <= 6; ++ii) {
                const bool corner = (ii == 1 || ii == 6) && (jj == 1 || jj == 5);
                if (corner) continue;
                if (ii == i && jj == j) return pts[k];
                ++k;
            }
        return Corner{};
    };
    const double sx = 500.0 / 300, sz = 400.0 / 200;
    for (int j = 1; j <= 5; ++j)
        for (int i = 1; i <= 6; ++i) {
            if ((i == 1 || i == 6) && (j == 1 || j == 5)) continue;
            const bool ring = i == 1 || i == 6 || j == 1 || j == 5;
            const int ii = std::clamp(i, 2, 5), jj = std::clamp(j, 2, 4);  // the second-ring point above
            const Corner p = find(i, j);
            EXPECT_NEAR(p[0], (-250.0 + (ii - 1) * 100) * sx, 1e-9) << i << "," << j;
            EXPECT_NEAR(p[2], (200.0 - (jj - 1) * 100) * sz, 1e-9) << i << "," << j;
            EXPECT_EQ(p[1], ring ? -15.0 : 20.0 + 10 * i + 5 * j - 15) << i << "," << j;
        }
    // The walls at the full width and depth, the object's box down to the base.
    EXPECT_NEAR(find(1, 3)[0], -250, 1e-9);
    EXPECT_NEAR(find(6, 3)[0], 250, 1e-9);
    EXPECT_NEAR(find(3, 1)[2], 200, 1e-9);
    EXPECT_NEAR(find(3, 5)[2], -200, 1e-9);
    EXPECT_EQ(ObjectBox(2, 1), -15);
    EXPECT_EQ(ObjectBox(3, 1), 75);
}

TEST_F(LandscapeMesh, PedestalOnAnEvenFieldDropsByAQuarterOfTheShorterSide) {
    LandscapePedestal = 1;
    Field(5, 5, 800, 400, [](int, int) { return 30.0; });
    BuildLandscapeObject();
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectBox(2, 1), 30 - 100);
}

// The edge flags of every triangle of a small grid, in the order they are written: per cell
// (rows outer, columns inner) the first triangle (A, B, C), then the second (B, D, C).
TEST_F(LandscapeMesh, EdgeFlagsOfSmallGrids) {
    struct Case {
        int nx, nz, pedestal;
        std::vector<int> flags;
    };
    const Case cases[] = {
        // 3 x 3: the second triangles hide all but the last row's and last column's edges.
        {3, 3, 0, {2, 7, 2, 6, 2, 5, 2, 4}},
        // 5 x 5 on a pedestal: the corner cells are missing; in row nz - 2 the cells beside
        // them show both grid edges of their second triangle.
        {5, 5, 1, {/* j=1 */ 2, 7, 2, 7, /* j=2 */ 2, 7, 2, 7, 2, 7, 2, 6, /* j=3 */ 2, 4, 2, 7, 2, 7, 2, 4,
                   /* j=4 */ 2, 5, 2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nx);
        FreshScene();
        LandscapePedestal = c.pedestal;
        Field(c.nx, c.nz, 100, 100, Zero);
        BuildLandscapeObject();
        ASSERT_EQ(ObjectCount, 1);
        std::vector<int> got;
        for (std::int32_t f = ObjectFirstFacet[1]; f <= ObjectLastFacet[1]; ++f) got.push_back(FacetEdgeFlags[f]);
        EXPECT_EQ(got, c.flags);
    }
}

// On grids of 100 points or more only every (n div 100 + 1)-th grid line shows, and the first.
TEST_F(LandscapeMesh, GridLinesThinOutOnLargeGrids) {
    struct Case {
        int n, every;  // every: the shown lines are 1 and the multiples of it (1: all)
    };
    for (const Case& c : {Case{99, 1}, Case{100, 2}, Case{250, 3}}) {
        SCOPED_TRACE(c.n);
        for (const bool alongX : {true, false}) {
            FreshScene();
            const int nx = alongX ? c.n : 2, nz = alongX ? 2 : c.n;
            Field(nx, nz, 1000, 1000, Zero);
            BuildLandscapeObject();
            ASSERT_EQ(ObjectCount, 1);
            // One cell row (or column); T1 of cell k hides its line at column (row) k with
            // bit 2 (bit 0).
            const std::uint8_t bit = alongX ? 4 : 1;
            for (int k = 1; k < c.n; ++k) {
                const std::int32_t f = ObjectFirstFacet[1] + 2 * (k - 1);
                const bool shown = k == 1 || k % c.every == 0;
                EXPECT_EQ((FacetEdgeFlags[f] & bit) == 0, shown) << (alongX ? "column " : "row ") << k;
            }
        }
    }
}

TEST_F(LandscapeMesh, NoDiagonalShows) {
    for (const int pedestal : {0, 1}) {
        FreshScene();
        LandscapePedestal = pedestal;
        Field(120, 7, 1000, 1000, [](int i, int j) { return (i + j) % 3; });
        BuildLandscapeObject();
        ASSERT_EQ(ObjectCount, 1);
        for (std::int32_t f = ObjectFirstFacet[1]; f <= ObjectLastFacet[1]; f += 2) {
            ASSERT_TRUE(FacetEdgeFlags[f] & 2) << f;      // T1: B-C
            ASSERT_TRUE(FacetEdgeFlags[f + 1] & 4) << f;  // T2: C-B
        }
    }
}

TEST_F(LandscapeMesh, TrianglesWhollyAboveTheInterpolationLimitAreFlat) {
    // One cell: T1 = (1,1), (2,1), (1,2); T2 = (2,1), (2,2), (1,2). Limit L = 0 + 100 x 0.5 = 50.
    struct Case {
        int limitOn;
        double h11, h21, h12, h22;
        int flat1, flat2;
    };
    const Case cases[] = {
        {1, 80, 80, 80, 80, 1, 1}, {1, 80, 80, 80, 10, 1, 0},  // a corner of T2 below
        {1, 50, 80, 80, 80, 0, 1},                             // a corner of T1 at L exactly is not above it
        {1, 10, 10, 10, 10, 0, 0}, {0, 80, 80, 80, 80, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limitOn << " " << c.h11 << " " << c.h22);
        FreshScene();
        LandscapeLimitInterpolHeight = c.limitOn;
        LandscapeInterpolHeight = 0.5;
        Field(2, 2, 100, 100,
              [&](int i, int j) { return j == 1 ? (i == 1 ? c.h11 : c.h21) : (i == 1 ? c.h12 : c.h22); });
        LandscapeMinY = 0, LandscapeMaxY = 100;
        BuildLandscapeObject();
        ASSERT_EQ(ObjectCount, 1);
        EXPECT_EQ(FacetFlatFlag[ObjectFirstFacet[1]], c.flat1);
        EXPECT_EQ(FacetFlatFlag[ObjectFirstFacet[1] + 1], c.flat2);
    }
}

TEST_F(LandscapeMesh, FlatShadingFollowsTheFieldNotThePedestalWalls) {
    // Every height above the limit: the walls, lowered to the base, are flat all the same.
    LandscapePedestal = 1;
    LandscapeLimitInterpolHeight = 1;
    LandscapeInterpolHeight = 0.5;
    Field(5, 5, 400, 400, [](int i, int j) { return 90.0 + (i == 3 && j == 3 ? 10 : 0); });
    LandscapeMinY = 0;
    BuildLandscapeObject();
    ASSERT_EQ(ObjectCount, 1);
    for (std::int32_t f = ObjectFirstFacet[1]; f <= ObjectLastFacet[1]; ++f) EXPECT_EQ(FacetFlatFlag[f], 1) << f;
}

// ---- Clipping ----

TEST_F(LandscapeMesh, ClippingDropsWhollyLowTrianglesAndUnusedPoints) {
    // Heights (rows j = 1..3): 0 0 1 / 0 0 1 / 1 1 1, clip height 0.5. Cell (1, 1) lies wholly
    // below: both its triangles go, and point (1, 1) with them.
    LandscapeClip = 1;
    LandscapeClipHeight = 0.5;
    const int h[3][3] = {{0, 0, 1}, {0, 0, 1}, {1, 1, 1}};
    Field(3, 3, 200, 200, [&](int i, int j) { return h[j - 1][i - 1]; });
    BuildLandscapeObject();
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectPointCount[1], 8);
    ASSERT_EQ(ObjectFacetCount[1], 6);
    auto P = [&](int i, int j) {
        return Corner{-100.0 + (i - 1) * 100, double(h[j - 1][i - 1]), 100.0 - (j - 1) * 100};
    };
    struct Want {
        Corner a, b, c;
        int flags;
    };
    const Want want[] = {
        {P(2, 1), P(3, 1), P(2, 2), 0}, {P(3, 1), P(3, 2), P(2, 2), 0},  // cell (2, 1)
        {P(1, 2), P(2, 2), P(1, 3), 0}, {P(2, 2), P(2, 3), P(1, 3), 0},  // cell (1, 2)
        {P(2, 2), P(3, 2), P(2, 3), 0}, {P(3, 2), P(3, 3), P(2, 3), 4},  // cell (2, 2)
    };
    for (int k = 0; k < 6; ++k) {
        const std::int32_t f = ObjectFirstFacet[1] + k;
        EXPECT_EQ(At(FacetCornerA[f]), want[k].a) << k;
        EXPECT_EQ(At(FacetCornerB[f]), want[k].b) << k;
        EXPECT_EQ(At(FacetCornerC[f]), want[k].c) << k;
        EXPECT_EQ(FacetEdgeFlags[f], want[k].flags) << k;
    }
    for (int i = 0; i < 8; ++i) EXPECT_NE(At(ObjectFirstPoint[1] + i), P(1, 1));
    // The object's box is that of the points kept.
    EXPECT_EQ(ObjectBox(0, 1), -100);
    EXPECT_EQ(ObjectBox(5, 1), 100);
}

TEST_F(LandscapeMesh, FieldWhollyBelowTheClipHeightAddsNothing) {
    const int earlier = AddTriangle(0);
    for (const int formation : {0, 1}) {
        SCOPED_TRACE(formation);
        LandscapeFormation = formation;
        LandscapeClip = 1;
        LandscapeClipHeight = 5;
        Field(6, 6, 500, 500, [](int i, int j) { return i + j - 8.0; });  // at most 4
        const std::array<double, 6> box = LandscapeBoxNow();
        BuildLandscapeObject();
        EXPECT_EQ(ObjectCount, earlier);
        // The closing capacity call fits the pools to what is in use.
        EXPECT_EQ(PointPoolBound(), ObjectLastPoint[earlier]);
        EXPECT_EQ(FacetPoolBound(), ObjectLastFacet[earlier]);
        EXPECT_EQ(box, LandscapeBoxNow());
    }
}

// ---- Thin grids ----

TEST_F(LandscapeMesh, ThinGridsIgnoreThePedestal) {
    // With fewer than four points on a side the pedestal's stretch would divide by zero (three)
    // or mirror the landscape (two): such a grid is built as without it.
    struct Case {
        int nx, nz;
        std::int32_t points, triangles;
    };
    for (const Case& c : {Case{25, 2, 50, 48}, Case{25, 3, 75, 96}, Case{3, 25, 75, 96}}) {
        SCOPED_TRACE(testing::Message() << c.nx << " x " << c.nz);
        auto build = [&](int pedestal) {
            FreshScene();
            LandscapePedestal = pedestal;
            Field(c.nx, c.nz, 2400, 1000, [](int i, int j) { return 5.0 * i - 3.0 * j; });
            BuildLandscapeObject();
        };
        build(0);
        ASSERT_EQ(ObjectCount, 1);
        const std::vector<Tri> plain = Triangles(1, 1);
        build(1);
        ASSERT_EQ(ObjectCount, 1);
        EXPECT_EQ(ObjectPointCount[1], c.points);
        EXPECT_EQ(ObjectFacetCount[1], c.triangles);
        for (std::int32_t p = ObjectFirstPoint[1]; p <= ObjectLastPoint[1]; ++p)
            ASSERT_TRUE(std::isfinite(PointX[p]) && std::isfinite(PointY[p]) && std::isfinite(PointZ[p])) << p;
        EXPECT_EQ(Triangles(1, 1), plain);
    }
}

// ---- The planet ----

class PlanetMesh : public LandscapeMesh {
protected:
    void SetUp() override {
        LandscapeMesh::SetUp();
        LandscapeFormation = 1;
    }
};

TEST_F(PlanetMesh, PointsLieAtTheRadiusPlusTheBlendedHeight) {
    // 9 x 12: the seam blends column 1 (< 9 div 4) with column 9, rows 2 (< 12 div 4) and 11
    // (> 12 - 3 + 1) towards the poles.
    const int nx = 9, nz = 12;
    const double R = 1000;
    auto h = [](int i, int j) { return double((i * 3 + j * 5) % 7 * 10 + i); };
    Field(nx, nz, 4000, 2000, h);
    LandscapePlanetRadius = R;
    BuildLandscapeObject();
    ASSERT_EQ(ObjectCount, 1);
    ASSERT_EQ(ObjectPointCount[1], nz + (nx - 2) * (nz - 2));
    ASSERT_EQ(ObjectFacetCount[1], (nx - 1) * (2 * nz - 4));
    EXPECT_EQ(ObjectRowCount[1], nx - 1);

    double top = 0, bottom = 0;
    for (int i = 1; i <= nx; ++i) top += h(i, 1) / nx, bottom += h(i, nz) / nx;
    auto blended = [&](int i, int j) {
        if (j == 1) return top;
        if (j == nz) return bottom;
        double v = h(i, j);
        if (i == 1) v = 0.5 * v + 0.5 * h(9, j);
        if (j == 2) v = 2.0 / 3 * v + 1.0 / 3 * top;
        if (j == 11) v = 0.5 * v + 0.5 * bottom;
        return v;
    };
    // Column 0 with every row, then columns 1..7 without the poles.
    std::int32_t p = ObjectFirstPoint[1];
    for (int q = 0; q < nx - 1; ++q)
        for (int k = 1; k <= nz; ++k) {
            if (q > 0 && (k == 1 || k == nz)) continue;
            const double a = (90 - (k - 1) * 180.0 / (nz - 1)) * kPi / 180, t = q * 2 * kPi / (nx - 1);
            const double r = R + blended(q + 1, k);
            const Corner want{r * std::cos(a) * std::cos(t), r * std::sin(a), r * std::cos(a) * std::sin(t)};
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(At(p)[c], want[c], 1e-6) << "column " << q << " row " << k;
            ++p;
        }
    // The poles: the mean heights of the first and last rows.
    EXPECT_NEAR(PointY[ObjectFirstPoint[1]], R + top, 1e-6);
    EXPECT_NEAR(PointY[ObjectFirstPoint[1] + nz - 1], -(R + bottom), 1e-6);
    for (std::int32_t f = ObjectFirstFacet[1]; f <= ObjectLastFacet[1]; ++f)
        for (std::int32_t c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
            ASSERT_TRUE(c >= ObjectFirstPoint[1] && c <= ObjectLastPoint[1]) << f;
}

TEST_F(PlanetMesh, PlanetIgnoresThePedestal) {
    LandscapePedestal = 1;
    Field(6, 5, 1000, 1000, [](int i, int j) { return double(i * j); });
    BuildLandscapeObject();
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectPointCount[1], 5 + 4 * 3);
    EXPECT_EQ(ObjectFacetCount[1], 5 * 6);
}

TEST_F(PlanetMesh, ClippingDropsTheSouthernCapAndItsPole) {
    // 5 x 5: no seam or pole blending but the poles themselves. Rows 1-3 at 10, rows 4-5 at
    // -10, clip at 0: the triangles of the last ring (row 4 to the south pole) go, the ring
    // from row 3 to 4 stays with all edges shown, and the south pole is removed.
    LandscapeClip = 1;
    LandscapeClipHeight = 0;
    Field(5, 5, 1000, 1000, [](int, int j) { return j <= 3 ? 10.0 : -10.0; });
    LandscapePlanetRadius = 500;
    BuildLandscapeObject();
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectPointCount[1], 13);
    ASSERT_EQ(ObjectFacetCount[1], 4 + 8 + 8);
    int open = 0;
    for (std::int32_t f = ObjectFirstFacet[1]; f <= ObjectLastFacet[1]; ++f) {
        const bool low = PointY[FacetCornerA[f]] < 0 || PointY[FacetCornerB[f]] < 0 || PointY[FacetCornerC[f]] < 0;
        if (low) {
            EXPECT_EQ(FacetEdgeFlags[f], 0) << f;
        }
        open += low;
        for (std::int32_t c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
            ASSERT_TRUE(c >= ObjectFirstPoint[1] && c <= ObjectLastPoint[1]) << f;
    }
    EXPECT_EQ(open, 8);
    for (std::int32_t p = ObjectFirstPoint[1]; p <= ObjectLastPoint[1]; ++p) EXPECT_GT(PointY[p], -505) << p;
}

// ---- The completed object ----

TEST_F(LandscapeMesh, CompletedObjectCarriesTheLandscapeMaterial) {
    const int earlier = AddTriangle(0, "LANDSCAPE");
    ObjectSelected(1, earlier) = 1;
    for (const int formation : {0, 1}) {
        SCOPED_TRACE(formation);
        LandscapeFormation = formation;
        Field(10, 8, 900, 700, [](int i, int j) { return 100.0 + 7 * i - 3 * j; });
        const std::array<double, 6> box = LandscapeBoxNow();
        BuildLandscapeObject();
        const int n = ObjectCount;
        ASSERT_EQ(n, formation == 0 ? 2 : 3);
        EXPECT_EQ(ObjectName[n], formation == 0 ? "LANDSCAPE_2" : "PLANET");
        EXPECT_EQ(ObjectKind[n], KindMesh);
        EXPECT_EQ(ObjectRecordTable[n].Smooth, 1);
        EXPECT_EQ(ObjectRecordTable[n].SmoothingAngle, 60);
        EXPECT_EQ(SurfaceRecordTable[n].Shininess, 0.01f);
        EXPECT_EQ(SurfaceRecordTable[n].Reflection, 0);
        EXPECT_EQ(SurfaceRecordTable[n].BumpSource, 4);
        EXPECT_EQ(SurfaceRecordTable[n].NoiseBsplineOn, 0);
        EXPECT_EQ(SurfaceRecordTable[n].NoiseIterations, 5);
        EXPECT_EQ(SurfaceRecordTable[n].ColorMapRepeat, 0);
        EXPECT_EQ(TextureOn[n], 1);
        EXPECT_EQ(TexturePattern(n, 1), 5);
        EXPECT_EQ(TexturePattern(n, 2), 1);
        EXPECT_EQ(std::memcmp(&TextureColorMap[n], &LandscapeColorMap, sizeof(ColorMapRecord)), 0);
        EXPECT_EQ(TextureParams(n, 3), 0.94);
        EXPECT_EQ(TextureParams(n, 4), 0.1);
        EXPECT_DOUBLE_EQ(TextureParams(n, 7), ObjectBox(3, n) - 1.01 * ObjectBox(2, n));
        EXPECT_EQ(TextureParams(n, 9), 0);
        EXPECT_EQ(TextureScale[n], 1);
        EXPECT_FALSE(ObjectTwoSided[n]);
        for (int t = 0; t <= 6; ++t) EXPECT_EQ(TrackKeyCount(n - 1, t), 0) << t;
        for (int m = 1; m <= n; ++m) EXPECT_EQ(ObjectSelected(1, m), m == n ? 1 : 0) << m;
        EXPECT_EQ(CurrentObject[1], n);
        EXPECT_EQ(LandscapeBoxNow(), box);
    }
}

// ---- Parts ----

// A 31 x 31 field over 3000 x 3000 (dx = dz = 100) at 0, but for a raised block at 100 that
// covers tile (2, 1) of division 2 (tiles 1000 wide, x from -1500, z from -1500) with the
// highest point, 300, at (1100, 0).
double PeakField(int i, int j) {
    if (i == 27 && j == 16) return 300;
    return i >= 20 && j >= 10 && j <= 22 ? 100 : 0;
}

TEST_F(LandscapeMesh, DivisionTwoCutsAFlatLandscapeIntoNineParts) {
    Field(31, 31, 3000, 3000, PeakField);
    BuildLandscapeObject();
    ASSERT_EQ(ObjectCount, 1);
    const std::vector<Tri> whole = Triangles(1, 1);

    FreshScene();
    AddTriangle(5000, "LANDSCAPE_3");  // a taken part name
    LandscapeDivision = 2;
    Reserve();
    BuildLandscapeObject();
    const int n = 2;
    ASSERT_EQ(ObjectCount, n + 8);
    EXPECT_EQ(ObjectName[n], "LANDSCAPE");
    const char* names[] = {"LANDSCAPE_2", "LANDSCAPE_3_2", "LANDSCAPE_4", "LANDSCAPE_5",
                           "LANDSCAPE_6", "LANDSCAPE_7",   "LANDSCAPE_8", "LANDSCAPE_9"};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(ObjectName[n + 1 + k], names[k]);
    EXPECT_EQ(TreeRowState[TreeRowOfObject(n)].depth, 0);
    EXPECT_EQ(TreeRowState[TreeRowOfObject(n)].fold, 1);
    for (int m = n + 1; m <= ObjectCount; ++m) {
        EXPECT_EQ(TreeRowState[TreeRowOfObject(m)].depth, 1) << m;
        EXPECT_EQ(ParentObjectOf(m), n) << m;
        EXPECT_GT(ObjectFacetCount[m], 0) << m;
        EXPECT_FALSE(ObjectTwoSided[m]) << m;
        for (int t = 0; t <= 6; ++t) EXPECT_EQ(TrackKeyCount(m - 1, t), 0) << m;
    }
    for (int m = 1; m <= ObjectCount; ++m) EXPECT_EQ(ObjectSelected(1, m), m >= n ? 1 : 0) << m;
    // Every triangle is in exactly one object, none lost along the tile borders.
    EXPECT_EQ(Triangles(n, ObjectCount), whole);
    // The highest point stays in the landscape; its box, raised above the bottom by the tile
    // alone, reaches down to it again (the oriented box's corner is at the top).
    bool peak = false;
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) peak |= At(p) == Corner{1100, 300, 0};
    EXPECT_TRUE(peak);
    EXPECT_EQ(ObjectBox(2, n), 0);
    EXPECT_EQ(ObjectCenter(n, 1), 150);
    EXPECT_EQ(ObjectOrientedBox(n, 0, 1), 300);
    EXPECT_EQ(ObjectOrientedBox(n, 1, 1), -300);
    // The extra point, used by no triangle, sits at the part's middle on the bottom.
    const std::int32_t extra = ObjectLastPoint[n];
    EXPECT_EQ(At(extra), (Corner{ObjectCenter(n, 0), 0, ObjectCenter(n, 2)}));
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        for (std::int32_t c : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]}) ASSERT_NE(c, extra);
}

TEST_F(PlanetMesh, PlanetPartsKeepEveryTriangle) {
    const int most[] = {0, 4, 8, 18, 27};
    Field(21, 21, 3000, 3000, [](int i, int j) { return double((i * 13 + j * 7) % 17); });
    BuildLandscapeObject();
    ASSERT_EQ(ObjectCount, 1);
    const std::vector<Tri> whole = Triangles(1, 1);
    for (int d = 1; d <= 4; ++d) {
        SCOPED_TRACE(d);
        FreshScene();
        LandscapeDivision = d;
        Reserve();
        BuildLandscapeObject();
        EXPECT_GE(ObjectCount, 2);
        EXPECT_LE(ObjectCount, most[d]);
        EXPECT_EQ(Triangles(1, ObjectCount), whole);
        for (int m = 2; m <= ObjectCount; ++m) EXPECT_EQ(ObjectName[m], "PLANET_" + std::to_string(m)) << m;
    }
}

TEST_F(LandscapeMesh, PartsStopAtTheObjectLimit) {
    // 4998 empty objects before: the landscape is object 4999, one part makes 5000 and the
    // cutting stops there with message 137.
    ObjectCount = 4998;
    for (int i = 1; i <= ObjectCount; ++i) {
        ObjectFirstPoint[i] = ObjectFirstFacet[i] = 1;
        ObjectName[i] = "E" + std::to_string(i);
        TreeObjectAt[i] = static_cast<std::int16_t>(i);
        TreeRowState[i] = {0, i, 0};
    }
    LandscapeDivision = 2;
    Field(31, 31, 3000, 3000, PeakField);
    BuildLandscapeObject();
    EXPECT_EQ(ObjectCount, MaxObjects);
    EXPECT_TRUE(QueuedMessage137());
    EXPECT_EQ(QueuedMessageCount, 1) << "the cutting stops at the first refusal";
    EXPECT_EQ(ObjectName[MaxObjects], "LANDSCAPE_2");
    EXPECT_EQ(ObjectSelected(1, MaxObjects), 1);
    EXPECT_EQ(ObjectFacetCount[4999] + ObjectFacetCount[5000], 2 * 30 * 30);
}

TEST_F(LandscapeMesh, RefusedRoomForPartsLeavesOnePiece) {
    LandscapeDivision = 2;
    Field(31, 31, 3000, 3000, PeakField);
    // The room for the landscape is made; the parts find no more memory.
    plat::SetFreeMemoryOverride(MemoryReserve + 1000);
    BuildLandscapeObject();
    EXPECT_EQ(ObjectCount, 1);
    EXPECT_TRUE(QueuedMessage137());
    EXPECT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(ObjectFacetCount[1], 2 * 30 * 30);
}

}  // namespace
