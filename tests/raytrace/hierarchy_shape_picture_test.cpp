// A ray-traced picture does not depend on the shape of the meshes' hierarchies: a scene rendered
// with the tree of runs along the curve, with the tree of cuts between single facets and with no
// hierarchy at all comes out byte for byte the same. The scene tempts each place where the order
// in which a walk meets facets could show: a smoothed, bulging wall with every facet listed twice,
// the second time shaded flat (hits at equal distances that look unlike), and a panel in the
// plane of its edge (equal distances across two meshes), a convex ball
// (taken at the first facet it is hit at), two transparent panes overlapping in a shadow (their
// filters applied in order) and a mirror floor and mirror ball sending secondary rays over all.
#include <cmath>
#include <set>
#include <string>

#include "ray_scene_fixture.h"
#include "raytrace/ray_hierarchy.h"

namespace ray_geometry_test {
namespace {

class HierarchyShapePictureTest : public RayScene {
protected:
    void SetUp() override {
        RayScene::SetUp();
        ShadowFilterColor.Dim(10, 2);
        ShadowOn = 1, TransparentOn = 1, ObjectInterpolationOn = 1;
        AddPointLight({-6, 35, 40});
    }
    void TearDown() override {
        RayHierarchyOff = RayHierarchyFacetCuts = false;
        ReleaseRayHierarchies();
    }

    // A grid of cu x cv squares from corner o along eu and ev, facing along eu x ev, its middle
    // raised by `bulge` along -z; with `twice` each facet is listed again with its corners turned.
    static int Grid(V o, V eu, V ev, int cu, int cv, bool twice = false, double bulge = 0) {
        Points pts;
        for (int j = 0; j <= cv; ++j)
            for (int i = 0; i <= cu; ++i) {
                const double a = double(i) / cu, b = double(j) / cv;
                const double lift = bulge * std::sin(M_PI * a) * std::sin(M_PI * b);
                pts.push_back(
                    {o[0] + a * eu[0] + b * ev[0], o[1] + a * eu[1] + b * ev[1], o[2] + a * eu[2] + b * ev[2] - lift});
            }
        const auto at = [cu](int i, int j) { return j * (cu + 1) + i + 1; };
        Facets fs;
        for (int j = 0; j < cv; ++j)
            for (int i = 0; i < cu; ++i)
                for (const test_scene::Facet f : {test_scene::Facet{at(i, j), at(i + 1, j), at(i + 1, j + 1)},
                                                  test_scene::Facet{at(i, j), at(i + 1, j + 1), at(i, j + 1)}}) {
                    fs.push_back(f);
                    if (twice) fs.push_back({f[1], f[2], f[0]});
                }
        return PlacedMesh(pts, fs);
    }
};

TEST_F(HierarchyShapePictureTest, EveryTreeAndNoneGiveTheSamePicture) {
    const int floor = PlaneAt(-10);
    Colour(floor, 0.7, 0.7, 0.6);
    Mirror(floor, 0.4);
    const int wall = Grid({-30, -10, 90}, {0, 40, 0}, {60, 0, 0}, 12, 16, true, 6);
    Colour(wall, 0.4, 0.5, 0.9);
    ObjectRecordTable[wall].Smooth = 1, ObjectRecordTable[wall].SmoothingAngle = 60;
    for (std::int32_t f = ObjectFirstFacet[wall] + 1; f <= ObjectLastFacet[wall]; f += 2) FacetFlatFlag[f] = 1;
    const int panel = Grid({-30, -10, 90}, {0, 40, 0}, {8, 0, 0}, 10, 4);  // over the wall's left edge
    Colour(panel, 0.9, 0.9, 0.3);
    const int convex = Grid({-16, -8, 66}, {0, 10, 0}, {12, 0, 0}, 7, 8, false, 3);  // a shallow dome
    ObjectRecordTable[convex].Convex = 1;
    Colour(convex, 0.8, 0.3, 0.3);
    Mirror(convex, 0.3);
    const int mirror = Sphere({10, -5, 70}, 5);
    Colour(mirror, 0.3, 0.3, 0.3);
    Mirror(mirror, 0.8);
    // Two transparent panes crossing between the light and the floor, each two-sided.
    for (const auto& [o, colour] :
         {std::pair{V{-14, 2, 45}, V{0.2, 0.9, 0.9}}, std::pair{V{-10, 4, 47}, V{0.9, 0.4, 0.9}}}) {
        const int pane = Grid(o, {14, 0, 6}, {0, 0, 14}, 5, 5);
        ObjectTwoSided[pane] = true;
        Glass(pane, 0.6, 1.0);
        Colour(pane, colour[0], colour[1], colour[2]);
    }
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectKind[n] == KindMesh && ObjectFacetCount[n] >= 40) BuildFacetCellMasks(n);
    struct Way {
        const char* name;
        bool off, facetCuts;
    };
    const Way ways[] = {{"no hierarchy", true, false}, {"cuts between facets", false, true}, {"runs", false, false}};
    std::vector<std::uint8_t> pictures[3];
    std::uint64_t bytes[3] = {};
    for (int k = 0; k < 3; ++k) {
        RayHierarchyOff = ways[k].off, RayHierarchyFacetCuts = ways[k].facetCuts;
        ReleaseRayHierarchies();
        ShadowCacheObject.Fill(0), ShadowCacheFacet.Fill(0);
        ImageBuffer.assign(ImageBuffer.size(), 0);
        Render();
        pictures[k] = ImageBuffer;
        bytes[k] = RayHierarchyBytes;
    }
    EXPECT_NE(bytes[1], bytes[2]) << "the two builds make trees of other shapes";
    EXPECT_GT(bytes[2], 0u);
    for (int k = 1; k < 3; ++k) {
        int differ = 0;
        for (std::size_t i = 0; i < pictures[0].size(); ++i)
            if (pictures[k][i] != pictures[0][i] && ++differ <= 5)
                ADD_FAILURE() << ways[k].name << ": pixel " << (i / 3) % Width << ", " << (i / 3) / Width << " channel "
                              << i % 3 << " is " << int(pictures[k][i]) << ", without a hierarchy "
                              << int(pictures[0][i]);
        EXPECT_EQ(differ, 0) << ways[k].name;
    }
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < pictures[0].size(); i += 3)
        colours.insert(pictures[0][i] << 16 | pictures[0][i + 1] << 8 | pictures[0][i + 2]);
    EXPECT_GT(colours.size(), 50u) << "the picture shows the scene";
}

}  // namespace
}  // namespace ray_geometry_test
