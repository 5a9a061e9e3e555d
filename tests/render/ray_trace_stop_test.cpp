// The stop question answered during a ray-traced picture: the pass ends after the row in work.
#include <cstdlib>

#include "../raytrace/ray_scene_fixture.h"
#include "render_window_fixture.h"

namespace render_test {
namespace {

using ray_geometry_test::RayScene;

class RayTraceStopTest : public RenderWindowTest {};

// On one thread, which answers the window between the pixels it traces.
TEST_F(RayTraceStopTest, StopAfterAPixelFinishesItsRowAndTracesNoMore) {
    ::setenv("QUORVANE_RENDER_THREADS", "1", 1);
    StartRender(ray_geometry_test::Width, ray_geometry_test::Height);
    test_scene::FreshScene();
    DimWorkTables();
    FillCellTables();
    ray_geometry_test::SetRayPicture();
    // A white square filling the view; the background is off.
    const int square = RayScene::Square(-20, 20, -20, 20, 10);
    RayScene::Colour(square, 1, 1, 1);
    answers_ = {1};  // the second button stops
    host_->Key(plat::vk::Escape, 27);
    PrepareSceneForRender();
    PrepareRayTraceImage();
    EXPECT_EQ(CancelMark, "Q");
    EXPECT_EQ(boxes_.size(), 1u);
    // The first pixel was traced before the question; nothing after it.
    EXPECT_EQ(RayScene::Pixel(0, 0, 0), 255);
    EXPECT_EQ(RayScene::Pixel(1, 0, 0), 0);
    EXPECT_EQ(RayScene::Pixel(0, 1, 0), 0);
    EXPECT_EQ(ObjectIdBuffer(0, 0), square);
    EXPECT_EQ(ObjectIdBuffer(0, 1), 0);
    EndRender();
    ::unsetenv("QUORVANE_RENDER_THREADS");
}

}  // namespace
}  // namespace render_test
