// Text in a rectangle: prefixes, alignment, word break, ellipsis, extents and metrics.
#include <gtest/gtest.h>

#include "gfx_test_util.h"
#include "platform/font/font.h"

using namespace gfxtest;
using plat::Rect;

namespace {

// Bounding box of the pixels that differ from white (right and bottom exclusive).
Rect Ink(Canvas& cv) {
    // Starts inside out, so the first pixel sets all four sides; without ink it is returned like
    // this.
    Rect box{cv.w, cv.h, -1, -1};
    for (auto [x, y] : cv.Changed()) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
    }
    return box;
}

// Rows holding ink, grouped into bands of consecutive rows.
int InkBands(Canvas& cv) {
    std::vector<bool> rows(static_cast<std::size_t>(cv.h), false);
    for (auto [x, y] : cv.Changed()) rows[static_cast<std::size_t>(y)] = true;
    // A band starts at a row with ink whose predecessor has none. Rows 2 to 9 and 14 to 20 make
    // two bands, as two lines of text do when blank rows separate them.
    int bands = 0;
    for (int y = 0; y < cv.h; ++y)
        if (rows[static_cast<std::size_t>(y)] && (y == 0 || !rows[static_cast<std::size_t>(y - 1)])) ++bands;
    return bands;
}

// The rectangle comes by value, so whatever DrawText does to it stays here; the caller gets only
// the returned height.
int Draw(Canvas& cv, std::string_view text, Rect r, unsigned format) {
    cv.dc->SetBkMode(plat::BkTransparent);
    cv.dc->SetTextColor(kBlack);
    return cv.dc->DrawText(text, &r, format);
}

}  // namespace

TEST(GfxText, PrefixUnderlinesTheNextLetterAndMeasuresWithoutIt) {
    Canvas withPrefix(80, 20), plain(80, 20);
    const unsigned fmt = plat::DtSingleLine;
    Draw(withPrefix, "&File", {2, 2, 78, 18}, fmt);
    Draw(plain, "File", {2, 2, 78, 18}, fmt);
    Rect calc{0, 0, 100, 100};
    // DtCalcRect fits the rectangle to the text and draws nothing, so the picture can still be
    // compared with the plain one below.
    withPrefix.dc->DrawText("&File", &calc, fmt | plat::DtCalcRect);
    EXPECT_EQ(calc.Width(), plain.dc->TextExtent("File").cx);
    EXPECT_EQ(calc.Height(), plain.dc->GetTextMetrics().height);

    // The two pictures differ only in the underline: one row under the "F" only.
    const int fWidth = plain.dc->TextExtent("F").cx;
    const plat::TextMetrics tm = plain.dc->GetTextMetrics();
    std::set<int> rows;
    int underlined = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x) {
            if (withPrefix.At(x, y) == plain.At(x, y)) continue;
            // The text starts at (2, 2), so the cell of the F covers columns 2 to 2 + fWidth - 1,
            // and the rows below the baseline start at 2 + ascent.
            EXPECT_GE(x, 2);
            EXPECT_LT(x, 2 + fWidth) << "underline beyond the F at x=" << x;
            EXPECT_GT(y, 2 + tm.ascent - 1);
            EXPECT_LT(y, 2 + tm.height);
            rows.insert(y);
            ++underlined;
        }
    EXPECT_EQ(rows.size(), 1u);
    // Allows the underline to be one pixel shorter than the letter's advance.
    EXPECT_GE(underlined, fWidth - 1);
    // With no prefix handling the "&" is drawn and measured.
    Rect raw{0, 0, 100, 100};
    plain.dc->DrawText("&File", &raw, fmt | plat::DtCalcRect | plat::DtNoPrefix);
    EXPECT_EQ(raw.Width(), plain.dc->TextExtent("&File").cx);
    Rect doubled{0, 0, 100, 100};
    plain.dc->DrawText("A&&B", &doubled, fmt | plat::DtCalcRect);
    // A doubled "&" stands for one literal "&" and underlines nothing.
    EXPECT_EQ(doubled.Width(), plain.dc->TextExtent("A&B").cx);
}

TEST(GfxText, HorizontalAlignmentLandsWhereTheFlagsSay) {
    const Rect r{10, 5, 190, 25};
    Canvas probe(10, 10);
    const int w = probe.dc->TextExtent("Mimimi").cx;
    struct Case {
        unsigned format;
        // Where the first character's cell begins. The rectangle is 180 wide, so a text 40 wide
        // would start at 10 + 70 = 80 when centred and at 190 - 40 = 150 when set to the right.
        int penLeft;
    } cases[] = {
        {plat::DtLeft, r.left},
        {plat::DtCenter, r.left + (r.Width() - w) / 2},
        {plat::DtRight, r.right - w},
    };
    for (const Case& c : cases) {
        Canvas cv(200, 30);
        Draw(cv, "Mimimi", r, c.format | plat::DtSingleLine);
        Rect ink = Ink(cv);
        // Ink starts within a pixel or two of the pen and ends within its advance.
        EXPECT_GE(ink.left, c.penLeft) << c.format;
        EXPECT_LE(ink.left, c.penLeft + 2) << c.format;
        EXPECT_LE(ink.right, c.penLeft + w + 1) << c.format;
        EXPECT_GE(ink.right, c.penLeft + w - 2) << c.format;
    }
}

TEST(GfxText, VerticalCentreAndBottomWithSingleLine) {
    Canvas probe(10, 10);
    const plat::TextMetrics tm = probe.dc->GetTextMetrics();
    const Rect r{0, 0, 100, 60};
    Canvas top(100, 60), centre(100, 60), bottom(100, 60);
    EXPECT_EQ(Draw(top, "Hx", r, plat::DtSingleLine), tm.height);
    int centreBottom = Draw(centre, "Hx", r, plat::DtSingleLine | plat::DtVCenter);
    // DrawText returns the distance from the top of the rectangle to the bottom of the text, not
    // just the text's height. With a height of 16 that is 22 + 16 = 38 for centred text and 60 for
    // text at the bottom.
    EXPECT_EQ(centreBottom, (60 - tm.height) / 2 + tm.height);
    EXPECT_EQ(Draw(bottom, "Hx", r, plat::DtSingleLine | plat::DtBottom), 60);
    Rect a = Ink(top), b = Ink(centre), c = Ink(bottom);
    // Comparing two ink positions cancels the blank rows above the letters, which are the same in
    // all three pictures.
    EXPECT_EQ(b.top - a.top, (60 - tm.height) / 2);
    EXPECT_EQ(c.top - a.top, 60 - tm.height);
    // Without the single-line flag the text stays at the top.
    Canvas multi(100, 60);
    Draw(multi, "Hx", r, plat::DtVCenter);
    EXPECT_EQ(Ink(multi).top, a.top);
}

TEST(GfxText, WordBreakWrapsAtSpaces) {
    Canvas probe(10, 10);
    const plat::TextMetrics tm = probe.dc->GetTextMetrics();
    const int twoWords = probe.dc->TextExtent("alpha beta").cx;
    // Just wide enough for two words, so the third has to move to a second line.
    const Rect r{0, 0, twoWords + 2, 100};
    Rect calc = r;
    probe.dc->DrawText("alpha beta gamma", &calc, plat::DtWordBreak | plat::DtCalcRect);
    EXPECT_EQ(calc.Height(), 2 * tm.height);
    // The width is that of the longest line; the space at the break is not counted, nor is the
    // room left in the rectangle.
    EXPECT_EQ(calc.Width(), twoWords);
    Canvas cv(twoWords + 2, 100);
    EXPECT_EQ(Draw(cv, "alpha beta gamma", r, plat::DtWordBreak), 2 * tm.height);
    EXPECT_EQ(InkBands(cv), 2);
    // Narrower than any two words: one word a line.
    Rect narrow{0, 0, probe.dc->TextExtent("gamma").cx + 1, 100};
    probe.dc->DrawText("alpha beta gamma", &narrow, plat::DtWordBreak | plat::DtCalcRect);
    EXPECT_EQ(narrow.Height(), 3 * tm.height);
    // Line ends in the text always break; the single-line flag joins them.
    Rect lines{0, 0, 500, 100};
    // "\r\n" is one line end and "\n" alone is another; counted separately they would give four
    // lines.
    probe.dc->DrawText("one\r\ntwo\nthree", &lines, plat::DtCalcRect);
    EXPECT_EQ(lines.Height(), 3 * tm.height);
    Rect single{0, 0, 500, 100};
    probe.dc->DrawText("one\r\ntwo", &single, plat::DtCalcRect | plat::DtSingleLine);
    EXPECT_EQ(single.Height(), tm.height);
    // The line end is dropped and no space takes its place.
    EXPECT_EQ(single.Width(), probe.dc->TextExtent("onetwo").cx);
}

TEST(GfxText, EndEllipsisShortensToFit) {
    Canvas cv(200, 20);
    const int dots = cv.dc->TextExtent("...").cx;
    const Rect r{0, 0, 60, 20};
    Rect calc = r;
    cv.dc->DrawText("A caption much too long for its box", &calc, plat::DtSingleLine | plat::DtEndEllipsis | plat::DtCalcRect);
    EXPECT_LE(calc.Width(), 60);
    // The shortened text must also make use of the room: it may fall short of 60 by less than the
    // dots and one wide letter together.
    EXPECT_GT(calc.Width(), 60 - dots - cv.dc->TextExtent("W").cx);
    // DtNoClip makes sure that the ink ends in time because the text was shortened and not because
    // it was cut off at the edge.
    Draw(cv, "A caption much too long for its box", r, plat::DtSingleLine | plat::DtEndEllipsis | plat::DtNoClip);
    EXPECT_LE(Ink(cv).right, 60);
    // A text that fits is left alone.
    Rect fits{0, 0, 200, 20};
    cv.dc->DrawText("Short", &fits, plat::DtSingleLine | plat::DtEndEllipsis | plat::DtCalcRect);
    EXPECT_EQ(fits.Width(), cv.dc->TextExtent("Short").cx);
}

TEST(GfxText, ClippedToTheRectangleUnlessNoClip) {
    Canvas clipped(120, 30), free(120, 30);
    Draw(clipped, "WWWWWWWWWWWW", {5, 5, 30, 25}, plat::DtSingleLine);
    Draw(free, "WWWWWWWWWWWW", {5, 5, 30, 25}, plat::DtSingleLine | plat::DtNoClip);
    Rect a = Ink(clipped), b = Ink(free);
    EXPECT_LE(a.right, 30);
    EXPECT_GE(a.left, 5);
    // The same text without the limit has to run past column 30, or the clipped case would prove
    // nothing.
    EXPECT_GT(b.right, 30);
}

TEST(GfxText, OpaqueBackgroundFillsTheTextCell) {
    Canvas cv(100, 30);
    cv.dc->SetBkMode(plat::BkOpaque);
    cv.dc->SetBkColor(kBlue);
    cv.dc->SetTextColor(kWhite);
    cv.dc->TextOut(3, 4, "Hi");
    plat::Size ext = cv.dc->TextExtent("Hi");
    EXPECT_EQ(cv.At(3, 4), kBlue);
    // The extent is exclusive: this is the last pixel of the cell, and one further to the right or
    // below is still white.
    EXPECT_EQ(cv.At(3 + ext.cx - 1, 4 + ext.cy - 1), kBlue);
    EXPECT_EQ(cv.At(3 + ext.cx, 4), kWhite);
    EXPECT_EQ(cv.At(3, 4 + ext.cy), kWhite);
}

TEST(GfxText, MetricsAndExtents) {
    Canvas cv(10, 10);
    plat::TextMetrics tm = cv.dc->GetTextMetrics();
    EXPECT_EQ(tm.height, tm.ascent + tm.descent);
    EXPECT_EQ(tm.emPixels, plat::UiFontEmPixels);
    EXPECT_GE(tm.height, tm.emPixels);
    EXPECT_GT(tm.aveCharWidth, 0);
    plat::Size a = cv.dc->TextExtent("ab"), b = cv.dc->TextExtent("a"), c = cv.dc->TextExtent("b");
    // Advances simply add up for this pair, without any adjustment between the two letters.
    EXPECT_EQ(a.cx, b.cx + c.cx);
    EXPECT_EQ(a.cy, tm.height);
    EXPECT_EQ(cv.dc->TextExtent("").cx, 0);
    int widths[3];
    // Both ends of the range are included, so `widths` needs room for three values.
    ASSERT_TRUE(cv.dc->CharWidths('a', 'c', widths));
    EXPECT_EQ(widths[0], b.cx);
    EXPECT_EQ(widths[1], c.cx);
    EXPECT_GT(cv.dc->TextExtent("WWW").cx, cv.dc->TextExtent("iii").cx);
}

// Texts are UTF-8 and measured by character: a sequence of two to four bytes is one letter
// of its code's width; a stray byte that starts no sequence is the letter of code page 1252.
TEST(GfxText, TextIsMeasuredByWholeCharacters) {
    Canvas cv(10, 10);
    struct Case {
        // A hex escape takes in all hex digits that follow, so in "\xC4x" it ends before the x,
        // and in the first text before the n.
        const char* text;
        // The expected characters. Bytes C3 84 carry the bits 00011 and 000100, together 0xC4; a
        // lone 0x80 is the euro sign 0x20AC in code page 1252.
        std::vector<unsigned> codes;
    } cases[] = {
        {"\xC3\x84nderung", {0xC4, 'n', 'd', 'e', 'r', 'u', 'n', 'g'}},
        {"\xE2\x82\xAC 5", {0x20AC, ' ', '5'}},
        {"\xE2\x80\x94\xE2\x80\x9E", {0x2014, 0x201E}},
        {"\xC4x", {0xC4, 'x'}},  // a stray byte
        {"\x80", {0x20AC}},
    };
    for (const Case& c : cases) {
        int sum = 0;
        for (unsigned code : c.codes) {
            int w = 0;
            // A range of one code, so a single int is enough to receive the width.
            ASSERT_TRUE(cv.dc->CharWidths(code, code, &w));
            sum += w;
        }
        EXPECT_EQ(cv.dc->TextExtent(c.text).cx, sum) << c.text;
    }
}

TEST(GfxText, FontObjectsSizeAndUnderline) {
    Canvas cv(200, 60);
    plat::FontDesc d;
    // A negative height asks for the em size and not the cell height, so the metrics report 30 em
    // pixels.
    d.height = -30;
    d.underline = true;
    plat::GdiHandle f = plat::CreateFontHandle(d);
    ASSERT_NE(f, 0u);
    plat::GdiHandle old = cv.dc->Select(f);
    plat::TextMetrics tm = cv.dc->GetTextMetrics();
    EXPECT_EQ(tm.emPixels, 30);
    EXPECT_TRUE(tm.underline);
    cv.dc->SetBkMode(plat::BkTransparent);
    // The letter i has no part below the baseline, so a full row found there can only be the
    // underline.
    cv.dc->TextOut(0, 0, "ii");
    // The underline is a full row below the baseline.
    int underlineRow = -1;
    for (int y = tm.ascent; y < tm.height && underlineRow < 0; ++y) {
        bool full = true;
        // The first and last columns are left out, so an underline one pixel short at either end
        // still counts.
        for (int x = 1; x < cv.dc->TextExtent("ii").cx - 1; ++x) full = full && cv.At(x, y) != kWhite;
        if (full) underlineRow = y;
    }
    // The value is still -1 if no full row was found, which fails here.
    EXPECT_GE(underlineRow, tm.ascent);
    cv.dc->Select(old);
    EXPECT_TRUE(plat::DeleteObject(f));
}
