// The own-drawn views' first layer: gradient, background picture, raster grid, depth clearing.
#include "lines_fixture.h"
#include "viewport/view_background.h"

namespace lines_test {
namespace {

class BackgroundTest : public PlaneViewTest {
protected:
    void Draw(int r, int g, int b) {
        RasterColor[0] = static_cast<std::uint8_t>(r);
        RasterColor[1] = static_cast<std::uint8_t>(g);
        RasterColor[2] = static_cast<std::uint8_t>(b);
        DrawViewBackground();
    }
    // A backdrop whose pixel (x, y) is (x, y, 7), so each pixel shows where it came from.
    void GiveBackdrop(int w, int h) {
        ViewportRecord& r = View();
        r.BackdropOn = 1;
        r.BackdropWidth = w, r.BackdropHeight = h;
        r.BackdropPixels.resize(static_cast<std::size_t>(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = r.BackdropPixels.data() + (static_cast<std::size_t>(y) * w + x) * 3;
                p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = 7;
            }
    }
    // The gradient of the default background 64 over 40 rows: each channel from 124 down by 60.
    static Rgb Gradient64(int y) {
        const int c = static_cast<int>(std::floor(124 - 60.0 * y / 40));
        return {c, c, c};
    }
};

TEST_F(BackgroundTest, GradientFallsBySixtyFromTheTopInEveryChannel) {
    MakeView(1, 10, 60);
    Draw(195, 196, 0);
    EXPECT_EQ(Pixel(0, 0), (Rgb{255, 196, 60}));
    EXPECT_EQ(Pixel(9, 59), (Rgb{196, 137, 1}));
    EXPECT_EQ(Pixel(4, 30), (Rgb{225, 166, 30}));
}

TEST_F(BackgroundTest, BackdropPlacement) {
    struct Case {
        int bw, bh;
        int x, y;          // a view pixel
        Rgb expected;      // backdrop pixel (x, y, 7), or the gradient
    };
    const Case cases[] = {
        {60, 40, 0, 0, {0, 0, 7}},          // exactly the view: no margin
        {60, 40, 59, 39, {59, 39, 7}},
        {71, 40, 0, 0, {5, 0, 7}},          // 11 wider: its columns 5 .. 5 + 59
        {71, 40, 59, 10, {64, 10, 7}},
        {20, 10, 20, 15, {0, 0, 7}},        // smaller: centred, margins (60 - 20) / 2 and (40 - 10) / 2
        {20, 10, 39, 24, {19, 9, 7}},
        {20, 10, 19, 15, Gradient64(15)},   // the margin left of it
        {20, 10, 20, 25, Gradient64(25)},   // the margin below it
    };
    for (const Case& c : cases) {
        SetUp();
        GiveBackdrop(c.bw, c.bh);
        Draw(64, 64, 64);
        EXPECT_EQ(Pixel(c.x, c.y), c.expected) << c.bw << " x " << c.bh << " at " << c.x << ", " << c.y;
    }
}

TEST_F(BackgroundTest, BackdropSwitchedOffIsNotShown) {
    GiveBackdrop(60, 40);
    View().BackdropOn = 0;
    Draw(64, 64, 64);
    EXPECT_EQ(Pixel(10, 10), Gradient64(10));
}

TEST_F(BackgroundTest, GridOfAViewCoveredByItsBackdropIsHidden) {
    GridOn = 1;
    GridStep = 5;
    GiveBackdrop(60, 40);
    Draw(64, 64, 64);
    for (int x = 0; x < 60; ++x) ASSERT_EQ(Pixel(x, 20), (Rgb{x, 20, 7}));
}

// View 1, 60 x 40, zoom 1, centred on the origin: the origin at (30, 20); rows for y = -15 .. 20
// in steps of 5 (y = -19 is the lowest visible), columns for x = -25 .. 25.
TEST_F(BackgroundTest, GridLinesAtTheMultiplesOfTheStepInTheGradientPlusThirty) {
    GridOn = 1;
    GridStep = 5;
    Draw(64, 64, 64);
    auto grid = [](int y) {
        const Rgb g = Gradient64(y);
        return Rgb{g[0] + 30, g[1] + 30, g[2] + 30};
    };
    for (int y : {0, 5, 20, 35}) EXPECT_EQ(Pixel(1, y), grid(y)) << "row " << y;
    for (int y : {1, 4, 39}) EXPECT_EQ(Pixel(1, y), Gradient64(y)) << "row " << y;
    for (int x : {5, 30, 55}) EXPECT_EQ(Pixel(x, 3), grid(3)) << "column " << x;
    for (int x : {0, 4, 59}) EXPECT_EQ(Pixel(x, 3), Gradient64(3)) << "column " << x;
}

TEST_F(BackgroundTest, GridNeedsLinesAtLeastFivePixelsApart) {
    GridOn = 1;
    struct Case {
        double step, zoom;
        int type;
        bool lines;
    };
    const Case cases[] = {{4.99, 1, 1, false}, {5, 1, 1, true}, {2.5, 2, 4, true}, {2.495, 2, 4, false},
                          {5, 1, 0, false}};  // the camera view never has grid lines
    for (const Case& c : cases) {
        MakeView(c.type, 60, 40, c.zoom);
        GridStep = c.step;
        Draw(64, 64, 64);
        int changed = 0;
        for (int y = 0; y < 40; ++y) changed += Pixel(17, y) != Gradient64(y);
        EXPECT_EQ(changed > 0, c.lines) << "step " << c.step << " zoom " << c.zoom << " view " << c.type;
    }
}

TEST_F(BackgroundTest, MirroredViewPutsPositiveWorldColumnsLeft) {
    GridOn = 1;
    GridStep = 7;
    MakeView(4, 60, 40);
    ViewPanX = 3;  // world x = 3 at column 30; x = 7 at column 26, x = 0 at column 33
    ComputeViewOrigin(1);
    Draw(64, 64, 64);
    EXPECT_NE(Pixel(26, 3), Gradient64(3));
    EXPECT_NE(Pixel(33, 3), Gradient64(3));
    EXPECT_EQ(Pixel(34, 3), Gradient64(3));
}

TEST_F(BackgroundTest, ClearDepthBufferSetsTheFarValue) {
    ClearDepthBuffer();
    EXPECT_TRUE(std::all_of(View().DepthBuffer.begin(), View().DepthBuffer.end(),
                            [](std::int32_t d) { return d == -2147483647; }));
}

TEST_F(BackgroundTest, AViewWithoutPictureIsLeftAlone) {
    View().ColorBuffer.clear();
    View().DepthBuffer.clear();
    Draw(64, 64, 64);
    ClearDepthBuffer();
    EXPECT_TRUE(View().ColorBuffer.empty());
}

}  // namespace
}  // namespace lines_test
