/*
 * Draws with each helper into a small white bitmap in memory and reads the pixels back, so the
 * exact edges of lines, boxes, circles and borders are pinned down. Most checks compare single
 * pixels or the set of pixels that are no longer white. The helpers differ in whether the last
 * coordinate is drawn: lines stop before it, while boxes and ellipses include it. The final test
 * runs the helpers one after another on one device context to show that they put back its pen and
 * brush and free what they create.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "ui/draw_primitives.h"
#include "ui/ui_palette.h"

namespace {

constexpr std::uint32_t kWhite = RgbColor(255, 255, 255);
constexpr std::uint32_t kRed = RgbColor(255, 0, 0);
constexpr std::uint32_t kBlue = RgbColor(0, 0, 255);

// A memory device context over a white bitmap.
class DrawTest : public ::testing::Test {
protected:
    static constexpr int W = 40, H = 40;
    void SetUp() override {
        dc_ = plat::CreateMemoryDc();
        bitmap_ = plat::CreateCompatibleBitmap(W, H);
        // The bitmap that was selected before is kept, because TearDown has to put it back.
        oldBitmap_ = dc_->Select(bitmap_);
        dc_->FillRectColor({0, 0, W, H}, kWhite);
    }
    void TearDown() override {
        // The order matters: in GDI a bitmap cannot be deleted while it is selected into a device
        // context, so the old one goes back first.
        dc_->Select(oldBitmap_);
        plat::DeleteDc(dc_);
        plat::DeleteObject(bitmap_);
    }
    std::uint32_t At(int x, int y) const { return dc_->GetPixel(x, y); }
    // Every pixel that is no longer white.
    std::set<std::pair<int, int>> Drawn() const {
        // Anything drawn in white goes unnoticed here, so tests with white parts need another
        // background or direct pixel checks.
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (At(x, y) != kWhite) s.insert({x, y});
        return s;
    }

    plat::Dc* dc_ = nullptr;
    plat::GdiHandle bitmap_ = 0, oldBitmap_ = 0;
};

TEST_F(DrawTest, LineLeavesOutItsEndPoint) {
    DrawLineRGB(*dc_, 0, 255, 0, 0, 0, 0, 3, 0);
    EXPECT_EQ(Drawn(), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(At(0, 0), kRed);
}

TEST_F(DrawTest, ColourBytesAreTakenModulo256) {
    // 266 wraps to 10 and 532 wraps to 20, while 30 is already in range.
    DrawLineRGB(*dc_, 0, 256 + 10, 512 + 20, 30, 5, 5, 6, 5);
    EXPECT_EQ(At(5, 5), RgbColor(10, 20, 30));
}

TEST_F(DrawTest, FillRectIncludesBothCorners) {
    FillRectColor(*dc_, kBlue, 2, 2, 2, 2);
    EXPECT_EQ(Drawn(), (std::set<std::pair<int, int>>{{2, 2}}));
    FillRectColor(*dc_, kBlue, 10, 10, 12, 13);
    // The single pixel from the first call plus columns 10 to 12 by rows 10 to 13, which is 1 + 12
    // = 13.
    EXPECT_EQ(Drawn().size(), 1u + 3u * 4u);
    EXPECT_EQ(At(12, 13), kBlue);
    EXPECT_EQ(At(11, 11), kBlue);
}

TEST_F(DrawTest, RectOutlineDrawsAllFourCornersAndLeavesTheInside) {
    DrawRectRGB(*dc_, 0, 255, 0, 0, 1, 1, 4, 3);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 1}, {4, 1}, {4, 3}, {1, 3}}) EXPECT_EQ(At(x, y), kRed);
    EXPECT_EQ(At(2, 2), kWhite);
    // The box is 4 wide and 3 high, so its outline has 2 * 4 + 2 * 3 - 4 = 10 pixels, each corner
    // counted once.
    EXPECT_EQ(Drawn().size(), 10u);
    // A box whose corners coincide still draws its one pixel.
    DrawRectColor(*dc_, 0, kBlue, 20, 20, 20, 20);
    EXPECT_EQ(At(20, 20), kBlue);
}

TEST_F(DrawTest, EllipseAndCircleOutlinesIncludeTheirRightAndBottom) {
    // The bounding box runs from 2 to 12 across and 2 to 8 down, which puts the centre at (7, 5).
    DrawEllipseRGB(*dc_, 0, 255, 0, 0, 2, 2, 12, 8);
    EXPECT_EQ(At(2, 5), kRed);
    EXPECT_EQ(At(12, 5), kRed);
    EXPECT_EQ(At(7, 8), kRed);
    EXPECT_EQ(At(7, 5), kWhite);  // inside untouched
    // With centre 25 and radius 6 the outline touches 19 and 31, the same distance on both sides.
    DrawCircleRGB(*dc_, 0, 0, 0, 255, 25, 25, 6);
    EXPECT_EQ(At(31, 25), kBlue);
    EXPECT_EQ(At(19, 25), kBlue);
    EXPECT_EQ(At(25, 31), kBlue);
    EXPECT_EQ(At(25, 25), kWhite);
}

TEST_F(DrawTest, FilledCircleHasPenOutlineAndBrushInside) {
    FillCircleRGB(*dc_, 0, 255, 0, 0, 0, 0, 255, 20, 20, 8);
    EXPECT_EQ(At(20, 20), kBlue);
    EXPECT_EQ(At(28, 20), kRed);
    EXPECT_EQ(At(20, 12), kRed);
    // The radius ends at 28, so this is the first pixel outside.
    EXPECT_EQ(At(29, 20), kWhite);
}

TEST_F(DrawTest, ArcRunsCounterClockwiseBetweenTheRays) {
    // From the ray to the right to the ray upwards: the upper right quarter only.
    DrawArcRGB(*dc_, 0, 255, 0, 0, 20, 20, 10, 30, 20, 20, 10);
    // As y grows downwards, the upper right quarter is x >= 20 and y <= 20. The check for an empty
    // set keeps the loop from passing with nothing drawn.
    const auto drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    for (auto [x, y] : drawn) {
        EXPECT_GE(x, 20);
        EXPECT_LE(y, 20);
    }
}

TEST_F(DrawTest, PolygonsFillWithOrWithoutOutline) {
    // The long side lies on x + y = 35, so (10, 10) is inside and (30, 30) is outside.
    const DrawPoint tri[] = {{5, 5}, {30, 5}, {5, 30}};
    FillPolygonNoPen(*dc_, kBlue, 3, tri);
    EXPECT_EQ(At(10, 10), kBlue);
    EXPECT_EQ(At(30, 30), kWhite);
    // Without a pen no second colour may appear, not even along the edges.
    for (auto [x, y] : Drawn()) EXPECT_EQ(At(x, y), kBlue);

    // Wipes the first triangle, so the checks below see only the outlined one.
    dc_->FillRectColor({0, 0, W, H}, kWhite);
    FillPolygonOutlined(*dc_, kBlue, kRed, 3, tri);
    EXPECT_EQ(At(10, 10), kBlue);
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(5, 20), kRed);
}

// With just two rows there is no inside left, so this shows which edge wins where they meet: the
// left column keeps the top colour down to the last row, and the bottom colour starts one pixel
// further right.
TEST_F(DrawTest, SunkenBorderOverTwoRowsIsShadowOverHighlight) {
    const std::uint32_t shadow = UiColor(UiShadowRgb), light = UiColor(UiHighlightRgb);
    dc_->FillRectColor({0, 0, W, H}, RgbColor(9, 9, 9));  // the highlight is white
    DrawSunkenBorder(*dc_, 3, 10, 12, 11);
    for (int x = 3; x <= 12; ++x) EXPECT_EQ(At(x, 10), shadow) << x;
    EXPECT_EQ(At(3, 11), shadow);  // bottom-left pixel
    for (int x = 4; x <= 12; ++x) EXPECT_EQ(At(x, 11), light) << x;
    EXPECT_EQ(At(13, 10), RgbColor(9, 9, 9));

    // The raised border has the same geometry with the two colours exchanged.
    DrawRaisedBorder(*dc_, 3, 20, 12, 21);
    EXPECT_EQ(At(3, 20), light);
    EXPECT_EQ(At(3, 21), light);
    EXPECT_EQ(At(8, 21), shadow);
}

TEST_F(DrawTest, TwoColourBorderOfABox) {
    DrawTwoColorBorder(*dc_, kRed, kBlue, 5, 5, 15, 12);
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(15, 5), kRed);   // top row runs to the right edge
    EXPECT_EQ(At(5, 12), kRed);   // left column runs to the bottom
    EXPECT_EQ(At(15, 6), kBlue);
    EXPECT_EQ(At(15, 12), kBlue);
    EXPECT_EQ(At(6, 12), kBlue);
    EXPECT_EQ(At(10, 8), kWhite);
    // The box is 15 - 5 + 1 = 11 wide and 12 - 5 + 1 = 8 high. Taking off the four corners that
    // were counted twice leaves 34 pixels.
    EXPECT_EQ(Drawn().size(), static_cast<std::size_t>(2 * 11 + 2 * 8 - 4));
}

TEST_F(DrawTest, OctantCircleDrawsTheChosenHalves) {
    const int cx = 20, cy = 20, r = 9;
    // Type 0 draws the full circle, which then serves as the reference for the halves.
    DrawOctantCircle(*dc_, kRed, cx, cy, r, 0);
    const auto whole = Drawn();
    for (auto p : std::vector<std::pair<int, int>>{{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}})
        EXPECT_TRUE(whole.count(p)) << p.first << "," << p.second;
    for (auto [x, y] : whole) {
        const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        // Pixels sit on whole coordinates, so their distance from the centre may miss the radius
        // of 9 by up to 0.75.
        EXPECT_NEAR(std::sqrt(static_cast<double>(d2)), r, 0.75);
    }

    struct Case {
        int type;
        std::function<bool(int, int)> inHalf;  // dx, dy (y grows downwards)
        std::pair<int, int> mustHave;          // a point in the middle of the half
    };
    // Types 1 and 2 are the lower and upper halves. The others are cut along a diagonal: 3 is
    // lower left, 4 upper right, 5 upper left and 6 lower right. The comparisons include the
    // dividing line, so a pixel on it may belong to both neighbouring halves.
    const std::vector<Case> cases = {
        {1, [](int, int dy) { return dy >= 0; }, {0, r}},
        {2, [](int, int dy) { return dy <= 0; }, {0, -r}},
        {3, [](int dx, int dy) { return dx <= dy; }, {-r, 0}},
        {4, [](int dx, int dy) { return dx >= dy; }, {r, 0}},
        {5, [](int dx, int dy) { return dx + dy <= 0; }, {-r, 0}},
        {6, [](int dx, int dy) { return dx + dy >= 0; }, {r, 0}},
    };
    for (const Case& c : cases) {
        dc_->FillRectColor({0, 0, W, H}, kWhite);
        DrawOctantCircle(*dc_, kRed, cx, cy, r, c.type);
        const auto half = Drawn();
        EXPECT_TRUE(half.count({cx + c.mustHave.first, cy + c.mustHave.second})) << "type " << c.type;
        // The margin of 3 allows for pixels at the two ends of the half, where the cut need not
        // split the circle evenly.
        EXPECT_GT(half.size(), whole.size() / 2 - 3) << "type " << c.type;
        for (auto [x, y] : half) {
            EXPECT_TRUE(whole.count({x, y}));
            EXPECT_TRUE(c.inHalf(x - cx, y - cy)) << "type " << c.type << " at " << x << "," << y;
        }
    }
    // An unknown type draws nothing instead of falling back to the full circle.
    for (int type : {7, -1, 99}) {
        dc_->FillRectColor({0, 0, W, H}, kWhite);
        DrawOctantCircle(*dc_, kRed, cx, cy, r, type);
        EXPECT_TRUE(Drawn().empty()) << "type " << type;
    }
}

TEST_F(DrawTest, TextInRectSetsColoursAndStaysInsideTheRectangle) {
    // Set beforehand so that the later check can tell that the helper leaves the background mode
    // alone.
    dc_->SetBkMode(plat::BkTransparent);
    DrawTextInRect(*dc_, 2, 2, 38, 20, kRed, kBlue, "Hg", plat::DtCenter | plat::DtSingleLine | plat::DtVCenter);
    EXPECT_EQ(dc_->TextColor(), kRed);
    EXPECT_EQ(dc_->BkColor(), kBlue);
    EXPECT_EQ(dc_->BkMode(), plat::BkTransparent);
    const auto drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    for (auto [x, y] : drawn) {
        // The right and bottom edges are exclusive for text, unlike the filled box above, so 37
        // and 19 are the last positions allowed.
        EXPECT_TRUE(x >= 2 && x < 38 && y >= 2 && y < 20) << x << "," << y;
    }
}

// Every helper leaves the dc's pen and brush as they were and no drawing object alive.
TEST_F(DrawTest, NoDrawingObjectStaysSelectedOrAlive) {
    const DrawPoint quad[] = {{1, 1}, {10, 2}, {12, 12}, {2, 9}};
    // Each entry is one complete call, so a failure can be traced to its helper by its index,
    // counted from 0. The polygon entries capture by reference because they need the points
    // declared above.
    const std::vector<std::function<void(plat::Dc&)>> calls = {
        [](plat::Dc& dc) { DrawLineRGB(dc, 2, 1, 2, 3, 0, 0, 30, 30); },
        [](plat::Dc& dc) { DrawLineColor(dc, 0, kRed, 0, 5, 30, 5); },
        [](plat::Dc& dc) { FillRectColor(dc, kBlue, 1, 1, 9, 9); },
        [](plat::Dc& dc) { DrawRectRGB(dc, 1, 1, 2, 3, 1, 1, 9, 9); },
        [](plat::Dc& dc) { DrawRectColor(dc, 0, kRed, 1, 1, 9, 9); },
        [](plat::Dc& dc) { DrawEllipseRGB(dc, 0, 1, 2, 3, 1, 1, 20, 10); },
        [](plat::Dc& dc) { FillCircleRGB(dc, 0, 1, 2, 3, 4, 5, 6, 20, 20, 5); },
        [](plat::Dc& dc) { DrawCircleRGB(dc, 0, 1, 2, 3, 20, 20, 5); },
        [](plat::Dc& dc) { DrawArcRGB(dc, 0, 1, 2, 3, 20, 20, 5, 30, 20, 10, 20); },
        [&](plat::Dc& dc) { FillPolygonNoPen(dc, kRed, 4, quad); },
        [&](plat::Dc& dc) { FillPolygonOutlined(dc, kRed, kBlue, 4, quad); },
        [](plat::Dc& dc) { DrawOctantCircle(dc, kRed, 20, 20, 5, 0); },
        [](plat::Dc& dc) { DrawTextInRect(dc, 0, 0, 40, 20, kRed, kBlue, "Ab", 0); },
        [](plat::Dc& dc) { DrawSunkenBorder(dc, 1, 1, 20, 20); },
        [](plat::Dc& dc) { DrawRaisedBorder(dc, 1, 1, 20, 20); },
        [](plat::Dc& dc) { DrawTwoColorBorder(dc, kRed, kBlue, 1, 1, 20, 20); },
    };
    // Pen, brush and object count are taken once before the first call and compared after each
    // one, so a leftover shows up at the call that caused it. Text and background colours are not
    // compared, since DrawTextInRect leaves its own colours set.
    const plat::GdiHandle pen = dc_->Selected(plat::GdiKind::Pen);
    const plat::GdiHandle brush = dc_->Selected(plat::GdiKind::Brush);
    const int live = plat::LiveGdiObjectCount();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        calls[i](*dc_);
        EXPECT_EQ(dc_->Selected(plat::GdiKind::Pen), pen) << "call " << i;
        EXPECT_EQ(dc_->Selected(plat::GdiKind::Brush), brush) << "call " << i;
        EXPECT_EQ(plat::LiveGdiObjectCount(), live) << "call " << i;
    }
}

}  // namespace
