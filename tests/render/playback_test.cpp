// Playing the frame cache back in the render window: timing on the test clock, read-ahead,
// play, pause, stop, the slider, minimising, a vanished cache and a closed window.
#include <filesystem>

#include "platform/ui/controls_scroll.h"
#include "project/file_channels.h"
#include "render_window_fixture.h"
#include "ui/buttons.h"
#include "ui/dialog_loop.h"

namespace render_test {
namespace {

// Wide enough for the buttons and the slider in the status line.
constexpr int kW = 260, kH = 30;

// Frame k of the cache is one flat colour: red 20 k, green 255 - 20 k, blue 9.
std::uint32_t FrameColour(int k) {
    return static_cast<std::uint32_t>((20 * k) << 16 | (255 - 20 * k) << 8 | 9);
}

class PlaybackTest : public RenderWindowTest {
protected:
    void TearDown() override {
        PlaybackPlaying = 0;
        DeleteFrameCache();
        PlaybackFrame = PlaybackLoadedFrame = 0;
        PlaybackFilePosition = 0;
        RenderWindowTest::TearDown();
    }
    // An animation of n frames rendered at `fps` whose render ends in playback.
    void RenderAndPlay(int n, double fps = 25) {
        StartRender(kW, kH);
        AnimStartFrame = 1;
        AnimEndFrame = n;
        ASSERT_TRUE(CreateFrameCache());
        for (int k = 1; k <= n; ++k) {
            for (std::size_t i = 0; i < ImageBuffer.size(); i += 3) {
                const std::uint32_t c = FrameColour(k);
                ImageBuffer[i] = static_cast<std::uint8_t>(c >> 16);
                ImageBuffer[i + 1] = static_cast<std::uint8_t>(c >> 8);
                ImageBuffer[i + 2] = static_cast<std::uint8_t>(c);
            }
            AppendFrameToCache();
        }
        ASSERT_EQ(FrameCacheFrameCount, n);
        EndRender();
        CachedFramesPerSecond = fps;
        CachedFrameInterval = 1 / fps;
        PlaybackCaption = "Box.avi";
        StartPlayback();
        UpdateRenderWindowMenu();
        Deactivate();
    }
    // The user works in the main window: the render window's turn only advances playback.
    void Deactivate() {
        const plat::Point away = plat::ClientToScreen(MainWindow, {20, 600});
        host_->Click(away.x, away.y);
        host_->RunUntilIdle();
        ASSERT_FALSE(RenderWindowActive);
    }
    // One loop turn `ms` after the last.
    void Turn(int ms) {
        plat::AdvanceTestClock(ms);
        HandleRenderWindowEvents();
    }
    // The frame whose colour the window shows in the middle of the picture, 0 for none.
    int FrameOnScreen() {
        const plat::Rect area = RenderPictureArea();
        const int x = std::max(0, (area.Width() - kW) / 2) + kW / 2;
        const int y = std::max(0, (area.Height() - kH) / 2) + kH / 2;
        for (int k = 1; k <= 12; ++k)
            if (Px(x, y) == FrameColour(k)) return k;
        return 0;
    }
    int FrameInPicture() const { return ImageBuffer.empty() ? 0 : ImageBuffer[0] / 20; }
    bool ButtonOn(int command) const {
        const int slot = PlaybackButtonSlot[static_cast<std::size_t>(command - 1)];
        return slot > 0 && ControlValue[slot] == 1;
    }
    plat::Point ButtonOnScreen(int command) const {
        const int slot = PlaybackButtonSlot[static_cast<std::size_t>(command - 1)];
        return plat::ClientToScreen(RenderWindowHandle,
                                    {(ControlLeft[slot] + ControlRight[slot]) / 2, (ControlTop[slot] + ControlBottom[slot]) / 2});
    }
    // The user clicks a playback button, then goes back to the main window.
    void Press(int command) {
        plat::BringToTop(RenderWindowHandle);  // the user brings the window up
        host_->RunUntilIdle();
        ASSERT_TRUE(RenderWindowActive);
        const plat::Point at = ButtonOnScreen(command);
        host_->Click(at.x, at.y);
        const plat::Point away = plat::ClientToScreen(MainWindow, {20, 600});
        host_->Click(away.x, away.y);
        HandleRenderWindowEvents();
        Deactivate();
    }
    // A click on the slider's track at its right end: one large step on.
    void PageSliderOn() {
        plat::BringToTop(RenderWindowHandle);
        host_->RunUntilIdle();
        const plat::Rect thumb = plat::SliderThumbRect(PlaybackFrameSlider);
        const int right = plat::GetClientRect(PlaybackFrameSlider).right - 3;
        const plat::Point at = plat::ClientToScreen(PlaybackFrameSlider, {right, (thumb.top + thumb.bottom) / 2});
        host_->Click(at.x, at.y);
        Deactivate();
    }
    static bool CacheOpen() { return FrameCacheReader() != nullptr; }
};

TEST_F(PlaybackTest, SixFramesPlayAtOnceFiveOpenStoppedOnTheFirst) {
    struct Case {
        int frames;
        bool playing;
        int pressed;
    } cases[] = {{6, true, 1}, {5, false, 3}, {2, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        RenderAndPlay(c.frames);
        EXPECT_TRUE(PlaybackOpen);
        EXPECT_EQ(bool(PlaybackPlaying), c.playing);
        EXPECT_EQ(CacheOpen(), c.playing);  // the cache is open only while playing
        EXPECT_EQ(PlaybackFrame, 1);
        EXPECT_EQ(FrameOnScreen(), 1);
        for (int command = 1; command <= 3; ++command) EXPECT_EQ(ButtonOn(command), command == c.pressed) << command;
        EXPECT_EQ(plat::GetTitle(RenderWindowHandle), "Box.avi");
        ASSERT_NE(PlaybackFrameSlider, 0u);
        EXPECT_EQ(plat::GetSliderMin(PlaybackFrameSlider), 1);
        EXPECT_EQ(plat::GetSliderMax(PlaybackFrameSlider), c.frames);
        EXPECT_EQ(plat::GetSliderValue(PlaybackFrameSlider), 1);
        EXPECT_EQ(plat::GetSliderTickFrequency(PlaybackFrameSlider), 25);
        EXPECT_EQ(ControlTooltip[static_cast<std::size_t>(PlaybackButtonSlot[0])], "Play");
        EXPECT_EQ(ControlTooltip[static_cast<std::size_t>(PlaybackButtonSlot[2])], "Stop");
    }
}

// A dialog opened during playback: its loop takes the events without waiting for one, and every
// turn lets the render window show the frames that are due.
TEST_F(PlaybackTest, ADialogWaitingInItsLoopKeepsThePlaybackGoing) {
    RenderAndPlay(6);  // 25 fps: 40 ms a frame
    plat::WindowParams p;
    p.style = plat::kStyleDialog;
    p.rect = {10, 10, 210, 110};
    p.title = "dialog";
    DialogLoopSpec spec;
    spec.window = plat::CreateWindow(p);
    bool waited = false;
    host_->SetIdleHandler([&] { waited = true; });
    std::vector<std::pair<int, int>> changes;  // (time in ms, frame shown)
    int shown = PlaybackFrame;
    for (int t = 0; t <= 250; t += 10) {
        if (t > 0) plat::AdvanceTestClock(10);
        ASSERT_TRUE(RunDialogTurn(spec, t == 0)) << t;
        if (PlaybackFrame != shown) {
            shown = PlaybackFrame;
            changes.emplace_back(t, shown);
            EXPECT_EQ(FrameOnScreen(), shown) << t;
        }
    }
    const std::vector<std::pair<int, int>> expected = {{40, 2}, {80, 3}, {120, 4}, {160, 5}, {200, 6}, {240, 1}};
    EXPECT_EQ(changes, expected);
    EXPECT_FALSE(waited);  // the loop never slept through the frames
    host_->SetIdleHandler([this] { NextStep(); });
    plat::DestroyWindow(spec.window);
}

TEST_F(PlaybackTest, FramesFollowAtTheFrameRateInALoopWithoutSkipping) {
    RenderAndPlay(6);  // 25 fps: 40 ms a frame
    std::vector<std::pair<int, int>> changes;  // (time in ms, frame shown)
    int shown = 1;
    for (int t = 10; t <= 300; t += 10) {
        Turn(10);
        if (PlaybackFrame != shown) {
            shown = PlaybackFrame;
            changes.emplace_back(t, shown);
            EXPECT_EQ(FrameOnScreen(), shown) << t;
            EXPECT_EQ(plat::GetSliderValue(PlaybackFrameSlider), shown) << t;
        }
    }
    const std::vector<std::pair<int, int>> expected = {{40, 2}, {80, 3}, {120, 4}, {160, 5}, {200, 6}, {240, 1}, {280, 2}};
    EXPECT_EQ(changes, expected);

    // A late turn shows only the next frame, and the next one counts from then.
    Turn(500);
    EXPECT_EQ(PlaybackFrame, 3);
    Turn(30);
    EXPECT_EQ(PlaybackFrame, 3);
    Turn(10);
    EXPECT_EQ(PlaybackFrame, 4);
}

TEST_F(PlaybackTest, TheNextFrameIsReadAheadAndPauseShowsIt) {
    RenderAndPlay(6);
    Turn(40);
    ASSERT_EQ(PlaybackFrame, 2);
    Turn(10);  // waiting: frame 3 is read, frame 2 still shown
    EXPECT_EQ(PlaybackFrame, 2);
    EXPECT_EQ(PlaybackLoadedFrame, 3);
    EXPECT_EQ(FrameInPicture(), 3);
    EXPECT_EQ(FrameOnScreen(), 2);
    Press(2);
    EXPECT_FALSE(PlaybackPlaying);
    EXPECT_EQ(PlaybackFrame, 3);
    EXPECT_EQ(FrameOnScreen(), 3);
    EXPECT_TRUE(ButtonOn(2));
    EXPECT_FALSE(CacheOpen());
    // Paused, time passes without a change.
    Turn(400);
    EXPECT_EQ(PlaybackFrame, 3);
    // Play goes on with frame 4 when its time comes.
    Press(1);
    EXPECT_TRUE(PlaybackPlaying);
    EXPECT_TRUE(CacheOpen());
    // Frame 4's time came long ago: it shows at once, and frame 5 a frame's time later.
    EXPECT_EQ(PlaybackFrame, 4);
    EXPECT_EQ(FrameOnScreen(), 4);
    Turn(30);
    EXPECT_EQ(PlaybackFrame, 4);
    Turn(10);
    EXPECT_EQ(PlaybackFrame, 5);
}

TEST_F(PlaybackTest, StopShowsTheFirstFrameAndPlayStartsThere) {
    RenderAndPlay(6);
    Turn(40);
    Turn(40);
    ASSERT_EQ(PlaybackFrame, 3);
    Press(3);
    EXPECT_FALSE(PlaybackPlaying);
    EXPECT_EQ(PlaybackFrame, 0);
    EXPECT_EQ(FrameOnScreen(), 1);
    EXPECT_EQ(plat::GetSliderValue(PlaybackFrameSlider), 1);
    EXPECT_TRUE(ButtonOn(3));
    EXPECT_FALSE(CacheOpen());
    Press(1);
    Turn(40);
    EXPECT_EQ(PlaybackFrame, 1);
    EXPECT_EQ(FrameInPicture(), 1);
    Turn(40);
    EXPECT_EQ(PlaybackFrame, 2);
}

TEST_F(PlaybackTest, TheSliderPausesOnTheChosenFrame) {
    RenderAndPlay(8);  // large step min(8 - 1, 5) = 5
    Turn(40);
    ASSERT_EQ(PlaybackFrame, 2);
    PageSliderOn();  // 2 + 5
    EXPECT_FALSE(PlaybackPlaying);
    EXPECT_EQ(PlaybackFrame, 7);
    EXPECT_EQ(FrameOnScreen(), 7);
    EXPECT_TRUE(ButtonOn(2));
    EXPECT_FALSE(CacheOpen());
    Turn(200);
    EXPECT_EQ(PlaybackFrame, 7);

    // After stop the slider shows its frame and switches to pause.
    RenderAndPlay(5);
    ASSERT_TRUE(ButtonOn(3));
    PageSliderOn();  // 1 + 4
    EXPECT_EQ(PlaybackFrame, 5);
    EXPECT_EQ(FrameOnScreen(), 5);
    EXPECT_TRUE(ButtonOn(2));
    EXPECT_FALSE(ButtonOn(3));
    EXPECT_FALSE(PlaybackPlaying);
    EXPECT_FALSE(CacheOpen());
    // Play goes on after the chosen frame, the last: the first follows.
    Press(1);
    EXPECT_EQ(PlaybackFrame, 5);
    Turn(40);
    EXPECT_EQ(PlaybackFrame, 1);
    EXPECT_EQ(FrameOnScreen(), 1);
}

TEST_F(PlaybackTest, MinimisingPausesAndRestoringDoesNotResume) {
    RenderAndPlay(6);
    Turn(40);
    Turn(10);  // frame 3 read ahead
    plat::SetShowState(RenderWindowHandle, plat::ShowState::Minimized);
    Turn(10);
    EXPECT_FALSE(PlaybackPlaying);
    EXPECT_EQ(PlaybackFrame, 3);
    EXPECT_TRUE(ButtonOn(2));
    EXPECT_FALSE(CacheOpen());
    plat::SetShowState(RenderWindowHandle, plat::ShowState::Normal);
    Deactivate();
    Turn(200);
    EXPECT_FALSE(PlaybackPlaying);
    EXPECT_EQ(PlaybackFrame, 3);
    // The restored window shows frame 3 with its number, and the slider stands on it.
    EXPECT_EQ(FrameOnScreen(), 3);
    EXPECT_EQ(plat::GetSliderValue(PlaybackFrameSlider), 3);
}

TEST_F(PlaybackTest, ACacheDeletedWhilePausedEndsPlaybackOnPlay) {
    RenderAndPlay(6);
    Press(2);
    ASSERT_FALSE(PlaybackPlaying);
    std::filesystem::remove(FrameCacheFile);
    Press(1);
    EXPECT_FALSE(PlaybackOpen);
    EXPECT_FALSE(PlaybackPlaying);
    EXPECT_TRUE(FrameCacheFile.empty());
    EXPECT_EQ(PlaybackButtonSlot, (std::array<int, 3>{}));
    EXPECT_EQ(PlaybackFrameSlider, 0u);
    // Nothing plays on a cache that is not there.
    StartPlayback();
    EXPECT_FALSE(PlaybackOpen);
}

TEST_F(PlaybackTest, AWindowClosedDuringPlaybackReopensPlayingFromTheFirstFrame) {
    RenderAndPlay(6);
    Turn(40);
    Turn(40);
    ASSERT_EQ(PlaybackFrame, 3);
    plat::BringToTop(RenderWindowHandle);
    host_->RunUntilIdle();
    const plat::Point close = CloseBox(RenderWindowHandle);
    host_->Click(close.x, close.y);
    host_->RunUntilIdle();
    ASSERT_FALSE(RenderWindowOpen);
    EXPECT_FALSE(PlaybackPlaying);
    EXPECT_FALSE(CacheOpen());
    EXPECT_TRUE(PlaybackOpen);
    ShowRenderWindow();
    Deactivate();
    EXPECT_TRUE(PlaybackPlaying);
    EXPECT_EQ(PlaybackFrame, 1);
    EXPECT_EQ(FrameOnScreen(), 1);
    EXPECT_TRUE(ButtonOn(1));
    Turn(40);
    EXPECT_EQ(PlaybackFrame, 2);
}

TEST_F(PlaybackTest, ANewRenderEndsPlayback) {
    RenderAndPlay(6);
    StartRender(kW, kH);
    EXPECT_FALSE(PlaybackOpen);
    EXPECT_FALSE(PlaybackPlaying);
    EXPECT_FALSE(CacheOpen());
    EXPECT_EQ(PlaybackFrameSlider, 0u);
    EndRender();
}

}  // namespace
}  // namespace render_test
