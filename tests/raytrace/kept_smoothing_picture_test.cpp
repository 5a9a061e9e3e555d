// Ray-traced pictures of a smoothed mesh rendered one after the other, the smoothing of each
// render kept for the next: after each change to the mesh between renders the picture is the
// one a render with nothing kept makes, to the byte.
#include <algorithm>
#include <functional>
#include <random>

#include "ray_scene_fixture.h"
#include "render/facet_preparation.h"

namespace ray_geometry_test {
namespace {

class KeptSmoothingPictureTest : public RayScene {
protected:
    void SetUp() override {
        RayScene::SetUp();
        ObjectInterpolationOn = 1;
        AddPointLight({-25, 30, 5});
        LightRecordTable[PointLight].ShadowFeeler = 1;
        LightRecordTable[AmbientLight].ColorR = LightRecordTable[AmbientLight].ColorG =
            LightRecordTable[AmbientLight].ColorB = 0.2f;
    }
    void TearDown() override { ForgetPreparedFacets(); }

    // A seeded bumpy wall of 24 x 24 points facing the camera, smoothed at 25 degrees.
    static int BumpyWall() {
        std::mt19937 random(17);
        std::uniform_real_distribution<double> bump(-0.8, 0.8);
        constexpr int Side = 24;
        std::vector<test_scene::Point> points;
        for (int j = 0; j < Side; ++j)
            for (int i = 0; i < Side; ++i)
                points.push_back({-12 + i * 24.0 / (Side - 1), -9 + j * 18.0 / (Side - 1), 40 + bump(random)});
        std::vector<test_scene::Facet> facets;
        for (int j = 0; j + 1 < Side; ++j)
            for (int i = 0; i + 1 < Side; ++i) {
                const int a = j * Side + i + 1, b = a + 1, c = a + Side, d = c + 1;
                facets.push_back({a, c, b});
                facets.push_back({d, b, c});
            }
        const int n = test_scene::AddObject(points, facets, KindMesh);
        PlaceBox(n, {-13, 10, 38}, {0, -20, 0}, {26, 0, 0}, {0, 0, 4}, {0, 0, 40});
        ObjectRecordTable[n].Smooth = 1, ObjectRecordTable[n].SmoothingAngle = 25;
        Colour(n, 0.9, 0.8, 0.6);
        BuildFacetCellMasks(n);
        return n;
    }
};

// Each step changes the mesh (or nothing), renders with the smoothing the render before kept,
// then forgets what is kept and renders again: the two pictures must be the same, and a step
// that changes the shading must change the picture. A viewport drawing the mesh in its own
// space between renders writes the planes, flags and corner normals the render kept.
TEST_F(KeptSmoothingPictureTest, RendersInARowMatchFreshRendersThroughChanges) {
    const int wall = BumpyWall();
    const std::int32_t first = ObjectFirstFacet[wall];
    const std::int32_t point = ObjectFirstPoint[wall] + 10 * 24 + 9;
    // A viewport's own space: the mesh turned a quarter about the y axis, drawn, and put back.
    const auto drawInAViewport = [wall] {
        const std::vector<double> xs(PointX.begin() + ObjectFirstPoint[wall],
                                     PointX.begin() + ObjectLastPoint[wall] + 1);
        const std::vector<double> zs(PointZ.begin() + ObjectFirstPoint[wall],
                                     PointZ.begin() + ObjectLastPoint[wall] + 1);
        for (std::int32_t p = ObjectFirstPoint[wall]; p <= ObjectLastPoint[wall]; ++p)
            std::swap(PointX[p], PointZ[p]), PointZ[p] = -PointZ[p];
        PrepareObjectFacets(wall, CornerNormalsFor::FacingCamera);
        std::copy(xs.begin(), xs.end(), PointX.begin() + ObjectFirstPoint[wall]);
        std::copy(zs.begin(), zs.end(), PointZ.begin() + ObjectFirstPoint[wall]);
    };
    struct Step {
        const char* change;
        std::function<void()> apply;
        bool shows;  // the picture changes
    };
    const std::vector<Step> steps = {
        {"first render", [] {}, true},
        {"nothing changed", [] {}, false},
        {"a point moved", [point] { PointZ[point] -= 0.6; }, true},
        {"the smoothing angle", [wall] { ObjectRecordTable[wall].SmoothingAngle = 50; }, true},
        {"a facet marked flat", [first] { FacetFlatFlag[first + 431] = 1; }, true},
        {"a viewport drew the mesh", drawInAViewport, false},
    };
    std::vector<std::uint8_t> before;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        ImageBuffer.assign(ImageBuffer.size(), 0);
        Render();
        const std::vector<std::uint8_t> kept = ImageBuffer;
        ForgetPreparedFacets();
        ImageBuffer.assign(ImageBuffer.size(), 0);
        Render();
        int differ = 0;
        for (std::size_t i = 0; i < kept.size(); ++i)
            if (kept[i] != ImageBuffer[i] && ++differ <= 5)
                ADD_FAILURE() << "pixel " << (i / 3) % Width << ", " << (i / 3) / Width << " channel " << i % 3
                              << " is " << int(kept[i]) << " after a kept smoothing, " << int(ImageBuffer[i])
                              << " afresh";
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(ImageBuffer != before, step.shows);
        before = ImageBuffer;
    }
}

}  // namespace
}  // namespace ray_geometry_test
