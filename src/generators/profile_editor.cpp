// The profile editor as the main mode loop runs it.
#include "generators/profile_editor.h"

#include "desk/command_ids.h"
#include "desk/desk_hooks.h"
#include "desk/desk_state.h"
#include "desk/help.h"
#include "desk/main_window.h"
#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "generators/builder_state.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "generators/profile_commands.h"
#include "generators/profile_panel.h"
#include "generators/profile_points.h"
#include "generators/profile_staging.h"
#include "model/call_record.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "render/render_window.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/tooltips.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_events.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_windows.h"

namespace {

constexpr int kExtrusionHelpTopic = 22;
constexpr int kLatheHelpTopic = 29;
constexpr int kExtrusionUndoText = 56;  // common texts "Extrusion" and "Lathe"
constexpr int kLatheUndoText = 57;
// Kept as a slot number because the window ids do not outlive the editor: the viewports are
// destroyed on entry and created anew by RestoreViewportWindows.
int SavedActiveViewportSlot = 0;

void StorePlacement(int slot) {
    ViewportRecord& r = ViewportRecordTable[slot];
    const plat::WindowId w = r.Window;
    // State is 0 for normal, 1 for maximised and 2 for minimised; RestoreViewportWindows reads the
    // same values.
    r.State = plat::IsMaximized(w) ? 1 : plat::IsMinimized(w) ? 2 : 0;
    // A maximised or minimised window's current rectangle is not its normal one, so the restored
    // rectangle is stored. The window can then be created at normal size first and given its state
    // afterwards.
    const plat::Rect rect = r.State == 0 ? plat::GetWindowRect(w) : plat::GetRestoredRect(w);
    r.X = rect.left;
    r.Y = rect.top;
    r.Width = rect.Width();
    r.Height = rect.Height();
}

// The panel command that a menu command of the editor's menu bars or tool bar stands for; 0 for
// the commands the loop carries out itself or ignores.
int PanelCommandOfMenu(int id) {
    struct Entry {
        int menu, panel;
    };
    // Menu and panel numbers overlap, so an id must be translated exactly once: menu 101 loads a
    // template (panel 122), while panel 101 leaves the editor, which is menu 105.
    static constexpr Entry kTable[] = {{100, kProfileSaveTemplate}, {101, kProfileLoadTemplate},
                                       {105, kProfileLeaveCommand}, {108, 108},
                                       {102, 112},                  {104, 113},
                                       {103, 114}};
    for (const Entry& e : kTable)
        if (e.menu == id) return e.panel;
    return 0;
}

// A waiting menu command: the few the editor acts on, as panel commands or at once.
void TakeMenuCommand() {
    if (!MenuCommandWaiting) return;
    // The flag and the command are cleared before anything is carried out, so one menu choice acts
    // once.
    MenuCommandWaiting = 0;
    CommandFromMenu = 0;
    const int id = PendingCommand;
    PendingCommand = 0;
    // This id goes to the program's exit hook and sets no panel command; the editor itself is left
    // through menu 105.
    if (id == CommandExitProfileEditor) {
        CallDeskHook(DeskHooks.ExitProgram);
    } else if (id == CommandHelp) {
        ShowHelpTopic(CommandHelp, 0);
    } else if (id == 106) {
        CallDeskHook(DeskHooks.RunAboutWindow, 1);
    } else if (const int panel = PanelCommandOfMenu(id); panel != 0) {
        // There is one command per turn: a menu command replaces one that a control set earlier in
        // the same turn.
        DialogLoopState = DialogCommandPending;
        DialogCommand = static_cast<std::int16_t>(panel);
    }
}

// The first turn: the profile window shown with the focus, the buttons that the profile and the
// build values rule out disabled, the point fields.
void FirstTurn() {
    if (plat::WindowExists(ProfileWindowHandle)) {
        plat::ShowWindow(ProfileWindowHandle, true);
        plat::SetFocus(ProfileWindowHandle);
    }
    // Needs the loaded profile and the built panel, both of which RunProfileEditor prepares before
    // the loop starts.
    EnableProfileButtons();
    ShowProfilePointFields();
}

void HandleKeys() {
    // Delete empties the profile directly, without going through DialogCommand.
    if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::Delete) ClearProfile();
    if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::F1)
        ShowHelpTopic(1, LatheMode != 0 ? kLatheHelpTopic : kExtrusionHelpTopic);
    // Gets the loop's state and command. The loop tests the state only after HandleKeys, so a
    // command set from a key is carried out in the same turn.
    if (KeyMessage == plat::kMsgChar) HandleControlKeys(MainWindow, DialogLoopState, DialogCommand);
}

// Points count from 1, so the range 1..0 makes contour 0 exist but hold nothing, and it is also
// the work contour.
void ClearProfileCounts() {
    ProfileCurrentPoint = 0;
    ProfilePointCount = 0;
    TemplatePointCount = 0;
    ContourCount = 0;
    CurrentContour = 0;
    ContourFirstPoint[0] = 1;
    ContourLastPoint[0] = 0;
}

}  // namespace

// Placements must be stored before the windows are destroyed. ViewportCount and the records stay
// as they are, since RestoreViewportWindows rebuilds the viewports from them.
void EnterProfileEditorWindow() {
    SavedActiveViewportSlot = ViewportIndexOfWindow(ActiveViewportWindow);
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
        // StorePlacement has just seen this window at normal size and noted 0, so the state is set
        // back to maximised by hand.
        if (s == maximised) ViewportRecordTable[s].State = 1;
    }
    for (int s = 1; s <= ViewportCount; ++s) {
        if (plat::WindowExists(ViewportRecordTable[s].Window)) plat::DestroyWindow(ViewportRecordTable[s].Window);
        // The record outlives its window; clearing the id keeps it from naming a destroyed one.
        ViewportRecordTable[s].Window = 0;
    }
    plat::WindowParams p;
    p.parent = MainClientWindow;
    p.style = 0;
    // The window is a child of the main client window, so its place is relative to that: it starts
    // at 0, 0 and fills the area.
    const plat::Rect area = plat::GetClientRect(MainClientWindow);
    p.rect = {0, 0, area.Width(), area.Height()};
    p.name = "Win_3";
    p.background = plat::Rgb(ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue);
    ProfileWindowHandle = plat::CreateWindow(p);
    BindProfileWindowEvents(ProfileWindowHandle);
    // The buffer takes its size from the client area, so the window has to exist first.
    RemakeProfileBackBuffer();
}

void RunProfileEditor() {
    DialogModified = 0;
    SpecialCursorShown = 0;
    // Dropped files are refused while the editor runs; the last line of this function accepts them
    // again.
    plat::AcceptFiles(MainWindow, false);
    // The counts are emptied before loading, so no points of an earlier session remain if the load
    // brings none.
    ClearProfileCounts();
    LoadModeProfile();
    BuildProfilePanel(1);
    RunProfileEditorLoop();
    BuildProfilePanel(0);
    // The profile is stored on every way out of the loop, whether or not the scene was changed.
    StoreModeProfile();
    SetMousePointer(0);
    SpecialCursorShown = 0;
    FreeProfileBitmaps();
    ExtrudeBevelFront = ExtrudeBevelBack = 0;
    // The flag was cleared on entry. However often it was set since, leaving selects the last
    // object of the table and adds a single undo step, named for the mode.
    if (DialogModified) {
        SelectSingleObject(ObjectCount);
        // Every viewport is drawn anew when the restored windows paint.
        SetAllViewportsDirty(true);
        PushUndoStep(CommonText[LatheMode != 0 ? kLatheUndoText : kExtrusionUndoText]);
    }
    plat::AcceptFiles(MainWindow, true);
}

void RunProfileEditorLoop() {
    for (bool first = true;; first = false) {
        // Every turn starts with no command. Controls, menus and keys may set DialogCommandPending
        // during the turn, and HandleProfileCommand clears the state to end the editor.
        DialogLoopState = 0;
        DialogCommand = 0;
        // Without this a key would act again on each turn; KeepKeyEvent holds it for one more.
        if (!KeepKeyEvent) {
            KeyMessage = 0;
            KeyCode = 0;
        }
        ShowQueuedMessages();
        // Waiting sleeps until an event arrives. The first turn must not, or FirstTurn would be
        // held up, and neither must a held control, a pending tooltip, playback or a waiting menu
        // command, which need turns without events.
        if (first || ControlPressActive || TooltipPending || PlaybackPlaying || MenuCommandWaiting)
            plat::DoEvents();
        else
            plat::WaitEvents();
        HandleRenderWindowEvents();
        if (PollControls(MainWindow)) {
            // Numbers above 999 are tool bar buttons and never reach HandleProfileCommand
            // directly. Up to 1099 they are looked up and handed to TakeMenuCommand later in this
            // turn; a button with no entry does nothing.
            if (ControlCommand > 999) {
                // A button of the editor's tool bar stands for its menu command.
                if (ControlCommand <= 1099 && ToolButtonCommand[ControlCommand] != 0) {
                    PendingCommand = ToolButtonCommand[ControlCommand];
                    MenuCommandWaiting = 255;
                }
            } else {
                DialogLoopState = DialogCommandPending;
                DialogCommand = ControlCommand;
            }
        }
        if (first) FirstTurn();
        TakeMenuCommand();
        UpdateProfileCursor();
        HandleKeys();
        // The state is also 0 on an idle turn, so this test has to come before the one for
        // leaving; otherwise the first turn without a command would end the editor.
        if (DialogLoopState != DialogCommandPending) continue;
        HandleProfileCommand();
        if (DialogLoopState == 0) break;
    }
}

void UpdateProfileCursor() {
    const plat::Point screen = plat::CursorPos();
    bool cross = false;
    // MouseX and MouseY are client positions over the profile window and screen positions
    // elsewhere. A window lying on top of it counts as elsewhere.
    if (plat::WindowExists(ProfileWindowHandle) && plat::WindowFromPoint(screen.x, screen.y) == ProfileWindowHandle) {
        const plat::Point c = plat::ScreenToClient(ProfileWindowHandle, screen);
        MouseX = static_cast<std::int16_t>(c.x);
        MouseY = static_cast<std::int16_t>(c.y);
        // In the lathe editor the left half is only the mirror image, so the cross appears from
        // the axis to the right.
        cross = LatheMode == 0 || c.x >= ProfileOriginX;
    } else {
        MouseX = static_cast<std::int16_t>(screen.x);
        MouseY = static_cast<std::int16_t>(screen.y);
    }
    // The pointer is set only when it has to change, not on every turn of the loop.
    if (cross == (SpecialCursorShown != 0)) return;
    SetMousePointer(cross ? 3 : 0);
    SpecialCursorShown = cross ? 255 : 0;
}

void RestoreViewportWindows() {
    ViewportWindowsOpening = 255;
    ViewportsReopening = 255;
    // The old count is kept in n and the table refilled from slot 1; the loops further down run to
    // ViewportCount again and so cover the windows counted on creation.
    const int n = ViewportCount;
    ViewportCount = 0;
    for (int s = 1; s <= n; ++s) {
        const ViewportRecord& r = ViewportRecordTable[s];
        // The right and bottom edges are inclusive: X = 10 with Width = 200 gives 209.
        CreateViewportWindow(r.X, r.Y, r.X + r.Width - 1, r.Y + r.Height - 1, r.ViewType, r.Shading, r.Lines, r.Normals,
                             r.BackdropOn, r.SkinSeeThrough, r.SkinHidden, r.BonesHidden, ViewportBitmapFile[s]);
    }
    for (int s = 1; s <= ViewportCount; ++s) {
        const ViewportRecord& r = ViewportRecordTable[s];
        if (r.State == 2) plat::SetShowState(r.Window, plat::ShowState::Minimized);
    }
    // Maximising waits until all windows exist and the minimised ones are down, and stops after
    // the first window so marked.
    for (int s = 1; s <= ViewportCount; ++s) {
        const ViewportRecord& r = ViewportRecordTable[s];
        if (r.State != 1) continue;
        plat::SetShowState(r.Window, plat::ShowState::Maximized);
        break;
    }
    ViewportsReopening = 0;
    // The saved slot is used only if it still names a viewport; otherwise the topmost one comes to
    // the front.
    if (SavedActiveViewportSlot >= 1 && SavedActiveViewportSlot <= ViewportCount) {
        ActiveViewportWindow = ViewportRecordTable[SavedActiveViewportSlot].Window;
        plat::BringToTop(ActiveViewportWindow);
    } else {
        BringTopViewportToFront();
    }
    ViewportWindowsOpening = 0;
    // Painting is requested last, with both opening flags down and the window states settled.
    for (int s = 1; s <= ViewportCount; ++s) plat::InvalidateRect(ViewportRecordTable[s].Window, nullptr, false);
}

void RemakeProfileBackBuffer() {
    if (ProfileEditorBitmap) plat::DeleteObject(ProfileEditorBitmap);
    // Cleared before the window test, so without a window the handle is 0 and not that of the
    // deleted bitmap.
    ProfileEditorBitmap = 0;
    if (!plat::WindowExists(ProfileWindowHandle)) return;
    const plat::Rect client = plat::GetClientRect(ProfileWindowHandle);
    ProfileEditorBitmap = plat::CreateCompatibleBitmap(client.Width(), client.Height());
}

// Also makes room for another picture: with the handle at 0, the next redraw that shows the
// picture loads ExtrudeBitmapFile again.
void FreeProfileTracingPicture() {
    if (ProfileTracingBitmap) plat::DeleteObject(ProfileTracingBitmap);
    ProfileTracingBitmap = 0;
}

// Both handles end at 0, so a second call deletes nothing.
void FreeProfileBitmaps() {
    FreeProfileTracingPicture();
    if (ProfileEditorBitmap) plat::DeleteObject(ProfileEditorBitmap);
    ProfileEditorBitmap = 0;
}
