// The landscape preview: colours of flat, clipped and planet fields, the placement and margins
// in the frame, the lighting normals, the redraw without recompute and the legend.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "generators/landscape_preview.h"
#include "landscape_fixture.h"
#include "materials/color_map.h"
#include "platform/gfx/dc.h"
#include "ui/char_measures.h"
#include "ui/control_tables.h"
#include "ui/draw_primitives.h"
#include "ui/labels.h"
#include "ui/ui_palette.h"

namespace landscape_test {
namespace {

// Mark paints this colour and Pixel reads it back, so finding it later proves that nothing was
// drawn there. It is packed like Rgb, with red in the top byte.
constexpr std::uint32_t kMarker = 0x123456;

// Holds the setup shared by the preview tests. A test calls Frame and Field first and then changes
// heights, limits or switches, because Field overwrites the heights, the picture and both height
// limits.
class Preview : public LandscapeWindowTest {
protected:
    // A frame of w x h pixels in the window and an nx x nz field at height h.
    void Frame(int w, int h) {
        PreviewWidth = w;
        PreviewHeight = h;
        // Three bytes per frame pixel; the buffer must match PreviewWidth and PreviewHeight. The
        // cast comes first so that the product is formed in size_t.
        PreviewBuffer.assign(static_cast<std::size_t>(w) * h * 3, 0);
        PreviewWindow = win_;
    }
    void Field(int nx, int nz, float h) {
        Grid(nx, nz, 10000, 10000, h);
        // The picture holds three bytes per grid point and must be sized along with the grid. Its
        // zeros also let a test see that no point was coloured.
        LandscapeImage.assign(static_cast<std::size_t>(nx) * nz * 3, 0);
        // Lowest and highest height are equal here, so a test with varying heights has to set its
        // own limits after this call.
        LandscapeMinY = LandscapeMaxY = h;
    }
    // Covers pixels 0 to 299 both ways, more than the largest frame of 256, so a strip outside the
    // frame can be checked too.
    void Mark() { FillRectColor(plat::WindowDC(win_), RgbColor(0x12, 0x34, 0x56), 0, 0, 299, 299); }
    static std::uint32_t Rgb(int r, int g, int b) { return static_cast<std::uint32_t>(r << 16 | g << 8 | b); }
    static std::uint32_t ImagePixel(int i, int j) {
        // Grid points count from 1 and bytes from 0, row after row. With 20 columns, point (3, 2)
        // starts at byte (1 * 20 + 2) * 3 = 66.
        const std::size_t o = (static_cast<std::size_t>(j - 1) * LandscapeGridX + (i - 1)) * 3;
        return Rgb(LandscapeImage[o], LandscapeImage[o + 1], LandscapeImage[o + 2]);
    }
};

// On level ground shading only darkens: each channel falls to about 0.86 of its plain value, as in
// 69 to 59 and 111 to 95. The same colour is expected at each grid point and in the middle of the
// scaled frame.
TEST_F(Preview, FlatFieldIsOneColourShadedOrNot) {
    struct Case {
        int shaded;
        std::uint32_t colour;
    } cases[] = {{1, Rgb(59, 95, 31)}, {0, Rgb(69, 111, 36)}};
    for (const Case& c : cases) {
        Frame(256, 256);
        Field(20, 20, 0);
        LandscapePreviewShaded = c.shaded;
        DrawLandscapePreview(true);
        for (int j = 1; j <= 20; ++j)
            for (int i = 1; i <= 20; ++i) ASSERT_EQ(ImagePixel(i, j), c.colour) << "shaded " << c.shaded;
        EXPECT_EQ(Pixel(128, 128), c.colour);
    }
}

// Heights rise by 100 per column, so with the clip at 450 columns 1 to 4 are water and columns 5
// to 10 keep a land colour.
TEST_F(Preview, ClippedGroundIsWaterBlue) {
    Frame(256, 256);
    Field(10, 10, 0);
    for (int j = 1; j <= 10; ++j)
        for (int i = 1; i <= 10; ++i) LandscapeHeights(i, j) = static_cast<float>(i * 100);
    // Field left the maximum at 0, so it is raised to the height of column 10 before drawing.
    LandscapeMaxY = 1000;
    LandscapeClip = 1;
    LandscapeClipHeight = 450;
    LandscapePreviewShaded = 0;
    DrawLandscapePreview(true);
    for (int j = 1; j <= 10; ++j)
        for (int i = 1; i <= 10; ++i) {
            // The mask drops the blue byte: land must have some red or green, which the water
            // colour lacks.
            if (i * 100 < 450)
                EXPECT_EQ(ImagePixel(i, j), Rgb(0, 0, 192)) << i << "," << j;
            else
                EXPECT_NE(ImagePixel(i, j) & 0xFFFF00, 0u) << i << "," << j;
        }
}

// The scale is the smaller of frame width / nx and frame height / nz, so the whole field fits
// undistorted. For 100 x 50 in 256 x 256 it is 2.56, which gives 256 x 128 and leaves 128 rows, 64
// above and 64 below.
TEST_F(Preview, PictureIsScaledAndCentredBetweenMargins) {
    struct Case {
        int frameW, frameH, nx, nz;
        int w, h, ox, oy;
    } cases[] = {
        {256, 256, 100, 50, 256, 128, 0, 64},
        {256, 256, 50, 100, 128, 256, 64, 0},
        {256, 256, 100, 100, 256, 256, 0, 0},
        {256, 200, 30, 20, 256, 171, 0, 14},  // k = 8.533: 170.67 rounds to 171
    };
    for (const Case& c : cases) {
        Frame(c.frameW, c.frameH);
        Field(c.nx, c.nz, 0);
        LandscapePreviewShaded = 0;
        // The window is marked anew for each case, otherwise pixels of the previous picture could
        // satisfy the checks.
        Mark();
        DrawLandscapePreview(true);
        const std::string at = std::to_string(c.nx) + " x " + std::to_string(c.nz);
        // The margin's blue of 128 differs from the water's 192, so the two cannot be confused.
        const std::uint32_t margin = Rgb(0, 0, 128), land = Rgb(69, 111, 36);
        // Corners of the picture, and the first margin pixel outside each of its sides.
        EXPECT_EQ(Pixel(c.ox, c.oy), land) << at;
        EXPECT_EQ(Pixel(c.ox + c.w - 1, c.oy + c.h - 1), land) << at;
        // A side is checked only where the case has a margin. In the last case 200 - 171 = 29
        // spare rows split into 14 above and 15 below, so the offset rounds down.
        if (c.oy > 0) EXPECT_EQ(Pixel(c.ox + 5, c.oy - 1), margin) << at;
        if (c.oy + c.h < c.frameH) {
            EXPECT_EQ(Pixel(c.ox + 5, c.oy + c.h), margin) << at;
            EXPECT_EQ(Pixel(c.ox + 5, c.frameH - 1), margin) << at;
        }
        if (c.ox > 0) EXPECT_EQ(Pixel(0, c.oy + 5), margin) << at;
        if (c.ox + c.w < c.frameW) EXPECT_EQ(Pixel(c.frameW - 1, c.oy + 5), margin) << at;
        // This is the first pixel diagonally past the frame's last one; it must still hold the
        // mark.
        EXPECT_EQ(Pixel(c.frameW, c.frameH), kMarker) << at << ": nothing outside the frame";
    }
}

// Drawing with false must show the already scaled buffer again and leave both the colours and the
// heights out of it.
TEST_F(Preview, RedrawWithoutRecomputeShowsTheScaledPictureAgain) {
    Frame(256, 256);
    Field(100, 50, 0);
    LandscapePreviewShaded = 0;
    DrawLandscapePreview(true);
    // Heights and maximum change after the first draw, so a recompute by mistake would give
    // another colour than the old land colour expected below.
    LandscapeHeights.Fill(2500);  // not shown until the next recompute
    LandscapeMaxY = 2500;
    // Wipes the first drawing from the window; without it the checks would pass even if the redraw
    // did nothing.
    Mark();
    DrawLandscapePreview(false);
    // The picture fills rows 64 to 191, so row 100 shows land and row 10 shows the upper margin.
    EXPECT_EQ(Pixel(10, 100), Rgb(69, 111, 36));
    EXPECT_EQ(Pixel(10, 10), Rgb(0, 0, 128));
    EXPECT_EQ(ImagePixel(1, 1), Rgb(69, 111, 36));
}

// An empty picture or an empty frame buffer must each stop the drawing before it reaches the
// window. The mark is set once and has to survive all three calls.
TEST_F(Preview, NothingIsDrawnWithoutPictureOrBuffer) {
    Frame(256, 256);
    Field(20, 20, 0);
    LandscapeImage.clear();
    Mark();
    DrawLandscapePreview(true);
    EXPECT_EQ(Pixel(128, 128), kMarker);
    // Brings back a zeroed picture, so that the frame buffer is the only thing absent in the
    // second half.
    Field(20, 20, 0);
    PreviewBuffer.clear();
    DrawLandscapePreview(true);
    DrawLandscapePreview(false);
    EXPECT_EQ(Pixel(128, 128), kMarker);
    // Still all zero: without a frame buffer the recompute does not even colour the grid points.
    for (std::uint8_t b : LandscapeImage) ASSERT_EQ(b, 0);
}

TEST_F(Preview, NormalsOfSlopedFieldsAtInnerEdgeAndCornerPoints) {
    // 11 x 11 over 1000 x 500: dx = 100, dz = 50.
    struct Case {
        const char* name;
        double a, b;  // H = a x + b (-z): rising towards +x and towards -z
    } cases[] = {{"towards +x", 0.5, 0}, {"towards -z", 0, 2}, {"both", 0.3, 0.7}};
    // One inner point, the middle of each edge and the four corners. Border points have fewer
    // neighbouring triangles, yet on a plane they must give the same normal.
    const int points[][2] = {{6, 6}, {1, 6}, {11, 6}, {6, 1}, {6, 11}, {1, 1}, {11, 1}, {1, 11}, {11, 11}};
    for (const Case& c : cases) {
        Grid(11, 11, 1000, 500);
        for (int j = 1; j <= 11; ++j)
            for (int i = 1; i <= 11; ++i) {
                // Row 1 lies at z = 250 and z falls by 50 per row, so a larger j means a smaller
                // z. Mixing this up would flip the sign of nz.
                const double x = -500 + (i - 1) * 100.0, z = 250 - (j - 1) * 50.0;
                LandscapeHeights(i, j) = static_cast<float>(c.a * x - c.b * z);
            }
        const double len = std::sqrt(c.a * c.a + 1 + c.b * c.b);
        for (const auto& p : points) {
            double nx = 0, ny = 0, nz = 0;
            LandscapeGridNormal(p[0], p[1], nx, ny, nz);
            EXPECT_NEAR(nx, -c.a / len, 1e-6) << c.name << " at " << p[0] << "," << p[1];
            EXPECT_NEAR(ny, 1 / len, 1e-6) << c.name << " at " << p[0] << "," << p[1];
            EXPECT_NEAR(nz, c.b / len, 1e-6) << c.name << " at " << p[0] << "," << p[1];
        }
    }
    // One raised point (2, 1) next to (2, 2) on a 3 x 3 grid of spacing 100: the up-left
    // triangle gives (dz b, dx dz, -dx a) = (0, 1, -1) e4, the up-right cell's first triangle
    // (1, 1, -1) e4, the four flat ones (0, 1, 0) e4 each: the sum is (1, 6, -2) e4.
    Grid(3, 3, 200, 200);
    LandscapeHeights(2, 1) = 100;
    double nx = 0, ny = 0, nz = 0;
    LandscapeGridNormal(2, 2, nx, ny, nz);
    // The length of (1, 6, -2) is the root of 1 + 36 + 4 = 41; the common factor 1e4 cancels out.
    const double len = std::sqrt(41.0);
    EXPECT_NEAR(nx, 1 / len, 1e-9);
    EXPECT_NEAR(ny, 6 / len, 1e-9);
    EXPECT_NEAR(nz, -2 / len, 1e-9);
}

// On a planet the first and last rows are the poles, and each takes the colour of its mean height
// across the whole row, whatever the single heights are.
TEST_F(Preview, PlanetRowsShowThePoleMeans) {
    Frame(256, 256);
    Field(8, 8, 0);
    LandscapeFormation = 1;
    LandscapePreviewShaded = 0;
    LandscapeGroundLevel = 0;
    LandscapeHeight = 2500;
    for (int i = 1; i <= 8; ++i) {
        LandscapeHeights(i, 1) = static_cast<float>(i * 200);        // mean 900
        LandscapeHeights(i, 8) = static_cast<float>(2500 - i * 50);  // mean 2275
    }
    LandscapeMaxY = 2450;
    DrawLandscapePreview(true);
    auto colour = [](double h) {
        std::uint8_t r = 0, g = 0, b = 0;
        // The lookup takes the height as a fraction of LandscapeHeight, 2500, rounded to
        // hundredths: 900 gives 0.36 and 2275 gives 0.91. The highest point, 2450, is not the
        // divisor.
        ColorMapLookup(LandscapeColorMap, std::nearbyint(h / 2500 * 100) / 100, r, g, b);
        return Rgb(r, g, b);
    };
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(ImagePixel(i, 1), colour(900)) << i;
        EXPECT_EQ(ImagePixel(i, 8), colour(2275)) << i;
    }
    // Guards the test itself: if the mean had the same colour as height 0, the row checks would
    // prove little.
    EXPECT_NE(colour(900), colour(0));
}

TEST_F(Preview, PlanetBlendAcrossTheSeamAndTowardsThePoles) {
    // 16 x 16: the seam blend over columns 1..3 (s = 4), the pole blend over rows 2..3 (t = 4)
    // and rows 14..15 (u = 13).
    Grid(16, 16, 1000, 1000);
    // Each height equals its column number, so an expected value shows which columns were mixed
    // and with what weights.
    for (int j = 1; j <= 16; ++j)
        for (int i = 1; i <= 16; ++i) LandscapeHeights(i, j) = static_cast<float>(i);
    // The pole heights lie far from 1 to 16 and have opposite signs, so a swap of the poles would
    // show at once.
    const double T = 1000, B = -1000;
    struct Case {
        int i, j;
        double expected;
    } cases[] = {
        {5, 1, T},
        {9, 16, B},
        {8, 8, 8},                               // untouched
        {2, 8, 0.5 * 2 + 0.5 * 15},              // H(nx - i + 1) = H(15, j)
        {4, 8, 4},                               // i = s: no seam blend
        {8, 2, 0.5 * 8 + 0.5 * T},               // j / t = 0.5
        {8, 14, (2.0 / 3) * 8 + (1.0 / 3) * B},  // w = 1 - 1/3
        {8, 13, 8},
        {1, 3, 0.75 * (0.25 * 1 + 0.75 * 16) + 0.25 * T},
    };
    for (const Case& c : cases) EXPECT_NEAR(PlanetBlendedHeight(c.i, c.j, T, B), c.expected, 1e-9) << c.i << "," << c.j;
}

TEST_F(Preview, LegendShowsTheRoundedLowestAndHighestHeight) {
    LandscapeColorMapBar = CreateLabel(win_, 20, 150, "colour map bar of some width");
    const int left = ControlLeft[LandscapeColorMapBar], right = ControlRight[LandscapeColorMapBar];
    // The legend line starts two pixels below the bar's bottom edge.
    const int top = ControlBottom[LandscapeColorMapBar] + 2;
    // The small frame keeps the picture clear of the label, so only the legend can change the
    // pixels read below.
    Frame(100, 100);
    Field(10, 10, 0);
    LandscapeMinY = -12.6;
    LandscapeMaxY = 2500.7;
    Mark();
    DrawLandscapePreview(true);
    // Read the legend back, then draw what it must show over it and compare.
    std::vector<std::uint32_t> shown;
    // Takes one row above and one below the legend as well, so that drawing beyond its own lines
    // would be noticed.
    for (int y = top - 1; y <= top + CharHeight; ++y)
        for (int x = left; x <= right; ++x) shown.push_back(Pixel(x, y));
    const std::uint32_t face = RgbColor(UiFaceRgb.r, UiFaceRgb.g, UiFaceRgb.b);
    const std::uint32_t shadow = RgbColor(UiShadowRgb.r, UiShadowRgb.g, UiShadowRgb.b);
    plat::Dc& dc = plat::WindowDC(win_);
    // The expected legend is drawn over the real one. If position, colours and text agree, this
    // changes no pixel.
    FillRectColor(dc, face, left, top, right, top + CharHeight - 1);
    DrawTextInRect(dc, left, top, right, top + CharHeight, shadow, face, "-13", plat::DtLeft | plat::DtSingleLine);
    DrawTextInRect(dc, left, top, right, top + CharHeight, shadow, face, "2501", plat::DtRight | plat::DtSingleLine);
    std::size_t k = 0;
    int ink = 0;
    for (int y = top - 1; y <= top + CharHeight; ++y)
        for (int x = left; x <= right; ++x, ++k) {
            ASSERT_EQ(shown[k], Pixel(x, y)) << x << "," << y;
            // Counts text pixels; drawing takes RgbColor values, while Pixel is compared with the
            // packing of Rgb.
            ink += Pixel(x, y) == Rgb(UiShadowRgb.r, UiShadowRgb.g, UiShadowRgb.b);
        }
    // Without visible text two blank strips would match and the comparison would mean nothing.
    EXPECT_GT(ink, 0);
    EXPECT_EQ(shown.front(), Pixel(left, top - 1));
    EXPECT_NE(Pixel(left, top), kMarker);
}

// Seeded rough fields over the colour map's whole range, flat, planet and clipped: the picture
// and its scaled frame keep every byte they had when the preview coloured and shaded each point
// through the colour map lookup and scaled the picture plainly.
std::uint64_t Fnv(const std::vector<std::uint8_t>& bytes) {
    // The table of known pictures holds only for this start value and multiplier, so changing
    // either means computing the table again. The product wraps at 64 bits.
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Compares hashes of the whole picture and the whole frame. If only the frame hash differs, the
// colours are still right and the scaling or the placement has changed.
TEST_F(Preview, SeededFieldsGiveTheirKnownPictures) {
    struct Case {
        const char* name;
        int nx, nz, shaded, formation, clip;
        std::uint64_t image, frame;
    } cases[] = {
        {"shaded", 301, 203, 1, 0, 0, 8496937202071720776ull, 13498093331326720982ull},
        {"plain", 301, 203, 0, 0, 0, 13188343929174354222ull, 474747336509411073ull},
        {"planet, shaded", 240, 180, 1, 1, 0, 8637715678307057137ull, 6987664513214432131ull},
        {"clipped, shaded", 180, 240, 1, 0, 1, 6717980989607859282ull, 16868525370501509190ull},
    };
    for (const Case& c : cases) {
        Frame(256, 256);
        Field(c.nx, c.nz, 0);
        // Starts again for each case, so a case does not depend on those before it.
        std::uint32_t seed = 12345;
        float lo = 1e30f, hi = -1e30f;
        for (int j = 1; j <= c.nz; ++j)
            for (int i = 1; i <= c.nx; ++i) {
                // The unsigned product wraps at 32 bits, which is part of the sequence. The loops
                // must keep running through i first, or the points get other heights.
                seed = seed * 1664525u + 1013904223u;
                // A wave of up to 300 either way plus noise from -20 to just under 20, taken from
                // the upper 16 bits of the seed.
                const float h = static_cast<float>(300 * std::sin(i * 0.05) * std::cos(j * 0.07)) +
                                static_cast<float>(seed >> 16) / 65536.0f * 40 - 20;
                LandscapeHeights(i, j) = h;
                lo = std::min(lo, h), hi = std::max(hi, h);
            }
        // The limits must be those of the generated heights, as Field set both to 0.
        LandscapeMinY = lo, LandscapeMaxY = hi;
        LandscapeFormation = c.formation;
        LandscapeClip = c.clip;
        LandscapeClipHeight = -50;
        LandscapePreviewShaded = c.shaded;
        DrawLandscapePreview(true);
        EXPECT_EQ(Fnv(LandscapeImage), c.image) << c.name;
        EXPECT_EQ(Fnv(PreviewBuffer), c.frame) << c.name;
    }
}

}  // namespace
}  // namespace landscape_test
