/*
 * Runs the resize, grey-scale, alpha and sharpening routines on tiny pictures built in memory, so
 * each expected byte can be worked out by hand. Pixels are packed without row padding: the sample
 * for channel c of pixel (x, y) lies at (y * width + x) * channels + c. The caller allocates each
 * output buffer at its full size before the call. The routines report failure through their return
 * value, and the number from ISGetLastError tells the reason.
 */
#include "platform/image/imaging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ImageResize, CheckerTwoByTwoToFourByFourIsSmoothAndKeepsCorners) {
    const Bytes checker = {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0};
    // The fill value 7 is more than 1 away from each expected sample (0, 64, 96, 159, 191, 255),
    // so a sample left unwritten fails the comparison.
    Bytes out(4 * 4 * 3, 7);
    ASSERT_TRUE(plat::ISResizeFilterImage(checker.data(), 2, 2, out.data(), 4, 4, 3, 5));
    // Each output sample lies at 0, 1/4, 3/4 and 1 of the way between the source centres.
    const double t[4] = {0, 0.25, 0.75, 1};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // White sits at the top-right and bottom-left, so its share is the sum of those two
            // bilinear weights. At x = 1, y = 1 that is 0.25 * 0.75 + 0.75 * 0.25 = 0.375, and 255
            // * 0.375 rounds to 96.
            double white = t[x] * (1 - t[y]) + (1 - t[x]) * t[y];
            int expected = static_cast<int>(std::lround(255 * white));
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[(y * 4 + x) * 3 + c], expected, 1) << x << "," << y;
        }
    EXPECT_EQ(out[0], 0);                  // top-left black
    EXPECT_EQ(out[3 * 3], 255);            // top-right white
    EXPECT_EQ(out[12 * 3], 255);           // bottom-left white
    EXPECT_EQ(out[15 * 3], 0);             // bottom-right black
    // Smooth: no neighbour jumps from black to white.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x + 1 < 4; ++x)
            EXPECT_LE(std::abs(out[(y * 4 + x) * 3] - out[(y * 4 + x + 1) * 3]), 128);
}

TEST(ImageResize, ShrinkingAveragesEverySourcePixel) {
    // A 1-pixel line pattern would vanish under point sampling; averaging keeps its mean.
    Bytes stripes(8 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) stripes[y * 8 + x] = x % 2 ? 255 : 0;
    Bytes out(2 * 2);
    ASSERT_TRUE(plat::ISResizeFilterImage(stripes.data(), 8, 8, out.data(), 2, 2, 1, 5));
    // Half the columns are 0 and half 255, a mean of 127.5. The margin of 12 leaves room for
    // uneven filter weights, while a point sample of 0 or 255 is far outside it.
    for (std::uint8_t v : out) EXPECT_NEAR(v, 128, 12);
    Bytes one(1);
    ASSERT_TRUE(plat::ISResizeFilterImage(stripes.data(), 8, 8, one.data(), 1, 1, 1, 5));
    EXPECT_NEAR(one[0], 128, 1);
}

TEST(ImageResize, UniformPicturesStayUniformInAnySizeAndChannelCount) {
    struct Case { int sw, sh, dw, dh, bpp; };
    // Covers enlarging, shrinking by uneven ratios, shrinking to one pixel, growing from one
    // pixel, and an exact 4 to 1 reduction.
    const Case cases[] = {{5, 3, 17, 11, 3}, {17, 11, 3, 2, 4}, {5, 3, 1, 1, 3}, {1, 1, 6, 4, 1}, {80, 60, 20, 15, 4}};
    const std::uint8_t colour[4] = {12, 200, 77, 140};
    for (const Case& c : cases) {
        Bytes in(std::size_t(c.sw) * c.sh * c.bpp), out(std::size_t(c.dw) * c.dh * c.bpp);
        for (std::size_t i = 0; i < in.size(); ++i) in[i] = colour[i % c.bpp];
        ASSERT_TRUE(plat::ISResizeFilterImage(in.data(), c.sw, c.sh, out.data(), c.dw, c.dh, c.bpp, 5));
        // Equality is exact here: filter weights that did not add up to one after rounding would
        // shift the colour.
        for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], colour[i % c.bpp]) << i;
    }
}

TEST(ImageResize, BadArgumentsFail) {
    Bytes in(12), out(12);
    EXPECT_FALSE(plat::ISResizeFilterImage(nullptr, 2, 2, out.data(), 2, 2, 3, 5));
    EXPECT_EQ(plat::ISGetLastError(), plat::kImageBadArgument);
    EXPECT_FALSE(plat::ISResizeFilterImage(in.data(), 2, 2, out.data(), 0, 2, 3, 5));
    // Five channels would need 20 bytes and the buffers hold 12, so the refusal has to come before
    // the pixels are touched.
    EXPECT_FALSE(plat::ISResizeFilterImage(in.data(), 2, 2, out.data(), 2, 2, 5, 5));
    EXPECT_FALSE(plat::ISResizeFilterImage(in.data(), -2, 2, out.data(), 2, 2, 3, 5));
}

TEST(ImagePixels, GreyScaleUsesLuma) {
    const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0};
    Bytes grey(5);
    ASSERT_TRUE(plat::ISRGBToGrayScale8Bit(rgb.data(), 5, 1, grey.data()));
    // The weights 0.299, 0.587 and 0.114 give 76.2, 149.7 and 29.1 for pure red, green and blue;
    // 150 for green shows rounding, not truncation.
    EXPECT_EQ(grey, (Bytes{76, 150, 29, 255, 0}));
}

TEST(ImagePixels, AlphaIsWidenedAndSet) {
    const Bytes rgb = {1, 2, 3, 4, 5, 6};
    Bytes rgba(8);
    ASSERT_TRUE(plat::ISRGBToRGBA(rgb.data(), 2, 1, 0, rgba.data()));
    EXPECT_EQ(rgba, (Bytes{1, 2, 3, 0, 4, 5, 6, 0}));
    const Bytes grey = {200, 9};
    // Takes one grey byte per pixel as the new alpha; the colour bytes must stay as they were.
    ASSERT_TRUE(plat::ISSetAlphaChannelInRGBA(rgba.data(), 2, 1, grey.data()));
    EXPECT_EQ(rgba, (Bytes{1, 2, 3, 200, 4, 5, 6, 9}));
}

TEST(ImagePixels, SharpeningRaisesContrastAtEdgesOnly) {
    // 6 x 3: left half 100, right half 150.
    Bytes in(6 * 3 * 3), out(in.size());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            for (int c = 0; c < 3; ++c) in[(y * 6 + x) * 3 + c] = x < 3 ? 100 : 150;
    ASSERT_TRUE(plat::ISSharpenRGB(in.data(), 6, 3, out.data(), 25));
    // Columns 0 and 5 of the middle row lie two pixels away from the step between columns 2 and 3.
    EXPECT_EQ(out[(1 * 6 + 0) * 3], 100);  // flat areas keep their value
    EXPECT_EQ(out[(1 * 6 + 5) * 3], 150);
    EXPECT_LT(out[(1 * 6 + 2) * 3], 100);  // the dark side of the edge darker
    EXPECT_GT(out[(1 * 6 + 3) * 3], 150);  // the bright side brighter
    ASSERT_TRUE(plat::ISSharpenRGB(in.data(), 6, 3, out.data(), 0));
    EXPECT_EQ(out, in);
}

}  // namespace
