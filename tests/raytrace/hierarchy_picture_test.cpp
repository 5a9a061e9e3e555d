// Ray-traced pictures of scenes whose meshes are large enough for a hierarchy, rendered with the
// hierarchy and with the sector walk it replaces: every pixel must come out the same. The scenes
// put meshes where secondary and shadow rays meet them: glass and mirror balls, soft shadows,
// two-sided and transparent panes casting shadows, and rays running exactly along a shared edge
// of two facets and exactly in the plane of a facet (the picture's middle column looks along the
// plane x = 0, and so do its reflections in a mirror floor and its shadow rays to a light in
// that plane).
#include <set>

#include "model/builtin_tables.h"
#include "ray_scene_fixture.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_hierarchy.h"

namespace ray_geometry_test {
namespace {

constexpr int PointLight = 4999;

using Points = std::vector<test_scene::Point>;
using Facets = std::vector<test_scene::Facet>;

class HierarchyPictureTest : public RayScene {
protected:
    void SetUp() override {
        RayScene::SetUp();
        ShadowFilterColor.Dim(10, 2);
        FillSoftShadowSamples();
        LightRecordTable[AmbientLight].ColorR = LightRecordTable[AmbientLight].ColorG =
            LightRecordTable[AmbientLight].ColorB = 0.2f;
        ShadowOn = 1, SoftShadowOn = 0, ObjectShineOn = 0, ObjectInterpolationOn = 1;
    }
    void TearDown() override {
        RayHierarchyOff = false;
        ReleaseRayHierarchies();
    }

    // The point light of the scene at l, in the light list after the ambient light.
    static void PointLightAt(V l, int radius = 0, int feelers = 1) {
        LightCount = 2;
        LightList[2] = PointLight;
        LightOn[PointLight] = 1, LightKind[PointLight] = 2;
        LightRecord& rec = LightRecordTable[PointLight];
        rec.ColorR = rec.ColorG = rec.ColorB = 1;
        rec.MaxDistance = 2000, rec.GlobalScale = 1;
        rec.Radius = static_cast<std::int16_t>(radius), rec.ShadowFeeler = static_cast<std::int16_t>(feelers);
        SoftShadowOn = radius > 0 ? 1 : 0;
        for (int a = 0; a < 3; ++a) LightPosition(PointLight, a) = l[a];
    }

    // A mesh in view, placed by its box widened by 1.
    static int PlacedMesh(const Points& pts, const Facets& fs) {
        const int n = test_scene::AddObject(pts, fs, KindMesh);
        V lo = {1e300, 1e300, 1e300}, hi = {-1e300, -1e300, -1e300};
        for (const auto& p : pts)
            for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
        for (int a = 0; a < 3; ++a) ObjectBox(2 * a, n) = lo[a], ObjectBox(2 * a + 1, n) = hi[a];
        PlaceBox(n, {lo[0] - 1, hi[1] + 1, lo[2] - 1}, {0, lo[1] - hi[1] - 2, 0}, {hi[0] - lo[0] + 2, 0, 0},
                 {0, 0, hi[2] - lo[2] + 2}, {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2});
        return n;
    }

    // A closed, outward-wound, smoothed ball of 2 x segments x (rings - 1) facets about c.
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
        const int n = PlacedMesh(pts, fs);
        ObjectRecordTable[n].Smooth = 1, ObjectRecordTable[n].SmoothingAngle = 60;
        return n;
    }

    // A grid of cu x cv squares (two facets each) from corner o along edges eu and ev, facing
    // along eu x ev.
    static int Grid(V o, V eu, V ev, int cu, int cv) {
        Points pts;
        for (int j = 0; j <= cv; ++j)
            for (int i = 0; i <= cu; ++i) {
                const double a = double(i) / cu, b = double(j) / cv;
                pts.push_back(
                    {o[0] + a * eu[0] + b * ev[0], o[1] + a * eu[1] + b * ev[1], o[2] + a * eu[2] + b * ev[2]});
            }
        const auto at = [cu](int i, int j) { return j * (cu + 1) + i + 1; };
        Facets fs;
        for (int j = 0; j < cv; ++j)
            for (int i = 0; i < cu; ++i) {
                fs.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                fs.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            }
        return PlacedMesh(pts, fs);
    }

    // The scene rendered with the sector walk and with the hierarchy: the same picture, and one
    // that shows something.
    void ExpectSamePictureBothWays(const char* scene) {
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectKind[n] == KindMesh && ObjectFacetCount[n] >= 40) BuildFacetCellMasks(n);
        std::vector<std::uint8_t> pictures[2];
        std::uint64_t facetTests[2] = {};
        for (const bool off : {true, false}) {
            RayHierarchyOff = off;
            ShadowCacheObject.Fill(0), ShadowCacheFacet.Fill(0);
            SecondaryFacetTests = ShadowFacetTests = SecondaryNodeTests = ShadowNodeTests = 0;
            ImageBuffer.assign(ImageBuffer.size(), 0);
            Render();
            pictures[off] = ImageBuffer;
            facetTests[off] = SecondaryFacetTests + ShadowFacetTests;
            if (!off) {
                EXPECT_GT(RayHierarchyFacets, 0u) << scene;
                EXPECT_GT(SecondaryNodeTests + ShadowNodeTests, 0u) << scene;
            }
        }
        EXPECT_LT(facetTests[0], facetTests[1]) << scene << ": the hierarchy tries fewer facets";
        std::set<int> colours;
        int differ = 0;
        for (std::size_t i = 0; i + 2 < pictures[0].size(); i += 3) {
            colours.insert(pictures[0][i] << 16 | pictures[0][i + 1] << 8 | pictures[0][i + 2]);
            for (std::size_t c = 0; c < 3; ++c)
                if (pictures[0][i + c] != pictures[1][i + c]) {
                    if (++differ <= 5)
                        ADD_FAILURE() << scene << ": pixel " << (i / 3) % Width << ", " << (i / 3) / Width
                                      << " channel " << c << " is " << int(pictures[0][i + c])
                                      << " with the hierarchy, " << int(pictures[1][i + c]) << " without";
                }
        }
        EXPECT_EQ(differ, 0) << scene;
        EXPECT_GT(colours.size(), 50u) << scene << ": the picture shows the scene";
    }
};

TEST_F(HierarchyPictureTest, GlassAndMirrorBallsWithShadows) {
    const int floor = PlaneAt(-10);
    Colour(floor, 0.8, 0.7, 0.5);
    Mirror(floor, 0.3);
    const int wall = Grid({-30, -10, 90}, {0, 40, 0}, {60, 0, 0}, 8, 12);  // facing the camera
    Colour(wall, 0.4, 0.5, 0.9);
    const int glass = Ball({-6, -3, 55}, 7, 12, 18);
    Colour(glass, 0.95, 0.9, 0.8);
    Glass(glass, 0.8, 1.4);
    Mirror(glass, 0.1);
    const int mirror = Ball({9, -4, 65}, 6, 10, 16);
    Colour(mirror, 0.3, 0.3, 0.3);
    Mirror(mirror, 0.8);
    const int matte = Ball({2, -7, 45}, 3, 8, 10);
    Colour(matte, 0.9, 0.2, 0.2);
    PointLightAt({-20, 30, 20});
    ExpectSamePictureBothWays("glass and mirror balls");
}

TEST_F(HierarchyPictureTest, SoftShadowOfABallOnAMeshFloor) {
    const int floor = Grid({-25, -10, 110}, {50, 0, 0}, {0, 0, -70}, 16, 18);  // inside the picture
    Colour(floor, 0.7, 0.7, 0.6);
    const int ball = Ball({2, -3, 75}, 5, 10, 14);
    Colour(ball, 0.2, 0.8, 0.3);
    PointLightAt({12, 25, 95}, 30, 40);
    ExpectSamePictureBothWays("soft shadow");
}

TEST_F(HierarchyPictureTest, TwoSidedAndTransparentPanesCastShadows) {
    const int floor = PlaneAt(-10);
    Colour(floor, 0.8, 0.8, 0.8);
    // A two-sided pane turned half away from the camera, and a transparent one across it.
    const int pane = Grid({-20, -10, 70}, {18, 0, 12}, {0, 22, 0}, 7, 7);
    ObjectTwoSided[pane] = true;
    Colour(pane, 0.9, 0.6, 0.2);
    const int glass = Grid({18, -10, 50}, {-22, 0, 18}, {0, 18, 0}, 6, 6);
    ObjectTwoSided[glass] = true;
    Glass(glass, 0.6, 1.0);
    Colour(glass, 0.3, 0.9, 0.9);
    const int wall = Grid({-40, -10, 100}, {0, 50, 0}, {80, 0, 0}, 5, 8);
    Colour(wall, 0.6, 0.6, 0.9);
    PointLightAt({-5, 40, 30});
    ExpectSamePictureBothWays("two-sided and transparent panes");
}

TEST_F(HierarchyPictureTest, RaysAlongASharedEdgeAndInAFacetsPlane) {
    // A mirror floor sends the middle column's rays up in the plane x = 0, where the wall's
    // grid has a shared edge and a fin of facets stands; the light lies in that plane too.
    const int floor = PlaneAt(-10);
    Colour(floor, 0.5, 0.5, 0.5);
    Mirror(floor, 0.6);
    const int wall = Grid({-24, -10, 90}, {0, 48, 0}, {48, 0, 0}, 12, 12);  // edges at x = -24 + 4k
    Colour(wall, 0.9, 0.8, 0.3);
    const int fin = Grid({0, -10, 50}, {0, 0, 20}, {0, 16, 0}, 10, 4);  // in the plane x = 0
    ObjectTwoSided[fin] = true;
    Colour(fin, 0.2, 0.4, 0.9);
    const int ball = Ball({-8, -4, 60}, 4, 9, 12);
    Colour(ball, 0.8, 0.3, 0.6);
    PointLightAt({0, 35, 40});
    ExpectSamePictureBothWays("rays along a shared edge and in a facet's plane");
}

}  // namespace
}  // namespace ray_geometry_test
