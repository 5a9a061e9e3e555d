#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

#include "desk/command_ids.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "generators/mesh_primitives.h"
#include "meshops/skin_services.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "opener_fixture.h"
#include "platform/sys/desktop.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "project/undo_history.h"
#include "project/undo_stack.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "shell/menu_commands.h"
#include "shell/tool_bar_building.h"
#include "shell/web_links.h"
#include "staged_shell_fixture.h"
#include "tools/tool_state.h"
#include "ui/buttons.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"
#include "viewport/viewport_windows.h"

namespace {

using shell_test::RecordingOpener;
using shell_test::StagedShellTest;

// The number of controls of a window that send the command.
int ControlsOfCommand(plat::WindowId window, int command) {
    int n = 0;
    for (int e = 1; e <= ControlCount; ++e)
        n += ControlRegistry[e][RegistryWindow] == window && ControlRegistry[e][RegistryCommand] == command;
    return n;
}

// Menu-bar positions of the pop-ups.
constexpr int kEditBar = 1;
constexpr int kViewBar = 5;
constexpr int kWindowBar = 6;

class DispatcherTest : public StagedShellTest {
protected:
    int ActiveSlot() { return ViewportIndexOfWindow(ActiveViewportWindow); }
    ViewportRecord& Active() { return ViewportRecordTable[ActiveSlot()]; }
    bool Called(const std::string& call) {
        return std::find(StandInCalls.begin(), StandInCalls.end(), call) != StandInCalls.end();
    }
    int ButtonValue(int button) { return ControlValue[ToolButtonControl[button]]; }
};

TEST_F(DispatcherTest, LineStylesKeepTheMarkedVariant) {
    // Command, old style, new style.
    const int cases[][3] = {
        {73, 0, 0}, {73, 1, 1}, {73, 2, 0}, {73, 3, 0}, {73, 4, 1}, {73, 5, 1},
        {74, 0, 2}, {74, 1, 4}, {74, 2, 2}, {74, 3, 2}, {74, 4, 4}, {74, 5, 4},
        {75, 0, 3}, {75, 1, 5}, {75, 2, 3}, {75, 3, 3}, {75, 4, 5}, {75, 5, 5},
        {76, 0, 1}, {76, 1, 0}, {76, 2, 4}, {76, 4, 2}, {76, 3, 5}, {76, 5, 3},
    };
    ASSERT_GT(ActiveSlot(), 0);
    for (const auto& c : cases) {
        Active().Lines = static_cast<std::int16_t>(c[1]);
        ViewportDirty[ActiveSlot()] = false;
        RunMenuCommand(c[0]);
        EXPECT_EQ(Active().Lines, c[2]) << "command " << c[0] << " on style " << c[1];
    }
}

TEST_F(DispatcherTest, LineStyleChosenFromTheViewMenu) {
    Active().Lines = 5;
    ThenChoose(kViewBar, 74);
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    EXPECT_EQ(Active().Lines, 4);
    EXPECT_TRUE(plat::IsMenuItemChecked(ViewMenu, 74));
    EXPECT_TRUE(plat::IsMenuItemChecked(ViewMenu, 76));
    EXPECT_FALSE(plat::IsMenuItemChecked(ViewMenu, 75));
}

TEST_F(DispatcherTest, ViewTypeAndShadingOfTheActiveView) {
    const plat::WindowId w = ActiveViewportWindow;
    ThenChoose(kViewBar, 65);  // view type 4
    ThenChoose(kViewBar, 70);  // shading 2
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    EXPECT_EQ(ActiveViewportWindow, w);
    EXPECT_EQ(Active().ViewType, 4);
    EXPECT_EQ(Active().Shading, 2);
    EXPECT_EQ(plat::GetTitle(w), ViewportMenuText(false, ActiveSlot()));
    EXPECT_TRUE(plat::IsMenuItemChecked(ViewMenu, 65));
    EXPECT_TRUE(plat::IsMenuItemChecked(ViewMenu, 70));
}

TEST_F(DispatcherTest, GridStepTypedIntoTheToolBarIsLimited) {
    // Typed text and the step it gives.
    const std::vector<std::pair<std::string, std::string>> typed = {{"0", "0.1"}, {"5000", "1000"}, {"12.5", "12.5"}};
    for (const auto& [text, shown] : typed) {
        Then([this, text = text] {
            const int f = GridStepField;
            const plat::Point p = OnScreen(MainWindow, (ControlValueLeft[f] + ControlValueRight[f]) / 2,
                                           (ControlTop[f] + ControlBottom[f]) / 2);
            host_->Click(p.x, p.y);
        });
        Then([this, text = text] {
            host_->KeyWith(0, plat::vk::End);
            for (int k = 0; k < 8; ++k) host_->Key(plat::vk::Back, 8);
            host_->Type(text);
            host_->Key(plat::vk::Return, 13);
        });
        Then([shown = shown] {
            EXPECT_EQ(GridStepText(GridStep), shown);
            EXPECT_EQ(ControlValueText[GridStepField], shown);
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(DispatcherTest, HistoryEntriesStepByTheListTheyCameFrom) {
    UndoMax = 20;
    for (int i = 1; i <= 10; ++i) PushUndoStep("step " + std::to_string(i));
    ASSERT_EQ(UndoStepCount, 10);
    struct Case {
        int kind, id;
        int position;  // after the command; -1: nothing is done
    } cases[] = {
        {0, 305, 4},   // undo item 5: the state before step 5
        {1, 305, 5},   // redo item 5: the state after step 5
        {0, 302, 1},
        {1, 309, 9},
        {1, 310, 10},  // the newest entry
        {1, 311, -1},  // no entry 11
        {0, 311, -1},
        {0, 301, -1},  // below the history's ids
        {0, 322, -1},  // beyond UndoMax + 301
    };
    for (const Case& c : cases) {
        UndoPosition = 7;
        HistoryPopupIsRedo = static_cast<std::int16_t>(c.kind);
        RunMenuCommand(c.id);
        EXPECT_EQ(UndoPosition, c.position < 0 ? 7 : c.position) << c.id << " kind " << c.kind;
        EXPECT_EQ(UndoStepCount, 10);
    }
    ClearUndoStack();
}

TEST_F(DispatcherTest, CameraCommandInTheCameraModeOnlyPressesItsButton) {
    ThenChoose(kEditBar, CommandModeCamera);
    Then([this] {
        EXPECT_EQ(ToolMode, 6);
        EXPECT_EQ(ButtonValue(1002), 1);
        // The bar out of step with the mode: the move button shows pressed.
        SetOptionButton(ToolButtonControl[1003], 1);
    });
    ThenChoose(kEditBar, CommandModeCamera);
    Then([this] {
        EXPECT_EQ(ToolMode, 6);
        EXPECT_EQ(PreviousToolMode, 6);
        EXPECT_EQ(ButtonValue(1002), 1);
        EXPECT_EQ(ButtonValue(1003), 0);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(DispatcherTest, ModeCommandsFromTheToolBarSwitchWithoutTouchingTheButtons) {
    // Command, mode it asks for.
    const int cases[][2] = {{17, 6}, {18, 1}, {19, 3}, {20, 4}, {21, 2}, {22, 7}, {23, 10}, {24, 9}, {49, 5}, {50, 8}};
    for (const auto& c : cases) {
        ToolMode = 1;
        if (c[1] == 1) ToolMode = 2;
        ModeSwitchRequested = 0;
        CommandFromMenu = 0;
        RunMenuCommand(c[0]);
        EXPECT_EQ(ToolMode, c[1]) << c[0];
        EXPECT_EQ(ModeSwitchRequested, 255) << c[0];
    }
    ToolMode = 1;
    ModeSwitchRequested = 0;
}

TEST_F(DispatcherTest, RequestsAreLeftForTheLoop) {
    const int kinds[][2] = {{33, 841}, {34, 843}, {35, 802}, {36, 803}};
    for (const auto& k : kinds) {
        RenderRequested = 0;
        RunMenuCommand(k[0]);
        EXPECT_EQ(RenderRequested, 255);
        EXPECT_EQ(RenderCommandKind, k[1]);
    }
    RenderRequested = 0;
    UndoRequested = RedoRequested = 0;
    RunMenuCommand(13);
    EXPECT_EQ(UndoRequested, 255);
    EXPECT_EQ(RedoRequested, 0);
    RunMenuCommand(15);
    EXPECT_EQ(RedoRequested, 255);
    UndoRequested = RedoRequested = 0;
}

TEST_F(DispatcherTest, CommandsReachTheirRoutines) {
    // The undo step an edit command records, named by its common text. The edit commands run on
    // the start-up scene in the move tool, so their refresh reaches the move tool's panel.
    auto undo = [](int text) { return "undo " + std::to_string(text); };
    struct Case {
        int id;
        std::vector<std::string> calls;
    } cases[] = {
        {43, {}},  // the background editor, on its sky colour page (checked below)
        {201, {"UpdateMoveTool", undo(3)}},
        {202, {"UpdateMoveTool", undo(4)}}, {204, {"UpdateMoveTool", undo(46)}},
        {205, {}},                        {206, {undo(49)}},
        {207, {"UpdateMoveTool", undo(48)}},
        {211, {"UpdateMoveTool", undo(45)}}, {213, {"UpdateMoveTool", undo(45)}},
        // The join and boolean commands want two selected meshes; the start-up scene has none.
        {220, {}}, {225, {}},
        // The patch commands leave an object that is no patch alone.
        {233, {}}, {240, {}}, {243, {}}, {244, {}}, {247, {}}, {252, {}}, {267, {}}, {268, {}},
        {1, {}}, {12, {}}, {91, {}}, {94, {}}, {199, {}}, {1000, {}}, {-5, {}},
    };
    for (const Case& c : cases) {
        StandInCalls.clear();
        const int steps = UndoStepCount;
        // The move tool's refresh drops a pending offset: that shows it ran.
        MoveDeltaX = 1;
        bool colorPageShown = false;
        if (c.id == 43)  // the background editor opens in Win_4 and closes by its close box
            Then([this, &colorPageShown] {
                colorPageShown = ControlsOfCommand(DialogWindowHandle, 177) == 1;
                const plat::Rect r = plat::GetWindowRect(DialogWindowHandle);
                const int f = plat::GetSystemMetric(plat::Metric::FixedFrameWidth);
                const int h = plat::GetSystemMetric(plat::Metric::CaptionHeight);
                host_->Click(r.right - f - 2 - (h - 2) / 2, r.top + f + h / 2);
            });
        RunMenuCommand(c.id);
        // The step an edit records joins the calls as "undo <line>".
        std::vector<std::string> calls = StandInCalls;
        if (MoveDeltaX == 0) calls.insert(calls.begin(), "UpdateMoveTool");
        MoveDeltaX = 0;
        if (UndoStepCount == steps + 1)
            for (int line = 0; line < static_cast<int>(CommonText.size()); ++line)
                if (UndoStepName[UndoStepCount] == CommonText[line]) calls.push_back(undo(line));
        EXPECT_EQ(calls, c.calls) << "command " << c.id;
        if (c.id == 43) EXPECT_TRUE(colorPageShown) << "the sky colour page stands in the background editor";
    }
    ClearUndoStack();
}

// The primitive commands open the primitive dialog of their kind and the material editor command
// the material editor; the helper command makes the helper star (its name confirmed in the name
// box).
TEST_F(DispatcherTest, PrimitiveCommandsOpenTheirDialogAndTheHelperCommandMakesTheStar) {
    for (int id : {121, 129, 130, 133}) {
        bool open = false;
        int kind = 0;
        Then([&, this] {
            open = DialogWindowHandle != 0 && Win4DialogId == OwnerPrimitiveDialog;
            kind = PrimitiveDialogKind;
            const plat::Rect r = plat::GetWindowRect(DialogWindowHandle);
            const int f = plat::GetSystemMetric(plat::Metric::FixedFrameWidth);
            const int c = plat::GetSystemMetric(plat::Metric::CaptionHeight);
            host_->Click(r.right - f - 2 - (c - 2) / 2, r.top + f + c / 2);
        });
        RunMenuCommand(id);
        EXPECT_TRUE(open) << id;
        EXPECT_EQ(kind, id);
        EXPECT_EQ(DialogWindowHandle, 0) << id;
    }
    // The material editor opens in Win_4 as its owner 13 and closes by its close box.
    bool materialEditor = false;
    Then([&, this] {
        materialEditor = DialogWindowHandle != 0 && Win4DialogId == OwnerMaterialEditor;
        const plat::Rect r = plat::GetWindowRect(DialogWindowHandle);
        const int f = plat::GetSystemMetric(plat::Metric::FixedFrameWidth);
        const int c = plat::GetSystemMetric(plat::Metric::CaptionHeight);
        host_->Click(r.right - f - 2 - (c - 2) / 2, r.top + f + c / 2);
    });
    RunMenuCommand(CommandMaterialEditor);
    EXPECT_TRUE(materialEditor);
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_EQ(Win4DialogId, 0);
    // The light editor (command 42) the same way, as its owner 9.
    bool lightEditor = false;
    Then([&, this] {
        lightEditor = DialogWindowHandle != 0 && Win4DialogId == OwnerLightEditor;
        const plat::Rect r = plat::GetWindowRect(DialogWindowHandle);
        const int f = plat::GetSystemMetric(plat::Metric::FixedFrameWidth);
        const int c = plat::GetSystemMetric(plat::Metric::CaptionHeight);
        host_->Click(r.right - f - 2 - (c - 2) / 2, r.top + f + c / 2);
    });
    RunMenuCommand(42);
    EXPECT_TRUE(lightEditor);
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_EQ(Win4DialogId, 0);
    const int before = ObjectCount;
    Then([this] { host_->Key(plat::vk::Return, 13); });
    RunMenuCommand(CommandHelperObject);
    ASSERT_EQ(ObjectCount, before + 1);
    EXPECT_EQ(ObjectName[ObjectCount], "Group");
    EXPECT_EQ(ObjectRecordTable[ObjectCount].HelperObject, 1);
    ClearUndoStack();
}

// The patch and ground-plane commands open their dialogs; the close box leaves them.
TEST_F(DispatcherTest, PatchAndGroundPlaneCommandsOpenTheirDialogs) {
    const int objects = ObjectCount;
    for (const auto& [id, title] : {std::pair{51, "Patch surface"}, std::pair{55, "Ground plane"}}) {
        std::string shown;
        Then([&, this] {
            shown = plat::GetTitle(DialogWindowHandle);
            const plat::Rect r = plat::GetWindowRect(DialogWindowHandle);
            const int f = plat::GetSystemMetric(plat::Metric::FixedFrameWidth);
            const int c = plat::GetSystemMetric(plat::Metric::CaptionHeight);
            host_->Click(r.right - f - 2 - (c - 2) / 2, r.top + f + c / 2);
        });
        RunMenuCommand(id);
        EXPECT_EQ(shown, title) << id;
        EXPECT_EQ(DialogWindowHandle, 0) << id;
    }
    EXPECT_EQ(ObjectCount, objects);
}

// The render window shows the picture start-up made (black) until a render fills it; Esc in it
// puts it aside and gives the main window back.
TEST_F(DispatcherTest, TheRenderWindowOpensFromTheFileMenu) {
    ThenChoose(0, CommandRenderWindow);
    Then([this] {
        ASSERT_TRUE(RenderWindowOpen);
        EXPECT_EQ(plat::GetTitle(RenderWindowHandle), "Render - " + ProjectName);
        EXPECT_EQ(plat::GetActiveWindow(), RenderWindowHandle);
        const plat::Rect c = plat::GetClientRect(RenderWindowHandle);
        EXPECT_EQ(c.Width(), 640);
        EXPECT_EQ(c.Height(), 480 + RenderBarHeight);
        EXPECT_EQ(plat::GetWindowPixel(RenderWindowHandle, 320, 240), 0u);
        // The pointer comes over the window; the tool loop's turn ends and the window's own
        // loop takes the keys.
        const plat::Point over = plat::ClientToScreen(RenderWindowHandle, {320, 240});
        host_->MouseMove(over.x, over.y);
    });
    Then([this] { host_->Key(plat::vk::Escape, 27); });
    Then([this] {
        EXPECT_TRUE(plat::IsMinimized(RenderWindowHandle));
        EXPECT_EQ(plat::GetActiveWindow(), MainWindow);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(DispatcherTest, WindowItemsActivateOnlyOpenViewports) {
    ASSERT_EQ(ViewportCount, 4);
    const plat::WindowId w3 = ViewWindow(3);
    const plat::WindowId w2 = ViewWindow(2);
    // An id without an open slot does nothing.
    const plat::WindowId active = ActiveViewportWindow;
    for (int id : {505, 510, 550}) {
        RunMenuCommand(id);
        EXPECT_EQ(plat::TopChild(MainClientWindow), active) << id;
    }
    // A maximised other window is restored first; the chosen one comes to the top.
    plat::SetShowState(w2, plat::ShowState::Maximized);
    plat::SetShowState(w3, plat::ShowState::Minimized);
    RunMenuCommand(503);
    EXPECT_FALSE(plat::IsMaximized(w2));
    EXPECT_FALSE(plat::IsMinimized(w3));
    EXPECT_EQ(plat::TopChild(MainClientWindow), w3);
}

TEST_F(DispatcherTest, MinimisedActiveViewportIsRestoredFromTheWindowMenu) {
    const plat::WindowId w = ActiveViewportWindow;
    const int slot = ActiveSlot();
    plat::SetShowState(w, plat::ShowState::Minimized);
    ThenChoose(kWindowBar, CommandActivateViewport + slot);
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    EXPECT_FALSE(plat::IsMinimized(w));
}

TEST_F(DispatcherTest, RecentProjectsOpenLikeADroppedFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv_recent_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string castle = (dir / "castle.qvo").string();
    CurrentFilePath = castle;
    SaveSceneFile(1);
    ASSERT_TRUE(std::filesystem::exists(castle));
    RecentProject[1] = castle;
    RecentProject[2].clear();
    RunMenuCommand(401);
    EXPECT_EQ(DroppedFilePath, castle);
    EXPECT_EQ(DroppedFilePending, 0);
    EXPECT_EQ(ProjectName, "castle.qvo");
    EXPECT_EQ(RecentProject[0], castle);
    // An entry without a path, and ids past the list, do nothing.
    ProjectName = "other.qvo";
    for (int id : {402, 400 + RecentProjectMaxIndex + 1, 409}) RunMenuCommand(id);
    EXPECT_EQ(ProjectName, "other.qvo");
    ClearUndoStack();
    std::filesystem::remove_all(dir);
}

TEST_F(DispatcherTest, SaveGroupNeedsAVisibleObject) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv_savegroup_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (int n = 1; n <= ObjectCount; ++n) ObjectVisible(ObjectGroup, n) = 0;
    QueuedMessageCount = 0;
    RunMenuCommand(CommandSaveGroup);  // no dialog is shown: the test would wait in it
    EXPECT_EQ(QueuedMessageCount, 1);
    QueuedMessageCount = 0;
    // With a visible object the group goes to the file the dialog names, and the scene still
    // needs a name of its own.
    ObjectVisible(ObjectGroup, 1) = 1;
    SceneNeedsFileName = 0;
    ThenTypeFileName((dir / "group.qvo").string());
    RunMenuCommand(CommandSaveGroup);
    EXPECT_TRUE(std::filesystem::exists(dir / "group.qvo"));
    EXPECT_NE(SceneNeedsFileName, 0);
    // Save As asks for a name even when the scene has one; the whole scene goes there.
    SceneNeedsFileName = 0;
    ThenTypeFileName((dir / "whole.qvo").string());
    RunMenuCommand(CommandSaveAs);
    EXPECT_TRUE(std::filesystem::exists(dir / "whole.qvo"));
    EXPECT_EQ(SceneNeedsFileName, 0);
    EXPECT_EQ(ProjectName, "whole.qvo");
    std::filesystem::remove_all(dir);
}

TEST_F(DispatcherTest, SwitchesOfTheMenusFollowTheirChecks) {
    ShowAsBox = 0;
    SaveViewports = 0;
    // Each switch writes the settings file at once, with the value it set.
    RunMenuCommand(CommandShowAsBox);
    EXPECT_EQ(ShowAsBox, 1);
    EXPECT_TRUE(plat::IsMenuItemChecked(EditMenu, CommandShowAsBox));
    EXPECT_EQ(SettingsLineCount(">SHOWASBOX_ON"), 1);
    RunMenuCommand(CommandShowAsBox);
    EXPECT_EQ(ShowAsBox, 0);
    EXPECT_FALSE(plat::IsMenuItemChecked(EditMenu, CommandShowAsBox));
    EXPECT_EQ(SettingsLineCount(">SHOWASBOX_ON"), 0);
    EXPECT_NE(SettingsBytes().find(">SAVE_VIEWPORTS\n\r0\n\r"), std::string::npos);
    RunMenuCommand(CommandSaveViewports);
    EXPECT_NE(SaveViewports, 0);
    EXPECT_TRUE(plat::IsMenuItemChecked(WindowMenu, CommandSaveViewports));
    EXPECT_NE(SettingsBytes().find(">SAVE_VIEWPORTS\n\r255\n\r"), std::string::npos);
    // Written during the run, the file holds no layout; that is written at the end.
    EXPECT_EQ(SettingsLineCount(">SET_VIEWPORT"), 0);
    SaveViewports = 0;
}

TEST_F(DispatcherTest, SnapButtonSwitchesAndSavesTheSettings) {
    SnapOn = 0;
    auto click = [this] {
        const int s = SnapButtonControl;
        const plat::Point p = OnScreen(MainWindow, (ControlLeft[s] + ControlRight[s]) / 2, (ControlTop[s] + ControlBottom[s]) / 2);
        host_->Click(p.x, p.y);
        // Away from the button, so that no tool tip keeps the loop polling.
        host_->MouseMove(600, 1000);
    };
    Then(click);
    Then([this] {
        EXPECT_NE(SnapOn, 0);
        EXPECT_EQ(ControlValue[SnapButtonControl], 1);
        EXPECT_EQ(SettingsLineCount(">VPSNAPON"), 1);
    });
    Then(click);
    Then([this] {
        EXPECT_EQ(SnapOn, 0);
        EXPECT_EQ(ControlValue[SnapButtonControl], 0);
        EXPECT_EQ(SettingsLineCount(">VPSNAPON"), 0);
        EXPECT_EQ(SettingsLineCount(">EOF"), 1);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(DispatcherTest, BackdropFileKeepsOnlyTheNameOfAnAcceptedPath) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv_backdrop_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "sky.bmp") << "x";
    const int s = ActiveSlot();
    ViewportBitmapFile[s] = "old.bmp";
    ThenTypeFileName((dir / "sky.bmp").string());
    RunMenuCommand(CommandBackdropFile);
    EXPECT_EQ(ViewportBitmapFile[s], "sky.bmp");
    EXPECT_EQ(plat::GetMenuItemText(ViewMenu, CommandBackdropFile), BackdropItemText + "'sky.bmp'");
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
    // A cancelled dialog leaves the old name.
    Then([this] { host_->Key(plat::vk::Escape, 27); });
    RunMenuCommand(CommandBackdropFile);
    EXPECT_EQ(ViewportBitmapFile[s], "sky.bmp");
    LastImagePath.clear();
    std::filesystem::remove_all(dir);
}

TEST_F(DispatcherTest, BackdropThatCannotBeLoadedStaysOff) {
    const int s = ActiveSlot();
    ViewportBitmapFile[s] = "no_such_picture.bmp";
    Active().BackdropOn = 0;
    RunMenuCommand(CommandBackdrop);
    EXPECT_EQ(Active().BackdropOn, 0);
    EXPECT_TRUE(Active().BackdropPixels.empty());
    EXPECT_FALSE(plat::IsMenuItemChecked(ViewMenu, CommandBackdrop));
}

using DeformationsShown = DispatcherTest;

TEST_F(DispatcherTest, DeformationsSwitchReleasesItsButton) {
    ShowDeformations = 0;
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);  // builds the tool bar
    ControlValue[ToolButtonControl[1039]] = 1;
    RunMenuCommand(CommandDeformations);
    EXPECT_NE(ShowDeformations, 0);
    EXPECT_EQ(ButtonValue(1039), 0);
    RunMenuCommand(CommandDeformations);
    EXPECT_EQ(ShowDeformations, 0);
}

// A project holding a column of radius 20 about the y axis under a deformer (bend 0.9 at both ends,
// twist 90) opens straight, since deformations start hidden; the deformations command shows it
// bent and then straight again, as it was read.
TEST_F(DeformationsShown, CommandBendsAndStraightensAnOpenedProject) {
    ShowDeformations = 0;
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    CurrentFilePath = std::string(QV_FIXTURES) + "/project/bent_column.qvo";
    ReplaceScene = 1;
    ASSERT_TRUE(LoadSceneFile());
    int column = 0;
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectName[n] == "bent") column = n;
    ASSERT_GT(column, 0);
    auto points = [&] {
        std::vector<double> v;
        for (int32_t p = ObjectFirstPoint[column]; p <= ObjectLastPoint[column]; ++p)
            v.insert(v.end(), {PointX[p], PointY[p], PointZ[p]});
        return v;
    };
    auto straight = [&] {
        for (int32_t p = ObjectFirstPoint[column]; p <= ObjectLastPoint[column]; ++p)
            if (std::fabs(std::hypot(PointX[p], PointZ[p]) - 20) > 1e-6) return false;
        return true;
    };
    ASSERT_TRUE(straight());
    const std::vector<double> read = points();
    RunMenuCommand(CommandDeformations);
    EXPECT_FALSE(straight());
    EXPECT_EQ(ObjectDeformed[column], 1);
    RunMenuCommand(CommandDeformations);
    // The camera view is drawn with its points taken to camera space and back, which leaves
    // rounding traces far below the drawing's precision.
    const std::vector<double> back = points();
    ASSERT_EQ(back.size(), read.size());
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_NEAR(back[i], read[i], 1e-9) << i;
    EXPECT_EQ(ObjectDeformed[column], 0);
}

// The opener is a script that writes the address it was given into a file.
class WebLinkTest : public DispatcherTest {
protected:
    void SetUp() override {
        DispatcherTest::SetUp();
        opener_ = std::make_unique<RecordingOpener>();
    }
    void TearDown() override {
        opener_.reset();
        DispatcherTest::TearDown();
    }
    std::vector<std::string> Opened(std::size_t expected) { return opener_->Opened(expected); }
    std::unique_ptr<RecordingOpener> opener_;
};

TEST_F(WebLinkTest, WebPageFollowsTheLanguageAndMailIsOpenedAlways) {
    LanguageCode = "D";
    RunMenuCommand(CommandWebPage);
    LanguageCode = "F";
    RunMenuCommand(CommandWebPage);
    LanguageCode = "GB";
    RunMenuCommand(CommandWebPage);
    RunMenuCommand(CommandMailLink);
    EXPECT_EQ(Opened(3), (std::vector<std::string>{WebPageGerman, WebPageMain, MailLink}));
}

}  // namespace
