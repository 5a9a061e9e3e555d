/*
 * Drives the tool tip through its waiting, shown and hidden states by moving the pointer,
 * advancing the clock and calling Poll. The tip's state is global (TooltipPending, TooltipShown,
 * TooltipSlot, TooltipBox), and its text comes from ControlTooltip at the slot of the control
 * under the pointer. A move has no effect on the checks until a Poll follows, so the number of
 * polls between steps is part of the timing.
 */
#include "loop_test_support.h"
#include "platform/gfx/dc.h"
#include "platform/ui/metrics.h"

namespace loop_test {
namespace {

// The two buttons do not touch: (30, 30) is on the first, (110, 30) on the second, and (300, 300)
// on neither.
class TooltipTest : public ToolkitTest {
protected:
    // The tip form is loaded after the base set-up and unloaded before the base tear-down, so it
    // lives wholly within the toolkit's lifetime.
    void SetUp() override {
        ToolkitTest::SetUp();
        LoadTooltipForm();
        first_ = Make(KindButton, 1, 20, 20, 80, 40, "First");
        second_ = Make(KindButton, 2, 100, 20, 160, 40, "Second");
        ControlTooltip[first_] = "Opens the first thing";
        ControlTooltip[second_] = "Second";
    }
    void TearDown() override {
        UnloadTooltipForm();
        ToolkitTest::TearDown();
    }
    // Needs both the flag and the window, so a false result does not tell which of them changed;
    // tests that care check the window separately.
    bool TipVisible() const { return TooltipShown && plat::IsVisible(TooltipWindow); }
    // Rests on a client point and polls each millisecond for ms milliseconds.
    void Rest(int ms) {
        // Polling at every millisecond makes the limits exact: a single longer step could not tell
        // 749 from 750.
        for (int i = 0; i < ms; ++i) {
            Advance(1);
            Poll();
        }
    }
    // Measured with the tip window's own device context, so the expected size follows whatever
    // font is in use.
    plat::Size TipTextSize(const std::string& text) { return plat::WindowDC(TooltipWindow).TextExtent(text); }

    int first_ = 0, second_ = 0;
};

TEST_F(TooltipTest, ShownAfter750MsOfRestTwentyPixelsBelowTheCursor) {
    MoveTo(30, 30);
    Poll();
    // This first poll only starts the wait. The tip is still absent after 700 + 49 = 749 ms and
    // appears on the next one.
    EXPECT_EQ(TooltipPending, 1);
    Rest(700);
    EXPECT_FALSE(TipVisible());
    Rest(49);
    EXPECT_FALSE(TipVisible());
    Rest(1);
    ASSERT_TRUE(TipVisible());
    EXPECT_TRUE(plat::GetActiveWindow() == win_);  // shown without taking the activation

    const plat::Point cursor = Screen(30, 30);
    const plat::Size text = TipTextSize("Opens the first thing");
    const plat::Rect r = plat::GetWindowRect(TooltipWindow);
    EXPECT_EQ(r.left, cursor.x);
    EXPECT_EQ(r.top, cursor.y + 20);
    EXPECT_EQ(r.Width(), text.cx + 8);
    EXPECT_EQ(r.Height(), text.cy + 4);
    // The text is held by one group box of the tool-tip window.
    ASSERT_NE(TooltipBox, 0);
    EXPECT_EQ(ControlWindow(TooltipBox), TooltipWindow);
    EXPECT_EQ(ControlCaption[TooltipBox], "Opens the first thing");
}

TEST_F(TooltipTest, HiddenAfter2500MsAndNotShownAgainWhileThePointerRests) {
    MoveTo(30, 30);
    Poll();
    Rest(750);
    ASSERT_TRUE(TipVisible());
    // The tip outlasts the 2500th millisecond and goes on the one after, whereas showing happens
    // on the 750th itself.
    Rest(2500);
    EXPECT_TRUE(TipVisible());
    Rest(1);
    EXPECT_FALSE(TipVisible());
    EXPECT_FALSE(plat::IsVisible(TooltipWindow));
    EXPECT_EQ(TooltipBox, 0);
    EXPECT_EQ(ControlCount, 2);  // the group box is gone
    // Far longer than the 750 ms delay, so a wait that restarted by itself under a resting pointer
    // would show up here.
    Rest(5000);
    EXPECT_FALSE(TipVisible());
    // Off every tip-bearing control for a poll, then back: the tip comes again.
    MoveTo(300, 300);
    Poll();
    MoveTo(30, 30);
    Poll();
    Rest(750);
    EXPECT_TRUE(TipVisible());
}

// Going straight from a control whose tip is showing to another shortens the delay from 750 to 150
// ms. The change takes two polls, one to hide the old tip and one to start the new rest, and the
// 150 ms count from the second.
TEST_F(TooltipTest, NextControlFollowsAfter150Ms) {
    MoveTo(30, 30);
    Poll();
    Rest(800);
    ASSERT_TRUE(TipVisible());
    MoveTo(110, 30);
    Poll();
    EXPECT_FALSE(TipVisible());  // the first one goes at once
    Poll();                      // the rest on the second one starts
    Rest(149);
    EXPECT_FALSE(TipVisible());
    Rest(1);
    EXPECT_TRUE(TipVisible());
    EXPECT_EQ(TooltipSlot, second_);
}

TEST_F(TooltipTest, AButtonOrAKeyHidesTheTipAtOnce) {
    MoveTo(30, 30);
    Poll();
    Rest(750);
    ASSERT_TRUE(TipVisible());
    Press(30, 30, plat::kRightButton);
    Poll();
    EXPECT_FALSE(TipVisible());
    Release(30, 30, plat::kRightButton);
    MoveTo(300, 300);
    Poll();
    MoveTo(110, 30);
    Poll();
    Rest(750);
    ASSERT_TRUE(TipVisible());
    // The key is set directly in KeyMessage, not sent through the host. Afterwards TooltipPending
    // must be 0 as well, so no new wait is left running.
    KeyMessage = plat::kMsgKeyDown;
    Poll();
    EXPECT_FALSE(TipVisible());
    EXPECT_EQ(TooltipPending, 0);
}

// The first button has no text and the second has text but is hidden; either is enough to stop the
// wait from starting.
TEST_F(TooltipTest, EmptyTextsAndHiddenControlsNeverShowATip) {
    ControlTooltip[first_].clear();
    ControlDetailTable[second_].Hidden = 1;
    for (int x : {30, 110}) {
        MoveTo(x, 30);
        Poll();
        Rest(1000);
        EXPECT_FALSE(TipVisible()) << x;
        EXPECT_EQ(TooltipPending, 0);
    }
}

TEST_F(TooltipTest, NearTheRightAndBottomEdgesTheTipStaysOnTheScreen) {
    const int screenWidth = plat::GetSystemMetric(plat::Metric::ScreenWidth);
    const int screenHeight = plat::GetSystemMetric(plat::Metric::FullScreenClientHeight);
    plat::MoveWindow(win_, screenWidth - 200, screenHeight - 100, 200, 100);
    // Lets the move take effect before the client area is read, since the button and pointer
    // positions are derived from it.
    host_->RunUntilIdle();
    const plat::Rect client = plat::GetClientAreaOnScreen(win_);
    const int b = Make(KindButton, 3, 0, 0, client.Width() - 1, client.Height() - 1, "Corner");
    ControlTooltip[b] = "A rather long tool tip near the corner";
    const int cx = client.Width() - 5, cy = client.Height() - 5;
    MoveTo(cx, cy);
    Poll();
    Rest(750);
    ASSERT_TRUE(TipVisible());
    const plat::Point cursor = Screen(cx, cy);
    const plat::Rect r = plat::GetWindowRect(TooltipWindow);
    // Instead of starting at the cursor, the tip shifts left until its right edge meets the
    // screen's, and it goes 20 pixels above the cursor instead of 20 below.
    EXPECT_EQ(r.right, screenWidth);
    EXPECT_LT(r.left, cursor.x);
    EXPECT_EQ(r.top, cursor.y - 20);
}

TEST_F(TooltipTest, TipIsDrawnFramedInLightYellowWithBlackText) {
    MoveTo(30, 30);
    Poll();
    Rest(750);
    ASSERT_TRUE(TipVisible());
    frm1_Paint();
    const plat::Rect r = plat::GetWindowRect(TooltipWindow);
    const plat::Pixel yellow = plat::PixelRgb(255, 255, 225);
    EXPECT_EQ(plat::GetWindowPixel(TooltipWindow, 0, 0), 0u);
    EXPECT_EQ(plat::GetWindowPixel(TooltipWindow, r.Width() - 1, r.Height() - 1), 0u);
    EXPECT_EQ(plat::GetWindowPixel(TooltipWindow, 1, 1), yellow);
    // Counts the pixels inside the frame that are not background. The limit is loose because the
    // exact number depends on the font.
    int ink = 0;
    for (int y = 2; y < r.Height() - 1; ++y)
        for (int x = 2; x < r.Width() - 1; ++x) ink += plat::GetWindowPixel(TooltipWindow, x, y) != yellow;
    EXPECT_GT(ink, 10);
}

}  // namespace
}  // namespace loop_test
