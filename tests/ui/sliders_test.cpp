/*
 * Checks where a slider puts its knob, how it answers a drag and which pixels it paints.
 * CreateSlider returns an index, and the tests read the outcome from the global control tables at
 * that index. Pixels are reached by two routes: DrawSlider on Dc(), read back with At, and Paint
 * or SetSliderValue on the window, read back with GetWindowPixel. Edges are inclusive, so a slider
 * 112 wide at column 10 ends at column 121.
 */
#include "buttons_test_support.h"
#include "ui/sliders.h"

namespace widget_test {
namespace {

using SliderTest = WidgetTest;

// Takes the red component for all three channels, so the expected grey follows UiHighlightRgb
// instead of a fixed number.
std::uint32_t Grey() { return RgbColor(UiHighlightRgb.r, UiHighlightRgb.r, UiHighlightRgb.r); }

// The track is the width less 12: ten knob columns and one column at either end, 112 - 12 = 100.
// The knob's left column is left + 1 + fraction * track, so value 25 gives 20 + 1 + 25 = 46.
TEST_F(SliderTest, KnobPositionFollowsTheValue) {
    const struct {
        double value;
        int knobOffset;
    } cases[] = {{0, 1}, {50, 51}, {100, 101}, {25, 26}};
    for (auto c : cases) {
        InitControlTables();
        const int s = CreateSlider(win_, 1, 20, 50, 112, 8, 0, 100, c.value, 1, 0);
        EXPECT_EQ(ControlDetailTable[s].TrackLength, 100);
        EXPECT_EQ(ControlDetailTable[s].KnobX, 20 + c.knobOffset) << c.value;
    }
    InitControlTables();
    // With a range from -1 to 1 the fraction must be measured from the minimum: (1 - -1) / 2 = 1.
    // Measured from zero, value 1 would put the knob in the middle.
    const int s = CreateSlider(win_, 1, 20, 50, 112, 8, -1, 1, 1, 0.1, 1);
    const SliderGeometry g = ComputeSliderGeometry(s);
    EXPECT_EQ(g.knobRight, ControlRight[s] - 1);  // at the maximum the knob ends at R - 1
}

// The slider is 8 rows high whatever height is given, and half of the spare height goes above it:
// (20 - 8) / 2 = 6, and (11 - 8) / 2 rounds down to 1. A height below 8 must not move the row
// above the given top.
TEST_F(SliderTest, TrackIsCentredInTheHeightGiven) {
    const struct {
        int top, height, rowTop;
    } cases[] = {{100, 20, 106}, {100, 8, 100}, {100, 5, 100}, {100, 11, 101}};
    for (auto c : cases) {
        const int s = CreateSlider(win_, 1, 0, c.top, 50, c.height, 0, 10, 0, 1, 0);
        EXPECT_EQ(ControlTop[s], c.rowTop) << c.height;
        EXPECT_EQ(ControlBottom[s], c.rowTop + 7);
    }
}

TEST_F(SliderTest, DragInTheLoopReportsValuesWithinTheRange) {
    const int s = CreateSlider(win_, 9, 20, 50, 112, 8, 0, 100, 0, 1, 0);
    Paint();
    auto screen = [&](int x, int y) { return plat::ClientToScreen(win_, {x, y}); };
    // At value 0 the knob starts at column 21, so this point is two columns inside it.
    const auto knob = screen(ControlDetailTable[s].KnobX + 2, 53);
    host_->MouseDown(1, knob.x, knob.y);
    Paint();
    ASSERT_TRUE(PollControls(win_));
    EXPECT_EQ(ControlPartHit, 8);
    const auto far = screen(400, 53);  // past the right end: held at the maximum
    host_->MouseMove(far.x, far.y);
    Paint();
    ASSERT_TRUE(PollControls(win_));
    EXPECT_EQ(FieldValue, 100);
    // The poll only has its value read from FieldValue here; the test hands it back before
    // checking the knob, which then stands at 20 + 1 + 100 = 121.
    SetSliderValue(s, FieldValue);
    EXPECT_EQ(ControlDetailTable[s].KnobX, 121);
    host_->MouseUp(1, far.x, far.y);
    Paint();
    PollControls(win_);
}

TEST_F(SliderTest, EnabledSliderPixels) {
    const int s = CreateSlider(win_, 1, 10, 10, 112, 8, 0, 100, 50, 1, 0);
    DrawSlider(Dc(), s);
    const int L = 10, T = 10, R = 121, B = 17;
    const std::uint32_t black = RgbColor(0, 0, 0);
    EXPECT_EQ(At(L, T + 3), black);
    EXPECT_EQ(At(L, T + 1), Col(UiShadowRgb));
    EXPECT_EQ(At(L + 1, T), Col(UiShadowRgb));
    EXPECT_EQ(At(L + 20, T), black);
    EXPECT_EQ(At(L + 20, B), black);
    EXPECT_EQ(At(R, T + 3), black);
    // Knob at 61..70: the passed track left of it, the track ahead right of it.
    const int k = 61, kr = 70;
    // The bands of the passed track lie one row lower than those ahead of the knob: grey is at T +
    // 2 here and at T + 1 in column 90.
    EXPECT_EQ(At(30, T + 2), Grey());
    EXPECT_EQ(At(30, T + 3), Col(UiShadowRgb));
    EXPECT_EQ(At(30, T + 4), Col(UiFaceLightRgb));
    EXPECT_EQ(At(k, T + 3), Col(UiShadowRgb));
    EXPECT_EQ(At(kr, T + 3), black);
    EXPECT_EQ(At(k + 4, T + 3), Col(UiFaceLightRgb));
    EXPECT_EQ(At(90, T + 1), Grey());
    EXPECT_EQ(At(90, T + 2), Col(UiShadowRgb));
    EXPECT_EQ(At(90, T + 6), Col(UiFaceRgb));
}

TEST_F(SliderTest, SetSliderValueRedrawsThePassedTrackUpToTheNewKnob) {
    const int s = CreateSlider(win_, 1, 10, 10, 112, 8, 0, 100, 0, 1, 0);
    Paint();
    EXPECT_EQ(plat::GetWindowPixel(win_, 40, 12), plat::PixelFromColor(Col(UiShadowRgb)));  // track ahead, row t + 1
    EXPECT_EQ(plat::GetWindowPixel(win_, 40, 13), plat::PixelFromColor(Col(UiFaceLightRgb)));
    // No Paint follows, so SetSliderValue itself must redraw the window. Column 40 lies ahead of
    // the knob at value 0 (columns 11 to 20) and behind it at value 80.
    SetSliderValue(s, 80);
    EXPECT_EQ(ControlDetailTable[s].KnobX, 91);
    EXPECT_EQ(plat::GetWindowPixel(win_, 40, 13), plat::PixelFromColor(Col(UiShadowRgb)));  // passed, row t + 2
    EXPECT_EQ(plat::GetWindowPixel(win_, 40, 12), plat::PixelFromColor(Grey()));
    EXPECT_EQ(plat::GetWindowPixel(win_, 40, 11), plat::PixelFromColor(Col(UiFaceRgb)));
}

// A value outside the range leaves the knob at the track's end; the window beside the slider
// (where a neighbouring control would be) keeps its pixels.
TEST_F(SliderTest, AValueOutsideTheRangeKeepsTheKnobInsideTheTrack) {
    const int L = 10, T = 10, R = 121, B = 17;
    const struct {
        double value;
        int knobLeft;  // 112 wide: knob columns L + 1 .. L + 10 at the minimum, R - 10 .. R - 1 at the maximum
    } cases[] = {{150, R - 10}, {100.5, R - 10}, {1e9, R - 10}, {-50, L + 1}, {-0.5, L + 1}, {-1e9, L + 1}};
    for (auto c : cases) {
        SCOPED_TRACE(c.value);
        InitControlTables();
        const int s = CreateSlider(win_, 1, L, T, 112, 8, 0, 100, 50, 1, 0);
        Paint();
        auto pixel = [&](int x, int y) { return plat::GetWindowPixel(win_, x, y); };
        // Pixels on both sides are recorded before the value changes. Unclamped, value 150 would
        // put the knob at 10 + 1 + 150 = 161, well past R. The comparison below must visit the
        // points in this same order, because it reads them back by a running index.
        std::vector<std::uint32_t> beside;
        for (int y = T - 2; y <= B + 2; ++y)
            for (int x : {L - 3, L - 2, L - 1, R + 1, R + 2, R + 30, R + 60}) beside.push_back(pixel(x, y));
        SetSliderValue(s, c.value);
        EXPECT_EQ(ControlDetailTable[s].KnobX, c.knobLeft);
        const int k = c.knobLeft, kr = k + 9;
        EXPECT_EQ(pixel(k, T + 3), plat::PixelFromColor(Col(UiShadowRgb)));
        EXPECT_EQ(pixel(kr, T + 3), plat::PixelFromColor(RgbColor(0, 0, 0)));
        std::size_t i = 0;
        for (int y = T - 2; y <= B + 2; ++y)
            for (int x : {L - 3, L - 2, L - 1, R + 1, R + 2, R + 30, R + 60})
                ASSERT_EQ(pixel(x, y), beside[i++]) << "painted outside the slider at " << x << "," << y;
    }
}

// DrawSlider is called directly, so it must test Hidden itself. Row 12 crosses the track, where a
// visible slider would leave its colours.
TEST_F(SliderTest, HiddenSliderIsNotPainted) {
    const int s = CreateSlider(win_, 1, 10, 10, 112, 8, 0, 100, 0, 1, 0);
    ControlDetailTable[s].Hidden = 1;
    DrawSlider(Dc(), s);
    for (int x = 10; x <= 121; ++x) ASSERT_EQ(At(x, 12), kSentinel);
}

}  // namespace
}  // namespace widget_test
