// Pixel-for-pixel checks of the 2-D drawing primitives.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx_test_util.h"

using namespace gfxtest;
using plat::Point;
using Pixels = std::set<std::pair<int, int>>;

TEST(GfxLine, LeavesOutItsEndPoint) {
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {{0, 0, 3, 0}, {3, 0, 0, 0}, {5, 1, 5, 7}, {1, 1, 6, 6}, {7, 7, 2, 4}, {0, 9, 9, 0}};
    for (const Case& c : cases) {
        Canvas cv(12, 12);
        // The pen is black on a white canvas, so Changed returns just the pixels of the line.
        cv.With(plat::PenSolid, kBlack, kWhite, [&](plat::Dc& dc) {
            dc.MoveTo(c.x1, c.y1);
            dc.LineTo(c.x2, c.y2);
        });
        Pixels got = cv.Changed();
        // A line sets one pixel for each step along its longer axis, with the end left out. From
        // (7, 7) to (2, 4) the distances are 5 and 3, which makes 5 pixels.
        int n = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
        EXPECT_EQ(static_cast<int>(got.size()), n) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
        EXPECT_TRUE(got.count({c.x1, c.y1}));
        EXPECT_FALSE(got.count({c.x2, c.y2}));
    }
}

TEST(GfxLine, ThreePixelsFromZeroToThree) {
    Canvas cv(8, 3);
    cv.With(plat::PenSolid, kRed, kWhite, [](plat::Dc& dc) {
        dc.MoveTo(0, 0);
        dc.LineTo(3, 0);
    });
    EXPECT_EQ(cv.Changed(), (Pixels{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(cv.At(0, 0), kRed);
}

TEST(GfxLine, DottedPenAlternatesThreeOnThreeOff) {
    for (int mode : {plat::BkTransparent, plat::BkOpaque}) {
        Canvas cv(20, 1);
        cv.dc->SetBkMode(mode);
        // Set in both modes, so that the transparent run also shows that the background colour is
        // ignored there.
        cv.dc->SetBkColor(kBlue);
        cv.With(plat::PenDot, kBlack, kWhite, [](plat::Dc& dc) {
            dc.MoveTo(0, 0);
            dc.LineTo(19, 0);
        });
        for (int x = 0; x < 19; ++x) {
            // Columns 0 to 2 are on, 3 to 5 off, and so on; column 18 is in group 6 and on again.
            bool on = (x / 3) % 2 == 0;
            // An opaque background paints the gaps of the pen, a transparent one leaves what was
            // there.
            ColorRef gap = mode == plat::BkOpaque ? kBlue : kWhite;
            EXPECT_EQ(cv.At(x, 0), on ? kBlack : gap) << "x=" << x << " mode=" << mode;
        }
        // The end point is left out with dotted pens too: column 19 is in group 6, so it would be
        // black if it were drawn.
        EXPECT_EQ(cv.At(19, 0), kWhite);
    }
}

TEST(GfxLine, DashPatternContinuesAcrossJoinedLines) {
    Canvas cv(20, 1);
    cv.dc->SetBkMode(plat::BkTransparent);
    cv.With(plat::PenDot, kBlack, kWhite, [](plat::Dc& dc) {
        dc.MoveTo(0, 0);
        // Stops before column 4, one pixel into a gap. The next line starts at column 4 and must
        // go on with the gap over 4 and 5; a pattern starting afresh would paint 4 to 6 black.
        dc.LineTo(4, 0);
        dc.LineTo(12, 0);
    });
    for (int x = 0; x < 12; ++x) EXPECT_EQ(cv.At(x, 0), (x / 3) % 2 == 0 ? kBlack : kWhite) << x;
}

TEST(GfxLine, WidePensAreSolidAndThick) {
    Canvas cv(12, 7);
    plat::GdiHandle pen = plat::CreatePen(plat::PenDot, 3, kBlack);
    plat::PenInfo info;
    ASSERT_TRUE(plat::GetPenInfo(pen, &info));
    // A pen wider than one pixel becomes solid when it is created, so the dotted style asked for
    // is not what GetPenInfo reports.
    EXPECT_EQ(info.style, plat::PenSolid);
    plat::GdiHandle old = cv.dc->Select(pen);
    cv.dc->MoveTo(2, 3);
    cv.dc->LineTo(9, 3);
    cv.dc->Select(old);
    plat::DeleteObject(pen);
    // Width 3 about row 3 covers rows 2 to 4, and rows 1 and 5 stay white. Only columns 2 to 8 are
    // looked at, which leaves the shape of the line's ends open.
    for (int x = 2; x < 9; ++x)
        for (int y = 2; y <= 4; ++y) EXPECT_EQ(cv.At(x, y), kBlack) << x << "," << y;
    EXPECT_EQ(cv.At(5, 1), kWhite);
    EXPECT_EQ(cv.At(5, 5), kWhite);
}

TEST(GfxRect, OnePixelRectangleSetsOnePixel) {
    Canvas cv(6, 6);
    // Right and bottom are exclusive, so this box is the single pixel (2, 2).
    cv.With(plat::PenSolid, kRed, kRed, [](plat::Dc& dc) { dc.Rectangle(2, 2, 3, 3); });
    EXPECT_EQ(cv.Changed(), (Pixels{{2, 2}}));
}

TEST(GfxRect, OutlineOnBorderPixelsAndBrushInside) {
    Canvas cv(10, 10);
    cv.With(plat::PenSolid, kBlack, kRed, [](plat::Dc& dc) { dc.Rectangle(1, 2, 6, 8); });
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The box (1, 2, 6, 8) with its right and bottom edges left out: columns 1 to 5, rows
            // 2 to 7.
            bool inBox = x >= 1 && x <= 5 && y >= 2 && y <= 7;
            bool border = inBox && (x == 1 || x == 5 || y == 2 || y == 7);
            ColorRef want = border ? kBlack : inBox ? kRed : kWhite;
            EXPECT_EQ(cv.At(x, y), want) << x << "," << y;
        }
}

TEST(GfxRect, HollowBrushLeavesInsideAndNullPenFillsWholeBox) {
    Canvas cv(10, 10);
    // The last argument asks With for a hollow brush, so the white passed as brush colour is not
    // used. A white brush could not be told from an untouched inside only by colour, but the
    // hollow one is the case meant here.
    cv.With(plat::PenSolid, kBlack, kWhite, [](plat::Dc& dc) { dc.Rectangle(0, 0, 5, 5); }, true);
    EXPECT_EQ(cv.At(2, 2), kWhite);
    EXPECT_EQ(cv.At(4, 4), kBlack);
    Canvas cv2(10, 10);
    plat::GdiHandle brush = plat::CreateSolidBrush(kRed);
    plat::GdiHandle ob = cv2.dc->Select(brush);
    // Without a pen the brush also takes the pixels where the outline would be, hence 5 * 5 = 25
    // pixels and red at the corner (4, 4). The stock pen is put back but not deleted.
    plat::GdiHandle op = cv2.dc->Select(plat::GetStockObject(plat::StockObject::NullPen));
    cv2.dc->Rectangle(0, 0, 5, 5);
    cv2.dc->Select(ob);
    cv2.dc->Select(op);
    plat::DeleteObject(brush);
    EXPECT_EQ(cv2.Changed(kWhite).size(), 25u);
    EXPECT_EQ(cv2.At(4, 4), kRed);
}

TEST(GfxRect, FillRectCoversLeftTopButNotRightBottom) {
    Canvas cv(8, 8);
    cv.dc->FillRectColor({1, 1, 4, 3}, kBlue);
    // Columns 1 to 3 and rows 1 to 2, six pixels in all.
    Pixels want;
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 4; ++x) want.insert({x, y});
    EXPECT_EQ(cv.Changed(), want);
}

TEST(GfxEllipse, InscribedInBoxAndSymmetric) {
    Canvas cv(13, 13);
    // The box covers pixels 1 to 11, an odd width, so there is one middle pixel at 6 on each side.
    // The hollow brush leaves only the outline in Changed.
    cv.With(plat::PenSolid, kBlack, kWhite, [](plat::Dc& dc) { dc.Ellipse(1, 1, 12, 12); }, true);
    Pixels got = cv.Changed();
    // Touches the four sides of the box 1..11 at their middles, never its corners.
    for (auto p : {std::pair{6, 1}, std::pair{1, 6}, std::pair{11, 6}, std::pair{6, 11}}) EXPECT_TRUE(got.count(p));
    EXPECT_FALSE(got.count({1, 1}));
    EXPECT_EQ(cv.At(6, 6), kWhite);  // inside untouched
    for (auto [x, y] : got) {
        EXPECT_GE(x, 1);
        EXPECT_LE(x, 11);
        // Mirroring about the centre 6 turns x into 12 - x, so 1 becomes 11. Swapping x and y
        // works as well because the box is square.
        EXPECT_TRUE(got.count({12 - x, y}));  // mirror images
        EXPECT_TRUE(got.count({x, 12 - y}));
        EXPECT_TRUE(got.count({y, x}));
    }
    // Closed outline: every pixel has an 8-neighbour on each side, none is isolated.
    for (auto [x, y] : got) {
        int n = 0;
        // Counts the neighbours in the 3 by 3 block, leaving out the pixel itself. Fewer than two
        // would mean a loose end or a gap.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && got.count({x + dx, y + dy})) ++n;
        EXPECT_GE(n, 2) << x << "," << y;
    }
}

TEST(GfxEllipse, FilledWithBrushInsideOutline) {
    Canvas cv(12, 10);
    cv.With(plat::PenSolid, kBlack, kRed, [](plat::Dc& dc) { dc.Ellipse(0, 0, 12, 10); });
    // The box covers columns 0 to 11 and rows 0 to 9: (6, 5) is near the middle, (0, 5) on the
    // left side, and the corners lie outside the curve.
    EXPECT_EQ(cv.At(6, 5), kRed);
    EXPECT_EQ(cv.At(0, 5), kBlack);
    EXPECT_EQ(cv.At(0, 0), kWhite);
    EXPECT_EQ(cv.At(11, 9), kWhite);
}

TEST(GfxArc, CounterClockwiseBetweenItsRays) {
    // Circle of radius 8 about (10, 10); from the ray to the east to the ray to the north:
    // the upper right quarter (y grows downwards on the screen).
    Canvas cv(21, 21);
    // The last two points only give directions from the centre and need not be on the curve: (20,
    // 10) is due east and (10, 0) due north, both beyond the radius of 8.
    cv.With(plat::PenSolid, kBlack, kWhite, [](plat::Dc& dc) { dc.Arc(2, 2, 19, 19, 20, 10, 10, 0); });
    Pixels got = cv.Changed();
    ASSERT_FALSE(got.empty());
    for (auto [x, y] : got) {
        EXPECT_GE(x, 10) << x << "," << y;
        EXPECT_LE(y, 10) << x << "," << y;
    }
    EXPECT_TRUE(got.count({18, 10}));
    EXPECT_TRUE(got.count({10, 2}));
    // The rays the other way round give the other three quarters.
    Canvas rest(21, 21);
    rest.With(plat::PenSolid, kBlack, kWhite, [](plat::Dc& dc) { dc.Arc(2, 2, 19, 19, 10, 0, 20, 10); });
    Pixels other = rest.Changed();
    EXPECT_TRUE(other.count({2, 10}));
    EXPECT_TRUE(other.count({10, 18}));
    // (16, 4) is near the middle of the upper right quarter, where the circle passes at about 10 +
    // 5.7 and 10 - 5.7.
    EXPECT_FALSE(other.count({16, 4}));
    // Three quarters against one should be about three times the pixels; asking for more than
    // twice leaves room for end pixels and rounding.
    EXPECT_GT(other.size(), 2 * got.size());
}

TEST(GfxArc, PieFillsItsSector) {
    Canvas cv(21, 21);
    // The same box and rays as in the arc above, now closed by two radii and filled. (14, 6) is
    // about 5.7 from the centre, well inside the radius.
    cv.With(plat::PenSolid, kBlack, kRed, [](plat::Dc& dc) { dc.Pie(2, 2, 19, 19, 20, 10, 10, 0); });
    EXPECT_EQ(cv.At(14, 6), kRed);    // inside the upper right quarter
    EXPECT_EQ(cv.At(6, 14), kWhite);  // opposite quarter untouched
    EXPECT_EQ(cv.At(10, 10), kBlack);  // the centre lies on both radii
}

TEST(GfxPolygon, FillWithoutOutlineExcludesRightAndBottomEdges) {
    const Point square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    Canvas cv(8, 8);
    plat::GdiHandle brush = plat::CreateSolidBrush(kRed);
    plat::GdiHandle ob = cv.dc->Select(brush);
    // The null pen leaves the bare fill, so the edge rule of the fill can be seen without an
    // outline over it.
    plat::GdiHandle op = cv.dc->Select(plat::GetStockObject(plat::StockObject::NullPen));
    cv.dc->Polygon(square, 4);
    cv.dc->Select(ob);
    cv.dc->Select(op);
    plat::DeleteObject(brush);
    // Columns and rows 0 to 3: the pixels on the edges at 4 are not filled, which lets two
    // polygons share an edge without painting it twice.
    Pixels want;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) want.insert({x, y});
    EXPECT_EQ(cv.Changed(), want);
}

TEST(GfxPolygon, OutlinePassesThroughEveryVertex) {
    const Point tri[] = {{1, 1}, {9, 1}, {5, 7}};
    Canvas cv(11, 9);
    cv.With(plat::PenSolid, kBlack, kRed, [&](plat::Dc& dc) { dc.Polygon(tri, 3); });
    // LineTo leaves out its end point, so the corners are where a polygon outline could show
    // holes.
    for (const Point& p : tri) EXPECT_EQ(cv.At(p.x, p.y), kBlack);
    EXPECT_EQ(cv.At(5, 3), kRed);
    EXPECT_EQ(cv.At(1, 6), kWhite);
}

TEST(GfxMix, InvertModeInvertsEveryPixelOnceAndTwiceRestores) {
    Canvas cv(10, 10);
    // Red above and white below, so the inversion is checked on two colours: red 0x0000FF becomes
    // 0xFFFF00 and white becomes black.
    cv.dc->FillRectColor({0, 0, 10, 5}, kRed);
    plat::Bitmap before = cv.Pixels();
    // With R2Not the result depends only on what is already there, so the black pen and brush
    // leave no black of their own.
    cv.dc->SetMixMode(plat::R2Not);
    auto draw = [&] {
        cv.With(plat::PenSolid, kBlack, kBlack, [](plat::Dc& dc) {
            // Outline and inside must not overlap in this mode: a pixel touched by both would be
            // inverted twice and look untouched.
            dc.Rectangle(2, 2, 8, 8);
            // The first check below covers only the rectangle; this line in row 9 is covered by
            // the comparison after the second drawing.
            dc.MoveTo(0, 9);
            dc.LineTo(9, 9);
        });
    };
    draw();
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 8; ++x) {
            ColorRef was = plat::ColorFromPixel(before.At(x, y));
            EXPECT_EQ(cv.At(x, y), ~was & 0xFFFFFFu) << x << "," << y;
        }
    draw();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(cv.Pixels().At(x, y), before.At(x, y));
}

TEST(GfxFocusRect, InvertsEverySecondOutlinePixelAndUndoes) {
    Canvas cv(12, 12);
    // Right and bottom are exclusive, so the outline runs over columns 1 to 10 and rows 1 to 8.
    cv.dc->DrawFocusRect({1, 1, 11, 9});
    Pixels got = cv.Changed();
    for (auto [x, y] : got) {
        // The choice depends on the position and not on a count along the edge: pixels with an
        // even sum are inverted, starting with (1, 1).
        EXPECT_EQ((x + y) % 2, 0);
        EXPECT_TRUE(x == 1 || x == 10 || y == 1 || y == 8);
        EXPECT_EQ(cv.At(x, y), kBlack);
    }
    // A 10 by 8 outline has 2 * 10 + 2 * 8 - 4 = 32 pixels, the corners counted once.
    EXPECT_EQ(got.size(), 16u);  // half of the 32 outline pixels
    // Inverting the same pixels again brings the white back, which is how a focus rectangle is
    // taken away.
    cv.dc->DrawFocusRect({1, 1, 11, 9});
    EXPECT_TRUE(cv.Changed().empty());
}

TEST(GfxPixel, SetAndGetAndOutsideIsInvalid) {
    Canvas cv(4, 4);
    EXPECT_EQ(cv.dc->SetPixel(1, 2, plat::Rgb(10, 20, 30)), plat::Rgb(10, 20, 30));
    EXPECT_EQ(cv.dc->GetPixel(1, 2), plat::Rgb(10, 20, 30));
    // The bitmap is read directly here, so the value is compared with PixelRgb, the pixel form,
    // and not with the ColorRef from Rgb.
    EXPECT_EQ(cv.Pixels().At(1, 2), plat::PixelRgb(10, 20, 30));
    // Columns run from 0 to 3; outside them both calls answer with ClrInvalid.
    EXPECT_EQ(cv.dc->GetPixel(4, 0), plat::ClrInvalid);
    EXPECT_EQ(cv.dc->SetPixel(-1, 0, kBlack), plat::ClrInvalid);
}

TEST(GfxColor, ColorRefIsRedInTheLowByte) {
    EXPECT_EQ(plat::Rgb(255, 128, 0), 0x000080FFu);
    // Only the low eight bits of a component count, so 257 is the same as 1.
    EXPECT_EQ(plat::Rgb(256 + 1, 2, 3), plat::Rgb(1, 2, 3));
    EXPECT_EQ(plat::RedOf(0x00C0FFFF), 255);
    EXPECT_EQ(plat::BlueOf(0x00C0FFFF), 192);
    EXPECT_EQ(plat::ColorFromPixel(plat::PixelFromColor(0x00123456)), 0x00123456u);
}

// Every primitive drawn over the whole picture stays inside the clip.
TEST(GfxClip, EveryPrimitiveStaysInsideTheClipRectangle) {
    Canvas cv(40, 40);
    // Leaves columns 10 to 24 and rows 12 to 29. The figures below reach past it, and some past
    // the bitmap as well.
    cv.dc->IntersectClipRect({10, 12, 25, 30});
    cv.dc->SetBkMode(plat::BkOpaque);
    cv.dc->SetBkColor(kBlue);
    Canvas src(40, 40, kRed);
    // All primitives draw over one another, so nothing is said about the colours inside the clip;
    // the loop afterwards only looks for pixels changed outside it.
    cv.With(plat::PenSolid, kBlack, kRed, [&](plat::Dc& dc) {
        dc.MoveTo(0, 0);
        dc.LineTo(39, 39);
        dc.Rectangle(-5, -5, 50, 50);
        dc.Ellipse(0, 0, 40, 40);
        dc.Arc(0, 0, 40, 40, 0, 0, 0, 0);
        dc.Pie(0, 0, 40, 40, 40, 20, 20, 0);
        const Point poly[] = {{0, 20}, {20, 0}, {39, 20}, {20, 39}};
        dc.Polygon(poly, 4);
        dc.FillRectColor({0, 0, 40, 40}, kBlue);
        dc.InvertRect({0, 0, 40, 40});
        dc.DrawFocusRect({0, 0, 40, 40});
        dc.SetPixel(0, 0, kBlack);
        dc.BitBlt(0, 0, 40, 40, src.dc, 0, 0, plat::RopSrcCopy);
        dc.StretchBlt(0, 0, 40, 40, src.dc, 0, 0, 10, 10, plat::RopSrcInvert);
        dc.PatBlt(0, 0, 40, 40, plat::RopPatInvert);
        plat::Rect r{0, 0, 40, 40};
        // DtNoClip lifts the limit of the text rectangle only; the clip of the DC still holds.
        dc.DrawText("Clip me if you can, clip me", &r, plat::DtNoClip | plat::DtWordBreak);
        dc.TextOut(0, 14, "WWWWWWWWWWWWWWWW");
    });
    for (auto [x, y] : cv.Changed()) {
        EXPECT_TRUE(x >= 10 && x < 25 && y >= 12 && y < 30) << x << "," << y;
    }
    EXPECT_EQ(cv.dc->ClipBox(), (plat::Rect{10, 12, 25, 30}));
    // Column 9 is the first one to the left of the clip.
    EXPECT_FALSE(cv.dc->PtVisible(9, 12));
}

TEST(GfxClip, RegionsExcludedRectsAndRemoval) {
    Canvas cv(20, 10);
    plat::Region r(plat::Rect{0, 0, 5, 10});
    // Two strips with a gap between them, so the clip cannot be handled as a single rectangle.
    r.Unite(plat::Rect{15, 0, 20, 10});
    cv.dc->SelectClipRegion(&r);
    // Takes rows 0 and 1 out of the clip already selected, which is why row 1 stays white even
    // within the strips.
    cv.dc->ExcludeClipRect({0, 0, 20, 2});
    cv.dc->FillRectColor({0, 0, 20, 10}, kBlack);
    for (int x = 0; x < 20; ++x) {
        bool inside = x < 5 || x >= 15;
        EXPECT_EQ(cv.At(x, 1), kWhite);
        EXPECT_EQ(cv.At(x, 5), inside ? kBlack : kWhite) << x;
    }
    // A null region removes the clip, and the next fill reaches the whole picture.
    cv.dc->SelectClipRegion(nullptr);
    cv.dc->FillRectColor({0, 0, 20, 10}, kRed);
    // With red as background, Changed lists the pixels that are not red.
    EXPECT_EQ(cv.Changed(kRed).size(), 0u);
}

TEST(GfxClip, SurfaceDcWithOriginAndDeviceClip) {
    plat::Bitmap screen(50, 40, plat::PixelFromColor(kWhite));
    plat::Dc* dc = plat::CreateSurfaceDc(&screen);
    dc->SetDeviceOrigin(10, 5);
    // The device clip is given in positions of the surface, not relative to the origin set above,
    // and so is `visible` when the loop below asks it.
    plat::Region visible(plat::Rect{10, 5, 30, 25});
    visible.Subtract(plat::Rect{20, 5, 30, 15});  // another window covers the top right
    dc->SetDeviceClip(visible);
    dc->FillRectColor({0, 0, 100, 100}, kBlack);
    // Position (0, 0) of the DC is (10, 5) on the surface, the top left corner of what is visible.
    EXPECT_EQ(dc->SetPixel(0, 0, kRed), kRed);
    EXPECT_EQ(plat::ColorFromPixel(screen.At(10, 5)), kRed);
    EXPECT_EQ(dc->GetPixel(15, 5), plat::ClrInvalid);  // at (25, 10): covered
    int black = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) {
            bool want = visible.Contains(x, y);
            // Anything but white counts, so the pixel just set to red is part of the total in
            // `black`.
            if (plat::ColorFromPixel(screen.At(x, y)) != kWhite) {
                EXPECT_TRUE(want) << x << "," << y;
                ++black;
            }
        }
    EXPECT_EQ(black, 20 * 20 - 10 * 10);
    // ClipBox answers in the DC's own positions: 10 to 30 and 5 to 25 on the surface become 0 to
    // 20. It is the bounding box, so the covered corner does not show.
    EXPECT_EQ(dc->ClipBox(), (plat::Rect{0, 0, 20, 20}));
    plat::DeleteDc(dc);
}

TEST(GfxRegion, CombineAndCompareAsPixelSets) {
    plat::Region a(plat::Rect{0, 0, 10, 10}), b(plat::Rect{5, 5, 15, 15});
    auto area = [](const plat::Region& r) {
        int n = 0;
        // Adding up the areas gives the pixel count only as long as the rectangles of a region do
        // not overlap.
        for (const plat::Rect& q : r.Rects()) n += q.Width() * q.Height();
        return n;
    };
    // Each square has 100 pixels and they share 5 * 5 = 25: OR is 200 - 25, XOR is 200 - 50 and
    // the difference is 100 - 25.
    EXPECT_EQ(area(plat::Region::Combine(a, b, plat::RgnOr)), 175);
    EXPECT_EQ(area(plat::Region::Combine(a, b, plat::RgnAnd)), 25);
    EXPECT_EQ(area(plat::Region::Combine(a, b, plat::RgnXor)), 150);
    EXPECT_EQ(area(plat::Region::Combine(a, b, plat::RgnDiff)), 75);
    plat::Region twoHalves(plat::Rect{0, 0, 10, 5});
    twoHalves.Unite(plat::Rect{0, 5, 10, 10});
    // Regions put together in different ways are equal if they cover the same pixels.
    EXPECT_TRUE(twoHalves == a);
    EXPECT_FALSE(twoHalves == b);
    EXPECT_EQ(plat::Region::Combine(a, b, plat::RgnOr).Box(), (plat::Rect{0, 0, 15, 15}));
}

// Lines and curves reaching far outside the picture set the same pixels inside it as when
// the whole figure is drawn, and cost no more than the picture.
TEST(GfxClip, FarReachingFiguresMatchTheirWholeDrawing) {
    // A fixed seed gives the same figures on every run, so a failure can be repeated.
    unsigned seed = 12345;
    auto next = [&](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        // Both limits can occur: -150 to 210 makes 361 values. The shift drops the low bits, which
        // repeat quickly in a generator of this kind.
        return lo + static_cast<int>((seed >> 8) % static_cast<unsigned>(hi - lo + 1));
    };
    for (int n = 0; n < 60; ++n) {
        // Every third figure has a pattern, which must be in the right phase where the line enters
        // the small picture, although its start may lie far outside.
        int style = n % 3 == 0 ? plat::PenDashDot : plat::PenSolid;
        int x1 = next(-150, 210), y1 = next(-150, 210), x2 = next(-150, 210), y2 = next(-150, 210);
        Canvas small(60, 60), whole(400, 400);
        // Moves the coordinates -150 to 210 to 20 to 380, so the whole figure fits into the large
        // picture and serves as the reference.
        whole.dc->SetDeviceOrigin(170, 170);
        for (Canvas* c : {&small, &whole}) {
            c->dc->SetBkMode(plat::BkTransparent);
            c->With(style, kBlack, kRed, [&](plat::Dc& dc) {
                dc.MoveTo(x1, y1);
                dc.LineTo(x2, y2);
                // The corners come in any order, so x1 may be greater than x2; both canvases get
                // the same values.
                if (n % 4 == 1) dc.Ellipse(x1, y1, x2, y2);
            }, true);
        }
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ(small.At(x, y), whole.At(x + 170, y + 170))
                    << "figure " << n << " at " << x << "," << y << ": " << x1 << "," << y1 << " " << x2 << "," << y2;
    }
    Canvas cv(50, 50);
    cv.With(plat::PenSolid, kBlack, kRed, [](plat::Dc& dc) {
        // Each axis spans 2,000,000,000, which just fits a 32-bit int, while twice that or its
        // square does not.
        dc.MoveTo(-1000000000, -1000000000);
        dc.LineTo(1000000000, 1000000000);
        dc.Ellipse(-2000000, -2000000, 2000000, 2000000);
        // The box is so wide that near its middle, at x = 0, the top of the curve is flat and runs
        // along row 10 through the picture. It comes after the ellipse, whose fill covers the
        // earlier line, so the black at (10, 10) is owed to this arc.
        dc.Arc(-100000000, 10, 100000000, 90, 0, 0, 0, 0);
    });
    EXPECT_EQ(cv.At(10, 10), kBlack);
    EXPECT_EQ(cv.At(20, 25), kRed);  // inside the huge circle
}

// Builds with assertions (the sanitizer build) stop at a pixel position outside a bitmap; the
// checked accessors read 0 there and write nothing in every build.
TEST(GfxBitmapDeathTest, PositionsOutsideTheBitmapAreCaughtWhereAssertionsAreOn) {
    plat::Bitmap b(4, 3, 7);
    const struct {
        int x, y;
    } outside[] = {{4, 0}, {-1, 0}, {0, 3}, {0, -1}, {4, 2}};
    for (auto p : outside) {
        EXPECT_EQ(b.Get(p.x, p.y), 0u);
        // Writes 9 where the bitmap holds 7, so a write that strayed into it would show in the
        // loop below.
        b.Put(p.x, p.y, 9);
    }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(b.At(x, y), 7u);
#ifdef NDEBUG
    // The checks above have already run by now; only the ones that need assertions are skipped.
    GTEST_SKIP() << "assertions are off in this build";
#else
    // In this style the child process is forked and runs the statement straight away, without
    // starting the test program again.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (auto p : outside) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        // The pattern is looked for in the assertion's message, which quotes the failed condition,
        // so rewording that condition in Bitmap means changing the text here.
        EXPECT_DEATH(b.At(p.x, p.y), "Contains");
        EXPECT_DEATH(b.Set(p.x, p.y, 1), "Contains");
    }
    EXPECT_DEATH(b.Row(3), "height_");
    EXPECT_DEATH(b.Row(-1), "height_");
#endif
}
