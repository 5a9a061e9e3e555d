// Block transfers and raster operations.
#include <gtest/gtest.h>

#include "gfx_test_util.h"

using namespace gfxtest;

namespace {

// A picture with a transparent (black) background and a red-blue shape, and its mask: black
// where the shape is opaque, white elsewhere.
struct MaskedPicture {
    // The black surround matters as much as the shape: OR with black leaves a target pixel as it
    // is, so the picture can be painted without a cut-out.
    Canvas picture{6, 6, kBlack};
    Canvas mask{6, 6, kWhite};
    MaskedPicture() {
        // Only 1 to 4 is set in each direction, which leaves a one-pixel frame of background
        // around the shape on all four sides.
        for (int y = 1; y < 5; ++y)
            for (int x = 1; x < 5; ++x) {
                // A checkerboard, so that a transfer off by one pixel shows: (1, 1) has sum 2 and
                // is blue, (2, 1) has sum 3 and is red.
                picture.dc->SetPixel(x, y, (x + y) % 2 ? kRed : kBlue);
                mask.dc->SetPixel(x, y, kBlack);
            }
    }
};

ColorRef Green() { return plat::Rgb(0, 160, 0); }

}  // namespace

TEST(GfxBlit, AndThenOrOfMaskAndPictureKeepsTheBackground) {
    MaskedPicture mp;
    Canvas target(10, 10, Green());
    // The mask has to go first. AND with its black clears the shape to 0 and with its white keeps
    // the green; the OR then adds the picture to the cleared pixels. In the other order the AND
    // would wipe out the shape just painted.
    target.dc->BitBlt(2, 3, 6, 6, mp.mask.dc, 0, 0, plat::RopSrcAnd);
    target.dc->BitBlt(2, 3, 6, 6, mp.picture.dc, 0, 0, plat::RopSrcPaint);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Back from target to picture position: target (3, 4) is picture (1, 1). Values run
            // from -2 to 7, and `opaque` keeps those outside the picture away from
            // `mp.picture.At`.
            int px = x - 2, py = y - 3;
            bool opaque = px >= 1 && px < 5 && py >= 1 && py < 5;
            ColorRef want = opaque ? mp.picture.At(px, py) : Green();
            EXPECT_EQ(target.At(x, y), want) << x << "," << y;
        }
}

TEST(GfxBlit, XorTwiceRestoresThePicture) {
    MaskedPicture mp;
    Canvas target(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) target.dc->SetPixel(x, y, plat::Rgb(x * 30, y * 30, 77));
    // A copy by value, since Pixels returns a reference to the live bitmap, which the blits below
    // change.
    plat::Bitmap before = target.Pixels();
    target.dc->BitBlt(1, 1, 6, 6, mp.picture.dc, 0, 0, plat::RopSrcInvert);
    // Makes sure the first blit did something, or two blits without effect would pass the loop.
    // Target (3, 3) takes picture (2, 2), which is blue, so the blue part goes from 77 to 77 ^ 255
    // = 178.
    EXPECT_NE(target.Pixels().At(3, 3), before.At(3, 3));
    target.dc->BitBlt(1, 1, 6, 6, mp.picture.dc, 0, 0, plat::RopSrcInvert);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(target.Pixels().At(x, y), before.At(x, y));
}

TEST(GfxBlit, MaskedBrushPaintsWhereTheMaskIsBlack) {
    MaskedPicture mp;
    Canvas target(6, 6, Green());
    plat::GdiHandle brush = plat::CreateSolidBrush(kRed);
    plat::GdiHandle old = target.dc->Select(brush);
    // The operation is (mask & target) | (~mask & brush): white mask pixels keep the green, black
    // ones take the red brush.
    target.dc->BitBlt(0, 0, 6, 6, mp.mask.dc, 0, 0, plat::RopMaskedBrush);
    // The brush must be out of the DC before DeleteObject, which refuses an object that is still
    // selected.
    target.dc->Select(old);
    plat::DeleteObject(brush);
    EXPECT_EQ(target.At(2, 2), kRed);
    EXPECT_EQ(target.At(0, 0), Green());
    EXPECT_EQ(target.At(5, 5), Green());
}

TEST(GfxBlit, RasterOperationTable) {
    // The bits overlap in part, so that the operations give different results. In the red byte,
    // 0xF0 and 0xCC give 0xC0 for AND, 0xFC for OR, 0x3C for XOR and 0x30 for erase.
    const ColorRef s = plat::Rgb(0xF0, 0x0F, 0x55), d = plat::Rgb(0xCC, 0x33, 0x0F), p = plat::Rgb(0xAA, 0x00, 0xFF);
    struct Case {
        plat::RasterOp rop;
        // Worked out with integer operators on the whole ColorRef; ~ also sets the top eight bits,
        // so results using it are cut back to 24 bits.
        ColorRef want;
    } cases[] = {
        {plat::RopSrcCopy, s},
        {plat::RopSrcAnd, s & d},
        {plat::RopSrcPaint, s | d},
        {plat::RopSrcInvert, s ^ d},
        {plat::RopSrcErase, s & ~d & 0xFFFFFF},
        {plat::RopNotSrcCopy, ~s & 0xFFFFFF},
        {plat::RopMergePaint, (~s | d) & 0xFFFFFF},
        {plat::RopDstInvert, ~d & 0xFFFFFF},
        {plat::RopPatCopy, p},
        {plat::RopPatInvert, p ^ d},
        {plat::RopBlackness, 0},
        {plat::RopWhiteness, 0xFFFFFF},
        {plat::RopMaskedBrush, (s & d) | (~s & p & 0xFFFFFF)},
    };
    Canvas src(1, 1, s);
    for (const Case& c : cases) {
        // A new destination for each case, because the result of one operation must not become the
        // input of the next.
        Canvas dst(1, 1, d);
        plat::GdiHandle brush = plat::CreateSolidBrush(p);
        plat::GdiHandle old = dst.dc->Select(brush);
        EXPECT_TRUE(dst.dc->BitBlt(0, 0, 1, 1, src.dc, 0, 0, c.rop));
        dst.dc->Select(old);
        plat::DeleteObject(brush);
        EXPECT_EQ(dst.At(0, 0), c.want) << std::hex << c.rop;
    }
    EXPECT_TRUE(plat::RopUsesSource(plat::RopSrcAnd));
    EXPECT_FALSE(plat::RopUsesSource(plat::RopPatCopy));
    EXPECT_FALSE(plat::RopUsesSource(plat::RopDstInvert));
    EXPECT_TRUE(plat::RopUsesPattern(plat::RopMaskedBrush));
    EXPECT_FALSE(plat::RopUsesPattern(plat::RopSrcCopy));
}

TEST(GfxBlit, OverlappingCopyWithinOneBitmap) {
    Canvas cv(10, 1);
    // The red value records the column a pixel came from.
    for (int x = 0; x < 10; ++x) cv.dc->SetPixel(x, 0, plat::Rgb(x, 0, 0));
    // Copying in place from left to right would overwrite column 2 before it is read for column 4,
    // and column 4 would get 0 instead of 2.
    cv.dc->BitBlt(2, 0, 8, 1, cv.dc, 0, 0, plat::RopSrcCopy);  // scroll right by two
    for (int x = 2; x < 10; ++x) EXPECT_EQ(cv.At(x, 0), plat::Rgb(x - 2, 0, 0)) << x;
}

TEST(GfxBlit, SourceOutsideItsBitmapIsNotCopied) {
    Canvas src(2, 2, kRed);
    Canvas dst(4, 4);
    // Destination (x, y) reads source (x - 1, y - 1), so only (1, 1) to (2, 2) meet the 2 by 2
    // source; the rest keeps its white.
    dst.dc->BitBlt(0, 0, 4, 4, src.dc, -1, -1, plat::RopSrcCopy);
    EXPECT_EQ(dst.At(0, 0), kWhite);
    EXPECT_EQ(dst.At(1, 1), kRed);
    EXPECT_EQ(dst.At(2, 2), kRed);
    EXPECT_EQ(dst.At(3, 3), kWhite);
    EXPECT_FALSE(dst.dc->BitBlt(0, 0, 4, 4, nullptr, 0, 0, plat::RopSrcCopy));
}

TEST(GfxBlit, StretchDoublesAndMirrors) {
    Canvas src(2, 2);
    src.dc->SetPixel(0, 0, kRed);
    src.dc->SetPixel(1, 0, kBlue);
    src.dc->SetPixel(0, 1, kBlack);
    src.dc->SetPixel(1, 1, Green());
    Canvas dst(4, 4);
    dst.dc->StretchBlt(0, 0, 4, 4, src.dc, 0, 0, 2, 2, plat::RopSrcCopy);
    const ColorRef want[2][2] = {{kRed, kBlue}, {kBlack, Green()}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.At(x, y), want[y / 2][x / 2]) << x << "," << y;
    Canvas mirrored(2, 2);
    // A negative width runs leftwards from x = 1, so the source's left column lands on column 1
    // and its right column on column 0.
    mirrored.dc->StretchBlt(1, 0, -2, 2, src.dc, 0, 0, 2, 2, plat::RopSrcCopy);
    EXPECT_EQ(mirrored.At(0, 0), kBlue);
    EXPECT_EQ(mirrored.At(1, 0), kRed);
    Canvas shrunk(1, 1);
    shrunk.dc->StretchBlt(0, 0, 1, 1, src.dc, 0, 0, 2, 2, plat::RopSrcCopy);
    // Which source pixel survives the shrinking is left open; none of the four is white, so white
    // would mean nothing was drawn.
    EXPECT_NE(shrunk.At(0, 0), kWhite);
}

TEST(GfxBlit, SourceOriginIsHonoured) {
    plat::Bitmap screen(10, 10, plat::PixelFromColor(kWhite));
    screen.Set(7, 6, plat::PixelFromColor(kRed));
    plat::Dc* win = plat::CreateSurfaceDc(&screen);
    win->SetDeviceOrigin(5, 5);
    Canvas dst(3, 3);
    // Screen (7, 6) is (2, 1) in the window, and with the source starting at (1, 0) it arrives at
    // (1, 1).
    dst.dc->BitBlt(0, 0, 3, 3, win, 1, 0, plat::RopSrcCopy);  // (1,0) of the window = (6,5)
    EXPECT_EQ(dst.At(1, 1), kRed);
    plat::DeleteDc(win);
}

TEST(GfxBlit, PatBltInvertsAndFills) {
    Canvas cv(4, 4);
    cv.dc->PatBlt(0, 0, 2, 2, plat::RopDstInvert);
    EXPECT_EQ(cv.At(1, 1), kBlack);
    EXPECT_EQ(cv.At(2, 2), kWhite);
    // PatBlt has no source to offer, so an operation that needs one is refused.
    EXPECT_FALSE(cv.dc->PatBlt(0, 0, 2, 2, plat::RopSrcCopy));
}
