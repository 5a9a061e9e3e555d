// Every kind painted through the window's paint with the real painters, and the looks that
// the other tests leave out.
#include "buttons_test_support.h"
#include "model/material_records.h"
#include "platform/ui/metrics.h"
#include "ui/buttons.h"
#include "ui/colormap_bar.h"
#include "ui/dials.h"
#include "ui/fields.h"
#include "ui/labels.h"
#include "ui/sliders.h"

namespace widget_test {
namespace {

using KindPaintTest = WidgetTest;

// Draws controls and samples single pixels, taking the expected places from the layout tables or
// from the sizes given at creation. The first test goes through the window's own paint and reads
// the window back, so its expected colours are converted to the window's pixel form by this
// helper. The other tests call a painter directly on Dc() and compare At with unconverted colours,
// using Clear where an earlier drawing could be mistaken for the new one.
plat::Pixel Px(std::uint32_t c) { return plat::PixelFromColor(c); }

TEST_F(KindPaintTest, WindowPaintDrawsEveryKindAndSkipsHiddenOnes) {
    plat::Dc& dc = plat::WindowDC(win_);
    // The sentinel covers the whole area of the controls, so a place the paint never reaches
    // cannot show an expected colour left from before.
    dc.FillRectColor({0, 0, 500, 400}, kSentinel);
    ColorMapRecord map{};
    map.Entries[0] = {2, 0, 0, 0};
    map.Entries[1] = {100, 255, 255, 255};
    const int button = CreateButton(win_, 1, 10, 10, 60, 24, "OK", 0, 0, "", "");
    const int label = CreateLabel(win_, 100, 10, "Label");
    const int group = CreateGroupBox(win_, 200, 10, 80, 40, "Box", 0, GroupBoxPanel);
    const int sep = CreateSeparator(win_, 10, 60, 100);
    const int bar = CreateColorMapBar(win_, 10, 70, 100, 12, &map);
    const int spin = CreateSpinField(win_, 2, 0, 0, 3, 10, 0, 90, "S", "1", 1);
    const int field = CreateEditField(win_, 3, 0, 0, 8, 6, 10, 0, 120, "T", "x", KindTextField, 0);
    const int dial = CreateDial(win_, 4, 300, 100, 80, 80, "", "45", 0, 0, 0);
    const int slider = CreateSlider(win_, 5, 10, 200, 112, 8, 0, 10, 5, 1, 0);
    const int hidden = CreateButton(win_, 6, 10, 300, 60, 24, "", 0, 0, "", "");
    HideControl(hidden);
    // The erase argument is true: the background has to replace the sentinel where the hidden
    // button would be, or the last check fails.
    plat::InvalidateRect(win_, nullptr, true);
    Paint();
    auto at = [&](int x, int y) { return plat::GetWindowPixel(win_, x, y); };
    EXPECT_EQ(at(ControlLeft[button] + 20, ControlTop[button] + 12), Px(Col(UiFaceLightRgb)));
    // ControlRight and ControlBottom are inclusive, so this is the label's own last pixel.
    EXPECT_EQ(at(ControlRight[label], ControlBottom[label]), Px(Col(UiFaceRgb)));
    // The left edge of the group box, halfway down: 10 + 40 / 2 = 30.
    EXPECT_EQ(at(200, 30), Px(Col(UiBlendColors[0])));
    EXPECT_EQ(at(50, 60), Px(Col(UiShadowRgb)));
    // The bar runs from x = 10 for 100 pixels, so 108 is close to its right end, where the white
    // of Entries[1] is due.
    EXPECT_EQ(at(108, 75), Px(RgbColor(255, 255, 255)));
    EXPECT_EQ(at(ControlValueLeft[spin] + 1, ControlTop[spin] + 2), Px(Col(UiWindowRgb)));
    EXPECT_EQ(at(ControlValueRight[field], ControlTop[field] + 2), Px(Col(UiWindowRgb)));
    // The dial's centre is (300 + 40, 100 + 40) = (340, 140); the sample is taken two pixels above
    // it.
    EXPECT_EQ(at(340, 138), Px(RgbColor(255, 0, 0))) << "dial centre mark";
    EXPECT_EQ(at(ControlRight[slider], ControlTop[slider] + 3), Px(RgbColor(0, 0, 0)));
    // The hidden button shows the window's background.
    EXPECT_EQ(at(40, 312), Px(plat::GetBackground(win_)));
    (void)group;
    (void)sep;
    (void)bar;
    (void)dial;
}

TEST_F(KindPaintTest, PressedSpinArrowIsFlatWithTheGlyphMovedDownRight) {
    CharHeight = 15;
    const int s = CreateSpinField(win_, 1, 0, 0, 2, 10, 0, 10, "", "1", 1);
    const auto& d = ControlDetailTable[s];
    const std::uint32_t ink = Col(UiButtonTextRgb);
    // Scans row by row from the top, so the first ink found in the upper arrow is its point. The
    // result (-1, -1) means no ink at all, which the ASSERT after the first call catches before
    // the pixels around it are read.
    auto glyphTop = [&] {
        for (int y = d.UpArrowTop; y <= d.UpArrowBottom; ++y)
            for (int x = d.SpinnerLeft; x <= d.SpinnerRight; ++x)
                if (At(x, y) == ink) return std::pair{x, y};
        return std::pair{-1, -1};
    };
    // The last argument is 1 for the raised look and 0 for the pressed one.
    DrawSpinArrows(Dc(), s, 2, 1);
    const auto up = glyphTop();
    ASSERT_GE(up.first, 0);
    EXPECT_EQ(At(d.SpinnerLeft, d.UpArrowTop), Col(UiHighlightRgb));
    EXPECT_EQ(At(up.first, up.second + 1), ink);  // the point, then three pixels below it
    EXPECT_EQ(At(up.first - 1, up.second + 1), ink);
    EXPECT_EQ(At(up.first + 1, up.second + 1), ink);
    // The raised glyph starts one row higher than the pressed one, so any ink left of it would be
    // found first.
    Clear();
    DrawSpinArrows(Dc(), s, 2, 0);
    const auto pressed = glyphTop();
    EXPECT_EQ(pressed.first, up.first + 1);
    EXPECT_EQ(pressed.second, up.second + 1);
    EXPECT_EQ(At(d.SpinnerRight, d.UpArrowTop + 3), Col(UiFaceRgb));  // flat outline
    // The lower arrow points down: its widest row is on top.
    Clear();
    DrawSpinArrows(Dc(), s, 0, 1);
    int widest = -1;
    // Stops at the first row with ink at x, x + 1 and x + 5, a span of six pixels. If no row has
    // one, widest stays -1 and the check after the loop fails.
    for (int y = d.DownArrowTop; y <= d.DownArrowBottom && widest < 0; ++y)
        for (int x = d.SpinnerLeft; x <= d.SpinnerRight; ++x)
            if (At(x, y) == ink && At(x + 1, y) == ink && At(x + 5, y) == ink) widest = y;
    EXPECT_GE(widest, d.DownArrowTop);
}

TEST_F(KindPaintTest, OpeningAngleDialDrawsTwoPointersAboutTheLeft) {
    const int s = CreateDial(win_, 1, 0, 0, 100, 100, "", "90", 0, 1, 0);
    DrawDial(Dc(), s);
    // a = 90: pointers at 135 and 225 degrees, length 37 from (50, 50).
    const std::uint32_t yellow = RgbColor(255, 255, 0);
    // 37 * cos 45° is about 26.16, so d = 26 and the tips are expected at (24, 24) and (24, 76).
    // Screen y grows downwards, which puts the 135 degree pointer at the upper left.
    const int d = static_cast<int>(std::lround(37 * std::cos(45 * 3.14159265358979 / 180)));
    EXPECT_EQ(At(50 - d, 50 - d), yellow);
    EXPECT_EQ(At(50 - d, 50 + d), yellow);
    EXPECT_EQ(At(50 - 12, 50 - 12), yellow);  // on the shaft
    // Mirror image of the shaft sample (38, 38) about the vertical through the centre.
    EXPECT_EQ(At(62, 38), RgbColor(0, 0, 0));  // nothing to the upper right
}

TEST_F(KindPaintTest, CheckBoxCaptionInLabelBoxColoursAndDisabled) {
    // The width is given as 0, so the right edge is read back from ControlRight. It must reach at
    // least 30, or the scan is empty and the count stays 0.
    const int s = CreateButton(win_, 1, 10, 10, 0, 17, "WWW", ButtonCheckBox | ButtonLabelBoxCaption, 0, "", "");
    DrawButton(Dc(), s, 1);
    int box = 0;
    // Starts at x = 30 to keep clear of the check box itself, and covers the rows 10 to 10 + 17 -
    // 1 = 26. Pixels are counted because the font decides where each colour falls.
    for (int x = 30; x <= ControlRight[s]; ++x)
        for (int y = 10; y <= 26; ++y) box += At(x, y) == UiLabelBoxColors[0];
    EXPECT_GT(box, 0);
    Clear();
    ControlEnabled[s] = 0;
    DrawButton(Dc(), s, 1);
    int dim = 0;
    // One column and one row more than in the enabled scan.
    for (int x = 30; x <= ControlRight[s] + 1; ++x)
        for (int y = 10; y <= 27; ++y) dim += At(x, y) == UiLabelBoxColors[3];
    EXPECT_GT(dim, 0);
    EXPECT_EQ(At(14, 15), Col(UiFaceRgb));  // disabled box inside
}

TEST_F(KindPaintTest, CaptionColouredButtonUsesTheSystemCaptionColours) {
    const int s = CreateButton(win_, 1, 10, 10, 80, 24, "", ButtonCaptionColors, 0, "", "");
    DrawButton(Dc(), s, 1);
    EXPECT_EQ(At(50, 20), plat::GetSysColor(plat::SysColor::InactiveCaption));
    EXPECT_EQ(At(11, 20), Col(UiHighlightRgb));  // raised
    // Without a Clear in between, the sunken look has to paint over both sampled pixels of the
    // raised one.
    DrawButton(Dc(), s, 0);
    EXPECT_EQ(At(50, 20), plat::GetSysColor(plat::SysColor::ActiveCaption));
    EXPECT_EQ(At(11, 20), Col(UiShadowRgb));  // sunken
}

TEST_F(KindPaintTest, DisabledFieldsShowTheFaceColour) {
    // Both fields get an empty value, so the different results for their value boxes come from the
    // kind.
    const int num = CreateEditField(win_, 1, 0, 0, 8, 6, 10, 0, 10, "N", "", KindNumericField, 1);
    const int text = CreateEditField(win_, 1, 0, 0, 8, 6, 10, 0, 40, "T", "", KindTextField, 0);
    ControlEnabled[num] = 0;
    ControlEnabled[text] = 0;
    DrawEditField(Dc(), num);
    DrawEditField(Dc(), text);
    // An empty disabled numeric field keeps no value box; a text field always gets one.
    EXPECT_EQ(At(ControlValueLeft[num] + 2, ControlTop[num] + 5), kSentinel);
    EXPECT_EQ(At(ControlValueLeft[text] + 2, ControlTop[text] + 5), Col(UiFaceRgb));
    EXPECT_EQ(At(ControlCaptionRight[num] - 1, ControlTop[num] + 5), UiLabelBoxColors[2]);
}

}  // namespace
}  // namespace widget_test
