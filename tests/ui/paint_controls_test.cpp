/*
 * Checks drawing, removal and state changes of controls against the control tables. Painter calls
 * are read from Calls, the registry's order from RegistrySlots, and repaint requests from
 * HasPendingPaint or a Paint handler. Several tests put controls in a second window to show that
 * work on one window leaves the other's alone. Where bitmaps are attached, the number of live GDI
 * objects is compared before and after to show that they were freed.
 */
#include "loop_test_support.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "ui/draw_primitives.h"
#include "ui/ui_palette.h"

namespace loop_test {
namespace {

using PaintTest = ToolkitTest;

// Registry entries run from 1 to ControlCount in creation order. Comparing the whole list checks
// the count, the order and the absence of gaps together.
std::vector<int> RegistrySlots() {
    std::vector<int> s;
    for (int e = 1; e <= ControlCount; ++e) s.push_back(ControlRegistry[e][RegistrySlot]);
    return s;
}

// Its rectangle starts at x 700, clear of win_, which ends at 600.
plat::WindowId OtherWindow() { return ui_test_support::MakeDialogWindow({700, 100, 900, 300}); }

TEST_F(PaintTest, DrawControlsPaintsTheWindowsControlsInCreationOrderByKind) {
    const plat::WindowId other = OtherWindow();
    // The spin field is made before the group box around it, so the expected list shows that
    // creation order decides and group boxes are not moved to the front.
    const int spin = MakeSpin(1, 10, 10, "1", 1);
    const int group = Make(KindGroupBox, 0, 5, 5, 300, 200, "Group");
    Make(KindButton, 2, 10, 40, 60, 60, "elsewhere", 0, other);
    const int button = Make(KindButton, 3, 10, 40, 60, 60, "OK");
    const int text = MakeField(KindTextField, 4, 10, 70, "t");
    const int number = MakeField(KindNumericField, 5, 10, 100, "2");
    const int label = Make(KindLabel, 0, 10, 130, 60, 140, "L");
    const int picture = Make(KindPicture, 0, 70, 130, 90, 150);
    const int dial = Make(KindDial, 6, 100, 130, 140, 170, "D");
    const int bar = Make(KindColorMapBar, 0, 10, 180, 100, 190);
    const int sep = Make(KindSeparator, 0, 10, 195, 100, 196);
    const int slider = Make(KindSlider, 7, 150, 10, 250, 17);
    const int hidden = Make(KindButton, 8, 150, 40, 200, 60, "Hidden");
    // A hidden control keeps its slot and its place in the registry but gets no painter call.
    ControlDetailTable[hidden].Hidden = 1;
    Calls.clear();
    DrawControls(win_);
    auto line = [](const char* what, int s) { return std::string(what) + " " + std::to_string(s); };
    // Text and numeric fields share DrawEditField. The 1 after the button's slot is the state
    // passed to its painter.
    EXPECT_EQ(Calls, (std::vector<std::string>{
                         line("DrawSpinField", spin), line("DrawGroupBox", group), line("DrawButton", button) + " 1",
                         line("DrawEditField", text), line("DrawEditField", number), line("DrawLabel", label),
                         line("DrawPicture", picture), line("DrawDial", dial), line("DrawColorMapBar", bar),
                         line("DrawSeparator", sep), line("DrawSlider", slider)}));

    // A kind whose painter is not installed is skipped.
    ControlKindProcs.DrawLabel = nullptr;
    Calls.clear();
    DrawControls(win_);
    // The eleven calls from before, less the one label.
    EXPECT_EQ(Calls.size(), 10u);
}

TEST_F(PaintTest, SelectedPageTabJoinsThePageBelowIt) {
    plat::Dc& dc = plat::WindowDC(win_);
    // Fills the area with 0, so a pixel that still reads 0 was not painted.
    dc.FillRectColor({0, 0, 400, 300}, 0);
    const int tab1 = Make(KindButton, 1, 10, 10, 60, 25, "One", 0x24);
    const int tab2 = Make(KindButton, 2, 61, 10, 110, 25, "Two", 0x24);
    ControlValue[tab1] = 0;
    ControlValue[tab2] = 1;
    DrawControls(win_);
    const auto face = plat::PixelFromColor(UiColor(UiFaceRgb));
    const auto light = plat::PixelFromColor(UiColor(UiHighlightRgb));
    // The selected tab covers x 61..110 and ends at y 25, so these are the two rows below it. The
    // DrawButton recorder draws nothing, so the pixels come from DrawControls itself: highlight at
    // 62, face from 63 to 110, and nothing at 111.
    for (int x = 63; x <= 110; ++x) {
        EXPECT_EQ(plat::GetWindowPixel(win_, x, 26), face) << x;
        EXPECT_EQ(plat::GetWindowPixel(win_, x, 27), face) << x;
    }
    EXPECT_EQ(plat::GetWindowPixel(win_, 62, 26), light);
    EXPECT_EQ(plat::GetWindowPixel(win_, 111, 26), 0u);
    EXPECT_EQ(plat::GetWindowPixel(win_, 30, 26), 0u);  // the tab that is off
}

TEST_F(PaintTest, DestroyingAControlKeepsTheOthersInOrderAndFreesItsPictures) {
    const plat::WindowId other = OtherWindow();
    const int a = Make(KindButton, 1, 10, 10, 20, 20);
    const int image = Make(KindButton, 2, 30, 10, 40, 20, "", 2);
    const int c = Make(KindButton, 3, 50, 10, 60, 20, "", 0, other);
    // Counted before the two bitmaps are made, so the same count after DestroyControl means both
    // were deleted.
    const int live = plat::LiveGdiObjectCount();
    ControlBitmaps[image] = {static_cast<std::int32_t>(plat::CreateCompatibleBitmap(4, 4)),
                             static_cast<std::int32_t>(plat::CreateCompatibleBitmap(4, 4))};
    // Makes the doomed control the hovered one. The hover must end with it, or HoverSlot would go
    // on naming a slot that another control can take.
    HoverShown = 1;
    HoverSlot = image;
    DestroyControl(image);
    EXPECT_EQ(plat::LiveGdiObjectCount(), live);
    EXPECT_EQ(ControlBitmaps[image][0], 0);
    EXPECT_EQ(ControlBitmaps[image][1], 0);
    EXPECT_EQ(HoverShown, 0);
    EXPECT_EQ(ControlSlotUsed[image], 0);
    EXPECT_EQ(RegistrySlots(), (std::vector<int>{a, c}));
    EXPECT_EQ(ControlWindow(image), -1);

    // A slot that is not registered changes nothing.
    DestroyControl(image);
    // Slots run from 1 to 300, so 0 and 301 test both ends of the range.
    DestroyControl(0);
    DestroyControl(301);
    EXPECT_EQ(ControlCount, 2);

    // A later control in the slot never frees the old handles again.
    const int again = Make(KindButton, 4, 30, 10, 40, 20);
    // The freed slot is the lowest free one and is taken again. Its bitmap entries were zeroed, so
    // destroying the new control deletes nothing.
    EXPECT_EQ(again, image);
    DestroyControl(again);
    EXPECT_EQ(plat::LiveGdiObjectCount(), live);
}

// The two windows' controls alternate. On fresh tables the slots are 1 to 6, with 1, 4 and 6 in
// the other window; after the call those remain in order, and the next control takes slot 2.
TEST_F(PaintTest, DestroyWindowControlsLeavesOtherWindowsInOrder) {
    const plat::WindowId other = OtherWindow();
    const int o1 = Make(KindButton, 1, 10, 10, 20, 20, "", 0, other);
    Make(KindButton, 2, 10, 10, 20, 20);
    const int picture = Make(KindPicture, 0, 10, 30, 20, 40);
    const int o2 = Make(KindLabel, 0, 10, 10, 20, 20, "", 0, other);
    Make(KindSlider, 3, 10, 50, 60, 57);
    const int o3 = Make(KindDial, 4, 10, 10, 20, 20, "", 0, other);
    const int live = plat::LiveGdiObjectCount();
    ControlBitmaps[picture] = {static_cast<std::int32_t>(plat::CreateCompatibleBitmap(4, 4)), 0};
    DestroyWindowControls(win_);
    EXPECT_EQ(RegistrySlots(), (std::vector<int>{o1, o2, o3}));
    EXPECT_EQ(ControlCount, 3);
    EXPECT_EQ(plat::LiveGdiObjectCount(), live);
    for (int s = 1; s <= 300; ++s)
        EXPECT_EQ(ControlSlotUsed[s], (s == o1 || s == o2 || s == o3) ? 1 : 0) << s;
    // The freed slots are taken again from the lowest.
    EXPECT_EQ(Make(KindButton, 9, 0, 0, 1, 1), 2);
}

TEST_F(PaintTest, InvalidateControlQueuesItsRectangleForPainting) {
    std::vector<plat::Rect> painted;
    plat::Bind(win_, plat::EventKind::Paint, [&](plat::Event& e) { painted.push_back(e.area); });
    // Lets paints left from opening the window arrive first, so the list then holds just those
    // asked for below.
    host_->RunUntilIdle();
    painted.clear();
    const int b = Make(KindButton, 1, 30, 40, 79, 59);
    InvalidateControl(win_, b);
    EXPECT_TRUE(plat::HasPendingPaint(win_));
    plat::UpdateWindow(win_);
    ASSERT_EQ(painted.size(), 1u);
    // Control edges are inclusive and a Rect's right and bottom are not: 30..79 by 40..59 becomes
    // 30, 40, 80, 60.
    EXPECT_EQ(painted[0], (plat::Rect{30, 40, 80, 60}));

    painted.clear();
    InvalidateCheckBox(win_, b);
    plat::UpdateWindow(win_);
    ASSERT_EQ(painted.size(), 1u);
    // The box is square and sized by the control's height: left 30 + 3, top 40 + 3, right 30 + 19
    // - 2 = 47, bottom 59 - 2 = 57.
    EXPECT_EQ(painted[0], (plat::Rect{33, 43, 30 + 59 - 40 - 2, 57}));
}

TEST_F(PaintTest, EnableHideShowAndColoursChangeTheTablesAndRepaint) {
    const int b = Make(KindButton, 1, 30, 40, 79, 59);
    // Clears the pending paint, so the check that follows answers for the next call alone. The
    // same is done before each later step that checks for a repaint.
    plat::ValidateRect(win_, nullptr);
    EnableControl(b, false);
    EXPECT_EQ(ControlEnabled[b], 0);
    EXPECT_TRUE(plat::HasPendingPaint(win_));

    plat::ValidateRect(win_, nullptr);
    // Hiding also disables the control, and ShowControl enables it again, even though it was
    // disabled before it was hidden.
    HideControl(b);
    EXPECT_EQ(ControlDetailTable[b].Hidden, 1);
    EXPECT_EQ(ControlEnabled[b], 0);
    EXPECT_TRUE(plat::HasPendingPaint(win_));
    Calls.clear();
    DrawControls(win_);
    EXPECT_TRUE(Calls.empty());

    ShowControl(b);
    EXPECT_EQ(ControlDetailTable[b].Hidden, 0);
    EXPECT_EQ(ControlEnabled[b], 1);

    plat::ValidateRect(win_, nullptr);
    // The last argument decides about repainting: with false the tables change and no paint is
    // queued, with true one is.
    SetControlColors(b, RgbColor(1, 2, 3), -1, false);
    EXPECT_EQ(ControlDetailTable[b].BackColor, RgbColor(1, 2, 3));
    EXPECT_EQ(ControlDetailTable[b].TextColor, -1);
    EXPECT_FALSE(plat::HasPendingPaint(win_));
    SetControlColors(b, 0xFFFFFFFFu, 255, true);
    EXPECT_TRUE(plat::HasPendingPaint(win_));
    EXPECT_EQ(ControlWindow(b), win_);

    // Slots that are not registered are left alone.
    plat::ValidateRect(win_, nullptr);
    // No control was made in slot b + 1, so neither call may queue a paint.
    EnableControl(b + 1, true);
    HideControl(b + 1);
    EXPECT_FALSE(plat::HasPendingPaint(win_));
}

}  // namespace
}  // namespace loop_test
