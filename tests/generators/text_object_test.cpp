// 3-D text from glyph outlines: reading native outline buffers, laying out the characters,
// nesting contours into parts, and building the text object from hand-made tables and from a
// real font (DejaVu Sans, installed with the build's packages).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "builder_fixture.h"
#include "generators/extrusion_builder.h"
#include "generators/generator_settings.h"
#include "generators/glyph_outlines.h"
#include "generators/text_object.h"
#include "model/object_bounds.h"
#include "model/tree_rows.h"
#include "platform/font/font.h"
#include "platform/font/glyph_outline.h"
#include "platform/font/text_encoding.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "viewport/viewport_color_bytes.h"

namespace {

using builder_test::BuilderTest;
using builder_test::NameBoxes;

struct XY {
    double x = 0, y = 0;
};
using Outline = std::vector<XY>;

plat::Fixed F(double v) { return plat::FixedFromDouble(v); }

plat::OutlineCurve Curve(std::uint16_t type, const Outline& points) {
    plat::OutlineCurve c;
    c.type = type;
    for (const XY& p : points) c.xy.push_back(F(p.x)), c.xy.push_back(F(p.y));
    return c;
}

plat::OutlineContour Polygon(XY start, std::vector<plat::OutlineCurve> curves) {
    plat::OutlineContour c;
    c.startX = F(start.x), c.startY = F(start.y);
    c.curves = std::move(curves);
    return c;
}

std::vector<std::uint8_t> Encode(const std::vector<plat::OutlineContour>& contours) {
    std::vector<std::uint8_t> buffer;
    plat::EncodeNativeOutline(contours, &buffer);
    return buffer;
}

// The points of glyph contour c.
Outline ContourPoints(int c) {
    Outline out;
    for (int p = GlyphContourFirst[c]; p <= GlyphContourLast[c]; ++p) out.push_back({GlyphX[p], GlyphY[p]});
    return out;
}

XY Bezier(XY a, XY c, XY e, double t) {
    const double u = 1 - t;
    return {u * u * a.x + 2 * u * t * c.x + t * t * e.x, u * u * a.y + 2 * u * t * c.y + t * t * e.y};
}

void ExpectPoints(const Outline& got, const Outline& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k].x, want[k].x, 1e-4) << "point " << k;
        EXPECT_NEAR(got[k].y, want[k].y, 1e-4) << "point " << k;
    }
}

// A clockwise square (y up) starting at its lower left corner.
Outline Square(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

class TextObjectTest : public BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        AllocateTextGlyphTables(true);
        TextSplineSteps = 3;
        TextBevelPercent = 10;
        TextBevelFront = TextBevelBack = 0;
        TextShowPoints = 1;
        TextObjectString = "abc";
        DialogModified = 0;
        TreeChanged = 0;
    }
    void TearDown() override {
        AllocateTextGlyphTables(false);
        BuilderTest::TearDown();
    }

    // A character as the reader leaves it: its contours' points and its widths.
    static void AddChar(const std::vector<Outline>& contours, int a, int b, int c) {
        GlyphCharRecord r;
        r.firstPoint = GlyphPointCount + 1;
        for (const Outline& contour : contours) {
            ++GlyphLastContour;
            if (GlyphLastContour >= static_cast<int>(GlyphContourFirst.size())) {
                GlyphContourFirst.resize(GlyphLastContour + 1);
                GlyphContourLast.resize(GlyphLastContour + 1);
                ContourParent.resize(GlyphLastContour + 1);
            }
            GlyphContourFirst[GlyphLastContour] = GlyphPointCount + 1;
            for (const XY& p : contour) AppendGlyphPoint(p.x, p.y);
            GlyphContourLast[GlyphLastContour] = GlyphPointCount;
            if (r.firstContour == -1) r.firstContour = GlyphLastContour;
            r.lastContour = GlyphLastContour;
        }
        r.lastPoint = GlyphPointCount;
        r.a = a, r.b = b, r.c = c;
        ++GlyphCharCount;
        if (GlyphCharCount >= static_cast<int>(GlyphChars.size())) GlyphChars.resize(GlyphCharCount + 1);
        GlyphChars[GlyphCharCount] = r;
    }
    static void ClearChars() {
        ClearGlyphText();
        GlyphX.assign(101, 0.0);
        GlyphY.assign(101, 0.0);
    }
    // The x extent of character k's points.
    static std::pair<double, double> CharSpan(int k) {
        double lo = 1e300, hi = -1e300;
        for (int p = GlyphChars[k].firstPoint; p <= GlyphChars[k].lastPoint; ++p)
            lo = std::min(lo, GlyphX[p]), hi = std::max(hi, GlyphX[p]);
        return {lo, hi};
    }
};

// ---- Reading -------------------------------------------------------------------------------

TEST_F(TextObjectTest, NativeRecordsBecomeContourPoints) {
    const XY p{0, 0}, b1{0, 10}, b2{10, 10}, b3{10, 0}, mid{5, 10};
    struct Case {
        std::string name;
        int steps;
        std::vector<plat::OutlineContour> outline;
        Outline want;
    };
    const std::vector<Case> cases = {
        {"a square of lines drops its repeated start",
         3,
         {Polygon(p, {Curve(plat::TtPrimLine, {{0, 10}, {10, 10}, {10, 0}, {0, 0}})})},
         {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
        {"a quadratic record through the implied midpoint, two steps",
         2,
         {Polygon(p, {Curve(plat::TtPrimQSpline, {b1, b2, b3})})},
         {p, Bezier(p, b1, mid, 0.5), mid, Bezier(mid, b2, b3, 0.5), b3}},
        {"one step gives the chords", 1, {Polygon(p, {Curve(plat::TtPrimQSpline, {b1, b2, b3})})}, {p, mid, b3}},
        {"a record of another type is skipped by its count",
         3,
         {Polygon(p, {Curve(3, {{7, 7}, {8, 8}, {9, 9}}), Curve(plat::TtPrimLine, {{0, 10}, {10, 0}})})},
         {{0, 0}, {0, 10}, {10, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearChars();
        TextSplineSteps = c.steps;
        ReadGlyphPolygons(Encode(c.outline));
        ASSERT_EQ(GlyphLastContour, 0);
        ExpectPoints(ContourPoints(0), c.want);
    }
    EXPECT_EQ(FixedToReal(32768, -1), -0.5);
    EXPECT_EQ(FixedToReal(16384, 3), 3.25);
}

// Polygons follow one another by their byte counts; a count that runs past the buffer ends the
// reading there instead of reading beyond it.
TEST_F(TextObjectTest, PolygonsAreWalkedByTheirByteCounts) {
    const auto outer = Polygon({0, 0}, {Curve(plat::TtPrimLine, {{0, 10}, {10, 10}, {10, 0}})});
    const auto inner = Polygon({2, 2}, {Curve(plat::TtPrimLine, {{8, 2}, {8, 8}, {2, 8}})});
    std::vector<std::uint8_t> buffer = Encode({outer, inner});
    ReadGlyphPolygons(buffer);
    ASSERT_EQ(GlyphLastContour, 1);
    ExpectPoints(ContourPoints(1), {{2, 2}, {8, 2}, {8, 8}, {2, 8}});

    ClearChars();
    buffer.resize(buffer.size() - 5);  // the second polygon cut short
    ReadGlyphPolygons(buffer);
    EXPECT_EQ(GlyphLastContour, 0);
    EXPECT_EQ(GlyphPointCount, 4);

    // A record that claims more points than its polygon holds ends the polygon there.
    ClearChars();
    std::vector<std::uint8_t> lying = Encode({outer});
    lying[16 + 2] = 200;  // the line record's point count
    ReadGlyphPolygons(lying);
    ASSERT_EQ(GlyphLastContour, 0);
    ExpectPoints(ContourPoints(0), {{0, 0}});
}

// The glyph tables start at 100 rows and grow with the points.
TEST_F(TextObjectTest, PointTablesGrowAsPointsArrive) {
    ClearChars();
    for (int k = 1; k <= 1000; ++k) AppendGlyphPoint(k, -k);
    EXPECT_EQ(GlyphPointCount, 1000);
    EXPECT_GE(GlyphX.size(), 1001u);
    EXPECT_LE(GlyphX.size(), 1000u + 52u);
    EXPECT_EQ(GlyphX[1000], 1000);
    EXPECT_EQ(GlyphY[1], -1);
}

// ---- Layout --------------------------------------------------------------------------------

// The first character with ink sets the ratio of outline units to font units (w / B); each
// later one averages its own in; a blank advances the pen by its widths times that ratio.
TEST_F(TextObjectTest, CharactersArePlacedByTheirWidthsAndTheRunningRatio) {
    ClearChars();
    AddChar({Square(100, 0, 300, 200)}, 10, 50, 20);  // q = 4: A' 40, B' 200, C' 80
    AddChar({}, 5, 10, 5);                            // blank: 4 x 20 = 80
    AddChar({Square(0, 0, 100, 100)}, 0, 50, 0);      // q = 2, ratio (4 + 2) / 2 = 3
    AddChar({}, 10, 10, 10);                          // blank: 3 x 30 = 90
    AddChar({Square(0, 0, 10, 10)}, 0, 10, 0);
    LayOutTextGlyphs(nullptr, {0, 0, 448, 200});
    // Pen: 40 | 320 | 400 | 500 | 590; the text then starts at x 0 (-40) and is scaled by
    // 1000 / 200.
    const double k = 1000.0 / 200;
    EXPECT_DOUBLE_EQ(CharSpan(1).first, 0);
    EXPECT_DOUBLE_EQ(CharSpan(1).second, 200 * k);
    EXPECT_DOUBLE_EQ(CharSpan(3).first, (400 - 40) * k);
    EXPECT_DOUBLE_EQ(CharSpan(5).first, (590 - 40) * k);
    double ymin = 1e300, ymax = -1e300;
    for (int p = 1; p <= GlyphPointCount; ++p) ymin = std::min(ymin, GlyphY[p]), ymax = std::max(ymax, GlyphY[p]);
    EXPECT_DOUBLE_EQ(ymin, 0);
    EXPECT_DOUBLE_EQ(ymax, 1000);
    EXPECT_DOUBLE_EQ(TextDepth, 200);
}

// The preview draws the text 10 pixels from the top and bottom, centred across: a 100 x 100
// square in a 448 x 200 frame is scaled by 1.8 and starts at x (448 - 180) / 2 = 134.
TEST_F(TextObjectTest, ThePreviewPlacesTheTextInTheFrame) {
    const GlyphPreviewPlacement at = PlaceGlyphPreview({0, 0, 448, 200}, 100, 100);
    EXPECT_DOUBLE_EQ(at.scale, 1.8);
    EXPECT_EQ(at.left, 134);
    EXPECT_EQ(at.bottom, 190);

    ClearChars();
    AddChar({Square(50, 20, 150, 120)}, 0, 100, 0);
    plat::Dc* dc = plat::CreateMemoryDc();
    const plat::GdiHandle bitmap = plat::CreateCompatibleBitmap(448, 200);
    const plat::GdiHandle old = dc->Select(bitmap);
    LayOutTextGlyphs(dc, {0, 0, 448, 200});
    const plat::ColorRef pen =
        plat::Rgb(SelectedPointerGridColorR, SelectedPointerGridColorG, SelectedPointerGridColorB);
    EXPECT_EQ(dc->GetPixel(134, 190), pen);  // (0, 0): a point mark and two edges
    EXPECT_EQ(dc->GetPixel(134 + 180, 10), pen);
    EXPECT_EQ(dc->GetPixel(134, 100), pen);  // the left edge
    EXPECT_NE(dc->GetPixel(130, 100), pen);
    EXPECT_NE(dc->GetPixel(224, 100), pen);  // inside the square
    dc->Select(old);
    plat::DeleteObject(bitmap);
    plat::DeleteDc(dc);
}

// A text without outline points has no height: nothing is drawn or scaled, the point count is
// 0 and Create makes nothing.
TEST_F(TextObjectTest, ATextWithoutHeightIsEmptied) {
    ClearChars();
    AddChar({}, 5, 10, 5);
    AddChar({{{0, 5}, {10, 5}, {20, 5}}}, 0, 10, 0);  // points on one line: height 0
    LayOutTextGlyphs(nullptr, {0, 0, 448, 200});
    EXPECT_EQ(GlyphPointCount, 0);
    EXPECT_EQ(GlyphCharCount, 0);
    CreateTextObject();
    EXPECT_EQ(ObjectCount, 0);
    EXPECT_TRUE(NameBoxes.empty());
}

// ---- Nesting -------------------------------------------------------------------------------

TEST_F(TextObjectTest, ContoursNestIntoPartsWithTheirInnermostContainers) {
    struct Case {
        std::string name;
        std::vector<Outline> contours;
        std::vector<std::pair<int, std::vector<int>>> parts;  // outer and holes, as contour numbers
    };
    const std::vector<Case> cases = {
        {"an island in a hole stands alone",
         {Square(0, 0, 100, 100), Square(20, 20, 80, 80), Square(40, 40, 60, 60)},
         {{0, {1}}, {2, {}}}},
        {"the innermost of three nested squares is the container",
         {Square(0, 0, 100, 100), Square(20, 20, 80, 80), Square(10, 10, 90, 90)},
         {{0, {2}}, {1, {}}}},
        {"links in a cycle end with each contour alone",
         {{{100, 100}, {100, 0}, {0, 0}, {0, 100}},
          {{60, 40}, {60, 200}, {200, 200}, {200, 40}},
          {{190, 170}, {190, 70}, {90, 70}, {90, 170}}},
         {{0, {}}, {1, {}}, {2, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearChars();
        AddChar(c.contours, 0, 100, 0);
        OrientGlyphContours(0, GlyphLastContour);
        std::vector<std::pair<int, std::vector<int>>> got;
        for (const GlyphPart& part : PlanGlyphParts(0, GlyphLastContour)) got.push_back({part.outer, part.holes});
        EXPECT_EQ(got, c.parts);
    }
}

TEST_F(TextObjectTest, HolesAreTurnedToTheOuterWindingForTheNestingTest) {
    ClearChars();
    AddChar({Square(0, 0, 100, 100), {{20, 20}, {80, 20}, {80, 80}, {20, 80}}}, 0, 100, 0);  // hole anticlockwise
    OrientGlyphContours(0, 1);
    ExpectPoints(ContourPoints(1), {{20, 80}, {80, 80}, {80, 20}, {20, 20}});
    ExpectPoints(ContourPoints(0), Square(0, 0, 100, 100));
}

// A part that the profile tables cannot hold is left out with one message; the other
// characters are built.
TEST_F(TextObjectTest, APartPastTheProfileTablesIsLeftOutWithAMessage) {
    Outline circle;
    for (int k = 0; k < 1700; ++k) {
        const double a = -2 * 3.14159265358979 * k / 1700;  // clockwise
        circle.push_back({500 + 400 * std::cos(a), 500 + 400 * std::sin(a)});
    }
    std::vector<Outline> manyHoles = {Square(0, 0, 1000, 1000)};
    for (int k = 0; k < 301; ++k) {
        const double x = 10 + (k % 20) * 49, y = 10 + (k / 20) * 60;
        manyHoles.push_back({{x, y}, {x + 20, y}, {x + 10, y + 20}});
    }
    struct Case {
        std::string name;
        std::vector<Outline> big;
    };
    for (const Case& c : std::vector<Case>{{"1700 points", {circle}}, {"302 contours", manyHoles}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        ClearChars();
        AddChar(c.big, 0, 1000, 0);
        AddChar({Square(1000, 0, 1200, 1000)}, 0, 200, 0);
        TextDepth = 200;
        CreateTextObject();
        ASSERT_EQ(ObjectCount, 1);
        EXPECT_EQ(ObjectPointCount[1], 8);  // the square alone, two rows of four
        ASSERT_EQ(QueuedMessageCount, 1);
        EXPECT_NE(QueuedMessage[1].find("was left out"), std::string::npos) << "[" << QueuedMessage[1] << "]";
    }
}

// ---- Bevel question ------------------------------------------------------------------------

// A bevel that makes the profile cross itself is asked about once for the whole text: the first
// button keeps the object, the second leaves the scene as before Create.
TEST_F(TextObjectTest, TheBevelQuestionKeepsOrDropsTheWholeText) {
    for (int a : {0, 1}) {
        SCOPED_TRACE(a);
        SetUp();
        answer = a;
        profile_test::SetContours({profile_test::Square4()});
        CreateExtrudedObject();  // an object already in the scene
        ASSERT_EQ(ObjectCount, 1);
        DialogModified = 0;
        TreeChanged = 0;
        NameBoxes.clear();
        const int key = NextTreeOrderKey, lastPoint = ObjectLastPoint[1], lastFacet = ObjectLastFacet[1];
        ClearChars();
        // Two characters whose inset bevel crosses itself: one question for both.
        AddChar({{{0, 0}, {200, 1000}, {300, 1000}, {500, 0}}}, 0, 500, 0);
        AddChar({{{600, 0}, {800, 1000}, {900, 1000}, {1100, 0}}}, 0, 500, 0);
        TextDepth = 1000;
        TextBevelPercent = 25;
        TextBevelFront = 1;
        questions.clear();
        CreateTextObject();
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_NE(questions[0].text.find("crosses itself"), std::string::npos);
        if (a == 0) {
            ASSERT_EQ(ObjectCount, 2);
            EXPECT_EQ(ObjectName[2], "abc");
            EXPECT_EQ(DialogModified, 1);
            EXPECT_EQ(NextTreeOrderKey, key + 1);
            continue;
        }
        EXPECT_EQ(ObjectCount, 1);
        EXPECT_EQ(NextTreeOrderKey, key);
        EXPECT_EQ(TreeObjectAt[1], 1);
        EXPECT_EQ(ObjectLastPoint[1], lastPoint);
        EXPECT_EQ(ObjectLastFacet[1], lastFacet);
        EXPECT_EQ(DialogModified, 0);
        EXPECT_EQ(TreeChanged, 0);
        EXPECT_TRUE(NameBoxes.empty());
    }
}

// ---- A real font ---------------------------------------------------------------------------

// DejaVu Sans at an em height of 250 pixels in a memory device context.
class RealFontTest : public TextObjectTest {
protected:
    void SetUp() override {
        TextObjectTest::SetUp();
        plat::FontDesc desc;
        desc.height = -GlyphFontHeight;
        desc.face = "DejaVu Sans";
        dc_ = plat::CreateMemoryDc();
        font_ = plat::CreateFontHandle(desc);
        ASSERT_NE(font_, 0u);
        ASSERT_EQ(plat::FontOf(font_)->FamilyName(), "DejaVu Sans");
        old_ = dc_->Select(font_);
    }
    void TearDown() override {
        dc_->Select(old_);
        plat::DeleteObject(font_);
        plat::DeleteDc(dc_);
        TextObjectTest::TearDown();
    }
    void Read(const std::string& text) { ReadTextGlyphOutlines(*dc_, {0, 0, 448, 200}, text); }
    // Quadratic segments in the native outline of one character.
    int Segments(char32_t code) {
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(dc_->GlyphOutline(code, nullptr, nullptr)));
        dc_->GlyphOutline(code, nullptr, &buffer);
        std::vector<plat::OutlineContour> contours;
        EXPECT_TRUE(plat::DecodeNativeOutline(buffer, &contours));
        int n = 0;
        for (const auto& c : contours)
            for (const auto& curve : c.curves)
                if (curve.type == plat::TtPrimQSpline) n += static_cast<int>(curve.xy.size() / 2) - 1;
        return n;
    }
    // The number of holes of each part of character k.
    std::vector<std::size_t> HolesPerPart(int k) {
        const GlyphCharRecord& r = GlyphChars[k];
        OrientGlyphContours(r.firstContour, r.lastContour);
        std::vector<std::size_t> out;
        for (const GlyphPart& p : PlanGlyphParts(r.firstContour, r.lastContour)) out.push_back(p.holes.size());
        return out;
    }

    plat::Dc* dc_ = nullptr;
    plat::GdiHandle font_ = 0, old_ = 0;
};

// Characters are read by code point: three characters of two UTF-8 bytes or more are three
// glyphs, each as read alone.
TEST_F(RealFontTest, CharactersAreReadByCodePoint) {
    std::vector<int> alone;
    for (const std::string& ch : {"ä", "é", "€"}) {
        Read(ch);
        ASSERT_EQ(GlyphCharCount, 1) << ch;
        alone.push_back(GlyphPointCount);
    }
    Read("äé€");
    ASSERT_EQ(GlyphCharCount, 3);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NE(GlyphChars[k].firstContour, -1);
        EXPECT_EQ(GlyphChars[k].lastPoint - GlyphChars[k].firstPoint + 1, alone[k - 1]) << k;
    }
}

TEST_F(RealFontTest, AbcIsOneObjectOfItsPartsScaledAndCentred) {
    Read("abc");
    ASSERT_EQ(GlyphCharCount, 3);
    using Holes = std::vector<std::size_t>;
    EXPECT_EQ(HolesPerPart(1), Holes{1});  // a: one part with its hole
    EXPECT_EQ(HolesPerPart(2), Holes{1});
    EXPECT_EQ(HolesPerPart(3), Holes{0});

    Read("abc");
    CreateTextObject();
    ASSERT_EQ(ObjectCount, 1);
    ASSERT_EQ(NameBoxes.size(), 1u);
    EXPECT_EQ(NameBoxes[0].name, "abc");
    EXPECT_EQ(ObjectName[1], "abc");
    EXPECT_TRUE(builder_test::CornersInside(1));
    ComputeObjectBounds(1, false);
    EXPECT_NEAR(BoxMaxY - BoxMinY, 150, 1e-9);
    EXPECT_NEAR(BoxMaxZ - BoxMinZ, 30, 1e-9);
    EXPECT_NEAR(BoxMinX + BoxMaxX, 0, 1e-9);
    EXPECT_NEAR(BoxMinY + BoxMaxY, 0, 1e-9);
    EXPECT_NEAR(BoxMinZ + BoxMaxZ, 0, 1e-9);
    EXPECT_NEAR(ObjectBox(3, 1) - ObjectBox(2, 1), 150, 1e-9);
    EXPECT_EQ(TextPartsBuild, 0);
    EXPECT_EQ(TextObjectFinishing, 0);
    EXPECT_EQ(GeneratorDialogCreating, 0);
}

// Both bevels at 25 %: a body half the depth and a bevel of a quarter at each end.
TEST_F(RealFontTest, BevelsTakeTheirShareOfTheDepth) {
    TextBevelFront = TextBevelBack = 1;
    TextBevelPercent = 25;
    Read("c");
    CreateTextObject();
    ASSERT_EQ(ObjectCount, 1);
    std::set<long> rows;
    for (int p = ObjectFirstPoint[1]; p <= ObjectLastPoint[1]; ++p) rows.insert(std::lround(PointZ[p] * 1000));
    EXPECT_EQ(rows, (std::set<long>{-15000, -7500, 7500, 15000}));
}

// Every quadratic segment adds one point per step.
TEST_F(RealFontTest, StepsChangeThePointCountBySegments) {
    TextSplineSteps = 1;
    Read("ab");
    const int one = GlyphPointCount;
    TextSplineSteps = 9;
    Read("ab");
    EXPECT_EQ(GlyphPointCount - one, 8 * (Segments(U'a') + Segments(U'b')));
}

// A blank advances the pen by its widths times the ratio of the characters before it; blanks
// at either end are left out.
TEST_F(RealFontTest, BlanksKeepAGapAndAreTrimmedAtTheEnds) {
    plat::AbcWidth a, blank;
    ASSERT_TRUE(dc_->CharAbcWidths(U'a', U'a', &a));
    ASSERT_TRUE(dc_->CharAbcWidths(U' ', U' ', &blank));
    Read("ab");
    const double gap = CharSpan(2).first - CharSpan(1).second;
    const double aWidth = CharSpan(1).second - CharSpan(1).first;
    Read("a b");
    ASSERT_EQ(GlyphCharCount, 3);
    const double spaced = CharSpan(3).first - CharSpan(1).second;
    EXPECT_NEAR(spaced - gap, aWidth / a.b * (blank.a + static_cast<int>(blank.b) + blank.c), 1e-6);

    const std::vector<double> plain(GlyphX.begin() + 1, GlyphX.begin() + 1 + GlyphPointCount);
    Read("   a b  ");
    EXPECT_EQ(GlyphCharCount, 3);
    EXPECT_EQ(std::vector<double>(GlyphX.begin() + 1, GlyphX.begin() + 1 + GlyphPointCount), plain);
}

TEST_F(RealFontTest, ALongTextIsBuilt) {
    const std::string text = "The quick brown fox jumps over the lazy dog: 0123456789 äöü!";
    ASSERT_EQ(plat::CharCount(text), 60u);
    TextObjectString = text;
    TextSplineSteps = 9;
    Read(text);
    EXPECT_EQ(GlyphCharCount, 60);
    CreateTextObject();
    ASSERT_EQ(ObjectCount, 1);
    EXPECT_EQ(ObjectName[1], text);
    EXPECT_EQ(QueuedMessageCount, 0) << builder_test::Queued();
    EXPECT_TRUE(builder_test::CornersInside(1));
}

}  // namespace
