// The OpenGL views' grid lines and the axis tripod of both drawing ways.
#include "desk/main_window.h"
#include "lines_fixture.h"
#include "viewport/plane_grid_tripod.h"
#include "viewport/view_background.h"

namespace lines_test {
namespace {

using GridTripodTest = PlaneViewTest;

const Rgb AxisX{128, 192, 255}, AxisY{128, 255, 64}, AxisZ{255, 192, 128};

TEST_F(GridTripodTest, GridChannelsRiseByThirtyBelow226AndFallAbove) {
    ViewportBackgroundRed = 225, ViewportBackgroundGreen = 226, ViewportBackgroundBlue = 0;
    EXPECT_EQ(ViewportGridColor(), plat::Rgb(255, 196, 30));
}

// An even-sized view puts the view centre below the middle row: the line one step below the
// lowest visible value would land on the last row, and the lines themselves end before the
// last pixel.
TEST_F(GridTripodTest, GridLeavesTheLastRowAndColumnEmpty) {
    GridOn = 1;
    GridStep = 5;
    const Rgb grid{94, 94, 94};
    for (int type : {1, 4}) {
        for (double pan = 0; pan < 5; pan += 0.25) {
            MakeView(type, 60, 40);
            ViewPanX = ViewPanY = pan;
            ComputeViewOrigin(1);
            BitmapDrawDc dc(60, 40);
            DrawViewportGrid();
            int rows = 0;
            for (int y = 0; y < 39; ++y) rows += dc.Pixel(10, y) == grid && dc.Pixel(11, y) == grid;
            EXPECT_GE(rows, 7) << "view " << type << " pan " << pan;
            for (int x = 0; x < 60; ++x) ASSERT_NE(dc.Pixel(x, 39), grid) << "view " << type << " pan " << pan;
            for (int y = 0; y < 40; ++y) ASSERT_NE(dc.Pixel(59, y), grid) << "view " << type << " pan " << pan;
        }
    }
}

TEST_F(GridTripodTest, GridLinesAtTheWorldMultiples) {
    GridOn = 1;
    GridStep = 10;
    MakeView(1, 60, 40);  // origin at (30, 20)
    BitmapDrawDc dc(60, 40);
    DrawViewportGrid();
    const Rgb grid{94, 94, 94};
    for (int x : {10, 20, 30, 40, 50}) EXPECT_EQ(dc.Pixel(x, 5), grid) << x;
    for (int y : {10, 20, 30}) EXPECT_EQ(dc.Pixel(5, y), grid) << y;
    EXPECT_EQ(dc.Pixel(5, 5), (Rgb{0, 0, 0}));
    GridStep = 4.99;
    BitmapDrawDc fresh(60, 40);
    DrawViewportGrid();
    EXPECT_EQ(fresh.Pixel(30, 5), (Rgb{0, 0, 0}));
}

// CharWidth 9 puts the tripod's origin at a = 7 and c = 52 in a 60-row view; views 4 to 6 stand
// one character width further right.
struct TripodCase {
    int type;
    int hx, hy;            // inside the horizontal wedge
    int vx, vy;            // inside the vertical wedge
    int hLetterX, hLetterY, vLetterX, vLetterY;  // top-left pixel of each raster letter
    Rgb h, v;
};
const TripodCase tripods[] = {
    {1, 15, 51, 8, 40, 34, 41, 10, 16, AxisX, AxisY},
    {4, 25, 51, 39, 40, 6, 41, 30, 16, AxisX, AxisY},
    {2, 15, 51, 8, 40, 34, 41, 10, 16, AxisX, AxisZ},
    {6, 25, 51, 39, 40, 6, 41, 30, 16, AxisZ, AxisY},
};

TEST_F(GridTripodTest, RasterTripodWedgesAndLetters) {
    CharWidth = 9, CharHeight = 15;
    for (const TripodCase& t : tripods) {
        MakeView(t.type, 80, 60);
        DrawAxisTripod();
        EXPECT_EQ(Pixel(t.hx, t.hy), t.h) << "view " << t.type;
        EXPECT_EQ(Pixel(t.vx, t.vy), t.v) << "view " << t.type;
        // Every letter starts with a stroke down from its top-left pixel.
        EXPECT_EQ(Pixel(t.hLetterX, t.hLetterY), t.h) << "view " << t.type;
        EXPECT_EQ(Pixel(t.vLetterX, t.vLetterY), t.v) << "view " << t.type;
    }
    // The tip of view 4's horizontal wedge lies left of its shoulder.
    MakeView(4, 80, 60);
    DrawAxisTripod();
    EXPECT_EQ(Pixel(21, 51), AxisX);
    EXPECT_EQ(Pixel(8, 51), (Rgb{0, 0, 0}));
}

TEST_F(GridTripodTest, OpenGLTripodDrawsWithGdiInTheSamePlaces) {
    CharWidth = 9, CharHeight = 15;
    OpenGLOn = 1;
    for (const TripodCase& t : tripods) {
        MakeView(t.type, 80, 60);
        BitmapDrawDc dc(80, 60);
        dc.Dc().SetBkMode(plat::BkOpaque);
        dc.Dc().SetBkColor(plat::Rgb(255, 255, 255));
        DrawAxisTripod();
        EXPECT_EQ(dc.Pixel(t.hx, t.hy), t.h) << "view " << t.type;
        EXPECT_EQ(dc.Pixel(t.vx, t.vy), t.v) << "view " << t.type;
        EXPECT_EQ(dc.Dc().BkMode(), plat::BkOpaque);
        // The letters are smoothed text in the axis colours, beside the wedges: the sum of their
        // pixels has the axis colour's proportions.
        double hSum[3] = {}, vSum[3] = {};
        int filled = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                const Rgb p = dc.Pixel(x, y);
                filled += p == White;
                double* sum = y < 28 ? vSum : (y >= 38 && (t.type <= 3 ? x > 31 : x < 16)) ? hSum : nullptr;
                if (sum && p != t.h && p != t.v)
                    for (int i = 0; i < 3; ++i) sum[i] += p[i];
            }
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(hSum[i], 200) << "view " << t.type;
            EXPECT_NEAR(hSum[i] / hSum[2] * t.h[2], t.h[i], 12) << "view " << t.type << " channel " << i;
            EXPECT_NEAR(vSum[i] / vSum[0] * t.v[0], t.v[i], 12) << "view " << t.type << " channel " << i;
        }
        EXPECT_EQ(filled, 0) << "view " << t.type;  // no text box in the DC's white background colour
    }
}

}  // namespace
}  // namespace lines_test
