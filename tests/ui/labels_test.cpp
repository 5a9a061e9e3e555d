/*
 * Checks how labels, separators, group boxes and fitted field texts measure and draw themselves. A
 * test creates a control through the creators, which return a slot number, then reads that slot in
 * the shared Control tables for its edges, caption, colours and state. Drawing is checked pixel by
 * pixel, either by calling a Draw routine on the test's device context and reading it with At, or
 * by painting the window and reading its pixels. Right and bottom edges are mostly inclusive, so
 * many expected coordinates are one less than position plus size.
 */
#include "buttons_test_support.h"
#include "platform/ui/metrics.h"
#include "ui/buttons.h"
#include "ui/labels.h"

namespace widget_test {
namespace {

using LabelTest = WidgetTest;

// These return colours in the form At yields, so they compare directly with it. Pixels read with
// GetWindowPixel have another form and need PixelFromColor around the expected colour first.
std::uint32_t Face() { return Col(UiFaceRgb); }
std::uint32_t Shadow() { return Col(UiShadowRgb); }
std::uint32_t High() { return Col(UiHighlightRgb); }

// The right edge only grows: "W" keeps the old edge, while a text wider than the label moves it to
// 10 plus the new width. Keeping the old width leaves the whole former text inside the label's
// rectangle.
TEST_F(LabelTest, LabelIsAsLargeAsItsWholeTextAndNeverShrinksInWidth) {
    const plat::Size size = ControlTextExtent(win_, "&Width");
    const int s = CreateLabel(win_, 10, 20, "&Width");
    EXPECT_EQ(ControlKind[s], KindLabel);
    EXPECT_EQ(ControlRight[s], 10 + size.cx);
    EXPECT_EQ(ControlBottom[s], 20 + size.cy);
    EXPECT_GT(size.cx, ControlTextExtent(win_, "Width").cx);  // the "&" is measured
    const int oldRight = ControlRight[s];
    SetLabelText(s, "W");
    EXPECT_EQ(ControlCaption[s], "W");
    EXPECT_EQ(ControlRight[s], oldRight);
    SetLabelText(s, "A much longer text than before");
    EXPECT_EQ(ControlRight[s], 10 + ControlTextExtent(win_, "A much longer text than before").cx);
}

TEST_F(LabelTest, ShorterLabelTextClearsTheOldRectangle) {
    const int s = CreateLabel(win_, 10, 20, "MMMMMMMMMM");
    // Puts the long text on the window first. Without it there would be no old letters for the
    // shorter text to clear, and the pixel check would prove nothing.
    Paint();
    const int right = ControlRight[s];
    SetLabelText(s, "i");
    // Everything right of the new text's width is background now.
    const int from = 10 + ControlTextExtent(win_, "i").cx + 2;
    for (int x = from; x <= right; ++x)
        for (int y = 20; y < ControlBottom[s]; ++y)
            ASSERT_EQ(plat::GetWindowPixel(win_, x, y), plat::PixelFromColor(Face())) << x << "," << y;
}

// Each channel is scaled and rounded by itself, so a shadow channel of 130 would give 97.5 and
// thus 98.
TEST_F(LabelTest, DimLabelTakesFaceAndThreeQuartersOfTheShadow) {
    const int s = CreateDimLabel(win_, 0, 0, "x");
    EXPECT_EQ(ControlDetailTable[s].BackColor, Face());
    EXPECT_EQ(ControlDetailTable[s].TextColor,
              static_cast<std::int32_t>(RgbColor(static_cast<int>(std::lround(UiShadowRgb.r * 0.75)),
                                                 static_cast<int>(std::lround(UiShadowRgb.g * 0.75)),
                                                 static_cast<int>(std::lround(UiShadowRgb.b * 0.75)))));
}

TEST_F(LabelTest, DisabledLabelIsEmbossed) {
    const int s = CreateLabel(win_, 10, 10, "HHHH");
    // Writing the table directly changes the state without a repaint, so the DrawLabel call below
    // is what produces the embossed look.
    ControlEnabled[s] = 0;
    DrawLabel(Dc(), s);
    int shadow = 0, light = 0;
    for (int y = 10; y <= ControlBottom[s]; ++y)
        for (int x = 10; x <= ControlRight[s]; ++x) {
            shadow += At(x, y) == Shadow();
            light += At(x, y) == Col(UiFaceLightRgb);
        }
    EXPECT_GT(shadow, 0);
    EXPECT_GT(light, 0);
    // The corner pixel belongs to the label, so its background fill has to include the right and
    // bottom edges.
    EXPECT_EQ(At(ControlRight[s], ControlBottom[s]), Face());
}

// A caption set while the control is hidden is dropped, not kept for later: after ShowControl the
// new text has to be set again.
TEST_F(LabelTest, SetControlCaptionLeavesHiddenControlsAlone) {
    const int s = CreateGroupBox(win_, 0, 0, 100, 50, "Old", 0, 1);
    ControlDetailTable[s].Hidden = 1;
    SetControlCaption(s, "New");
    EXPECT_EQ(ControlCaption[s], "Old");
    ShowControl(s);
    SetControlCaption(s, "New");
    EXPECT_EQ(ControlCaption[s], "New");
}

TEST_F(LabelTest, SeparatorIsAShadowRowAboveAHighlightRow) {
    const int s = CreateSeparator(win_, 10, 20, 50);
    EXPECT_EQ(ControlBottom[s], 21);
    EXPECT_EQ(ControlRight[s], 59);
    DrawSeparator(Dc(), s);
    EXPECT_EQ(At(10, 20), Shadow());
    EXPECT_EQ(At(59, 20), Shadow());
    // The lower row starts with one shadow pixel at the left end, and the highlight runs from the
    // second pixel to the last.
    EXPECT_EQ(At(10, 21), Shadow());
    EXPECT_EQ(At(11, 21), High());
    EXPECT_EQ(At(59, 21), High());
}

TEST_F(LabelTest, FrameWithoutTitleHasAnUnbrokenEdgeAndWithTitleAGap) {
    const int s = CreateGroupBox(win_, 10, 10, 200, 80, "", 0, GroupBoxFrame);
    // The top edge of the frame runs through the middle of the title's text line, half a character
    // height below the top of the box.
    const int e = 10 + CharHeight / 2;
    DrawGroupBox(Dc(), s);
    for (int x = 10; x <= 209; ++x) ASSERT_EQ(At(x, e), Col(UiBlendColors[0])) << x;
    for (int x = 11; x <= 208; ++x) ASSERT_EQ(At(x, e + 1), Col(UiBlendColors[1])) << x;
    EXPECT_EQ(At(100, e + 20), Face());

    Clear();
    // The caption is stored directly, so nothing is redrawn until the DrawGroupBox call below.
    ControlCaption[s] = "Title";
    const int w = ControlTextExtent(win_, "Title").cx;
    DrawGroupBox(Dc(), s);
    // Two face colours are told apart here: the gap and the strip above the edge take the system's
    // button face, while the inside takes the palette's. The gap runs from x = 14 to 19 + w, which
    // is the title's width plus 6 pixels.
    const std::uint32_t sysFace = plat::GetSysColor(plat::SysColor::ButtonFace);
    EXPECT_EQ(At(13, e), Col(UiBlendColors[0]));
    EXPECT_EQ(At(14, e), sysFace);
    EXPECT_EQ(At(10 + w + 9, e), sysFace);
    EXPECT_EQ(At(10 + w + 10, e), Col(UiBlendColors[0]));
    EXPECT_EQ(At(14, e + 1), Face());
    EXPECT_EQ(At(100, 10), sysFace);  // strip above the edge
}

TEST_F(LabelTest, PanelInThePanelColourIsATitleBarGradient) {
    const int s = CreateGroupBox(win_, 10, 10, 100, 20, "", 0, GroupBoxPanel);
    ControlDetailTable[s].BackColor = PanelColor;
    ControlDetailTable[s].TextColor = static_cast<std::int32_t>(RgbColor(255, 255, 255));
    DrawGroupBox(Dc(), s);
    EXPECT_EQ(At(10, 15), PanelColor);
    const std::uint32_t t0 = Col(UiTitleColors[0]);
    auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 255); };
    // Column 99 (x = 109): start + 99 * (t0 - start) / 100, floored.
    auto expected = [&](int shift) {
        const double a = channel(PanelColor, shift), b = channel(t0, shift);
        double v = a;
        // The step is added 99 times instead of multiplied once, because the rounding errors of
        // the two ways can differ and floor may then give neighbouring values. From 0 to 200 the
        // step is 2, so column 99 would get 198.
        for (int i = 0; i < 99; ++i) v += (b - a) / 100.0;
        return static_cast<int>(std::floor(v));
    };
    EXPECT_EQ(At(109, 15), RgbColor(expected(0), expected(8), expected(16)));
    EXPECT_EQ(At(50, 29), PanelColor);                // bottom row
    EXPECT_EQ(At(50, 30), Col(UiTitleColors[2]));     // one row below the box
}

TEST_F(LabelTest, GroupBoxWithoutStyleDrawsNothingButTakesASlot) {
    // The last argument, 8, selects neither the frame nor the panel, so the row checked below
    // still holds the sentinel colour.
    const int s = CreateGroupBox(win_, 10, 10, 100, 50, "T", 0, 8);
    EXPECT_EQ(ControlSlotUsed[s], 1);
    DrawGroupBox(Dc(), s);
    for (int x = 10; x < 110; ++x) ASSERT_EQ(At(x, 12), kSentinel);
}

TEST_F(LabelTest, LongFolderPathIsShortenedToItsHeadDotsAndAFittingTail) {
    const int s = CreateButton(win_, 1, 0, 0, 150, 20, "", 0, 0, "", "");
    const std::string path = "C:\\Program Files\\Quorvane\\Projects\\Landscapes\\Mountains";
    std::string text = path;
    // The text is also shortened in place: the argument and the result are equal afterwards, which
    // is why the path is kept in a separate constant.
    const std::string shortened = FitFieldTextCopy(s, text);
    EXPECT_EQ(shortened, text);
    // The control spans x = 0 to 149, and one character width of that is kept free.
    const int room = 149 - CharWidth;
    ASSERT_LT(shortened.size(), path.size());
    EXPECT_EQ(shortened.substr(0, 6), "C:\\...");
    const std::string tail = shortened.substr(6);
    EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
    EXPECT_LE(ControlTextExtent(win_, shortened).cx, room);
    // One more character of the tail would not fit.
    const std::string longer = "C:\\..." + path.substr(path.size() - tail.size() - 1);
    EXPECT_GT(ControlTextExtent(win_, longer).cx, room);
    // FitFieldText makes it the caption too.
    std::string again = path;
    FitFieldText(s, again);
    EXPECT_EQ(ControlCaption[s], shortened);
}

// Shortening stops at seven characters, the three of the head, three dots and one of the tail,
// even when that is still too wide. A text of seven or fewer is therefore left whole, and eight
// lose their middle: ABCDEFGH becomes ABC...H.
TEST_F(LabelTest, ShortTextsAreNeverShortened) {
    const int s = CreateButton(win_, 1, 0, 0, 12, 20, "", 0, 0, "", "");
    std::string text = "ABCDEFG";  // 7 characters, wider than the room
    EXPECT_EQ(FitFieldTextCopy(s, text), "ABCDEFG");
    std::string eight = "ABCDEFGH";
    EXPECT_EQ(FitFieldTextCopy(s, eight), "ABC...H");  // down to 7, still too wide
}

}  // namespace
}  // namespace widget_test
