// Finishing rendered rows into the picture: background around and between the covered columns,
// opaque columns with their depth and fog, layered columns resolved, whole background rows and
// the stop after a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "environment/sky_values.h"
#include "model/scene_tables.h"
#include "raytrace/ray_state.h"
#include "raytrace/raytrace_settings.h"
#include "render/pixel_layers.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "render/row_finishing.h"
#include "render/scanline_state.h"
#include "render/sky_frame.h"
#include "row_tables_fixture.h"
#include "shading/fog.h"

namespace {

// Small enough for a row to be written out as eight letters, and with rows above and below the one
// under test.
constexpr int kWidth = 8, kHeight = 4;
// Differs from every colour the tests write, so a pixel that still holds it was not touched.
constexpr std::uint8_t kCleared = 7;  // what the picture held before

class RowFinishingTest : public ::testing::Test {
protected:
    // The tests with tables call this again for every case, so it must set everything that a case
    // may have changed.
    void SetUp() override {
        ImageWidth = kWidth, ImageHeight = kHeight;
        SetUpRenderViewSlot();
        ImageBuffer.assign(kWidth * kHeight * 3, kCleared);
        SetUpEmptyRow(kWidth, kHeight);
        CancelMark.clear();
        // A colour range of one colour: every background pixel is (40, 80, 120).
        RenderFlags[0] = 1;
        BackgroundType = 0;
        BackgroundColorMap = {};
        BackgroundColorMap.Entries[0] = {2, 40, 80, 120};
        BackgroundColorMap.Entries[1] = {100, 40, 80, 120};
    }
    // The picture size, buffer and stop mark are shared with the rest of the program, so later
    // tests must not find this one's small picture.
    void TearDown() override {
        RestoreRenderState();
        ImageBuffer.clear();
        CancelMark.clear();
        ImageWidth = 640, ImageHeight = 480;
    }

    // Three bytes per pixel, row after row: column 5 of row 1 starts at byte (8 + 5) * 3 = 39.
    static const std::uint8_t* Pixel(int c, int r) { return ImageBuffer.data() + (r * kWidth + c) * 3; }
    // Row r as letters: B background, C cleared, O the opaque colour (1, 2, 3), L the layer's (9, 9, 9).
    static std::string Row(int r) {
        std::string s;
        for (int c = 0; c < kWidth; ++c) {
            const std::uint8_t* p = Pixel(c, r);
            // All three bytes must match, so a blend of two colours or a half-written pixel shows
            // up as '?'.
            const auto is = [p](int a, int b, int c) { return p[0] == a && p[1] == b && p[2] == c; };
            s += is(40, 80, 120)                    ? 'B'
                 : is(kCleared, kCleared, kCleared) ? 'C'
                 : is(1, 2, 3)                      ? 'O'
                 : is(9, 9, 9)                      ? 'L'
                                                    : '?';
        }
        return s;
    }
    static void OpaqueAt(int c) {
        RowBufferR[c] = 1, RowBufferG[c] = 2, RowBufferB[c] = 3;
        // The point hit is (0, 30, 40), with x in RowCacheC, y in RowCacheB and z in RowCacheA. It
        // lies 50 from the origin.
        RowCacheC[c] = 0, RowCacheB[c] = 30, RowCacheA[c] = 40;
        // Coverage 1 marks an opaque column, 2 a layered one, and 0 an empty one that shows the
        // background.
        RowColumnCoverage[c] = 1;
    }
    // A layer of transparency 0 whose own light is (9, 9, 9).
    static void LayerAt(int c) {
        PixelLayerCount[c] = 1;
        PixelLayerObject(c, 0) = 3;
        PixelLayerX(c, 0) = 0, PixelLayerY(c, 0) = 0, PixelLayerDepth(c, 0) = 10;
        for (int i = 0; i < 3; ++i) PixelLayerColor(c, 0, i) = 9, PixelLayerSurfaceColor(c, 0, i) = 255;
        // With transparency 0 nothing behind the layer comes through, so the resolved pixel is
        // exactly (9, 9, 9) with or without a background.
        PixelLayerTransparency(c, 0) = 0;
        RowColumnCoverage[c] = 2;
    }
};

TEST_F(RowFinishingTest, RowIsWrittenFromItsCoveredRangeAndTheBackground) {
    const struct {
        const char* what;
        // Whether a facet touched the row and whether the background is shown, then the covered
        // range, both ends included. A left end of 8 with a right end of 1 is an empty range.
        bool touched, shown;
        int left, right;
        const char* row;
    } cases[] = {
        {"covered columns 2..5 with a gap, background shown", true, true, 2, 5, "BBOBLOBB"},
        {"covered columns 2..5, no background", true, false, 2, 5, "CCOCLOCC"},
        {"row no facet covers, background shown", false, true, 2, 5, "BBBBBBBB"},
        {"row no facet covers, no background", false, false, 2, 5, "CCCCCCCC"},
        {"touched but no span written", true, true, kWidth, 1, "BBBBBBBB"},
        {"range over the whole row: uncovered columns are background", true, true, 0, kWidth - 1, "BBOBLOBB"},
        {"a range past the picture's right edge stays in its row", true, true, 2, kWidth + 12, "BBOBLOBB"},
    };
    for (const auto& c : cases) {
        // Puts back the cleared picture and the empty row, since the case before has written into
        // both.
        SetUp();
        RenderFlags[0] = c.shown ? 1 : 0;
        StartScanlineRow(1);
        RowTouched = c.touched ? 255 : 0;
        // A right end of 20 lies beyond the last column, 7. Written unchecked, columns 8 and up
        // would land in row 2, which is why the neighbouring rows are compared too.
        RowLeftColumn = c.left, RowRightColumn = c.right;
        // The columns are filled in every case. Where the row is untouched or its range is empty
        // they must still not appear in the picture.
        OpaqueAt(2), LayerAt(4), OpaqueAt(5);
        PostProcessScanline(1);
        EXPECT_EQ(Row(1), c.row) << c.what;
        EXPECT_EQ(Row(0), "CCCCCCCC") << c.what;
        EXPECT_EQ(Row(2), "CCCCCCCC") << c.what;
    }
}

TEST_F(RowFinishingTest, OpaqueColumnDepthIsItsRoundedDistanceHeldBelowTheFarDistance) {
    const struct {
        // The point hit and the depth expected for it: 30 and 40 give 50, and 16777214.4 rounds
        // down. From the far distance of 16777216 on, the depth is held at 16777215, one below it.
        double x, y, z;
        int depth;
    } cases[] = {{0, 30, 40, 50}, {0, 0, 16777214.4, 16777214}, {0, 0, 16777216, 16777215}, {3e6, 0, 2e7, 16777215}};
    for (const auto& c : cases) {
        SetUp();
        // Set after SetUp, which switches the depth buffer off.
        DepthBufferNeeded = 255;
        StartScanlineRow(2);
        RowTouched = 255, RowLeftColumn = 3, RowRightColumn = 3;
        OpaqueAt(3);
        // Replaces the point that OpaqueAt has just put there.
        RowCacheC[3] = c.x, RowCacheB[3] = c.y, RowCacheA[3] = c.z;
        PostProcessScanline(2);
        EXPECT_EQ(DepthBuffer(3, 2), c.depth) << c.z;
        EXPECT_EQ(Row(2), "BBBOBBBB") << "the colour is the row buffer's";
    }
    // Without the depth buffer it stays as it was.
    SetUp();
    // A value no case would give, so that any write to this pixel shows.
    DepthBuffer(3, 2) = 77;
    StartScanlineRow(2);
    RowTouched = 255, RowLeftColumn = 3, RowRightColumn = 3;
    OpaqueAt(3);
    PostProcessScanline(2);
    EXPECT_EQ(DepthBuffer(3, 2), 77);
}

TEST_F(RowFinishingTest, FogLiesBetweenTheCameraAndTheOpaquePoint) {
    GroundFogActive = 255;
    GroundFogVolumetricOn = 0;
    // A colour part from 0 to 1 as a byte: cut at 1, then rounded to the nearest whole number, so
    // 1.2 gives 255.
    const auto byte = [](double v) { return static_cast<int>(std::nearbyint(std::min(v, 1.0) * 255)); };
    // The fog works on the ResultColor variables in place. They start as bytes 128, 64 and 255
    // divided by 255, the colour the row buffer gets below.
    ResultColorR = 128 / 255.0, ResultColorG = 64 / 255.0, ResultColorB = 1;
    // The reference result: the same fog over the stretch of length 50 that ends at the opaque
    // point (0, 30, 40).
    ApplyFogToScanlinePixel(50, 0, 0, 0, 0, 30, 40);
    const int fromBytes[] = {byte(ResultColorR), byte(ResultColorG), byte(ResultColorB)};
    ASSERT_NE(fromBytes[0], 128) << "the fog must show over this stretch";

    RenderFlags[0] = 0;
    StartScanlineRow(0);
    RowTouched = 255, RowLeftColumn = 6, RowRightColumn = 6;
    OpaqueAt(6);  // at (0, 30, 40)
    // Set after OpaqueAt, which would put its own colour (1, 2, 3) back.
    RowBufferR[6] = 128, RowBufferG[6] = 64, RowBufferB[6] = 255;
    PostProcessScanline(0);
    // The row has to give the same bytes as the direct call, so neither the colour nor the stretch
    // may differ.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Pixel(6, 0)[i], fromBytes[i]) << i;
}

TEST_F(RowFinishingTest, BackgroundRowsAreWrittenInOrderUntilAStop) {
    const struct {
        // Both ends are included, and a first row after the last writes nothing. With the mark
        // already set, rows 1 to 3 give "CBCC": one row is finished before the stop is heeded.
        int first, last;
        const char* cancel;
        const char* rows;  // one letter per row: B background, C cleared
    } cases[] = {{1, 2, "", "CBBC"}, {0, 3, "", "BBBB"}, {2, 1, "", "CCCC"}, {1, 3, "Q", "CBCC"}};
    for (const auto& c : cases) {
        SetUp();
        // Comes after SetUp, which empties the mark.
        CancelMark = c.cancel;
        FillScanlineBackgroundRows(c.first, c.last);
        std::string rows;
        for (int r = 0; r < kHeight; ++r) {
            const std::string row = Row(r);
            // A row counts only if all eight of its pixels agree; a partly filled one becomes '?'.
            rows += row == "BBBBBBBB" ? 'B' : row == "CCCCCCCC" ? 'C' : '?';
        }
        EXPECT_EQ(rows, c.rows) << c.first << ".." << c.last << " cancel '" << c.cancel << "'";
    }
}

}  // namespace
