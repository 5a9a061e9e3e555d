// The bounding-sphere and box tests of meshes: which rays pass, which box faces count, and the
// sectors of the box a ray is found to pass through.
#include <bitset>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "geometry_fixture.h"
#include "raytrace/point_spheres.h"

namespace ray_geometry_test {
namespace {

// The box x -2..2, y -2..2, z 8..12 about (0, 0, 10): P0 (-2, 2, 8), E1 (0, -4, 0) down along y,
// E2 (4, 0, 0) along x, E3 (0, 0, 4) along z; sectors of side 1.
class BoxTest : public GeometryTest {
protected:
    static int BoxMesh(int facets) {
        return AddPlaced(KindMesh, {-2, 2, 8}, {0, -4, 0}, {4, 0, 0}, {0, 0, 4}, {0, 0, 10}, {}, facets);
    }
    // Sector of a point inside that box: quarters i1 down from y = 2, i2 from x = -2, i3 from z = 8.
    static int SectorOf(V p) {
        const int i1 = static_cast<int>(std::floor(2 - p[1])), i2 = static_cast<int>(std::floor(p[0] + 2)),
                  i3 = static_cast<int>(std::floor(p[2] - 8));
        return 4 * i1 + i2 + 16 * i3;
    }
    static std::uint64_t Mask(std::initializer_list<int> sectors) {
        std::uint64_t m = 0;
        for (int s : sectors) m |= std::uint64_t{1} << s;
        return m;
    }
    static std::string Sectors(std::uint64_t m) {
        std::string s;
        for (int k = 0; k < 64; ++k)
            if (m >> k & 1) s += std::to_string(k) + " ";
        return s;
    }
    // The box test as a hit search runs it: sphere first (its flag B), then the box.
    static void BoxTestFrom(int n, V o, V d, double nearest) {
        NewRay(o, d);
        HitDistance = nearest;
        RayHitsBoundingSphere(n, d[0], d[1], d[2]);
        IntersectFlagA = 0;
        IntersectFlagC = 255;
        MeshSectorRayMask[n] = 0xdead;
        IntersectMeshFacets(n, d[0], d[1], d[2]);
    }
};

TEST_F(BoxTest, BoundingSphereIsEnteredAheadAndStrictlyWithinItsRadius) {
    const int n = BoxMesh(1);
    ObjectBoundRadius2[n] = 4;  // about (0, 0, 10)
    struct Case {
        V origin, dir;
        int hit, inside;
    };
    for (Case c : {Case{{2, 0, 0}, {0, 0, 1}, 0, 0},     // touches: L2 - p^2 = R2
                   Case{{1.9, 0, 0}, {0, 0, 1}, 1, 0},   // passes within
                   Case{{0, 0, 0}, {0, 0, -1}, 0, 0},    // sphere behind
                   Case{{0, 0, 9}, {0, 0, -1}, 1, 255},  // starts inside: any direction
                   Case{{0, 0, 12}, {1, 0, 0}, 1, 255}}) {
        NewRay(c.origin, c.dir);
        IntersectFlagA = 1;
        IntersectFlagB = 77;
        RayHitsBoundingSphere(n, c.dir[0], c.dir[1], c.dir[2]);
        EXPECT_EQ(BoundSphereHit, c.hit) << c.origin[0] << " " << c.origin[2];
        EXPECT_EQ(IntersectFlagB, c.inside) << c.origin[0] << " " << c.origin[2];
        EXPECT_EQ(IntersectFlagA, 0);
    }
}

TEST_F(BoxTest, SectorsOfACameraRayUpToTheNearestHit) {
    const int n = BoxMesh(40);
    const V d = Unit({0.5, 0.5, 10});  // x = y = z / 20: i1 = 1, i2 = 2 all the way
    struct Case {
        const char* name;
        V origin, dir;
        double nearest;
        std::uint64_t sectors;
    };
    for (Case c : {Case{"whole box", {0, 0, 0}, d, NoHitDistance, Mask({6, 22, 38, 54})},
                   Case{"cut at a hit at 10", {0, 0, 0}, d, 10, Mask({6, 22})},
                   Case{"from inside, forwards", {0.5, 0.5, 9.5}, {0, 0, 1}, 0.1, Mask({22, 38, 54})},
                   Case{"from inside, backwards", {0.5, 0.5, 9.5}, {0, 0, -1}, 0.1, Mask({22, 6})},
                   Case{"missing the box", {0, 0, 0}, {1, 0, 0}, NoHitDistance, 0}}) {
        BoxTestFrom(n, c.origin, c.dir, c.nearest);
        EXPECT_EQ(Sectors(MeshSectorRayMask[n]), Sectors(c.sectors)) << c.name;
        EXPECT_EQ(IntersectFlagA, c.sectors ? 1 : 0) << c.name;
    }
}

TEST_F(BoxTest, SmallMeshStopsAtTheFirstFaceAndMarksNothing) {
    const int n = BoxMesh(39);
    const V d = Unit({0.5, 0.5, 10});
    BoxTestFrom(n, {0, 0, 0}, d, NoHitDistance);
    EXPECT_EQ(IntersectFlagA, 1);
    EXPECT_EQ(MeshSectorRayMask[n], 0xdeadu);
    EXPECT_NEAR(RayParam, 8 / d[2], 1e-12);  // the near face z = 8, tested first
}

TEST_F(BoxTest, WhichFaceCrossingsCount) {
    const int n = BoxMesh(1);
    struct Case {
        const char* name;
        V origin, dir;
        int inside, nearestMode, cut;
        double nearest;
        int counted;
    };
    for (Case c : {
             Case{"through the corner P0 (u = v = 0)", {-3, 1, 7}, {1, 1, 1}, 0, 0, 0, NoHitDistance, 1},
             Case{"through the far corner (u = v = 1)", {3, -1, 13}, {-1, -1, -1}, 0, 0, 0, NoHitDistance, 0},
             // Grazing the edge z = 12, y = -2: u = 1 on the face z = 12, v = 1 on the face y = -2.
             Case{"along the far edge only", {0, -3, 11}, {0, 1, 1}, 0, 0, 0, NoHitDistance, 0},
             Case{"along the near edge only", {0, 3, 7}, {0, -1, 1}, 0, 0, 0, NoHitDistance, 1},
             Case{"starting on a face", {0, 0, 8}, {0, 0, -1}, 255, 1, 0, NoHitDistance, 0},
             Case{"starting just inside a face", {0, 0, 8.001}, {0, 0, -1}, 255, 1, 0, NoHitDistance, 1},
             Case{"light before the box", {0, 0, 0}, {0, 0, 4}, 0, 0, 0, NoHitDistance, 0},
             Case{"parallel light before the box", {0, 0, 0}, {0, 0, 4}, 0, 1, 0, NoHitDistance, 1},
             Case{"light behind the box", {0, 0, 0}, {0, 0, 10}, 0, 0, 0, NoHitDistance, 1},
             Case{"nearest hit at the face", {0, 0, 0}, {0, 0, 1}, 0, 1, 255, 8, 0},
             Case{"nearest hit behind the face", {0, 0, 0}, {0, 0, 1}, 0, 1, 255, 8.5, 1},
             Case{"nearest hit ignored", {0, 0, 0}, {0, 0, 1}, 0, 1, 0, 8, 1},
             Case{"from the far side", {0, 0, 20}, {0, 0, -1}, 0, 1, 255, NoHitDistance, 1},
             // From inside the box a near face is no entry unless the origin counts as inside.
             Case{"inside, not marked inside", {0, 0, 10}, {0, 0, -1}, 0, 1, 0, NoHitDistance, 0},
             Case{"inside, marked inside", {0, 0, 10}, {0, 0, -1}, 255, 1, 0, NoHitDistance, 1},
         }) {
        NewRay(c.origin, c.dir);
        IntersectFlagB = static_cast<std::uint8_t>(c.inside);
        IntersectFlagC = static_cast<std::uint8_t>(c.cut);
        NearestHitMode = static_cast<std::int16_t>(c.nearestMode);
        HitDistance = c.nearest;
        IntersectMeshFacets(n, c.dir[0], c.dir[1], c.dir[2]);
        EXPECT_EQ(IntersectFlagA, c.counted) << c.name;
    }
}

TEST_F(BoxTest, BoxTestWithoutMarkingLeavesTheMaskAlone) {
    const int n = BoxMesh(40);
    MeshSectorsOn = 0;
    BoxTestFrom(n, {0, 0, 0}, {0, 0, 1}, NoHitDistance);
    EXPECT_EQ(IntersectFlagA, 1);
    EXPECT_EQ(MeshSectorRayMask[n], 0xdeadu);
}

// Seeded rays from outside and inside the box: the marked sectors are exactly those that points
// sampled densely along the ray (between the origin or entry and the exit or the nearest hit)
// lie in.
TEST_F(BoxTest, MarkedSectorsAreThoseTheRayPasses) {
    const int n = BoxMesh(64);
    std::mt19937 rng(38);
    std::uniform_real_distribution<double> in(-1.95, 1.95), out(-9, 9), unit(0, 1);
    for (int k = 0; k < 60; ++k) {
        const bool inside = k % 3 == 0;
        V o = inside ? V{in(rng), in(rng), 10 + in(rng)} : V{out(rng), out(rng), 10 + out(rng)};
        const V target{in(rng), in(rng), 10 + in(rng)};
        const V d = Unit({target[0] - o[0], target[1] - o[1], target[2] - o[2]});
        const double nearest = k % 4 == 1 ? 3 + 8 * unit(rng) : NoHitDistance;
        BoxTestFrom(n, o, d, nearest);
        const bool fromInside = (IntersectFlagB & 1) != 0;
        // Slab interval of the box along the ray; the search limit only applies from outside.
        double t0 = 0, t1 = 1e9;
        const double lo[3] = {-2, -2, 8}, hi[3] = {2, 2, 12};
        for (int a = 0; a < 3; ++a) {
            double ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta), t1 = std::min(t1, tb);
        }
        if (!fromInside) t1 = std::min(t1, nearest);
        std::uint64_t want = 0;
        const int steps = 20000;
        for (int s = 1; s < steps && t0 < t1; ++s) {
            const double t = t0 + (t1 - t0) * s / steps;
            want |= std::uint64_t{1} << SectorOf({o[0] + t * d[0], o[1] + t * d[1], o[2] + t * d[2]});
        }
        EXPECT_EQ(Sectors(MeshSectorRayMask[n]), Sectors(want)) << "ray " << k;
    }
}

class PointSphereTest : public BoxTest {
protected:
    // A mesh of the given points drawn as spheres of radius r, with the box of BoxTest or the
    // given one; MeshWorkX filled for a camera at the origin.
    static int Spheres(const std::vector<V>& points, double r, int facets, V p0 = {-2, 2, 8}, V e3 = {0, 0, 4},
                       V centre = {0, 0, 10}) {
        const int n = AddPlaced(KindMesh, p0, {0, -4, 0}, {4, 0, 0}, e3, centre, points, facets);
        ObjectRecordTable[n].PointsAsSpheres = 1;
        ObjectRecordTable[n].PointSphereRadius = static_cast<float>(r);
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            MeshWorkX[p] = PointX[p] * PointX[p] + PointY[p] * PointY[p] + PointZ[p] * PointZ[p];
        return n;
    }
};

TEST_F(PointSphereTest, CameraRayHitsTheNearestSphereOutsideTheCamera) {
    const int n = Spheres({{0, 0, 20}, {0, 0, 10}, {0, 0, 0.5}}, 1, 1);
    const int first = ObjectFirstPoint[n];
    IntersectPointSpheresPrimary(n);
    ASSERT_EQ(HitFound, 1);
    EXPECT_EQ(HitObject, n);
    EXPECT_EQ(HitPointSphere, first + 1);
    EXPECT_DOUBLE_EQ(HitDistance, 9);
    ExpectNear(HitPoint(), {0, 0, 9}, "point");
    ExpectNear(HitNormal(), {0, 0, -1}, "normal");
    EXPECT_EQ(HitCacheRefreshed, 0);

    // The sphere about (0, 0, 0.5) holds the camera and is not seen.
    const int around = Spheres({{0, 0, 0.5}}, 1, 1);
    NewRay({0, 0, 0}, {0, 0, 1});
    IntersectPointSpheresPrimary(around);
    EXPECT_EQ(HitFound, 0);
}

TEST_F(PointSphereTest, LargeMeshTriesOnlyPointsOfTheRaysSectors) {
    // Along the view axis the ray passes sectors 10, 26, 42, 58. The point at z = 9 claims sector
    // 0 only, so it is not tried; the one at z = 10 claims sector 26.
    const int n = Spheres({{0, 0, 9}, {0, 0, 10}, {0, 0, 11}}, 1, 40);
    const int p = ObjectFirstPoint[n];
    FacetSectorMask[p] = Mask({0}), FacetSectorMask[p + 1] = Mask({26}), FacetSectorMask[p + 2] = Mask({26});
    MeshSectorMask[n] = Mask({0, 26});
    IntersectPointSpheresPrimary(n);
    ASSERT_EQ(HitFound, 1);
    EXPECT_EQ(HitPointSphere, p + 1);
    EXPECT_DOUBLE_EQ(HitDistance, 9);
    EXPECT_EQ(Sectors(MeshSectorRayMask[n]), Sectors(Mask({10, 26, 42, 58})));

    // No sector of the object on the ray: nothing is tried.
    MeshSectorMask[n] = Mask({0});
    NewRay({0, 0, 0}, {0, 0, 1});
    IntersectPointSpheresPrimary(n);
    EXPECT_EQ(HitFound, 0);
}

TEST_F(PointSphereTest, SecondaryRaysAndTheMeshTheyLeave) {
    // Box z 8..22 about (0, 0, 15) around two spheres on the axis.
    const int n = Spheres({{0, 0, 10}, {0, 0, 20}}, 1, 1, {-2, 2, 8}, {0, 0, 14}, {0, 0, 15});
    const int first = ObjectFirstPoint[n];
    struct Case {
        const char* name;
        V origin, dir;
        bool leaving, convex, hit;
        double t;
        int point;
    };
    for (Case c : {Case{"arriving", {0, 0, 0}, {0, 0, 1}, false, false, true, 9, 0},
                   Case{"leaving a convex mesh", {0, 0, 5}, {0, 0, 1}, true, true, false, 0, 0},
                   Case{"leaving a concave mesh", {0, 0, 5}, {0, 0, 1}, true, false, true, 4, 0},
                   Case{"between the spheres, backwards", {0, 0, 15}, {0, 0, -1}, true, false, true, 4, 0},
                   Case{"from inside a sphere", {0, 0, 19.5}, {0, 0, 1}, true, false, false, 0, 0},
                   Case{"missing the bounding sphere", {30, 0, 0}, {0, 0, 1}, false, false, false, 0, 0}}) {
        NewRay(c.origin, c.dir);
        if (c.leaving) HitObject = static_cast<std::int16_t>(n);
        ObjectRecordTable[n].Convex = c.convex ? 1 : 0;
        IntersectMeshObject(n);
        ASSERT_EQ(HitFound, c.hit ? 1 : 0) << c.name;
        if (!c.hit) continue;
        EXPECT_DOUBLE_EQ(HitDistance, c.t) << c.name;
        EXPECT_EQ(HitPointSphere, first + c.point) << c.name;
        EXPECT_EQ(NearestHitObject, n) << c.name;
        EXPECT_EQ(HitCacheObject[3], n) << c.name;
        EXPECT_EQ(HitCacheRefreshed, 255) << c.name;
    }
}

}  // namespace
}  // namespace ray_geometry_test
