// The list of facets facing the camera that PrepareSceneForRender leaves for the scan-line
// renderer, with the facets' objects and clip marks. Points are given in camera space: the
// camera at the origin looking along +z, the view pyramid |x| <= z, |y| <= z.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../model/object_scene.h"
#include "model/pool_tables.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_settings.h"
#include "render/scene_preparation.h"
#include "viewport/viewport_settings.h"

namespace {

using test_scene::Point;

class VisibleFacetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        ViewHalfWidthRatio = ViewHalfHeightRatio = 1;
        ShadeMode = 1, ShadeConstReal = 0;
        ReflectionOn = TransparentOn = ShadowOn = LensReflectionOn = PhotonMapOn = 0;
        ObjectTextureOn = 0, AutostereoRender = 0, ObjectInterpolationOn = 1;
    }
    // A triangle at depth z; facing: wound so that its normal points at the camera (-z).
    static int Triangle(double z, bool facing, double x = 0, std::uint8_t frustum = 1) {
        const std::vector<Point> p = {{x, 0, z}, {x + 1, 0, z}, {x, 1, z}};
        const int n = test_scene::AddObject(p, {facing ? test_scene::Facet{1, 3, 2} : test_scene::Facet{1, 2, 3}});
        ObjectFrustumCode[n] = frustum;
        return n;
    }
    static std::vector<std::int32_t> Listed() {
        return {VisibleFacetList.begin(), VisibleFacetList.begin() + VisibleFacetCount};
    }
};

TEST_F(VisibleFacetsTest, WhichFacetsAreListed) {
    struct Case {
        const char* name;
        std::function<int()> scene;  // returns the object whose facet is examined
        bool listed;
    };
    auto textured = [](int n) {
        SurfaceRecordTable[n].TransparentOn = 1;
        TransparentOn = 1;
        ObjectTextureOn = 1;
        TextureOn[n] = 1;
        ShadeMode = 1, ShadeConstReal = 1;
    };
    const Case cases[] = {
        {"one-sided, facing the camera", [] { return Triangle(10, true); }, true},
        {"one-sided, facing away", [] { return Triangle(10, false); }, false},
        {"two-sided, facing away", [] { int n = Triangle(10, false); ObjectTwoSided[n] = true; return n; }, true},
        {"facing, every corner at z <= 1", [] { return Triangle(1, true); }, false},
        {"facing, in front of and behind z = 1",
         [] {
             int n = test_scene::AddObject({{0, 0, 1}, {1, 0, 1}, {0, 1, 1.5}}, {{1, 3, 2}});
             ObjectFrustumCode[n] = 1;
             return n;
         },
         true},
        {"no area: d = 0",
         [] {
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
         [&] { int n = Triangle(10, false); textured(n); return n; }, true},
        {"... in the flat render", [&] { int n = Triangle(10, false); textured(n); ShadeConstReal = 0; return n; },
         false},
        {"... material not transparent",
         [&] { int n = Triangle(10, false); textured(n); SurfaceRecordTable[n].TransparentOn = 0; return n; }, false},
        {"... render without transparency",
         [&] { int n = Triangle(10, false); textured(n); TransparentOn = 0; return n; }, false},
        {"... textures not rendered",
         [&] { int n = Triangle(10, false); textured(n); ObjectTextureOn = 0; return n; }, false},
        {"... object without texture", [&] { int n = Triangle(10, false); textured(n); TextureOn[n] = 0; return n; },
         false},
        {"object outside the view", [] { return Triangle(10, true, 0, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int n = c.scene();
        PrepareSceneForRender();
        const std::int32_t f = ObjectFirstFacet[n];
        EXPECT_EQ(Listed(), c.listed ? std::vector<std::int32_t>{f} : std::vector<std::int32_t>{});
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
        MeshMarkByte[f] = 7;
        PrepareSceneForRender();
        ASSERT_EQ(Listed(), std::vector<std::int32_t>{f});
        EXPECT_EQ(MeshMarkByte[f], c.mark);
    }
}

TEST_F(VisibleFacetsTest, ObjectsOutOfViewAreSkippedAndLaterObjectsFound) {
    const int a = Triangle(10, true);
    const int hidden = test_scene::AddObject(test_scene::CubePoints(), test_scene::CubeFacets());
    ObjectFrustumCode[hidden] = 0;
    const int b = Triangle(20, true, 2, 16);
    const int away = Triangle(20, false);
    PrepareSceneForRender();
    EXPECT_EQ(Listed(), (std::vector<std::int32_t>{ObjectFirstFacet[a], ObjectFirstFacet[b]}));
    EXPECT_EQ(FacetObject[ObjectFirstFacet[b]], b);
    (void)away;

    // The ray tracer takes an object drawn as point spheres analytically: none of its facets.
    ShadeMode = 2;
    ObjectRecordTable[b].PointsAsSpheres = 1;
    PrepareSceneForRender();
    EXPECT_EQ(Listed(), (std::vector<std::int32_t>{ObjectFirstFacet[a]}));
    // ... and keeps x^2 + y^2 + z^2 of its points.
    EXPECT_DOUBLE_EQ(MeshWorkX[ObjectFirstPoint[b]], 4 + 0 + 400);
}

TEST_F(VisibleFacetsTest, AnEmptySceneListsNothing) {
    VisibleFacetCount = 5;
    PrepareSceneForRender();
    EXPECT_EQ(VisibleFacetCount, 0);
}

}  // namespace
