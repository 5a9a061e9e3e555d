/*
 * Checks the round dials: their sizes, the value that belongs to a mouse position, and the drawn
 * face. ComputeDialGeometry derives centre and radii from the control's rectangle and caption,
 * DialValueAt turns a point into an angle according to the dial's mode, and DrawDial paints the
 * pointer from the value text. Most tests use a 100 by 100 dial, which puts the centre at (50, 50)
 * with r = 45.
 */
#include "buttons_test_support.h"
#include "ui/dials.h"

namespace widget_test {
namespace {

using DialTest = WidgetTest;

TEST_F(DialTest, SizesFollowTheRadius) {
    // Without a caption r = (min(W, H) - 10) / 2.
    const struct {
        int size, r, tick, face, pointer, head;
    } cases[] = {{58, 24, 3, 21, 19, 11}, {59, 24, 3, 21, 19, 11}, {60, 25, 5, 20, 17, 20}, {100, 45, 5, 40, 37, 20}};
    // The sizes change between r = 24 and r = 25. The face is r minus the tick, 45 - 5 = 40, and
    // the pointer is 2 shorter than the face on small dials and 3 on larger ones.
    for (auto c : cases) {
        const int s = CreateDial(win_, 1, 0, 0, c.size, c.size, "", "0", 0, 0, 0);
        const DialGeometry g = ComputeDialGeometry(s);
        EXPECT_EQ(g.r, c.r) << c.size;
        EXPECT_EQ(g.tick, c.tick);
        EXPECT_EQ(g.faceRadius, c.face);
        EXPECT_EQ(g.pointer, c.pointer);
        EXPECT_EQ(g.head, c.head);
    }
}

TEST_F(DialTest, CaptionPushesTheFaceBelowIt) {
    CharHeight = 15;
    const int s = CreateDial(win_, 1, 10, 20, 50, 70, "Angle", "0", 0, 0, 0);
    const DialGeometry g = ComputeDialGeometry(s);
    EXPECT_EQ(g.cx, 35);
    // The caption takes 15 of the 70 rows: 55 / 2 = 27 with integer division, so the centre lies
    // at 20 + 27 + 15 = 62.
    EXPECT_EQ(g.cy, 20 + (70 - 15) / 2 + 15);
    EXPECT_EQ(g.r, (50 - 10) / 2);
}

TEST_F(DialTest, ModeZeroReportsTheNegatedScreenAngle) {
    const int s = CreateDial(win_, 1, 0, 0, 100, 100, "", "90", 0, 0, 0);  // centre (50, 50)
    EXPECT_DOUBLE_EQ(DialValueAt(s, 80, 50) + 0.0, 0.0);
    // Screen rows grow downward, so a point below the centre is at 90 and one above it at 270
    // before the sign is turned.
    EXPECT_DOUBLE_EQ(DialValueAt(s, 50, 80), -90.0);
    EXPECT_DOUBLE_EQ(DialValueAt(s, 50, 20), -270.0);
    ControlDetailTable[s].DialZeroAngle = 30;
    // The zero angle is subtracted from the result: -90 - 30 = -120.
    EXPECT_DOUBLE_EQ(DialValueAt(s, 50, 80), -120.0);
}

TEST_F(DialTest, ModeOneReportsTheOpeningAngle) {
    const int s = CreateDial(win_, 1, 0, 0, 100, 100, "", "0", 0, 1, 0);
    const struct {
        int x, y;
        // The value is twice the angle away from the left-pointing axis, the same above and below
        // it: 45 degrees give 90. Points in the right half stay at 180.
        double value;
    } cases[] = {{20, 50, 0}, {20, 20, 90}, {20, 80, 90}, {50, 20, 180}, {50, 80, 180}, {90, 40, 180}, {90, 70, 180}};
    for (auto c : cases) EXPECT_NEAR(DialValueAt(s, c.x, c.y), c.value, 1e-9) << c.x << "," << c.y;
}

TEST_F(DialTest, PointerOfNinetyDegreesPointsStraightUp) {
    const int s = CreateDial(win_, 1, 0, 0, 100, 100, "", "90", 0, 0, 0);
    DrawDial(Dc(), s);
    const std::uint32_t yellow = RgbColor(255, 255, 0);
    // r = 45, pointer 37: the shaft runs up the centre column, the centre mark is red-rimmed.
    EXPECT_EQ(At(50, 40), yellow);
    EXPECT_EQ(At(50, 70), yellow);
    // The head: tip (50, 13), corners (57, 32) and (43, 32), black inside a yellow outline.
    EXPECT_EQ(At(50, 13), yellow);
    EXPECT_EQ(At(57, 32), yellow);
    EXPECT_EQ(At(50, 28), RgbColor(0, 0, 0));
    EXPECT_EQ(At(70, 50), RgbColor(0, 0, 0));   // face cleared black off the shaft
    EXPECT_EQ(At(50, 48), RgbColor(255, 0, 0));  // centre mark outline
    EXPECT_EQ(At(93, 50), yellow);               // tick at cx + r - 2
    EXPECT_EQ(At(50, 5), yellow);                // tick at the top
}

TEST_F(DialTest, DisabledDialShowsGreyTicksAndNoPointer) {
    const int s = CreateDial(win_, 1, 0, 0, 100, 100, "", "90", 0, 0, 0);
    ControlEnabled[s] = 0;
    DrawDial(Dc(), s);
    // This pixel was on the yellow shaft in the enabled dial; here it shows the grey face.
    EXPECT_EQ(At(50, 40), RgbColor(120, 120, 120));
    EXPECT_EQ(At(93, 50), RgbColor(192, 192, 192));
    SetDialText(s, "0");  // leaves the face of a disabled dial alone
    // The text is stored even though nothing is redrawn.
    EXPECT_EQ(ControlValueText[s], "0");
}

TEST_F(DialTest, PressedBorderIsFlatWhileDragged) {
    const int s = CreateDial(win_, 1, 0, 0, 60, 60, "", "0", 0, 0, 0);
    // State 0 is the pressed border and state 1 the raised one. The lines sit one pixel inside the
    // 60-pixel dial, at columns 1 and 58.
    DrawPressedBorder(Dc(), s, 0);
    EXPECT_EQ(At(1, 30), Col(UiFaceRgb));
    DrawPressedBorder(Dc(), s, 1);
    EXPECT_EQ(At(1, 30), Col(UiHighlightRgb));
    EXPECT_EQ(At(58, 30), Col(UiShadowRgb));
}

}  // namespace
}  // namespace widget_test
