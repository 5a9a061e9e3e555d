// The nearest-hit searches: the facet test and its limits, the camera-ray shortcuts (row lists,
// column coverage, object rectangles), and the secondary search's cache, skips and modes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "ray_scene_fixture.h"
#include "raytrace/facet_weights.h"
#include "render/facet_preparation.h"
#include "viewport/cell_masks.h"

namespace ray_geometry_test {
namespace {

class HitSearchTest : public RayScene {
protected:
    // Facet planes and spheres of a mesh, as the scene preparation leaves them.
    static void PrepareMesh(int n) {
        PrepareObjectFacets(n);
        ComputeObjectFacetSpheres(n);
    }

    // The triangle A (0, 0, 10), B (0, 1, 10), C (1, 0, 10): normal AB x AC = (0, 0, -1).
    static int Triangle() {
        const int n = test_scene::AddObject({{0, 0, 10}, {0, 1, 10}, {1, 0, 10}}, {{1, 2, 3}}, KindMesh);
        PlaceBox(n, {-1, 2, 9}, {0, -3, 0}, {3, 0, 0}, {0, 0, 2}, {0.5, 0.5, 10});
        PrepareMesh(n);
        return n;
    }

    static void SecondaryRay(V o, V d, int leaving = 0) {
        NewRay(o, d);
        HitObject = static_cast<std::int16_t>(leaving);
        FindNearestHit();
    }

    // A seeded soup of crossing triangles in three meshes (one-sided flat, two-sided flat, two-sided
    // smoothed), with facets in the plane x = 0 that the rays of the middle column run parallel to:
    // its facets in list order.
    static std::vector<std::int32_t> CrossingSoup() {
        std::mt19937 random(1958);
        std::uniform_real_distribution<double> u(-1, 1);
        std::vector<std::int32_t> list;
        for (int mesh = 0; mesh < 3; ++mesh) {
            std::vector<test_scene::Point> pts;
            std::vector<test_scene::Facet> fs;
            for (int i = 0; i < 150; ++i) {
                const double z = 12 + 6 * u(random), x = 0.7 * z * u(random), y = 0.5 * z * u(random);
                const double s = 0.5 + std::fabs(u(random)) * 2;
                const int k = static_cast<int>(pts.size());
                if (i % 10 == 9) {  // in the plane x = 0, among them the last listed
                    pts.push_back({0, y, z}), pts.push_back({0, y + s, z + s * u(random)}), pts.push_back({0, y - s, z + s});
                } else {
                    pts.push_back({x, y, z});
                    pts.push_back({x + s * u(random), y + s * u(random), z + s * u(random)});
                    pts.push_back({x + s * u(random), y + s * u(random), z + s * u(random)});
                }
                fs.push_back({k + 1, k + 2, k + 3});
            }
            const int n = test_scene::AddObject(pts, fs, KindMesh);
            PlaceBox(n, {-15, 10, 5}, {0, -20, 0}, {30, 0, 0}, {0, 0, 20}, {0, 0, 15});
            ObjectTwoSided[n] = mesh != 0;
            ObjectRecordTable[n].Smooth = mesh == 2 ? 1 : 0;
            PrepareMesh(n);
            for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
                FacetObject[f] = static_cast<std::int16_t>(n);
                list.push_back(f);
            }
        }
        return list;
    }
};

struct FacetCase {
    const char* name;
    V origin, direction;
    bool twoSided;
    bool hit;
    double distance;
};

TEST_F(HitSearchTest, FacetTestLimitsAndSides) {
    const FacetCase cases[] = {
        {"w = -1e-7 on the edge still hits", {-1e-7, 0.25, 0}, {0, 0, 1}, false, true, 10},
        {"w = -1.1e-7 misses", {-1.1e-7, 0.25, 0}, {0, 0, 1}, false, false, 0},
        {"one-sided facet seen from behind", {0.25, 0.25, 20}, {0, 0, -1}, false, false, 0},
        {"two-sided facet seen from behind", {0.25, 0.25, 20}, {0, 0, -1}, true, true, 10},
        {"a start on the facet ignores it", {0.25, 0.25, 10}, {0, 0, 1}, true, false, 0},
        {"a start 5e-6 before it ignores it", {0.25, 0.25, 10 - 5e-6}, {0, 0, 1}, true, false, 0},
        {"a start 2e-5 before it hits", {0.25, 0.25, 10 - 2e-5}, {0, 0, 1}, true, true, 2e-5},
    };
    const int n = Triangle();
    for (const FacetCase& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectTwoSided[n] = c.twoSided;
        SecondaryRay(c.origin, c.direction);
        EXPECT_EQ(HitFound, c.hit ? 1 : 0);
        if (c.hit) {
            EXPECT_NEAR(HitDistance, c.distance, 1e-9);
            EXPECT_EQ(HitObject, n);
            EXPECT_EQ(ShadedFacet, ObjectFirstFacet[n]);
        }
    }
}

TEST_F(HitSearchTest, BackOfTwoSidedFacetReversesTheNormal) {
    const int n = Triangle();
    ObjectTwoSided[n] = true;
    SecondaryRay({0.25, 0.25, 20}, {0, 0, -1});
    ASSERT_EQ(HitFound, 1);
    ExpectNear({SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ}, {0, 0, 1}, "shading normal");
    ExpectNear(HitNormal(), {0, 0, -1}, "hit normal");
    EXPECT_EQ(HitSide, -1.0);
    // From the front the normal stays as found.
    SecondaryRay({0.25, 0.25, 0}, {0, 0, 1});
    ExpectNear({SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ}, {0, 0, -1}, "front normal");
    EXPECT_EQ(HitSide, 1.0);
}

TEST_F(HitSearchTest, CameraRayKeepsTheFirstListedOfTwoFacetsAtOneDistance) {
    const int first = Square(-2, 2, -2, 2, 10);
    const int second = Square(-2, 2, -2, 2, 10);
    Render();
    EXPECT_EQ(ObjectIdBuffer(80, 60), first);
    EXPECT_NE(ObjectIdBuffer(80, 60), second);
}

TEST_F(HitSearchTest, UncoveredColumnSeesOnlyAnalyticObjectsUnlessSupersampling) {
    const int square = Square(-2, 2, -2, 2, 20);
    const int sphere = Sphere({0, 0, 40}, 5);
    PrepareMesh(square);
    for (std::int32_t f = ObjectFirstFacet[square]; f <= ObjectLastFacet[square]; ++f) FacetObject[f] = static_cast<std::int16_t>(square);
    PrepareAnalyticObject(sphere);
    ObjectScreenRect.Dim(ObjectCount, 3);
    ObjectScreenRect(sphere, 0) = 0, ObjectScreenRect(sphere, 1) = Height;
    ObjectScreenRect(sphere, 2) = 0, ObjectScreenRect(sphere, 3) = Width;
    RenderObjectList.assign(2, 0);
    RenderObjectList[1] = static_cast<std::int16_t>(sphere), RenderObjectCount = 1;
    RowColumnCoverage.assign(Width, 0);  // no column is marked covered
    ScratchIntA.assign(ScratchIntA.size(), 0), ScratchIntB.assign(ScratchIntB.size(), Width - 1);
    struct Case {
        std::uint8_t supersampling;
        int want;
    };
    for (const Case c : {Case{0, sphere}, Case{255, square}}) {
        RowFacetIndex = {0, ObjectFirstFacet[square], ObjectLastFacet[square]}, RowFacetCount = 2;
        RowFacetListNew = true;
        SupersamplingActive = c.supersampling;
        RayScreenX = 80, RayScreenY = 60;
        FindPrimaryHit();
        EXPECT_EQ(HitFound, 1);
        EXPECT_EQ(HitObject, c.want) << int(c.supersampling);
    }
}

TEST_F(HitSearchTest, PixelOnAnObjectRectangleBorderSkipsTheObject) {
    const int sphere = Sphere({0, 0, 10}, 8);
    PrepareAnalyticObject(sphere);
    ObjectScreenRect.Dim(ObjectCount, 3);
    ObjectScreenRect(sphere, 0) = 50, ObjectScreenRect(sphere, 1) = 70;
    ObjectScreenRect(sphere, 2) = 70, ObjectScreenRect(sphere, 3) = 90;
    RenderObjectList.assign(2, 0);
    RenderObjectList[1] = static_cast<std::int16_t>(sphere), RenderObjectCount = 1;
    RowFacetCount = 0;
    struct Case {
        int x, y, hit;
    };
    for (const Case c : {Case{80, 50, 0}, Case{80, 70, 0}, Case{70, 60, 0}, Case{90, 60, 0}, Case{71, 51, 1},
                         Case{89, 69, 1}}) {
        RayScreenX = c.x, RayScreenY = c.y;
        FindPrimaryHit();
        EXPECT_EQ(HitFound, c.hit) << c.x << ", " << c.y;
    }
}

TEST_F(HitSearchTest, RayLeavingAnObjectMeetsItAgainOnlyWhenItIsOpen) {
    struct Case {
        const char* name;
        int kind;
        V origin, direction;
        bool hitWhenLeaving;
    };
    const Case cases[] = {
        {"sphere", KindSphere, {0, 0, 3}, {0, 0, 1}, false},
        {"disc", KindDisc, {0, 0, 5}, {0, 0, 1}, false},
        {"closed cylinder", KindClosedCylinder, {0, 0, 5}, {0, 0, 1}, false},
        {"plane", KindPlane, {0, 0, 5}, {0, -1, 0}, false},
        {"open cylinder", KindOpenCylinder, {0, 0, 12}, {1, 0, 0}, true},
        {"tube", KindTube, {0, 0, 12}, {1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_scene::FreshScene();
        int n = 0;
        switch (c.kind) {
        case KindSphere: n = Sphere({0, 0, 10}, 2); break;
        case KindDisc:
            n = test_scene::AddObject({{0, 0, 0}}, {}, KindDisc);
            PlaceBox(n, {-2, -2, 10}, {4, 0, 0}, {0, 4, 0}, {0, 0, 0}, {0, 0, 10});
            break;
        case KindPlane: n = PlaneAt(-1); break;
        default:
            n = test_scene::AddObject({{0, 0, 0}, {0.2, 0, 0}}, {}, c.kind);
            PlaceBox(n, {-1, -1, 10}, {0, 0, 4}, {2, 0, 0}, {0, 2, 0}, {0, 0, 12});
            break;
        }
        PrepareAnalyticObject(n);
        SecondaryRay(c.origin, c.direction, 0);
        EXPECT_EQ(HitFound, 1) << "a fresh ray meets it";
        EXPECT_EQ(HitObject, n);
        SecondaryRay(c.origin, c.direction, n);
        EXPECT_EQ(HitFound, c.hitWhenLeaving ? 1 : 0) << "the ray leaving it";
    }
}

TEST_F(HitSearchTest, StaleCacheEntryIsEmptiedAndTheFullSearchStillFinds) {
    const int square = Square(-1, 1, -1, 1, 10);
    const int aside = Sphere({30, 0, 10}, 2);
    PrepareMesh(square);
    PrepareAnalyticObject(aside);
    RayDepth = 4;
    // An analytic object the ray misses: emptied, and the square found and cached.
    HitCacheObject[4] = static_cast<std::int16_t>(aside);
    SecondaryRay({0.5, 0.5, 0}, {0, 0, 1});
    EXPECT_EQ(HitObject, square);
    EXPECT_EQ(HitCacheObject[4], square);
    const int found = HitCacheFacet[4];
    EXPECT_EQ(found, ShadedFacet);
    // The cached facet of the square no longer hit: the other facet is found and cached.
    SecondaryRay({-0.5, -0.5, 0}, {0, 0, 1});
    EXPECT_EQ(HitObject, square);
    EXPECT_NE(ShadedFacet, found);
    EXPECT_EQ(HitCacheFacet[4], ShadedFacet);
    // Nothing hit: the entry stays empty.
    SecondaryRay({5, 5, 0}, {0, 0, 1});
    EXPECT_EQ(HitFound, 0);
    EXPECT_EQ(HitCacheObject[4], 0);
}

TEST_F(HitSearchTest, ParticleModeFindsOnlyReflectorsWithinTheStep) {
    Square(-1, 1, -1, 1, 5);
    const int reflector = Square(-1, 1, -1, 1, 8);
    ObjectRecordTable[reflector].ParticleReflector = 1;
    for (int n = 1; n <= ObjectCount; ++n) PrepareMesh(n);
    ParticleHitFlag = 255;
    struct Case {
        double step;
        int hit;
    };
    for (const Case c : {Case{10, 1}, Case{7.5, 0}}) {
        NewRay({0.3, 0.3, 0}, {0, 0, 1});
        HitDistance = c.step, RayDepth = 0;
        FindNearestHit();
        EXPECT_EQ(HitFound, c.hit) << c.step;
        if (c.hit) {
            EXPECT_EQ(HitObject, reflector);
        }
    }
}

TEST_F(HitSearchTest, PhotonsPassThroughTheEmitterAndObjectsWithoutPhotonMaps) {
    const int emitter = Square(-1, 1, -1, 1, 5);
    const int noMap = Square(-1, 1, -1, 1, 6);
    const int wall = Square(-1, 1, -1, 1, 8);
    ObjectRecordTable[noMap].NoPhotonMap = 1;
    for (int n = 1; n <= ObjectCount; ++n) PrepareMesh(n);
    PhotonPassActive = 255, CurrentLight = static_cast<std::int16_t>(emitter);
    SecondaryRay({0.3, 0.3, 0}, {0, 0, 1});
    EXPECT_EQ(HitObject, wall);
    EXPECT_EQ(HitCacheObject[RayDepth], 0) << "the photon pass leaves the cache alone";
    PhotonPassActive = 0;
    SecondaryRay({0.3, 0.3, 0}, {0, 0, 1});
    EXPECT_EQ(HitObject, emitter);
}

TEST_F(HitSearchTest, LargeMeshTestsTheLoneFacetAtItsLastPosition) {
    // The lone facet is the only one of its list and sits at the mesh's last position.
    const int n = LoneFarFacetMesh();
    PrepareMesh(n);
    ASSERT_EQ(MeshSectorFacetOrder[ObjectLastFacet[n]], ObjectLastFacet[n]);
    int lonely = -1;
    for (int k = 0; k < 64; ++k)
        if (MeshSectorLists(n, k) == ObjectLastFacet[n] && MeshSectorLists(n, k + 1) == ObjectLastFacet[n] + 1) lonely = k;
    ASSERT_GE(lonely, 0) << "the far facet has a list of its own";
    SecondaryRay({8.1, -8.9, 0}, {0, 0, 1});
    EXPECT_EQ(HitFound, 1);
    EXPECT_EQ(ShadedFacet, ObjectLastFacet[n]);
    EXPECT_NEAR(HitDistance, 28, 1e-9);
}

// What a camera ray leaves in the ray state, the hit and every value the facet tests set.
struct PrimaryState {
    int found, object, shaded, cursor;
    double distance, facing, param, planeD, w, v;
    V hit, hitNormal, normal, point, current;
    bool operator==(const PrimaryState&) const = default;
};

PrimaryState TakePrimaryState() {
    return {HitFound,
            HitObject,
            ShadedFacet,
            CurrentFacet,
            HitDistance,
            HitFacing,
            RayParam,
            SurfacePlaneD,
            BaryW,
            ScratchRealB,
            {HitPointX, HitPointY, HitPointZ},
            {HitNormalX, HitNormalY, HitNormalZ},
            {SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ},
            {RayPointX, RayPointY, RayPointZ},
            {CurrentPointX, CurrentPointY, CurrentPointZ}};
}

// The same values before each search, so that nothing is left over from the search before.
void StartPrimaryState() {
    HitFound = 0, HitObject = 0, ShadedFacet = -1, CurrentFacet = -1;
    HitDistance = HitFacing = RayParam = SurfacePlaneD = BaryW = ScratchRealB = -7;
    HitPointX = HitPointY = HitPointZ = HitNormalX = HitNormalY = HitNormalZ = -7;
    SurfaceNormalX = SurfaceNormalY = SurfaceNormalZ = RayPointX = RayPointY = RayPointZ = -7;
    CurrentPointX = CurrentPointY = CurrentPointZ = -7;
}

// Every listed facet tried in turn through the facet tests, as a camera ray along RayDirX..
// meets them: the nearest hit in front of the camera, the first listed of equal ones.
void EveryListedFacet(const std::vector<std::int32_t>& list) {
    HitFound = 0, HitDistance = NoHitDistance;
    for (const std::int32_t f : list) {
        CurrentFacet = f;
        if (!FacetPlaneCrossing(f, 0, 0, 0)) continue;
        const double t = RayParam;
        if (!(t > 0 && t < HitDistance) || !FacetWeightsInside(f, false)) continue;
        const int n = FacetObject[f];
        HitFound = 1, HitObject = static_cast<std::int16_t>(n), ShadedFacet = f, HitDistance = t;
        HitPointX = RayPointX, HitPointY = RayPointY, HitPointZ = RayPointZ;
        const double d = SurfacePlaneD;
        if (FacetFlatFlag[f] == 0 && ObjectRecordTable[n].Smooth != 0 && ObjectInterpolationOn != 0)
            InterpolateFacetNormal();
        HitNormalX = SurfaceNormalX, HitNormalY = SurfaceNormalY, HitNormalZ = SurfaceNormalZ;
        HitFacing = d;
    }
    if (HitFound == 1) {
        CurrentPointX = HitPointX, CurrentPointY = HitPointY, CurrentPointZ = HitPointZ;
        SurfaceNormalX = HitNormalX, SurfaceNormalY = HitNormalY, SurfaceNormalZ = HitNormalZ;
        if (HitFacing > 0 && ObjectTwoSided[HitObject])
            SurfaceNormalX = -HitNormalX, SurfaceNormalY = -HitNormalY, SurfaceNormalZ = -HitNormalZ;
    }
}

// The row's facet list made `list`, new for the row.
void StartRowList(const std::vector<std::int32_t>& list) {
    RowFacetIndex.assign(1, 0);
    RowFacetIndex.insert(RowFacetIndex.end(), list.begin(), list.end());
    RowFacetCount = static_cast<std::int32_t>(list.size());
    RowFacetListNew = true;
}

// The state a camera ray through pixel (x, y) leaves, and the state trying every facet of `list`
// in turn leaves.
struct RayStates {
    PrimaryState got, want;
};
RayStates CameraRayAndEveryListedFacet(int x, int y, const std::vector<std::int32_t>& list) {
    RayScreenX = x, RayScreenY = y;
    StartPrimaryState();
    FindPrimaryHit();
    const PrimaryState got = TakePrimaryState();
    StartPrimaryState();
    EveryListedFacet(list);
    return {got, TakePrimaryState()};
}

// Camera rays along rows of a seeded soup of crossing triangles, smoothed and flat, one- and
// two-sided, with facets in the plane x = 0 that the rays of the middle column run parallel to:
// each ray leaves the hit and the whole ray state as trying every listed facet in turn does. The
// rows list now the whole soup, now its first two meshes, so that a row follows a longer one.
TEST_F(HitSearchTest, CameraRaysLeaveTheStateOfTryingEveryListedFacet) {
    const std::vector<std::int32_t> list = CrossingSoup();
    ObjectInterpolationOn = 1;
    RenderObjectCount = 0;
    SupersamplingActive = 0;
    RowColumnCoverage.assign(Width, 1);
    ScratchIntA.assign(ScratchIntA.size(), 0), ScratchIntB.assign(ScratchIntB.size(), Width - 1);
    // Passing over the facets whose boxes miss the ray changes only the corner weights the last
    // facet tested leaves (BaryW, ScratchRealB): they are read right after the test that forms
    // them, by a hit's smoothing, whose normal is compared.
    for (const bool boxesOff : {true, false}) {
        PrimaryFacetBoxesOff = boxesOff;
        int hits = 0, parallel = 0;
        for (int y = 10; y < Height; y += 12) {
            const std::vector<std::int32_t> rowList(list.begin(), list.end() - (y / 12 % 2) * 150);
            StartRowList(rowList);
            for (int x = 0; x < Width; ++x) {
                auto [got, want] = CameraRayAndEveryListedFacet(x, y, rowList);
                if (!boxesOff) got.w = want.w = got.v = want.v = 0;
                EXPECT_EQ(got, want) << "column " << x << ", row " << y << (boxesOff ? "" : " with the boxes");
                hits += want.found;
                parallel += RayDirX == 0;
            }
        }
        EXPECT_GT(hits, 200) << "the soup fills much of the picture";
        EXPECT_GT(parallel, 0) << "some rays run parallel to the facets in x = 0";
    }
    PrimaryFacetBoxesOff = false;
}


// Rays of a row in the order an anti-aliased row sends them: each pixel's centre, then samples
// beside it, some left of the column reached, in rows that list now the whole soup, now its first
// two meshes. Each facet of the soup spans its own seeded columns
// (some none), up to half the picture or up to a dozen columns (so that the last facet over a
// column is now one over a few columns, now one over many), some past the picture's sides or,
// in one round, all within them: a ray meets, in list order, the
// facets that start at or left of its column and end at or right of the column reached, and
// leaves the state of trying each of them in turn; the facets still listed are those not ended
// left of the column reached.
TEST_F(HitSearchTest, CameraRaysMeetTheFacetsSpanningTheirColumnFromTheColumnReached) {
    const std::vector<std::int32_t> list = CrossingSoup();
    ObjectInterpolationOn = 1;
    RenderObjectCount = 0;
    SupersamplingActive = 255;
    RowColumnCoverage.assign(Width, 1);
    // Offsets from the pixel of each ray: its centre, then samples at thirds, one a column left.
    constexpr double Samples[][2] = {{0, 0}, {-2.0 / 3, 2.0 / 3}, {0.5, 0}, {0, 1.0 / 3}, {1.0 / 3, 1.0 / 3}};
    struct Spans {
        int widest, hits;  // columns a facet spans past its first at most; hits at least
        bool within;       // every facet ends within the picture's columns
    };
    for (const auto [widest, leastHits, within] : {Spans{80, 200, false}, Spans{12, 30, false}, Spans{12, 30, true}}) {
        SCOPED_TRACE(testing::Message() << widest << (within ? " within the picture" : ""));
        for (const bool boxesOff : {true, false}) {
            std::mt19937 random(2024);
            for (const std::int32_t f : list) {
                ScratchIntA[f] = std::uniform_int_distribution<int>(within ? 1 : -3, Width - 1)(random);
                ScratchIntB[f] = ScratchIntA[f] + std::uniform_int_distribution<int>(-1, widest)(random);
                if (within) ScratchIntB[f] = std::min(ScratchIntB[f], Width - 1);
            }
            // A facet spanning none that ends left of every facet's first column.
            if (within) ScratchIntA[list.front()] = 1, ScratchIntB[list.front()] = 0;
            PrimaryFacetBoxesOff = boxesOff;
            int hits = 0, leftOfReached = 0;
            for (int y = 10; y < Height; y += 12) {
                const std::vector<std::int32_t> rowList(list.begin(), list.end() - (y / 12 % 2) * 150);
                StartRowList(rowList);
                int reached = std::numeric_limits<int>::min();
                for (int x = 0; x < Width; ++x) {
                    for (const auto& sample : Samples) {
                        RayScreenX = x + sample[0], RayScreenY = y + sample[1];
                        const int column = static_cast<int>(std::floor(RayScreenX));
                        reached = std::max(reached, column);
                        leftOfReached += column < reached;
                        std::vector<std::int32_t> spanning;
                        std::int32_t listed = 0;
                        for (const std::int32_t f : rowList) {
                            if (ScratchIntA[f] <= column && ScratchIntB[f] >= reached) spanning.push_back(f);
                            listed += ScratchIntB[f] >= reached;
                        }
                        StartPrimaryState();
                        FindPrimaryHit();
                        PrimaryState got = TakePrimaryState();
                        const std::int32_t gotListed = RowFacetCount;
                        StartPrimaryState();
                        EveryListedFacet(spanning);
                        PrimaryState want = TakePrimaryState();
                        if (!boxesOff) got.w = want.w = got.v = want.v = 0;
                        ASSERT_EQ(got, want)
                            << "ray " << RayScreenX << ", " << RayScreenY << (boxesOff ? "" : " with the boxes");
                        if (listed > 0) {
                            EXPECT_EQ(gotListed, listed) << "ray " << RayScreenX << ", " << RayScreenY;
                        }
                        hits += want.found;
                    }
                }
            }
            EXPECT_GT(hits, leastHits) << "the soup fills much of the picture";
            EXPECT_GT(leftOfReached, 500) << "many samples lie left of the column reached";
        }
    }
    PrimaryFacetBoxesOff = false;
    SupersamplingActive = 0;
}

// Boxes kept in one pass serve that pass alone: the soup's boxes are kept, the soup moves, and
// in the next pass (its facets kept again, or not) camera rays meet the facets where they are
// now, as trying every listed facet in turn does.
TEST_F(HitSearchTest, CameraRaysUseOnlyTheBoxesOfTheirOwnPass) {
    const std::vector<std::int32_t> list = CrossingSoup();
    ObjectInterpolationOn = 1;
    RenderObjectCount = 0;
    SupersamplingActive = 0;
    PrimaryFacetBoxesOff = false;
    RowColumnCoverage.assign(Width, 1);
    ScratchIntA.assign(ScratchIntA.size(), 0), ScratchIntB.assign(ScratchIntB.size(), Width - 1);
    const auto keepAll = [&] {
        for (const std::int32_t f : list) KeepPassFacetBox(f);
    };
    StartPassFacetBoxes(FacetCornerA.size());
    keepAll();
    EndPassFacetBoxes();
    for (int n = 1; n <= ObjectCount; ++n) {  // the soup moves left and up
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointX[p] -= 3, PointY[p] += 2;
        PrepareMesh(n);
    }
    for (const bool keptAgain : {false, true}) {
        StartPassFacetBoxes(FacetCornerA.size());
        if (keptAgain) keepAll();
        int hits = 0;
        for (int y = 10; y < Height; y += 25) {
            StartRowList(list);
            for (int x = 0; x < Width; ++x) {
                auto [got, want] = CameraRayAndEveryListedFacet(x, y, list);
                got.w = want.w = got.v = want.v = 0;  // left by the last facet tested (see above)
                ASSERT_EQ(got, want) << "column " << x << ", row " << y << (keptAgain ? ", kept again" : "");
                hits += want.found;
            }
        }
        EndPassFacetBoxes();
        EXPECT_GT(hits, 200) << "the soup fills much of the picture";
    }
}

// The box of directions worked out plainly, corner by corner, as CameraSlopeBoxOf defines it.
CameraSlopeBox PlainSlopeBox(std::int32_t f) {
    const std::int32_t corners[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
    double x[3], y[3], z[3];
    for (int k = 0; k < 3; ++k) x[k] = PointX[corners[k]], y[k] = PointY[corners[k]], z[k] = PointZ[corners[k]];
    const double zLo = std::min(z[0], std::min(z[1], z[2])), zHi = std::max(z[0], std::max(z[1], z[2]));
    if (!(zLo > 0 && zHi < INFINITY)) return {};
    const double e[3] = {x[1] - x[0], y[1] - y[0], z[1] - z[0]}, g[3] = {x[2] - x[0], y[2] - y[0], z[2] - z[0]};
    if (!facet_weights_detail::WeightsConditioned(e, g, FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f])) return {};
    double sx[3], sy[3];
    for (int k = 0; k < 3; ++k) {
        const double r = 1 / z[k];
        sx[k] = x[k] * r, sy[k] = y[k] * r;
    }
    CameraSlopeBox box{std::min(sx[0], std::min(sx[1], sx[2])), std::max(sx[0], std::max(sx[1], sx[2])),
                       std::min(sy[0], std::min(sy[1], sy[2])), std::max(sy[0], std::max(sy[1], sy[2]))};
    const double spread = (box.xHi - box.xLo) + (box.yHi - box.yLo);
    const double size = 1 + std::max(std::fabs(box.xLo), std::fabs(box.xHi)) +
                        std::max(std::fabs(box.yLo), std::fabs(box.yHi));
    const double margin = 1e-4 * (zHi / zLo) * spread + 1e-12 * size;
    if (!(margin < INFINITY)) return {};
    box.xLo -= margin, box.xHi += margin, box.yLo -= margin, box.yHi += margin;
    return box;
}

// Seeded facets in front of the camera and across it, with corners on the axes (zeros of both
// signs), corners sharing a direction, huge and tiny ones: each facet's box is the plain one to
// the bit.
TEST_F(HitSearchTest, FacetSlopeBoxesAreThePlainOnesToTheBit) {
    std::mt19937 random(4242);
    std::uniform_real_distribution<double> u(-1, 1);
    const double special[] = {0.0, -0.0, 1e-300, -1e-300, 1e12, 3.0};
    std::vector<test_scene::Point> points;
    std::vector<test_scene::Facet> facets;
    for (int k = 0; k < 3000; ++k) {
        const int at = static_cast<int>(points.size()) + 1;
        for (int c = 0; c < 3; ++c) {
            const auto pick = [&](double scale) {
                return random() % 7 == 0 ? special[random() % std::size(special)] : scale * u(random);
            };
            const double z = k % 13 == 0 ? pick(5) : 8 + 4 * u(random);
            points.push_back({pick(0.7 * z), pick(0.5 * z), z});
        }
        facets.push_back({at, at + 1, at + 2});
    }
    const int n = test_scene::AddObject(points, facets, KindMesh);
    PrepareObjectFacets(n);
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    int bounded = 0;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        const CameraSlopeBox got = CameraSlopeBoxOf(f), want = PlainSlopeBox(f);
        EXPECT_TRUE(same(got.xLo, want.xLo) && same(got.xHi, want.xHi) && same(got.yLo, want.yLo) &&
                    same(got.yHi, want.yHi))
            << "facet " << f - ObjectFirstFacet[n] << ": " << got.xLo << " " << got.xHi << " " << got.yLo << " "
            << got.yHi << " against " << want.xLo << " " << want.xHi << " " << want.yLo << " " << want.yHi;
        bounded += std::isfinite(want.xLo);
    }
    EXPECT_GT(bounded, 1500) << "most facets have a box";
    EXPECT_LT(bounded, 2990) << "some facets take every direction";
}

}  // namespace
}  // namespace ray_geometry_test
