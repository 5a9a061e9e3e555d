// Leaving a transparent solid: where a ray that travels inside one object meets its surface
// again, for every kind; how the tracer follows a ray through glass (refraction at both
// surfaces, inner reflections, at most ten exit searches, two-sided objects left alone).
#include <cmath>
#include <optional>

#include "ray_scene_fixture.h"
#include "raytrace/ray_counters.h"
#include "raytrace/transparent_exit.h"
#include "render/facet_preparation.h"
#include "viewport/cell_masks.h"

namespace ray_geometry_test {
namespace {

struct Exit {
    V point, normal;
    double distance;
};

class TransparentExitTest : public RayScene {
protected:
    // The box [-h, h] x [-h, h] x [z0, z1] with every face cut into k x k squares of two facets,
    // wound outwards (AB x AC points out of the box). Faces in the order +x, -x, +y, -y, +z, -z;
    // square (i, j) of a face spans corner + i/k u + j/k v, its first facet below the diagonal.
    static int BoxMesh(double h, double z0, double z1, int k) {
        const double dz = z1 - z0;
        struct Face {
            V corner, u, v;
        };
        const Face faces[6] = {{{h, -h, z0}, {0, 2 * h, 0}, {0, 0, dz}},  {{-h, -h, z0}, {0, 0, dz}, {0, 2 * h, 0}},
                               {{-h, h, z0}, {0, 0, dz}, {2 * h, 0, 0}},  {{-h, -h, z0}, {2 * h, 0, 0}, {0, 0, dz}},
                               {{-h, -h, z1}, {2 * h, 0, 0}, {0, 2 * h, 0}}, {{-h, -h, z0}, {0, 2 * h, 0}, {2 * h, 0, 0}}};
        std::vector<test_scene::Point> pts;
        std::vector<test_scene::Facet> fs;
        for (const Face& f : faces) {
            auto at = [&](int i, int j) {
                const double a = static_cast<double>(i) / k, b = static_cast<double>(j) / k;
                pts.push_back({f.corner[0] + a * f.u[0] + b * f.v[0], f.corner[1] + a * f.u[1] + b * f.v[1],
                               f.corner[2] + a * f.u[2] + b * f.v[2]});
                return static_cast<int>(pts.size());
            };
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j) {
                    const int p00 = at(i, j), p10 = at(i + 1, j), p11 = at(i + 1, j + 1), p01 = at(i, j + 1);
                    fs.push_back({p00, p10, p11});
                    fs.push_back({p00, p11, p01});
                }
        }
        const int n = test_scene::AddObject(pts, fs, KindMesh);
        ObjectBox(0, n) = -h, ObjectBox(1, n) = h, ObjectBox(2, n) = -h, ObjectBox(3, n) = h;
        ObjectBox(4, n) = z0, ObjectBox(5, n) = z1;
        // The camera-space box the sectors are cut from: the object's box widened by 1.
        PlaceBox(n, {-h - 1, h + 1, z0 - 1}, {0, -2 * h - 2, 0}, {2 * h + 2, 0, 0}, {0, 0, dz + 2},
                 {0, 0, (z0 + z1) / 2});
        BuildFacetCellMasks(n);
        PrepareObjectFacets(n);
        ComputeObjectFacetSpheres(n);
        return n;
    }

    // The facet of square (i, j) of face `face` (order of BoxMesh), first or second of the pair.
    static int BoxFacet(int n, int k, int face, int i, int j, int second) {
        return ObjectFirstFacet[n] + face * 2 * k * k + 2 * (i * k + j) + second;
    }

    // The search from o along the unit d inside n; the arguments must stay as they were without exit.
    static std::optional<Exit> Leave(int n, V o, V d) {
        double x = o[0], y = o[1], z = o[2], nx = 77, ny = 77, nz = 77;
        HitDistance = 1234;
        IntersectObjectFromInside(d[0], d[1], d[2], n, x, y, z, nx, ny, nz);
        if (HitFound != 1) {
            EXPECT_EQ(HitFound, 0);
            ExpectNear({x, y, z}, o, "origin left alone");
            ExpectNear({nx, ny, nz}, {77, 77, 77}, "normal left alone");
            return std::nullopt;
        }
        return Exit{{x, y, z}, {nx, ny, nz}, HitDistance};
    }
};

// ---- Exits of the analytic kinds ----

struct ExitCase {
    const char* name;
    V origin, direction;
    bool found;
    V point, normal;
    double distance;
};

void ExpectExit(const std::optional<Exit>& got, const ExitCase& c) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(got.has_value(), c.found);
    if (!got) return;
    ExpectNear(got->point, c.point, "exit point", 1e-9);
    ExpectNear(got->normal, c.normal, "normal", 1e-9);
    EXPECT_NEAR(got->distance, c.distance, 1e-9);
}

TEST_F(TransparentExitTest, SphereLeavesAtTheFarCrossingWithItsRadiusVector) {
    const int n = Sphere({0, 0, 10}, 2);
    PrepareAnalyticObject(n);
    const double s = std::sqrt(0.5);
    const ExitCase cases[] = {
        {"straight through", {0, 0, 8}, {0, 0, 1}, true, {0, 0, 12}, {0, 0, 2}, 4},
        {"running away from it", {0, 0, 8}, {0, 0, -1}, false, {}, {}, 0},
        {"a chord of 45 degrees", {2, 0, 10}, {-s, s, 0}, true, {0, 2, 10}, {0, 2, 0}, 2 * std::sqrt(2.0)},
        {"along the surface", {2, 0, 10}, {0, 0, 1}, false, {}, {}, 0},
    };
    for (const ExitCase& c : cases) ExpectExit(Leave(n, c.origin, c.direction), c);
}

TEST_F(TransparentExitTest, PointSphereLeavesTheSphereOfItsEntryPoint) {
    // Two points drawn as spheres of radius 1; the ray is inside the second one's.
    const int n = test_scene::AddObject({{0, 0, 10}, {5, 0, 10}}, {}, KindMesh);
    ObjectRecordTable[n].PointsAsSpheres = 1;
    ObjectRecordTable[n].PointSphereRadius = 1;
    HitPointSphere = ObjectFirstPoint[n] + 1;
    ExpectExit(Leave(n, {4, 0, 10}, {1, 0, 0}), {"through its centre", {}, {}, true, {6, 0, 10}, {1, 0, 0}, 2});
    HitPointSphere = ObjectFirstPoint[n];
    ExpectExit(Leave(n, {-1, 0, 10}, {1, 0, 0}), {"the other sphere", {}, {}, true, {1, 0, 10}, {1, 0, 0}, 2});
}

TEST_F(TransparentExitTest, ClosedCylinderLeavesThroughItsMantleOrItsCaps) {
    // Base centre (0, -1, 10), axis (0, 2, 0), radius 1.
    const int n = AddPlaced(KindClosedCylinder, {-1, -1, 9}, {0, 2, 0}, {2, 0, 0}, {0, 0, 2}, {0, 0, 10});
    PrepareAnalyticObject(n);
    const V up{0, 2, 0}, down{0, -2, 0};
    const double s5 = 1 / std::sqrt(1.25), s17 = 1 / std::sqrt(17.0);
    const ExitCase cases[] = {
        {"up the axis: the top cap", {0, 0, 10}, {0, 1, 0}, true, {0, 1, 10}, up, 1},
        {"down the axis: the base cap", {0, 0, 10}, {0, -1, 0}, true, {0, -1, 10}, down, 1},
        {"top cap 5e-5 ahead is below its 0.0001", {0, 1 - 5e-5, 10}, {0, 1, 0}, false, {}, {}, 0},
        {"top cap 2e-4 ahead", {0, 1 - 2e-4, 10}, {0, 1, 0}, true, {0, 1, 10}, up, 2e-4},
        {"base cap 5e-5 ahead is beyond its 1e-5", {0, -1 + 5e-5, 10}, {0, -1, 0}, true, {0, -1, 10}, down, 5e-5},
        {"base cap 5e-6 ahead", {0, -1 + 5e-6, 10}, {0, -1, 0}, false, {}, {}, 0},
        {"across: the mantle", {0, 0, 10}, {1, 0, 0}, true, {1, 0, 10}, {1, 0, 0}, 1},
        {"slanting up to the mantle", {0, 0, 10}, {s5, 0.5 * s5, 0}, true, {1, 0.5, 10}, {1, 0, 0}, 1 / s5},
        {"steeply up: past the mantle's end to the cap", {0, 0, 10}, {s17, 4 * s17, 0}, true, {0.25, 1, 10}, up,
         0.25 / s17},
        // Caps are planes here: a crossing outside the radius counts.
        {"no radius test on the cap", {1.5, 0.5, 10}, {0, 1, 0}, true, {1.5, 1, 10}, up, 0.5},
    };
    for (const ExitCase& c : cases) ExpectExit(Leave(n, c.origin, c.direction), c);
}

TEST_F(TransparentExitTest, TubeLeavesThroughItsInnerWallOuterWallOrRing) {
    // Base centre (0, -1, 10), axis (0, 2, 0), outer radius 1; its first two points 0.5 apart
    // make the wall that thick, so the inner radius is 0.5.
    const int n = AddPlaced(KindTube, {-1, -1, 9}, {0, 2, 0}, {2, 0, 0}, {0, 0, 2}, {0, 0, 10}, {{0, 0, 0}, {0.5, 0, 0}});
    PrepareAnalyticObject(n);
    const double h = std::sqrt(1 - 0.75 * 0.75);
    const ExitCase cases[] = {
        {"towards the axis: the inner wall", {0.75, 0, 10}, {-1, 0, 0}, true, {0.5, 0, 10}, {-0.5, 0, 0}, 0.25},
        {"away from the axis: the outer wall", {0.75, 0, 10}, {1, 0, 0}, true, {1, 0, 10}, {1, 0, 0}, 0.25},
        {"past the hollow: the outer wall", {0.75, 0, 10}, {0, 0, 1}, true, {0.75, 0, 10 + h}, {0.75, 0, h}, h},
        {"up in the wall: the ring", {0.75, 0, 10}, {0, 1, 0}, true, {0.75, 1, 10}, {0, 2, 0}, 1},
        {"down in the wall: the ring", {0.75, 0, 10}, {0, -1, 0}, true, {0.75, -1, 10}, {0, -2, 0}, 1},
        {"the inner wall 5e-5 ahead is passed by", {0.5 + 5e-5, 0, 10}, {-1, 0, 0}, true, {-1, 0, 10}, {-1, 0, 0},
         1.5 + 5e-5},
    };
    for (const ExitCase& c : cases) ExpectExit(Leave(n, c.origin, c.direction), c);
}

TEST_F(TransparentExitTest, KindsWithoutAnInsideNeverLeave) {
    const int disc = AddPlaced(KindDisc, {-1, -1, 9.5}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, {0, 0, 10});
    const int open = AddPlaced(KindOpenCylinder, {-1, -1, 9}, {0, 2, 0}, {2, 0, 0}, {0, 0, 2}, {0, 0, 10});
    const int plane = PlaneAt(10);
    for (int n : {disc, open, plane}) {
        PrepareAnalyticObject(n);
        for (V d : {V{0, 0, 1}, V{0, 1, 0}, V{1, 0, 0}, V{0, -1, 0}}) {
            SCOPED_TRACE(ObjectKind[n]);
            EXPECT_FALSE(Leave(n, {0, 0, 10}, d).has_value());
        }
    }
}

// ---- Exits of meshes ----

TEST_F(TransparentExitTest, ClosedCubeLeavesThroughTheFacetAheadWhateverItsFacing) {
    const int n = BoxMesh(2, 8, 12, 1);
    ASSERT_EQ(ObjectFacetCount[n], 12);
    struct Case {
        const char* name;
        V origin, direction;
        int face, second;
        V point, normal;
        double distance;
    };
    const Case cases[] = {
        {"+z, below the diagonal", {0.5, -0.5, 10}, {0, 0, 1}, 4, 0, {0.5, -0.5, 12}, {0, 0, 16}, 2},
        {"+z, above the diagonal", {-0.5, 0.5, 10}, {0, 0, 1}, 4, 1, {-0.5, 0.5, 12}, {0, 0, 16}, 2},
        {"-x, above the diagonal", {0, 1, 9}, {-1, 0, 0}, 1, 1, {-2, 1, 9}, {-16, 0, 0}, 2},
        // Just refracted in through the front: the facet it starts on is no exit.
        {"from the front face to the back", {0.5, -0.5, 8}, {0, 0, 1}, 4, 0, {0.5, -0.5, 12}, {0, 0, 16}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = Leave(n, c.origin, c.direction);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(ShadedFacet, BoxFacet(n, 1, c.face, 0, 0, c.second));
        ExpectNear(got->point, c.point, "exit point");
        ExpectNear({HitPointX, HitPointY, HitPointZ}, c.point, "hit point");
        ExpectNear(got->normal, c.normal, "normal");
        EXPECT_NEAR(got->distance, c.distance, 1e-12);
    }
}

TEST_F(TransparentExitTest, SmoothMeshGivesTheInterpolatedNormalEvenOnFlatFacets) {
    const int n = BoxMesh(2, 8, 12, 1);
    const int f = BoxFacet(n, 1, 4, 0, 0, 0);  // +z: A (-2, -2), B (2, -2), C (2, 2)
    FacetCornerNormalAX[f] = 0, FacetCornerNormalAY[f] = 0, FacetCornerNormalAZ[f] = 1;
    FacetCornerNormalBX[f] = 1, FacetCornerNormalBY[f] = 0, FacetCornerNormalBZ[f] = 1;
    FacetCornerNormalCX[f] = 0, FacetCornerNormalCY[f] = 1, FacetCornerNormalCZ[f] = 1;
    MarkCornerNormalsWritten();
    FacetFlatFlag[f] = 1;
    ObjectRecordTable[n].Smooth = 1;
    // (1, 0): P - A = (3, 2) = v (4, 0) + w (4, 4): w = 0.5, v = 0.25.
    struct Case {
        int interpolation;
        V normal;
    };
    for (const Case c : {Case{1, {0.25, 0.5, 1}}, Case{0, {0, 0, 16}}}) {
        ObjectInterpolationOn = static_cast<std::int16_t>(c.interpolation);
        const auto got = Leave(n, {1, 0, 10}, {0, 0, 1});
        ASSERT_TRUE(got.has_value());
        ExpectNear(got->normal, c.normal, c.interpolation ? "smoothed" : "plane normal");
    }
    ObjectInterpolationOn = 0;
}

TEST_F(TransparentExitTest, ConvexMeshTakesTheFirstExitInFacetOrder) {
    // Two squares facing +z, the farther one first: the nearer is the true exit.
    std::vector<test_scene::Point> pts = {{-1, -1, 14}, {1, -1, 14}, {1, 1, 14}, {-1, -1, 12}, {1, -1, 12}, {1, 1, 12}};
    const int n = test_scene::AddObject(pts, {{1, 2, 3}, {4, 5, 6}}, KindMesh);
    PlaceBox(n, {-2, 2, 11}, {0, -4, 0}, {4, 0, 0}, {0, 0, 4}, {0, 0, 13});
    PrepareObjectFacets(n);
    struct Case {
        int convex;
        double z;
        int facet;
    };
    for (const Case c : {Case{0, 12, 1}, Case{1, 14, 0}}) {
        ObjectRecordTable[n].Convex = static_cast<std::uint8_t>(c.convex);
        const auto got = Leave(n, {0.5, -0.5, 10}, {0, 0, 1});
        ASSERT_TRUE(got.has_value()) << c.convex;
        EXPECT_NEAR(got->point[2], c.z, 1e-12) << c.convex;
        EXPECT_EQ(ShadedFacet, ObjectFirstFacet[n] + c.facet) << c.convex;
    }
}

TEST_F(TransparentExitTest, LargeMeshFindsTheExitOfTheReflectedRayFromTheLastExit) {
    const int n = BoxMesh(2, 8, 12, 2);  // 48 facets: searched by sectors
    ASSERT_EQ(ObjectFacetCount[n], 48);
    const double s = 1 / std::sqrt(5.0);
    // From (-1, 0.3, 9) along (2, 0, 1) / sqrt 5 to the face x = 2 at z = 10.5 ...
    auto first = Leave(n, {-1, 0.3, 9}, {2 * s, 0, s});
    ASSERT_TRUE(first.has_value());
    ExpectNear(first->point, {2, 0.3, 10.5}, "first exit");
    EXPECT_EQ(ShadedFacet, BoxFacet(n, 2, 0, 1, 1, 1));  // +x, square y 0..2, z 10..12, above its diagonal
    EXPECT_GT(first->normal[0], 0);
    // ... mirrored there, on to the face z = 12 at x = -1, in cells the first ray never passed.
    auto second = Leave(n, first->point, {-2 * s, 0, s});
    ASSERT_TRUE(second.has_value());
    ExpectNear(second->point, {-1, 0.3, 12}, "exit after the inner reflection");
    EXPECT_EQ(ShadedFacet, BoxFacet(n, 2, 4, 0, 1, 0));  // +z, square x -2..0, y 0..2, below its diagonal
    EXPECT_NEAR(second->distance, 1.5 / s, 1e-9);
}

// ---- Through glass in the tracer ----

class GlassTraceTest : public TransparentExitTest {
protected:
    // The secondary rays (exit searches included) of one sample from the camera along d, with
    // the analytic object n prepared as the image pass prepares it.
    static std::uint64_t SecondaryRaysAlong(int n, V d) {
        PrepareSceneForRender();
        PrepareAnalyticObject(n);
        RayDepth = 0, HitObject = 0;
        ReflectionCount = 0, TransparencyCount = 0;
        const std::uint64_t before = SecondaryRayCount;
        TraceRay(0, 0, 0, d[0], d[1], d[2], 1.0, 0, false, 0);
        return SecondaryRayCount - before;
    }
};

TEST_F(GlassTraceTest, ExitSearchesPerTransparencyRay) {
    struct Case {
        const char* name;
        bool cylinder, twoSided;
        V direction;
        std::uint64_t rays;
    };
    // The camera ray, the searches inside, the ray that goes on. A fibre along z keeps a ray that
    // entered its base cap at a small angle by total internal reflection at its mantle.
    const Case cases[] = {
        {"sphere: one exit", false, false, {0, 0, 1}, 1 + 1 + 1},
        {"two-sided sphere: no search", false, true, {0, 0, 1}, 1 + 0 + 1},
        {"fibre: ten searches, then on", true, false, Unit({0.04, 0, 1}), 1 + 10 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int n = c.cylinder ? CylinderAlongZ(KindClosedCylinder, {0, 0, 10}, 1000, 1) : Sphere({0, 0, 20}, 5);
        Colour(n, 1, 1, 1);
        Glass(n, 1, 1.5);
        ObjectTwoSided[n] = c.twoSided;
        EXPECT_EQ(SecondaryRaysAlong(n, c.direction), c.rays);
    }
}

// Snell's law in the plane y = 0 by angles: the direction at angle a (from +z towards +x) meets
// a surface whose normal on the ray's side has the angle nrm; the angle of the bent direction
// with the index ratio `ratio` (entered / left).
double Bend(double a, double nrm, double ratio) {
    const double facing = nrm + M_PI;  // into the surface
    const double incidence = a - facing;
    return facing + std::asin(std::sin(incidence) / ratio);
}

TEST_F(TransparentExitTest, RedSphereOnThePredictedPathShowsThroughGlass) {
    // Glass sphere centre (0, 0, 20), radius 5; the ray of pixel (100, 60) enters it off centre.
    const V c{0, 0, 20};
    const double r = 5;
    const V d0 = PixelRay(100, 60);
    const double b = d0[2] * c[2];
    const double t0 = b - std::sqrt(b * b - c[2] * c[2] + r * r);
    const V p1{t0 * d0[0], 0, t0 * d0[2]};
    const double a0 = std::atan2(d0[0], d0[2]);
    const double a1 = Bend(a0, std::atan2(p1[0] - c[0], p1[2] - c[2]), 1.5);
    // Inside, the chord to the far side is 2 r cos(angle to the inward normal).
    const double n1 = std::atan2(c[0] - p1[0], c[2] - p1[2]);
    const double chord = 2 * r * std::cos(a1 - n1);
    const V p2{p1[0] + chord * std::sin(a1), 0, p1[2] + chord * std::cos(a1)};
    const double a2 = Bend(a1, std::atan2(c[0] - p2[0], c[2] - p2[2]), 1 / 1.5);
    ASSERT_NEAR(std::remainder(a0 - a2, 2 * M_PI), 0.705, 0.01) << "2 (51.7 - 31.5) degrees of deviation";

    const int glass = Sphere(c, r);
    Colour(glass, 0.5, 0.5, 0.5);
    Glass(glass, 1, 1.5);
    // The red sphere 15 along the exit path, then the same 2 to the side of it.
    const V target{p2[0] + 15 * std::sin(a2), 0, p2[2] + 15 * std::cos(a2)};
    const int red = Sphere(target, 0.5);
    Colour(red, 1, 0, 0);
    Render();
    const int onPath[3] = {Pixel(100, 60, 0), Pixel(100, 60, 1), Pixel(100, 60, 2)};
    for (int a = 0; a < 3; ++a) ObjectBoxCorners(red, 0, a) += a == 0 ? 2 * std::cos(a2) : a == 2 ? -2 * std::sin(a2) : 0;
    ObjectCenter(red, 0) += 2 * std::cos(a2), ObjectCenter(red, 2) -= 2 * std::sin(a2);
    ComputeObjectBoundingSphere(red, ObjectCenter(red, 0), ObjectCenter(red, 1), ObjectCenter(red, 2));
    Render();
    const int offPath[3] = {Pixel(100, 60, 0), Pixel(100, 60, 1), Pixel(100, 60, 2)};
    // The glass passes half of each channel on the way in and half on the way out: a quarter of
    // the red behind it, over whatever the glass itself shows.
    EXPECT_NEAR(onPath[0] - offPath[0], 64, 2);
    EXPECT_EQ(onPath[1], offPath[1]);
    EXPECT_EQ(onPath[2], offPath[2]);
    EXPECT_EQ(ObjectIdBuffer(100, 60), glass);
}

}  // namespace
}  // namespace ray_geometry_test
