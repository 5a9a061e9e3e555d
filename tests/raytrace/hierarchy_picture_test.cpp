// Ray-traced pictures of scenes whose meshes are large enough for a hierarchy, rendered with the
// hierarchy and with the sector walk it replaces: every pixel must come out the same. The scenes
// put meshes where secondary and shadow rays meet them: glass and mirror balls, soft shadows,
// two-sided and transparent panes casting shadows, and rays running exactly along a shared edge
// of two facets and exactly in the plane of a facet (the picture's middle column looks along the
// plane x = 0, and so do its reflections in a mirror floor and its shadow rays to a light in
// that plane). Camera rays pass over the facets whose corners' directions lie clear of theirs;
// scenes of tiny, needle-thin, degenerate and near-camera facets render the same with that
// test and without it, and the test itself is checked against points on and just off facets.
#include <random>
#include <set>

#include "model/builtin_tables.h"
#include "ray_scene_fixture.h"
#include "raytrace/facet_weights.h"
#include "raytrace/hit_search.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_hierarchy.h"

namespace ray_geometry_test {
namespace {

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
        PrimaryFacetBoxesOff = false;
        ReleaseRayHierarchies();
    }

    // The point light of the scene at l, in the light list after the ambient light.
    static void PointLightAt(V l, int radius = 0, int feelers = 1) {
        AddPointLight(l);
        LightRecord& rec = LightRecordTable[PointLight];
        rec.Radius = static_cast<std::int16_t>(radius), rec.ShadowFeeler = static_cast<std::int16_t>(feelers);
        SoftShadowOn = radius > 0 ? 1 : 0;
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

    // The scene rendered with the camera rays' facet boxes and without them: the same picture
    // and depths, and one that shows something (at least `colourCount` colours).
    void ExpectSamePictureWithoutBoxes(const char* scene, std::size_t colourCount = 50) {
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectKind[n] == KindMesh && ObjectFacetCount[n] >= 40) BuildFacetCellMasks(n);
        std::vector<std::uint8_t> pictures[2];
        std::vector<std::int32_t> depths[2];
        for (const bool off : {true, false}) {
            PrimaryFacetBoxesOff = off;
            ShadowCacheObject.Fill(0), ShadowCacheFacet.Fill(0);
            ImageBuffer.assign(ImageBuffer.size(), 0);
            Render();
            pictures[off] = ImageBuffer;
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x) depths[off].push_back(DepthBuffer(x, y));
        }
        int differ = 0;
        for (std::size_t i = 0; i < pictures[0].size(); ++i)
            if (pictures[0][i] != pictures[1][i] && ++differ <= 5)
                ADD_FAILURE() << scene << ": pixel " << (i / 3) % Width << ", " << (i / 3) / Width << " channel "
                              << i % 3 << " is " << int(pictures[0][i]) << " with the boxes, " << int(pictures[1][i])
                              << " without";
        EXPECT_EQ(differ, 0) << scene;
        EXPECT_TRUE(depths[0] == depths[1]) << scene << ": the depths differ";
        std::set<int> colours;
        for (std::size_t i = 0; i + 2 < pictures[0].size(); i += 3)
            colours.insert(pictures[0][i] << 16 | pictures[0][i + 1] << 8 | pictures[0][i + 2]);
        EXPECT_GT(colours.size(), colourCount) << scene << ": the picture shows the scene";
    }

    // `count` seeded facets in the box lo..hi: each a corner with two edges drawn from `edges`
    // (scaled by `size`), so that the mix holds needles, slivers, repeated corners and facets
    // seen edge on.
    static int Scattered(std::mt19937& random, int count, V lo, V hi, double size) {
        std::uniform_real_distribution<double> unit(0, 1), side(-1, 1);
        Points pts;
        Facets fs;
        for (int k = 0; k < count; ++k) {
            V a;
            for (int c = 0; c < 3; ++c) a[c] = lo[c] + unit(random) * (hi[c] - lo[c]);
            V e{side(random), side(random), side(random)}, g{side(random), side(random), side(random)};
            switch (k % 6) {
                case 1: g = {e[0] * 1.0000001, e[1], e[2] + 1e-9}; break;  // a sliver
                case 2: e = {e[0] * 1e-7, e[1] * 1e-7, e[2] * 1e-7}; break;  // a needle
                case 3: g = e; break;                                       // no area
                case 4: e[2] = a[2] * e[0] / (a[0] + 1e-3), g = {0, 0, 0.01}; break;  // near edge on
                default: break;
            }
            const int base = static_cast<int>(pts.size()) + 1;
            pts.push_back(a);
            pts.push_back({a[0] + size * e[0], a[1] + size * e[1], a[2] + size * e[2]});
            pts.push_back({a[0] + size * g[0], a[1] + size * g[1], a[2] + size * g[2]});
            fs.push_back({base, base + 1, base + 2});
        }
        return PlacedMesh(pts, fs);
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

TEST_F(HierarchyPictureTest, CameraRaysFindTheSameFacetsWithTheirBoxes) {
    const int floor = PlaneAt(-10);
    Colour(floor, 0.6, 0.6, 0.5);
    Mirror(floor, 0.4);
    // Facets far below a pixel, a coarse ball, a wall of small squares and a grid running from
    // behind the camera to far ahead, with corners behind it and very unequal depths.
    const int fine = Ball({-8, -2, 60}, 6, 60, 80);
    Colour(fine, 0.9, 0.5, 0.2);
    const int coarse = Ball({9, -5, 50}, 4, 6, 7);
    Colour(coarse, 0.3, 0.7, 0.9);
    const int wall = Grid({-30, -10, 90}, {0, 40, 0}, {60, 0, 0}, 40, 40);
    Colour(wall, 0.5, 0.5, 0.9);
    const int near = Grid({-3, -2, -1}, {6, 0, 0}, {0, -0.5, 30}, 6, 30);
    ObjectTwoSided[near] = true;
    Colour(near, 0.8, 0.8, 0.3);
    PointLightAt({-20, 30, 20});
    ExpectSamePictureWithoutBoxes("tiny, coarse and near facets");
}

TEST_F(HierarchyPictureTest, CameraRaysFindTheSameScatteredFacetsWithTheirBoxes) {
    std::mt19937 random(20261217);
    const struct {
        const char* name;
        int count;
        V lo, hi;
        double size;
        bool twoSided;
    } cases[] = {
        {"small facets", 3000, {-15, -10, 40}, {15, 10, 70}, 0.8, false},
        {"large facets near the camera", 200, {-4, -3, 0.5}, {4, 3, 6}, 3, true},
        {"facets of a pixel or less, two-sided", 6000, {-12, -9, 60}, {12, 9, 80}, 0.3, true},
    };
    for (const auto& c : cases) {
        ObjectCount = 0;
        const int n = Scattered(random, c.count, c.lo, c.hi, c.size);
        ObjectTwoSided[n] = c.twoSided;
        Colour(n, 0.7, 0.4, 0.8);
        PointLightAt({-10, 20, 10});
        ExpectSamePictureWithoutBoxes(c.name, 20);
    }
}

// A pass makes each facet's box once, as it projects the facet, and for itself alone: the scene
// moved (as a turned camera moves it in camera space) and rendered again with the boxes, its
// facets renumbered the same, gives the picture a render without boxes gives. The scene holds
// a smoothed ball whose back faces away, a floor grid reaching beyond the picture's sides and
// behind the camera, and scattered needles, slivers and facets without area.
TEST_F(HierarchyPictureTest, CameraRaysFindTheFacetsOfAMovedSceneWithTheirBoxes) {
    const auto scene = [this](double shift) {
        ObjectCount = 0;
        const int ball = Ball({-6 + shift, -2, 60 + shift}, 6, 16, 20);
        Colour(ball, 0.9, 0.5, 0.2);
        const int floor = Grid({-60 + shift, -8, -5}, {120, 0, 0}, {0, 0, 100}, 24, 20);
        Colour(floor, 0.5, 0.6, 0.9);
        std::mt19937 random(99);
        const int bits = Scattered(random, 900, {-12 + shift, -6, 45}, {12 + shift, 8, 75}, 1.5);
        Colour(bits, 0.7, 0.9, 0.4);
        PointLightAt({-10, 25, 20});
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectKind[n] == KindMesh && ObjectFacetCount[n] >= 40) BuildFacetCellMasks(n);
    };
    const double shifts[] = {0, 2.5, -4};
    std::vector<std::uint8_t> withBoxes[3];
    PrimaryFacetBoxesOff = false;
    for (int k = 0; k < 3; ++k) {  // one render after the other, the boxes on
        scene(shifts[k]);
        ImageBuffer.assign(ImageBuffer.size(), 0);
        Render();
        withBoxes[k] = ImageBuffer;
    }
    PrimaryFacetBoxesOff = true;
    for (int k = 0; k < 3; ++k) {
        scene(shifts[k]);
        ImageBuffer.assign(ImageBuffer.size(), 0);
        Render();
        int differ = 0;
        for (std::size_t i = 0; i < ImageBuffer.size(); ++i)
            if (ImageBuffer[i] != withBoxes[k][i] && ++differ <= 5)
                ADD_FAILURE() << "shift " << shifts[k] << ": pixel " << (i / 3) % Width << ", " << (i / 3) / Width
                              << " channel " << i % 3 << " is " << int(withBoxes[k][i]) << " with the boxes, "
                              << int(ImageBuffer[i]) << " without";
        EXPECT_EQ(differ, 0) << "shift " << shifts[k];
        std::set<int> colours;
        for (std::size_t i = 0; i + 2 < ImageBuffer.size(); i += 3)
            colours.insert(ImageBuffer[i] << 16 | ImageBuffer[i + 1] << 8 | ImageBuffer[i + 2]);
        EXPECT_GT(colours.size(), 50u) << "shift " << shifts[k] << ": the picture shows the scene";
    }
}

// The box of a facet holds the direction of every point PointOnFacet takes for a camera ray,
// down to its tolerance at the corners and edges, and misses points well off the facet.
TEST_F(HierarchyPictureTest, AFacetsBoxHoldsTheDirectionsOfItsPoints) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1), side(-1, 1);
    int tight = 0;
    for (int k = 0; k < 400; ++k) {
        const V a{side(random) * 20, side(random) * 15, 20 + unit(random) * 80};
        const double size = k % 2 ? 0.01 : 5;
        const V b{a[0] + size * side(random), a[1] + size * side(random), a[2] + size * side(random)};
        const V c{a[0] + size * side(random), a[1] + size * side(random), a[2] + size * side(random)};
        ObjectCount = 0;
        const int n = test_scene::AddObject({a, b, c}, {{1, 2, 3}}, KindMesh);
        const std::int32_t f = ObjectFirstFacet[n];
        const double nx = (b[1] - a[1]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[1] - a[1]);
        const double ny = (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]);
        const double nz = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        FacetNormalX[f] = nx, FacetNormalY[f] = ny, FacetNormalZ[f] = nz;
        const CameraSlopeBox box = CameraSlopeBoxOf(f);
        // Weights (v of B, u of C) on the facet, at its corners and edges and just beyond them.
        const double lo = -1e-7, hi = 1.0000001;
        const double weights[][2] = {{0, 0}, {1, 0}, {0, 1}, {lo, lo}, {hi - lo, lo}, {lo, hi - lo},
                                     {0.5, 0.5}, {unit(random), 0}, {0.3, 0.3}};
        for (const auto& w : weights) {
            V p;
            for (int i = 0; i < 3; ++i) p[i] = a[i] + w[0] * (b[i] - a[i]) + w[1] * (c[i] - a[i]);
            EXPECT_TRUE(box.Holds(p[0] / p[2], p[1] / p[2])) << "facet " << k << " weights " << w[0] << ", " << w[1];
        }
        // Well off the facet, beyond its far side.
        V q;
        for (int i = 0; i < 3; ++i) q[i] = a[i] + 1.5 * (b[i] - a[i]) + 1.5 * (c[i] - a[i]);
        tight += box.Holds(q[0] / q[2], q[1] / q[2]) ? 0 : 1;
    }
    EXPECT_GT(tight, 300) << "the boxes pass over points well off their facets";
    // A corner behind the camera, a corner not a number, a facet without area: every direction.
    const struct {
        const char* name;
        V a, b, c;
    } open[] = {
        {"corner behind", {0, 0, -1}, {1, 0, 10}, {0, 1, 10}},
        {"corner at the camera's plane", {0, 0, 0}, {1, 0, 10}, {0, 1, 10}},
        {"not a number", {0, 0, 10}, {std::nan(""), 0, 10}, {0, 1, 10}},
        {"no area", {0, 0, 10}, {1, 1, 10}, {2, 2, 10}},
    };
    for (const auto& o : open) {
        ObjectCount = 0;
        const int n = test_scene::AddObject({o.a, o.b, o.c}, {{1, 2, 3}}, KindMesh);
        const std::int32_t f = ObjectFirstFacet[n];
        FacetNormalX[f] = FacetNormalY[f] = 0, FacetNormalZ[f] = 1;
        if (std::string(o.name) == "no area") FacetNormalZ[f] = 0;
        EXPECT_TRUE(CameraSlopeBoxOf(f).Holds(1e6, -1e6)) << o.name;
    }
}

}  // namespace
}  // namespace ray_geometry_test
