// Exact hits of spheres, discs, cylinders, tubes and planes by camera and secondary rays, the
// per-image constants they use, and the stretches that rays run inside fire cylinders.
#include <cmath>
#include <string>

#include "geometry_fixture.h"
#include "raytrace/analytic_objects.h"

namespace ray_geometry_test {
namespace {

// Places simple objects with round dimensions, so that expected numbers can be worked out by hand.
// A test places its objects, calls PrepareAnalyticObject on them to fill AnalyticConstants, then
// starts a ray and calls an Intersect function directly on one object. Results come back through
// globals such as HitFound, HitDistance and HitObject, so each ray has to begin from a fresh
// state. FireTest builds on this with a cylinder marked as fire and reads VolumeHitList instead.
class AnalyticTest : public GeometryTest {
protected:
    // Sphere of radius r about c (E1 = (2r, 0, 0)).
    static int Sphere(V c, double r) {
        // The edges start at the corner (-r, +r, -r) from the centre and the second runs
        // downwards, so corner plus half their sum is c. For c = (0, 0, 10) and r = 2 the corner
        // is (-2, 2, 8).
        return AddPlaced(KindSphere, {c[0] - r, c[1] + r, c[2] - r}, {2 * r, 0, 0}, {0, -2 * r, 0}, {0, 0, 2 * r}, c);
    }
    // Disc about (0, 0, 10) in the plane z = 10, E1 (4, 0, 0), E2 (0, 4, 0): N = (0, 0, 16), r = 2.
    static int Disc() { return AddPlaced(KindDisc, {-2, -2, 10}, {4, 0, 0}, {0, 4, 0}, {0, 0, 0}, {0, 0, 10}); }
    // Cylinder (or tube of wall width w) with bottom centre (0, -1, 10), axis (0, 2, 0), radius 1.
    static int Cylinder(int kind, double w = 0) {
        // Half of the two cross edges added to the corner gives the bottom centre: (-1, -1, 9) +
        // (1, 0, 1) = (0, -1, 10). The wall width travels in the x of the last argument's second
        // vector.
        return AddPlaced(kind, {-1, -1, 9}, {0, 2, 0}, {2, 0, 0}, {0, 0, 2}, {0, 0, 10}, {{0, 0, 0}, {w, 0, 0}});
    }
    // The plane y = -1: normal (0, 1, 0), constant -1.
    static int PlaneBelow() {
        const int n = AddPlaced(KindPlane, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, -1, 0});
        BoxPlaneNormalX(n, 0) = 0, BoxPlaneNormalY(n, 0) = 1, BoxPlaneNormalZ(n, 0) = 0;
        // The plane is N . P = D; its placed point gives (0, 1, 0) . (0, -1, 0) = -1.
        BoxPlaneD(n, 0) = -1;
        return n;
    }
};

TEST_F(AnalyticTest, ConstantsOfEachKind) {
    const int sphere = Sphere({3, 4, 12}, 2);
    const int cylinder = Cylinder(KindClosedCylinder);
    const int tube = Cylinder(KindTube, 0.5);
    // Tilted: Cb = (1, 0, 5), A = (0, 3, 4); squared distance of the camera from the axis line
    // |Cb|^2 - (Cb . A)^2 / |A|^2 = 26 - 400 / 25 = 10.
    const int tilted = AddPlaced(KindOpenCylinder, {0, 0, 5}, {0, 3, 4}, {2, 0, 0}, {0, 0, 0}, {1, 1.5, 7});
    for (int n : {sphere, cylinder, tube, tilted}) PrepareAnalyticObject(n);
    EXPECT_DOUBLE_EQ(AnalyticConstants(sphere, 0), 4);
    EXPECT_DOUBLE_EQ(AnalyticConstants(sphere, 1), 2);
    // Squared distance of the centre from the camera, which sits at the origin: 169.
    EXPECT_DOUBLE_EQ(AnalyticConstants(sphere, 2), 9 + 16 + 144);
    // Cylinder: Cb, r^2 = 1, H2 = 4, k = A . Cb = -2, q = (0, 0, -10), q . q = 100, ri^2 = r^2.
    const double want[11] = {0, -1, 10, 1, 4, -2, 0, 0, -10, 100, 1};
    // q is the camera's offset square to the axis: A * k / H2 - Cb = (0, -1, 0) - (0, -1, 10) =
    // (0, 0, -10).
    for (int i = 0; i <= 10; ++i) EXPECT_DOUBLE_EQ(AnalyticConstants(cylinder, i), want[i]) << i;
    EXPECT_DOUBLE_EQ(AnalyticConstants(tube, 10), 0.25);  // (1 - 0.5)^2
    // By the same formula q = (0, 3, 4) * 20 / 25 - (1, 0, 5) = (-1, 2.4, -1.8), whose square is
    // 10. The factor 0.8 has no exact binary form, hence the tolerance.
    EXPECT_NEAR(AnalyticConstants(tilted, 9), 10, 1e-12);
    // The third edge is zero for this object, so the radius of 1 has to be found without it.
    EXPECT_DOUBLE_EQ(AnalyticConstants(tilted, 3), 1);
}

TEST_F(AnalyticTest, TubeWallWiderThanItsRadiusTakesTheDifference) {
    // The wall exceeds the radius by 0.5, so the squared inner radius equals that of a tube with
    // wall 0.5.
    const int tube = Cylinder(KindTube, 1.5);
    PrepareAnalyticObject(tube);
    EXPECT_DOUBLE_EQ(AnalyticConstants(tube, 10), 0.25);  // |1 - 1.5|^2
}

// One camera or secondary ray against one object; what it must record.
struct HitCase {
    const char* name;
    int object;  // 0 sphere at (0,0,10) r 2, 1 sphere at (0,0,1) r 2, 2 disc, 3 closed cylinder,
                 // 4 tube ri 0.5, 5 plane y = -1
    bool camera;
    V origin, dir;
    bool leaving;  // the ray leaves this object (HitObject = it)
    // For a miss the fields below are placeholders; the loop moves on before comparing them.
    bool hit;
    double t;
    // Not of unit length: P - C for a sphere, E1 x E2 for the disc, plus or minus the whole axis
    // for a cap, and the radial vector for a wall. On a tube's inner wall it points towards the
    // axis.
    V point, normal;
    // For the disc this is N . (P - origin): 16 * 10 = 160 face on, 16 * -2 = -32 from behind. The
    // secondary plane case expects N . dir = -h. Spheres and caps expect FacingMarker.
    double facing;
};

TEST_F(AnalyticTest, HitsOfCameraAndSecondaryRays) {
    // h makes the slanted plane rays unit length; dropping by 1 then takes 1 / h = s2, while z
    // grows by 1.
    const double s2 = std::sqrt(2.0), h = 1 / s2;
    // Edges differ by kind: the disc's rim is a miss, while a closed cap's rim and a tube ring's
    // inner edge are hits. A ray leaving the tube from x = 1.5 skips the outer wall at t = 0.5,
    // passes the inner wall's near side at t = 1 and hits its far side at t = 2, x = -0.5.
    const HitCase cases[] = {
        {"sphere ahead", 0, true, {0, 0, 0}, {0, 0, 1}, false, true, 8, {0, 0, 8}, {0, 0, -2}, FacingMarker},
        {"sphere holding the camera", 1, true, {0, 0, 0}, {0, 0, 1}, false, false, 0, {}, {}, FacingMarker},
        {"sphere as a secondary ray", 0, false, {0, 0, 1}, {0, 0, 1}, false, true, 7, {0, 0, 8}, {0, 0, -2},
         FacingMarker},
        {"secondary from the sphere's centre", 0, false, {0, 0, 10}, {0, 0, 1}, false, false, 0, {}, {},
         FacingMarker},
        {"secondary from inside, off centre", 0, false, {1, 0, 9}, {0, 0, 1}, false, false, 0, {}, {},
         FacingMarker},
        {"sphere behind a secondary ray", 0, false, {0, 0, 1}, {0, 0, -1}, false, false, 0, {}, {}, FacingMarker},
        {"disc face on", 2, true, {0, 0, 0}, {0, 0, 1}, false, true, 10, {0, 0, 10}, {0, 0, 16}, 160},
        {"disc rim exactly", 2, false, {2, 0, 0}, {0, 0, 1}, false, false, 0, {}, {}, FacingMarker},
        {"disc just inside the rim", 2, false, {1.5, 0, 0}, {0, 0, 1}, false, true, 10, {1.5, 0, 10}, {0, 0, 16},
         160},
        {"disc from behind", 2, false, {0, 0, 12}, {0, 0, -1}, false, true, 2, {0, 0, 10}, {0, 0, 16}, -32},
        {"disc edge on", 2, false, {-5, 0, 10}, {1, 0, 0}, false, false, 0, {}, {}, FacingMarker},
        {"cylinder wall", 3, true, {0, 0, 0}, {0, 0, 1}, false, true, 9, {0, 0, 9}, {0, 0, -1}, -1},
        {"cylinder wall at its top edge", 3, false, {0, 1, 0}, {0, 0, 1}, false, true, 9, {0, 1, 9}, {0, 0, -1},
         -1},
        {"cylinder above its top edge", 3, false, {0, 1.01, 0}, {0, 0, 1}, false, false, 0, {}, {}, FacingMarker},
        {"cylinder along its axis: bottom cap", 3, false, {0, -5, 10}, {0, 1, 0}, false, true, 4, {0, -1, 10},
         {0, -2, 0}, FacingMarker},
        {"cylinder against its axis: top cap", 3, false, {0, 5, 10}, {0, -1, 0}, false, true, 4, {0, 1, 10},
         {0, 2, 0}, FacingMarker},
        {"closed cap rim counts", 3, false, {1, -5, 10}, {0, 1, 0}, false, true, 4, {1, -1, 10}, {0, -2, 0},
         FacingMarker},
        {"tube hole", 4, false, {0, -5, 10}, {0, 1, 0}, false, false, 0, {}, {}, FacingMarker},
        {"tube ring", 4, false, {0.75, -5, 10}, {0, 1, 0}, false, true, 4, {0.75, -1, 10}, {0, -2, 0},
         FacingMarker},
        {"tube ring inner edge", 4, false, {0.5, -5, 10}, {0, 1, 0}, false, true, 4, {0.5, -1, 10}, {0, -2, 0},
         FacingMarker},
        {"tube wall seen by the camera", 4, true, {0, 0, 0}, {0, 0, 1}, false, true, 9, {0, 0, 9}, {0, 0, -1}, -1},
        {"leaving a tube from its hole: inner wall", 4, false, {0, 0, 10}, {1, 0, 0}, true, true, 0.5,
         {0.5, 0, 10}, {-0.5, 0, 0}, -1},
        {"leaving a tube: its outer wall is not met again", 4, false, {1.5, 0, 10}, {-1, 0, 0}, true, true, 2,
         {-0.5, 0, 10}, {0.5, 0, 0}, -1},
        {"the same ray arriving: outer wall", 4, false, {1.5, 0, 10}, {-1, 0, 0}, false, true, 0.5, {1, 0, 10},
         {1, 0, 0}, -1},
        {"plane below", 5, true, {0, 0, 0}, {0, -h, h}, false, true, s2, {0, -1, 1}, {0, 1, 0}, -1},
        {"plane below, secondary", 5, false, {0, 0, 5}, {0, -h, h}, false, true, s2, {0, -1, 6}, {0, 1, 0}, -h},
        {"plane parallel", 5, false, {0, 0, 5}, {0, 0, 1}, false, false, 0, {}, {}, FacingMarker},
    };
    // The order must match the numbers used in HitCase::object.
    const int objects[6] = {Sphere({0, 0, 10}, 2), Sphere({0, 0, 1}, 2), Disc(), Cylinder(KindClosedCylinder),
                            Cylinder(KindTube, 0.5), PlaneBelow()};
    for (int n : objects) PrepareAnalyticObject(n);
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = objects[c.object];
        NewRay(c.origin, c.dir);
        // For a secondary ray HitObject names the surface it starts from, which is how the tube
        // knows to ignore its outer wall. It is set after NewRay so that it holds whatever NewRay
        // does to it.
        if (c.leaving) HitObject = static_cast<std::int16_t>(n);
        switch (ObjectKind[n]) {
            case KindSphere: c.camera ? IntersectSpherePrimary(n) : IntersectSphereSecondary(n); break;
            case KindDisc: c.camera ? IntersectDiscPrimary(n) : IntersectDiscSecondary(n); break;
            case KindPlane: c.camera ? IntersectPlanePrimary(n) : IntersectPlaneSecondary(n); break;
            // Closed cylinders and tubes share these functions.
            default: c.camera ? IntersectCylinderPrimary(n) : IntersectCylinderSecondary(n); break;
        }
        // A wrong result ends the whole test here, so later cases are not run.
        ASSERT_EQ(HitFound, c.hit ? 1 : 0);
        // Only a hit by a secondary ray refreshes the cache; camera hits must leave it alone.
        EXPECT_EQ(HitCacheRefreshed, c.hit && !c.camera ? 255 : 0);
        EXPECT_EQ(HitCacheObject[3], c.hit && !c.camera ? n : 0);
        // Cleared by hand before the miss branch can continue, or the next miss or camera case
        // would find this object still in the slot.
        HitCacheObject[3] = 0;
        if (!c.hit) {
            EXPECT_EQ(HitDistance, NoHitDistance);
            continue;
        }
        EXPECT_NEAR(HitDistance, c.t, 1e-12);
        ExpectNear(HitPoint(), c.point, "point", 1e-12);
        ExpectNear(HitNormal(), c.normal, "normal", 1e-12);
        EXPECT_NEAR(HitFacing, c.facing, 1e-12);
        // Camera rays report the object in HitObject, secondary rays in NearestHitObject, since
        // HitObject still names their starting surface.
        EXPECT_EQ(c.camera ? HitObject : NearestHitObject, n);
    }
}

// A candidate exactly at the nearest distance so far is not taken; one just nearer is.
TEST_F(AnalyticTest, OnlyStrictlyNearerHitsReplaceTheNearest) {
    // These objects overlap around z = 10 but do not disturb each other, because each call tests a
    // single object.
    const int sphere = Sphere({0, 0, 10}, 2), disc = Disc(), cylinder = Cylinder(KindClosedCylinder);
    const int plane = PlaneBelow();
    for (int n : {sphere, disc, cylinder, plane}) PrepareAnalyticObject(n);
    struct Case {
        int n;
        bool camera;
        V dir;
        double t;
    };
    for (Case c : {Case{sphere, true, {0, 0, 1}, 8}, Case{sphere, false, {0, 0, 1}, 8}, Case{disc, true, {0, 0, 1}, 10},
                   Case{disc, false, {0, 0, 1}, 10}, Case{cylinder, true, {0, 0, 1}, 9},
                   Case{cylinder, false, {0, 0, 1}, 9}, Case{plane, true, {0, -1, 0}, 1},
                   Case{plane, false, {0, -1, 0}, 1}}) {
        // The second limit is the very next double above t, so even a tiny tolerance in the
        // comparison would show. The distances are whole numbers for this reason.
        for (double limit : {c.t, std::nextafter(c.t, 100.0)}) {
            NewRay({0, 0, 0}, c.dir);
            // Plays the part of an earlier hit at this distance; it must follow NewRay, which
            // starts the ray with no hit.
            HitDistance = limit;
            switch (ObjectKind[c.n]) {
                case KindSphere: c.camera ? IntersectSpherePrimary(c.n) : IntersectSphereSecondary(c.n); break;
                case KindDisc: c.camera ? IntersectDiscPrimary(c.n) : IntersectDiscSecondary(c.n); break;
                case KindPlane: c.camera ? IntersectPlanePrimary(c.n) : IntersectPlaneSecondary(c.n); break;
                default: c.camera ? IntersectCylinderPrimary(c.n) : IntersectCylinderSecondary(c.n); break;
            }
            EXPECT_EQ(HitFound, limit > c.t ? 1 : 0) << "object " << c.n << " limit " << limit;
        }
    }
}

class FireTest : public AnalyticTest {
protected:
    void SetUp() override {
        AnalyticTest::SetUp();
        fire = Cylinder(KindClosedCylinder);
        ObjectRecordTable[fire].IsFire = 1;
        PrepareAnalyticObject(fire);
        // Three entries make 0 to 2 the valid indices, which the range test below relies on.
        VolumeHitList.assign(3, VolumeHitRecord{});
        VolumeHitList[1].ExitDistance = -99;  // left from an earlier ray
    }
    // The list is global and would otherwise carry its entries into other tests.
    void TearDown() override { VolumeHitList.clear(); }
    int fire = 0;
};

TEST_F(FireTest, StretchesInsideAFireCylinder) {
    struct Case {
        const char* name;
        V start, dir;
        // Distance of a solid hit along dir, in multiples of dir; it counts only when clip is 1.
        double limit;
        int clip;
        bool crossed;
        double entry, exit;
        V entryPoint, exitPoint;
    };
    // The wall spans z = 9 to 11 and the caps lie at y = -1 and y = 1. A start inside gives entry
    // 0 at the start itself. In the rim cases dir is not of unit length: one step of (0, 1, 1)
    // from (1, -2, 9) reaches (1, -1, 10), so entry and exit are both 1.
    const Case cases[] = {
        {"through the wall", {0, 0, 0}, {0, 0, 1}, 0, 0, true, 9, 11, {0, 0, 9}, {0, 0, 11}},
        {"cut at a solid hit inside", {0, 0, 0}, {0, 0, 1}, 10, 1, true, 9, 10, {0, 0, 9}, {0, 0, 10}},
        {"solid hit before the volume", {0, 0, 0}, {0, 0, 1}, 8, 1, false, 0, 0, {}, {}},
        {"solid hit beyond the volume", {0, 0, 0}, {0, 0, 1}, 12, 1, true, 9, 11, {0, 0, 9}, {0, 0, 11}},
        {"starting inside", {0, 0, 10}, {0, 0, 1}, 0, 0, true, 0, 1, {0, 0, 10}, {0, 0, 11}},
        {"volume behind the start", {0, 0, 20}, {0, 0, 1}, 0, 0, false, 0, 0, {}, {}},
        {"along the axis: both caps", {0, -5, 10}, {0, 1, 0}, 0, 0, true, 4, 6, {0, -1, 10}, {0, 1, 10}},
        {"against the axis: nearer cap first", {0, 5, 10}, {0, -1, 0}, 0, 0, true, 4, 6, {0, 1, 10}, {0, -1, 10}},
        // Tangent to the wall (no wall crossing), through the bottom rim, missing the top cap.
        {"touching the rim once", {1, -2, 9}, {0, 1, 1}, 0, 0, true, 1, 1, {1, -1, 10}, {1, -1, 10}},
        {"touching beyond a solid hit", {1, -2, 9}, {0, 1, 1}, 0.5, 1, false, 0, 0, {}, {}},
        {"missing", {3, 0, 0}, {0, 0, 1}, 0, 0, false, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VolumeHitList[1] = VolumeHitRecord{};
        // A value no case expects, so a crossing that left the exit unwritten, as a single touch
        // might, would be noticed.
        VolumeHitList[1].ExitDistance = -99;
        RayDirX = c.dir[0], RayDirY = c.dir[1], RayDirZ = c.dir[2];
        // The solid hit's position, which becomes the exit point when the stretch is cut: limit 10
        // gives (0, 0, 10). With limit 0 it is just the start.
        const V end{c.start[0] + c.limit * c.dir[0], c.start[1] + c.limit * c.dir[1], c.start[2] + c.limit * c.dir[2]};
        const bool got = CrossFireVolume(fire, 1, c.start[0], c.start[1], c.start[2], c.limit, end[0], end[1], end[2],
                                         c.clip);
        ASSERT_EQ(got, c.crossed);
        // Without a crossing the record's content is not specified here, so it is not read.
        if (!c.crossed) continue;
        const VolumeHitRecord& r = VolumeHitList[1];
        EXPECT_EQ(r.Object, fire);
        EXPECT_NEAR(r.EntryDistance, c.entry, 1e-12);
        EXPECT_NEAR(r.ExitDistance, c.exit, 1e-12);
        ExpectNear({r.EntryX, r.EntryY, r.EntryZ}, c.entryPoint, "entry", 1e-12);
        ExpectNear({r.ExitX, r.ExitY, r.ExitZ}, c.exitPoint, "exit", 1e-12);
    }
}

TEST_F(FireTest, AnEntryOutsideTheListIsNoCrossing) {
    // This ray does cross the fire, from z = 9 to 11, so only the index can make the calls below
    // return false.
    RayDirX = 0, RayDirY = 0, RayDirZ = 1;
    EXPECT_FALSE(CrossFireVolume(fire, 3, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(CrossFireVolume(fire, -1, 0, 0, 0, 0, 0, 0, 0, 0));
    // The last valid index still works, which pins the upper bound at the list's size.
    EXPECT_TRUE(CrossFireVolume(fire, 2, 0, 0, 0, 0, 0, 0, 0, 0));
}

}  // namespace
}  // namespace ray_geometry_test
