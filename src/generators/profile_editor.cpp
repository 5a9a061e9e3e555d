// The profile editor as the main mode loop runs it.
#include "generators/profile_editor.h"

#include "model/call_record.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "render/render_window.h"
#include "shell/command_ids.h"
#include "shell/help.h"
#include "shell/main_window.h"
#include "shell/program_exit.h"
#include "shell/shell_state.h"
#include "shell/splash_about.h"
#include "shell/viewport_events.h"
#include "shell/viewport_layout.h"
#include "shell/viewport_redraw.h"
#include "shell/viewport_windows.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/messages.h"

namespace {

constexpr int kProfileEditorHelpTopic = 105;
constexpr int kBackToTheScene = 105;  // menu item and tool-bar button 1018
int ActiveSlotBeforeEditor = 0;

void StorePlacement(int slot) {
    ViewportRecord& r = ViewportRecordTable[slot];
    const plat::WindowId w = r.Window;
    r.State = plat::IsMaximized(w) ? 1 : plat::IsMinimized(w) ? 2 : 0;
    const plat::Rect rect = r.State == 0 ? plat::GetWindowRect(w) : plat::GetRestoredRect(w);
    r.X = rect.left;
    r.Y = rect.top;
    r.Width = rect.Width();
    r.Height = rect.Height();
}

// The menu commands the editor's own loop carries out. True when the editor is left.
bool RunProfileCommand(int id) {
    switch (id) {
        case CommandExitProfileEditor:
            ExitProgram();
            return false;
        case 92:
            ShowHelpTopic(CommandHelp, 0);
            return false;
        case 106:
            RunAboutWindow(1);
            return false;
        case kBackToTheScene:
            return true;
        default:
            RecordStandInCall("ProfileEditorCommand", id);
            return false;  // templates, helix, tube, ...
    }
}

}  // namespace

void EnterProfileEditorWindow() {
    ActiveSlotBeforeEditor = ViewportIndexOfWindow(ActiveViewportWindow);
    // The first maximised window is brought back to its normal size first; it is remembered as
    // maximised.
    int maximised = 0;
    for (int s = 1; s <= ViewportCount && maximised == 0; ++s) {
        const plat::WindowId w = ViewportRecordTable[s].Window;
        if (!plat::IsMaximized(w)) continue;
        maximised = s;
        plat::SetShowState(w, plat::ShowState::Normal);
    }
    for (int s = 1; s <= ViewportCount; ++s) {
        StorePlacement(s);
        if (s == maximised) ViewportRecordTable[s].State = 1;
    }
    for (int s = 1; s <= ViewportCount; ++s) {
        if (plat::WindowExists(ViewportRecordTable[s].Window)) plat::DestroyWindow(ViewportRecordTable[s].Window);
        ViewportRecordTable[s].Window = 0;
    }
    plat::WindowParams p;
    p.parent = MainClientWindow;
    p.style = 0;
    const plat::Rect area = plat::GetClientRect(MainClientWindow);
    p.rect = {0, 0, area.Width(), area.Height()};
    p.name = "Win_3";
    p.background = plat::Rgb(255, 255, 255);
    ProfileWindowHandle = plat::CreateWindow(p);
    BindProfileWindowEvents(ProfileWindowHandle);
    RemakeProfileBackBuffer();
}

void RunProfileEditor() {
    bool first = true;
    for (;;) {
        KeyMessage = 0;
        KeyCode = 0;
        ShowQueuedMessages();
        if (first || MenuCommandWaiting)
            plat::DoEvents();
        else
            plat::WaitEvents();
        first = false;
        HandleRenderWindowEvents();
        if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::F1) ShowHelpTopic(1, kProfileEditorHelpTopic);
        // The editor's tool bar: a button sends its command.
        if (PollControls(MainWindow) && ControlCommand >= 1000 && ControlCommand <= 1099 &&
            ToolButtonCommand[ControlCommand] != 0) {
            PendingCommand = ToolButtonCommand[ControlCommand];
            MenuCommandWaiting = 255;
        }
        if (!MenuCommandWaiting) continue;
        MenuCommandWaiting = 0;
        CommandFromMenu = 0;
        const int id = PendingCommand;
        PendingCommand = 0;
        if (RunProfileCommand(id)) break;
    }
    FreeProfileBitmaps();
}

void RestoreViewportWindows() {
    ViewportWindowsOpening = 255;
    ViewportsReopening = 255;
    const int n = ViewportCount;
    ViewportCount = 0;
    for (int s = 1; s <= n; ++s) {
        const ViewportRecord& r = ViewportRecordTable[s];
        CreateViewportWindow(r.X, r.Y, r.X + r.Width - 1, r.Y + r.Height - 1, r.ViewType, r.Shading, r.Lines, r.Normals,
                             r.BackdropOn, r.SkinSeeThrough, r.SkinHidden, r.BonesHidden, ViewportBitmapFile[s]);
    }
    for (int s = 1; s <= ViewportCount; ++s) {
        const ViewportRecord& r = ViewportRecordTable[s];
        if (r.State == 2) plat::SetShowState(r.Window, plat::ShowState::Minimized);
        if (r.State == 1) plat::SetShowState(r.Window, plat::ShowState::Maximized);
    }
    ViewportsReopening = 0;
    ViewportWindowsOpening = 0;
    const int active =
        ActiveSlotBeforeEditor >= 1 && ActiveSlotBeforeEditor <= ViewportCount ? ActiveSlotBeforeEditor : ViewportCount;
    if (active >= 1) ActiveViewportWindow = ViewportRecordTable[active].Window;
}

void RemakeProfileBackBuffer() {
    if (ProfileEditorBitmap) plat::DeleteObject(ProfileEditorBitmap);
    ProfileEditorBitmap = 0;
    if (!plat::WindowExists(ProfileWindowHandle)) return;
    const plat::Rect client = plat::GetClientRect(ProfileWindowHandle);
    ProfileEditorBitmap = plat::CreateCompatibleBitmap(client.Width(), client.Height());
}

void FreeProfileTracingPicture() {
    if (ProfileTracingBitmap) plat::DeleteObject(ProfileTracingBitmap);
    ProfileTracingBitmap = 0;
}

void FreeProfileBitmaps() {
    FreeProfileTracingPicture();
    if (ProfileEditorBitmap) plat::DeleteObject(ProfileEditorBitmap);
    ProfileEditorBitmap = 0;
}

void DeleteLandscapeUndoFiles() { RecordStandInCall("DeleteLandscapeUndoFiles"); }
