// The main window's layout and the viewport windows: the default 2 x 2 grid, the size message,
// opening and closing windows through the Window menu, and the interface colours.
#include "shell_fixture.h"

#include "desk/command_ids.h"
#include "desk/menu_bar.h"
#include "platform/ui/metrics.h"
#include "ui/messages.h"
#include "ui/ui_palette.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_windows.h"

namespace shell_test {
namespace {

constexpr int kWindowMenu = 6;  // position of the Window menu on the menu bar

// Gives the main window a client area of the size (it leaves its maximised state).
void SetMainClientSize(plat::HeadlessHost& host, int width, int height) {
    plat::SetShowState(MainWindow, plat::ShowState::Normal);
    const plat::Point outer = plat::OuterSizeForClient(plat::GetStyle(MainWindow), true, width, height);
    plat::MoveWindow(MainWindow, 0, 0, outer.x, outer.y, true);
    host.RunUntilIdle();
    ASSERT_EQ(plat::GetClientRect(MainWindow).Width(), width);
    ASSERT_EQ(plat::GetClientRect(MainWindow).Height(), height);
}

// Closes the start-up windows so that the layout can be made again.
void RemoveViewportWindows() {
    for (int s = 1; s <= ViewportCount; ++s) {
        plat::DestroyWindow(ViewportRecordTable[s].Window);
        ViewportRecordTable[s] = ViewportRecord{};
    }
    while (plat::MenuItemCount(WindowMenu) > 9) plat::DeleteMenuItemAt(WindowMenu, 9);
    ViewportCount = 0;
}

using LayoutTest = ShellTest;

TEST_F(LayoutTest, TheLayoutFollowsTheFontAndTheClientSize) {
    struct Grid {
        int left, top, right, bottom;  // inclusive, in the viewport area
    };
    struct Case {
        int charWidth, charHeight, clientWidth, clientHeight;
        int toolRow, toolBar0, toolBar1, panel, bottomBar, areaWidth, areaHeight;
        Grid views[4];
    } cases[] = {
        // 9 x 15 font: rows 33 (32 is the least), panel 19 x 9 + 1, bottom bar 28 + 4.
        {9, 15, 1001, 701, 33, 66, 83, 172, 32, 829, 603,
         {{0, 0, 414, 301}, {415, 0, 828, 301}, {0, 302, 414, 602}, {415, 302, 828, 602}}},
        {9, 15, 1000, 700, 33, 66, 83, 172, 32, 828, 602,
         {{0, 0, 413, 301}, {414, 0, 827, 301}, {0, 302, 413, 601}, {414, 302, 827, 601}}},
        // 13 x 30 font: rows 30 + 6 + 1, panel 19 x 13 + 1, bottom bar 30 + 10 + 4.
        {13, 30, 1001, 701, 37, 74, 106, 248, 44, 753, 583,
         {{0, 0, 376, 291}, {377, 0, 752, 291}, {0, 292, 376, 582}, {377, 292, 752, 582}}},
        {13, 30, 1000, 700, 37, 74, 106, 248, 44, 752, 582,
         {{0, 0, 375, 291}, {376, 0, 751, 291}, {0, 292, 375, 581}, {376, 292, 751, 581}}},
    };
    const int viewTypes[4] = {1, 2, 0, 3};
    const int shadings[4] = {1, 1, 4, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.charHeight) + " " + std::to_string(c.clientWidth));
        SetMainClientSize(*host_, c.clientWidth, c.clientHeight);
        RemoveViewportWindows();
        CharWidth = c.charWidth;
        CharHeight = c.charHeight;
        CreateMainWindows(1);
        EXPECT_EQ(ToolRowHeight, c.toolRow);
        EXPECT_EQ(ToolBarHeight[0], c.toolBar0);
        EXPECT_EQ(ToolBarHeight[1], c.toolBar1);
        EXPECT_EQ(ToolPanelWidth, c.panel);
        EXPECT_EQ(BottomBarHeight, c.bottomBar);
        EXPECT_EQ(ViewportAreaWidth, c.areaWidth);
        EXPECT_EQ(ViewportAreaHeight, c.areaHeight);
        EXPECT_EQ(plat::GetWindowRect(MainClientWindow),
                  (plat::Rect{c.panel, c.toolBar0, c.panel + c.areaWidth, c.toolBar0 + c.areaHeight}));
        EXPECT_EQ(MainRedrawRect, (plat::Rect{0, c.toolBar0, c.panel - 1, c.clientHeight - 1}));
        ASSERT_EQ(ViewportCount, 4);
        for (int s = 1; s <= 4; ++s) {
            const Grid& g = c.views[s - 1];
            EXPECT_EQ(plat::GetWindowRect(ViewWindow(s)), (plat::Rect{g.left, g.top, g.right + 1, g.bottom + 1})) << s;
            EXPECT_EQ(ViewportRecordTable[s].ViewType, viewTypes[s - 1]);
            EXPECT_EQ(ViewportRecordTable[s].Shading, shadings[s - 1]);
            EXPECT_EQ(ViewportRecordTable[s].Lines, s == 3 ? 0 : 2);
            const plat::Rect client = plat::GetClientRect(ViewWindow(s));
            EXPECT_EQ(ViewportRecordTable[s].ColorBuffer.size(), static_cast<std::size_t>(client.Width() * client.Height() * 3));
            EXPECT_EQ(ViewportRecordTable[s].DepthBuffer.size(), static_cast<std::size_t>(client.Width() * client.Height()));
        }
        EXPECT_EQ(plat::TopChild(MainClientWindow), ViewWindow(4));  // the last one is on top
        EXPECT_EQ(ActiveViewportWindow, ViewWindow(4));
    }
}

TEST_F(LayoutTest, ResizingKeepsTheViewportAreaAtLeast50By150) {
    struct Case {
        int clientWidth, clientHeight, areaWidth, areaHeight;
    } cases[] = {
        {1100, 800, 1100 - ToolPanelWidth, 800 - ToolBarHeight[0] - BottomBarHeight},
        {200, 120, 50, 150},
        {ToolPanelWidth + 51, ToolBarHeight[0] + BottomBarHeight + 151, 51, 151},
    };
    const int startWidth = ViewportAreaWidth, startHeight = ViewportAreaHeight;
    for (const Case& c : cases) {
        SetMainClientSize(*host_, c.clientWidth, c.clientHeight);
        EXPECT_EQ(plat::GetWindowRect(MainClientWindow),
                  (plat::Rect{ToolPanelWidth, ToolBarHeight[0], ToolPanelWidth + c.areaWidth,
                              ToolBarHeight[0] + c.areaHeight}))
            << c.clientWidth << " x " << c.clientHeight;
    }
    // The area measures of start-up stay.
    EXPECT_EQ(ViewportAreaWidth, startWidth);
    EXPECT_EQ(ViewportAreaHeight, startHeight);
}

using ViewportWindowTest = ShellTest;

TEST_F(ViewportWindowTest, ClosingAWindowMovesTheLaterOnesDownAndNewWindowsReuseItsNumber) {
    const plat::WindowId third = ViewWindow(3);
    const plat::WindowId second = ViewWindow(2);
    ASSERT_EQ(plat::GetWindowName(second), "Win_12");
    // Window 2 becomes active by a click into it, then Window > Close.
    Then([&] {
        boxes_.clear();
        const plat::Point p = OnScreen(second, 20, 20);
        host_->Click(p.x, p.y);
    });
    ThenChoose(kWindowMenu, CommandCloseViewport);
    Then([&] {
        EXPECT_FALSE(plat::WindowExists(second));
        ASSERT_EQ(ViewportCount, 3);
        const ViewportRecord& moved = ViewportRecordTable[2];
        EXPECT_EQ(moved.Window, third);
        EXPECT_EQ(moved.MenuItemId, 502);
        EXPECT_EQ(moved.ViewType, 0);  // its switches went with it
        EXPECT_EQ(moved.Shading, 4);
        EXPECT_EQ(moved.Lines, 0);
        EXPECT_EQ(plat::GetTitle(third), "Viewport 1:   Camera");
        const plat::MenuItem item = plat::GetMenuItemAt(WindowMenu, 10);
        EXPECT_EQ(item.command, 502);
        EXPECT_EQ(item.text, "Viewport &1:   Camera");
        EXPECT_EQ(plat::MenuItemCount(WindowMenu), 9 + 3);
        EXPECT_EQ(plat::GetMenuItemAt(WindowMenu, 11).text, "Viewport &2:   Right");
        EXPECT_EQ(ViewportRecordTable[4].Window, 0);
        EXPECT_EQ(ViewportBitmapFile[4], "test.tga");
    });
    ThenChoose(kWindowMenu, CommandNewViewport);
    Then([&] {
        ASSERT_EQ(ViewportCount, 4);
        EXPECT_EQ(plat::GetWindowName(ViewWindow(4)), "Win_12");  // the freed number, the last slot
        EXPECT_EQ(ViewportRecordTable[4].MenuItemId, 504);
        EXPECT_EQ(ActiveViewportWindow, ViewWindow(4));
        // Half the area, cascaded by one step per open window (three before it).
        const int step = plat::GetSystemMetric(plat::Metric::CaptionButtonWidth) +
                         plat::GetSystemMetric(plat::Metric::SizingFrameWidth);
        EXPECT_EQ(plat::GetWindowRect(ViewWindow(4)),
                  (plat::Rect{3 * step, 3 * CaptionHeight, 3 * step + ViewportAreaWidth / 2 + 1,
                              3 * CaptionHeight + ViewportAreaHeight / 2 + 1}));
        EXPECT_TRUE(boxes_.empty());
    });
    for (int k = 5; k <= 11; ++k) ThenChoose(kWindowMenu, CommandNewViewport);
    Then([&] {
        EXPECT_EQ(ViewportCount, 10);
        ASSERT_EQ(boxes_.size(), 1u);  // the eleventh is refused
        EXPECT_EQ(boxes_[0], MessageSectionText(183, 1) + "\n ");
        boxes_.clear();
    });
    for (int k = 10; k >= 1; --k) ThenChoose(kWindowMenu, CommandCloseViewport);
    Then([&] {
        EXPECT_EQ(ViewportCount, 1);
        ASSERT_EQ(boxes_.size(), 1u);  // the last one stays
        EXPECT_EQ(boxes_[0], MessageSectionText(184, 1) + "\n ");
        EXPECT_TRUE(plat::WindowExists(ViewWindow(1)));
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(ViewportWindowTest, TheShadowIsDarkenedOnlyInTheStandardScheme) {
    // Standard scheme: shadow (172, 168, 153) x 0.8, face x 0.96.
    EXPECT_EQ(UiShadowRgb.r, 138);
    EXPECT_EQ(UiShadowRgb.g, 134);
    EXPECT_EQ(UiShadowRgb.b, 122);
    EXPECT_EQ(UiFaceRgb.r, 227);
    EXPECT_EQ(UiFaceRgb.g, 224);
    EXPECT_EQ(UiFaceRgb.b, 207);
    // Another face colour: the shadow stays as the system gives it; the face loses 2 and 3 %.
    plat::SetSysColor(plat::SysColor::ButtonFace, plat::Rgb(200, 200, 200));
    host_->RunUntilIdle();
    EXPECT_EQ(UiShadowRgb.r, 172);
    EXPECT_EQ(UiShadowRgb.g, 168);
    EXPECT_EQ(UiShadowRgb.b, 153);
    EXPECT_EQ(UiFaceRgb.r, 196);
    EXPECT_EQ(UiFaceRgb.g, 194);
    EXPECT_EQ(UiFaceRgb.b, 194);
    // Light face from the unchanged face: min(round(200 x 1.1), 255) = 220.
    EXPECT_EQ(UiFaceLightRgb.r, 220);
    plat::ResetSysColors();
    ReadSystemColors();
}

TEST_F(ViewportWindowTest, TitleColoursAndLabelBoxesFollowTheInactiveCaption) {
    // Inactive caption (122, 150, 223) in the standard scheme.
    EXPECT_EQ(UiColor(UiTitleColors[0]), plat::Rgb(171, 206, 255));  // floor((c + 15) x 1.25)
    EXPECT_EQ(UiColor(UiTitleColors[1]), plat::Rgb(196, 236, 255));  // floor(previous x 1.15)
    EXPECT_EQ(UiColor(UiTitleColors[2]), plat::Rgb(225, 255, 255));
    EXPECT_EQ(PanelColor, plat::Rgb(0, 67, 181));                     // floor(active caption x 0.8)
    // Label box 0: floor(round(122 x 0.4 + 227 x 1.4) / 2) = floor(367 / 2) = 183, ...
    EXPECT_EQ(UiLabelBoxColors[0], plat::Rgb(183, 187, 189));
    EXPECT_EQ(UiLabelBoxColors[1], plat::Rgb(255, 255, 255));  // sum below 640: x 1.4, capped
    EXPECT_EQ(UiLabelBoxColors[3], plat::Rgb(172, 172, 166));
}

}  // namespace
}  // namespace shell_test

namespace shell_test {
namespace {

TEST_F(ViewportWindowTest, TheActiveViewsSwitchesGoToTheOthersButNeverItsViewType) {
    ActiveViewportWindow = ViewWindow(1);  // the front view
    ViewportRecord& a = ViewportRecordTable[1];
    a.Shading = 3;
    a.Lines = 4;
    a.Normals = 1;
    a.SkinSeeThrough = 1;
    a.BonesHidden = 1;
    SetAllViewportsDirty(false);
    ApplyDisplayToAllViewports();
    for (int s = 2; s <= 4; ++s) {
        const ViewportRecord& e = ViewportRecordTable[s];
        SCOPED_TRACE(s);
        EXPECT_EQ(e.Shading, 3);
        EXPECT_EQ(e.Lines, 4);
        EXPECT_EQ(e.SkinSeeThrough, 1);
        EXPECT_EQ(e.BonesHidden, 1);
        EXPECT_EQ(e.Normals, s == 3 ? 0 : 1);  // a camera view takes no normals
    }
    EXPECT_EQ(ViewportRecordTable[2].ViewType, 2);
    EXPECT_EQ(ViewportRecordTable[3].ViewType, 0);
    EXPECT_FALSE(AnyViewportDirty());  // each changed view was drawn at once
}

TEST_F(ViewportWindowTest, PlaneViewsSwitchToTheMarkedVariantOfTheirLines) {
    const int lines[5] = {0, 0, 2, 3, 5};  // slot 1..4 (slot 3 is the camera view)
    for (int s = 1; s <= 4; ++s) ViewportRecordTable[s].Lines = static_cast<std::int16_t>(lines[s]);
    ViewportRecordTable[3].Lines = 3;
    ViewportRecordTable[4].Lines = 5;
    SetAllViewportsDirty(false);
    SetPlaneViewportLinesVariant(false);
    EXPECT_EQ(ViewportRecordTable[1].Lines, 1);
    EXPECT_EQ(ViewportRecordTable[2].Lines, 4);
    EXPECT_EQ(ViewportRecordTable[3].Lines, 3);  // the camera view keeps its style
    EXPECT_EQ(ViewportRecordTable[4].Lines, 5);  // already marked
    EXPECT_TRUE(ViewportDirty[1] && ViewportDirty[2]);
    EXPECT_FALSE(ViewportDirty[3] || ViewportDirty[4]);
}

TEST_F(ViewportWindowTest, AChangedViewTypeRenamesTheWindowAndItsMenuItem) {
    ViewportRecordTable[2].ViewType = 6;
    SetViewportTitle(ViewWindow(2));
    UpdateViewportMenuItem(ViewWindow(2));
    EXPECT_EQ(plat::GetTitle(ViewWindow(2)), "Viewport 1:   Left");
    const plat::MenuItem item = plat::GetMenuItemAt(WindowMenu, 10);
    EXPECT_EQ(item.command, 502);
    EXPECT_EQ(item.text, "Viewport &1:   Left");
    EXPECT_EQ(plat::MenuItemCount(WindowMenu), 9 + 4);
}

}  // namespace
}  // namespace shell_test
