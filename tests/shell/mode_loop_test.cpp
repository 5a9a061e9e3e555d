// The main mode loop and the redraw bookkeeping of the viewports.
#include "shell_fixture.h"

#include <set>

#include "desk/command_ids.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "generators/profile_editor.h"
#include "platform/gfx/dc.h"
#include "project/project_state.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_redraw.h"

namespace shell_test {
namespace {

constexpr int kEditMenu = 1, kObjectsMenu = 4;
constexpr plat::Pixel kMarker = 0x00FF00FF;

// Paints the client area of a view with the marker, as if its picture had been lost.
void Smear(plat::WindowId w) {
    const plat::Rect r = plat::GetClientRect(w);
    plat::WindowDC(w).FillRectColor(r, plat::ColorFromPixel(kMarker));
}

// A pixel a third into the view, away from the camera's lines through the middle of the
// plane views that are drawn on the window.
plat::Pixel Inside(plat::WindowId w) {
    const plat::Rect r = plat::GetClientRect(w);
    return plat::GetWindowPixel(w, r.Width() / 3, r.Height() / 3);
}

// That pixel of a view's back buffer: what the window shows once the picture is copied.
plat::Pixel BackBufferInside(int slot) {
    const ViewportRecord& r = ViewportRecordTable[slot];
    const std::size_t i = (static_cast<std::size_t>(r.ClientHeight / 3) * r.ClientWidth + r.ClientWidth / 3) * 3;
    return plat::PixelRgb(r.ColorBuffer[i], r.ColorBuffer[i + 1], r.ColorBuffer[i + 2]);
}

class RedrawTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        PrepareMainModeLoop();
        host_->RunUntilIdle();  // the first paint of every view
    }
};

TEST_F(RedrawTest, StartUpPaintsEveryViewOnceFromItsPaintMessage) {
    for (int s = 1; s <= 4; ++s) {
        EXPECT_FALSE(ViewportDirty[s]) << s;
        EXPECT_EQ(Inside(ViewWindow(s)), BackBufferInside(s)) << s;
    }
    EXPECT_FALSE(AnyViewportDirty());
}

TEST_F(RedrawTest, AMaximisedViewIsDrawnAlone) {
    plat::SetShowState(ViewWindow(2), plat::ShowState::Maximized);
    host_->RunUntilIdle();
    SetAllViewportsDirty(true);
    const long before = ViewportRenderCount;
    RedrawAllViewports();
    EXPECT_EQ(ViewportRenderCount - before, 1);
    EXPECT_FALSE(ViewportDirty[2]);
    for (int s : {1, 3, 4}) EXPECT_TRUE(ViewportDirty[s]) << "keeps its bit for later: " << s;
    EXPECT_FALSE(OtherViewportMaximized(ViewWindow(2)));
    EXPECT_TRUE(OtherViewportMaximized(ViewWindow(1)));
}

TEST_F(RedrawTest, CleanPlaneViewsAreRedrawnAndDirtyOnesWaitForTheirPaint) {
    for (int s = 1; s <= 4; ++s) Smear(ViewWindow(s));
    ViewportDirty[1] = true;
    RedrawCleanPlaneViewports();
    EXPECT_EQ(Inside(ViewWindow(1)), kMarker);      // dirty plane view: left alone
    EXPECT_EQ(Inside(ViewWindow(2)), BackBufferInside(2));  // clean plane views show their picture again
    EXPECT_EQ(Inside(ViewWindow(4)), BackBufferInside(4));
    EXPECT_EQ(Inside(ViewWindow(3)), kMarker);      // the camera view is no plane view
    EXPECT_TRUE(ViewportDirty[1]);
    // Its paint message draws it.
    PostPaintToDirtyViewports();
    host_->RunUntilIdle();
    EXPECT_EQ(Inside(ViewWindow(1)), BackBufferInside(1));
    EXPECT_FALSE(ViewportDirty[1]);
}

TEST_F(RedrawTest, MarkingRoutinesTouchTheirViewsOnly) {
    SetPlaneViewportsDirty(true);
    EXPECT_TRUE(ViewportDirty[1] && ViewportDirty[2] && ViewportDirty[4]);
    EXPECT_FALSE(ViewportDirty[3]);
    SetPlaneViewportsDirty(false);
    EXPECT_FALSE(AnyViewportDirty());
    ViewportRecordTable[4].Normals = 1;
    MarkNormalsViewportsDirty();
    EXPECT_EQ(ViewportDirty, (std::vector<bool>{false, false, false, false, true, false, false, false, false, false, false}));
    // A minimised view only loses its bit.
    plat::SetShowState(ViewWindow(4), plat::ShowState::Minimized);
    const long before = ViewportRenderCount;
    RedrawViewport(ViewWindow(4));
    EXPECT_FALSE(ViewportDirty[4]);
    EXPECT_EQ(ViewportRenderCount, before);
    EXPECT_EQ(ViewportIndexOfWindow(MainWindow), 0);
    EXPECT_EQ(ViewportIndexOfWindow(0), 0);
}

TEST_F(RedrawTest, InTheProfileEditorModesAViewPaintDrawsNothing) {
    for (int mode : {5, 8}) {
        ToolMode = static_cast<std::int16_t>(mode);
        SetAllViewportsDirty(true);
        const long before = ViewportRenderCount;
        RedrawAllViewports();
        EXPECT_EQ(ViewportRenderCount, before) << mode;
    }
    ToolMode = 1;
}

using ModeLoopTest = ShellTest;

TEST_F(ModeLoopTest, OfTwoSavedMaximisedWindowsOnlyTheFirstIsMaximised) {
    for (int s = 1; s <= ViewportCount; ++s) plat::DestroyWindow(ViewportRecordTable[s].Window);
    while (plat::MenuItemCount(WindowMenu) > 9) plat::DeleteMenuItemAt(WindowMenu, 9);
    ViewportCount = 0;
    const int states[3] = {2, 1, 1};
    for (int s = 1; s <= 3; ++s) {
        ViewportRecord r;
        r.X = 30 * s;
        r.Y = 20 * s;
        r.Width = 300;
        r.Height = 200;
        r.ViewType = static_cast<std::int16_t>(s);
        r.Shading = 1;
        r.Lines = 2;
        r.State = static_cast<std::int16_t>(states[s - 1]);
        ViewportRecordTable[s] = r;
    }
    SavedViewportCount = 3;
    CreateMainWindows(1);
    ASSERT_EQ(ViewportCount, 3);
    EXPECT_EQ(plat::GetWindowRect(ViewWindow(2)), (plat::Rect{60, 40, 360, 240}));
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(plat::GetShowState(ViewWindow(s)), plat::ShowState::Normal) << s;
    PrepareMainModeLoop();
    EXPECT_EQ(plat::GetShowState(ViewWindow(1)), plat::ShowState::Minimized);
    EXPECT_EQ(plat::GetShowState(ViewWindow(2)), plat::ShowState::Maximized);
    EXPECT_EQ(plat::GetShowState(ViewWindow(3)), plat::ShowState::Normal);
}

TEST_F(ModeLoopTest, InitIsRecordedOnceAndTwoModeItemsAreNeverChecked) {
    // Every time a loop waits, the checked mode items are noted.
    std::vector<std::set<int>> seen;
    auto note = [&] {
        std::set<int> checked;
        for (int id = CommandModeCamera; id <= CommandModeDeformer; ++id)
            if (plat::IsMenuItemChecked(MainMenuBar, id)) checked.insert(id);
        seen.push_back(checked);
    };
    Then(note);
    ThenChoose(kEditMenu, CommandModeScale);
    Then(note);
    ThenChoose(kEditMenu, CommandModeRotate);
    Then(note);
    Then([&] {
        // The rotate tool's button was pressed for the menu item.
        EXPECT_EQ(ToolMode, 4);
        EXPECT_EQ(ControlValue[ToolButtonControl[1005]], 1);
        EXPECT_EQ(ControlValue[ToolButtonControl[1004]], 0);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::set<int>{CommandModeMove}));
    EXPECT_EQ(seen[1], (std::set<int>{CommandModeScale}));
    EXPECT_EQ(seen[2], (std::set<int>{CommandModeRotate}));
    // The first mode recorded the start scene as the base step, and switching tools adds none.
    EXPECT_EQ(UndoStepCount, 1);
    EXPECT_EQ(UndoStepName[1], "Init");
}

TEST_F(ModeLoopTest, LeavingTheProfileEditorRestoresTheRotateTool) {
    ToolMode = 4;
    std::vector<plat::Rect> placement;
    std::vector<std::string> names;
    for (int s = 1; s <= 4; ++s) {
        placement.push_back(plat::GetWindowRect(ViewWindow(s)));
        names.push_back(plat::GetWindowName(ViewWindow(s)));
    }
    ThenChoose(kObjectsMenu, CommandExtrude);
    Then([&] {
        EXPECT_EQ(ToolMode, 5);
        EXPECT_EQ(LatheMode, 0);
        EXPECT_EQ(plat::GetWindowMenu(MainWindow), ExtrudeMenuBar);
        EXPECT_TRUE(plat::WindowExists(ProfileWindowHandle));
        for (int s = 1; s <= 4; ++s) EXPECT_FALSE(plat::WindowExists(placement.empty() ? 0 : ViewWindow(s)));
        EXPECT_EQ(ToolButtonControl[1005], 0);  // the rotate tool's bar is gone
        EXPECT_NE(ToolButtonControl[1015], 0);  // the editor's bar is there
    });
    ThenChoose(1, 105);  // Extrusion > Back to the scene
    Then([&] {
        EXPECT_EQ(ToolMode, 4);
        EXPECT_EQ(plat::GetWindowMenu(MainWindow), MainMenuBar);
        EXPECT_FALSE(plat::WindowExists(ProfileWindowHandle));
        ASSERT_EQ(ViewportCount, 4);
        for (int s = 1; s <= 4; ++s) {
            EXPECT_EQ(plat::GetWindowRect(ViewWindow(s)), placement[s - 1]) << s;
            EXPECT_EQ(plat::GetWindowName(ViewWindow(s)), names[s - 1]) << s;
            EXPECT_EQ(Inside(ViewWindow(s)), BackBufferInside(s)) << s;  // the kept picture is shown
        }
        EXPECT_EQ(ViewportRecordTable[3].ViewType, 0);
        EXPECT_EQ(ToolButtonControl[1015], 0);
        ASSERT_NE(ToolButtonControl[1005], 0);
        EXPECT_EQ(ControlValue[ToolButtonControl[1005]], 1);
        EXPECT_TRUE(plat::IsMenuItemChecked(MainMenuBar, CommandModeRotate));
        EXPECT_EQ(plat::GetMenuItemAt(WindowMenu, 9).command, 501);
        // The new bar's Undo button shows the stack: at the base step nothing can be undone.
        ASSERT_NE(UndoButtonControls[0], 0);
        EXPECT_EQ(ControlEnabled[UndoButtonControls[0]], 0);
        EXPECT_EQ(ControlEnabled[UndoButtonControls[1]], 0);
        EXPECT_EQ(ControlTooltip[UndoButtonControls[0]], CommonText[1]);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(ModeLoopTest, TheProfileEditorGivesBackAMaximisedAndAMinimisedView) {
    const plat::Rect normal2 = plat::GetWindowRect(ViewWindow(2));
    const plat::Rect normal4 = plat::GetWindowRect(ViewWindow(4));
    plat::SetShowState(ViewWindow(2), plat::ShowState::Maximized);
    plat::SetShowState(ViewWindow(4), plat::ShowState::Minimized);
    ThenChoose(kObjectsMenu, CommandLathe);
    Then([&] { EXPECT_EQ(ToolMode, 8); });
    Then([&] {  // the tool-bar button "Back to the scene"
        const int slot = ToolButtonControl[1018];
        ASSERT_NE(slot, 0);
        const plat::Point p = OnScreen(MainWindow, (ControlLeft[slot] + ControlRight[slot]) / 2,
                                       (ControlTop[slot] + ControlBottom[slot]) / 2);
        host_->Click(p.x, p.y);
    });
    Then([&] {
        EXPECT_EQ(ToolMode, 1);
        ASSERT_EQ(ViewportCount, 4);
        EXPECT_EQ(plat::GetShowState(ViewWindow(2)), plat::ShowState::Maximized);
        EXPECT_EQ(plat::GetShowState(ViewWindow(4)), plat::ShowState::Minimized);
        EXPECT_EQ(plat::GetShowState(ViewWindow(1)), plat::ShowState::Normal);
        EXPECT_EQ(plat::GetRestoredRect(ViewWindow(2)), normal2);
        EXPECT_EQ(plat::GetRestoredRect(ViewWindow(4)), normal4);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test
