// The meshes' bounding-volume hierarchy against a loop over every facet: seeded random rays
// against seeded random meshes (degenerate facets, facets in one plane, facets repeated exactly,
// a mesh of one facet, meshes overlapping each other, convex and two-sided ones) must find what
// the facet tests find when every facet of every object is tried in the order the sector walk
// tries them: the same nearest hit, the same occluder, filters and cached occluder of a shadow
// ray, and the same way out of a solid. Each scene runs twice, with the hierarchy in the
// camera's own space and turned into a world space by a camera rotation and position.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "model/matrix.h"
#include "ray_scene_fixture.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_hierarchy.h"
#include "raytrace/shadow_test.h"
#include "raytrace/transparent_exit.h"
#include "tools/tool_services.h"

namespace ray_geometry_test {
namespace {

class HierarchySearchTest : public RayScene {
protected:
    void SetUp() override {
        RayScene::SetUp();
        ShadowFilterColor.Dim(10, 2);
        TransparentOn = 1, CausticShadowOn = 0, ShadowOn = 1;
        RayDepth = 2;
        light_ = test_scene::AddObject({{0, 0, 0}}, {}, KindLight);
        CurrentLight = static_cast<std::int16_t>(light_);
        CameraMatrix = Matrix3{};
        CameraPositionX = CameraPositionY = CameraPositionZ = 0;
    }
    void TearDown() override {
        ReleaseRayHierarchies();
        CameraMatrix = Matrix3{};
        RayHierarchyOff = false;
        RayHierarchyFacetCuts = false;
        RayHierarchyNarrowLanes = false;
    }

    // The sector lists of the meshes of 40 facets or more, once the pools have stopped growing
    // (a growth empties them), then the scene preparation.
    static void PrepareScene() {
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectKind[n] == KindMesh && ObjectFacetCount[n] >= 40) BuildFacetCellMasks(n);
        PrepareSceneForRender();
    }

    // `count` triangles about centres in the box [-10, 10] x [-10, 10] x [40, 60], a few of them
    // degenerate: two equal corners, three corners on a line, or a speck of 1e-6.
    static int Soup(std::mt19937& random, int count, double size) {
        std::uniform_real_distribution<double> u(-1, 1);
        Points pts;
        Facets fs;
        for (int i = 0; i < count; ++i) {
            const V c{10 * u(random), 10 * u(random), 50 + 10 * u(random)};
            const double s = i % 23 == 0 ? 1e-6 : size * (0.2 + std::fabs(u(random)));
            const V e1{s * u(random), s * u(random), s * u(random)}, e2{s * u(random), s * u(random), s * u(random)};
            V b{c[0] + e1[0], c[1] + e1[1], c[2] + e1[2]}, d{c[0] + e2[0], c[1] + e2[1], c[2] + e2[2]};
            if (i % 17 == 0) b = c;
            if (i % 19 == 0) d = {c[0] + 2 * e1[0], c[1] + 2 * e1[1], c[2] + 2 * e1[2]};
            const int k = static_cast<int>(pts.size());
            pts.push_back({c[0], c[1], c[2]}), pts.push_back({b[0], b[1], b[2]}), pts.push_back({d[0], d[1], d[2]});
            fs.push_back({k + 1, k + 2, k + 3});
        }
        return PlacedMesh(pts, fs);
    }

    // A grid of 2 x cells^2 facets in the plane z = z0 over [-8, 8]^2 facing the camera, every
    // facet listed twice (the second time with its corners turned) unless `once`, so that rays
    // meet two facets at one distance.
    static int DoubledPlane(int cells, double z0, bool once = false) {
        Points pts;
        Facets fs;
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i) pts.push_back({-8 + 16.0 * i / cells, -8 + 16.0 * j / cells, z0});
        const auto at = [cells](int i, int j) { return j * (cells + 1) + i + 1; };
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                const int a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
                for (const test_scene::Facet f : {test_scene::Facet{a, c, b}, test_scene::Facet{d, b, c}}) {
                    fs.push_back(f);
                    if (!once) fs.push_back({f[1], f[2], f[0]});
                }
            }
        return PlacedMesh(pts, fs);
    }

    // A closed, outward-wound sphere of 2 x segments x (rings - 1) facets about c.
    static int Ball(V c, double r, int rings, int segments) {
        Points pts{{c[0], c[1] + r, c[2]}};
        for (int i = 1; i < rings; ++i)
            for (int j = 0; j < segments; ++j) {
                const double t = M_PI * i / rings, p = 2 * M_PI * j / segments;
                pts.push_back({c[0] + r * std::sin(t) * std::cos(p), c[1] + r * std::cos(t),
                               c[2] + r * std::sin(t) * std::sin(p)});
            }
        pts.push_back({c[0], c[1] - r, c[2]});
        const int last = static_cast<int>(pts.size());
        const auto ring = [segments](int i, int j) { return 2 + (i - 1) * segments + j % segments; };
        Facets fs;
        for (int j = 0; j < segments; ++j) fs.push_back({1, ring(1, j + 1), ring(1, j)});
        for (int i = 1; i + 1 < rings; ++i)
            for (int j = 0; j < segments; ++j) {
                fs.push_back({ring(i, j), ring(i, j + 1), ring(i + 1, j + 1)});
                fs.push_back({ring(i, j), ring(i + 1, j + 1), ring(i + 1, j)});
            }
        for (int j = 0; j < segments; ++j) fs.push_back({last, ring(rings - 1, j), ring(rings - 1, j + 1)});
        return PlacedMesh(pts, fs);
    }

    // `triangles` small triangles about centres in the box of Soup, each listed `copies` times.
    static int Stack(std::mt19937& random, int triangles, int copies) {
        std::uniform_real_distribution<double> u(-1, 1);
        Points pts;
        Facets fs;
        for (int t = 0; t < triangles; ++t) {
            const int k = static_cast<int>(pts.size());
            const double x = 10 * u(random), y = 10 * u(random), z = 50 + 10 * u(random);
            pts.push_back({x, y, z}), pts.push_back({x + 0.3, y, z}), pts.push_back({x, y + 0.3, z + 0.1});
            for (int copy = 0; copy < copies; ++copy) fs.push_back({k + 1, k + 2, k + 3});
        }
        return PlacedMesh(pts, fs);
    }

    // Seeded meshes that tempt each way of splitting: a soup with degenerate facets and corners
    // beyond any float (boxes of the whole space), wide enough to be cut in runs on the threads;
    // a ball; a grid in one plane with each facet twice; a stack of triangles each listed 40
    // times (halved by count).
    struct EveryCut {
        int soup, ball, plane, stack;
    };
    static EveryCut MeshesOfEveryCut() {
        std::mt19937 random(6071);
        const int soup = Soup(random, 30000, 0.4);
        const double wild[] = {std::nan(""), 1e300, -std::numeric_limits<double>::infinity(), 4e38};
        for (int k = 0; k < 4; ++k) (k % 2 ? PointY : PointX)[ObjectFirstPoint[soup] + 1001 * k + 1] = wild[k];
        const int ball = Ball({1, 2, 48}, 5, 70, 80);
        const int plane = DoubledPlane(40, 55);
        return {soup, ball, plane, Stack(random, 250, 40)};
    }

    // FNV-1a over the bytes of mesh n's nodes and then its records.
    static std::uint64_t Fingerprint(int n) {
        const MeshHierarchy* h = HierarchyOf(n);
        std::uint64_t x = 14695981039346656037ull;
        if (!h) return x;
        const auto take = [&](const void* data, std::size_t bytes) {
            for (std::size_t i = 0; i < bytes; ++i) x = (x ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
        };
        take(h->nodes.data(), h->nodes.size() * sizeof(RayNode));
        take(h->records.data(), h->records.size() * sizeof(RayFacetRecord));
        return x;
    }

    struct FingerprintCase {
        const char* mesh;
        int n;
        std::uint64_t expected;
    };

    // The meshes' trees built afresh on one thread and on four have the fingerprints expected.
    template <std::size_t N>
    static void ExpectFingerprints(const FingerprintCase (&cases)[N]) {
        for (const int threads : {1, 4}) {
            ::setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1);
            ReleaseRayHierarchies();
            PrepareScene();
            for (const FingerprintCase& c : cases)
                EXPECT_EQ(Fingerprint(c.n), c.expected) << c.mesh << " on " << threads << " threads";
        }
        ::unsetenv("QUORVANE_RENDER_THREADS");
    }

    // The order in which the sector walk tries the facets of mesh n.
    static std::vector<std::int32_t> WalkOrder(int n) {
        std::vector<std::int32_t> order;
        if (ObjectFacetCount[n] >= 40) {
            for (std::int32_t k = MeshSectorLists(n, 0); k < MeshSectorLists(n, 65); ++k)
                order.push_back(MeshSectorFacetOrder[k]);
        } else {
            for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) order.push_back(f);
        }
        return order;
    }

    static bool Mesh(int n) { return ObjectKind[n] == KindMesh && ObjectFacetCount[n] > 0; }

    // What a hit search left.
    struct Found {
        int found, object, facet;
        double t, facing;
        V point, normal;
        bool operator==(const Found&) const = default;
    };
    static Found Result() {
        return {HitFound, NearestHitObject, ShadedFacet, HitDistance, HitFacing, HitPoint(), HitNormal()};
    }

    // A fresh secondary ray that leaves object `leaving`, with an empty hit cache.
    static void SecondaryRay(V o, V d, int leaving) {
        NewRay(o, d);
        HitObject = static_cast<std::int16_t>(leaving);
        NearestHitObject = 0, ShadedFacet = 0;
        for (int i = 0; i <= RayIndexLast; ++i) HitCacheObject[i] = 0, HitCacheFacet[i] = 0;
    }

    // Every facet of every mesh in walk order through the secondary facet test; a convex mesh
    // is taken at its first hit and never met by a ray leaving it.
    static Found EveryFacetNearest(V o, V d, int leaving) {
        SecondaryRay(o, d, leaving);
        for (int n = 1; n <= ObjectCount; ++n) {
            if (!Mesh(n)) continue;
            const bool convex = ObjectRecordTable[n].Convex != 0;
            if (convex && n == leaving) continue;
            for (const std::int32_t f : WalkOrder(n)) {
                CurrentFacet = f;
                IntersectCachedFacet(n);
                if (convex && NearestHitObject == n && ShadedFacet == f) break;
            }
        }
        return Result();
    }

    static Found HierarchyNearest(V o, V d, int leaving) {
        SecondaryRay(o, d, leaving);
        FindNearestHit();
        return Result();
    }

    // What a shadow test left.
    struct Shade {
        int blocked, filters, cachedObject, cachedFacet;
        std::vector<double> colours;
        bool operator==(const Shade&) const = default;
    };
    Shade ShadowResult() const {
        Shade s{
            InShadow, ShadowFilterCount, ShadowCacheObject(light_, RayDepth), ShadowCacheFacet(light_, RayDepth), {}};
        for (int k = 1; k <= ShadowFilterCount; ++k)
            for (int c = 0; c < 3; ++c) s.colours.push_back(ShadowFilterColor(k, c));
        return s;
    }

    // The shadow ray from p to a point light at l (or along l to a parallel light), lighting
    // object `lit`, with nothing cached.
    void ShadowRay(V p, V l, bool parallel, int lit) const {
        CurrentPointX = p[0], CurrentPointY = p[1], CurrentPointZ = p[2];
        const V v = parallel ? Unit(l) : V{l[0] - p[0], l[1] - p[1], l[2] - p[2]};
        const V dir = Unit(v);
        ShadowRayX = v[0], ShadowRayY = v[1], ShadowRayZ = v[2];
        SunDirX = dir[0], SunDirY = dir[1], SunDirZ = dir[2];
        LightDistance = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        NearestHitMode = parallel ? 1 : 0;
        HitObject = static_cast<std::int16_t>(lit);
        InShadow = 0, ShadowFiltered = 0, ShadowFilterCount = 0;
        ShadowCacheObject.Fill(0);
        ShadowCacheFacet.Fill(0);
    }

    // Every facet of every mesh in walk order through the shadow facet test, one-sided opaque
    // meshes only from the front, until the light is blocked.
    Shade EveryFacetShadow(V p, V l, bool parallel, int lit) const {
        ShadowRay(p, l, parallel, lit);
        for (int n = 1; n <= ObjectCount && InShadow == 0; ++n) {
            if (!Mesh(n) || (n == lit && ObjectRecordTable[n].Convex != 0)) continue;
            const bool transparent = SurfaceRecordTable[n].TransparentOn != 0;
            ShadowBackfaceCull = !ObjectTwoSided[n] && !transparent ? 255 : 0;
            for (const std::int32_t f : WalkOrder(n)) {
                ShadowTestCachedFacet(static_cast<std::int16_t>(n), f);
                if (InShadow == 1) break;
            }
        }
        return ShadowResult();
    }

    Shade HierarchyShadow(V p, V l, bool parallel, int lit) const {
        ShadowRay(p, l, parallel, lit);
        ShadowTest();
        return ShadowResult();
    }

    // A camera that turns the scene: the hierarchy then works in a world space of its own.
    static void TurnedCamera() {
        const double a = 0.7, b = -0.4;
        const double rz[3][3] = {{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}};
        const double rx[3][3] = {{1, 0, 0}, {0, std::cos(b), -std::sin(b)}, {0, std::sin(b), std::cos(b)}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double s = 0;
                for (int k = 0; k < 3; ++k) s += rz[i][k] * rx[k][j];
                CameraMatrix(i + 1, j + 1) = s;
            }
        CameraPositionX = 1234.5, CameraPositionY = -77.25, CameraPositionZ = 310;
    }

    // Random rays: from anywhere about the scene, from points on facets, aimed at corners, and
    // along the axes.
    struct Ray {
        V o, d;
        int leaving;
    };
    static std::vector<Ray> RandomRays(std::mt19937& random, int count) {
        std::uniform_real_distribution<double> u(-1, 1);
        std::uniform_int_distribution<int> pick(0, 1 << 30);
        std::vector<Ray> rays;
        std::vector<int> meshes;
        for (int n = 1; n <= ObjectCount; ++n)
            if (Mesh(n)) meshes.push_back(n);
        const auto point = [&](std::int32_t p) { return V{PointX[p], PointY[p], PointZ[p]}; };
        for (int i = 0; i < count; ++i) {
            V o{14 * u(random), 14 * u(random), 50 + 14 * u(random)};
            V d = Unit({u(random), u(random), u(random)});
            int leaving = 0;
            const int n = meshes[static_cast<std::size_t>(pick(random)) % meshes.size()];
            const std::int32_t f = ObjectFirstFacet[n] + pick(random) % ObjectFacetCount[n];
            const V a = point(FacetCornerA[f]), b = point(FacetCornerB[f]), c = point(FacetCornerC[f]);
            switch (i % 5) {
                case 1: {  // from a point of a facet, leaving its mesh
                    double s = std::fabs(u(random)), t = std::fabs(u(random));
                    if (s + t > 1) s = 1 - s, t = 1 - t;
                    for (int k = 0; k < 3; ++k) o[k] = a[k] + s * (b[k] - a[k]) + t * (c[k] - a[k]);
                    leaving = n;
                    break;
                }
                case 2:  // at a corner
                    d = Unit({a[0] - o[0], a[1] - o[1], a[2] - o[2]});
                    break;
                case 3: {  // along an axis
                    d = {0, 0, 0};
                    d[static_cast<std::size_t>(pick(random) % 3)] = pick(random) % 2 ? 1 : -1;
                    break;
                }
                default:
                    break;
            }
            rays.push_back({o, d, leaving});
        }
        return rays;
    }

    // Nearest hits and shadow rays of every random ray, both ways.
    void CompareSearches(std::mt19937& random, int rays, const char* scene) {
        for (const bool turned : {false, true}) {
            if (turned) TurnedCamera();
            PrepareScene();
            ASSERT_GT(RayHierarchyFacets, 0u) << scene;
            SecondaryNodeTests = ShadowNodeTests = 0;
            int hits = 0, shadowed = 0;
            for (const Ray& r : RandomRays(random, rays)) {
                const Found want = EveryFacetNearest(r.o, r.d, r.leaving);
                const Found got = HierarchyNearest(r.o, r.d, r.leaving);
                EXPECT_EQ(got, want) << scene << (turned ? ", turned" : "") << ": ray from " << r.o[0] << " " << r.o[1]
                                     << " " << r.o[2] << " along " << r.d[0] << " " << r.d[1] << " " << r.d[2];
                hits += want.found;
                // A point light 30 along the ray, and a parallel light along it.
                const V l{r.o[0] + 30 * r.d[0], r.o[1] + 30 * r.d[1], r.o[2] + 30 * r.d[2]};
                for (const bool parallel : {false, true}) {
                    const Shade expected = EveryFacetShadow(r.o, parallel ? r.d : l, parallel, r.leaving);
                    const Shade actual = HierarchyShadow(r.o, parallel ? r.d : l, parallel, r.leaving);
                    EXPECT_EQ(actual, expected) << scene << (turned ? ", turned" : "") << (parallel ? ", parallel" : "")
                                                << ": shadow ray from " << r.o[0] << " " << r.o[1] << " " << r.o[2];
                    shadowed += expected.blocked + (expected.filters > 0);
                }
            }
            // The scene is not empty space, and the hierarchy was walked.
            EXPECT_GT(hits, rays / 10) << scene;
            EXPECT_GT(shadowed, rays / 10) << scene;
            EXPECT_GT(SecondaryNodeTests, 0u);
            EXPECT_GT(ShadowNodeTests, 0u);
        }
    }

    int light_ = 0;
};

TEST_F(HierarchySearchTest, RandomSoupsAndAOneFacetMeshAnswerAsEveryFacetDoes) {
    std::mt19937 random(58);
    Soup(random, 400, 2);
    const int twoSided = Soup(random, 120, 6);
    ObjectTwoSided[twoSided] = true;
    test_scene::AddObject({{-3, -3, 45}, {3, -3, 45}, {0, 4, 45}}, {{1, 2, 3}}, KindMesh);  // one facet
    PlaceBox(ObjectCount, {-4, 5, 44}, {0, -9, 0}, {7, 0, 0}, {0, 0, 2}, {0, 0.5, 45});
    // A soup some of whose corners are no points or lie beyond any float: such facets are
    // never met, and the others still are.
    const int broken = Soup(random, 60, 3);
    const double wild[] = {std::nan(""), 1e300, -std::numeric_limits<double>::infinity(), 4e38};
    for (int k = 0; k < 4; ++k) {
        const std::int32_t p = ObjectFirstPoint[broken] + 7 * k + 1;
        (k % 2 ? PointY : PointX)[p] = wild[k];
    }
    CompareSearches(random, 600, "soups");
}

TEST_F(HierarchySearchTest, FacetsInOnePlaneAndRepeatedFacetsKeepTheFirstInWalkOrder) {
    std::mt19937 random(5858);
    DoubledPlane(12, 50);
    const int second = DoubledPlane(5, 50);  // a second mesh in the same plane, overlapping
    ObjectTwoSided[second] = true;
    Soup(random, 60, 3);
    CompareSearches(random, 600, "planes");
}

TEST_F(HierarchySearchTest, ConvexTransparentAndOverlappingMeshes) {
    std::mt19937 random(158);
    const int convex = Ball({-2, 1, 50}, 6, 9, 14);
    ObjectRecordTable[convex].Convex = 1;
    const int glass = Ball({3, -1, 52}, 5, 8, 11);  // overlapping the first
    Glass(glass, 0.6, 1.3), Colour(glass, 0.9, 0.5, 0.3);
    const int pane = DoubledPlane(6, 56);
    Glass(pane, 0.5, 1.0), Colour(pane, 0.4, 0.8, 0.6);
    ObjectTwoSided[pane] = true;
    // A soup marked convex: the walk still takes the first facet it meets.
    const int falseConvex = Soup(random, 80, 4);
    ObjectRecordTable[falseConvex].Convex = 1;
    CompareSearches(random, 500, "convex and glass");
}

// A shadow ray that starts on a facet of a two-sided or transparent mesh (the point being lit
// lies on it) does not meet that facet again, whichever side the light is on; a light exactly in
// the plane of a mesh's facets is not blocked by them: a ray from off the plane reaches the plane
// at the light itself (t = 1, beyond every occluder), a ray within the plane runs parallel to
// its facets. The same with and without the hierarchy.
TEST_F(HierarchySearchTest, ShadowRaysFromAMeshAndLightsInItsPlane) {
    const int grid = DoubledPlane(6, 50, true);  // 72 facets in z = 50 facing the camera
    PrepareScene();
    const V onGrid{0.3, -0.7, 50};  // inside a facet of the grid
    struct Case {
        const char* what;
        bool twoSided, glass;
        V point, light;
        bool parallel, litIsGrid;
    } cases[] = {
        {"two-sided, light in front", true, false, onGrid, {2, 3, 20}, false, true},
        {"two-sided, light behind", true, false, onGrid, {2, 3, 80}, false, true},
        {"transparent, light in front", false, true, onGrid, {2, 3, 20}, false, true},
        {"transparent, light behind", false, true, onGrid, {-2, 1, 90}, false, true},
        {"light on a facet in the plane, point in front", true, false, {1, 1, 30}, {-1.2, 2.1, 50}, false, false},
        {"light on a facet in the plane, point behind", true, true, {1, 1, 70}, {-1.2, 2.1, 50}, false, false},
        {"light and point in the plane", true, false, onGrid, {5, -4, 50}, false, true},
        {"parallel light along the plane", true, true, onGrid, {1, 1, 0}, true, true},
    };
    for (const Case& c : cases) {
        ObjectTwoSided[grid] = c.twoSided;
        SurfaceRecordTable[grid].TransparentOn = c.glass ? 1 : 0;
        if (c.glass) Glass(grid, 0.5, 1.0);
        PrepareScene();
        for (const bool off : {false, true}) {
            RayHierarchyOff = off;
            const Shade s = HierarchyShadow(c.point, c.light, c.parallel, c.litIsGrid ? grid : 0);
            EXPECT_EQ(s.blocked, 0) << c.what << (off ? ", sector walk" : "");
            EXPECT_EQ(s.filters, 0) << c.what << (off ? ", sector walk" : "");
        }
        RayHierarchyOff = false;
        // The same grid does block a light that is truly behind it for a point in front.
        const Shade across = HierarchyShadow({0.3, -0.7, 30}, {0.5, -0.2, 70}, false, 0);
        EXPECT_EQ(across.blocked + across.filters, 1) << c.what;
    }
}

// The way out of a closed mesh from a point on its surface: the exit the facets give when every
// facet is tried in walk order (1e-5 < t below the best so far, a convex mesh at its first).
TEST_F(HierarchySearchTest, WayOutOfASolidIsTheExitOfEveryFacet) {
    std::mt19937 random(2058);
    std::uniform_real_distribution<double> u(-1, 1);
    const int plain = Ball({0, 0, 50}, 8, 14, 20);
    const int convex = Ball({0, 0, 50}, 7, 7, 9);
    ObjectRecordTable[convex].Convex = 1;
    for (const bool turned : {false, true}) {
        if (turned) TurnedCamera();
        PrepareScene();
        for (const int n : {plain, convex}) {
            for (int i = 0; i < 300; ++i) {
                const std::int32_t f =
                    ObjectFirstFacet[n] + static_cast<std::int32_t>((u(random) + 1) / 2 * (ObjectFacetCount[n] - 1));
                const std::int32_t a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
                const double s = 0.3 + 0.2 * u(random), t = 0.3 + 0.2 * u(random);
                const V o{PointX[a] + s * (PointX[b] - PointX[a]) + t * (PointX[c] - PointX[a]),
                          PointY[a] + s * (PointY[b] - PointY[a]) + t * (PointY[c] - PointY[a]),
                          PointZ[a] + s * (PointZ[b] - PointZ[a]) + t * (PointZ[c] - PointZ[a])};
                // Inwards, or along the view axis now and then (outwards for half the surface).
                const bool inwards = i % 7 != 0;
                const V d = inwards ? Unit({-o[0] + 3 * u(random), -o[1] + 3 * u(random), 50 - o[2] + 3 * u(random)})
                                    : V{0, 0, 1};
                RayDirX = d[0], RayDirY = d[1], RayDirZ = d[2];
                // Every facet in walk order.
                HitFound = 0, HitDistance = NoHitDistance, ShadedFacet = 0;
                for (const std::int32_t g : WalkOrder(n)) {
                    if (!FacetPlaneCrossing(g, o[0], o[1], o[2])) continue;
                    const double tg = RayParam;
                    if (!(tg > 1e-5 && tg < HitDistance) || !FacetWeightsInside(g, false)) continue;
                    HitFound = 1, HitDistance = tg, ShadedFacet = g;
                    HitPointX = RayPointX, HitPointY = RayPointY, HitPointZ = RayPointZ;
                    if (ObjectRecordTable[n].Convex != 0) break;
                }
                const Found want{HitFound, 0, ShadedFacet, HitDistance, 0, HitPoint(), {}};
                double ox = o[0], oy = o[1], oz = o[2], nx = 0, ny = 0, nz = 0;
                ShadedFacet = 0;
                IntersectObjectFromInside(d[0], d[1], d[2], n, ox, oy, oz, nx, ny, nz);
                const Found got{HitFound, 0, ShadedFacet, HitDistance, 0, HitFound ? V{ox, oy, oz} : HitPoint(), {}};
                EXPECT_EQ(got, want) << (turned ? "turned, " : "") << "mesh " << n << " from facet " << f;
                if (inwards) {
                    EXPECT_EQ(want.found, 1) << "a closed mesh has a way out";
                }
            }
        }
    }
}

// The hierarchy of a large mesh is built on the render threads; whatever their number it is the
// tree one thread builds, node for node and record for record, and a second preparation of the
// unchanged scene keeps it, on any number of threads, until a point of the mesh moves. Besides a
// soup and a ball, a stack of 300 triangles each listed 64 times: the copies of one triangle
// cannot be cut apart by their centres and are halved by count, so which copies share a leaf
// depends on the order every split before left them in.
TEST_F(HierarchySearchTest, TheTreeIsTheSameOnAnyNumberOfThreads) {
    std::mt19937 random(8058);
    const int soup = Soup(random, 40000, 0.4);
    const int ball = Ball({1, 2, 48}, 5, 60, 90);
    const int stack = Stack(random, 300, 64);
    const char* given = std::getenv("QUORVANE_RENDER_THREADS");
    const std::string kept = given ? given : "";
    const auto threads = [](int count) { ::setenv("QUORVANE_RENDER_THREADS", std::to_string(count).c_str(), 1); };
    struct Tree {
        RayNodeTable nodes;
        RayRecordTable records;
    };
    const auto tree = [](int n) {
        const MeshHierarchy* h = HierarchyOf(n);
        return h ? Tree{h->nodes, h->records} : Tree{};
    };
    const auto same = [](const Tree& a, const Tree& b) {
        return a.nodes.size() == b.nodes.size() && a.records.size() == b.records.size() &&
               std::memcmp(a.nodes.data(), b.nodes.data(), a.nodes.size() * sizeof(RayNode)) == 0 &&
               std::memcmp(a.records.data(), b.records.data(), a.records.size() * sizeof(RayFacetRecord)) == 0;
    };
    threads(1);
    ReleaseRayHierarchies();
    PrepareScene();
    const Tree soupAlone = tree(soup), ballAlone = tree(ball), stackAlone = tree(stack);
    ASSERT_FALSE(soupAlone.nodes.empty());
    ASSERT_FALSE(ballAlone.nodes.empty());
    ASSERT_FALSE(stackAlone.nodes.empty());
    for (const int count : {2, 3, 8}) {
        threads(count);
        ReleaseRayHierarchies();
        PrepareScene();
        EXPECT_EQ(RayHierarchyBuiltNow, 3u) << count << " threads";
        EXPECT_TRUE(same(tree(soup), soupAlone)) << "the soup's tree on " << count << " threads";
        EXPECT_TRUE(same(tree(ball), ballAlone)) << "the ball's tree on " << count << " threads";
        EXPECT_TRUE(same(tree(stack), stackAlone)) << "the stack's tree on " << count << " threads";
        PrepareScene();
        EXPECT_EQ(RayHierarchyBuiltNow, 0u) << "kept on " << count << " threads";
        EXPECT_TRUE(same(tree(soup), soupAlone)) << count << " threads, kept";
    }
    // A corner near the end of the soup moves out of its leaf's box: that soup alone is built
    // again, and its tree is again the one of one thread.
    const std::int32_t p = ObjectLastPoint[soup] - 5;
    PointX[p] += 3;
    PrepareScene();
    EXPECT_EQ(RayHierarchyBuiltNow, 1u);
    const Tree moved = tree(soup);
    threads(1);
    ReleaseRayHierarchies();
    PrepareScene();
    EXPECT_TRUE(same(moved, tree(soup))) << "the moved soup on 8 threads and on one";
    EXPECT_FALSE(same(moved, soupAlone)) << "the moved corner changed a box";
    if (given)
        ::setenv("QUORVANE_RENDER_THREADS", kept.c_str(), 1);
    else
        ::unsetenv("QUORVANE_RENDER_THREADS");
}

// The build that cuts single facets, which the tree of runs is measured by, gives the trees it
// gave before the runs, node for node: a fingerprint of every node and record of the meshes of
// every cut, taken from that earlier build, on one thread and on four.
TEST_F(HierarchySearchTest, TheFacetCutsAreThoseOfTheEarlierBuild) {
    RayHierarchyFacetCuts = true;
    const auto [soup, ball, plane, stack] = MeshesOfEveryCut();
    const FingerprintCase cases[] = {{"soup", soup, 6908504857197740012ull},
                                     {"ball", ball, 15975046049178792235ull},
                                     {"plane", plane, 9624147885684268052ull},
                                     {"stack", stack, 650570231131955394ull}};
    ExpectFingerprints(cases);
}

// The tree of runs along the curve is the one the build gave when its top was first cut by
// whole chunks of runs, node for node: a fingerprint of every node and record of the meshes of
// every cut, taken from that build, on one thread and on four. (Faster forms of its steps must
// keep every tree, not merely give good ones.)
TEST_F(HierarchySearchTest, TheTreesOfRunsAreThoseOfTheBuildByChunks) {
    const auto [soup, ball, plane, stack] = MeshesOfEveryCut();
    const FingerprintCase cases[] = {{"soup", soup, 9023750169660513351ull},
                                     {"ball", ball, 7844660745453055058ull},
                                     {"plane", plane, 14024785988669970827ull},
                                     {"stack", stack, 15184711811676750259ull}};
    ExpectFingerprints(cases);
}

// The facets' boxes worked in four-double lanes (on a processor with AVX) are those of two-double
// lanes to the bit: the trees, node for node, and the hierarchy's scale (the largest
// camera-space coordinate met) are the same either way, on the meshes of every cut (the soup
// with corners that are no number, or beyond any float, or near its end, and then without the
// soup, whose corner of 4e38 would hide any other coordinate from the scale), under a plain
// camera and a turned one, whose world space is taken far from the origin.
TEST_F(HierarchySearchTest, FacetBoxesInWideLanesAreThoseOfNarrowLanes) {
    const auto [soup, ball, plane, stack] = MeshesOfEveryCut();
    const std::pair<const char*, int> meshes[] = {{"soup", soup}, {"ball", ball}, {"plane", plane}, {"stack", stack}};
    for (const bool turned : {false, true}) {
        if (turned) TurnedCamera();
        for (const bool withSoup : {true, false}) {
            ObjectVisible(ObjectGroup, soup) = withSoup ? 1 : 0;
            const std::string what = std::string(turned ? "turned" : "plain") + (withSoup ? "" : ", no soup");
            std::uint64_t narrow[4];
            RayHierarchyNarrowLanes = true;
            ReleaseRayHierarchies();
            PrepareScene();
            for (int k = 0; k < 4; ++k) narrow[k] = Fingerprint(meshes[k].second);
            const double narrowScale = RayHierarchyFrame.scale;
            RayHierarchyNarrowLanes = false;
            ReleaseRayHierarchies();
            PrepareScene();
            for (int k = 0; k < 4; ++k) EXPECT_EQ(Fingerprint(meshes[k].second), narrow[k]) << meshes[k].first << ", " << what;
            EXPECT_EQ(RayHierarchyFrame.scale, narrowScale) << what;
        }
    }
}

// The trees any build must give, whatever its cuts: every facet of the mesh in exactly one leaf
// of one to eight facets, a leaf's box holding its facets' corners (the whole float space for a
// facet with a corner that is no number or beyond any float), a node's box holding its
// children's, and each node's lowest rank that of the records under it, a leaf's records in rank
// order; on the meshes of every cut, on one thread and on four.
TEST_F(HierarchySearchTest, EveryFacetLiesInOneLeafInsideEveryBoxAboveIt) {
    const auto [soup, ball, plane, stack] = MeshesOfEveryCut();
    constexpr float Largest = std::numeric_limits<float>::max();
    // The faults found in mesh n's tree, as text (empty when none).
    const auto faults = [&](int n) {
        const MeshHierarchy* h = HierarchyOf(n);
        if (!h) return std::string("no tree");
        const std::int32_t first = ObjectFirstFacet[n];
        std::vector<int> seen(static_cast<std::size_t>(ObjectFacetCount[n]), 0);
        std::string found;
        const auto fault = [&](const std::string& what, std::size_t node) {
            if (found.size() < 400) found += what + " at node " + std::to_string(node) + "; ";
        };
        const auto holds = [](const RayNode& outer, const RayNode& inner) {
            for (int a = 0; a < 3; ++a)
                if (!(outer.lo[a] <= inner.lo[a] && inner.hi[a] <= outer.hi[a])) return false;
            return true;
        };
        for (std::size_t i = 0; i < h->nodes.size(); ++i) {
            const RayNode& node = h->nodes[i];
            if (node.Count() == 0) {
                for (const std::uint32_t c : {node.link, node.link + 1}) {
                    if (c <= i || c >= h->nodes.size()) {
                        fault("a child out of place", i);
                        continue;
                    }
                    if (!holds(node, h->nodes[c])) fault("a child's box outside", i);
                }
                if (node.link > i && node.link + 1 < h->nodes.size() &&
                    node.MinRank() != std::min(h->nodes[node.link].MinRank(), h->nodes[node.link + 1].MinRank()))
                    fault("an inner node's lowest rank", i);
                continue;
            }
            if (node.Count() > 8) fault("a leaf of " + std::to_string(node.Count()) + " facets", i);
            std::int32_t lowest = std::numeric_limits<std::int32_t>::max(), before = -1;
            for (int k = 0; k < node.Count(); ++k) {
                const RayFacetRecord& r = h->records[node.link + static_cast<std::uint32_t>(k)];
                if (r.facet < first || r.facet > ObjectLastFacet[n]) {
                    fault("a facet of another mesh", i);
                    continue;
                }
                ++seen[static_cast<std::size_t>(r.facet - first)];
                if (r.rank < before) fault("records out of rank order", i);
                before = r.rank, lowest = std::min(lowest, r.rank);
                bool plain = true;
                for (const std::int32_t p : {FacetCornerA[r.facet], FacetCornerB[r.facet], FacetCornerC[r.facet]})
                    for (const double v : {PointX[p], PointY[p], PointZ[p]}) plain = plain && std::fabs(v) < 1e37;
                for (const std::int32_t p : {FacetCornerA[r.facet], FacetCornerB[r.facet], FacetCornerC[r.facet]}) {
                    const double v[3] = {PointX[p], PointY[p], PointZ[p]};
                    for (int a = 0; a < 3; ++a)
                        if (plain ? !(node.lo[a] <= v[a] && v[a] <= node.hi[a])
                                  : !(node.lo[a] == -Largest && node.hi[a] == Largest))
                            fault("a corner outside its leaf's box", i);
                }
            }
            if (node.MinRank() != lowest) fault("a leaf's lowest rank", i);
        }
        const auto missing = std::count(seen.begin(), seen.end(), 0);
        const auto twice = std::count_if(seen.begin(), seen.end(), [](int k) { return k > 1; });
        if (missing + twice > 0)
            found += std::to_string(missing) + " facets in no leaf, " + std::to_string(twice) + " in several";
        return found;
    };
    const std::pair<const char*, int> meshes[] = {{"soup", soup}, {"ball", ball}, {"plane", plane}, {"stack", stack}};
    for (const int threads : {1, 4}) {
        ::setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1);
        ReleaseRayHierarchies();
        PrepareScene();
        for (const auto& [mesh, n] : meshes) EXPECT_EQ(faults(n), "") << mesh << " on " << threads << " threads";
    }
    ::unsetenv("QUORVANE_RENDER_THREADS");
}

// The tree of runs costs rays about what the tree of cuts between single facets costs: its
// surface-area cost (a box test for each inner node and 0.6 of one for each facet of a leaf,
// each weighed by the node's area over the root's, the share of rays through the root that meet
// it) lies within 3 per cent of that of the build that cuts facets on a ball, a grid in one plane
// and a bumpy sheet, and within 8 per cent on a soup of unrelated triangles of unlike sizes,
// whose runs join triangles that only lie near each other.
TEST_F(HierarchySearchTest, TheTreeOfRunsCostsAboutWhatTheTreeOfFacetsCosts) {
    std::mt19937 random(5150);
    const int soup = Soup(random, 30000, 0.4);
    const int ball = Ball({1, 2, 48}, 5, 90, 120);
    const int plane = DoubledPlane(60, 55, true);
    Points pts;
    Facets fs;
    constexpr int Cells = 120;
    for (int j = 0; j <= Cells; ++j)
        for (int i = 0; i <= Cells; ++i) {
            const double x = -9 + 18.0 * i / Cells, y = -9 + 18.0 * j / Cells;
            pts.push_back({x, y, 50 + 2 * std::sin(x) * std::cos(1.3 * y)});
        }
    for (int j = 0; j < Cells; ++j)
        for (int i = 0; i < Cells; ++i) {
            const int a = j * (Cells + 1) + i + 1, b = a + 1, c = a + Cells + 1, d = c + 1;
            fs.push_back({a, c, b}), fs.push_back({d, b, c});
        }
    const int sheet = PlacedMesh(pts, fs);
    const auto area = [](const RayNode& n) {
        const double x = double(n.hi[0]) - n.lo[0], y = double(n.hi[1]) - n.lo[1], z = double(n.hi[2]) - n.lo[2];
        return 2 * (x * y + y * z + z * x);
    };
    const auto cost = [&](int n) {
        const MeshHierarchy* h = HierarchyOf(n);
        if (!h) return 0.0;
        double sum = 0;
        for (const RayNode& node : h->nodes) sum += area(node) * (node.Count() == 0 ? 1.0 : 0.6 * node.Count());
        return sum / area(h->nodes[0]);
    };
    struct Case {
        const char* mesh;
        int n;
        double within;
    };
    const Case meshes[] = {{"soup", soup, 1.08}, {"ball", ball, 1.03}, {"plane", plane, 1.03}, {"sheet", sheet, 1.03}};
    double facetCuts[4];
    RayHierarchyFacetCuts = true;
    PrepareScene();
    for (int k = 0; k < 4; ++k) facetCuts[k] = cost(meshes[k].n);
    RayHierarchyFacetCuts = false;
    ReleaseRayHierarchies();
    PrepareScene();
    for (int k = 0; k < 4; ++k) {
        const double runs = cost(meshes[k].n);
        EXPECT_GT(facetCuts[k], 1) << meshes[k].mesh;
        EXPECT_LT(runs, meshes[k].within * facetCuts[k])
            << meshes[k].mesh << ": runs " << runs << ", facets " << facetCuts[k];
    }
}

// The ranks are the places in the mesh's cell groups only when the groups hold each facet of
// the mesh once; a facet listed twice (another left out) or a place holding a facet of no mesh
// falls back to facet number order, on one thread and on four.
TEST_F(HierarchySearchTest, RanksFollowTheCellGroupsOnlyWhenTheyHoldEachFacetOnce) {
    struct Case {
        const char* what;
        int spoil;  // 0 none, 1 a facet listed twice, 2 a place outside the mesh
    };
    for (const int threads : {1, 4}) {
        for (const Case c : {Case{"intact groups", 0}, Case{"a facet twice", 1}, Case{"a facet of no mesh", 2}}) {
            SetUp();
            std::mt19937 random(3301);
            const int soup = Soup(random, 20000, 0.4);
            BuildFacetCellMasks(soup);
            const std::int32_t first = ObjectFirstFacet[soup], place = MeshSectorLists(soup, 0) + 777;
            if (c.spoil == 1) MeshSectorFacetOrder[place] = MeshSectorFacetOrder[place + 1];
            if (c.spoil == 2) MeshSectorFacetOrder[place] = ObjectLastFacet[soup] + 5;
            std::vector<std::int32_t> expected(static_cast<std::size_t>(ObjectFacetCount[soup]));
            for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::int32_t>(i);
            if (c.spoil == 0)
                for (std::int32_t k = MeshSectorLists(soup, 0); k < MeshSectorLists(soup, 65); ++k)
                    expected[static_cast<std::size_t>(MeshSectorFacetOrder[k] - first)] = k - first;
            ::setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1);
            ReleaseRayHierarchies();
            PrepareSceneForRender();
            const MeshHierarchy* h = HierarchyOf(soup);
            ASSERT_NE(h, nullptr) << c.what;
            int wrong = 0;
            for (const RayFacetRecord& r : h->records)
                wrong += r.rank != expected[static_cast<std::size_t>(r.facet - first)];
            EXPECT_EQ(wrong, 0) << c.what << " on " << threads << " threads";
        }
    }
    ::unsetenv("QUORVANE_RENDER_THREADS");
}

// The ranks of each mesh are its own places in its cell groups whichever way its tree came: two
// meshes built in one preparation (a large one on the team, a small one on the calling thread),
// and a kept tree whose groups then list two of its facets the other way round, which ranks it
// again without building it. Every record's rank is its facet's place, and every node holds the
// lowest rank under it, as in the tree a fresh build of the changed scene gives.
TEST_F(HierarchySearchTest, EachMeshIsRankedByItsOwnGroupsWhetherBuiltOrKept) {
    // Each facet's place in mesh n's groups, by offset.
    const auto places = [](int n) {
        std::vector<std::int32_t> place(static_cast<std::size_t>(ObjectFacetCount[n]), -1);
        for (std::int32_t k = MeshSectorLists(n, 0); k < MeshSectorLists(n, 65); ++k)
            place[static_cast<std::size_t>(MeshSectorFacetOrder[k] - ObjectFirstFacet[n])] = k - MeshSectorLists(n, 0);
        return place;
    };
    // What is wrong with mesh n's ranks, as text (empty when nothing).
    const auto wrongRanks = [&](int n) {
        const MeshHierarchy* h = HierarchyOf(n);
        if (!h) return std::string("no tree");
        const std::vector<std::int32_t> place = places(n);
        std::vector<std::int32_t> lowest(h->nodes.size(), std::numeric_limits<std::int32_t>::max());
        int records = 0, nodes = 0;
        for (std::size_t i = h->nodes.size(); i-- > 0;) {
            const RayNode& node = h->nodes[i];
            if (node.Count() == 0) {
                lowest[i] = std::min(lowest[node.link], lowest[node.link + 1]);
            } else {
                for (int c = 0; c < node.Count(); ++c) {
                    const RayFacetRecord& r = h->records[node.link + static_cast<std::uint32_t>(c)];
                    records += r.rank != place[static_cast<std::size_t>(r.facet - ObjectFirstFacet[n])];
                    lowest[i] = std::min(lowest[i], r.rank);
                }
            }
            nodes += node.MinRank() != lowest[i];
        }
        return records + nodes == 0 ? std::string()
                                    : std::to_string(records) + " records, " + std::to_string(nodes) + " nodes wrong";
    };
    for (const int threads : {1, 4}) {
        SetUp();
        std::mt19937 random(4410);
        const int large = Soup(random, 20000, 0.4), small = Soup(random, 3000, 0.4);
        ::setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1);
        ReleaseRayHierarchies();
        PrepareScene();
        ASSERT_EQ(RayHierarchyBuiltNow, 2u);
        EXPECT_EQ(wrongRanks(large), "") << "the large mesh built, on " << threads << " threads";
        EXPECT_EQ(wrongRanks(small), "") << "the small mesh built, on " << threads << " threads";
        // The groups of each mesh list two of its facets the other way round; the trees are kept.
        for (const int n : {large, small}) {
            const std::int32_t at = MeshSectorLists(n, 0) + 101;
            std::swap(MeshSectorFacetOrder[at], MeshSectorFacetOrder[MeshSectorLists(n, 65) - 7]);
        }
        PrepareSceneForRender();
        ASSERT_EQ(RayHierarchyBuiltNow, 0u);
        EXPECT_EQ(wrongRanks(large), "") << "the large mesh kept, on " << threads << " threads";
        EXPECT_EQ(wrongRanks(small), "") << "the small mesh kept, on " << threads << " threads";
    }
    ::unsetenv("QUORVANE_RENDER_THREADS");
}

// A mesh with a corner that is no point takes no hierarchy (its searches walk the sector lists),
// whether it is checked on the calling thread (a small mesh) or on the team (a large one). The
// scene is prepared whole while intact (the facet planes read every corner); the corner is
// spoiled before the hierarchies alone are prepared again.
TEST_F(HierarchySearchTest, AMeshWithACornerThatIsNoPointTakesNoHierarchy) {
    for (const int facets : {500, 20000}) {
        SetUp();
        std::mt19937 random(907);
        const int soup = Soup(random, facets, 0.4);
        const int intact = Soup(random, 300, 0.4);
        BuildFacetCellMasks(soup);
        BuildFacetCellMasks(intact);
        ::setenv("QUORVANE_RENDER_THREADS", "4", 1);
        PrepareSceneForRender();
        ASSERT_NE(HierarchyOf(soup), nullptr) << facets << " facets, intact";
        FacetCornerB[ObjectLastFacet[soup] - 3] = static_cast<std::int32_t>(PointX.size());
        ReleaseRayHierarchies();
        PrepareRayHierarchies();
        EXPECT_EQ(HierarchyOf(soup), nullptr) << facets << " facets";
        EXPECT_NE(HierarchyOf(intact), nullptr) << facets << " facets";
        FacetCornerB[ObjectLastFacet[soup] - 3] = ObjectFirstPoint[soup];
    }
    ::unsetenv("QUORVANE_RENDER_THREADS");
}

// Eight clusters of small facets at the corners of a box 80 wide, 40 high and 10 deep, of
// unlike sizes (so that halving by count cannot part them): the surface-area cuts part them by
// the widest spread of the centres first, then by the next, so that each node three levels below
// the root holds one whole cluster. A node is cut along the axis of its own facets' spread, not
// its parent's: small clusters, whose nodes are binned while their parents' facets move, and
// large ones on several threads, whose top nodes are binned in runs.
TEST_F(HierarchySearchTest, CutsPartWellApartClustersAlongTheirOwnWidestSpread) {
    struct Case {
        int perCluster, threads;
    };
    const char* given = std::getenv("QUORVANE_RENDER_THREADS");
    const std::string kept = given ? given : "";
    for (const Case c : {Case{64, 1}, Case{2048, 4}}) {
        const int PerCluster = c.perCluster, threads = c.threads;
        std::mt19937 random(4711);
        std::uniform_real_distribution<double> u(-0.3, 0.3);
        Points pts;
        Facets fs;
        std::vector<int> clusterOf;  // by facet of the mesh
        for (int k = 0; k < 8; ++k) {
            const V at{k & 1 ? 40.0 : -40.0, k & 2 ? 20.0 : -20.0, k & 4 ? 60.0 : 50.0};
            for (int i = 0; i < PerCluster * (2 + k % 3) / 2; ++i) {
                clusterOf.push_back(k);
                const int first = static_cast<int>(pts.size());
                for (int corner = 0; corner < 3; ++corner)
                    pts.push_back({at[0] + u(random), at[1] + u(random), at[2] + u(random)});
                fs.push_back({first + 1, first + 2, first + 3});
            }
        }
        const int mesh = PlacedMesh(pts, fs);
        ::setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1);
        ReleaseRayHierarchies();
        PrepareScene();
        const MeshHierarchy* h = HierarchyOf(mesh);
        ASSERT_NE(h, nullptr);
        // The clusters of the facets under node i, as a mask.
        std::function<unsigned(std::uint32_t)> clusters = [&](std::uint32_t i) -> unsigned {
            const RayNode& node = h->nodes[i];
            if (node.Count() == 0) return clusters(node.link) | clusters(node.link + 1);
            unsigned mask = 0;
            for (int r = 0; r < node.Count(); ++r)
                mask |= 1u << clusterOf[static_cast<std::size_t>(h->records[node.link + r].facet - ObjectFirstFacet[mesh])];
            return mask;
        };
        std::vector<std::uint32_t> level{0};
        for (int depth = 0; depth < 3; ++depth) {
            std::vector<std::uint32_t> next;
            for (const std::uint32_t i : level) {
                ASSERT_EQ(h->nodes[i].Count(), 0) << "a leaf at depth " << depth << " on " << threads << " threads";
                next.push_back(h->nodes[i].link), next.push_back(h->nodes[i].link + 1);
            }
            level = next;
        }
        unsigned seen = 0;
        for (const std::uint32_t i : level) {
            const unsigned mask = clusters(i);
            EXPECT_EQ(std::popcount(mask), 1) << "node " << i << " holds clusters " << mask << " on " << threads
                                              << " threads";
            seen |= mask;
        }
        EXPECT_EQ(seen, 0xffu);
        ObjectVisible(ObjectGroup, mesh) = 0;
    }
    if (given)
        ::setenv("QUORVANE_RENDER_THREADS", kept.c_str(), 1);
    else
        ::unsetenv("QUORVANE_RENDER_THREADS");
}

// A tree kept from the preparation before is the one a fresh build of the scene as it now stands
// would be used with: each change below between two preparations of a soup (under a turned
// camera) is seen, and leaves
// the kept tree (built again or found to fit) and the hierarchy's scale as a fresh preparation
// makes them. The soup is large enough to be checked on the render threads.
TEST_F(HierarchySearchTest, AKeptTreeSeesEveryChangeOfWhatItWasBuiltFrom) {
    struct Tree {
        RayNodeTable nodes;
        RayRecordTable records;
        double scale = 0;
        bool operator==(const Tree& o) const {
            return nodes.size() == o.nodes.size() && records.size() == o.records.size() && scale == o.scale &&
                   std::memcmp(nodes.data(), o.nodes.data(), nodes.size() * sizeof(RayNode)) == 0 &&
                   std::memcmp(records.data(), o.records.data(), records.size() * sizeof(RayFacetRecord)) == 0;
        }
    };
    const auto treeOf = [](int n) {
        const MeshHierarchy* h = HierarchyOf(n);
        return h ? Tree{h->nodes, h->records, RayHierarchyFrame.scale} : Tree{};
    };
    // The point of the soup with the largest camera-space coordinate, and that coordinate's axis.
    const auto largestAt = [](int n) {
        std::pair<std::int32_t, int> at{ObjectFirstPoint[n], 0};
        double largest = -1;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            for (int a = 0; a < 3; ++a) {
                const double v = std::fabs(a == 0 ? PointX[p] : a == 1 ? PointY[p] : PointZ[p]);
                if (v > largest) largest = v, at = {p, a};
            }
        return at;
    };
    struct Change {
        const char* what;
        std::function<void(int soup)> make;
        std::function<void(int soup)> before = {};  // before the tree is built
    };
    int lender = 0;  // a mesh that lends the soup a corner
    const std::vector<Change> changes{
        {"nothing", [](int) {}},
        {"a corner moved far out of its box", [](int soup) { PointY[ObjectFirstPoint[soup] + 7] += 4; }},
        {"the largest coordinate grown by a hair, within every box's slack",
         [&](int soup) {
             const auto [p, a] = largestAt(soup);
             double& v = a == 0 ? PointX[p] : a == 1 ? PointY[p] : PointZ[p];
             v = std::nextafter(v, v > 0 ? 1e300 : -1e300);
         }},
        {"a facet's corner taken from another point",
         [](int soup) { FacetCornerB[ObjectFirstFacet[soup] + 11] = ObjectLastPoint[soup] - 3; }},
        {"a corner lent by another mesh moved", [&](int) { PointY[ObjectFirstPoint[lender]] += 4; },
         [&](int soup) {
             lender = PlacedMesh({{0, 0, 40}, {1, 0, 40}, {0, 1, 40}}, {{1, 2, 3}});
             FacetCornerA[ObjectFirstFacet[soup] + 5] = ObjectFirstPoint[lender];
         }},
        {"the camera moved", [](int) { CameraPositionX += 25; }},
        {"the camera turned straight", [](int) {
             for (int i = 1; i <= 3; ++i)
                 for (int j = 1; j <= 3; ++j) CameraMatrix(i, j) = i == j ? 1 : 0;
         }},
    };
    for (const int threads : {1, 4}) {
        for (const Change& change : changes) {
            SetUp();
            TurnedCamera();  // the tree in a world space of its own
            std::mt19937 random(2207);
            const int soup = Soup(random, 20000, 0.4);
            if (change.before) change.before(soup);
            ::setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1);
            ReleaseRayHierarchies();
            PrepareScene();
            PrepareScene();  // kept, as a second still keeps it
            ASSERT_EQ(RayHierarchyBuiltNow, 0u) << change.what;
            change.make(soup);
            PrepareScene();
            const Tree kept = treeOf(soup);
            ReleaseRayHierarchies();
            PrepareScene();
            ASSERT_FALSE(kept.nodes.empty()) << change.what;
            EXPECT_TRUE(kept == treeOf(soup)) << change.what << ", on " << threads << " threads";
        }
    }
    ::unsetenv("QUORVANE_RENDER_THREADS");
}

}  // namespace
}  // namespace ray_geometry_test
