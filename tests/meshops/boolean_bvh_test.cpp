// The facet hierarchy against a pass over every facet: on a cut and welded pair of bumpy spheres
// (slivers and all) and on a facet that stands almost along an axis, seeded points get the same
// class both ways, the pass over every facet judging inside and outside by the winding number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "boolean_fixture.h"
#include "closed_mesh.h"
#include "meshops/boolean_bvh.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "solid_shapes.h"

using namespace test_scene;

namespace {

// ---- the pass over every facet ----------------------------------------------------------------

bool Holds(std::int32_t f, const Point& c) {
    const std::int32_t k[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
    const Point g = {(PointX[k[0]] + PointX[k[1]] + PointX[k[2]]) / 3, (PointY[k[0]] + PointY[k[1]] + PointY[k[2]]) / 3,
                     (PointZ[k[0]] + PointZ[k[1]] + PointZ[k[2]]) / 3};
    if (std::fabs(g[0] - c[0]) <= 0.00001 && std::fabs(g[1] - c[1]) <= 0.00001 && std::fabs(g[2] - c[2]) <= 0.00001)
        return true;
    const Point n = {FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f]};
    const double s = n[0] * (g[0] - c[0]) + n[1] * (g[1] - c[1]) + n[2] * (g[2] - c[2]);
    return std::fabs(s) < 0.00001 * std::min(1.0, Length(n)) && PointInFacetPlane(f, c[0], c[1], c[2]);
}

// On the surface when some facet holds c; else inside when the winding number of the facets about
// c is above one half. Outside first of all when c lies 0.001 beyond the box of the mesh's points.
std::uint8_t ClassByAll(const Point& c, int other) {
    for (int k = 0; k < 3; ++k) {
        double lo = 1e300, hi = -1e300;
        for (std::int32_t p = ObjectFirstPoint[other]; p <= ObjectLastPoint[other]; ++p) {
            const double v = k == 0 ? PointX[p] : (k == 1 ? PointY[p] : PointZ[p]);
            lo = std::min(lo, v), hi = std::max(hi, v);
        }
        if (c[k] - lo < -0.001 || c[k] - hi > 0.001) return ClassOutside;
    }
    for (std::int32_t f = ObjectFirstFacet[other]; f <= ObjectLastFacet[other]; ++f)
        if (Holds(f, c)) return ClassOnSurface;
    return WindingNumber(Triangles({other}), c) > 0.5 ? ClassInside : ClassOutside;
}

// ---- seeded points ----------------------------------------------------------------------------

// Points that test every path: the other mesh's own corners and points on its facets (some moved
// off the plane by tiny and by small steps), the first mesh's corners (the cut points among
// them lie on the surface) and centroids, and points scattered through the box.
std::vector<Point> SeededPoints(int mesh, int other, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Point> c;
    for (std::int32_t p = ObjectFirstPoint[mesh]; p <= ObjectLastPoint[mesh]; p += 3) c.push_back(At(p));
    for (std::int32_t f = ObjectFirstFacet[mesh]; f <= ObjectLastFacet[mesh]; f += 7) {
        const Point a = At(FacetCornerA[f]), b = At(FacetCornerB[f]), d = At(FacetCornerC[f]);
        c.push_back({(a[0] + b[0] + d[0]) / 3, (a[1] + b[1] + d[1]) / 3, (a[2] + b[2] + d[2]) / 3});
    }
    for (std::int32_t p = ObjectFirstPoint[other]; p <= ObjectLastPoint[other]; p += 5) c.push_back(At(p));
    const double steps[] = {0, 1e-7, -1e-7, 1e-5, -1e-4, 0.01};
    for (std::int32_t f = ObjectFirstFacet[other]; f <= ObjectLastFacet[other]; f += 3) {
        const Point a = At(FacetCornerA[f]), b = At(FacetCornerB[f]), d = At(FacetCornerC[f]);
        double u = unit(random), v = unit(random);
        if (u + v > 1) u = 1 - u, v = 1 - v;
        const Point n = CrossP(Minus(b, a), Minus(d, a));
        const double len = Length(n);
        if (len == 0) continue;
        const double step = steps[f % 6];
        Point q;
        for (int k = 0; k < 3; ++k) q[k] = a[k] + u * (b[k] - a[k]) + v * (d[k] - a[k]) + step * n[k] / len;
        c.push_back(q);
    }
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (std::int32_t p = ObjectFirstPoint[other]; p <= ObjectLastPoint[other]; ++p)
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], At(p)[k]), hi[k] = std::max(hi[k], At(p)[k]);
    for (int i = 0; i < 300; ++i) {
        Point q;
        for (int k = 0; k < 3; ++k) q[k] = lo[k] - 1 + (hi[k] - lo[k] + 2) * unit(random);
        c.push_back(q);
    }
    return c;
}

// A sphere whose corners are moved in or out along their direction by up to 8 % (seeded).
Solid BumpySphere(double radius, unsigned seed) {
    Solid s = SphereSolid(radius, 14, 18);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> k(0.92, 1.08);
    for (Point& p : s.points) {
        const double f = k(random);
        for (double& v : p) v *= f;
    }
    return s;
}

class FacetHierarchyMatches : public BooleanFixture {};

TEST_F(FacetHierarchyMatches, ThePassOverEveryFacetOnACutPairOfBumpySpheres) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        FreshScene();
        const Solid sa = BumpySphere(30, seed), sb = Placed(BumpySphere(25, seed + 10), {0.3, 0.2, 0.1}, {22, 9, -4});
        const int a = AddObject(sa.points, sa.facets), b = AddObject(sb.points, sb.facets);
        ASSERT_TRUE(CutPair(221, a, b));
        CloseBooleanProgressForm();
        for (auto [mesh, other] : {std::pair{a, b}, std::pair{b, a}}) {
            ComputeFacetPlanes(other);
            int classes[3] = {0, 0, 0};
            for (const Point& c : SeededPoints(mesh, other, seed)) {
                const std::uint8_t expected = ClassByAll(c, other);
                ++classes[expected];
                ASSERT_EQ(ClassifyPointAgainstMesh(c[0], c[1], c[2], other), expected)
                    << "at " << c[0] << ", " << c[1] << ", " << c[2];
            }
            // The seeded points reach every class.
            EXPECT_GT(classes[ClassOutside], 50);
            EXPECT_GT(classes[ClassInside], 50);
            EXPECT_GT(classes[ClassOnSurface], 50);
        }
    }
}

// A facet in the plane 100 x = 0.00002 z leans 0.000002 over its height of 10: the in-facet
// test drops z, so a point within the plane tolerance may stand up to half a unit along z from
// the plane point it tests, 0.4 above the facet's top corner. The pass over every facet holds
// such a point on the surface, and so does the hierarchy, though the point lies outside the box
// of the leaning facet's solid (a second solid, away along x, makes the mesh's box tall enough
// and fills a leaf of its own).
TEST_F(FacetHierarchyMatches, AFacetAlmostAlongAnAxisReachesBeyondItsCorners) {
    // The first edge runs along y, so the test of the leaning facet 2-1-3 projects along z.
    const Solid lean = Outward({"lean",
                                {{0, 0, 0}, {0, 10, 0}, {0.000002, 0, 10}, {5, 5, 8},
                                 {100, 0, 0}, {100, 10, 0}, {100, 0, 12}, {105, 5, 6}},
                                {{2, 1, 3}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}, {6, 5, 7}, {5, 6, 8}, {6, 7, 8}, {7, 5, 8}}});
    ASSERT_EQ(lean.facets[0], (Facet{2, 1, 3}));
    const int n = AddObject(lean.points, lean.facets);
    ComputeFacetPlanes(n);
    const struct {
        Point c;
        std::uint8_t expected;
    } cases[] = {
        {{0.00000199, 0.001, 10.4}, ClassOnSurface},
        {{0.00000199, 0.001, 10.6}, ClassOutside},
        {{0.000001, 5, 5}, ClassOnSurface},
        {{1, 4, 4}, ClassInside},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassByAll(c.c, n), c.expected) << c.c[2];
        EXPECT_EQ(ClassifyPointAgainstMesh(c.c[0], c.c[1], c.c[2], n), c.expected) << c.c[2];
    }
}

}  // namespace
