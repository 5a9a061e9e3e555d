// Font families, glyph outlines in the native TrueType layout, widths and metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/font/font.h"
#include "platform/font/glyph_outline.h"
#include "platform/gfx/dc.h"

using namespace plat;

namespace {

// A memory DC with a TrueType font of em height `em` selected.
struct FontDc {
    Dc* dc = CreateMemoryDc();
    GdiHandle font = 0, old = 0;
    explicit FontDc(int em, const char* face = "DejaVu Sans") {
        FontDesc d;
        // A negative height asks for the em height; a positive one would mean the whole cell,
        // ascent plus descent.
        d.height = -em;
        d.face = face;
        font = CreateFontHandle(d);
        old = dc->Select(font);
    }
    ~FontDc() {
        // The old font goes back first: a font must not be deleted while a DC still has it
        // selected, and the DC goes last because Select needs it.
        dc->Select(old);
        DeleteObject(font);
        DeleteDc(dc);
    }
    // Asks twice: without a buffer for the size, then with one for the data. Both calls must
    // report the same size, and the buffer must have it too, before the bytes are decoded. Callers
    // that do not want the metrics pass null and a local takes them.
    std::vector<OutlineContour> Outline(unsigned code, GlyphMetrics* gm = nullptr) {
        GlyphMetrics local;
        long size = dc->GlyphOutline(code, gm ? gm : &local, nullptr);
        std::vector<std::uint8_t> buf;
        EXPECT_EQ(dc->GlyphOutline(code, gm ? gm : &local, &buf), size);
        EXPECT_EQ(static_cast<long>(buf.size()), size);
        std::vector<OutlineContour> contours;
        EXPECT_TRUE(DecodeNativeOutline(buf, &contours));
        return contours;
    }
};

struct P {
    double x, y;
};

// The contour's points as drawn: start, then every record's points (splines sampled finely,
// with their implied on-curve points), as 3-D text reads them.
std::vector<P> Flatten(const OutlineContour& c) {
    std::vector<P> pts{{FixedToDouble(c.startX), FixedToDouble(c.startY)}};
    for (const OutlineCurve& curve : c.curves) {
        std::size_t n = curve.xy.size() / 2;
        auto at = [&](std::size_t i) { return P{FixedToDouble(curve.xy[2 * i]), FixedToDouble(curve.xy[2 * i + 1])}; };
        if (curve.type == TtPrimLine) {
            for (std::size_t i = 0; i < n; ++i) pts.push_back(at(i));
            continue;
        }
        // In a spline record every point but the last is a control point. With n = 3, the first
        // piece bends towards point 0 and ends midway between points 0 and 1; the second starts
        // there, bends towards point 1 and ends on point 2.
        for (std::size_t j = 0; j + 1 < n; ++j) {
            P p0 = pts.back(), b = at(j), e = j + 2 < n ? P{(at(j).x + at(j + 1).x) / 2, (at(j).y + at(j + 1).y) / 2} : at(j + 1);
            // k starts at 1 as p0 is already in the list. At k = 8 t is exactly 1 and the point is
            // e itself, where the next piece starts.
            for (int k = 1; k <= 8; ++k) {
                double t = k / 8.0;
                pts.push_back({(1 - t) * (1 - t) * p0.x + 2 * (1 - t) * t * b.x + t * t * e.x,
                               (1 - t) * (1 - t) * p0.y + 2 * (1 - t) * t * b.y + t * t * e.y});
            }
        }
    }
    return pts;
}

// Shoelace sum; the modulo joins the last point to the first. With y up, anticlockwise is
// positive: (0,0), (1,0), (1,1) gives 0.5, and the reverse order -0.5.
double SignedArea(const std::vector<P>& pts) {
    double a = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const P& p = pts[i];
        const P& q = pts[(i + 1) % pts.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

}  // namespace

TEST(FontFamilies, ListsTheSystemTrueTypeFamiliesSortedOnce) {
    std::vector<std::string> families = ListTrueTypeFamilies();
    ASSERT_FALSE(families.empty());
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
    EXPECT_NE(FindFontFile(UiFontDesc()).find("DejaVuSans"), std::string::npos);
}

TEST(FontOutline, LetterOHasTwoContoursOfOppositeWinding) {
    FontDc f(250);
    std::vector<OutlineContour> o = f.Outline('o');
    ASSERT_EQ(o.size(), 2u);
    double a0 = SignedArea(Flatten(o[0])), a1 = SignedArea(Flatten(o[1]));
    // The product is negative just when the two areas have opposite signs; a zero area fails too.
    EXPECT_LT(a0 * a1, 0) << a0 << " " << a1;
    // The outer contour (larger area) runs clockwise with y up.
    EXPECT_LT(std::abs(a0) > std::abs(a1) ? a0 : a1, 0);
    for (const OutlineContour& c : o)
        for (const OutlineCurve& curve : c.curves) EXPECT_TRUE(curve.type == TtPrimLine || curve.type == TtPrimQSpline);
}

TEST(FontOutline, LetterLHasOneContourAtTheRequestedHeight) {
    FontDc f(250);
    GlyphMetrics gm;
    std::vector<OutlineContour> l = f.Outline('l', &gm);
    ASSERT_EQ(l.size(), 1u);
    std::vector<P> pts = Flatten(l[0]);
    double ymin = 1e9, ymax = -1e9, xmin = 1e9, xmax = -1e9;
    for (const P& p : pts) {
        ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
        xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
    }
    // The "l" rises from the baseline to the ascender: about three quarters of the em.
    EXPECT_NEAR(ymin, 0.0, 0.5);
    EXPECT_GT(ymax, 0.65 * 250);
    EXPECT_LT(ymax, 0.85 * 250);
    EXPECT_NEAR(gm.originY, std::ceil(ymax), 1.0);
    EXPECT_NEAR(gm.originX, std::floor(xmin), 1.0);
    EXPECT_NEAR(static_cast<double>(gm.blackBoxX), xmax - xmin, 2.0);
    // Twice the height gives twice the coordinates, in 16.16 fixed point.
    FontDc g(500);
    std::vector<OutlineContour> l2 = g.Outline('l');
    ASSERT_EQ(l2.size(), 1u);
    // The tolerance is 2048 raw units, or 1/32 pixel, which leaves room for rounding of the
    // outline at either size.
    EXPECT_NEAR(FixedRaw(l2[0].startX), 2.0 * FixedRaw(l[0].startX), 2.0 * 65536 / 64);
    EXPECT_NEAR(FixedRaw(l2[0].startY), 2.0 * FixedRaw(l[0].startY), 2.0 * 65536 / 64);
}

TEST(FontOutline, ContoursEndOnTheirStartOnlyThroughSplines) {
    FontDc f(250);
    for (unsigned c : {'a', 'b', 'c', 'O', 'A', 'H', '8'}) {
        for (const OutlineContour& o : f.Outline(c)) {
            ASSERT_FALSE(o.curves.empty());
            const OutlineCurve& last = o.curves.back();
            // The last pair in xy is where drawing stops. Raw values are compared, so a line
            // ending even 1/65536 pixel from the start passes.
            Fixed ex = last.xy[last.xy.size() - 2], ey = last.xy.back();
            bool atStart = FixedRaw(ex) == FixedRaw(o.startX) && FixedRaw(ey) == FixedRaw(o.startY);
            if (last.type == TtPrimLine) { EXPECT_FALSE(atStart) << "char " << c; }  // closed implicitly
        }
    }
}

TEST(FontOutline, BlankHasNoOutlineButWidths) {
    FontDc f(250);
    GlyphMetrics gm;
    EXPECT_EQ(f.dc->GlyphOutline(' ', &gm, nullptr), 0);
    AbcWidth abc[2];
    ASSERT_TRUE(f.dc->CharAbcWidths(' ', '!', abc));
    int widths[2];
    ASSERT_TRUE(f.dc->CharWidths(' ', '!', widths));
    // The space before, the black part and the space after add up to the advance width. b is
    // unsigned, so the cast keeps the sum in signed arithmetic, where a or c may be negative.
    EXPECT_EQ(abc[0].a + static_cast<int>(abc[0].b) + abc[0].c, widths[0]);
    EXPECT_EQ(abc[1].a + static_cast<int>(abc[1].b) + abc[1].c, widths[1]);
    EXPECT_GT(widths[0], 0);
    EXPECT_GT(abc[1].b, 0u);
}

TEST(FontOutline, UnicodeCodesPickTheirLetters) {
    FontDc f(100);
    // U+00C4 is A with diaeresis: the A's contours plus two dots; U+20AC is the euro sign.
    EXPECT_EQ(f.Outline(0xC4).size(), f.Outline('A').size() + 2);
    EXPECT_GT(f.dc->GlyphOutline(0x20AC, nullptr, nullptr), 0);
}

TEST(FontFixed, ValuesRoundTripWithSignedIntegerAndUnsignedFraction) {
    // The number is value + fract / 65536 with value rounded down, so -2.25 is stored as -3 and
    // 0xC000, which is 0.75.
    struct Case {
        double v;
        std::uint16_t fract;
        std::int16_t value;
    } cases[] = {{1.5, 0x8000, 1}, {-0.5, 0x8000, -1}, {-2.25, 0xC000, -3}, {0.0, 0, 0}, {123.0, 0, 123}};
    for (const Case& c : cases) {
        Fixed f = FixedFromDouble(c.v);
        EXPECT_EQ(f.fract, c.fract) << c.v;
        EXPECT_EQ(f.value, c.value) << c.v;
        EXPECT_DOUBLE_EQ(FixedToDouble(f), c.v);
        EXPECT_EQ(FixedRaw(f), static_cast<std::int32_t>(std::lround(c.v * 65536)));
    }
}

TEST(FontFixed, EncodedOutlinesDecodeAndBrokenOnesAreRefused) {
    OutlineContour c;
    c.startX = FixedFromDouble(1);
    c.startY = FixedFromDouble(2);
    c.curves.push_back({TtPrimLine, {FixedFromDouble(3), FixedFromDouble(4)}});
    c.curves.push_back({TtPrimQSpline, {FixedFromDouble(5), FixedFromDouble(6), FixedFromDouble(1), FixedFromDouble(2)}});
    std::vector<std::uint8_t> buf;
    EncodeNativeOutline({c, c}, &buf);
    // Per contour: 16 bytes of header with the start point, 4 + 8 for the line record and its one
    // point, 4 + 16 for the spline and its two, 48 in all.
    ASSERT_EQ(buf.size(), 2u * (16 + 4 + 8 + 4 + 16));
    EXPECT_EQ(buf[0], 48);  // cb of the first polygon
    EXPECT_EQ(buf[4], TtPolygonType);
    std::vector<OutlineContour> back;
    ASSERT_TRUE(DecodeNativeOutline(buf, &back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].curves[1].type, TtPrimQSpline);
    EXPECT_EQ(FixedToDouble(back[1].curves[1].xy[1]), 6.0);
    // 1 and 15 end inside the first header, 20 after the line record's own header, 47 one byte
    // short of the first polygon and 60 inside the second header. A cut at 48 would leave one
    // whole polygon.
    for (std::size_t cut : {1u, 15u, 20u, 47u, 60u}) {
        std::vector<std::uint8_t> broken(buf.begin(), buf.begin() + static_cast<long>(cut));
        EXPECT_FALSE(DecodeNativeOutline(broken, &back)) << cut;
    }
    std::vector<std::uint8_t> badCount = buf;
    // Byte 18 is the low byte of the count, after the 16-byte header and the 2-byte record type.
    // 200 points need 1600 bytes, far beyond the 96 in the buffer.
    badCount[18] = 200;  // the line record claims 200 points
    EXPECT_FALSE(DecodeNativeOutline(badCount, &back));
}

TEST(FontMetrics, HeightsInBothSenses) {
    FontDesc em;
    em.height = -250;
    auto a = FontInstance::Open(em);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Metrics().emPixels, 250);
    FontDesc cell;
    cell.height = 40;  // ascent + descent
    auto b = FontInstance::Open(cell);
    ASSERT_TRUE(b);
    // 40 covers ascent and descent together, so the em comes out smaller; a pixel is allowed for
    // rounding.
    EXPECT_NEAR(b->Metrics().height, 40, 1);
    EXPECT_LT(b->Metrics().emPixels, 40);
    FontDesc unknown;
    unknown.face = "No Such Family Anywhere";
    unknown.height = -12;
    EXPECT_TRUE(FontInstance::Open(unknown));  // fontconfig substitutes a family
    FontDesc bold = em;
    bold.weight = 700;
    auto c = FontInstance::Open(bold);
    ASSERT_TRUE(c);
    EXPECT_GT(c->Advance(U'm'), a->Advance(U'm'));
}

TEST(FontFamilies, StylesOfAFamily) {
    std::vector<FontStyleInfo> styles = ListFamilyStyles("DejaVu Sans");
    auto has = [&](int weight, bool italic) {
        for (const FontStyleInfo& s : styles)
            if (s.weight == weight && s.italic == italic) return true;
        return false;
    };
    EXPECT_TRUE(has(400, false));
    EXPECT_TRUE(has(700, false));
    EXPECT_TRUE(has(400, true));
    // Unlike opening a font, listing styles substitutes nothing for an unknown family.
    EXPECT_TRUE(ListFamilyStyles("No Such Family Anywhere").empty());
}
