// The list of facets facing the camera that PrepareSceneForRender leaves for the scan-line
// renderer, with the facets' objects and clip marks. Points are given in camera space: the
// camera at the origin looking along +z, the view pyramid |x| <= z, |y| <= z.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "../model/object_scene.h"
#include "animation/track_services.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_settings.h"
#include "render/scene_preparation.h"
#include "viewport/viewport_settings.h"

namespace {

using test_scene::Point;

// The tests call SetUp again inside their loops, so it also serves as the reset between table
// rows. A setting that only one test changes must either be assigned here or be put back by that
// test.
class VisibleFacetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        // With both ratios at 1 the sides of the view lie at |x| = z and |y| = z, so at depth 10 a
        // corner at x = 10.5 is outside and one at x = 9.5 is inside.
        ViewHalfWidthRatio = ViewHalfHeightRatio = 1;
        ShadeMode = 1, ShadeConstReal = 0;
        // The optional effects start switched off, because several of them widen the set of
        // objects that a render prepares. A test turns on just the ones it is about.
        ReflectionOn = TransparentOn = ShadowOn = LensReflectionOn = PhotonMapOn = 0;
        ObjectTextureOn = 0, AutostereoRender = 0, ObjectInterpolationOn = 1;
    }
    // A triangle at depth z; facing: wound so that its normal points at the camera (-z).
    static int Triangle(double z, bool facing, double x = 0, std::uint8_t frustum = 1) {
        // With the order 1, 3, 2 the normal is (0, 1, 0) x (1, 0, 0) = (0, 0, -1), towards the
        // camera; the order 1, 2, 3 gives (0, 0, 1).
        const std::vector<Point> p = {{x, 0, z}, {x + 1, 0, z}, {x, 1, z}};
        const int n = test_scene::AddObject(p, {facing ? test_scene::Facet{1, 3, 2} : test_scene::Facet{1, 2, 3}});
        // The code is set by hand, as no step here derives it from the points. In these tests 0
        // means out of view, 16 across the border of the view, and 1 and 8 in view without
        // clipping.
        ObjectFrustumCode[n] = frustum;
        return n;
    }
    // Copies only the first VisibleFacetCount entries. The list itself may be longer, and what
    // lies behind the count does not belong to the result.
    static std::vector<std::int32_t> Listed() {
        return {VisibleFacetList.begin(), VisibleFacetList.begin() + VisibleFacetCount};
    }
};

TEST_F(VisibleFacetsTest, WhichFacetsAreListed) {
    struct Case {
        const char* name;
        // Runs after SetUp and before the preparation, so besides building the object it may also
        // change render settings.
        std::function<int()> scene;  // returns the object whose facet is examined
        bool listed;
    };
    // Meets all the conditions under which a back face is listed. The rows that use it then take
    // away one condition each, so a failing row names the condition that was not honoured.
    auto textured = [](int n) {
        SurfaceRecordTable[n].TransparentOn = 1;
        TransparentOn = 1;
        ObjectTextureOn = 1;
        TextureOn[n] = 1;
        ShadeMode = 1, ShadeConstReal = 1;
    };
    // Each scene holds one object with one facet, so the expected list is either that facet or
    // empty.
    const Case cases[] = {
        {"one-sided, facing the camera", [] { return Triangle(10, true); }, true},
        {"one-sided, facing away", [] { return Triangle(10, false); }, false},
        {"two-sided, facing away",
         [] {
             int n = Triangle(10, false);
             ObjectTwoSided[n] = true;
             return n;
         },
         true},
        {"facing, every corner at z <= 1", [] { return Triangle(1, true); }, false},
        {"facing, in front of and behind z = 1",
         [] {
             // Only the third corner, at z = 1.5, is deeper than 1, and that is enough to keep the
             // facet. The row above has all three corners at exactly 1 and loses it.
             int n = test_scene::AddObject({{0, 0, 1}, {1, 0, 1}, {0, 1, 1.5}}, {{1, 3, 2}});
             ObjectFrustumCode[n] = 1;
             return n;
         },
         true},
        {"no area: d = 0",
         [] {
             // The corners lie on one line: (1, 1, 0) x (2, 2, 0) is the zero vector, so the plane
             // distance is 0 and the facet faces neither way.
             int n = test_scene::AddObject({{0, 0, 5}, {1, 1, 5}, {2, 2, 5}}, {{1, 2, 3}});
             ObjectFrustumCode[n] = 1;
             return n;
         },
         false},
        {"no area, two-sided",
         [] {
             int n = test_scene::AddObject({{0, 0, 5}, {1, 1, 5}, {2, 2, 5}}, {{1, 2, 3}});
             ObjectFrustumCode[n] = 1;
             ObjectTwoSided[n] = true;
             return n;
         },
         true},
        {"back face of a textured transparent object, per-pixel render",
         [&] {
             int n = Triangle(10, false);
             textured(n);
             return n;
         },
         true},
        {"... in the flat render",
         [&] {
             int n = Triangle(10, false);
             textured(n);
             // Must follow the call of textured, which sets ShadeConstReal to 1.
             ShadeConstReal = 0;
             return n;
         },
         false},
        {"... material not transparent",
         [&] {
             int n = Triangle(10, false);
             textured(n);
             SurfaceRecordTable[n].TransparentOn = 0;
             return n;
         },
         false},
        {"... render without transparency",
         [&] {
             int n = Triangle(10, false);
             textured(n);
             TransparentOn = 0;
             return n;
         },
         false},
        {"... textures not rendered",
         [&] {
             int n = Triangle(10, false);
             textured(n);
             ObjectTextureOn = 0;
             return n;
         },
         false},
        {"... object without texture",
         [&] {
             int n = Triangle(10, false);
             textured(n);
             TextureOn[n] = 0;
             return n;
         },
         false},
        {"... a facet without area stays unlisted",
         [&] {
             // The exception for textured transparent objects covers real back faces but not d =
             // 0, whereas the two-sided flag above lists even a facet without area.
             int n = test_scene::AddObject({{0, 0, 5}, {1, 1, 5}, {2, 2, 5}}, {{1, 2, 3}});
             ObjectFrustumCode[n] = 1;
             textured(n);
             return n;
         },
         false},
        {"object outside the view", [] { return Triangle(10, true, 0, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous row's object and the settings it changed; TransparentOn or
        // ObjectTextureOn left on would alter the rows that follow.
        SetUp();
        const int n = c.scene();
        PrepareSceneForRender();
        const std::int32_t f = ObjectFirstFacet[n];
        EXPECT_EQ(Listed(), c.listed ? std::vector<std::int32_t>{f} : std::vector<std::int32_t>{});
        // The owner is checked only for listed facets; for the others the test makes no claim
        // about the entry.
        if (c.listed) {
            EXPECT_EQ(FacetObject[f], n);
        }
    }
}

TEST_F(VisibleFacetsTest, ClipMarksFollowTheObjectsFrustumCodeAndTheCorners) {
    struct Case {
        const char* name;
        double x;  // the triangle spans x..x + 1 at depth 10
        std::uint8_t frustum;
        std::uint8_t mark;
    };
    // At depth 10 the sides are at x = -10 and 10. Starting at 9.5 puts corner B at 10.5; starting
    // at -10.5 puts A and C outside on the left and B inside at -9.5. A mark of 1 needs both an
    // object code of 16 and a corner outside, so the second and third rows, which have one of the
    // two, stay at 0.
    const Case cases[] = {
        {"wholly inside, object inside", 0, 1, 0},
        {"corner outside, object inside (code 8)", 9.5, 8, 0},
        {"wholly inside, object across the border", 0, 16, 0},
        {"corner outside, object across the border", 9.5, 16, 1},
        {"corner A outside the left side", -10.5, 16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int n = Triangle(10, true, c.x, c.frustum);
        const std::int32_t f = ObjectFirstFacet[n];
        // 7 is neither of the expected marks, so a 0 found afterwards was written by the
        // preparation and was not left over.
        MeshMarkByte[f] = 7;
        PrepareSceneForRender();
        ASSERT_EQ(Listed(), std::vector<std::int32_t>{f});
        EXPECT_EQ(MeshMarkByte[f], c.mark);
    }
}

TEST_F(VisibleFacetsTest, ObjectsOutOfViewAreSkippedAndLaterObjectsFound) {
    const int a = Triangle(10, true);
    // The hidden object stands between a and b, so its whole range of facets has to be passed over
    // without losing the place of the objects behind it.
    const int hidden = test_scene::AddObject(test_scene::CubePoints(), test_scene::CubeFacets());
    ObjectFrustumCode[hidden] = 0;
    // Its first point is (2, 0, 20), from which the sum of squares checked at the end follows.
    const int b = Triangle(20, true, 2, 16);
    const int away = Triangle(20, false);
    PrepareSceneForRender();
    EXPECT_EQ(Listed(), (std::vector<std::int32_t>{ObjectFirstFacet[a], ObjectFirstFacet[b]}));
    EXPECT_EQ(FacetObject[ObjectFirstFacet[b]], b);
    (void)away;

    // The ray tracer takes an object drawn as point spheres analytically: none of its facets.
    ShadeMode = 2;
    // Only b is switched to spheres; a keeps its facet in the list, which shows that the exclusion
    // works per object and not for the whole ray-traced render.
    ObjectRecordTable[b].PointsAsSpheres = 1;
    PrepareSceneForRender();
    EXPECT_EQ(Listed(), (std::vector<std::int32_t>{ObjectFirstFacet[a]}));
    // ... and keeps x^2 + y^2 + z^2 of its points.
    EXPECT_DOUBLE_EQ(MeshWorkX[ObjectFirstPoint[b]], 4 + 0 + 400);
}

// A seeded grid of 24,200 facets across the view's sides (object code 16), some wound away from
// the camera, some with every corner at depth 1 or nearer, between two small objects: listed on
// four render threads, the list, the facets' objects and their clip marks are those of one thread.
TEST_F(VisibleFacetsTest, ALargeObjectListedOnFourThreadsIsListedAsOnOne) {
    // The fixed seed gives both listings, and each repeated run of the same build, the same grid.
    std::mt19937 random(12);
    std::uniform_real_distribution<double> depth(0.5, 30);
    // 111 points a side make 110 x 110 cells of two facets each, which is 24,200.
    constexpr int Side = 111;
    std::vector<Point> points;
    for (int i = 0; i < Side; ++i)
        for (int j = 0; j < Side; ++j) {
            const double z = depth(random);
            // Scaling by z makes x / z = (i - 55) / 40 whatever the depth, so the grid spans
            // -1.375 to 1.375 across the view. Points with |i - 55| and |j - 55| up to 40 are
            // inside and the rest outside, which gives facets of both clip marks.
            points.push_back({(i - 55) * z / 40, (j - 55) * z / 40, z});
        }
    std::vector<test_scene::Facet> facets;
    for (int i = 0; i + 1 < Side; ++i)
        for (int j = 0; j + 1 < Side; ++j) {
            // Points are numbered from 1, hence the + 1. The cell's corners are a at (i, j), b at
            // (i, j + 1), c at (i + 1, j) and d at (i + 1, j + 1).
            const int a = i * Side + j + 1, b = a + 1, c = a + Side, d = c + 1;
            // Facing depends on the winding alone, since the points form a regular grid in x / z
            // and y / z. Of the four windings {a, b, c} and {b, d, c} face the camera. That is
            // about a quarter of the first facets and three quarters of the second, so roughly
            // 12,100 in all.
            facets.push_back(random() % 4 == 0 ? test_scene::Facet{a, b, c} : test_scene::Facet{a, c, b});
            facets.push_back(random() % 4 == 0 ? test_scene::Facet{b, c, d} : test_scene::Facet{b, d, c});
        }
    const int before = Triangle(10, true);
    const int grid = test_scene::AddObject(points, facets);
    ObjectFrustumCode[grid] = 16;
    const int after = Triangle(20, true, 2, 16);
    // The owner and the mark are taken in list order and only for listed facets, so values left at
    // unlisted ones do not enter the comparison.
    struct Listing {
        std::vector<std::int32_t> list;
        std::vector<std::int32_t> objects, marks;
    };
    // The thread count is passed through the environment for this one call and removed again, so
    // that it does not reach later tests.
    auto listOn = [&](const char* threads) {
        ::setenv("QUORVANE_RENDER_THREADS", threads, 1);
        // Wipes the owners and marks of the previous listing; otherwise the second run could pass
        // with the results of the first.
        for (std::int32_t f = 1; f <= ObjectLastFacet[after]; ++f) FacetObject[f] = 0, MeshMarkByte[f] = 7;
        PrepareSceneForRender();
        ::unsetenv("QUORVANE_RENDER_THREADS");
        Listing l{Listed(), {}, {}};
        for (const std::int32_t f : l.list) l.objects.push_back(FacetObject[f]), l.marks.push_back(MeshMarkByte[f]);
        return l;
    };
    const Listing one = listOn("1"), four = listOn("4");
    // Guards the comparison itself: two short or empty lists would also be equal. About 12,100
    // facets are expected, so 10,000 leaves room for the random windings and for facets too near
    // the camera.
    ASSERT_GT(one.list.size(), 10000u);
    // The small objects before and after the grid show that the order of objects holds at both
    // ends of the large one.
    EXPECT_EQ(one.list.front(), ObjectFirstFacet[before]);
    EXPECT_EQ(one.list.back(), ObjectFirstFacet[after]);
    EXPECT_EQ(four.list, one.list);
    EXPECT_EQ(four.objects, one.objects);
    EXPECT_EQ(four.marks, one.marks);
    // Both marks must occur, or equal marks on one and four threads would prove little.
    EXPECT_NE(std::count(one.marks.begin(), one.marks.end(), 1), 0);
    EXPECT_NE(std::count(one.marks.begin(), one.marks.end(), 0), 0);
}

TEST_F(VisibleFacetsTest, AnEmptySceneListsNothing) {
    // Stands for the count of an earlier frame, which the preparation has to reset even when there
    // is no object to go through.
    VisibleFacetCount = 5;
    PrepareSceneForRender();
    EXPECT_EQ(VisibleFacetCount, 0);
}

}  // namespace

namespace {

// Finds out which objects had facet planes and bounding spheres computed, by writing a marker
// value first and looking whether the preparation replaced it.
class PreparationReachTest : public VisibleFacetsTest {
protected:
    // 99 works as a marker because the planes computed in these tests have a distance of 10 in
    // size. Any new scene must avoid a plane distance or squared radius of 99.
    static void Mark(int n) {
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            FacetPlaneD[f] = FacetSphereRadius2[f] = 99;
    }
    // Looks at the object's first facet only, which suffices for the objects here with their
    // single facet.
    static bool Planed(int n) { return FacetPlaneD[ObjectFirstFacet[n]] != 99; }
    static bool Sphered(int n) { return FacetSphereRadius2[ObjectFirstFacet[n]] != 99; }
};

TEST_F(PreparationReachTest, PlanesAndSpheresOfTheObjectsEachRenderReaches) {
    const int inView = Triangle(10, true);
    const int outOfView = Triangle(10, true, 0, 0);
    // Both are switched visible, so the frustum code alone separates them in the first two
    // renders.
    ObjectVisible(ObjectGroup, inView) = ObjectVisible(ObjectGroup, outOfView) = 1;
    const int ball = Triangle(10, true);  // an analytic sphere carrying facets
    ObjectKind[ball] = KindSphere;
    const int area = Triangle(10, true);  // ... and one that is an area light
    ObjectKind[area] = KindSphere;
    ObjectRecordTable[area].AreaLight = 1;
    const int all[] = {inView, outOfView, ball, area};

    // Marking has to be repeated before each of the three renders, or planes from the previous one
    // would count as new.
    for (int n : all) Mark(n);
    PrepareSceneForRender();  // the scan-line render: what lies in view
    EXPECT_TRUE(Planed(inView));
    EXPECT_FALSE(Planed(outOfView));
    EXPECT_TRUE(Planed(ball));
    for (int n : all) EXPECT_FALSE(Sphered(n));

    for (int n : all) Mark(n);
    ShadeMode = 2;  // ray-traced without ray effects
    PrepareSceneForRender();
    EXPECT_TRUE(Planed(inView));
    EXPECT_FALSE(Planed(outOfView));
    // The ray tracer needs no facet planes for an analytic sphere, while the scan-line render
    // above did prepare them; as an area light the sphere keeps its planes in both.
    EXPECT_FALSE(Planed(ball));
    EXPECT_TRUE(Planed(area));
    for (int n : all) EXPECT_FALSE(Sphered(n));

    for (int n : all) Mark(n);
    // Added on top of ShadeMode 2 from the step before. Spheres, absent in both earlier renders,
    // are now expected as well, though still not for the analytic sphere.
    ShadowOn = 1;  // shadows reach objects out of view
    PrepareSceneForRender();
    EXPECT_TRUE(Planed(outOfView));
    EXPECT_TRUE(Sphered(inView));
    EXPECT_TRUE(Sphered(outOfView));
    EXPECT_FALSE(Sphered(ball));
}

TEST_F(PreparationReachTest, VolumetricConesGetPlanesAndSpheres) {
    const int cone = test_scene::AddObject({{0, 0, 10}, {0, 1, 10}, {1, 0, 10}}, {{1, 2, 3}}, KindLight);
    LightKind[cone] = 3;
    LightOn[cone] = 1;
    LightRecordTable[cone].Volumetric = 1;
    LightCount = 1;
    // Entry 0 stays unused: the list is counted from 1, so one light needs two entries.
    LightList.assign(2, 0);
    LightList[1] = static_cast<std::int16_t>(cone);
    ShadeMode = 2;
    VolumetricSpotlightOn = 255;
    struct Case {
        const char* name;
        // Switches off one condition of the complete set-up made above; the first row changes
        // nothing and is the positive case.
        std::function<void()> change;
        bool prepared;
    };
    const Case cases[] = {
        {"volumetric spot light", [] {}, true},
        {"switch off", [] { VolumetricSpotlightOn = 0; }, false},
        {"light off", [&] { LightOn[cone] = 0; }, false},
        {"not volumetric", [&] { LightRecordTable[cone].Volumetric = 0; }, false},
        {"point light", [&] { LightKind[cone] = 2; }, false},
        {"autostereogram", [] { AutostereoRender = 255; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This loop builds the cone once and does not call SetUp, so the change lasts until it is
        // undone at the end of the pass.
        c.change();
        Mark(cone);
        PrepareSceneForRender();
        EXPECT_EQ(Planed(cone), c.prepared);
        EXPECT_EQ(Sphered(cone), c.prepared);
        if (c.prepared) {
            // (B - A) x (C - A) = (0, 1, 0) x (1, 0, 0) = (0, 0, -1); d = -10.
            EXPECT_DOUBLE_EQ(FacetNormalZ[ObjectFirstFacet[cone]], -1);
            EXPECT_DOUBLE_EQ(FacetPlaneD[ObjectFirstFacet[cone]], -10);
        }
        // Puts back everything a row can change. A row that touches another setting needs that
        // setting restored here too.
        VolumetricSpotlightOn = 255, LightOn[cone] = 1, LightRecordTable[cone].Volumetric = 1, LightKind[cone] = 3;
        AutostereoRender = 0;
    }
}

TEST_F(PreparationReachTest, AParticleCopyPreparesItsSourcesTextureFrames) {
    const int source = Triangle(10, true);
    const int copy = Triangle(10, true);
    // Both objects get the same unit frame for layer 0, with entries (1, 0), (2, 1) and (3, 2) set
    // to 1, so a difference in the result can only come from the flags set below.
    for (int n : {source, copy}) {
        ObjectVisible(ObjectGroup, n) = 1;
        TextureOn[n] = 1;
        for (int a = 0; a < 3; ++a) TextureLayerFrames(0, n, a + 1, a) = 1;
    }
    // Hidden, the source would have no claim of its own to be prepared; its texture frame is
    // needed only because the visible copy refers to it.
    ObjectVisible(ObjectGroup, source) = 0;  // the source itself is hidden
    TextureOn[copy] = 0;
    ObjectTextureOn = 1, ShadeConstReal = 1;
    ParticlesActive = 255;
    ParticleCopyFlag[copy] = 1;
    ObjectRecordTable[copy].ParticleSourceObject = source;
    // 9 marks axes that were not computed, as the unit frame yields 1 in the entry examined.
    TextureAxes.Fill(9);
    PrepareSceneForRender();
    EXPECT_EQ(TextureAxes(0, source, 0), 1);
    EXPECT_EQ(TextureAxes(0, copy, 0), 9);
    // These are globals that outlive the test, so they are cleared for the tests that follow.
    ParticlesActive = 0;
    ParticleCopyFlag[copy] = 0;
}

}  // namespace
