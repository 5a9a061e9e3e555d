/*
 * Checks the bar that shows a colour map: blending between entries, the columns where segments
 * meet, and the plain face without a map. Each test builds a map, creates a bar that refers to it,
 * draws it into the memory bitmap and reads single columns. The bar has a one-pixel border, so
 * colours start at column L + 1 and end at R - 1.
 */
#include "buttons_test_support.h"
#include "model/material_records.h"
#include "ui/colormap_bar.h"

namespace widget_test {
namespace {

using ColorMapBarTest = WidgetTest;

// Entry 0 carries the number of entries in its Position, so whatever the caller put there is
// overwritten; two entries give 2.
ColorMapRecord Map(std::initializer_list<ColorMapRecord::Entry> entries) {
    ColorMapRecord m{};
    int i = 0;
    for (const auto& e : entries) m.Entries[i++] = e;
    m.Entries[0].Position = static_cast<std::uint8_t>(i);
    return m;
}

TEST_F(ColorMapBarTest, TwoEntriesBlendAcrossTheInsideAndEndOnTheSecondColour) {
    const ColorMapRecord m = Map({{0, 0, 0, 0}, {100, 255, 128, 20}});
    // A narrow and a wide bar show that the last inner column gets the exact end colour whatever
    // the step size.
    for (int width : {50, 300}) {
        Clear();
        const int s = CreateColorMapBar(win_, 0, 10, width, 20, &m);
        EXPECT_EQ(ControlRegistry[ControlRegistryEntry(s)][RegistryKind], KindColorMapBar);
        DrawColorMapBar(Dc(), s);
        const int R = width - 1;
        EXPECT_EQ(At(1, 20), RgbColor(0, 0, 0));
        EXPECT_EQ(At(R - 1, 20), RgbColor(255, 128, 20)) << width;
        EXPECT_EQ(At(R - 1, 11), RgbColor(255, 128, 20));
        EXPECT_EQ(At(R - 1, 28), RgbColor(255, 128, 20));
        EXPECT_EQ(At(R, 20), Col(UiHighlightRgb));  // the border
        EXPECT_EQ(At(0, 20), Col(UiShadowRgb));
        // Channels rise monotonically along the bar.
        for (int x = 2; x <= R - 1; ++x) ASSERT_GE(At(x, 20) & 255, At(x - 1, 20) & 255) << x;
    }
}

TEST_F(ColorMapBarTest, LastEntryAtHalfFillsTheRightHalfWithItsColour) {
    const ColorMapRecord m = Map({{0, 0, 0, 255}, {50, 255, 0, 0}});
    const int s = CreateColorMapBar(win_, 0, 0, 102, 10, &m);  // inner width 100
    DrawColorMapBar(Dc(), s);
    // The inside covers columns 1 to 100, so position 50 falls on column 50 and the rest has no
    // further entry to blend towards.
    EXPECT_EQ(At(50, 5), RgbColor(255, 0, 0));  // end = L + 50
    for (int x = 51; x <= 100; ++x) ASSERT_EQ(At(x, 5), RgbColor(255, 0, 0)) << x;
    EXPECT_EQ(At(1, 5), RgbColor(0, 0, 255));
}

TEST_F(ColorMapBarTest, EntriesAtTheSamePositionJumpRightAfterThatColumn) {
    // Red is 200 in both of the last entries, so between columns 51 and 100 blue alone changes.
    const ColorMapRecord m = Map({{0, 0, 0, 0}, {50, 100, 100, 100}, {50, 200, 0, 0}, {100, 200, 0, 200}});
    const int s = CreateColorMapBar(win_, 0, 0, 102, 10, &m);
    DrawColorMapBar(Dc(), s);
    EXPECT_EQ(At(50, 5), RgbColor(100, 100, 100));
    EXPECT_EQ(At(51, 5), RgbColor(200, 0, 0));  // the empty segment hands its colour on
    EXPECT_EQ(At(100, 5), RgbColor(200, 0, 200));
}

TEST_F(ColorMapBarTest, BarWithoutMapShowsTheFaceColour) {
    const int s = CreateColorMapBar(win_, 0, 0, 60, 10, nullptr);
    DrawColorMapBar(Dc(), s);
    EXPECT_EQ(At(30, 5), Col(UiFaceRgb));
    ControlDetailTable[s].Hidden = 1;
    Clear();
    DrawColorMapBar(Dc(), s);
    // The corner belongs to the border, so an untouched pixel here shows that a hidden bar draws
    // not even that.
    EXPECT_EQ(At(0, 0), kSentinel);
}

}  // namespace
}  // namespace widget_test
