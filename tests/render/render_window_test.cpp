// The render window: its size for a picture, where it opens, fitting, its menu and closing.
#include "render_window_fixture.h"

#include "desk/menu_bar.h"
#include "render/render_window_events.h"

namespace render_test {
namespace {

// The theme of the classic layout: caption 18, menu 19, sizing borders 4, status line 21.
void UseClassicMetrics() {
    // The expected sizes are sums of these values, so a test that counts on them sets them before
    // it asks for any size.
    plat::SetSystemMetricOverride(plat::Metric::CaptionHeight, 18);
    plat::SetSystemMetricOverride(plat::Metric::MenuHeight, 19);
    plat::SetSystemMetricOverride(plat::Metric::SizingFrameWidth, 4);
    plat::SetSystemMetricOverride(plat::Metric::SizingFrameHeight, 4);
}

TEST_F(RenderWindowTest, OuterSizeForAPictureWithAndWithoutFit) {
    UseClassicMetrics();
    // The scroll bar sizes are not overridden, so they are read here and enter the expected sizes
    // by name.
    const int bar = plat::GetSystemMetric(plat::Metric::VScrollWidth);
    const int hbar = plat::GetSystemMetric(plat::Metric::HScrollHeight);
    // 1024 x 768 screen: 90 % is 921 x 691; 78.125 % is 800 x 600. Frame 8 wide, 8 + 18 + 19 + 21 = 66 high.
    struct Case {
        // Picture size, then fit, then the expected outer size. 640 x 480 gives 640 + 8 = 648 by
        // 480 + 66 = 546. With fit, 914 + 8 = 922 is past 921, so the width drops to 800 plus
        // frame plus the vertical scroll bar, while the height of 100 + 66 = 166 stays. Without
        // fit the outer size is only cut to the screen: 2000 + 8 becomes 1024.
        int pw, ph;
        bool fit;
        int w, h;
    } cases[] = {
        {640, 480, true, 648, 546},
        {640, 480, false, 648, 546},
        {1024, 768, true, 800 + 8 + bar, 600 + 66 + hbar},
        {1024, 768, false, 1024, 768},
        {913, 625, true, 921, 691},           // exactly at 90 %: kept
        {914, 100, true, 800 + 8 + bar, 166}, // each direction decided on its own
        {100, 626, true, 108, 600 + 66 + hbar},
        {2000, 100, false, 1024, 166},
    };
    for (const Case& c : cases) {
        // The sizes come back through w and h; starting from 0 keeps one case's result from
        // passing for the next one's.
        int w = 0, h = 0;
        RenderWindowSize(c.pw, c.ph, w, h, c.fit);
        EXPECT_EQ(w, c.w) << c.pw << " x " << c.ph << " fit " << c.fit;
        EXPECT_EQ(h, c.h) << c.pw << " x " << c.ph << " fit " << c.fit;
    }
    // The opened window has that size, and its client area holds the picture and the status line.
    StartRender(640, 480);
    const plat::Rect r = plat::GetWindowRect(RenderWindowHandle);
    EXPECT_EQ(r.Width(), 648);
    EXPECT_EQ(r.Height(), 546);
    // The outer height less frame, caption and menu: 546 - 8 - 18 - 19 = 501, which is the
    // picture's 480 rows and the status line's 21.
    EXPECT_EQ(plat::GetClientRect(RenderWindowHandle).Height(), 480 + 21);
    // Centred on the screen: (1024 - 648) / 2 = 188 from the left, and (768 - 546) / 2 = 111 from
    // the top.
    EXPECT_EQ(r.left, (1024 - 648) / 2);
    EXPECT_EQ(r.top, (768 - 546) / 2);
}

TEST_F(RenderWindowTest, ReopensWhereItWasUnlessThePictureChangedSize) {
    StartRender(320, 240);
    // The render has to end first, because closing during a render brings up a question instead of
    // closing at once.
    EndRender();
    const plat::Rect first = plat::GetWindowRect(RenderWindowHandle);
    // Only the position changes. The size is passed on as it was, so that the window still suits a
    // 320 x 240 picture.
    plat::MoveWindow(RenderWindowHandle, 30, 40, first.Width(), first.Height());
    // Looked up after the move, since the click goes to the place where the close box is now.
    const plat::Point box = CloseBox(RenderWindowHandle);
    host_->Click(box.x, box.y);
    host_->RunUntilIdle();
    ASSERT_FALSE(RenderWindowOpen);
    // The main menu's command brings it back where it was.
    ShowRenderWindow();
    ASSERT_TRUE(RenderWindowOpen);
    EXPECT_EQ(plat::GetWindowRect(RenderWindowHandle).left, 30);
    EXPECT_EQ(plat::GetWindowRect(RenderWindowHandle).top, 40);
    host_->Click(CloseBox(RenderWindowHandle).x, CloseBox(RenderWindowHandle).y);
    host_->RunUntilIdle();
    // A render of the same size opens it there too; one of another size opens it centred.
    StartRender(320, 240);
    // The place has now outlived two closings, one of them after ShowRenderWindow and not after a
    // render.
    EXPECT_EQ(plat::GetWindowRect(RenderWindowHandle).left, 30);
    EndRender();
    host_->Click(CloseBox(RenderWindowHandle).x, CloseBox(RenderWindowHandle).y);
    host_->RunUntilIdle();
    StartRender(400, 300);
    const plat::Rect r = plat::GetWindowRect(RenderWindowHandle);
    // The width is read from the window, so the check holds whatever the frame measures here.
    EXPECT_EQ(r.left, (1024 - r.Width()) / 2);
    EXPECT_EQ(r.top, (768 - r.Height()) / 2);
}

TEST_F(RenderWindowTest, FittingAMaximisedWindow) {
    // A picture larger than the screen: the maximised window stays as it is.
    StartRender(1200, 900);
    EndRender();
    plat::SetShowState(RenderWindowHandle, plat::ShowState::Maximized);
    host_->RunUntilIdle();
    // Taken once the maximising has been worked off, as the measure for the check after the fit
    // command.
    const plat::Rect maximised = plat::GetWindowRect(RenderWindowHandle);
    Win_6_MenuEvent(RenderMenuFit);
    EXPECT_TRUE(plat::IsMaximized(RenderWindowHandle));
    EXPECT_EQ(plat::GetWindowRect(RenderWindowHandle).Width(), maximised.Width());
    // A smaller picture: restored and sized to it, kept on the screen.
    StartRender(320, 240);
    EndRender();
    // The window is still maximised from the first half. It is made normal first so that the move
    // sets the rectangle it will be restored to.
    plat::SetShowState(RenderWindowHandle, plat::ShowState::Normal);
    // This rectangle reaches to 1400 x 1100, well past the 1024 x 768 screen, so the fit has to
    // change the position as well as the size.
    plat::MoveWindow(RenderWindowHandle, 900, 700, 500, 400);
    plat::SetShowState(RenderWindowHandle, plat::ShowState::Maximized);
    host_->RunUntilIdle();
    Win_6_MenuEvent(RenderMenuFit);
    EXPECT_FALSE(plat::IsMaximized(RenderWindowHandle));
    const plat::Rect r = plat::GetWindowRect(RenderWindowHandle);
    // What the frame, caption and menu take from the outer height.
    const int frameH = r.Height() - plat::GetClientRect(RenderWindowHandle).Height();
    EXPECT_EQ(plat::GetClientRect(RenderWindowHandle).Width(), 320);
    EXPECT_EQ(plat::GetClientRect(RenderWindowHandle).Height(), 240 + 21);
    // With its left edge kept at 900, a window for 320 columns would end beyond 1220. It is moved
    // back until its right and bottom edges meet the screen's.
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 768);
    EXPECT_GT(frameH, 0);
}

TEST_F(RenderWindowTest, MenuStatesFollowTheRenderAndPlayback) {
    enum { On = 1, Off = 0 };
    struct Case {
        // One state of the render and playback per row, then the expected state of commands 1, 3,
        // 4, 5 and 7 in that order. Playing needs a cache of at least 2 frames and neither a
        // running render nor an open playback. Saving is off while frames are playing and comes
        // back when playback pauses.
        const char* name;
        bool running, picture, playbackOpen, playing;
        int cachedFrames;
        int save, play, avi, frames, stop;
    } cases[] = {
        {"rendering", true, true, false, false, 2, Off, Off, Off, Off, On},
        {"idle, no cache", false, true, false, false, 0, On, Off, Off, Off, Off},
        {"idle, cache of 1", false, true, false, false, 1, On, Off, Off, Off, Off},
        {"idle, cache of 2", false, true, false, false, 2, On, On, Off, Off, Off},
        {"playing back", false, true, true, true, 2, Off, Off, On, On, Off},
        {"playback paused", false, true, true, false, 2, On, Off, On, On, Off},
        {"no picture", false, false, false, false, 2, Off, Off, Off, Off, Off},
    };
    // A finished render supplies the window and its menu. From here on the cases set the state by
    // hand, without rendering.
    StartRender(64, 48);
    EndRender();
    const plat::MenuId menu = plat::GetWindowMenu(RenderWindowHandle);
    for (const Case& c : cases) {
        // These flags hold 255 for true and 0 for false.
        RenderRunning = c.running ? 255 : 0;
        // A picture exists for the menu when the buffer is not empty; its content does not matter,
        // so zeros will do.
        if (c.picture)
            ImageBuffer.assign(64 * 48 * 3, 0);
        else
            ImageBuffer.clear();
        PlaybackOpen = c.playbackOpen ? 255 : 0;
        PlaybackPlaying = c.playing ? 255 : 0;
        FrameCacheFrameCount = c.cachedFrames;
        // The file name goes with the count: a cache without frames has no file.
        FrameCacheFile = c.cachedFrames ? "/tmp/QVA1.tmp" : "";
        // The item states follow the variables only when this is called, so it comes after all of
        // them are set.
        UpdateRenderWindowMenu();
        EXPECT_EQ(plat::IsMenuItemEnabled(menu, 1), c.save == On) << c.name;
        EXPECT_EQ(plat::IsMenuItemEnabled(menu, 3), c.play == On) << c.name;
        EXPECT_EQ(plat::IsMenuItemEnabled(menu, 4), c.avi == On) << c.name;
        EXPECT_EQ(plat::IsMenuItemEnabled(menu, 5), c.frames == On) << c.name;
        EXPECT_EQ(plat::IsMenuItemEnabled(menu, 7), c.stop == On) << c.name;
        // Closing (9) and fitting (12) stay available in every state of the table.
        EXPECT_TRUE(plat::IsMenuItemEnabled(menu, 9)) << c.name;
        EXPECT_TRUE(plat::IsMenuItemEnabled(menu, 12)) << c.name;
    }
    // These variables outlive the test, and the last cases need not be the ones that leave them at
    // 0.
    PlaybackOpen = PlaybackPlaying = 0;
}

TEST_F(RenderWindowTest, MenuHoldsTheLanguageTextsInTwoMenus) {
    StartRender(64, 48);
    const plat::MenuId bar = plat::GetWindowMenu(RenderWindowHandle);
    ASSERT_EQ(plat::MenuItemCount(bar), 2);
    EXPECT_EQ(plat::GetMenuItemAt(bar, 0).text, "&File");
    EXPECT_EQ(plat::GetMenuItemAt(bar, 1).text, "&Window");
    const plat::MenuId file = plat::GetMenuItemAt(bar, 0).submenu;
    // The File menu from top to bottom, with 0 standing for a separator.
    const std::vector<int> commands = {1, 0, 3, 4, 5, 0, 7, 0, 9};
    // The loop reads as many positions as there are commands, so a wrong count ends the test here.
    ASSERT_EQ(plat::MenuItemCount(file), static_cast<int>(commands.size()));
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const plat::MenuItem item = plat::GetMenuItemAt(file, static_cast<int>(i));
        EXPECT_EQ(item.command, commands[i]) << i;
        EXPECT_EQ((item.flags & plat::kMenuSeparator) != 0, commands[i] == 0) << i;
    }
    // The bar itself has only two entries, so 7 and 12 are command numbers found in its submenus,
    // not positions.
    EXPECT_EQ(plat::GetMenuItemText(bar, 7), "S&top rendering");
    EXPECT_EQ(plat::GetMenuItemText(bar, 12), "&Fit to the picture");
}

TEST_F(RenderWindowTest, ARenderTakesTheMainMenusAndListsAwayUntilItEnds) {
    StartRender(64, 48);
    // Each of the first eight entries of the main menu bar must be greyed, not just the File menu.
    for (int position = 0; position < 8; ++position)
        EXPECT_NE(plat::GetMenuItemAt(MainMenuBar, position).flags & plat::kMenuGrayed, 0u) << position;
    EXPECT_FALSE(plat::IsEnabled(ZoomCombo));
    EXPECT_FALSE(plat::IsEnabled(SetCombo));
    EXPECT_EQ(plat::GetTitle(RenderWindowHandle), "Render - Box.qvo");
    EndRender();
    for (int position = 0; position < 8; ++position)
        EXPECT_EQ(plat::GetMenuItemAt(MainMenuBar, position).flags & plat::kMenuGrayed, 0u) << position;
    EXPECT_TRUE(plat::IsEnabled(ZoomCombo));
    EXPECT_TRUE(plat::IsEnabled(SetCombo));
    EXPECT_TRUE(PictureRendered);
    // A still quick preview leaves them alone.
    QuickRenderMode = 255;
    StartRender(64, 48);
    EXPECT_TRUE(plat::IsEnabled(ZoomCombo));
    EXPECT_EQ(plat::GetMenuItemAt(MainMenuBar, 0).flags & plat::kMenuGrayed, 0u);
    EndRender();
}

// A new render in the open window shows the cleared picture at once, not the last one, which
// would otherwise stay on the screen until rows are drawn over it (a photon pass takes seconds).
TEST_F(RenderWindowTest, ANewRenderInTheOpenWindowShowsTheClearedPicture) {
    StartRender(64, 48);
    EXPECT_EQ(RenderRows(20), 48);
    EndRender();
    const plat::Rect c = plat::GetClientRect(RenderWindowHandle);
    // The picture lies centred in the client area above the bar of RenderBarHeight, so picture
    // point (x, y) is at (dx + x, dy + y).
    const int dx = (c.Width() - 64) / 2, dy = (c.Height() - RenderBarHeight - 48) / 2;
    // Makes sure that the first picture really is on the screen; otherwise the zeros expected
    // below would prove nothing.
    ASSERT_EQ(Px(dx + 10, dy + 20), PictureColour(10, 20));
    StartRender(64, 48);
    // No row of the second render has been drawn yet. The first point is the one just seen in
    // colour, the others are two opposite corners of the picture.
    for (const auto& [x, y] : {std::pair{10, 20}, std::pair{63, 0}, std::pair{0, 47}})
        EXPECT_EQ(Px(dx + x, dy + y), 0u) << x << ", " << y;
}

TEST_F(RenderWindowTest, ClosingDuringARenderAsksWhetherToStop) {
    StartRender(64, 48);
    // First button: the window and the render go on.
    answers_ = {0};
    host_->Click(CloseBox(RenderWindowHandle).x, CloseBox(RenderWindowHandle).y);
    // Going on costs the render nothing: all 48 rows are still drawn.
    EXPECT_EQ(RenderRows(20), 48);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "\nStop rendering?");
    EXPECT_EQ(boxes_[0].captions, (std::vector<std::string>{"&Go on", "&Stop"}));
    // Buttons count from 0, so the default is "&Stop".
    EXPECT_EQ(boxes_[0].defaultButton, 1);
    EXPECT_TRUE(RenderWindowOpen);
    // An empty mark means that no stop was asked for; choosing the second button sets it to "Q".
    EXPECT_TRUE(CancelMark.empty());
    EndRender();
    // Second button: stop; the window closes and the main window's menus come back.
    StartRender(64, 48);
    answers_ = {1};
    host_->Click(CloseBox(RenderWindowHandle).x, CloseBox(RenderWindowHandle).y);
    // The stop takes effect between rows, so fewer than 48 come out, but those drawn are kept.
    EXPECT_LT(RenderRows(20), 48);
    EXPECT_EQ(CancelMark, "Q");
    EXPECT_FALSE(RenderWindowOpen);
    EXPECT_EQ(RenderWindowHandle, 0);
    EXPECT_EQ(plat::GetMenuItemAt(MainMenuBar, 0).flags & plat::kMenuGrayed, 0u);
    // The partial picture stays.
    EXPECT_EQ(ImageBuffer.size(), 64u * 48 * 3);
    // The buffer holds three bytes per pixel, and its first byte is the part of the packed colour
    // from bit 16 up.
    EXPECT_EQ(ImageBuffer[0], PictureColour(0, 0) >> 16);
}

TEST_F(RenderWindowTest, PlayCommandAsksToSaveThePictureFirst) {
    StartRender(64, 48);
    AnimStartFrame = 1;
    AnimEndFrame = 3;
    // The cache is made and filled while the render is still open; its three frames are enough for
    // the play command.
    ASSERT_TRUE(CreateFrameCache());
    for (int k = 1; k <= 3; ++k) AppendFrameToCache();
    EndRender();
    struct Case {
        int answer;  // button index: 0 Yes, 1 No, 2 Cancel
        bool saveDialog;
        bool plays;
    } cases[] = {{0, true, true}, {1, false, true}, {2, false, false}};
    for (const Case& c : cases) {
        // A round that played leaves playback open, so each round first takes it down again.
        PlaybackOpen = 0;
        RemovePlaybackControls();
        boxes_.clear();
        answers_ = {c.answer};
        // Yes shows the save dialog first; the user cancels it.
        bool dialogShown = false;
        // A round in which no dialog appears never uses its step, which would otherwise be left
        // for the next round.
        steps_.clear();
        Then([&] {
            // The step runs while something else waits for input. If the active window is not the
            // render window, the save dialog is up, and Escape cancels it.
            dialogShown = plat::GetActiveWindow() != RenderWindowHandle;
            host_->Key(plat::vk::Escape, 27);
        });
        Win_6_MenuEvent(RenderMenuPlay);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "Playing the animation replaces the picture shown. Save the picture first?");
        EXPECT_EQ(boxes_[0].defaultButton, 1);  // No
        EXPECT_EQ(dialogShown, c.saveDialog) << c.answer;
        // Yes still plays although the dialog was cancelled; only Cancel in the question itself
        // keeps the animation from starting.
        EXPECT_EQ(bool(PlaybackOpen), c.plays) << c.answer;
    }
    // A step left over refers to dialogShown, which ended with its round, so it must not run any
    // more.
    steps_.clear();
    DeleteFrameCache();
}

}  // namespace
}  // namespace render_test
