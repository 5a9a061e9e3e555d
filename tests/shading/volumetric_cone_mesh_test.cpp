// The cone meshes that volumetric spot lights carry through a ray-traced render, and the gizmo
// boxes they get back afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "environment/volumetric_spot_meshes.h"
#include "spot_light_fixture.h"

namespace {

using ray_geometry_test::V;
using namespace spot_light_test;
using ray_geometry_test::ExpectNear;

// These tests drive PrepareVolumetricSpotMeshes, which with 0 turns the mesh of a volumetric spot
// light into a long cone and with 1 turns it back into the gizmo box. Both shapes live in the
// light's own range of the shared point and facet pools, so a test adds a light, makes the calls
// and reads the pools directly. Whether a cone is built depends on three render settings and on
// the light's own tables. Restoring depends on an earlier build instead, so the order of the two
// calls matters.
constexpr double Deg = 0.017453292519943295;

class SpotConeMesh : public ray_geometry_test::GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        // With these values a cone is built; the case tables depart from them to show what
        // prevents it.
        ShadeMode = 2, VolumetricSpotlightOn = 1, AutostereoRender = 0;
    }
    // No cones left standing for the next test.
    void TearDown() override { PrepareVolumetricSpotMeshes(1); }
    // Angles are in degrees: a1 raises the axis, a2 then turns it about y, and angle is the full
    // opening. The returned index serves the light tables and the object tables alike.
    static int VolumetricSpot(V centre, double a1, double a2, double angle) {
        const int n = AddLight(3, centre, a1, a2, angle);
        LightRecordTable[n].Volumetric = 1;
        return n;
    }
    static V Point(std::int32_t p) { return {PointX[p], PointY[p], PointZ[p]}; }
};

// Every edge of a closed, consistently wound mesh is met once in each direction.
void ExpectClosedMesh(int n) {
    // Counts each edge by direction. A facet (5, 6, 7) records 5-6, 6-7 and 7-5, so the neighbour
    // across the first edge must record 6-5. A hole leaves an edge without its reverse, and a
    // flipped facet records a direction twice.
    std::map<std::pair<int, int>, int> directed;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        const int c[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(c[i], ObjectFirstPoint[n]);
            EXPECT_LE(c[i], ObjectLastPoint[n]);
            ++directed[{c[i], c[(i + 1) % 3]}];
        }
    }
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
        // Looks up with count() because operator[] would insert the absent edge into the map being
        // walked.
        EXPECT_EQ(directed.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
    }
}

TEST_F(SpotConeMesh, ConeOpensFromTheLightAlongItsDirection) {
    struct Case {
        const char* what;
        double a1, a2, angle;
        V axis;
        // Radius of the base at distance 100000: a 40-degree cone gives 100000 tan 20, about
        // 36397. An opening of 200 is held at 179.9, since the tangent of its half, 100 degrees,
        // would be negative.
        double radius;
    } cases[] = {
        {"along +z", 0, 90, 40, {0, 0, 1}, 100000 * std::tan(20 * Deg)},
        {"raised 30 degrees", 30, 0, 60, {std::cos(30 * Deg), std::sin(30 * Deg), 0}, 100000 * std::tan(30 * Deg)},
        {"wider than 179.9", 0, 90, 200, {0, 0, 1}, 100000 * std::tan(89.95 * Deg)},
        // Turned first about z (raising x towards +y), then about y (x towards +z): the raised
        // axis (cos 30, sin 30, 0) turns about y by 60 degrees.
        {"raised 30 degrees, then turned 60 about y", 30, 60, 40,
         {std::cos(30 * Deg) * std::cos(60 * Deg), std::sin(30 * Deg), std::cos(30 * Deg) * std::sin(60 * Deg)},
         100000 * std::tan(20 * Deg)},
    };
    for (const Case& c : cases) {
        test_scene::FreshScene();
        const V centre = {10, 20, 30};
        const int n = VolumetricSpot(centre, c.a1, c.a2, c.angle);
        PrepareVolumetricSpotMeshes(0);
        // The layout is fixed: the apex first, then the centre of the base, then the ring.
        const std::int32_t p = ObjectFirstPoint[n];
        ExpectNear(Point(p), centre, c.what, 1e-9);
        const V base = {centre[0] + 1e5 * c.axis[0], centre[1] + 1e5 * c.axis[1], centre[2] + 1e5 * c.axis[2]};
        ExpectNear(Point(p + 1), base, c.what, 1e-6);
        for (std::int32_t q = p + 2; q <= ObjectLastPoint[n]; ++q) {
            const V v = {PointX[q] - base[0], PointY[q] - base[1], PointZ[q] - base[2]};
            // A zero dot product puts the ring point in the plane through the base centre at right
            // angles to the axis. The tolerance grows with the radius, which exceeds 1e8 in the
            // widest case.
            EXPECT_NEAR(v[0] * c.axis[0] + v[1] * c.axis[1] + v[2] * c.axis[2], 0, 1e-6 * c.radius) << c.what;
            EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), c.radius, 1e-9 * c.radius) << c.what;
        }
        EXPECT_EQ(ObjectFacetCount[n], GizmoFacets);
        ExpectClosedMesh(n);
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            // The cone clears both facet flags; the gizmo's own values have to return with the
            // restore.
            EXPECT_EQ(FacetEdgeFlags[f], 0);
            EXPECT_EQ(FacetFlatFlag[f], 0);
        }
        PrepareVolumetricSpotMeshes(1);
    }
}

TEST_F(SpotConeMesh, RingPointsGoRoundTheAxisInEqualSteps) {
    const int n = VolumetricSpot({0, 0, 0}, 0, 0, 40);  // along +x: ring points (L, R sin, R cos)
    PrepareVolumetricSpotMeshes(0);
    const double r = 1e5 * std::tan(20 * Deg);
    // The apex and the base centre take two of the points, which leaves GizmoPoints - 2 for the
    // ring: 18 sides, 20 degrees apart. Point 0 lies towards +z and the ring turns from there
    // towards +y.
    for (int i = 0; i < GizmoPoints - 2; ++i) {
        const std::int32_t q = ObjectFirstPoint[n] + 2 + i;
        const double t = i * 2 * 3.141592653589793 / (GizmoPoints - 2);
        ExpectNear(Point(q), {1e5, r * std::sin(t), r * std::cos(t)}, "ring point", 1e-6);
    }
}

TEST_F(SpotConeMesh, OnlyVolumetricSpotsThatAreOnOfARayTracedRenderChange) {
    // Each case differs from the building combination in exactly one value, so a failure points at
    // the condition that was ignored.
    struct Case {
        const char* what;
        int on, kind, volumetric, shadeMode, volumetricOn, autostereo;
    } cases[] = {
        {"light off", 0, 3, 1, 2, 1, 0},
        {"not volumetric", 1, 3, 0, 2, 1, 0},
        {"a point light", 1, 2, 1, 2, 1, 0},
        {"scan-line renderer", 1, 3, 1, 1, 1, 0},
        {"volumetric light off", 1, 3, 1, 2, 0, 0},
        {"autostereogram", 1, 3, 1, 2, 1, 1},
    };
    for (const Case& c : cases) {
        test_scene::FreshScene();
        const int n = VolumetricSpot({5, 5, 5}, 0, 0, 40);
        LightOn[n] = static_cast<std::int16_t>(c.on);
        LightKind[n] = static_cast<std::int16_t>(c.kind);
        LightRecordTable[n].Volumetric = static_cast<std::uint8_t>(c.volumetric);
        ShadeMode = static_cast<std::int16_t>(c.shadeMode);
        VolumetricSpotlightOn = static_cast<std::uint8_t>(c.volumetricOn);
        AutostereoRender = static_cast<std::int16_t>(c.autostereo);
        // The marker goes in after the light is made, so a write to x by either call shows up. A
        // cone, for one, would put the apex at x = 5.
        for (std::int32_t q = ObjectFirstPoint[n]; q <= ObjectLastPoint[n]; ++q) PointX[q] = -7;
        PrepareVolumetricSpotMeshes(0);
        PrepareVolumetricSpotMeshes(1);
        for (std::int32_t q = ObjectFirstPoint[n]; q <= ObjectLastPoint[n]; ++q) EXPECT_EQ(PointX[q], -7) << c.what;
    }
}

TEST_F(SpotConeMesh, RestoreGivesTheGizmoBoxAboutTheCentre) {
    const int n = VolumetricSpot({100, 200, 300}, 0, 0, 40);
    // The box reaches 8 from the centre, the HaloRadius and not the smaller Radius: x runs from
    // 100 - 8 = 92 to 108.
    LightRecordTable[n].Radius = 6, LightRecordTable[n].HaloRadius = 8;
    // The build has to come first, because a restore alone writes no box.
    PrepareVolumetricSpotMeshes(0);
    PrepareVolumetricSpotMeshes(1);
    const std::int32_t p = ObjectFirstPoint[n];
    // Five rings from y = 208 down to 192 in steps of 4, each (x, z) = (-, -), (-, +), (+, +), (+, -).
    const double corners[4][2] = {{92, 292}, {92, 308}, {108, 308}, {108, 292}};
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 4; ++j)
            ExpectNear(Point(p + 4 * k + j), {corners[j][0], 208.0 - 4 * k, corners[j][1]}, "gizmo point");
    EXPECT_EQ(ObjectFacetCount[n], GizmoFacets);
    ExpectClosedMesh(n);
    // The top quad faces up.
    const std::int32_t f = ObjectFirstFacet[n];
    const V a = Point(FacetCornerA[f]), b = Point(FacetCornerB[f]), c = Point(FacetCornerC[f]);
    // The y component of (b - a) x (c - a). Corners (92, 292), (92, 308), (108, 308) in (x, z)
    // give 16 * 16 - 0 * 16 = 256, so that winding faces up.
    const double ny = (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]);
    EXPECT_GT(ny, 0);
}

TEST_F(SpotConeMesh, ALightWithoutAGizmoRangeIsLeftAlone) {
    // Ranges that are not a gizmo's (too few points, a facet count other than 2N - 4) are not
    // rewritten, so nothing beyond the light's own part of the pools can change.
    struct Case {
        const char* what;
        // Three points with 2 facets satisfy 2N - 4, so that case can only be refused for its
        // point count; the other has enough points and fails on the facets.
        int points, facets;
    } cases[] = {{"three points", 3, 2}, {"facets short", GizmoPoints, GizmoFacets - 2}};
    for (const Case& c : cases) {
        test_scene::FreshScene();
        const int n = VolumetricSpot({3, 3, 3}, 0, 0, 40);
        // Only the counts change. The first and last point indices stay, so the loop below still
        // covers the light's whole range.
        ObjectPointCount[n] = c.points, ObjectFacetCount[n] = c.facets;
        PrepareVolumetricSpotMeshes(0);
        PrepareVolumetricSpotMeshes(1);
        for (std::int32_t q = ObjectFirstPoint[n]; q <= ObjectLastPoint[n]; ++q) EXPECT_EQ(PointX[q], 0) << c.what;
    }
}

// The gizmos come back exactly for the lights that got cones, whatever changed in between.
TEST_F(SpotConeMesh, GizmosComeBackForExactlyTheLightsThatGotCones) {
    struct Case {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing; they reach the
        // light through n and the settings through globals.
        void (*between)(int n);  // what happens between the two calls
    } cases[] = {
        {"nothing", [](int) {}},
        {"the renderer changed", [](int) { ShadeMode = 1; }},
        {"volumetric light switched off", [](int) { VolumetricSpotlightOn = 0; }},
        {"autostereogram chosen", [](int) { AutostereoRender = 1; }},
        {"the light switched off", [](int n) { LightOn[n] = 0; }},
        {"the light made plain", [](int n) { LightRecordTable[n].Volumetric = 0; }},
        {"a second build", [](int) { PrepareVolumetricSpotMeshes(0); }},
    };
    for (const Case& c : cases) {
        test_scene::FreshScene();
        // Earlier cases may have changed these settings, and this case's build needs them.
        ShadeMode = 2, VolumetricSpotlightOn = 1, AutostereoRender = 0;
        const int n = VolumetricSpot({100, 200, 300}, 10, 20, 40);
        LightRecordTable[n].Radius = 6, LightRecordTable[n].HaloRadius = 8;
        // Gives the facets a varied pattern before the build clears it. In the second-build case
        // the flags are already zero when the build runs again, so saving them afresh would lose
        // this pattern.
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            FacetEdgeFlags[f] = static_cast<std::uint8_t>(f % 8), FacetFlatFlag[f] = static_cast<std::uint8_t>(f % 2);
        PrepareVolumetricSpotMeshes(0);
        const std::int32_t p = ObjectFirstPoint[n];
        // Proves that a cone stands, its base centre near x = 92642; without one the checks after
        // the restore would mean little.
        ASSERT_NEAR(PointX[p + 1], 100 + 1e5 * std::cos(10 * Deg) * std::cos(20 * Deg), 1e-6) << c.what;
        c.between(n);
        PrepareVolumetricSpotMeshes(1);
        for (std::int32_t q = p; q <= ObjectLastPoint[n]; ++q) {
            EXPECT_LE(std::abs(PointX[q] - 100), 8) << c.what;
            EXPECT_LE(std::abs(PointY[q] - 200), 8) << c.what;
            EXPECT_LE(std::abs(PointZ[q] - 300), 8) << c.what;
        }
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            EXPECT_EQ(FacetEdgeFlags[f], f % 8) << c.what << " facet " << f;
            EXPECT_EQ(FacetFlatFlag[f], f % 2) << c.what << " facet " << f;
        }
        // Makes the light qualify again, so that the second restore can do nothing only because
        // the first one used up the record of standing cones.
        ShadeMode = 2, VolumetricSpotlightOn = 1, AutostereoRender = 0;
        LightOn[n] = 1, LightRecordTable[n].Volumetric = 1;
        for (std::int32_t q = p; q <= ObjectLastPoint[n]; ++q) PointX[q] = -7;
        PrepareVolumetricSpotMeshes(1);  // no cones stand: nothing to do
        EXPECT_EQ(PointX[p], -7) << c.what;
    }
}

TEST_F(SpotConeMesh, RestoreWithoutBuildChangesNothing) {
    const int n = VolumetricSpot({5, 5, 5}, 0, 0, 40);
    for (std::int32_t q = ObjectFirstPoint[n]; q <= ObjectLastPoint[n]; ++q) PointX[q] = -7;
    // The light meets every condition for a cone, yet without a build there is nothing to put
    // back.
    PrepareVolumetricSpotMeshes(1);
    for (std::int32_t q = ObjectFirstPoint[n]; q <= ObjectLastPoint[n]; ++q) EXPECT_EQ(PointX[q], -7);
}

}  // namespace
