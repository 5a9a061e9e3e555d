// The stop question answered during a scan-line picture drawn on one thread and on four: the
// picture keeps the rows finished before the stop, in order, and no pixel, depth or object id of
// a row after them, as a render on one thread leaves it.
#include <cstdlib>
#include <string>

#include "../raytrace/ray_scene_fixture.h"
#include "render/scanline_renderer.h"
#include "render_window_fixture.h"
#include "row_tables_fixture.h"

namespace render_test {
namespace {

using ray_geometry_test::RayScene;
constexpr int kWidth = ray_geometry_test::Width, kHeight = ray_geometry_test::Height;

class ScanlineStopTest : public RenderWindowTest {
protected:
    void TearDown() override {
        unsetenv("QUORVANE_RENDER_THREADS");
        RenderWindowTest::TearDown();
    }
    // A white square filling the view, no background, drawn per pixel on `threads` threads; the
    // stop question is answered "stop" when `stop`. With `fields`, the first field of a video
    // frame whose other field's rows are drawn for the object ids, with shadows on.
    void Render(int threads, bool stop, bool fields = false) {
        setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1);
        StartRender(kWidth, kHeight);
        test_scene::FreshScene();
        DimWorkTables();
        FillCellTables();
        SetUpEmptyRow(kWidth, kHeight);
        ray_geometry_test::SetRayPicture();
        ShadeMode = 1, ShadeConstReal = 1, TransparentOn = 0;
        RayScene::Colour(RayScene::Square(-20, 20, -20, 20, 10), 1, 1, 1);
        if (fields) {
            FieldRenderingActive = 255, FieldDominance = 0, RenderedFrameCount = 0;
            CurrentFrame = 1, AnimEndFrame = 5, ObjectIdBufferNeeded = 255, ShadowOn = 1;
        }
        if (stop) {
            answers_ = {1};  // the second button stops
            host_->Key(plat::vk::Escape, 27);
        }
        PrepareSceneForRender();
        RenderScanlinesPerPixel();
        EndRender();
        if (fields) {
            EXPECT_EQ(ShadowOn, 1) << "the settings of the rows drawn for the ids are put back";
            FieldRenderingActive = 0, CurrentFrame = 0, AnimEndFrame = 0, ShadowOn = 0;
        }
    }
    // Whether row r of the picture, the depths and the object ids are as a fresh picture has them.
    static bool RowUntouched(int r) {
        for (int c = 0; c < kWidth; ++c)
            if (RayScene::Pixel(c, r, 0) != 0 || ObjectIdBuffer(c, r) != 0) return false;
        return true;
    }
};

TEST_F(ScanlineStopTest, AStopKeepsTheFinishedRowsAndNothingAfterThem) {
    for (const bool fields : {false, true}) {
        SCOPED_TRACE(fields ? "a field with the other field's ids" : "a whole picture");
        Render(1, false, fields);
        const std::vector<std::uint8_t> whole = ImageBuffer;
        ASSERT_FALSE(RowUntouched(kHeight - 1)) << "the square reaches the last row";
        Render(4, false, fields);
        ASSERT_EQ(ImageBuffer, whole) << "four threads draw the same picture";
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            boxes_.clear();
            Render(threads, true, fields);
            EXPECT_EQ(CancelMark, "Q");
            EXPECT_EQ(boxes_.size(), 1u);
            // The first row the stop left alone; every row above it is as the whole render drew it.
            int kept = 0;
            while (kept < kHeight && !RowUntouched(kept)) ++kept;
            EXPECT_LE(kept, 1) << "the question is answered when the first row is shown";
            for (int r = 0; r < kept; ++r)
                for (int c = 0; c < kWidth * 3; ++c)
                    ASSERT_EQ(ImageBuffer[(static_cast<std::size_t>(r) * kWidth) * 3 + c],
                              whole[(static_cast<std::size_t>(r) * kWidth) * 3 + c])
                        << "row " << r;
            for (int r = kept; r < kHeight; ++r) EXPECT_TRUE(RowUntouched(r)) << "row " << r;
        }
    }
}

}  // namespace
}  // namespace render_test
