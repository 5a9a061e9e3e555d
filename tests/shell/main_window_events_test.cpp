// The main window's events: the key preview, the close box, the frame painting, the display
// change and dropped files.
#include "shell_fixture.h"

#include <cmath>

#include "desk/command_ids.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "model/program_paths.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/keys.h"
#include "project/file_commands.h"
#include "render/render_settings.h"
#include "shell/main_window_events.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/messages.h"
#include "ui/ui_palette.h"
#include "viewport/viewport_redraw.h"

namespace shell_test {
namespace {

using MainWindowEventTest = ShellTest;

TEST_F(MainWindowEventTest, KeyMessagesAreRecordedForTheLoops) {
    // The rows share one host and run in order. The Alt press in the fourth row stays in force
    // until the last row releases it, which is why the X between them arrives as a system key.
    // Moving or removing a row changes what the later ones should expect.
    struct Case {
        std::function<void()> input;
        int message, code;
    } cases[] = {
        {[&] { host_->KeyDown('Q'); }, plat::kMsgKeyDown, 'Q'},
        {[&] { host_->KeyUp('Q'); }, plat::kMsgKeyUp, 'Q'},
        {[&] { host_->Char('q'); }, plat::kMsgChar, 'q'},
        {[&] { host_->KeyDown(plat::vk::Menu); }, plat::kMsgSysKeyDown, plat::vk::Menu},
        {[&] { host_->KeyDown('X'); }, plat::kMsgSysKeyDown, 'X'},  // with Alt held
        {[&] { host_->KeyUp('X'); }, plat::kMsgSysKeyUp, 'X'},
        {[&] { host_->KeyUp(plat::vk::Menu); }, plat::kMsgSysKeyUp, plat::vk::Menu},
    };
    for (const Case& c : cases) {
        // Both values are cleared for each row, so a result left by the row before cannot pass for
        // this one.
        KeyMessage = KeyCode = 0;
        c.input();
        host_->RunUntilIdle();
        EXPECT_EQ(KeyMessage, c.message);
        EXPECT_EQ(KeyCode, c.code);
    }
    // A dead key is not recorded, and nothing is swallowed.
    KeyMessage = KeyCode = 0;
    // The preview takes this flag by reference. It starts false, so finding it still false shows
    // that the dead key was left to go on its way.
    bool cancel = false;
    Screen_KeyPreview(plat::kMsgDeadChar, 'a', cancel);
    EXPECT_EQ(KeyMessage, 0);
    EXPECT_FALSE(cancel);
}

TEST_F(MainWindowEventTest, WhileAnEditIsOpenTheFieldsCharacterSetDecides) {
    // Each row calls the preview directly with an edit open. Set 1 stands for a numeric field, set
    // 0 for one without a filter. cancelled tells whether the key is withheld from the field, done
    // whether the edit is asked to end.
    struct Case {
        int charSet, message, code;
        bool cancelled, done;
    } cases[] = {
        {1, plat::kMsgChar, 'a', true, false},   // a letter never reaches a numeric field
        {1, plat::kMsgChar, '7', false, false},  // a digit does
        {1, plat::kMsgChar, '-', false, false},
        {0, plat::kMsgChar, 'a', false, false},  // an empty set lets everything through
        {0, plat::kMsgChar, 0x20AC, false, false},
        {1, plat::kMsgChar, 0x20AC, true, false},
        {1, plat::kMsgKeyDown, plat::vk::Return, true, true},  // Enter ends the edit
        {0, plat::kMsgKeyDown, plat::vk::Return, true, true},
        {1, plat::kMsgKeyDown, 'A', false, false},
    };
    for (const Case& c : cases) {
        EditActive = 1;
        // The Return rows set EditDone, so it has to be cleared before each row or the 'A' row
        // after them would seem to end the edit too.
        EditDone = 0;
        EditCharSet = static_cast<std::int16_t>(c.charSet);
        KeyMessage = KeyCode = 0;
        bool cancel = false;
        Screen_KeyPreview(c.message, c.code, cancel);
        EXPECT_EQ(cancel, c.cancelled) << c.charSet << " " << c.code;
        EXPECT_EQ(EditDone != 0, c.done) << c.code;
        EXPECT_EQ(KeyMessage, 0) << "nothing is recorded during an edit";
    }
    // The character of the Enter that ended the edit follows after the edit closed: it is not
    // handed to the loop either, but the next Enter is.
    EditActive = 0;
    // This part relies on the loop above: its Return rows ended an edit without their character 13
    // having been sent. That pending character is what the next call swallows, so these lines
    // would not hold if run on their own.
    bool cancel = false;
    Screen_KeyPreview(plat::kMsgChar, 13, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(KeyMessage, 0);
    // The swallowed character left the flag true, and the check below needs to see what the second
    // Enter does by itself.
    cancel = false;
    Screen_KeyPreview(plat::kMsgKeyDown, plat::vk::Return, cancel);
    Screen_KeyPreview(plat::kMsgChar, 13, cancel);
    EXPECT_FALSE(cancel);
    // The key press and its character are both let through, and the character, coming last, is the
    // one that remains recorded.
    EXPECT_EQ(KeyMessage, plat::kMsgChar);
}

TEST_F(MainWindowEventTest, TheCloseBoxPostsTheExitCommandOfTheModeUnlessARenderRuns) {
    // A command of 0 means that the click must leave nothing behind. Modes 5 and 8 leave the
    // profile editor where modes 1 and 4 leave the program, and a running render blocks both.
    struct Case {
        int mode;
        bool rendering;
        int command;
    } cases[] = {{1, false, CommandExit}, {4, false, CommandExit}, {5, false, CommandExitProfileEditor},
                 {8, false, CommandExitProfileEditor}, {1, true, 0}, {5, true, 0}};
    for (const Case& c : cases) {
        ToolMode = static_cast<std::int16_t>(c.mode);
        RenderRunning = c.rendering ? 255 : 0;
        MenuCommandWaiting = 0;
        PendingCommand = 0;
        host_->CloseRequest();
        host_->RunUntilIdle();
        // The close request only posts a command. The window has to outlive it, since the exit
        // itself is left to whoever takes up PendingCommand.
        EXPECT_TRUE(plat::WindowExists(MainWindow));
        EXPECT_EQ(MenuCommandWaiting != 0, c.command != 0) << c.mode << " " << c.rendering;
        EXPECT_EQ(PendingCommand, c.command) << c.mode << " " << c.rendering;
    }
    // These are globals that other tests read as well, so the values of the last row must not stay
    // behind.
    RenderRunning = 0;
    ToolMode = 1;
    MenuCommandWaiting = 0;
}

TEST_F(MainWindowEventTest, AMenuItemLeavesItsCommandForTheLoop) {
    MenuCommandWaiting = CommandFromMenu = 0;
    // The handler is called directly and no loop runs afterwards, so the command can be seen
    // waiting before anything carries it out.
    Win_1_MenuEvent(CommandStatistics);
    EXPECT_EQ(PendingCommand, CommandStatistics);
    EXPECT_NE(MenuCommandWaiting, 0);
    EXPECT_NE(CommandFromMenu, 0);
    MenuCommandWaiting = CommandFromMenu = 0;
}

// The frame as the main window draws it, painted independently from its description: fills and
// lines with both ends included, borders and separators.
class FramePainter {
public:
    // The pixels lie row by row, pixel (x, y) at y * w + x. The width is widened before
    // multiplying so that the product is formed in size_t.
    FramePainter(int w, int h, plat::Pixel background) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, background) {}
    // Points outside the picture are dropped. The tests depend on this: they fill down to
    // ScreenHeight - 1 and to client_.bottom, which is one row past the last.
    void Put(int x, int y, const UiRgb& c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<std::size_t>(y) * w_ + x] = plat::PixelRgb(c.r, c.g, c.b);
    }
    // Both ends are painted, so equal ends give a line one pixel wide and a right end below the
    // left one paints nothing.
    void Fill(int l, int t, int r, int b, const UiRgb& c) {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) Put(x, y, c);
    }
    void Raised(int l, int t, int r, int b) { Border(l, t, r, b, UiHighlightRgb, UiShadowRgb); }
    void Sunken(int l, int t, int r, int b) { Border(l, t, r, b, UiShadowRgb, UiHighlightRgb); }
    // Two columns wide: a separator at 69 darkens column 69 and lightens column 70.
    void Separator(int x, int y1, int y2) {
        Fill(x, y1, x, y2, UiShadowRgb);
        Fill(x + 1, y1, x + 1, y2, UiHighlightRgb);
    }
    // Unlike Put this does not check its range; callers must stay within the size given to the
    // constructor.
    plat::Pixel At(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }

private:
    // The bottom and right lines start one pixel in, so the top-left colour keeps the two shared
    // corners. For the square 0..3, (3, 0) and (0, 3) take topLeft and (3, 3) takes bottomRight.
    void Border(int l, int t, int r, int b, const UiRgb& topLeft, const UiRgb& bottomRight) {
        Fill(l, t, l, b, topLeft);
        Fill(l, t, r, t, topLeft);
        Fill(l + 1, b, r, b, bottomRight);
        Fill(r, t + 1, r, b, bottomRight);
    }
    int w_, h_;
    std::vector<plat::Pixel> px_;
};

class FrameTest : public ShellTest {
protected:
    // Both the bitmap and the expected picture start in this colour, so a pixel that the frame
    // should leave alone is compared as strictly as a drawn one.
    static constexpr plat::Pixel kSentinel = 0x00123456;
    void SetUp() override {
        ShellTest::SetUp();
        PrepareMainModeLoop();  // the tool bars place the bottom bar's frames
        host_->RunUntilIdle();
        client_ = plat::GetClientRect(MainWindow);
        dc_ = plat::CreateMemoryDc();
        bitmap_ = plat::CreateCompatibleBitmap(client_.Width(), client_.Height());
        old_ = dc_->Select(bitmap_);
        dc_->FillRectColor(client_, plat::ColorFromPixel(kSentinel));
    }
    void TearDown() override {
        // The bitmap must be out of the device context before it is deleted, as GDI demands, so
        // the old one is selected back first. The base class tears the window down last.
        dc_->Select(old_);
        plat::DeleteDc(dc_);
        plat::DeleteObject(bitmap_);
        ShellTest::TearDown();
    }
    // Compares every pixel; reports the first few differences.
    void ExpectSame(const FramePainter& expected) {
        int differences = 0;
        for (int y = 0; y < client_.Height(); ++y)
            for (int x = 0; x < client_.Width(); ++x) {
                const plat::Pixel got = plat::PixelFromColor(dc_->GetPixel(x, y));
                if (got == expected.At(x, y)) continue;
                // Each difference is counted but only five are printed, so a shifted frame does
                // not flood the log; the check after the loops gives the total.
                if (++differences <= 5) ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex << got << " not " << expected.At(x, y);
            }
        EXPECT_EQ(differences, 0);
    }
    plat::Rect client_;
    plat::Dc* dc_ = nullptr;
    plat::GdiHandle bitmap_ = 0, old_ = 0;
};

TEST_F(FrameTest, NothingIsDrawnBeforeTheLayout) {
    const int panel = ToolPanelWidth;
    // A panel width of 0 is how the frame code sees that no layout exists yet. The real width is
    // put back straight after drawing.
    ToolPanelWidth = 0;
    DrawMainWindowFrame(*dc_);
    ToolPanelWidth = panel;
    ExpectSame(FramePainter(client_.Width(), client_.Height(), kSentinel));
}

TEST_F(FrameTest, TheStandardFrameIsDrawnPixelForPixel) {
    // R is the last column inside the client area, because the painter includes both ends. B is
    // the first row of the bottom bar.
    const int T = ToolBarHeight[0], W = ToolPanelWidth, R = client_.right - 1, B = client_.bottom - BottomBarHeight;
    const int top = 0, left = 0, bottom = client_.bottom;
    FramePainter p(client_.Width(), client_.Height(), kSentinel);
    const UiRgb black{0, 0, 0};
    // Painted first because the groove above the bottom bar later covers this line in rows B and B
    // + 1; below them the line stays visible.
    p.Fill(W - 1, T, W - 1, ScreenHeight - 1, black);
    // The face goes under the borders that follow; painted after them it would wipe out rows 32
    // and 33. With T = 66 the two raised rows cover 1 to 32 and 33 to 64, and the black line is
    // row 65.
    p.Fill(left, top + 2, R, T - 3, UiFaceRgb);
    p.Fill(left, top, R, top, black);
    p.Raised(left, top + 1, R, top + 32);
    p.Raised(left, top + 33, R, T - 2);
    p.Fill(left, T - 1, R, T - 1, black);
    for (int dx : {0, 162, 204, 336, 408, 684}) p.Separator(W + dx, top + 5, top + 28);
    // These separators move with the font. For a CharWidth of 9 they stand at W + 584, W + 647 and
    // W + 795.
    const int x1 = W + 504 + static_cast<int>(std::lround(9.0 * CharWidth - 1));
    const int x2 = x1 + static_cast<int>(std::lround(7.0 * CharWidth));
    const int x3 = x2 + static_cast<int>(std::lround(14.0 * CharWidth + 22));
    for (int x : {W, W + 204, W + 276, W + 408, W + 504, x1, x2, x3}) p.Separator(x, top + 37, T - 5);
    // Only two rows high, so the sunken border becomes a groove: shadow in row B, highlight in row
    // B + 1.
    p.Sunken(W - 1, B, R, B + 1);
    p.Fill(W, B + 2, R, bottom, UiFaceRgb);
    // The frames' right and bottom are taken as the last pixels painted, not as one past them.
    for (const plat::Rect& f : BottomBarFrames) p.Raised(f.left, f.top, f.right, f.bottom);
    const plat::Rect& tracks = BottomBarFrames[3];
    p.Separator(tracks.left + 26, tracks.top + 3, tracks.bottom - 3);
    DrawMainWindowFrame(*dc_);
    ExpectSame(p);
}

TEST_F(FrameTest, TheProfileEditorsFrameIsCompact) {
    const int T = ToolBarHeight[0], W = ToolPanelWidth, R = client_.right - 1, B = client_.bottom - BottomBarHeight;
    const int bottom = client_.bottom;
    FramePainter p(client_.Width(), client_.Height(), kSentinel);
    const UiRgb black{0, 0, 0};
    p.Fill(W - 1, T, W - 1, ScreenHeight - 1, black);
    p.Fill(0, 2, R, T - 3, UiFaceRgb);
    p.Fill(0, 0, R, 0, black);
    // Here the rows are divided at ToolRowHeight: with 33 and T = 66 the borders again cover 1 to
    // 32 and 33 to 64. The row holds a single separator, and the bottom bar gets no raised frames.
    p.Raised(0, 1, R, ToolRowHeight - 1);
    p.Raised(0, ToolRowHeight, R, T - 2);
    p.Separator(69, 5, 28);
    p.Fill(0, T - 1, R, T - 1, black);
    p.Sunken(W - 1, B, R, B + 1);
    p.Fill(W, B + 2, R, bottom, UiFaceRgb);
    for (int mode : {5, 8}) {
        ToolMode = static_cast<std::int16_t>(mode);
        // Without a fresh background the second mode would be compared over the first one's
        // drawing, and anything it failed to paint would go unnoticed.
        dc_->FillRectColor(client_, plat::ColorFromPixel(kSentinel));
        DrawMainWindowFrame(*dc_);
        ExpectSame(p);
    }
    ToolMode = 1;
}

TEST_F(MainWindowEventTest, ADisplayChangeMakesTheBuffersAgainAndMarksEveryView) {
    PrepareMainModeLoop();
    host_->RunUntilIdle();
    ASSERT_FALSE(AnyViewportDirty());
    // View 2 shows a backdrop that can no longer be loaded; view 3 shows its picture.
    ViewportRecordTable[2].BackdropOn = 1;
    // The bytes are only there to make the picture non-empty, so that its release can be seen
    // below.
    ViewportRecordTable[2].BackdropPixels.assign(12, 7);
    ViewportBitmapFile[2] = "gone-away.png";
    MainWindowDC->SetTextColor(plat::Rgb(1, 2, 3));  // the old one's colours are lost with it
    MainWindowDC->SetBkColor(plat::Rgb(4, 5, 6));
    const std::vector<int> widths = {ViewportRecordTable[1].ClientWidth, ViewportRecordTable[3].ClientWidth};
    // View 3 must hold something other than black beforehand, or the all-zero check after the
    // change would prove nothing.
    ASSERT_NE(ViewportRecordTable[3].ColorBuffer[0], 0);
    boxes_.clear();
    const int queued = QueuedMessageCount;
    host_->ResizeScreen(1024, 768);
    host_->RunUntilIdle();
    EXPECT_EQ(ScreenWidth, 1024);
    EXPECT_EQ(ScreenHeight, 768);
    for (int s = 1; s <= 4; ++s) {
        const ViewportRecord& r = ViewportRecordTable[s];
        SCOPED_TRACE(s);
        EXPECT_TRUE(ViewportDirty[s]);
        // Colour takes three bytes a pixel and depth one entry, so a 10 x 4 view needs 120 and 40.
        const std::size_t pixels = static_cast<std::size_t>(r.ClientWidth) * r.ClientHeight;
        ASSERT_EQ(r.ColorBuffer.size(), pixels * 3);
        EXPECT_EQ(r.DepthBuffer.size(), pixels);
        // Still black after the queue has run dry: the views are only marked here, and drawing
        // them is left for later.
        EXPECT_TRUE(std::all_of(r.ColorBuffer.begin(), r.ColorBuffer.end(), [](std::uint8_t b) { return b == 0; }));
    }
    EXPECT_EQ(ViewportRecordTable[1].ClientWidth, widths[0]);  // the stored size, not read again
    EXPECT_EQ(ViewportRecordTable[2].BackdropOn, 0);
    EXPECT_TRUE(ViewportRecordTable[2].BackdropPixels.empty());
    EXPECT_EQ(QueuedMessageCount, queued);  // switched off without a message
    EXPECT_TRUE(boxes_.empty());
    // The device context is new, with the first one's settings.
    ASSERT_NE(MainWindowDC, nullptr);
    ASSERT_NE(BitmapDc, nullptr);
    EXPECT_EQ(MainWindowDC->BkColor(), plat::Rgb(0, 0, 0));
    EXPECT_EQ(MainWindowDC->TextColor(), plat::Rgb(255, 255, 0));
    EXPECT_EQ(MainWindowDC->Selected(plat::GdiKind::Font), plat::WindowDC(MainWindow).Selected(plat::GdiKind::Font));
}

TEST_F(MainWindowEventTest, AFileDroppedOnTheMainWindowIsOpenedWholeLikeTheOpenCommand) {
    // The path grows by 24 characters a turn from 5, passes 900 at 917 and ends at 926 with the
    // file name, so a short fixed-size buffer on the way would cut it.
    std::string path = "/tmp/";
    while (path.size() < 900) path += "a-very-long-folder-name/";
    path += "scene.qvo";
    const plat::Point p = OnScreen(MainWindow, ToolPanelWidth / 2, ToolBarHeight[0] + 40);
    // Two files are dropped at once, and the checks expect the first to be the one opened.
    host_->DropFiles(p.x, p.y, {path, "/tmp/second.qvo"});
    host_->RunUntilIdle();
    EXPECT_EQ(DroppedFilePath, path);  // every character of it
    EXPECT_EQ(CurrentFilePath, path);
    // The request has been used up and the opening noted, so the same drop is not left waiting for
    // another turn.
    EXPECT_EQ(DroppedFilePending, 0);
    EXPECT_EQ(DroppedFileOpened, 255);
}

}  // namespace
}  // namespace shell_test
