// The loop the modelling tools share: a turn of the dialog loop protocol on the main window,
// with the tool bars, shortcut keys, menu commands and the requests they leave.
#include "tools/tool_loop.h"

#include "animation/animation_commands.h"
#include "model/program_paths.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "project/file_commands.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "render/render_command.h"
#include "render/render_window.h"
#include "shell/command_ids.h"
#include "shell/edit_commands.h"
#include "shell/help.h"
#include "shell/main_window.h"
#include "shell/menu_commands.h"
#include "shell/shell_state.h"
#include "shell/tool_mode.h"
#include "shell/viewport_redraw.h"
#include "tools/tool_settings.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/messages.h"
#include "ui/tooltips.h"

namespace {

// Help contexts of the tool modes' panels.
int HelpTopicOfMode(int mode) { return 100 + mode; }

bool IsBottomBarCommand(int id) { return (id >= 1100 && id <= 1119) || id == 1150 || id == 1195 || id == 1196; }

void PostCommand(int id) {
    PendingCommand = id;
    MenuCommandWaiting = 255;
}

// A control of the tool bars reported: top-bar buttons become commands, the bottom bar's go to
// the frame commands.
void HandleToolBarReport(int command) {
    if (command >= 1000 && command <= 1099) {
        const int id = ToolButtonCommand[command];
        if (id != 0) PostCommand(id);
    } else if (IsBottomBarCommand(command)) {
        RunFrameCommand(command);
    }
}

void HandleKeys(int helpTopic) {
    if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::F1) ShowHelpTopic(1, helpTopic);
    if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::Delete) DeleteSelectionConfirmed();
    if (KeyMessage == plat::kMsgChar && !MenuCommandWaiting) {
        const int id = ShortcutCommand(KeyCode);
        if (id != 0) PostCommand(id);
    }
}

void OpenCommandLineFile(int mode) {
    if ((mode != 1 && mode != 2) || !DroppedFilePending) return;
    RunFileCommand(CommandOpenMerge[0]);
    DroppedFilePending = 0;
    DroppedFileOpened = 255;
}

void ActOnRequests() {
    if (RenderRequested) {
        RenderRequested = 0;
        RunRenderCommand(RenderCommandKind);
    }
    if (UndoRequested) {
        UndoRequested = 0;
        if (UndoPosition > 1) StepUndo(-1);
    }
    if (RedoRequested) {
        RedoRequested = 0;
        if (UndoPosition < UndoStepCount) StepUndo(1);
    }
}

}  // namespace

bool RunToolLoopTurn(int mode, int helpTopic, bool first) {
    if (!KeepKeyEvent) {
        KeyMessage = 0;
        KeyCode = 0;
    }
    ShowQueuedMessages();
    if (first) {
        if (!SkipFirstRedraw) RedrawAllViewports();
        SkipFirstRedraw = 0;
        OpenCommandLineFile(mode);
    }
    if (!first && !ControlPressActive && !PlaybackPlaying && !TooltipPending && !MenuCommandWaiting)
        plat::WaitEvents();
    else
        plat::DoEvents();
    HandleRenderWindowEvents();
    if (PollControls(MainWindow)) HandleToolBarReport(ControlCommand);
    HandleKeys(helpTopic);
    if (MenuCommandWaiting) {
        const int id = PendingCommand;
        MenuCommandWaiting = 0;
        PendingCommand = 0;
        RunMenuCommand(id);  // it reads and clears CommandFromMenu
    }
    ActOnRequests();
    if (ModeSwitchRequested) {
        ModeSwitchRequested = 0;
        return false;
    }
    return ToolMode == mode;
}

void RunToolLoop(int mode, int helpTopic) {
    bool first = true;
    while (RunToolLoopTurn(mode, helpTopic, first)) first = false;
}

void RunMoveTool() { RunToolLoop(MoveToolKind == 1 ? 2 : 1, HelpTopicOfMode(MoveToolKind == 1 ? 2 : 1)); }
void RunScaleTool() { RunToolLoop(3, HelpTopicOfMode(3)); }
void RunRotateTool() { RunToolLoop(4, HelpTopicOfMode(4)); }
void RunCameraTool() { RunToolLoop(6, HelpTopicOfMode(6)); }
