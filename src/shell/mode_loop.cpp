// The main mode loop: runs the loop of the current tool mode for ever, switching the profile
// editor's windows, tool bar and menu bar in and out around it.
#include <array>

#include "desk/command_ids.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "generators/profile_editor.h"
#include "meshops/mesh_tools.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "shell/main_menu.h"
#include "shell/startup_services.h"
#include "shell/tool_bar_building.h"
#include "tools/tool_loop.h"
#include "tools/tool_settings.h"
#include "viewport/viewport_redraw.h"

namespace {

// The item of MainMenuBar checked while a mode runs (0: none, the profile editor's modes).
int ModeMenuItem(int mode) {
    // The index is the mode number itself, so the order must follow the mode numbers. Slots 0, 5
    // and 8 hold 0, and the range test below keeps other numbers from reading past the array.
    static constexpr std::array<int, 11> items = {0,
                                                  CommandModeMove,
                                                  CommandModeView,
                                                  CommandModeScale,
                                                  CommandModeRotate,
                                                  0,
                                                  CommandModeCamera,
                                                  CommandModeMeshEdit,
                                                  0,
                                                  CommandModeDeformer,
                                                  CommandModeBones};
    return mode >= 1 && mode <= 10 ? items[mode] : 0;
}

// Modes 1 and 2 share one runner; RunOrdinaryMode tells them apart through MoveToolKind before the
// call. A mode with no case here, such as 5 or 8, returns at once.
void RunModeRunner(int mode) {
    switch (mode) {
    case 1: case 2: RunMoveTool(); break;
    case 3: RunScaleTool(); break;
    case 4: RunRotateTool(); break;
    case 6: RunCameraTool(); break;
    case 7: RunMeshEditTool(); break;
    case 9: RunDeformerTool(); break;
    case 10: RunBonesTool(); break;
    default: break;
    }
}

// Minimises the windows saved minimised; maximises the first one saved maximised.
void ApplySavedWindowStates() {
    // The smaller count bounds both passes: with 4 saved states and 3 viewports, records 1 to 3
    // are used. Records count from 1.
    const int n = std::min<int>(SavedViewportCount, ViewportCount);
    for (int s = 1; s <= n; ++s)
        if (ViewportRecordTable[s].State == 2) plat::SetShowState(ViewportRecordTable[s].Window, plat::ShowState::Minimized);
    // The break after the first match means that a second record saved as maximised keeps its
    // present state.
    for (int s = 1; s <= n; ++s) {
        if (ViewportRecordTable[s].State != 1) continue;
        plat::SetShowState(ViewportRecordTable[s].Window, plat::ShowState::Maximized);
        break;
    }
}

// The tool kind is set before the runner starts, and the numbers cross over: mode 1 gives kind 2,
// mode 2 gives kind 1. The item is kept in a local, so the same item is unchecked even if ToolMode
// changes while the tool runs.
void RunOrdinaryMode(int mode) {
    if (mode == 1) MoveToolKind = 2;
    if (mode == 2) MoveToolKind = 1;
    const int item = ModeMenuItem(mode);
    plat::CheckMenuItem(MainMenuBar, item, true);
    RunModeRunner(mode);
    plat::CheckMenuItem(MainMenuBar, item, false);
}

}  // namespace

// Needs PreviousToolMode to hold the mode to return to; it is put back into ToolMode at the end,
// so the next turn runs that mode.
void RunProfileEditorSequence() {
    EnterProfileEditorWindow();
    BuildModeToolBar(PreviousToolMode, 0);
    BuildModeToolBar(ToolMode, 1);
    plat::InvalidateRect(MainWindow, nullptr, false);
    if (ToolMode == 5) {
        LatheMode = 0;
        plat::SetWindowMenu(MainWindow, ExtrudeMenuBar);
    } else {
        LatheMode = 1;
        plat::SetWindowMenu(MainWindow, LatheMenuBar);
    }
    RunProfileEditor();

    // The window may already be gone when the editor returns, hence the test; the handle is
    // cleared either way.
    if (plat::WindowExists(ProfileWindowHandle)) {
        plat::SetShowState(ProfileWindowHandle, plat::ShowState::Normal);
        plat::DestroyWindow(ProfileWindowHandle);
    }
    ProfileWindowHandle = 0;
    // This call must come before ToolMode is overwritten, because it needs the editor's own mode
    // number.
    BuildModeToolBar(ToolMode, 0);
    ToolMode = PreviousToolMode;
    BuildModeToolBar(ToolMode, 1);
    plat::InvalidateRect(MainWindow, nullptr, false);
    plat::SetWindowMenu(MainWindow, MainMenuBar);
    UpdateUndoRedoState();
    RestoreViewportWindows();
    SkipFirstRedraw = 255;
}

// Runs once, before the first turn. The viewports are marked dirty first because the paint request
// at the end goes to dirty ones.
void PrepareMainModeLoop() {
    SetAllViewportsDirty(true);
    SkipFirstRedraw = 255;
    BuildModeToolBar(ToolMode, 1);
    ApplySavedWindowStates();
    PushUndoStep("Init");
    PostPaintToDirtyViewports();
}

// The mode is read once per turn, so a change made by a running tool takes effect only after its
// runner returns.
void RunOneModeTurn() {
    const int mode = ToolMode;
    if (IsProfileEditorMode(mode))
        RunProfileEditorSequence();
    else
        RunOrdinaryMode(mode);
}

// The loop has no exit, so this never returns normally; a runner that ends with ToolMode unchanged
// is started again.
void RunMainModeLoop() {
    PrepareMainModeLoop();
    for (;;) RunOneModeTurn();
}
