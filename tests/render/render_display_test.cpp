// The picture in the render window: placement, scrolling, the layout of the scroll bars and the
// progress cells of the status line, read back pixel for pixel.
#include "render_window_fixture.h"

#include "platform/gfx/dc.h"
#include "platform/ui/controls_scroll.h"
#include "render/render_window_events.h"
#include "ui/draw_primitives.h"

namespace render_test {
namespace {

constexpr std::uint32_t kMarker = 0x00123456;  // 0x00RRGGBB, as pixels read back

// Paints the whole client area of the render window in the marker colour.
void Mark() {
    plat::Dc& dc = plat::WindowDC(RenderWindowHandle);
    const plat::Rect c = plat::GetClientRect(RenderWindowHandle);
    FillRectColor(dc, RgbColor(0x12, 0x34, 0x56), 0, 0, c.Width() - 1, c.Height() - 1);
}

// The highest position a bar takes.
int BarMaximum(plat::WindowId bar) {
    plat::SetScrollValue(bar, 1 << 20);
    return plat::GetScrollValue(bar);
}

// A 640 x 480 picture in a client area of 300 x 200 (and the status line), scrolled to 20, 50.
class ScrolledRenderWindowTest : public RenderWindowTest {
protected:
    void ScrollPicture() {
        StartRender(640, 480);
        FillPicture(640, 480);
        EndRender();
        SetClientSize(300, 200 + 21);
        if (!RenderVScrollBar || !RenderHScrollBar) return;
        plat::SetScrollValue(RenderVScrollBar, 50);
        plat::SetScrollValue(RenderHScrollBar, 20);
    }
};

TEST_F(RenderWindowTest, ScrollBarsFollowTheClientSize) {
    StartRender(640, 480);
    EndRender();
    const int bar = plat::GetSystemMetric(plat::Metric::VScrollWidth);
    ASSERT_EQ(bar, plat::GetSystemMetric(plat::Metric::HScrollHeight));
    // Picture area W x H above the 21-pixel status line; -1: no bar.
    struct Case {
        int W, H;
        int vMax, hMax;
    } cases[] = {
        {700, 500, -1, -1},                        // fits
        {640, 480, -1, -1},                        // fits exactly
        {700, 400, 480 - 400, -1},                 // only the height short
        {600, 520, -1, 640 - 600},                 // only the width short
        {600, 400, 480 - (400 - bar), 640 - (600 - bar)},  // both
        {650, 400, 480 - (400 - bar), 640 - (650 - bar)},  // no room beside a vertical bar
    };
    for (const Case& c : cases) {
        SetClientSize(c.W, c.H + 21);
        EXPECT_EQ(RenderVScrollBar != 0, c.vMax >= 0) << c.W << " x " << c.H;
        EXPECT_EQ(RenderHScrollBar != 0, c.hMax >= 0) << c.W << " x " << c.H;
        if (RenderVScrollBar) {
            EXPECT_EQ(BarMaximum(RenderVScrollBar), c.vMax) << c.W << " x " << c.H;
            EXPECT_EQ(plat::GetWindowRect(RenderVScrollBar).right, c.W);
        }
        if (RenderHScrollBar) {
            EXPECT_EQ(BarMaximum(RenderHScrollBar), c.hMax) << c.W << " x " << c.H;
            EXPECT_EQ(plat::GetWindowRect(RenderHScrollBar).bottom, c.H);
        }
    }
}

TEST_F(RenderWindowTest, ABarKeepsItsPositionCutToTheNewMaximum) {
    StartRender(640, 480);
    EndRender();
    SetClientSize(600, 400 + 21);
    const plat::WindowId vbar = RenderVScrollBar, hbar = RenderHScrollBar;
    ASSERT_TRUE(vbar && hbar);
    plat::SetScrollValue(vbar, 90);
    plat::SetScrollValue(hbar, 30);
    SetClientSize(600, 430 + 21);  // the vertical maximum falls to 480 - (430 - bar)
    const int bar = plat::GetSystemMetric(plat::Metric::HScrollHeight);
    EXPECT_EQ(RenderVScrollBar, vbar);
    EXPECT_EQ(plat::GetScrollValue(vbar), 480 - (430 - bar));
    EXPECT_EQ(plat::GetScrollValue(hbar), 30);
    // Growing until the picture fits removes both.
    SetClientSize(640, 480 + 21);
    EXPECT_EQ(RenderVScrollBar, 0);
    EXPECT_EQ(RenderHScrollBar, 0);
    EXPECT_FALSE(plat::WindowExists(vbar));
    EXPECT_FALSE(plat::WindowExists(hbar));
    // A bar shown anew starts at 0.
    SetClientSize(700, 300 + 21);
    ASSERT_NE(RenderVScrollBar, 0);
    EXPECT_EQ(plat::GetScrollValue(RenderVScrollBar), 0);
}

TEST_F(RenderWindowTest, APictureSmallerThanTheAreaIsCentred) {
    StartRender(100, 60);
    FillPicture(100, 60);
    EndRender();
    SetClientSize(300, 200 + 21);
    Mark();
    DrawRenderImage(-1);
    const int dx = (300 - 100) / 2, dy = (200 - 60) / 2;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {99, 0}, {0, 59}, {99, 59}, {37, 21}})
        EXPECT_EQ(Px(dx + x, dy + y), PictureColour(x, y)) << x << ", " << y;
    EXPECT_EQ(Px(dx - 1, dy), kMarker);
    EXPECT_EQ(Px(dx, dy - 1), kMarker);
    EXPECT_EQ(Px(dx + 100, dy + 59), kMarker);
    // One row lands at r + (ch - h) / 2, and nothing else changes.
    Mark();
    DrawRenderImage(10);
    EXPECT_EQ(Px(dx + 5, 10 + dy), PictureColour(5, 10));
    EXPECT_EQ(Px(dx + 5, 9 + dy), kMarker);
    EXPECT_EQ(Px(dx + 5, 11 + dy), kMarker);
}

TEST_F(ScrolledRenderWindowTest, AScrolledPictureShowsFromTheScrollPositions) {
    ScrollPicture();
    ASSERT_TRUE(RenderVScrollBar && RenderHScrollBar);
    Mark();
    DrawRenderImage(100);  // lands at 100 - 50
    EXPECT_EQ(Px(0, 50), PictureColour(20, 100));
    EXPECT_EQ(Px(150, 50), PictureColour(170, 100));
    EXPECT_EQ(Px(0, 49), kMarker);
    Mark();
    DrawRenderImage(30);  // above the visible part
    DrawRenderImage(50 + 200 - 17);  // below it (the horizontal bar takes 17 rows)
    for (int y = 0; y < 200 - 17; y += 7) EXPECT_EQ(Px(3, y), kMarker) << y;
    DrawRenderImage(-1);
    EXPECT_EQ(Px(0, 0), PictureColour(20, 50));
    EXPECT_EQ(Px(282, 182), PictureColour(302, 232));
}

// A run of rows drawn in one piece lands where its rows drawn one by one land, less the rows
// outside the picture or the view, and nothing else changes.
TEST_F(ScrolledRenderWindowTest, ARunOfRowsLandsAsItsRowsDoCutToThePictureAndTheView) {
    StartRender(100, 60);
    FillPicture(100, 60);
    EndRender();
    SetClientSize(300, 200 + 21);
    const int dx = (300 - 100) / 2, dy = (200 - 60) / 2;
    Mark();
    DrawRenderRows(10, 12);
    DrawRenderRows(55, 70);  // past the picture's last row
    DrawRenderRows(30, 29);  // empty
    for (int y = 0; y < 60; ++y) {
        const bool drawn = (y >= 10 && y <= 12) || y >= 55;
        EXPECT_EQ(Px(dx + 7, dy + y), drawn ? PictureColour(7, y) : kMarker) << y;
    }
    EXPECT_EQ(Px(dx + 7, dy + 60), kMarker);
    // Scrolled: picture row r lands at r - 50; the view shows 200 - 17 rows (the horizontal bar).
    ScrollPicture();
    ASSERT_TRUE(RenderVScrollBar && RenderHScrollBar);
    Mark();
    DrawRenderRows(40, 60);    // begins above the view
    DrawRenderRows(220, 400);  // ends below it
    for (int y = 0; y < 200 - 17; ++y) {
        const int row = y + 50;
        const bool drawn = row <= 60 || row >= 220;
        EXPECT_EQ(Px(150, y), drawn ? PictureColour(170, row) : kMarker) << y;
    }
}

TEST_F(RenderWindowTest, WheelAndArrowKeysMoveFivePixels) {
    StartRender(640, 480);
    FillPicture(640, 480);
    EndRender();
    SetClientSize(400, 300 + 21);
    ASSERT_TRUE(RenderVScrollBar && RenderHScrollBar);
    const plat::Point inside = plat::ClientToScreen(RenderWindowHandle, {100, 100});
    // At the top a step up changes nothing and draws nothing.
    Mark();
    host_->Wheel(120, inside.x, inside.y);
    host_->RunUntilIdle();
    EXPECT_EQ(plat::GetScrollValue(RenderVScrollBar), 0);
    EXPECT_EQ(Px(100, 100), kMarker);
    host_->Wheel(-120, inside.x, inside.y);
    host_->RunUntilIdle();
    EXPECT_EQ(plat::GetScrollValue(RenderVScrollBar), 5);
    EXPECT_EQ(Px(0, 0), PictureColour(0, 5));
    host_->Key(plat::vk::Right);
    host_->Key(plat::vk::Down);
    host_->Key(plat::vk::Down);
    host_->Key(plat::vk::Up);
    host_->RunUntilIdle();
    EXPECT_EQ(plat::GetScrollValue(RenderHScrollBar), 5);
    EXPECT_EQ(plat::GetScrollValue(RenderVScrollBar), 10);
    EXPECT_EQ(Px(0, 0), PictureColour(5, 10));
}

TEST_F(RenderWindowTest, BlankAndNowhereToDraw) {
    StartRender(100, 60);
    FillPicture(100, 60);
    EndRender();
    SetClientSize(300, 200 + 21);
    const int dx = 100, dy = 70;
    // Blank: the placed rectangle goes black...
    Mark();
    RenderWindowBlank = 255;
    DrawRenderImage(-1);
    EXPECT_EQ(Px(dx, dy), 0u);
    EXPECT_EQ(Px(dx + 99, dy + 59), 0u);
    EXPECT_EQ(Px(dx - 1, dy), kMarker);
    // ... except while a quick preview renders.
    Mark();
    QuickRenderMode = RenderRunning = 255;
    DrawRenderImage(-1);
    EXPECT_EQ(Px(dx, dy), kMarker);
    QuickRenderMode = RenderRunning = 0;
    RenderWindowBlank = 0;
    // A picture area of no height.
    SetClientSize(300, 15);
    Mark();
    DrawRenderImage(-1);
    DrawRenderImage(0);
    EXPECT_EQ(Px(dx, 0), kMarker);
    // Minimised or closed: nothing, and no harm.
    plat::SetShowState(RenderWindowHandle, plat::ShowState::Minimized);
    DrawRenderImage(-1);
    plat::SetShowState(RenderWindowHandle, plat::ShowState::Normal);
    host_->RunUntilIdle();
    Win_6_MenuEvent(RenderMenuClose);
    DrawRenderImage(-1);
    DrawRenderImage(3);
    EXPECT_FALSE(RenderWindowOpen);
}

// The progress cells of a still render in a window 500 wide: elapsed at 1..73, remaining at
// 75..147, the bar from 149, 25 x 9 + 52 = 277 wide, holding (277 - 2) / 11 = 25 cells of 9 x 9
// in rows y0 + 7 .. y0 + 15 (the text band y0 + 5 .. y0 + 17 is 13 high).
class ProgressCells : public RenderWindowTest {
protected:
    void SetUp() override {
        RenderWindowTest::SetUp();
        StartRender(400, 480);
        SetClientSize(500, 480 + 21);
        host_->RunUntilIdle();
        y0_ = 480;
    }
    bool Filled(int cell) const {
        const std::uint32_t caption = (UiCaptionRgb.r << 16) | (UiCaptionRgb.g << 8) | UiCaptionRgb.b;
        const int x = 149 + 3 + cell * 11;
        return Px(x, y0_ + 7) == caption && Px(x + 8, y0_ + 15) == caption;
    }
    int FilledCount() const {
        int n = 0;
        for (int c = 0; c < 25; ++c) n += Filled(c);
        return n;
    }
    int y0_ = 0;
};

TEST_F(ProgressCells, OnlyNewCellsAreDrawnAndAFallClearsTheBar) {
    ProgressRow = 239;  // 239 / 479 of 25 cells: 12.47
    DrawRenderStatus();
    EXPECT_EQ(FilledCount(), 12);
    EXPECT_TRUE(Filled(11));
    EXPECT_FALSE(Filled(12));
    // A cell drawn before is not drawn again.
    plat::WindowDC(RenderWindowHandle).SetPixel(152, y0_ + 7, 0x00FFFFFF);
    ProgressRow = 300;  // 15.66
    DrawRenderStatus();
    EXPECT_EQ(Px(152, y0_ + 7), 0x00FFFFFFu);
    for (int c = 1; c < 16; ++c) EXPECT_TRUE(Filled(c)) << c;
    EXPECT_FALSE(Filled(16));
    // The count falls (a new frame): the bar is cleared first.
    ProgressRow = 10;  // 0.52
    DrawRenderStatus();
    EXPECT_TRUE(Filled(0));
    EXPECT_EQ(FilledCount(), 1);
}

TEST_F(ProgressCells, APictureOneRowHighCountsAsDone) {
    EndRender();
    StartRender(400, 1);
    SetClientSize(500, 480 + 21);
    host_->RunUntilIdle();
    ProgressRow = 0;
    DrawRenderStatus();
    EXPECT_EQ(FilledCount(), 25);
}

TEST_F(ProgressCells, AWindowNarrowerThanItsFieldsShowsNoBar) {
    ProgressRow = 479;
    DrawRenderStatus();
    EXPECT_EQ(FilledCount(), 25);
    // 149 + 4 + 9 + 6 = 168: the bar needs more than a cell and its gaps.
    SetClientSize(168, 480 + 21);
    host_->RunUntilIdle();
    DrawRenderStatusFrames();
    EXPECT_FALSE(Filled(0));
    SetClientSize(169, 480 + 21);
    host_->RunUntilIdle();
    DrawRenderStatusFrames();
    EXPECT_TRUE(Filled(0));
}

TEST_F(RenderWindowTest, CapturingAContextIntoThePicture) {
    StartRender(8, 4);
    EndRender();
    // A context with a picture: the picture is taken from it.
    plat::Dc* dc = plat::CreateMemoryDc();
    const auto bitmap = plat::CreateCompatibleBitmap(8, 4);
    const auto previous = dc->Select(bitmap);
    dc->SetPixel(2, 1, RgbColor(10, 20, 30));
    EXPECT_TRUE(CaptureDCToImage(dc));
    EXPECT_EQ(ImageBuffer[(1 * 8 + 2) * 3 + 0], 10);
    EXPECT_EQ(ImageBuffer[(1 * 8 + 2) * 3 + 2], 30);
    EXPECT_EQ(QueuedMessageCount, 0);
    // A failing capture queues the imaging message and keeps the picture.
    const std::vector<std::uint8_t> before = ImageBuffer;
    EXPECT_FALSE(CaptureDCToImage(nullptr));
    EXPECT_EQ(ImageBuffer, before);
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_NE(QueuedMessage[1].find("picture"), std::string::npos) << QueuedMessage[1];
    QueuedMessageCount = 0;
    dc->Select(previous);
    plat::DeleteObject(bitmap);
    plat::DeleteDc(dc);
}

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {

// An editor's preview draws into its own window, row by row, and the render window stays as
// it is; Esc and the second answer stop it and show what was drawn so far.
TEST_F(RenderWindowTest, AnEditorPreviewDrawsIntoItsOwnWindow) {
    StartEditorPreview();
    ProgressRow = 0;
    DrawRenderImage(7);
    EXPECT_EQ(plat::GetWindowPixel(PreviewWindow, 39, 7), 0x00C8C8C8u);
    EXPECT_NE(plat::GetWindowPixel(PreviewWindow, 39, 8), 0x00C8C8C8u);
    EXPECT_NE(plat::GetWindowPixel(PreviewWindow, 40, 7), 0x00C8C8C8u);
    plat::AdvanceTestClock(5000);
    UpdateRenderProgress(20);
    EXPECT_EQ(ProgressRow, 0);  // an editor preview has no status line
    answers_ = {1};
    host_->Key(plat::vk::Escape, 27);
    UpdateRenderProgress(21);
    EXPECT_EQ(CancelMark, "Q");
    EXPECT_EQ(plat::GetWindowPixel(PreviewWindow, 0, 29), 0x00C8C8C8u);
    EditorPreviewRender = 0;
    plat::DestroyWindow(PreviewWindow);
}

// A still quick preview drawn through OpenGL goes into a bitmap of the main window's context;
// the end of the render takes it into the picture and shows it.
TEST_F(RenderWindowTest, AnOpenGLQuickPreviewIsTakenIntoThePicture) {
    MainWindowDC = plat::CreateMemoryDc();
    const auto own = plat::CreateCompatibleBitmap(4, 4);
    const auto first = MainWindowDC->Select(own);
    QuickRenderMode = 255;
    OpenGLOn = 255;
    StartRender(30, 20);
    ASSERT_NE(PreviewBitmap, 0u);
    EXPECT_EQ(MainWindowDC->TargetWidth(), 30);
    FillRectColor(*MainWindowDC, RgbColor(250, 100, 50), 0, 0, 29, 19);
    EndRender();
    EXPECT_EQ(PreviewBitmap, 0u);
    EXPECT_EQ(MainWindowDC->TargetWidth(), 4);  // its own bitmap is back
    ASSERT_EQ(ImageBuffer.size(), 30u * 20 * 3);
    EXPECT_EQ(ImageBuffer[0], 250);
    EXPECT_EQ(ImageBuffer[30 * 20 * 3 - 1], 50);
    const plat::Rect c = plat::GetClientRect(RenderWindowHandle);
    EXPECT_EQ(Px((c.Width() - 30) / 2, (c.Height() - 21 - 20) / 2), 0x00FA6432u);
    EXPECT_TRUE(PictureRendered);
    MainWindowDC->Select(first);
    plat::DeleteObject(own);
    plat::DeleteDc(MainWindowDC);
    MainWindowDC = nullptr;
}

}  // namespace
}  // namespace render_test
