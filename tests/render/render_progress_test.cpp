// Render progress: the time estimate, the frame counter, the redraw rhythm of the status line,
// and the stop question asked from a row loop and from the render window's own loop.
#include "render_window_fixture.h"

#include "ui/dialog_loop.h"

namespace render_test {
namespace {

TEST_F(RenderWindowTest, RemainingTimeOfAStillRender) {
    StartRender(64, 480);
    plat::AdvanceTestClock(10000);
    UpdateRenderProgress(239);
    // 240 rows left x 10 s / 239 rows done, cut to whole milliseconds.
    EXPECT_EQ(RenderElapsed, 10000);
    EXPECT_EQ(RenderRemaining, 10041);
    EXPECT_EQ(RemainingTimeText(), "00:00:10");
    EXPECT_EQ(FormatRenderTime(RenderElapsed), "00:00:10");
    // Held at 100 hours, and marked so that it never reads as done: 473 rows left after
    // 10,000 s for 6 rows would be 219 hours.
    StartRender(64, 480);
    plat::AdvanceTestClock(10000000);
    UpdateRenderProgress(6);
    EXPECT_EQ(RenderRemaining, 360000000);
    EXPECT_EQ(FormatRenderTime(RenderRemaining), "00:00:00");
    EXPECT_EQ(RemainingTimeText(), "99:59:59+");
    // Frozen while the post effects run.
    PostEffectsRunning = 255;
    plat::AdvanceTestClock(5000);
    UpdateRenderProgress(470);
    EXPECT_EQ(ProgressRow, 470);
    EXPECT_EQ(RenderRemaining, 360000000);
}

// A photon pass of 60 s before the rows: the elapsed time shows it, the estimate does not, so
// 240 rows left after 10 s of rows for 239 still read 00:00:10. In an animation only the pass
// of the frame being traced is left out; the finished frames' passes are part of their cost.
TEST_F(RenderWindowTest, RemainingTimeLeavesOutThePhotonPassBeforeTheRows) {
    StartRender(64, 480);
    plat::AdvanceTestClock(60000);
    EstimateSkippedTime = 60000;
    plat::AdvanceTestClock(10000);
    UpdateRenderProgress(239);
    EXPECT_EQ(FormatRenderTime(RenderElapsed), "00:01:10");
    EXPECT_EQ(RenderRemaining, 10041);
    EXPECT_EQ(RemainingTimeText(), "00:00:10");

    // Frames 1..4 of 100 rows took 10 s of pass and 20 s of rows each; frame 5 spent 10 s on
    // its pass and 5 s on 50 rows: 450 rows done in 125 s, 5 x 100 + 49 = 549 rows left.
    AnimationRenderActive = 255;
    FrameLoopActive = 255;
    AnimStartFrame = 1;
    AnimEndFrame = 10;
    CurrentFrame = 5;
    StartRender(64, 100);
    plat::AdvanceTestClock(4 * 30000 + 10000);
    EstimateSkippedTime = 10000;
    plat::AdvanceTestClock(5000);
    UpdateRenderProgress(50);
    EXPECT_EQ(RenderRemaining, 549 * 125000 / 450);
    // A new render starts with nothing left out.
    StartRender(64, 100);
    EXPECT_EQ(EstimateSkippedTime, 0);
}

TEST_F(RenderWindowTest, RemainingTimeOfAnAnimation) {
    AnimationRenderActive = 255;
    FrameLoopActive = 255;
    AnimStartFrame = 1;
    AnimEndFrame = 100;
    CurrentFrame = 50;
    StartRender(64, 480);
    plat::AdvanceTestClock(98000);
    UpdateRenderProgress(479);
    CurrentFrame = 51;
    plat::AdvanceTestClock(2000);
    UpdateRenderProgress(0);
    // done 50 x 480 = 24000 rows, left 49 x 480 + 479 = 23999, after 100 s.
    EXPECT_EQ(RenderRemaining, 99995);
    EXPECT_EQ(RemainingTimeText(), "00:01:39");
    EXPECT_EQ(RenderFrameCounterText(), "0051 / 0100");
    // During the precalculation nothing is estimated.
    FrameLoopActive = 0;
    PrecalculationActive = 255;
    CurrentFrame = 3;
    plat::AdvanceTestClock(5000);
    UpdateRenderProgress(200);
    EXPECT_EQ(RenderRemaining, 0);
    EXPECT_EQ(RemainingTimeText(), "00:00:00");
    EXPECT_EQ(RenderFrameCounterText(), "Prec.0003");
}

TEST_F(RenderWindowTest, FrameCounterInEveryForm) {
    struct Case {
        bool blur, fields, precalc;
        int inbetweens, subframe, frame, pass;
        const char* text;
    } cases[] = {
        // Motion blur of 2 in-betweens: frame (5 + 1) div 3 + 1 = 3; 4 mod 3 = 1 turned into 2.
        {true, false, false, 2, 4, 5, 0, "0003-2 / 0010"},
        {true, false, false, 2, 3, 5, 0, "0003-0 / 0010"},
        {true, false, false, 2, 5, 5, 0, "0003-1 / 0010"},
        // Fields: (7 - 1) div 2 + 1 = 4, the side by the parity of the passes.
        {false, true, false, 0, 0, 7, 3, "> 0004 / 0010"},
        {false, true, false, 0, 0, 7, 4, "< 0004 / 0010"},
        // Both, 1 in-between: (5 + 0) div 2 = 2, div 2 + 1 = 2; 1 mod 2 = 1 stays 1.
        {true, true, false, 1, 1, 5, 1, "> 0002-1 / 0010"},
        {false, false, false, 0, 0, 12, 0, "0012 / 0040"},
        // The precalculation names the frame alone.
        {true, false, true, 2, 0, 7, 0, "Prec.0003"},
        {false, true, true, 0, 0, 7, 0, "Prec.0004"},
        {true, true, true, 1, 0, 9, 0, "Prec.0003"},
        {false, false, true, 0, 0, 5, 0, "Prec.0005"},
    };
    AnimEndFrame = 40;
    DisplayEndFrame = 10;
    for (const Case& c : cases) {
        MotionBlurActive = c.blur ? 255 : 0;
        FieldRenderingActive = c.fields ? 255 : 0;
        PrecalculationActive = c.precalc ? 255 : 0;
        FrameLoopActive = c.precalc ? 0 : 255;
        MotionBlurInbetweens = static_cast<std::int16_t>(c.inbetweens);
        MotionBlurSubframe = c.subframe;
        CurrentFrame = c.frame;
        FrameCachePassCount = c.pass;
        EXPECT_EQ(RenderFrameCounterText(), c.text) << c.text;
    }
    PrecalculationActive = FrameLoopActive = 0;
    EXPECT_EQ(RenderFrameCounterText(), "");
}

TEST_F(RenderWindowTest, StatusIsRedrawnAfterSixRowsOrOneSecond) {
    StartRender(64, 480);
    for (int row = 1; row <= 5; ++row) {
        plat::AdvanceTestClock(100);
        UpdateRenderProgress(row);
        EXPECT_EQ(ProgressRow, 0) << row;
    }
    UpdateRenderProgress(6);
    EXPECT_EQ(ProgressRow, 6);
    EXPECT_EQ(RenderElapsed, 500);
    EXPECT_EQ(RenderRemaining, 0);  // no estimate before a second
    UpdateRenderProgress(8);
    EXPECT_EQ(ProgressRow, 6);
    plat::AdvanceTestClock(500);
    UpdateRenderProgress(8);
    EXPECT_EQ(ProgressRow, 8);
    EXPECT_EQ(RenderRemaining, (480 - 8 - 1) * 1000 / 8);
    // A row number past the picture counts as its last row.
    UpdateRenderProgress(5000);
    EXPECT_EQ(ProgressRow, 479);
    // A quick preview redraws on every call, even for the same row.
    QuickRenderMode = 255;
    ProgressRow = 3;
    plat::AdvanceTestClock(10);
    UpdateRenderProgress(3);
    EXPECT_EQ(RenderElapsed, 1010);
}

// The pump of the pixel loop runs at its first call, then only when input waits or 10 ms have
// passed since its last run; the status line follows the rows all the same, and an Esc typed
// between two calls is answered at the next.
TEST_F(RenderWindowTest, ThePixelLoopsPumpRunsForWaitingInputOrAfterTenMilliseconds) {
    StartRender(64, 480);
    struct Call {
        const char* what;
        int advance;  // milliseconds before the call
        bool esc;     // an Esc typed before the call
        int row;
        bool pumps;
    };
    const Call calls[] = {
        {"the first call", 0, false, 0, true},
        {"at once again", 0, false, 0, false},
        {"9 ms on", 9, false, 0, false},
        {"10 ms on", 1, false, 0, true},
        {"Esc typed", 0, true, 0, true},
        {"3 ms on, six rows on", 3, false, 6, false},
        {"6 ms more", 6, false, 6, false},
        {"10 ms after the Esc", 1, false, 6, true},
    };
    answers_ = {0};  // go on
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        plat::AdvanceTestClock(c.advance);
        if (c.esc) host_->Key(plat::vk::Escape, 27);
        const int pumps = host_->PresentCount();
        const std::size_t questions = boxes_.size();
        UpdateRenderProgressOften(c.row);
        EXPECT_EQ(host_->PresentCount() > pumps, c.pumps);
        EXPECT_EQ(boxes_.size(), questions + (c.esc ? 1 : 0));
        EXPECT_EQ(ProgressRow, c.row);
    }
    EXPECT_TRUE(CancelMark.empty());
    EndRender();
}

// The driver fills the picture row by row; an Esc typed meanwhile (with a repeat) asks once.
TEST_F(RenderWindowTest, EscDuringTheRowLoopAsksOnce) {
    StartRender(64, 48);
    answers_ = {0};  // go on
    host_->KeyDown(plat::vk::Escape);
    host_->Char(27);
    host_->KeyDown(plat::vk::Escape);  // the key's repeat
    host_->Char(27);
    host_->KeyUp(plat::vk::Escape);
    EXPECT_EQ(RenderRows(50), 48);
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(CancelMark.empty());
    EndRender();
    // The picture and its status line are in the window.
    const plat::Rect c = plat::GetClientRect(RenderWindowHandle);
    const int dx = (c.Width() - 64) / 2;
    EXPECT_EQ(Px(dx + 10, 20), PictureColour(10, 20));
    EXPECT_EQ(FormatRenderTime(RenderElapsed), "00:00:02");
    // The second button stops the render.
    StartRender(64, 48);
    answers_ = {1};
    for (int row = 0; row < 10; ++row) {
        plat::AdvanceTestClock(50);
        UpdateRenderProgress(row);
    }
    host_->Key(plat::vk::Escape, 27);
    const int done = RenderRows(50);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(CancelMark, "Q");
    EXPECT_TRUE(RenderWindowOpen);
}

// Esc and F1 in the render window while a dialog's loop runs.
TEST_F(RenderWindowTest, TheRenderWindowsOwnLoopInADialogLoop) {
    StartRender(64, 48);
    EndRender();
    plat::WindowParams p;
    p.style = plat::kStyleDialog;
    p.rect = {600, 500, 900, 700};
    p.title = "dialog";
    const plat::WindowId dialog = plat::CreateWindow(p);
    host_->RunUntilIdle();
    int turns = 0;
    DialogLoopSpec spec;
    spec.window = dialog;
    spec.handler = [] {};
    // The user clicks into the render window, presses F1, then Esc.
    Then([this] {
        const plat::Point at = plat::ClientToScreen(RenderWindowHandle, {5, 5});
        host_->Click(at.x, at.y);
    });
    Then([this] { host_->Key(plat::vk::F1); });
    Then([this] { host_->Key(plat::vk::Escape, 27); });
    Then([] { throw StepsDone{}; });
    try {
        for (bool first = true; RunDialogTurn(spec, first) && turns < 20; first = false) ++turns;
    } catch (const StepsDone&) {
    }
    EXPECT_EQ(LastHelpPage, ProgramFolderPath + "help\\72.html");
    EXPECT_TRUE(plat::IsMinimized(RenderWindowHandle));
    EXPECT_EQ(plat::GetActiveWindow(), MainWindow);
    EXPECT_FALSE(RenderWindowActive);
    // The main menu's command brings it back to the front.
    ShowRenderWindow();
    EXPECT_FALSE(plat::IsMinimized(RenderWindowHandle));
    EXPECT_EQ(plat::TopWindow(), RenderWindowHandle);
    plat::DestroyWindow(dialog);
}

}  // namespace
}  // namespace render_test
