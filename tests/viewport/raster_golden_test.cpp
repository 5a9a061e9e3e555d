// The own rasteriser's pixels, worked out by hand from the drawing rules.
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/color.h"
#include "raster_fixture.h"
#include "viewport/raster_picture.h"
#include "viewport/viewport_defaults.h"

namespace viewport_test {
namespace {

PixelSet Row(int y, int x0, int x1) {
    PixelSet s;
    for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}
PixelSet Column(int x, int y0, int y1) {
    PixelSet s;
    for (int y = y0; y <= y1; ++y) s.insert({x, y});
    return s;
}
PixelSet Join(std::initializer_list<PixelSet> parts) {
    PixelSet s;
    for (const PixelSet& p : parts) s.insert(p.begin(), p.end());
    return s;
}

struct PixelCase {
    std::string name;
    std::function<void()> draw;
    PixelSet expected;
};

using RasterGoldenTest = RasterTest;

TEST_F(RasterGoldenTest, EachPrimitiveSetsExactlyItsPixels) {
    const PixelCase cases[] = {
        {"line x-major", [] { DrawLine2D(0, 0, 5, 2, ClipClampEnds); }, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {"line x-major reversed", [] { DrawLine2D(5, 2, 0, 0, ClipToPicture); }, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {"45 degrees is y-major", [] { DrawLine2D(5, 5, 0, 0, ClipClampEnds); },
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"coinciding ends, clamped", [] { DrawLine2D(3, 3, 3, 3, ClipClampEnds); }, {{3, 3}}},
        {"coinciding ends, clipped", [] { DrawLine2D(3, 3, 3, 3, ClipToPicture); }, {}},
        {"clamping bends a line", [] { DrawLine2D(-5, 1, 2, 1, ClipClampEnds); }, Row(1, 0, 2)},
        {"clipping keeps the slope", [] { DrawLine2D(-4, 0, 4, 8, ClipToPicture); }, Join({Column(0, 4, 4), {{1, 5}, {2, 6}, {3, 7}, {4, 8}}})},
        {"dashed x-major",
         [] {
             RasterLineStyle = 2;
             DrawLine2D(0, 0, 9, 0, ClipClampEnds);
         },
         Join({Row(0, 0, 2), Row(0, 6, 8)})},
        {"dashed y-major from its top end",
         [] {
             RasterLineStyle = 2;
             DrawLine2D(0, 9, 0, 0, ClipClampEnds);
         },
         Join({Column(0, 0, 2), Column(0, 6, 8)})},
        {"thick point in the corner", [] { PlotThickPoint(0, 0); }, {{1, 0}, {0, 1}, {1, 1}}},
        {"thick point with its centre outside", [] { PlotThickPoint(-1, 0); }, {}},
        {"rectangle outline", [] { DrawRect2D(2, 3, 5, 6); }, Join({Row(3, 2, 5), Row(6, 2, 5), Column(2, 4, 5), Column(5, 4, 5)})},
        {"rectangle outline cut by the picture", [] { DrawRect2D(-3, -1, 2, 2); }, Join({Row(2, 0, 2), Column(2, 0, 1)})},
        {"rectangle of one pixel", [] { DrawRect2D(4, 4, 4, 4); }, {{4, 4}}},
        {"rectangle one row high", [] { DrawRect2D(1, 2, 6, 2); }, Row(2, 1, 6)},
        {"rectangle one column wide", [] { DrawRect2D(3, 1, 3, 5); }, Column(3, 1, 5)},
        {"rectangle on the picture's last row and column", [] { DrawRect2D(20, 29, 23, 31); },
         Join({Row(29, 20, 23), Row(31, 20, 23), Column(20, 30, 30), Column(23, 30, 30)})},
        {"rectangle with its columns the wrong way round", [] { DrawRect2D(5, 2, 2, 6); },
         Join({Column(2, 3, 5), Column(5, 3, 5)})},
        {"rectangle with depth, left side outside", [] { DrawRectDepth(-2, 1, 3, 4, 5); },
         Join({Row(1, 0, 3), Column(3, 2, 4), Row(4, 0, 2)})},
        {"filled rectangle, corners in either order", [] { FillRect2D(10, 5, 2, 1); },
         Join({Row(1, 2, 10), Row(2, 2, 10), Row(3, 2, 10), Row(4, 2, 10), Row(5, 2, 10)})},
        {"dotted span", [] { FillSpanDotted2D(3, 0, 20); }, {{5, 3}, {13, 3}}},
        {"reversed span", [] { FillSpan2D(2, 5, 4); }, {}},
        {"triangle", [] {
             SetPolygon({{0, 0}, {4, 0}, {0, 4}});
             FillPolygon2D(3);
         },
         Join({Row(0, 0, 4), Row(1, 0, 3), Row(2, 0, 2), Row(3, 0, 1), Row(4, 0, 0)})},
        {"half-way crossing rounds to even", [] {
             SetPolygon({{0, 0}, {5, 0}, {0, 2}});
             FillPolygon2D(3);
         },
         Join({Row(0, 0, 5), Row(1, 0, 2), Row(2, 0, 0)})},
        {"polygon on one row", [] {
             SetPolygon({{1, 3}, {6, 3}, {9, 3}});
             FillPolygon2D(3);
         },
         {}},
        {"dotted triangle", [] {
             SetPolygon({{0, 0}, {9, 0}, {0, 9}});
             FillPolygonDotted2D(3);
         },
         {{0, 0}, {8, 0}, {7, 1}, {6, 2}, {5, 3}, {4, 4}, {3, 5}, {2, 6}, {1, 7}, {0, 8}}},
        {"letter Z", [] { DrawAxisLetter(10, 20, "Z"); },
         Join({Row(20, 10, 16), Row(28, 10, 16), {{16, 21}, {15, 22}, {14, 23}, {13, 24}, {12, 25}, {11, 26}, {10, 27}}})},
        {"letter Y", [] { DrawAxisLetter(0, 0, "Yes"); },
         Join({Column(0, 0, 1), {{1, 2}, {2, 3}}, Column(6, 0, 1), {{5, 2}, {4, 3}}, Column(3, 4, 8)})},
        {"letter X", [] { DrawAxisLetter(0, 0, "X"); },
         Join({Column(0, 0, 1), {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}, Column(6, 7, 8), Column(0, 7, 8),
               {{1, 6}, {2, 5}, {4, 3}, {5, 2}}, Column(6, 0, 1)})},
        {"another letter", [] { DrawAxisLetter(0, 0, "W"); }, {}},
    };
    for (const PixelCase& c : cases) {
        Clear();
        ResetRasterState();
        SetRasterColor(255, 255, 255);
        c.draw();
        EXPECT_EQ(Drawn(), c.expected) << c.name;
    }
}

TEST_F(RasterGoldenTest, StippleLevelsPickTheirMasks) {
    struct Case {
        int level;
        int y;
        std::set<int> xMod8;  // columns drawn, as x mod 8
    } cases[] = {
        {1, 0, {0, 2, 3, 4, 6, 7}},
        {2, 0, {0, 2, 4, 6}},  // a checkerboard: rows 0 and 1 alternate
        {2, 1, {1, 3, 5, 7}},
        {0, 5, {0, 1, 2, 3, 4, 5, 6, 7}},
        {6, 0, {}},
        {-1, 0, {}},
    };
    for (const Case& c : cases) {
        Clear();
        StippleLevel = static_cast<std::int16_t>(c.level);
        SetRasterColor(9, 9, 9);
        FillSpanDepthStippled(c.y, 0, 10, 23, 10);
        PixelSet expected;
        for (int x = 0; x < 24; ++x)
            if (c.xMod8.count(x % 8)) expected.insert({x, c.y});
        EXPECT_EQ(Drawn(), expected) << "level " << c.level << " row " << c.y;
    }
}

TEST_F(RasterGoldenTest, DepthStepsAlongLinesAndSpans) {
    // z from 0 to 3 over five pixels: r = 0, 0.75, 1.5, 2.25, 3, floored.
    SetRasterColor(1, 1, 1);
    DrawLineDepth(0, 0, 0, 4, 0, 3, ClipClampEnds);
    const int expected[5] = {0, 0, 1, 2, 3};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Depth(x, 0), expected[x]) << x;
    // Drawn from the other end, the slope runs from the left end after the swap.
    DrawLineDepth(4, 1, 3, 0, 1, 0, ClipClampEnds);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Depth(x, 1), expected[x]) << x;
    // A column steps the same way; the same span cut by the picture keeps its depths.
    FillColumnDepth(7, 0, 0, 4, 3);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(Depth(7, y), expected[y]) << y;
    // Skipped steps of a dashed line still advance its depth.
    RasterLineStyle = 2;
    DrawLineDepth(0, 6, 0, 9, 6, 9, ClipClampEnds);
    RasterLineStyle = 1;
    const int dashed[10] = {0, 1, 2, FarDepth, FarDepth, FarDepth, 6, 7, 8, FarDepth};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Depth(x, 6), dashed[x]) << x;
    FillSpanDepth(3, -2, -2, 2, 1);  // r = -2, -1.25, -0.5, 0.25, 1 from x = -2
    EXPECT_EQ(Depth(0, 3), -1);
    EXPECT_EQ(Depth(1, 3), 0);
    EXPECT_EQ(Depth(2, 3), 1);
}

TEST_F(RasterGoldenTest, GouraudSpanRoundsEachColourAndLeavesTheLastInRasterColor) {
    RasterShadeFrom[0] = 0, RasterShadeTo[0] = 255;
    RasterShadeFrom[1] = 10, RasterShadeTo[1] = 10;
    RasterShadeFrom[2] = 300, RasterShadeTo[2] = -40;  // limited to 0..255
    FillSpanGouraud(2, 0, 1, 4, 1);
    const int red[5] = {0, 64, 128, 191, 255};  // 63.75, 127.5 (to even), 191.25
    const int blue[5] = {255, 215, 130, 45, 0};  // 300, 215, 130, 45, -40
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(x, 2), (Rgb{red[x], 10, blue[x]})) << x;
    EXPECT_EQ((Rgb{RasterColor[0], RasterColor[1], RasterColor[2]}), (Rgb{255, 10, 0}));
}

TEST_F(RasterGoldenTest, BlendingWeighsTheOldPixel) {
    SetRasterColor(200, 0, 0);
    Put(1, 1, {100, 100, 100});
    RasterTransparency = 0.5;
    BlendPixel(1, 1);
    EXPECT_EQ(At(1, 1), (Rgb{150, 50, 50}));
    RasterTransparency = 1;
    BlendPixel(1, 1);
    EXPECT_EQ(At(1, 1), (Rgb{150, 50, 50}));
    // The blended line weighs by the root of the transparency: 0.25 blends like 0.5 above.
    for (int x = 0; x < 4; ++x) Put(x, 5, {100, 100, 100});
    RasterShadeFrom[0] = RasterShadeTo[0] = 200;
    RasterTransparency = RasterTransparencyTo = 0.25;
    DrawLine2DBlended(0, 5, 3, 5, ClipClampEnds);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(x, 5), (Rgb{150, 50, 50})) << x;
    // Colour and transparency run along it from the start end: t 0 then 1.
    Put(0, 7, {100, 100, 100});
    Put(1, 7, {100, 100, 100});
    RasterShadeFrom[0] = 0, RasterShadeTo[0] = 40;
    RasterTransparency = 0, RasterTransparencyTo = 1;
    DrawLine2DBlended(1, 7, 0, 7, ClipClampEnds);
    EXPECT_EQ(At(1, 7), (Rgb{0, 0, 0}));         // the start end: colour 0, t 0
    EXPECT_EQ(At(0, 7), (Rgb{100, 100, 100}));  // the far end: t 1 keeps the pixel
}

TEST_F(RasterGoldenTest, EqualDepthsPassTheFlatRuleAndFailTheGouraudRule) {
    SetRasterColor(10, 10, 10);
    FillSpanDepth(0, 0, 7, 3, 7);
    SetRasterColor(20, 20, 20);
    FillSpanDepth(0, 0, 7, 3, 7);
    EXPECT_EQ(At(2, 0), (Rgb{20, 20, 20}));  // the later flat span wins

    for (int k = 0; k < 3; ++k) RasterShadeFrom[k] = RasterShadeTo[k] = 30;
    FillSpanGouraud(1, 0, 7, 3, 7);
    for (int k = 0; k < 3; ++k) RasterShadeFrom[k] = RasterShadeTo[k] = 40;
    FillSpanGouraud(1, 0, 7, 3, 7);
    EXPECT_EQ(At(2, 1), (Rgb{30, 30, 30}));  // the earlier Gouraud span stays
    EXPECT_EQ(Depth(2, 1), 7);
}

TEST_F(RasterGoldenTest, DimmedOverlayShowsHiddenPixelsAtAQuarterAndWritesNoDepth) {
    // A wall at depth 5 over columns 0..4 of row 0; the line runs at depth 3 behind it on
    // columns 0..4 and in front of the far depth on 5..7.
    SetRasterColor(1, 1, 1);
    FillSpanDepth(0, 0, 5, 4, 5);
    DimHiddenOverlay = 255;
    SetRasterColor(200, 101, 7);
    DrawLineDepth(0, 0, 3, 7, 0, 3, ClipClampEnds);
    EXPECT_EQ(At(2, 0), (Rgb{50, 25, 1}));
    EXPECT_EQ(At(6, 0), (Rgb{200, 101, 7}));
    EXPECT_EQ(Depth(2, 0), 5);
    EXPECT_EQ(Depth(6, 0), FarDepth);
    // Points and flat spans follow the same rule.
    PlotThickPointDepth(1, 2, 3);  // the ring around (1, 2) on row 1 lies over the far depth
    EXPECT_EQ(At(1, 1), (Rgb{200, 101, 7}));
    EXPECT_EQ(Depth(1, 1), FarDepth);
    Depth(3, 4) = 5;
    Put(3, 4, {1, 1, 1});
    FillSpanDepth(4, 2, 4, 4, 4);
    EXPECT_EQ(At(3, 4), (Rgb{50, 25, 1}));
    EXPECT_EQ(At(4, 4), (Rgb{200, 101, 7}));
    EXPECT_EQ(Depth(4, 4), FarDepth);
}

// Rectangle outlines with depth inside the picture (the marks of points), on seeded stored depths
// and colours, plain and dimmed, against the flat rule worked out here pixel by pixel: each pixel
// on the outline passes where z >= its stored depth. Rectangles of every shape: squares of the
// marks, ones touching each side of the picture, one column or one row wide, a single pixel.
TEST_F(RasterGoldenTest, RectangleOutlinesWithDepthFollowTheFlatRule) {
    struct Rect {
        int left, top, right, bottom;
    };
    std::mt19937 random(21);
    std::vector<Rect> rects = {{0, 0, w_ - 1, h_ - 1}, {0, 5, 4, 9}, {w_ - 5, 5, w_ - 1, 9}, {5, 0, 9, 4},
                               {5, h_ - 5, 9, h_ - 1}, {7, 3, 7, 12}, {2, 6, 15, 6}, {8, 8, 8, 8}};
    for (int k = 0; k < 40; ++k) {
        const int half = 1 + static_cast<int>(random() % 3);
        const int x = half + static_cast<int>(random() % static_cast<unsigned>(w_ - 2 * half));
        const int y = half + static_cast<int>(random() % static_cast<unsigned>(h_ - 2 * half));
        rects.push_back({x - half, y - half, x + half, y + half});
    }
    for (const bool dim : {false, true}) {
        for (const Rect& r : rects) {
            Clear();
            std::vector<std::int32_t> stored(static_cast<std::size_t>(w_ * h_));
            std::vector<Rgb> before(stored.size());
            for (int y = 0; y < h_; ++y)
                for (int x = 0; x < w_; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y * w_ + x);
                    stored[i] = Depth(x, y) = static_cast<std::int32_t>(random() % 7) - 3;
                    before[i] = {static_cast<int>(random() % 256), 9, 9};
                    Put(x, y, before[i]);
                }
            const int z = static_cast<int>(random() % 5) - 2;
            DimHiddenOverlay = dim ? 255 : 0;
            SetRasterColor(200, 101, 7);
            DrawRectDepth(r.left, r.top, r.right, r.bottom, z);
            DimHiddenOverlay = 0;
            int wrong = 0;
            for (int y = 0; y < h_; ++y)
                for (int x = 0; x < w_; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y * w_ + x);
                    const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
                    const bool outline = inside && (x == r.left || x == r.right || y == r.top || y == r.bottom);
                    const bool passes = z >= stored[i];
                    Rgb colour = before[i];
                    std::int32_t depth = stored[i];
                    if (outline && passes) colour = {200, 101, 7}, depth = dim ? stored[i] : z;
                    if (outline && !passes && dim) colour = {50, 25, 1};
                    wrong += !(At(x, y) == colour) || Depth(x, y) != depth;
                }
            EXPECT_EQ(wrong, 0) << (dim ? "dimmed " : "") << r.left << "," << r.top << " to " << r.right << ","
                                << r.bottom;
        }
    }
}

TEST_F(RasterGoldenTest, PolygonDepthFillsInterpolateAlongRowsAndEdges) {
    // A right triangle over columns 0..4 of rows 0..4 at depth 8 on the left edge and 0 at (4, 0).
    SetPolygon({{0, 0}, {4, 0}, {0, 4}}, {8, 0, 8});
    SetRasterColor(5, 5, 5);
    FillPolygonDepth(3);
    EXPECT_EQ(Depth(0, 0), 8);
    EXPECT_EQ(Depth(2, 0), 4);
    EXPECT_EQ(Depth(4, 0), 0);
    EXPECT_EQ(Depth(0, 2), 8);
    EXPECT_EQ(Depth(2, 2), 4);  // crossing at (2, 2) with depth (8 + 0) / 2
    EXPECT_EQ(Depth(3, 2), FarDepth);
    // The Gouraud fill carries colours from the vertices.
    Clear();
    SetPolygon({{0, 0}, {4, 0}, {0, 4}}, {1, 1, 1});
    ScreenPolygonX[0] = 0, ScreenPolygonX[1] = 200, ScreenPolygonX[2] = 0;
    ScreenPolygonY[0] = ScreenPolygonY[1] = ScreenPolygonY[2] = 0;
    ScreenPolygonZ[0] = 0, ScreenPolygonZ[1] = 0, ScreenPolygonZ[2] = 100;
    FillPolygonGouraud(3);
    EXPECT_EQ(At(4, 0), (Rgb{200, 0, 0}));
    EXPECT_EQ(At(2, 0), (Rgb{100, 0, 0}));
    EXPECT_EQ(At(0, 4), (Rgb{0, 0, 100}));
    EXPECT_EQ(At(0, 2), (Rgb{0, 0, 50}));
    EXPECT_EQ(At(2, 2), (Rgb{100, 0, 50}));  // the far edge at t = 0.5: (100, 0, 50)
}

TEST_F(RasterGoldenTest, FillsKeepToTheSlotsViewRect) {
    // The 2-D fills' rows and columns are bounded by the slot's rectangle, the depth fills' rows.
    ViewRectLeft[kSlot] = 2, ViewRectRight[kSlot] = 4, ViewRectTop[kSlot] = 1, ViewRectBottom[kSlot] = 2;
    SetPolygon({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, {1, 1, 1, 1});
    SetRasterColor(7, 7, 7);
    FillPolygon2D(4);
    EXPECT_EQ(Drawn(), Join({Row(1, 2, 4), Row(2, 2, 4)}));
    Clear();
    ViewRectLeft[kSlot] = 2, ViewRectRight[kSlot] = 4, ViewRectTop[kSlot] = 1, ViewRectBottom[kSlot] = 2;
    FillPolygonDepth(4);
    EXPECT_EQ(Drawn(), Join({Row(1, 0, 8), Row(2, 0, 8)}));
}

// Rows of RGB bytes of every width up to a few steps of four pixels, and a long one, against the
// platform's own pixel, each row in a buffer of exactly its bytes (a read beyond them would show
// under the address sanitizer).
TEST(RgbRowTest, RowsBecomeThePlatformsPixels) {
    std::mt19937 random(31337);
    std::vector<int> widths;
    for (int w = 0; w <= 17; ++w) widths.push_back(w);
    widths.push_back(541);
    for (const int w : widths) {
        std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(w));
        for (std::uint8_t& b : rgb) b = static_cast<std::uint8_t>(random());
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) + 1, 0xDEADBEEFu);
        RgbRowToPixels(rgb.data(), pixels.data(), w);
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(pixels[x], plat::PixelRgb(rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2])) << "width " << w << ", pixel " << x;
        EXPECT_EQ(pixels[w], 0xDEADBEEFu) << "width " << w << ": written beyond the row";
    }
}

// Rectangle outlines anywhere about the picture, wholly inside it or not, against the rule: the
// top and bottom rows from the first column to the second, and between them the two columns.
TEST_F(RasterGoldenTest, SeededRectangleOutlinesFollowTheRule) {
    std::mt19937 random(90210);
    auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int k = 0; k < 2000; ++k) {
        const int x1 = coord(-4, w_ + 3), y1 = coord(-4, h_ + 3);
        const int x2 = k % 5 == 0 ? coord(-4, w_ + 3) : x1 + coord(0, 4), y2 = k % 7 == 0 ? coord(-4, h_ + 3) : y1 + coord(0, 4);
        PixelSet expected;
        auto put = [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < w_ && y < h_) expected.insert({x, y});
        };
        for (int x = x1; x <= x2; ++x) put(x, y1), put(x, y2);
        for (int y = y1 + 1; y <= y2 - 1; ++y) put(x1, y), put(x2, y);
        Clear();
        SetRasterColor(255, 255, 255);
        RasterPicture p;
        ASSERT_TRUE(CurrentRasterPicture(p, false));
        DrawRect2DInto(p, x1, y1, x2, y2);
        ASSERT_EQ(Drawn(), expected) << "rectangle " << k << ": (" << x1 << ", " << y1 << ") (" << x2 << ", " << y2 << ")";
    }
}

// The dotted fill worked out plainly: each row's crossings divided and rounded by the library,
// the span from the smallest to the largest within the slot's rectangle and the picture, a dot
// where column + row is a multiple of 8.
void PlainDottedTriangle(std::vector<std::uint8_t>& rgb, int w, int h, int slot, const int xs[3], const int ys[3],
                         const std::uint8_t colour[3]) {
    const long long top = std::max({ViewRectTop[slot], 0, std::min({ys[0], ys[1], ys[2]})});
    const long long bottom = std::min({ViewRectBottom[slot], h - 1, std::max({ys[0], ys[1], ys[2]})});
    for (long long y = top; y <= bottom; ++y) {
        long long smallest = 0, largest = -1;
        bool found = false;
        for (int k = 0; k < 3; ++k) {
            const int a = (k + 2) % 3, b = k;
            if (ys[a] == ys[b] || y < std::min(ys[a], ys[b]) || y > std::max(ys[a], ys[b])) continue;
            const double t = static_cast<double>(y - ys[a]) / static_cast<double>(ys[b] - ys[a]);
            const long long x = std::llrint(std::nearbyint((1 - t) * xs[a] + t * xs[b]));
            smallest = found ? std::min(smallest, x) : x, largest = found ? std::max(largest, x) : x;
            found = true;
        }
        if (!found) continue;
        const long long from = std::max<long long>({smallest, ViewRectLeft[slot], 0});
        const long long to = std::min<long long>({largest, ViewRectRight[slot], w - 1});
        for (long long x = from; x <= to; ++x)
            if ((x + y) % 8 == 0) std::copy(colour, colour + 3, rgb.begin() + 3 * (y * w + x));
    }
}

// The wires' triangle fill into a picture taken once gives the general dotted fill's pixels, and
// both give the plain fill's: thin triangles (whose rows reach few columns), wide ones, small ones
// (which mostly reach no dot), triangles cut by the slot's rectangle and by the picture, and
// corners far outside, over a picture that is not blank; every other time about half its pixels
// hold the fill's colour already (as where wires cross many facets) and some nearly, a row's
// dots some of them and some not.
TEST_F(RasterGoldenTest, DottedTriangleIntoAPictureSetsTheGeneralFillsPixels) {
    w_ = 40, h_ = 36;
    std::mt19937 random(4711);
    auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const std::uint8_t colour[3] = {200, 100, 50};
    for (int k = 0; k < 4000; ++k) {
        int xs[3], ys[3];
        const int kind = k % 5;
        const int x0 = coord(-6, w_ + 5), y0 = coord(-6, h_ + 5);
        for (int j = 0; j < 3; ++j) {
            if (kind == 0) xs[j] = x0 + coord(0, 3), ys[j] = y0 + coord(-20, 20);       // thin and tall
            else if (kind == 1) xs[j] = x0 + coord(-12, 12), ys[j] = y0 + coord(-12, 12);  // wide
            else if (kind == 2) xs[j] = x0 + coord(0, 9), ys[j] = y0 + coord(0, 2);        // flat
            else if (kind == 3) xs[j] = x0 + coord(0, 3), ys[j] = y0 + coord(0, 2);        // small
            else xs[j] = coord(-1, 1) * (1 << 25) + coord(0, w_), ys[j] = coord(-4, h_ + 4);  // far outside
        }
        const bool narrowRect = k % 3 == 0, partlyPainted = k / 5 % 2 == 1;
        std::vector<std::uint8_t> pictures[2], plain;
        for (int way = 0; way < 2; ++way) {
            Clear();
            if (narrowRect) ViewRectLeft[kSlot] = 5, ViewRectRight[kSlot] = 30, ViewRectTop[kSlot] = 3, ViewRectBottom[kSlot] = 27;
            std::mt19937 fill(static_cast<std::uint32_t>(k));
            std::vector<std::uint8_t>& rgb = Rec().ColorBuffer;
            for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
                // Painted: the colour, or the colour with one channel off; or noise.
                const unsigned look = partlyPainted ? fill() % 4 : 3, off = fill() % 3;
                for (unsigned c = 0; c < 3; ++c)
                    rgb[i + c] = look < 2 || (look == 2 && c != off) ? colour[c] : static_cast<std::uint8_t>(fill() % 4);
            }
            SetRasterColor(colour[0], colour[1], colour[2]);
            if (way == 0) {
                plain = Rec().ColorBuffer;
                PlainDottedTriangle(plain, w_, h_, kSlot, xs, ys, RasterColor);
                SetPolygon({{xs[0], ys[0]}, {xs[1], ys[1]}, {xs[2], ys[2]}});
                FillPolygonDotted2D(3);
            } else {
                RasterPicture p;
                ASSERT_TRUE(CurrentRasterPicture(p, false));
                FillTriangleDottedInto(p, xs, ys);
            }
            pictures[way] = Rec().ColorBuffer;
        }
        ASSERT_EQ(pictures[0], plain) << "triangle " << k;
        ASSERT_EQ(pictures[0], pictures[1]) << "triangle " << k << ": (" << xs[0] << ", " << ys[0] << ") (" << xs[1]
                                            << ", " << ys[1] << ") (" << xs[2] << ", " << ys[2] << ")";
    }
}

}  // namespace
}  // namespace viewport_test
