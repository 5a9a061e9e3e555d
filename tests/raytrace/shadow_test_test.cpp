// Shadow rays: which objects block or filter a light on its way to a point, the occluder cache
// per light and ray index, and the lit point's own shading results kept across the shading of
// a transparent occluder.
#include "raytrace/shadow_test.h"

#include <random>

#include "ray_scene_fixture.h"
#include "raytrace/point_spheres.h"
#include "raytrace/ray_counters.h"
#include "render/facet_preparation.h"
#include "shading/shading_state.h"
#include "viewport/cell_masks.h"

namespace ray_geometry_test {
namespace {

// Fixture for casting one shadow ray at a time through the renderer's global state. A test builds
// objects, calls PrepareMeshes once the scene is complete, then CastShadow, and reads the outcome
// from InShadow, the ShadowFilter variables and the occluder cache. The helpers are public and
// static because the free scene builders below the class call them too.
class ShadowTestTest : public RayScene {
public:
    void SetUp() override {
        RayScene::SetUp();
        // One row per transparent surface passed, counted from 1, with the colour channels 0 to 2
        // as the second index, so both bounds are inclusive.
        ShadowFilterColor.Dim(10, 2);
        TransparentOn = 1;
        CausticShadowOn = 0;
        ShadowBackfaceCull = 0;
        // RayDepth selects the cache slot together with CurrentLight. A fixed value makes
        // successive casts in a test share one slot.
        RayDepth = 2;
        AddLight();
    }

    // A scene of only the light object, which the shadow rays are cast for.
    static void AddLight() {
        // The light is a single point without facets. Its object number becomes CurrentLight,
        // which also indexes the occluder cache.
        Light = test_scene::AddObject({{0, 0, 0}}, {}, KindLight);
        CurrentLight = static_cast<std::int16_t>(Light);
    }
    // Starts over inside a test that loops over cases. The light has to be added again because the
    // fresh scene has none, and this also points CurrentLight back at it if a case changed it. The
    // switches from SetUp are not set again here.
    static void NewScene() {
        test_scene::FreshScene();
        DimWorkTables();
        AddLight();
    }

    // Both steps are needed before a cast: a mesh with prepared facets but without facet spheres
    // is not found by ShadowTest, as the last test of this suite shows.
    static void PrepareMesh(int n) {
        PrepareObjectFacets(n);
        ComputeObjectFacetSpheres(n);
    }
    // Facet planes and spheres of every mesh, once the pools have stopped growing (a growth
    // empties them).
    static void PrepareMeshes() {
        // Object numbers start at 1, since 0 stands for no object. Analytic objects are skipped
        // because their builders prepare them at once.
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectKind[n] == KindMesh) PrepareMesh(n);
    }

    // A square at depth z (see Square).
    static int Pane(double z, bool facingAway = false) { return Square(-2, 2, -2, 2, z, facingAway); }

    // Places and prepares a sphere in one go. Plain Sphere leaves the squared radius at 0, so a
    // sphere meant to be hit has to come through here.
    static int PlacedSphere(V c, double r) {
        const int n = Sphere(c, r);
        PrepareAnalyticObject(n);
        return n;
    }

    static int Cylinder(int kind, V b, double h, double r) {
        const int n = CylinderAlongZ(kind, b, h, r);
        PrepareAnalyticObject(n);
        return n;
    }

    // A disc of radius r at depth z, its normal towards -z.
    static int Disc(double z, double r) {
        // The box face starts at corner (-r, r, z) with edges along +x and -y, whose cross product
        // points towards -z. For r = 3 the edges are (6, 0, 0) and (0, -6, 0), and their product
        // is (0, 0, -36).
        const int n = AddPlaced(KindDisc, {-r, r, z}, {2 * r, 0, 0}, {0, -2 * r, 0}, {0, 0, 0}, {0, 0, z});
        PrepareAnalyticObject(n);
        return n;
    }

    // The plane z = z0, its normal towards -z.
    static int PlaneFacing(double z0) {
        const int n = AddPlaced(KindPlane, {-1e6, 1e6, z0}, {0, -2e6, 0}, {2e6, 0, 0}, {0, 0, 0}, {0, 0, z0});
        // The normal and distance are written by hand here instead of through
        // PrepareAnalyticObject.
        BoxPlaneNormalX(n, 0) = 0, BoxPlaneNormalY(n, 0) = 0, BoxPlaneNormalZ(n, 0) = -1;
        // D is the dot product of the normal with a point of the plane: for z0 = 10 and normal (0,
        // 0, -1) it is -10.
        BoxPlaneD(n, 0) = -z0;
        return n;
    }

    // The shadow ray from p towards a point light at l, or along the unit direction of l for a
    // parallel light, with the results cleared; the test runs with `lit` as the object being lit.
    static void CastShadow(V p, V l, bool parallel = false, int lit = 0) {
        CurrentPointX = p[0], CurrentPointY = p[1], CurrentPointZ = p[2];
        if (parallel) {
            const V d = Unit(l);
            // A parallel light has no end point: the ray is the unit direction itself,
            // LightDistance is 0 and NearestHitMode is 1, so an object at z = 5000 can still
            // block.
            ShadowRayX = SunDirX = d[0], ShadowRayY = SunDirY = d[1], ShadowRayZ = SunDirZ = d[2];
            LightDistance = 0;
            NearestHitMode = 1;
        } else {
            const V v{l[0] - p[0], l[1] - p[1], l[2] - p[2]};
            const V d = Unit(v);
            // For a point light the ray keeps its full length, so that parameter 1 is the light
            // itself, while SunDir holds the unit direction. From the origin to (0, 0, 20) the ray
            // is (0, 0, 20), SunDir is (0, 0, 1) and LightDistance is 20.
            ShadowRayX = v[0], ShadowRayY = v[1], ShadowRayZ = v[2];
            SunDirX = d[0], SunDirY = d[1], SunDirZ = d[2];
            LightDistance = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            NearestHitMode = 0;
        }
        HitObject = static_cast<std::int16_t>(lit);
        // Only the results are cleared. The occluder cache is left as it is, so that a second cast
        // can show what the first one left in it.
        InShadow = 0, ShadowFiltered = 0, ShadowFilterCount = 0;
        ShadowTest();
    }

    // Colour of the k-th surface passed, with k from 1 to ShadowFilterCount.
    static V Filter(int k) { return {ShadowFilterColor(k, 0), ShadowFilterColor(k, 1), ShadowFilterColor(k, 2)}; }
    static int CachedObject() { return ShadowCacheObject(CurrentLight, RayDepth); }
    static int CachedFacet() { return ShadowCacheFacet(CurrentLight, RayDepth); }

    // Object number of the light in the current scene. AddLight replaces it, so a copy taken
    // before NewScene no longer applies.
    static inline int Light = 0;
};

// One scene, one shadow ray and what it must find.
struct SceneCase {
    const char* name;
    int (*build)();  // returns the object the ray is aimed at
    // For a parallel light, `light` is a direction and not a position.
    V point, light;
    bool parallel;
    bool litIsTheObject;  // the point being lit lies on that object
    // Expected InShadow, 0 or 1.
    int blocked;
    // Expected ShadowFilterCount. A solid glass body counts twice, on entry and on exit, and a
    // pane once.
    int filters;
};

// Makes object n transparent with a filter that is easy to recognise: 0.5 times the colour (1,
// 0.5, 0.5) gives (0.5, 0.25, 0.25), which the table test expects for each surface passed.
void Clear(int n) { ShadowTestTest::Glass(n, 0.5, 1.5), ShadowTestTest::Colour(n, 1, 0.5, 0.5); }

// The scenes of the table: each builds one object and returns it.
using T = ShadowTestTest;
// On the axis this sphere reaches from z = 7 to z = 13. A light at z = 6 therefore lies before it,
// and a point at z = 9 lies inside it.
int OpaqueSphere() { return T::PlacedSphere({0, 0, 10}, 3); }
int GlassSphere() {
    const int n = OpaqueSphere();
    Clear(n);
    return n;
}
int FarSphere() { return T::PlacedSphere({0, 0, 5000}, 3); }
int SphereBehind() { return T::PlacedSphere({0, 0, -10}, 3); }
int OpaquePointSpheres() {
    // The first point sits on the z axis and its sphere blocks the ray; the other two are off to
    // the side. The box spans -6 to 6 in x and y and 9 to 11 in z, which encloses all three
    // spheres of radius 1.
    const int n = test_scene::AddObject({{0, 0, 10}, {5, 5, 10}, {-5, 5, 10}}, {{1, 2, 3}}, KindMesh);
    T::PlaceBox(n, {-6, 6, 9}, {0, -12, 0}, {12, 0, 0}, {0, 0, 2}, {0, 0, 10});
    ObjectRecordTable[n].PointsAsSpheres = 1, ObjectRecordTable[n].PointSphereRadius = 1;
    return n;
}
int FacingPane() { return T::Pane(10); }
int FarPane() { return T::Pane(9000); }
int AwayPane() { return T::Pane(10, true); }
int TwoSidedAwayPane() {
    const int n = AwayPane();
    ObjectTwoSided[n] = true;
    return n;
}
// The counterpart of AwayPane: an opaque one-sided pane that faces away lets the light pass, but a
// transparent one still filters it.
int GlassAwayPane() {
    const int n = AwayPane();
    Clear(n);
    return n;
}
int ConvexPane() {
    const int n = FacingPane();
    ObjectRecordTable[n].Convex = 1;
    return n;
}
int AreaLightPane() {
    const int n = FacingPane();
    ObjectRecordTable[n].AreaLight = 1;
    return n;
}
int OwnAreaLightPane() {
    const int n = AreaLightPane();
    // Makes the pane itself the current light, which must not be blocked by its own surface. The
    // next NewScene sets CurrentLight back to the point light.
    CurrentLight = static_cast<std::int16_t>(n);
    return n;
}
int ShadowOffPane() {
    const int n = FacingPane();
    // ShadowOff belongs to the surface record, unlike Convex, AreaLight and IsFire, which are in
    // the object record.
    SurfaceRecordTable[n].ShadowOff = 1;
    return n;
}
int InvisiblePane() {
    const int n = FacingPane();
    ObjectVisible(ObjectGroup, n) = 0;
    return n;
}
int DiscAt10() { return T::Disc(10, 3); }
int PlaneAt10() { return T::PlaneFacing(10); }
// Cylinders along z, radius 2, 10 long: from z = 0 (seen from their side at z = 5) or from z = 5.
int ClosedCylinderAt0() { return T::Cylinder(KindClosedCylinder, {0, 0, 0}, 10, 2); }
int OpenCylinderAt0() { return T::Cylinder(KindOpenCylinder, {0, 0, 0}, 10, 2); }
// A tube whose first two points lie `wall` apart: inner radius 2 - wall.
int TubeAt(double z, double wall) {
    // Cylinder already prepares the tube with its original points. Moving the second point changes
    // the wall, so the object has to be prepared again or the old inner radius would stay in use.
    const int n = T::Cylinder(KindTube, {0, 0, z}, 10, 2);
    PointX[ObjectFirstPoint[n] + 1] = wall;
    PrepareAnalyticObject(n);
    return n;
}
// The inner radius is 2 - 0.5 = 1.5, so the lit point (-1.5, 0, 5) lies on the inner wall and its
// ray crosses the hole to the opposite wall.
int TubeAt0() { return TubeAt(0, 0.5); }
// The inner radius is 2 - 1 = 1, so a ray at x = 0.2 along the axis goes through the hole without
// touching a ring cap.
int RingCapTube() { return TubeAt(5, 1); }
// Spans z = 5 to 15, so rays along z meet the caps and rays along x at z = 10 meet the wall.
int ClosedCylinder() { return T::Cylinder(KindClosedCylinder, {0, 0, 5}, 10, 2); }
int GlassCylinder() {
    const int n = ClosedCylinder();
    Clear(n);
    return n;
}
int FireCylinder() {
    const int n = ClosedCylinder();
    ObjectRecordTable[n].IsFire = 1;
    return n;
}

TEST_F(ShadowTestTest, SmallScenesBlockOrFilterTheLight) {
    constexpr bool Parallel = true, Point = false, OnIt = true, Elsewhere = false;
    const V o{0, 0, 0}, p{0.3, 0.3, 0};
    // Each ray is aimed so that one rule decides the outcome. For the wall-in, cap-out case the
    // ray from (-4, 0, 8) to (0, 0, 20) reaches x = -2 at z = 14, still below the cap, and crosses
    // the cap plane z = 15 at x = -1.67, within the radius of 2. Pane rays start at (0.3, 0.3) to
    // stay away from the centre, where the diagonal between the facets runs.
    const SceneCase cases[] = {
        {"glass sphere: entry and exit filter", GlassSphere, o, {0, 0, 20}, Point, Elsewhere, 0, 2},
        {"inside glass sphere: entry behind filters", GlassSphere, {0, 0, 9}, {0, 0, 20}, Point, Elsewhere, 0, 2},
        {"opaque sphere", OpaqueSphere, o, {0, 0, 20}, Point, Elsewhere, 1, 0},
        {"sphere beyond a point light", OpaqueSphere, o, {0, 0, 6}, Point, Elsewhere, 0, 0},
        {"sphere far along a parallel light", FarSphere, o, {0, 0, 1}, Parallel, Elsewhere, 1, 0},
        {"sphere behind the point", SphereBehind, o, {0, 0, 1}, Parallel, Elsewhere, 0, 0},
        {"opaque point spheres", OpaquePointSpheres, o, {0, 0, 20}, Point, Elsewhere, 1, 0},
        {"pane beyond a point light", FacingPane, p, {0.3, 0.3, 9}, Point, Elsewhere, 0, 0},
        {"pane far along a parallel light", FarPane, p, {0, 0, 1}, Parallel, Elsewhere, 1, 0},
        {"one-sided opaque pane facing the point", FacingPane, p, {0.3, 0.3, 20}, Point, Elsewhere, 1, 0},
        {"one-sided opaque pane facing away", AwayPane, p, {0.3, 0.3, 20}, Point, Elsewhere, 0, 0},
        {"two-sided opaque pane facing away", TwoSidedAwayPane, p, {0.3, 0.3, 20}, Point, Elsewhere, 1, 0},
        {"transparent pane facing away filters", GlassAwayPane, p, {0.3, 0.3, 20}, Point, Elsewhere, 0, 1},
        {"the light's own area-light object", OwnAreaLightPane, p, {0.3, 0.3, 20}, Point, Elsewhere, 0, 0},
        {"another light's area-light object", AreaLightPane, p, {0.3, 0.3, 20}, Point, Elsewhere, 1, 0},
        {"fire object", FireCylinder, o, {0, 0, 20}, Point, Elsewhere, 0, 0},
        {"object with ShadowOff", ShadowOffPane, p, {0.3, 0.3, 20}, Point, Elsewhere, 0, 0},
        {"invisible object", InvisiblePane, p, {0.3, 0.3, 20}, Point, Elsewhere, 0, 0},
        // The object being lit.
        {"convex mesh does not shadow itself", ConvexPane, p, {0.3, 0.3, 20}, Point, OnIt, 0, 0},
        {"a mesh not marked convex can", FacingPane, p, {0.3, 0.3, 20}, Point, OnIt, 1, 0},
        {"sphere does not shadow itself", OpaqueSphere, {0, 0, 7}, {0, 0, 20}, Point, OnIt, 0, 0},
        {"disc does not shadow itself", DiscAt10, o, {0, 0, 20}, Point, OnIt, 0, 0},
        {"plane does not shadow itself", PlaneAt10, o, {0, 0, 20}, Point, OnIt, 0, 0},
        {"closed cylinder not on itself", ClosedCylinderAt0, {-2, 0, 5}, {10, 0, 5}, Point, OnIt, 0, 0},
        {"open cylinder shadows itself", OpenCylinderAt0, {-2, 0, 5}, {10, 0, 5}, Point, OnIt, 1, 0},
        {"tube shadows itself", TubeAt0, {-1.5, 0, 5}, {10, 0, 5}, Point, OnIt, 1, 0},
        // Analytic objects seen from elsewhere.
        {"disc across the ray", DiscAt10, o, {0, 0, 20}, Point, Elsewhere, 1, 0},
        {"ray past the disc's rim", DiscAt10, {3.5, 0, 0}, {3.5, 0, 20}, Point, Elsewhere, 0, 0},
        {"disc beyond a point light", DiscAt10, o, {0, 0, 9}, Point, Elsewhere, 0, 0},
        {"plane across the ray", PlaneAt10, {50, -70, 0}, {50, -70, 20}, Point, Elsewhere, 1, 0},
        {"plane beyond a point light", PlaneAt10, o, {0, 0, 9}, Point, Elsewhere, 0, 0},
        {"glass cylinder: wall in, wall out", GlassCylinder, {-5, 0, 10}, {5, 0, 10}, Point, Elsewhere, 0, 2},
        {"glass cylinder: cap in, cap out", GlassCylinder, {0.5, 0, 0}, {0.5, 0, 20}, Point, Elsewhere, 0, 2},
        {"glass cylinder: wall in, cap out", GlassCylinder, {-4, 0, 8}, {0, 0, 20}, Point, Elsewhere, 0, 2},
        {"opaque closed cylinder", ClosedCylinder, {-5, 0, 10}, {5, 0, 10}, Point, Elsewhere, 1, 0},
        {"opaque cylinder along its axis", ClosedCylinder, {0.5, 0, 0}, {0.5, 0, 20}, Point, Elsewhere, 1, 0},
        {"cylinder beyond a point light", ClosedCylinder, {-5, 0, 10}, {-3, 0, 10}, Point, Elsewhere, 0, 0},
        {"through a tube's ring-cap hole", RingCapTube, {0.2, 0, 0}, {0.2, 0, 30}, Point, Elsewhere, 0, 0},
    };
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs its own scene, since objects of an earlier case would stand in the way
        // of the ray.
        NewScene();
        const int n = c.build();
        PrepareMeshes();
        // Passing n as the lit object puts the point on that object, which brings in the
        // self-shadowing rules; 0 means the point belongs to none.
        CastShadow(c.point, c.light, c.parallel, c.litIsTheObject ? n : 0);
        EXPECT_EQ(InShadow, c.blocked);
        EXPECT_EQ(ShadowFilterCount, c.filters);
        // ShadowFiltered reports light that arrives filtered, so it must stay 0 when the ray is
        // blocked or meets nothing.
        EXPECT_EQ(ShadowFiltered != 0, c.filters > 0 && c.blocked == 0);
        for (int k = 1; k <= c.filters; ++k) ExpectNear(Filter(k), {0.5, 0.25, 0.25}, "filter", 1e-6);
        if (c.blocked) {
            EXPECT_EQ(CachedObject(), n) << "the occluder is cached";
        }
    }
}

TEST_F(ShadowTestTest, TheEleventhTransparentSurfaceBlocks) {
    for (const int panes : {10, 11}) {
        SCOPED_TRACE(panes);
        NewScene();
        // The panes stand at z = 1, 2, 3 and so on, all before the light at z = 20, and each one
        // adds a single filter.
        for (int i = 1; i <= panes; ++i) Clear(Pane(i));
        PrepareMeshes();
        CastShadow({0.3, 0.3, 0}, {0.3, 0.3, 20});
        EXPECT_EQ(InShadow, panes == 11 ? 1 : 0);
        // The count stops at 10, the last row of ShadowFilterColor. The eleventh surface has no
        // row left and turns the light off instead.
        EXPECT_EQ(ShadowFilterCount, 10);
    }
}

TEST_F(ShadowTestTest, CausticFocusObjectsBlockOnlyUnderCausticShadows) {
    const int sphere = PlacedSphere({0, 0, 10}, 3);
    const int pane = Pane(15);
    Clear(sphere), Clear(pane);
    PrepareMeshes();
    ObjectRecordTable[sphere].CausticFocus = 1;
    ObjectRecordTable[pane].CausticFocus = 1;
    for (const std::uint8_t caustic : {std::uint8_t{0}, std::uint8_t{255}}) {
        CausticShadowOn = caustic;
        CastShadow({0.3, 0.3, 0}, {0.3, 0.3, 20});
        EXPECT_EQ(InShadow, caustic ? 1 : 0);
        // Without caustic shadows the sphere filters on entry and exit and the pane once, which
        // makes 3. With them the first focus object blocks before a filter is recorded.
        EXPECT_EQ(ShadowFilterCount, caustic ? 0 : 3);
    }
    // Either object alone blocks: the sphere, or the pane of a mesh.
    CausticShadowOn = 255;
    ObjectRecordTable[sphere].CausticFocus = 0;
    CastShadow({0.3, 0.3, 0}, {0.3, 0.3, 20});
    EXPECT_EQ(InShadow, 1);
    // The sphere is plain glass again and may add filters, so the pane has to be the one cached as
    // the blocker.
    EXPECT_EQ(CachedObject(), pane);
}

TEST_F(ShadowTestTest, RenderWithoutTransparencyMakesGlassOpaque) {
    Clear(PlacedSphere({0, 0, 10}, 3));
    // The sphere keeps its glass surface. The global switch alone must turn it into a blocker that
    // leaves no filters.
    TransparentOn = 0;
    CastShadow({0, 0, 0}, {0, 0, 20});
    EXPECT_EQ(InShadow, 1);
    EXPECT_EQ(ShadowFilterCount, 0);
}

TEST_F(ShadowTestTest, CacheKeepsTheBlockerAndTestsOnlyItsFacet) {
    // The near pane covers -2 to 2 and the far one -10 to 10, so a ray at (5, 5.5) misses the
    // first and meets the second.
    const int near = Pane(10), far = Square(-10, 10, -10, 10, 15);
    PrepareMeshes();
    CastShadow({0.3, 0.3, 0}, {0.3, 0.3, 20});
    ASSERT_EQ(InShadow, 1);
    EXPECT_EQ(CachedObject(), near);
    const int facet = CachedFacet();
    EXPECT_GE(facet, ObjectFirstFacet[near]);
    EXPECT_LE(facet, ObjectLastFacet[near]);

    // A neighbouring point shadowed by the same facet: one facet test decides it.
    const std::uint64_t testsBefore = ShadowFacetTests, raysBefore = ShadowRayCount;
    CastShadow({0.31, 0.3, 0}, {0.31, 0.3, 20});
    EXPECT_EQ(InShadow, 1);
    // The cached facet is tried first, and its hit ends the search. A second facet test would mean
    // that the cache was not used.
    EXPECT_EQ(ShadowFacetTests - testsBefore, 1u);
    EXPECT_EQ(ShadowRayCount - raysBefore, 1u);
    EXPECT_EQ(CachedObject(), near);
    EXPECT_EQ(CachedFacet(), facet);

    // The other facet of the same pane: found by the retest of the cached mesh.
    CastShadow({-0.3, -0.3, 0}, {-0.3, -0.3, 20});
    EXPECT_EQ(InShadow, 1);
    EXPECT_EQ(CachedObject(), near);
    // The cache has to follow the facet as well as the object, or the next neighbouring point
    // would begin with the wrong facet.
    EXPECT_NE(CachedFacet(), facet);

    // A point beside the near pane: the cache moves to the blocker behind it.
    CastShadow({5, 5.5, 0}, {5, 5.5, 20});
    EXPECT_EQ(InShadow, 1);
    EXPECT_EQ(CachedObject(), far);

    // Nothing in the way: the cache is cleared.
    CastShadow({50, 50, 0}, {50, 50, 20});
    EXPECT_EQ(InShadow, 0);
    EXPECT_EQ(CachedObject(), 0);
    EXPECT_EQ(CachedFacet(), 0);
}

TEST_F(ShadowTestTest, CachedOccluderThatNoLongerCastsShadowsIsDropped) {
    struct Case {
        const char* name;
        void (*change)(int);
    };
    // The unary plus turns each lambda into a plain function pointer, which is possible because
    // none of them captures anything.
    const Case cases[] = {
        {"switched invisible", +[](int n) { ObjectVisible(ObjectGroup, n) = 0; }},
        {"shadow switched off", +[](int n) { SurfaceRecordTable[n].ShadowOff = 1; }},
        {"made a fire object", +[](int n) { ObjectRecordTable[n].IsFire = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewScene();
        const int pane = Pane(10);
        const int sphere = PlacedSphere({0.3, 0.3, 14}, 1);
        PrepareMeshes();
        // The change is applied to both objects, because both lie on the ray and the one left
        // unchanged would still block it.
        c.change(pane), c.change(sphere);
        for (const int n : {pane, sphere}) {
            ShadowCacheObject(CurrentLight, RayDepth) = static_cast<std::int16_t>(n);
            // The cache is filled by hand, as if the object had blocked an earlier ray. A sphere
            // has no facets, so its facet entry is 0.
            ShadowCacheFacet(CurrentLight, RayDepth) = n == pane ? ObjectFirstFacet[pane] : 0;
            CastShadow({0.3, 0.3, 0}, {0.3, 0.3, 20});
            EXPECT_EQ(InShadow, 0) << n;
            EXPECT_EQ(CachedObject(), 0) << n;
        }
    }
}

TEST_F(ShadowTestTest, CacheIsPerLightAndRayIndex) {
    Pane(10);
    PrepareMeshes();
    CastShadow({0.3, 0.3, 0}, {0.3, 0.3, 20});
    ASSERT_EQ(InShadow, 1);
    // Picks a neighbouring light number that is at least 1: light 3 gives 2, and light 1 gives 2.
    const int other = Light - 1 >= 1 ? Light - 1 : Light + 1;
    EXPECT_EQ(ShadowCacheObject(other, RayDepth), 0);
    EXPECT_EQ(ShadowCacheObject(CurrentLight, RayDepth + 1), 0);
}

TEST_F(ShadowTestTest, CachedSphereOccluderIsForgottenOnceItNoLongerBlocks) {
    struct Case {
        const char* name;
        int (*build)();
    };
    const Case cases[] = {
        {"sphere",
         +[] {
             return PlacedSphere({0, 0, 10}, 3);
         }},
        {"point spheres",
         +[] {
             const int n = test_scene::AddObject({{0, 0, 10}, {0, 3, 10}, {3, 0, 10}}, {{1, 2, 3}}, KindMesh);
             // The box spans -3 to 6 in x and y and 7 to 13 in z, which encloses the three spheres
             // of radius 3. The last ray, at x = 10, passes outside it.
             PlaceBox(n, {-3, 6, 7}, {0, -9, 0}, {9, 0, 0}, {0, 0, 6}, {1.5, 1.5, 10});
             ObjectRecordTable[n].PointsAsSpheres = 1, ObjectRecordTable[n].PointSphereRadius = 3;
             return n;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewScene();
        const int n = c.build();
        CastShadow({0, 0, 0}, {0, 0, 20});
        ASSERT_EQ(CachedObject(), n);
        // The first cast fills the cache and this one starts from it, so the retest of a cached
        // sphere is covered as well as the full search.
        CastShadow({0, 0, 0}, {0, 0, 20});
        EXPECT_EQ(InShadow, 1);
        EXPECT_EQ(CachedObject(), n);
        // The cached object is now missed and nothing else is in the way, so the entry must go
        // back to 0.
        CastShadow({10, 0, 0}, {10, 0, 20});
        EXPECT_EQ(InShadow, 0);
        EXPECT_EQ(CachedObject(), 0);
    }
}

TEST_F(ShadowTestTest, CachedTransparentFacetFiltersOnce) {
    const int pane = Pane(10);
    Clear(pane);
    PrepareMeshes();
    // Which facet the ray through (0.3, 0.3) meets: the one holding that point of the plane.
    CastShadow({0.3, 0.3, 0}, {0.3, 0.3, 20});
    ASSERT_EQ(ShadowFilterCount, 1);
    EXPECT_EQ(CachedObject(), 0) << "a filtering pane is no blocker";
    // Seeds the cache with each facet in turn, both the one that the ray meets and the one it
    // misses. Either way the pane may be recorded once: counting it in the cache test and again in
    // the full search would give 2 and darken the light twice.
    for (std::int32_t f = ObjectFirstFacet[pane]; f <= ObjectLastFacet[pane]; ++f) {
        SCOPED_TRACE(f);
        ShadowCacheObject(CurrentLight, RayDepth) = static_cast<std::int16_t>(pane);
        ShadowCacheFacet(CurrentLight, RayDepth) = f;
        CastShadow({0.3, 0.3, 0}, {0.3, 0.3, 20});
        EXPECT_EQ(InShadow, 0);
        EXPECT_EQ(ShadowFilterCount, 1);
        EXPECT_EQ(CachedObject(), 0);
    }
}

TEST_F(ShadowTestTest, LitPointKeepsItsShadingResultsBehindTransparentOccluders) {
    struct Case {
        const char* name;
        int (*build)();
    };
    const Case cases[] = {
        {"mesh pane", +[] { return Pane(10); }},
        {"sphere",
         +[] {
             return PlacedSphere({0.3, 0.3, 10}, 2);
         }},
        {"point spheres",
         +[] {
             // Only the first sphere lies on the ray before the light. The other two are at z =
             // 50, beyond the light distance of 20, and the box reaches from z = 8 to 52 to hold
             // them all.
             const int n = test_scene::AddObject({{0.3, 0.3, 10}, {5, 5, 50}, {-5, 5, 50}}, {{1, 2, 3}}, KindMesh);
             PlaceBox(n, {-6, 6, 8}, {0, -12, 0}, {12, 0, 0}, {0, 0, 44}, {0, 0, 30});
             ObjectRecordTable[n].PointsAsSpheres = 1, ObjectRecordTable[n].PointSphereRadius = 1;
             return n;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewScene();
        Clear(c.build());
        PrepareMeshes();
        // What the lit point's own shading left: a glowing, mapped, landscape-shining point.
        CurrentPointX = 0.3, CurrentPointY = 0.3, CurrentPointZ = 0;
        // Shading a transparent occluder writes to the same globals as shading the lit point. Each
        // is given a distinctive value here, so one that is not put back after ShadowTest shows up
        // by name.
        SurfaceNormalX = 0.1, SurfaceNormalY = 0.2, SurfaceNormalZ = -0.9;
        SurfaceColorR = 0.11, SurfaceColorG = 0.22, SurfaceColorB = 0.33;
        ShadedFacet = 4321;
        HitGlowOn = 255, HitGlowFactor = 0.7;
        HitTransparencyMapOn = 255, HitTransparency = 0.3, HitTransparencyOff = 255;
        HitReflectionMapOn = 255, HitReflectionMapValue = 0.4;
        HitLandscapeLayersOn = 255, HitLandscapeShine = 0.6;
        HitRoughnessOn = 255, HitWavesOn = 255;
        TexelSampleFlag = 255, FirstColorLayerHit = 3;
        BaryW = 0.25, ScratchRealB = 0.35;
        const V p{CurrentPointX, CurrentPointY, CurrentPointZ};
        const V dir{0, 0, 1};
        ShadowRayX = 0, ShadowRayY = 0, ShadowRayZ = 20;
        SunDirX = dir[0], SunDirY = dir[1], SunDirZ = dir[2];
        LightDistance = 20, NearestHitMode = 0, HitObject = 0;
        InShadow = 0, ShadowFiltered = 0, ShadowFilterCount = 0;
        ShadowTest();
        // If no filter was recorded, the occluder was never shaded and the checks below would pass
        // without proving anything.
        ASSERT_GE(ShadowFilterCount, 1) << "the occluder was shaded";
        EXPECT_EQ(InShadow, 0);
        ExpectNear({CurrentPointX, CurrentPointY, CurrentPointZ}, p, "point");
        ExpectNear({SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ}, {0.1, 0.2, -0.9}, "normal");
        ExpectNear({SurfaceColorR, SurfaceColorG, SurfaceColorB}, {0.11, 0.22, 0.33}, "colour");
        EXPECT_EQ(ShadedFacet, 4321);
        EXPECT_EQ(HitGlowOn, 255);
        // The real values are compared exactly, so they have to be restored as full doubles; a
        // trip through a float would change 0.7.
        EXPECT_EQ(HitGlowFactor, 0.7);
        EXPECT_EQ(HitTransparencyMapOn, 255);
        EXPECT_EQ(HitTransparency, 0.3);
        EXPECT_EQ(HitTransparencyOff, 255);
        EXPECT_EQ(HitReflectionMapOn, 255);
        EXPECT_EQ(HitReflectionMapValue, 0.4);
        EXPECT_EQ(HitLandscapeLayersOn, 255);
        EXPECT_EQ(HitLandscapeShine, 0.6);
        EXPECT_EQ(HitRoughnessOn, 255);
        EXPECT_EQ(HitWavesOn, 255);
        EXPECT_EQ(TexelSampleFlag, 255);
        EXPECT_EQ(FirstColorLayerHit, 3);
        EXPECT_EQ(BaryW, 0.25);
        EXPECT_EQ(ScratchRealB, 0.35);
    }
}

TEST_F(ShadowTestTest, PointSpheresBlockOrFilterInPoolOrder) {
    // Three spheres of radius 1 along the ray; a fourth beside it.
    const int n = test_scene::AddObject({{0, 0, 5}, {0, 0, 10}, {0, 0, 15}, {5, 0, 10}}, {{1, 2, 3}}, KindMesh);
    // The box spans -1 to 6 in x, -1 to 1 in y and 4 to 16 in z, enclosing all four spheres.
    PlaceBox(n, {-1, 1, 4}, {0, -2, 0}, {7, 0, 0}, {0, 0, 12}, {2, 0, 10});
    ObjectRecordTable[n].PointsAsSpheres = 1, ObjectRecordTable[n].PointSphereRadius = 1;
    CastShadow({0, 0, 0}, {0, 0, 30});
    EXPECT_EQ(InShadow, 1);
    EXPECT_EQ(CachedObject(), n);
    Clear(n);
    CastShadow({0, 0, 0}, {0, 0, 30});
    EXPECT_EQ(InShadow, 0);
    EXPECT_EQ(ShadowFilterCount, 6) << "entry and exit of each sphere on the way";
    // A light between the second and third sphere: only two spheres lie before it.
    CastShadow({0, 0, 0}, {0, 0, 12.5});
    EXPECT_EQ(ShadowFilterCount, 4);
}

TEST_F(ShadowTestTest, LargeMeshIsWalkedThroughTheSectorsTheRayPasses) {
    const int n = LoneFarFacetMesh();
    // Two-sided, so that the result does not depend on which way the facet faces.
    ObjectTwoSided[n] = true;
    PrepareMesh(n);
    // The difference in this counter shows how much of the mesh was tried; the hit alone would
    // look the same if every facet had been tested.
    const std::uint64_t before = ShadowFacetTests;
    CastShadow({8.1, -8.9, 0}, {8.1, -8.9, 40});
    EXPECT_EQ(InShadow, 1);
    EXPECT_EQ(CachedFacet(), ObjectLastFacet[n]);
    EXPECT_LT(ShadowFacetTests - before, 5u) << "the facets of the far corner are not tried";
    // The same ray towards a light before the facet.
    CastShadow({8.1, -8.9, 0}, {8.1, -8.9, 27});
    EXPECT_EQ(InShadow, 0);
}

// What one shadow ray found: blocked or not, the filters passed and the occluder cached.
struct ShadowOutcome {
    int inShadow, filtered, filters;
    std::vector<double> colours;
    int cached;
    bool operator==(const ShadowOutcome&) const = default;
};

// Reads the globals left by the latest cast, so it must be called before the next one. Colours are
// stored as three values per filter, starting from filter 1.
ShadowOutcome Outcome() {
    ShadowOutcome o{InShadow, ShadowFiltered, ShadowFilterCount, {}, ShadowTestTest::CachedObject()};
    for (int k = 1; k <= ShadowFilterCount; ++k)
        for (int c = 0; c < 3; ++c) o.colours.push_back(ShadowFilterColor(k, c));
    return o;
}

// Returns a + k b. The test below uses k = -1 for a difference and other factors to move along a
// direction.
V Add(V a, V b, double k = 1) { return {a[0] + k * b[0], a[1] + k * b[1], a[2] + k * b[2]}; }
V Cross3(V a, V b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }

// The feelers of a soft light leave out only spheres none of them can meet: seeded scenes of
// opaque and glass spheres (with a glass pane and a sphere that casts no shadow among them), some
// placed just inside and just outside the feelers' reach, give every feeler the same outcome, in
// the same sequence of cache states, as the shadow test over every object.
TEST_F(ShadowTestTest, SoftLightFeelersFindWhatEveryObjectFinds) {
    // The fixed seed repeats the same scenes from run to run. The standard fixes the generator's
    // numbers but not the distribution's method, so another standard library may build different
    // scenes.
    std::mt19937 random(20261217);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    const auto direction = [&] { return Unit({uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)}); };
    for (int trial = 0; trial < 24; ++trial) {
        SCOPED_TRACE(trial);
        NewScene();
        const V p{uniform(-3, 3), uniform(-3, 3), uniform(-3, 3)};
        // The light is at least 20 away in z, and the spread below is at most 6, so the ratio
        // passed to asin stays at or below 0.3.
        const V l = Add(p, {uniform(-10, 10), uniform(-10, 10), uniform(20, 60)});
        const V v = Add(l, p, -1);
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const double spread = uniform(0.5, 6);
        const V axis = Unit(v), side = Unit(Cross3(axis, direction()));
        // Half angle of the cone from p that just touches the ball of radius `spread` around the
        // light. Every feeler that ends in the ball lies within it.
        const double spreadAngle = std::asin(spread / length);
        // Spheres whose edge lies `beyond` radians outside the feelers' cone (inside when negative).
        for (const double beyond : {-1e-3, -1e-5, 1e-7, 2e-6, 1e-4, 0.05}) {
            const double d = uniform(5, length * 1.5), half = uniform(0.01, 0.3);
            // `half` is the sphere's own angular radius, so its nearer edge lies `beyond` past the
            // cone. With a cone of 0.1, half = 0.2 and beyond = 0.05 the centre is at 0.35 and the
            // edge at 0.15.
            const double angle = spreadAngle + half + beyond;
            const int n =
                PlacedSphere(Add(p, Add(axis, side, std::tan(angle)), d * std::cos(angle)), d * std::sin(half));
            if (random() % 2) Clear(n);
        }
        for (int k = 0; k < 6; ++k) {  // anywhere between the point and beyond the light
            // The distance can be smaller than the radius, so some of these spheres enclose the
            // point itself, and others lie behind it.
            const int n = PlacedSphere(Add(p, direction(), uniform(0, 8)), uniform(0.5, 4));
            if (k == 1) SurfaceRecordTable[n].ShadowOff = 1;
            if (k % 2 == 0) Clear(n);
            if (k == 3) Sphere(Add(p, axis, uniform(5, length)), uniform(0.5, 2));  // not prepared: r^2 0
        }
        for (int k = 0; k < 3; ++k) {
            // Close to the axis, so that these small spheres are likely to be met by some feelers
            // and missed by others. The first two are glass and the last is opaque.
            const int n = PlacedSphere(Add(p, Add(axis, direction(), 0.1), uniform(5, length - 5)), uniform(0.2, 1));
            if (k < 2) Clear(n);
        }
        Clear(Square(p[0] - 1, p[0] + 1, p[1] - 1, p[1] + 1, p[2] + 3));
        PrepareMeshes();
        // The pane was added last, so ObjectCount - 1 is the sphere placed just before it. This
        // applies in trials 0, 4, 8 and so on.
        const int lit = trial % 4 == 0 ? ObjectCount - 1 : 0;  // some points on a sphere
        // The light's centre, points within the ball and the edges of the cone, grazing the
        // spheres placed there.
        std::vector<V> ends{l};
        // The cube root spreads the points evenly through the ball's volume, not crowded at its
        // centre: a random value of 1/8 gives half the spread.
        for (int k = 0; k < 24; ++k) ends.push_back(Add(l, direction(), spread * std::cbrt(uniform(0, 1))));
        for (int k = 0; k < 8; ++k) {
            const V across = Unit(Cross3(axis, k < 4 ? side : direction()));
            const V edge = Unit(Add(axis, k % 2 ? side : across, std::tan(spreadAngle)));
            // The length of the tangent from p to the ball, taken a hair short. With length 20.5
            // and spread 4.5 it is 20. Odd k tilt towards `side`, where the edge spheres were
            // placed.
            ends.push_back(Add(p, edge, std::sqrt(length * length - spread * spread) * (1 - 1e-12)));
        }
        const auto run = [&](bool feelers) {
            std::vector<ShadowOutcome> found;
            // Both runs must start from an empty cache, because each feeler inherits the entry
            // left by the one before and the entries are part of the comparison.
            ShadowCacheObject(CurrentLight, RayDepth) = 0;
            CurrentPointX = p[0], CurrentPointY = p[1], CurrentPointZ = p[2];
            HitObject = static_cast<std::int16_t>(lit);
            // The point and the lit object are set beforehand, as the arguments carry only the
            // light's centre and its radius. All feelers of the run then start from that same
            // point.
            if (feelers) BeginShadowFeelers(l[0], l[1], l[2], spread);
            for (const V& end : ends) {
                CastShadow(p, end, false, lit);
                found.push_back(Outcome());
            }
            // Closes the feeler set before the next run or trial, where the spheres left out for
            // this point and light would no longer be the right ones.
            EndShadowFeelers();
            return found;
        };
        const std::vector<ShadowOutcome> plain = run(false), fast = run(true);
        // Stops here if the lengths differ, since the loop below indexes both lists with the same
        // k.
        ASSERT_EQ(plain.size(), fast.size());
        for (std::size_t k = 0; k < plain.size(); ++k) EXPECT_TRUE(plain[k] == fast[k]) << "feeler " << k;
    }
}

TEST_F(ShadowTestTest, LightOccludedFromCameraTestsFacetsWithSpheresOfItsOwn) {
    const int square = Square(-2, 2, -2, 2, 10);
    PrepareObjectFacets(square);                // no facet spheres yet: the test makes them
    CastShadow({0.3, 0.3, 0}, {0.3, 0.3, 20});  // the shadow test itself finds nothing without them
    EXPECT_EQ(InShadow, 0);
    // LightOccludedFromCamera works on the point and ray that CastShadow left in the globals; only
    // the results are cleared in between.
    InShadow = 0, ShadowFilterCount = 0, ShadowFiltered = 0;
    LightOccludedFromCamera();
    EXPECT_EQ(InShadow, 1);
    EXPECT_EQ(MeshSectorsOn, 255) << "sector marking is on again afterwards";
    SurfaceRecordTable[square].ShadowOff = 1;
    // InShadow is still 1 from the call before and has to be cleared, or the check below could not
    // tell a new hit from the old one.
    InShadow = 0;
    LightOccludedFromCamera();
    EXPECT_EQ(InShadow, 0);
}

}  // namespace
}  // namespace ray_geometry_test
