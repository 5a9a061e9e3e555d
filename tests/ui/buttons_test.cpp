/*
 * Checks buttons on a headless screen: the edges and defaults they are created with, how option
 * groups and switches change ControlValue, a click followed through the control loop, and the
 * pixels of the different looks. Creating a button returns a slot number that indexes the shared
 * control tables, and the tests write to those tables directly to disable, switch or recolour a
 * button before drawing it again. Pixel checks paint into the fixture's memory bitmap and read it
 * with At; the flash test and the end of the page tab test read the window instead. Clear between
 * two looks keeps pixels of the first from satisfying checks on the second.
 */
#include "ui/buttons.h"
#include "buttons_test_support.h"
#include "model/material_records.h"
#include "ui/labels.h"

namespace widget_test {
namespace {

using ButtonTest = WidgetTest;

// These helpers turn palette entries into the colour form that At returns, so expected and painted
// pixels compare directly. Pixels read from a window need PixelFromColor around the value as well.
std::uint32_t Blend(int i) { return Col(UiBlendColors[i]); }
std::uint32_t Face() { return Col(UiFaceRgb); }
std::uint32_t Light() { return Col(UiFaceLightRgb); }
std::uint32_t Shadow() { return Col(UiShadowRgb); }
std::uint32_t High() { return Col(UiHighlightRgb); }

// ---- layout ------------------------------------------------------------------------------

TEST_F(ButtonTest, MarkButtonsAndTextButtonsTakeTheirWidthFromTheCaption) {
    // The expected edges are built from the measured text rather than fixed numbers, so they
    // follow whatever font the window uses.
    const int w = ControlTextExtent(win_, "Grid").cx;
    ASSERT_GT(w, 0);
    struct Case {
        const char* caption;
        int flags;
        // The widths 500 and 5 lie far from the caption's own width, so a button that used the
        // given width would miss the expected edge.
        int width;
        // A kept width gives an inclusive edge: 10 + 40 - 1 = 49. A width taken from the caption
        // is added without the minus one, so a text button ends at 10 + w.
        int expectedRight;
    };
    const Case cases[] = {
        {"&Grid", ButtonCheckBox, 500, 10 + w + 17 + 3},  // "&" not measured, the mark and a gap added
        {"Grid", ButtonOption, 5, 10 + w + 17 + 3},
        {"Grid", ButtonText, 500, 10 + w},
        {"", ButtonText, 500, 10},                          // empty text button: R = x
        {"Grid", ButtonCheckBox | ButtonImage, 40, 49},     // own looks keep the width given
        {"Grid", ButtonOption | ButtonPageTab, 40, 49},
        {"Grid", ButtonCheckBox | ButtonCaptionColors, 40, 49},
        {"Grid", 0, 40, 49},
    };
    for (const Case& c : cases) {
        const int s = CreateButton(win_, 1, 10, 20, c.width, 17, c.caption, c.flags, 0, "", "");
        EXPECT_EQ(ControlRight[s], c.expectedRight) << c.caption << " flags " << c.flags;
        EXPECT_EQ(ControlTop[s], 20);
        // The bottom row belongs to the button: 20 + 17 - 1 = 36.
        EXPECT_EQ(ControlBottom[s], 36);
        EXPECT_EQ(ControlLeft[s], 10);
    }
}

TEST_F(ButtonTest, CreatorRegistersTheButtonWithItsDefaults) {
    const int a = CreateButton(win_, 7, 0, 0, 80, 20, "OK", ButtonDefault | ButtonCreatedOn, 3, "", "");
    // The fixture starts with fresh tables, so the first button gets slot 1 and also row 1 of the
    // registry.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(ControlKind[a], KindButton);
    EXPECT_EQ(ControlRegistry[1][RegistryCommand], 7);
    EXPECT_EQ(ControlRegistry[1][RegistryWindow], win_);
    // ButtonCreatedOn makes the value start at 1; button b below is created without it and starts
    // at 0.
    EXPECT_EQ(ControlValue[a], 1);
    EXPECT_EQ(ControlDetailTable[a].OptionGroup, 3);
    // These two values stand for a button without colours of its own.
    // TextButtonPressedFillsAndUnderlines overwrites both to get own colours.
    EXPECT_EQ(ControlDetailTable[a].BackColor, 0xFFFFFFFFu);
    EXPECT_EQ(ControlDetailTable[a].TextColor, -1);
    // Only the low 16 bits of the flags are kept.
    const int b = CreateButton(win_, 8, 0, 30, 80, 20, "B", 0x12000 | ButtonCheckBox, 0, "", "");
    EXPECT_EQ(ControlFlags[b] & 0xFFFF, 0x2000 | ButtonCheckBox);
    EXPECT_EQ(ControlValue[b], 0);
}

// ---- option groups and switches -----------------------------------------------------------

plat::WindowId OtherWindow() { return ui_test_support::MakeDialogWindow({750, 100, 950, 300}); }

TEST_F(ButtonTest, NextOptionGroupFillsTheFirstGapAndIgnoresOtherWindows) {
    EXPECT_EQ(NextOptionGroup(win_), 1);
    // Group 1 is given to a button with flags 0, so the number still counts as free.
    CreateButton(win_, 1, 0, 0, 50, 17, "x", 0, 1, "", "");  // not an option button
    EXPECT_EQ(NextOptionGroup(win_), 1);
    // Groups 3 and 1 are taken out of order, which leaves 2 as the lowest free number; counting
    // buttons or adding one to the highest group would give 3 or 4.
    CreateButton(win_, 2, 0, 20, 50, 17, "a", ButtonOption, 3, "", "");
    CreateButton(win_, 3, 0, 40, 50, 17, "b", ButtonOption, 1, "", "");
    EXPECT_EQ(NextOptionGroup(win_), 2);
    const plat::WindowId other = OtherWindow();
    // Group 2 is now used in the other window, yet it stays free in win_. The other window in turn
    // has its own 1 free.
    CreateButton(other, 4, 0, 0, 50, 17, "c", ButtonOption, 2, "", "");
    EXPECT_EQ(NextOptionGroup(win_), 2);
    EXPECT_EQ(NextOptionGroup(other), 1);
    CreateButton(win_, 5, 0, 60, 50, 17, "d", ButtonOption, 2, "", "");
    // With 1, 2 and 3 taken there is no gap left, so the next number follows the highest one.
    EXPECT_EQ(NextOptionGroup(win_), 4);
}

TEST_F(ButtonTest, SetOptionButtonSwitchesOffOnlyItsOwnGroupInItsWindow) {
    const int a1 = CreateButton(win_, 1, 0, 0, 50, 17, "a1", ButtonOption | ButtonCreatedOn, 1, "", "");
    const int a2 = CreateButton(win_, 2, 0, 20, 50, 17, "a2", ButtonOption, 1, "", "");
    const int b1 = CreateButton(win_, 3, 0, 40, 50, 17, "b1", ButtonOption | ButtonCreatedOn, 2, "", "");
    const int b2 = CreateButton(win_, 4, 0, 60, 50, 17, "b2", ButtonOption, 2, "", "");
    const plat::WindowId other = OtherWindow();
    // c1 shares group number 2 with b1 and b2 but sits in another window, so it shows that the
    // window is part of what makes a group.
    const int c1 = CreateButton(other, 5, 0, 0, 50, 17, "c1", ButtonOption | ButtonCreatedOn, 2, "", "");
    // Of the three buttons that are on, b1 alone shares both group and window with b2 and must go
    // off; a1 differs in group and c1 in window.
    SetOptionButton(b2, 1);
    EXPECT_EQ(ControlValue[b1], 0);
    EXPECT_EQ(ControlValue[b2], 1);
    EXPECT_EQ(ControlValue[a1], 1);
    EXPECT_EQ(ControlValue[a2], 0);
    EXPECT_EQ(ControlValue[c1], 1);
    // The button that is on already stays on and the group keeps one button on.
    SetOptionButton(b2, 1);
    EXPECT_EQ(ControlValue[b1], 0);
    EXPECT_EQ(ControlValue[b2], 1);
}

TEST_F(ButtonTest, ToggleAndSetStateChangeTheValue) {
    const int s = CreateButton(win_, 1, 0, 0, 50, 17, "c", ButtonCheckBox, 0, "", "");
    const struct {
        int before, after;
    } cases[] = {{0, 1}, {1, 0}, {5, 0}, {-1, 0}};
    for (auto c : cases) {
        ControlValue[s] = static_cast<std::int16_t>(c.before);
        ToggleButton(s, 0);
        EXPECT_EQ(ControlValue[s], c.after) << c.before;
    }
    SetButtonState(s, 7, 1);
    // The state is stored as given and not reduced to 0 or 1.
    EXPECT_EQ(ControlValue[s], 7);
}

TEST_F(ButtonTest, ClickingAnOptionButtonInTheLoopSwitchesTheGroup) {
    const int a = CreateButton(win_, 11, 10, 10, 50, 17, "One", ButtonOption | ButtonCreatedOn, 1, "", "");
    const int b = CreateButton(win_, 12, 10, 40, 50, 17, "Two", ButtonOption, 1, "", "");
    Paint();
    // The host takes screen coordinates, so the client point is converted first. With its top at
    // 40 and a height of 17, button b covers rows 40 to 56, and (15, 48) falls inside its circle.
    const plat::Point p = plat::ClientToScreen(win_, {15, 48});
    host_->MouseDown(1, p.x, p.y);
    Paint();
    // Pressing alone doesn't report a command: the poll returns false and marks a press as active.
    // The release over the same button completes the click.
    EXPECT_FALSE(PollControls(win_));
    EXPECT_EQ(ControlPressActive, 1);
    host_->MouseUp(1, p.x, p.y);
    Paint();
    ASSERT_TRUE(PollControls(win_));
    // ControlCommand carries the command number given at creation, 12 for b, not its slot number.
    EXPECT_EQ(ControlCommand, 12);
    EXPECT_EQ(ControlValue[a], 0);
    EXPECT_EQ(ControlValue[b], 1);
}

TEST_F(ButtonTest, FlashDrawsPressedThenUpAfter110Milliseconds) {
    const int s = CreateButton(win_, 1, 20, 20, 60, 24, "", ButtonDefault, 0, "", "");
    Paint();
    // The fixture runs on the test clock, so the elapsed time can be compared exactly instead of
    // within a tolerance.
    const auto start = plat::TickCount();
    const int presents = host_->PresentCount();
    FlashButton(s);
    EXPECT_EQ(plat::TickCount() - start, 110);
    EXPECT_GT(host_->PresentCount(), presents);  // the pressed look was shown
    // Drawn up again: the row below the top edge in blend 1, the inside in light face.
    EXPECT_EQ(plat::GetWindowPixel(win_, 40, 21), plat::PixelFromColor(Blend(1)));
    // Row 22 tells the two looks apart: a pressed button has blend 1 on both T + 1 and T + 2, a
    // button that is up has it on T + 1 and light face below.
    EXPECT_EQ(plat::GetWindowPixel(win_, 40, 22), plat::PixelFromColor(Light()));
}

// ---- pixels -------------------------------------------------------------------------------

TEST_F(ButtonTest, PushButtonUpDownAndDisabled) {
    const int s = CreateButton(win_, 1, 10, 10, 60, 24, "", 0, 0, "", "");
    // R and B are the last column and row of the button: 10 + 60 - 1 = 69 and 10 + 24 - 1 = 33.
    const int L = 10, T = 10, R = 69, B = 33;
    // Up.
    DrawButton(Dc(), s, 1);
    EXPECT_EQ(At(L, T), Face());             // corner
    EXPECT_EQ(At(L, T + 1), Blend(2));       // next to the corner
    EXPECT_EQ(At(R - 1, B), Blend(2));
    EXPECT_EQ(At(L + 1, T + 1), Blend(0));   // inner corner
    EXPECT_EQ(At(L, T + 10), Blend(0));      // outline
    EXPECT_EQ(At(L + 30, B), Blend(0));
    EXPECT_EQ(At(L + 30, T + 1), Blend(1));
    EXPECT_EQ(At(R - 2, T + 1), Blend(2));
    EXPECT_EQ(At(L + 30, T + 12), Light());  // face
    EXPECT_EQ(At(L + 1, T + 12), Light());
    // The up look has its darker edge at the bottom and right, two pixels deep: blend 1 on the
    // inner line and blend 2 on the outer one.
    EXPECT_EQ(At(L + 30, B - 2), Blend(1));
    EXPECT_EQ(At(R - 2, T + 12), Blend(1));
    EXPECT_EQ(At(L + 30, B - 1), Blend(2));
    EXPECT_EQ(At(R - 1, T + 12), Blend(2));
    EXPECT_EQ(At(L - 1, T + 10), kSentinel);  // no default outline
    // Down.
    Clear();
    DrawButton(Dc(), s, 0);
    EXPECT_EQ(At(L + 30, T + 12), Light());
    // Pressed, the two-pixel edge moves to the top and left, while bottom and right keep a single
    // line. That is why B - 2 and R - 2 are light face here but blend 1 in the up look.
    for (int y : {T + 1, T + 2, B - 1}) EXPECT_EQ(At(L + 30, y), Blend(1)) << y;
    for (int x : {L + 1, L + 2, R - 1}) EXPECT_EQ(At(x, T + 12), Blend(1)) << x;
    EXPECT_EQ(At(R - 2, T + 12), Light());
    EXPECT_EQ(At(L + 30, B - 2), Light());
    // Disabled.
    Clear();
    // The enabled state comes from the table, so the same call with state 1 now gives the disabled
    // look.
    ControlEnabled[s] = 0;
    DrawButton(Dc(), s, 1);
    EXPECT_EQ(At(L, T + 10), Shadow());
    // The pixel next to the corner is the average of face and shadow, taken per channel with
    // integer division.
    EXPECT_EQ(At(L, T + 1), (RgbColor((UiFaceRgb.r + UiShadowRgb.r) / 2, (UiFaceRgb.g + UiShadowRgb.g) / 2,
                                      (UiFaceRgb.b + UiShadowRgb.b) / 2)));
    EXPECT_EQ(At(L + 1, T + 1), Shadow());
    EXPECT_EQ(At(L + 30, T + 12), Face());
    EXPECT_EQ(At(L + 30, B - 1), Light());
    EXPECT_EQ(At(R - 1, T + 12), Light());
}

TEST_F(ButtonTest, DefaultButtonHasAnOutlineWithoutCorners) {
    const int s = CreateButton(win_, 1, 10, 10, 60, 24, "", ButtonDefault, 0, "", "");
    DrawButton(Dc(), s, 1);
    // The outline lies one pixel outside the button, at columns 9 and 70 and rows 9 and 34 for a
    // button covering 10 to 69 by 10 to 33. A default button therefore paints beyond its own
    // rectangle.
    EXPECT_EQ(At(9, 20), Blend(2));
    EXPECT_EQ(At(70, 20), Blend(2));
    EXPECT_EQ(At(40, 9), Blend(2));
    EXPECT_EQ(At(40, 34), Blend(2));
    EXPECT_EQ(At(9, 9), kSentinel);
    EXPECT_EQ(At(10, 10), Blend(2));  // the corner in the outline's colour
}

TEST_F(ButtonTest, PushButtonCaptionIsCentredAndDrawnInButtonText) {
    const int s = CreateButton(win_, 1, 10, 10, 100, 24, "WWW", 0, 0, "", "");
    DrawButton(Dc(), s, 1);
    int ink = 0, minX = 1000, maxX = -1;
    for (int y = 10; y <= 33; ++y)
        for (int x = 10; x <= 109; ++x)
            if (const auto c = At(x, y); ((c & 255) + ((c >> 8) & 255) + ((c >> 16) & 255)) < 200) {
                ++ink;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_GT(ink, 10);
    // Centred between tl = 13 (R - L odd) and R - 2 = 107, within a couple of pixels.
    EXPECT_NEAR((minX + maxX) / 2.0, (13 + 107) / 2.0, 3.0);
}

TEST_F(ButtonTest, CheckedCheckBoxShowsTheTickOnHighlight) {
    const int s = CreateButton(win_, 1, 10, 50, 200, 17, "", ButtonCheckBox | ButtonCreatedOn, 0, "", "");
    // The box is measured from the button's corner and height: it starts one pixel in, and with 17
    // rows it spans 15 pixels each way, 11 to 25 and 51 to 65.
    DrawButton(Dc(), s, 1);  // on and enabled: drawn in state 0
    // Box: l = 11, t = 51, r = 25, b = 65.
    EXPECT_EQ(At(11, 58), Shadow());
    EXPECT_EQ(At(18, 51), Shadow());
    EXPECT_EQ(At(18, 65), High());
    EXPECT_EQ(At(25, 58), High());
    EXPECT_EQ(At(12, 58), Face());
    EXPECT_EQ(At(24, 58), Face());
    EXPECT_EQ(At(14, 54), High());
    EXPECT_EQ(At(23, 63), High());
    // The tick: x0 = 14, xm = 16, x1 = 22, y1 = 62, three pixels thick.
    const std::uint32_t black = RgbColor(0, 0, 0);
    // The short arm falls one row per column from (14, 60) to (16, 62), then the long arm rises
    // one row per column: column 19 has 62 - 3 = 59 and column 22 has 62 - 6 = 56. The thickness
    // goes upward, so column 19 covers rows 59, 58 and 57.
    for (auto [x, y] : {std::pair{14, 60}, {15, 61}, {16, 62}, {16, 61}, {16, 60}, {19, 59}, {19, 58}, {19, 57},
                        {22, 56}, {22, 55}, {22, 54}})
        EXPECT_EQ(At(x, y), black) << x << "," << y;
    // One pixel below the lowest point and one to the right of the long arm must be free, which
    // pins the size of the tick.
    EXPECT_EQ(At(16, 63), High());
    EXPECT_EQ(At(23, 55), High());
    // Off: no tick.
    Clear();
    ControlValue[s] = 0;
    DrawButton(Dc(), s, 1);
    // This pixel was black while the box was on, so it shows that the tick is gone and not merely
    // moved.
    EXPECT_EQ(At(16, 62), High());
}

TEST_F(ButtonTest, PageTabThatIsOnIsStripedAndJoinsThePage) {
    const int s = CreateButton(win_, 1, 10, 100, 60, 21, "", ButtonOption | ButtonPageTab | ButtonCreatedOn, 1, "", "");
    const int L = 10, T = 100, R = 69, B = 120;  // H = 20
    DrawButton(Dc(), s, 1);
    EXPECT_EQ(At(L, T + 10), Shadow());
    EXPECT_EQ(At(L + 2, T + 2), Shadow());  // cut corner
    EXPECT_EQ(At(L + 30, T), Shadow());
    // DrawButton puts this line one row below the tab's own rectangle. The window's paint takes it
    // away again for the tab that is on, as the end of this test checks.
    EXPECT_EQ(At(R, B + 1), Shadow());
    EXPECT_EQ(At(L + 30, T + 2), Light());
    EXPECT_EQ(At(L + 30, T + 3), Face());
    // Stripes alternate by row, counted from T + 3: odd k is light, even k is face. Counting on, k
    // = 17 is row B, which alternates by column as well.
    for (int k = 1; k <= 15; k += 2) EXPECT_EQ(At(L + 31, T + 3 + k), Light()) << k;  // solid stripes
    for (int k = 2; k <= 16; k += 2) EXPECT_EQ(At(L + 31, T + 3 + k), Face()) << k;
    EXPECT_EQ(At(L + 30, B), Light());  // the last stripe is dotted
    EXPECT_EQ(At(L + 31, B), Face());
    EXPECT_EQ(At(L + 1, T + 12), High());  // left edge
    EXPECT_EQ(At(R - 1, T + 12), Face());  // right edge
    EXPECT_EQ(At(L + 4, T + 6), High());   // glint
    // The same tab off: light face inside, highlight and face rows at the bottom.
    Clear();
    ControlValue[s] = 0;
    DrawButton(Dc(), s, 1);
    EXPECT_EQ(At(L + 31, T + 10), Light());
    EXPECT_EQ(At(L + 31, B - 1), High());
    EXPECT_EQ(At(L + 31, B), Face());

    // After the window's paint the tab that is on has no line below it.
    ControlValue[s] = 1;
    // The tab must be on again before the repaint, because the missing line belongs to that state.
    // The paint handler draws the controls into the window, so the pixels are read from there and
    // not from the memory bitmap.
    plat::InvalidateRect(win_, nullptr, true);
    Paint();
    EXPECT_EQ(plat::GetWindowPixel(win_, L + 30, B + 1), plat::PixelFromColor(Face()));
    EXPECT_EQ(plat::GetWindowPixel(win_, R, B + 1), plat::PixelFromColor(Face()));
}

TEST_F(ButtonTest, DisabledOptionButtonThatIsOnShowsAnEmbossedCircleWithoutDot) {
    const int s = CreateButton(win_, 1, 10, 130, 200, 17, "", ButtonOption | ButtonCreatedOn, 1, "", "");
    // d = 15 -> 14, r = 7, centre (19, 138).
    DrawButton(Dc(), s, 1);
    const std::uint32_t black = RgbColor(0, 0, 0);
    EXPECT_EQ(At(19, 138), black);  // enabled and on: the dot
    Clear();
    ControlEnabled[s] = 0;
    DrawButton(Dc(), s, 1);
    EXPECT_EQ(At(19, 138), kSentinel);  // no dot, inside untouched
    // The embossed look is two circles of radius 7 one pixel apart. The shadow one around (19,
    // 138) reaches row 131 and column 12; the highlight one around (20, 139) reaches row 146 and
    // column 27.
    EXPECT_EQ(At(19, 131), Shadow());
    EXPECT_EQ(At(12, 138), Shadow());
    EXPECT_EQ(At(20, 146), High());
    EXPECT_EQ(At(27, 139), High());
}

TEST_F(ButtonTest, EnabledOptionButtonUpAndOn) {
    const int s = CreateButton(win_, 1, 10, 130, 200, 17, "", ButtonOption, 1, "", "");
    DrawButton(Dc(), s, 1);
    EXPECT_EQ(At(19, 131), RgbColor(0, 0, 0));  // black outline
    EXPECT_EQ(At(19, 138), Face());               // face inside, no dot
    ControlValue[s] = 1;
    Clear();
    DrawButton(Dc(), s, 1);
    EXPECT_EQ(At(19, 138), RgbColor(0, 0, 0));
    // Row 134 is four above the centre, just outside the dot, which reaches up to row 135.
    EXPECT_EQ(At(19, 134), High());  // highlight fill around the dot (radius 3)
}

// Builds a map of two colours. The first number of entry 0 is the count of entries, not a
// position, so it stays 2; the position passed in belongs to the second entry.
ColorMapRecord TwoEntryMap(int position) {
    ColorMapRecord m{};
    m.Entries[0] = {2, 10, 200, 30};
    m.Entries[1] = {static_cast<std::uint8_t>(position), 250, 0, 130};
    return m;
}

TEST_F(ButtonTest, ColorMapRangeEndsExactlyOnTheLastColour) {
    const int s = CreateButton(win_, 1, 0, 0, 80, 20, "", ButtonColorMap, 0, "", "");
    const ColorMapRecord m = TwoEntryMap(100);
    // The table holds a plain pointer to the map, so the map must live at least as long as the
    // button is drawn with it.
    ControlDetailTable[s].ColorMap = &m;
    // Both ends are inclusive: 50 columns make 49 steps, which is what lets column 149 reach the
    // second colour exactly. Rows 10 and 20 are painted too.
    DrawColorMapRange(Dc(), s, 0, 100, 10, 149, 20);  // 50 columns
    EXPECT_EQ(At(100, 15), RgbColor(10, 200, 30));
    EXPECT_EQ(At(149, 15), RgbColor(250, 0, 130));
    EXPECT_EQ(At(149, 10), RgbColor(250, 0, 130));
    EXPECT_EQ(At(149, 20), RgbColor(250, 0, 130));
    EXPECT_EQ(At(150, 15), kSentinel);
    // Halfway along: k = 25 of s = 49.
    EXPECT_EQ(At(125, 15), RgbColor(10 + static_cast<int>(std::lround(25 * 240 / 49.0)),
                                    200 - static_cast<int>(std::lround(25 * 200 / 49.0)),
                                    30 + static_cast<int>(std::lround(25 * 100 / 49.0))));
    // Without a map: face.
    ControlDetailTable[s].ColorMap = nullptr;
    DrawColorMapRange(Dc(), s, 0, 100, 10, 149, 20);
    EXPECT_EQ(At(125, 15), Face());
}

TEST_F(ButtonTest, ColorSwatchShowsItsColourInTheMiddleAndTintsAtTheEdge) {
    const int s = CreateButton(win_, 1, 10, 10, 60, 30, "", ButtonColorSwatch, 0, "", "");
    ControlDetailTable[s].BackColor = RgbColor(0, 0, 255);
    DrawButton(Dc(), s, 1);
    EXPECT_EQ(At(40, 25), RgbColor(0, 0, 255));
    // t60 on row T of the swatch area (13, 13): 0 + 255 * 60 / 255 = 60.
    EXPECT_EQ(At(40, 13), RgbColor(60, 60, 255));
    EXPECT_EQ(At(40, 14), RgbColor(100, 100, 255));  // t100
    EXPECT_EQ(At(12, 20), Light());                  // column L + 2
}

TEST_F(ButtonTest, TextButtonPressedFillsAndUnderlines) {
    // The width 0 has no effect, since a text button is as wide as its caption. The right edge is
    // therefore read back from the table below.
    const int s = CreateButton(win_, 1, 10, 10, 0, 17, "Go", ButtonText, 0, "", "");
    DrawButton(Dc(), s, 0);
    const int R = ControlRight[s];
    EXPECT_EQ(At(10, 26), Col(UiButtonTextRgb));  // underline on row B
    EXPECT_EQ(At(R - 1, 26), Col(UiButtonTextRgb));
    // Own colours: the underline is the text colour x 1.2.
    ControlDetailTable[s].BackColor = RgbColor(0, 0, 0);
    // The channels are scaled separately and stop at 255: 100 gives 120, while 220 would give 264
    // and is held at 255.
    ControlDetailTable[s].TextColor = static_cast<std::int32_t>(RgbColor(100, 220, 0));
    DrawButton(Dc(), s, 0);
    EXPECT_EQ(At(11, 26), RgbColor(120, 255, 0));
    // Up: a label, no underline.
    Clear();
    DrawButton(Dc(), s, 1);
    // The black here is the button's own BackColor filled behind the label, since Clear had set
    // this pixel to the sentinel.
    EXPECT_EQ(At(11, 26), RgbColor(0, 0, 0));
}

TEST_F(ButtonTest, HiddenButtonIsNotPainted) {
    const int s = CreateButton(win_, 1, 10, 10, 60, 24, "x", 0, 0, "", "");
    ControlDetailTable[s].Hidden = 1;
    DrawButton(Dc(), s, 1);
    // The scan runs from two pixels left of the button to two pixels right of it, so an outline
    // would be noticed too.
    for (int x = 8; x < 72; ++x) ASSERT_EQ(At(x, 20), kSentinel);
}

}  // namespace
}  // namespace widget_test
