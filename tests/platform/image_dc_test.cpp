/*
 * Checks the passage of RGB blocks to and from bitmaps and drawing contexts. A small picture of
 * distinct colours is turned into a bitmap or drawn on a canvas, then compared pixel by pixel with
 * its source. Around the conversion and the plain crop, counts of live objects are taken before
 * and after, so a handle left behind fails the test as a wrong pixel does. The other cases cover
 * crops reaching outside the picture, clipping, capture beyond the target and null arguments.
 */
#include "platform/image/image_dc.h"
#include "platform/image/imaging.h"

#include "gfx_test_util.h"

#include <gtest/gtest.h>

#include <vector>

using gfxtest::Canvas;
using gfxtest::kWhite;

namespace {

// 4 x 3 picture, every pixel its own colour.
std::vector<std::uint8_t> Picture4x3() {
    // Red tells the column (10, 70, 130, 190) and green the row (20, 110, 200), so a shifted,
    // mirrored or swapped pixel cannot match. No colour is white, the canvas's untouched colour.
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) rgb.insert(rgb.end(), {std::uint8_t(10 + x * 60), std::uint8_t(20 + y * 90), 77});
    return rgb;
}
plat::ColorRef ColourAt(const std::vector<std::uint8_t>& rgb, int x, int y) {
    // The row length 4 is fixed here, so this works for the 4 x 3 picture only.
    const std::uint8_t* p = &rgb[(y * 4 + x) * 3];
    return plat::Rgb(p[0], p[1], p[2]);
}

TEST(ImageDc, RgbToBitmapAndBack) {
    const auto rgb = Picture4x3();
    const int before = plat::LiveGdiObjectCount(plat::GdiKind::Bitmap);
    plat::GdiHandle bmp = plat::ISRGBToHBITMAP(rgb.data(), 4, 3, nullptr, nullptr);
    ASSERT_NE(bmp, 0u);
    const plat::Bitmap* pixels = plat::BitmapOf(bmp);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->Width(), 4);
    EXPECT_EQ(pixels->Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(plat::ColorFromPixel(pixels->At(x, y)), ColourAt(rgb, x, y));
    int w = 0, h = 0;
    std::uint8_t* back = plat::ISBitmapToRGB(bmp, w, h);
    ASSERT_NE(back, nullptr);
    // The block that comes back must be packed like the input, with no row padding and in the same
    // channel order.
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + w * h * 3), rgb);
    plat::ISFree(back);
    EXPECT_TRUE(plat::DeleteObject(bmp));
    EXPECT_EQ(plat::LiveGdiObjectCount(plat::GdiKind::Bitmap), before);

    EXPECT_EQ(plat::ISRGBToHBITMAP(nullptr, 4, 3, nullptr, nullptr), 0u);
    EXPECT_EQ(plat::ISGetLastError(), plat::kImageBadArgument);
    EXPECT_EQ(plat::ISBitmapToRGB(0, w, h), nullptr);
}

TEST(ImageDc, CroppedDrawingPutsExactlyThePartAsked) {
    const auto rgb = Picture4x3();
    Canvas c(10, 10);
    const int dcs = plat::LiveDcCount(), objects = plat::LiveGdiObjectCount();
    ASSERT_TRUE(plat::ISDrawRGBCrop(c.dc, rgb.data(), 4, 3, 5, 6, 1, 1, 2, 2, 0));
    std::set<std::pair<int, int>> expected = {{5, 6}, {6, 6}, {5, 7}, {6, 7}};
    EXPECT_EQ(c.Changed(), expected);
    // The crop starts at (1, 1) and is drawn at (5, 6), so canvas (5, 6) shows picture pixel (5 -
    // 4, 6 - 5) = (1, 1).
    for (auto [x, y] : expected) EXPECT_EQ(c.At(x, y), ColourAt(rgb, x - 4, y - 5));
    EXPECT_EQ(plat::LiveDcCount(), dcs);
    EXPECT_EQ(plat::LiveGdiObjectCount(), objects);
}

TEST(ImageDc, CropIsLimitedToThePictureAndDrawingToTheClip) {
    const auto rgb = Picture4x3();
    {
        Canvas c(10, 10);
        // A crop reaching past the top-left: only the picture's own pixels, moved along.
        ASSERT_TRUE(plat::ISDrawRGBCrop(c.dc, rgb.data(), 4, 3, 0, 0, -1, -1, 3, 3, 0));
        // The crop covers columns and rows -1 to 1, of which 0 and 1 exist. They keep their place
        // within the crop and land at 1 and 2, not at the target corner.
        std::set<std::pair<int, int>> expected = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
        EXPECT_EQ(c.Changed(), expected);
        EXPECT_EQ(c.At(1, 1), ColourAt(rgb, 0, 0));
        // A crop outside the picture draws nothing and is no failure.
        EXPECT_TRUE(plat::ISDrawRGBCrop(c.dc, rgb.data(), 4, 3, 0, 0, 10, 10, 2, 2, 0));
        EXPECT_EQ(c.Changed(), expected);
    }
    {
        Canvas c(10, 10);
        c.dc->IntersectClipRect(plat::Rect{0, 0, 2, 10});
        ASSERT_TRUE(plat::ISDrawRGBCrop(c.dc, rgb.data(), 4, 3, 0, 0, 0, 0, 4, 3, 0));
        for (auto [x, y] : c.Changed()) EXPECT_LT(x, 2);
        // The clip leaves 2 of the 4 columns in each of the 3 rows.
        EXPECT_EQ(c.Changed().size(), 6u);
    }
}

TEST(ImageDc, CaptureReadsTheContextsPixels) {
    const auto rgb = Picture4x3();
    Canvas c(6, 5);
    ASSERT_TRUE(plat::ISDrawRGBCrop(c.dc, rgb.data(), 4, 3, 2, 2, 0, 0, 4, 3, 0));
    std::vector<std::uint8_t> out(4 * 3 * 3);
    ASSERT_TRUE(plat::ISDCToRGB(c.dc, 2, 2, 4, 3, out.data()));
    EXPECT_EQ(out, rgb);
    // Past the target's edge: black.
    std::vector<std::uint8_t> edge(2 * 1 * 3, 99);
    ASSERT_TRUE(plat::ISDCToRGB(c.dc, 5, 0, 2, 1, edge.data()));
    EXPECT_EQ(edge, (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0}));
    EXPECT_FALSE(plat::ISDCToRGB(nullptr, 0, 0, 1, 1, edge.data()));
    EXPECT_EQ(plat::ISGetLastError(), plat::kImageBadArgument);
}

}  // namespace
