// Scroll bars and sliders: the thumb drag, arrows with their auto-repeat, paging, keys, the
// page-sized range and the events each raises.
#include "platform/ui/controls_scroll.h"
#include "ui_fixture.h"

using namespace plat;

namespace {

// Scrolling and Scroll go into one log in the order they arrive, so a test can check that the
// final Scroll comes after the steps of a drag.
class ScrollTest : public uitest::ControlsTest {
protected:
    // A vertical bar 17 x 200 whose value runs 0..100 (a page of 10).
    WindowId MakeBar() {
        WindowId b = CreateScrollBar(Spec({20, 20, 37, 220}), true);
        SetScrollSteps(b, 1, 10);
        // The page counts as part of the range: the greatest value is 109 - 10 + 1 = 100.
        SetScrollRange(b, 0, 109);
        log.clear();
        Bind(b, EventKind::Scrolling, [this](Event& e) { log.push_back("scrolling " + std::to_string(e.value)); });
        Bind(b, EventKind::Scroll, [this](Event& e) { log.push_back("scroll " + std::to_string(e.value)); });
        return b;
    }
    std::vector<std::string> log;
};

TEST_F(ScrollTest, DraggingTheThumbRaisesScrollingThenScroll) {
    WindowId b = MakeBar();
    Rect t = ScrollThumbRect(b);
    ASSERT_FALSE(t.Empty());
    Point from = At(b, 8, (t.top + t.bottom) / 2), to = At(b, 8, (t.top + t.bottom) / 2 + 80);
    host.Drag(from.x, from.y, to.x, to.y, 4);
    Run();
    ASSERT_GE(log.size(), 2u);
    // Writing i + 1 < size rather than i < size - 1 keeps the unsigned size from wrapping round if
    // the log is empty.
    for (std::size_t i = 0; i + 1 < log.size(); ++i) EXPECT_EQ(log[i].rfind("scrolling ", 0), 0u) << log[i];
    int v = GetScrollValue(b);
    // How far 80 pixels move the value depends on the sizes of the arrows and the thumb, so a span
    // is checked and not one number.
    EXPECT_GT(v, 30);
    EXPECT_LT(v, 70);
    EXPECT_EQ(log.back(), "scroll " + std::to_string(v));
    EXPECT_EQ(log[log.size() - 2], "scrolling " + std::to_string(v));
    EXPECT_EQ(GetCapture(), 0);
    // Dragged past the end, the value stops at the last page.
    log.clear();
    t = ScrollThumbRect(b);
    // The thumb has moved, so its rectangle was read again; the drag takes it near its top and
    // ends at 400, well past the 200-pixel bar.
    from = At(b, 8, t.top + 2);
    to = At(b, 8, 400);
    host.Drag(from.x, from.y, to.x, to.y, 2);
    Run();
    EXPECT_EQ(GetScrollValue(b), 100);
    EXPECT_EQ(log.back(), "scroll 100");
}

TEST_F(ScrollTest, ArrowsStepAndRepeatWhileHeld) {
    WindowId b = MakeBar();
    // Five pixels from the end of the 200-pixel bar, this point lies on the lower arrow.
    Point down = At(b, 8, 195);
    host.Click(down.x, down.y);
    Run();
    EXPECT_EQ(GetScrollValue(b), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"scroll 1"}));
    // Held for a while: a first delay, then steady repeats.
    host.MouseDown(kLeftButton, down.x, down.y);
    // The pointer stays in place; the moves only let time pass while the button is down. The value
    // already holds 1 from the first click, so 3 to 9 steps must come from this press.
    for (int i = 0; i < 60; ++i) host.MouseMove(down.x, down.y);
    host.MouseUp(kLeftButton, down.x, down.y);
    Run();
    int v = GetScrollValue(b);
    EXPECT_GE(v, 4);
    EXPECT_LE(v, 10);
    EXPECT_EQ(log.back(), "scroll " + std::to_string(v));
    Point up = At(b, 8, 3);
    // Three clicks more than needed try to take the value below 0.
    for (int i = 0; i < v + 3; ++i) host.Click(up.x, up.y);
    Run();
    EXPECT_EQ(GetScrollValue(b), 0);  // stops at the start
    EXPECT_EQ(log.back(), "scroll 0");
}

TEST_F(ScrollTest, TrackPagesKeysStepAndRangeKeepsTheValue) {
    WindowId b = MakeBar();
    Rect t = ScrollThumbRect(b);
    // A press on the track below the thumb moves by a page, from 0 to 10. The keys then add a step
    // and a page: 10 + 1 = 11, 11 + 10 = 21.
    Point below = At(b, 8, t.bottom + 20);
    host.Click(below.x, below.y);
    Run();
    EXPECT_EQ(GetScrollValue(b), 10);
    SetFocus(b);
    host.Key(vk::Down);
    host.Key(vk::Next);
    Run();
    EXPECT_EQ(GetScrollValue(b), 21);
    host.Key(vk::End);
    Run();
    EXPECT_EQ(GetScrollValue(b), 100);
    EXPECT_EQ(log, (std::vector<std::string>{"scroll 10", "scroll 11", "scroll 21", "scroll 100"}));
    log.clear();
    SetScrollRange(b, 0, 29);  // 20 lines of which 10 show: values 0..20
    // The value was 100 and is cut to the new greatest value, 29 - 10 + 1 = 20.
    EXPECT_EQ(GetScrollValue(b), 20);
    SetScrollValue(b, 5);
    EXPECT_EQ(GetScrollValue(b), 5);
    EXPECT_TRUE(log.empty());  // the program's changes raise nothing
    // The greatest value is now 9 - 10 + 1 = 0, so the thumb disappears and the value falls from 5
    // to 0.
    SetScrollRange(b, 0, 9);   // everything shows: nothing to scroll
    EXPECT_TRUE(ScrollThumbRect(b).Empty());
    EXPECT_EQ(GetScrollValue(b), 0);
}

TEST_F(ScrollTest, HorizontalBarWheelsAndStepsSideways) {
    WindowId b = CreateScrollBar(Spec({20, 250, 320, 267}), false);
    SetScrollSteps(b, 7, 14);
    // With a page of 14 the values run to 113 - 14 + 1 = 100.
    SetScrollRange(b, 0, 113);
    Point right = At(b, 295, 8);
    host.Click(right.x, right.y);
    Run();
    EXPECT_EQ(GetScrollValue(b), 7);
    Point mid = At(b, 150, 8);
    // One wheel notch moves three steps: 7 + 3 * 7 = 28.
    host.Wheel(-120, mid.x, mid.y);
    Run();
    EXPECT_EQ(GetScrollValue(b), 28);
}

TEST_F(ScrollTest, SliderDragPagesAndKeysRaiseScroll) {
    WindowId s = CreateSlider(Spec({20, 300, 236, 330}));
    SetSliderRange(s, 1, 100);
    SetSliderSteps(s, 1, 5);
    SetSliderTickFrequency(s, 10);
    SetSliderSelection(s, 10, 20);
    std::vector<int> values;
    Bind(s, EventKind::Scroll, [&](Event& e) { values.push_back(e.value); });
    EXPECT_EQ(GetSliderValue(s), 1);
    Rect t = SliderThumbRect(s);
    Point from = At(s, (t.left + t.right) / 2, (t.top + t.bottom) / 2);
    Point to = At(s, (t.left + t.right) / 2 + 100, (t.top + t.bottom) / 2);
    host.Drag(from.x, from.y, to.x, to.y, 4);
    Run();
    // Unlike the scroll bar, the slider raises Scroll at each of the four moves of the drag, not
    // once at its end.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_LT(values[0], values[3]);
    int v = GetSliderValue(s);
    EXPECT_EQ(values.back(), v);
    // Taking about 200 pixels of travel for the 99 values above 1, 100 pixels give 1 + 49 = 50 in
    // whole numbers, with 2 either way for the thumb's real size.
    EXPECT_NEAR(v, 1 + 99 * 100 / 200, 2);
    values.clear();
    // A press beside the thumb pages towards the pointer.
    Point right = At(s, 210, (t.top + t.bottom) / 2);
    host.Click(right.x, right.y);
    Run();
    EXPECT_EQ(values, (std::vector<int>{v + 5}));
    SetFocus(s);
    // Left takes one step back, then End goes to the maximum whatever the value was.
    host.Key(vk::Left);
    host.Key(vk::End);
    Run();
    EXPECT_EQ(GetSliderValue(s), 100);
    EXPECT_EQ(values.back(), 100);
    // A smaller range cuts the value from 100 to 50 but leaves the tick frequency and the
    // selection as they were.
    SetSliderRange(s, 1, 50);
    EXPECT_EQ(GetSliderValue(s), 50);
    EXPECT_EQ(GetSliderTickFrequency(s), 10);
    EXPECT_EQ(GetSliderSelStart(s), 10);
    EXPECT_EQ(GetSliderSelLength(s), 20);
}

TEST_F(ScrollTest, BarDestroyedByItsOwnScrollProcedureWhileHeldEndsCleanly) {
    WindowId b = MakeBar();
    // The first Scroll destroys the bar while the button is still down. The moves and the release
    // that follow must find neither the bar nor its capture, and the form must stay.
    Bind(b, EventKind::Scroll, [b](Event&) { DestroyWindow(b); });
    Point down = At(b, 8, 195);
    host.MouseDown(kLeftButton, down.x, down.y);
    for (int i = 0; i < 50; ++i) host.MouseMove(down.x, down.y);
    host.MouseUp(kLeftButton, down.x, down.y);
    Run();
    EXPECT_FALSE(WindowExists(b));
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_TRUE(WindowExists(form));
}

}  // namespace
