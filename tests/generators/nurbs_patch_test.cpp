// The patch surface model: its mesh sizes, the control-point index helpers against the point
// layout, the tessellation (values, the points it may and may not write, the two pools) and the
// facets' edge flags; a damaged record is left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "../model/object_scene.h"
#include "generators/nurbs_patch.h"
#include "model/capacity.h"
#include "model/catmull_rom.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"

using namespace test_scene;

namespace {

class NurbsPatchTest : public ::testing::Test {
protected:
    void SetUp() override { FreshScene(); }

    // A patch object of the record's sizes whose points are the flat grid x = a, y = b (mesh
    // column a, row b), z = 0, with its facets; as the newest object.
    static int AddPatch(int columns, int rows, int s, bool closed) {
        const NurbsCounts c = NurbsMeshCounts(columns, rows, s, closed);
        std::vector<Point> points;
        for (int a = 0; a < c.p; ++a)
            for (int b = 0; b < c.q; ++b) points.push_back({double(a), double(b), 0});
        std::vector<Facet> facets(static_cast<std::size_t>(c.facets), Facet{1, 2, 3});
        const int n = AddObject(points, facets, KindPatch);
        NurbsRecordTable[n] = NurbsRecord{static_cast<int16_t>(columns), static_cast<int16_t>(rows),
                                          static_cast<uint8_t>(s), static_cast<uint8_t>(closed ? 1 : 0)};
        WriteNurbsFacets(n);
        return n;
    }
    // Mesh point (a, b) of patch n.
    static int32_t Mesh(int n, int a, int b) {
        return ObjectFirstPoint[n] + a * static_cast<int32_t>(NurbsMeshCounts(NurbsRecordTable[n]).q) + b;
    }
    static std::vector<double> Pool(const std::vector<double>& x, const std::vector<double>& y,
                                    const std::vector<double>& z) {
        std::vector<double> out;
        for (int32_t p = 1; p <= ObjectLastPoint[ObjectCount]; ++p) out.insert(out.end(), {x[p], y[p], z[p]});
        return out;
    }
    static std::vector<double> Current() { return Pool(PointX, PointY, PointZ); }
    static std::vector<double> Rest() { return Pool(RestPointX, RestPointY, RestPointZ); }
    // Gives every control point of n a coordinate of its own, the in-between points a marker.
    static void ScatterControlPoints(int n, double marker) {
        for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointX[p] = PointY[p] = PointZ[p] = marker;
        const NurbsRecord& r = NurbsRecordTable[n];
        for (int u = 1; u <= r.Columns; ++u)
            for (int v = 1; v <= r.Rows; ++v) {
                const int32_t i = NurbsControlPointIndex(n, u, v);
                PointX[i] = 10 * u + std::sin(v);
                PointY[i] = 10 * v + std::cos(u * v);
                PointZ[i] = (u * 7 + v * 3) % 5;
            }
    }
};

TEST_F(NurbsPatchTest, MeshSizesFollowTheRecord) {
    const struct {
        int columns, rows, s;
        bool closed;
        int64_t p, q, points, facets;
    } cases[] = {
        {4, 4, 2, false, 10, 10, 100, 162}, {4, 4, 2, true, 12, 10, 120, 216},
        {3, 3, 0, true, 3, 3, 9, 12},       {4, 4, 0, false, 4, 4, 16, 18},
        {4, 4, 5, false, 19, 19, 361, 648}, {20, 20, 15, false, 305, 305, 93025, 184832},
        {4, 3, 2, false, 10, 7, 70, 108},
    };
    for (const auto& c : cases) {
        const NurbsCounts n = NurbsMeshCounts(c.columns, c.rows, c.s, c.closed);
        EXPECT_EQ(n.p, c.p) << c.columns << "x" << c.rows << " s " << c.s << " closed " << c.closed;
        EXPECT_EQ(n.q, c.q);
        EXPECT_EQ(n.points, c.points);
        EXPECT_EQ(n.facets, c.facets);
    }
}

TEST_F(NurbsPatchTest, ControlPointsStandWhereTheLayoutPutsThem) {
    AddTriangle(0);  // the patch does not start at point 1
    const int n = AddPatch(4, 3, 2, false);
    const int32_t first = ObjectFirstPoint[n];
    const struct {
        int offset;
        bool control;
        int u, v;
    } cases[] = {{0, true, 1, 1}, {21, true, 2, 1}, {24, true, 2, 2}, {22, false, 0, 0}, {7, false, 0, 0},
                 {6, true, 1, 3}, {69, true, 4, 3}, {9, false, 0, 0}, {63, true, 4, 1},  {1, false, 0, 0}};
    for (const auto& c : cases) {
        int32_t u = 0, v = 0;
        EXPECT_EQ(IsNurbsControlPoint(n, first + c.offset), c.control) << c.offset;
        EXPECT_EQ(NurbsControlPointOfIndex(n, first + c.offset, u, v), c.control) << c.offset;
        if (!c.control) continue;
        EXPECT_EQ(u, c.u) << c.offset;
        EXPECT_EQ(v, c.v) << c.offset;
        EXPECT_EQ(NurbsControlPointIndex(n, c.u, c.v), first + c.offset);
    }
    // The last control point ends an open patch; a closed one has s x q points after it.
    EXPECT_EQ(NurbsControlPointIndex(n, 4, 3), ObjectLastPoint[n]);
    const int m = AddPatch(4, 3, 2, true);
    EXPECT_EQ(NurbsControlPointIndex(m, 1, 1), ObjectFirstPoint[m]);
    EXPECT_EQ(ObjectLastPoint[m] - NurbsControlPointIndex(m, 4, 3), 2 * 7);
}

TEST_F(NurbsPatchTest, PointOfIndexInvertsTheIndexOverEveryControlPoint) {
    for (int s : {0, 1, 15})
        for (bool closed : {false, true}) {
            FreshScene();
            AddTriangle(0);
            const int n = AddPatch(5, 4, s, closed);
            // Every point of the object, once: a control point exactly where some (u, v) lands.
            std::set<int32_t> controls;
            for (int u = 1; u <= 5; ++u)
                for (int v = 1; v <= 4; ++v) {
                    const int32_t p = NurbsControlPointIndex(n, u, v);
                    int32_t gu = 0, gv = 0;
                    ASSERT_TRUE(NurbsControlPointOfIndex(n, p, gu, gv)) << s << " " << closed;
                    EXPECT_EQ(gu, u);
                    EXPECT_EQ(gv, v);
                    controls.insert(p);
                }
            for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
                EXPECT_EQ(IsNurbsControlPoint(n, p), controls.count(p) == 1) << "s " << s << " point " << p;
        }
}

TEST_F(NurbsPatchTest, InBetweenPointsFollowTheCatmullRomSegments) {
    // Two control columns 10 apart, each at y = 0, 10, 20, 30.
    const int n = AddPatch(2, 4, 1, false);
    for (int u = 1; u <= 2; ++u)
        for (int v = 1; v <= 4; ++v) {
            const int32_t i = NurbsControlPointIndex(n, u, v);
            PointX[i] = 10 * (u - 1), PointY[i] = 10 * (v - 1), PointZ[i] = 0;
        }
    TessellateNurbsPatch(n, false);
    // The end span repeats its end point: (0, 0, 10, 20) at t = 0.5.
    EXPECT_DOUBLE_EQ(PointY[Mesh(n, 0, 1)], 4.375);
    EXPECT_DOUBLE_EQ(PointY[Mesh(n, 0, 3)], 15);
    EXPECT_DOUBLE_EQ(PointY[Mesh(n, 0, 5)], 30 - 4.375);
    // Across the columns, with both ends repeated, halfway: x = 5, at every row.
    for (int b = 0; b < 7; ++b) {
        EXPECT_DOUBLE_EQ(PointX[Mesh(n, 1, b)], 5) << b;
        EXPECT_DOUBLE_EQ(PointY[Mesh(n, 1, b)], PointY[Mesh(n, 0, b)]) << b;
    }
}

TEST_F(NurbsPatchTest, AClosedPatchWrapsAroundItsFirstColumn) {
    const int n = AddPatch(3, 2, 1, true);
    const double x[3] = {0, 30, 10};
    for (int u = 1; u <= 3; ++u)
        for (int v = 1; v <= 2; ++v) PointX[NurbsControlPointIndex(n, u, v)] = x[u - 1];
    TessellateNurbsPatch(n, false);
    const auto segment = [](double p0, double p1, double p2, double p3) { return CatmullRomAt(0.5, p0, p1, p2, p3); };
    // Mesh columns 1, 3 and 5 lie in the spans 1-2, 2-3 and 3-1.
    EXPECT_DOUBLE_EQ(PointX[Mesh(n, 1, 0)], segment(10, 0, 30, 10));
    EXPECT_DOUBLE_EQ(PointX[Mesh(n, 3, 1)], segment(0, 30, 10, 0));
    EXPECT_DOUBLE_EQ(PointX[Mesh(n, 5, 0)], segment(30, 10, 0, 30));
}

TEST_F(NurbsPatchTest, WithoutSubdivisionNothingMoves) {
    const int n = AddPatch(4, 4, 0, false);
    ScatterControlPoints(n, 0);
    const std::vector<double> before = Current();
    TessellateNurbsPatch(n, false);
    EXPECT_EQ(Current(), before);
}

TEST_F(NurbsPatchTest, OneControlPointReachesTwoSpansEachWay) {
    AddTriangle(0);
    const int n = AddPatch(8, 8, 2, false);
    AddTriangle(5);
    ScatterControlPoints(n, -1);
    const std::vector<double> others = [] {
        std::vector<double> v;
        for (int32_t p = ObjectFirstPoint[3]; p <= ObjectLastPoint[3]; ++p) v.insert(v.end(), {PointX[p], PointY[p]});
        return v;
    }();
    TessellateNurbsPatch(n, false);
    const std::vector<double> before = Current();
    const int u0 = 4, v0 = 5, s = 2;
    PointZ[NurbsControlPointIndex(n, u0, v0)] += 7;
    TessellateNurbsPatch(n, false);
    int changed = 0;
    for (int a = 0; a < 22; ++a)
        for (int b = 0; b < 22; ++b) {
            const int32_t p = Mesh(n, a, b);
            if (PointZ[p] == before[3 * (p - 1) + 2]) continue;
            ++changed;
            // Span k (from 1) runs from control point k to k + 1; a control point reaches the
            // spans k - 2 .. k + 1. Points of a control column or row lie in two spans.
            const auto reached = [s](int m, int k0) {
                const int span = m / (s + 1) + 1;
                const bool inSpan = span >= k0 - 2 && span <= k0 + 1;
                return inSpan || (m % (s + 1) == 0 && span - 1 >= k0 - 2 && span - 1 <= k0 + 1);
            };
            EXPECT_TRUE(reached(a, u0) && reached(b, v0)) << "mesh point " << a << ", " << b;
        }
    EXPECT_GT(changed, 1);
    // Control points and the neighbours keep their values.
    for (int u = 1; u <= 8; ++u)
        for (int v = 1; v <= 8; ++v) {
            const int32_t i = NurbsControlPointIndex(n, u, v);
            EXPECT_EQ(PointX[i], 10 * u + std::sin(v));
        }
    std::vector<double> after;
    for (int32_t p = ObjectFirstPoint[3]; p <= ObjectLastPoint[3]; ++p)
        after.insert(after.end(), {PointX[p], PointY[p]});
    EXPECT_EQ(after, others);
    EXPECT_EQ(PointX[ObjectLastPoint[1]], before[3 * (ObjectLastPoint[1] - 1)]);
}

TEST_F(NurbsPatchTest, TheRestFlagWritesTheRestPoolOnly) {
    const int n = AddPatch(3, 3, 3, false);
    ScatterControlPoints(n, 99);
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        RestPointX[p] = PointX[p] + 100, RestPointY[p] = PointY[p], RestPointZ[p] = PointZ[p];
    const std::vector<double> current = Current();
    TessellateNurbsPatch(n, true);
    EXPECT_EQ(Current(), current);
    // The rest pool's in-between points follow the rest control points: 100 further along x.
    std::vector<double> rest = Rest();
    TessellateNurbsPatch(n, false);
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        EXPECT_NEAR(RestPointX[p], PointX[p] + 100, 1e-9) << p;
        EXPECT_DOUBLE_EQ(RestPointY[p], PointY[p]) << p;
    }
    EXPECT_NE(rest, current);
}

TEST_F(NurbsPatchTest, EdgeFlagsShowEveryGridLineOnceAndNoDiagonal) {
    for (bool closed : {false, true}) {
        FreshScene();
        const int n = AddPatch(3, 3, 0, closed);
        const int32_t first = ObjectFirstPoint[n];
        std::map<std::pair<int32_t, int32_t>, int> shown;
        for (int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            const int32_t c[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
            for (int e = 0; e < 3; ++e) {
                if (FacetEdgeFlags[f] & (1 << e)) continue;
                const int32_t a = c[e] - first, b = c[(e + 1) % 3] - first;
                ++shown[{std::min(a, b), std::max(a, b)}];
            }
            EXPECT_EQ(FacetFlatFlag[f], 0);
        }
        // The grid lines of the 3 x 3 net (point a q + b): along V within a column, along U
        // within a row; a closed net also joins column 2 back to column 0.
        std::map<std::pair<int32_t, int32_t>, int> grid;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                if (b < 2) grid[{3 * a + b, 3 * a + b + 1}] = 1;
                if (a < 2) grid[{3 * a + b, 3 * (a + 1) + b}] = 1;
                if (closed && a == 2) grid[{b, 6 + b}] = 1;
            }
        if (!closed) {
            EXPECT_EQ(shown, grid);
            continue;
        }
        // Closed: column 0 is both the first column and the end of the last strip; every other
        // line once, every line shown, no diagonal.
        for (const auto& [edge, count] : grid) EXPECT_GE(shown[edge], 1) << edge.first << "-" << edge.second;
        for (const auto& [edge, count] : shown) EXPECT_EQ(grid.count(edge), 1u) << edge.first << "-" << edge.second;
    }
}

TEST_F(NurbsPatchTest, ADamagedRecordIsLeftAlone) {
    const struct {
        const char* name;
        int columns, rows, s;
        bool closed;
        int pointsMissing;
    } cases[] = {
        {"counts larger than the object", 6, 6, 3, false, 0},
        {"one column", 1, 4, 2, false, 0},
        {"closed with two columns", 2, 3, 1, true, 0},
        {"a point short", 4, 4, 2, false, 1},
    };
    for (const auto& c : cases) {
        FreshScene();
        AddTriangle(0);
        // The object as a sound 4 x 4 patch of s = 2, then its record or range damaged.
        const int n = AddPatch(4, 4, 2, false);
        ObjectPointCount[n] -= c.pointsMissing;
        ObjectLastPoint[n] -= c.pointsMissing;
        NurbsRecordTable[n] = NurbsRecord{static_cast<int16_t>(c.columns), static_cast<int16_t>(c.rows),
                                          static_cast<uint8_t>(c.s), static_cast<uint8_t>(c.closed)};
        if (c.pointsMissing) NurbsRecordTable[n] = NurbsRecord{4, 4, 2, 0};
        EXPECT_FALSE(NurbsPatchIsSound(n)) << c.name;
        const std::vector<double> before = Current(), rest = Rest();
        TessellateNurbsPatch(n, false);
        TessellateNurbsPatch(n, true);
        EXPECT_EQ(Current(), before) << c.name;
        EXPECT_EQ(Rest(), rest) << c.name;
    }
}

}  // namespace
