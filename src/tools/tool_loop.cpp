// The loop every tool mode runs.
#include "tools/tool_loop.h"

#include "animation/animation_commands.h"
#include "desk/command_ids.h"
#include "desk/desk_hooks.h"
#include "desk/desk_state.h"
#include "desk/help.h"
#include "desk/main_window.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "project/file_commands.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "render/render_command.h"
#include "render/render_window.h"
#include "tools/selection_box.h"
#include "tools/shortcut_keys.h"
#include "tools/tool_choices.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"
#include "ui/tooltips.h"
#include "viewport/viewport_events.h"
#include "viewport/viewport_redraw.h"

namespace {

// Nothing runs here: the command waits until RunToolLoopTurn reaches its menu branch. There is one
// slot, so a second post before then replaces the first.
void PostCommand(int id) {
    PendingCommand = id;
    MenuCommandWaiting = 255;
}

// Makes the turn look as if a panel control had sent the command, so that spec.handler receives it
// at the end of the turn.
void Synthesise(int id) {
    ToolLoopEvent = DialogCommandPending;
    ToolLoopCommand = static_cast<std::int16_t>(id);
}

// The render keys act only when no panel control takes the letter.
bool IsRenderKey(int c) { return c == 's' || c == 'f' || c == 'S' || c == 'F'; }

void HandleKeys(const ToolLoopSpec& spec) {
    if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::F1) ShowHelpTopic(1, spec.helpTopic);
    if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::Delete) CallDeskHook(DeskHooks.DeleteSelectionConfirmed);
    if (KeyMessage == plat::kMsgChar && !IsRenderKey(KeyCode)) {
        const int id = ShortcutCommand(KeyCode);
        if (id != 0) PostCommand(id);
    }
}

void OpenPendingFile() {
    if (!DroppedFilePending) return;
    RunFileCommand(CommandOpenMerge[0]);
    DroppedFilePending = 0;
    // Makes the same turn go on to ActOnRequests, which refreshes the panel for the opened file.
    DroppedFileOpened = 255;
}

void ServeRenderRequest() {
    if (!RenderRequested) return;
    // Cleared before the command runs, so a request raised while it runs is kept for a later turn.
    RenderRequested = 0;
    RunRenderCommand(RenderCommandKind);
}

// Undo and redo come before the scene flags, so the panel is refreshed after the step. The mode
// switch comes last: its end command replaces a 1196 synthesised above it.
void ActOnRequests(const ToolLoopSpec& spec) {
    if (!spec.undoBeforeRender) ServeRenderRequest();
    if (UndoRequested) {
        UndoRequested = 0;
        // Position 1 is the floor; a request made there is dropped, as is a redo at the newest
        // step.
        if (UndoPosition > 1) StepUndo(-1);
    }
    if (RedoRequested) {
        RedoRequested = 0;
        if (UndoPosition < UndoStepCount) StepUndo(1);
    }
    if (spec.undoBeforeRender) ServeRenderRequest();
    if (SceneChanged || DroppedFileOpened) {
        if (SceneReloaded) {
            Synthesise(1196);
        } else if (spec.refresh) {
            // The panel's update acts only while this flag is set, so it must come before the
            // refresh.
            ToolStateDirty = 255;
            spec.refresh();
        }
        SceneChanged = 0;
        DroppedFileOpened = 0;
    }
    if (TextureLayersChanged) {
        TextureLayersChanged = 0;
        if (spec.texturePanel && TextureMode == 1 && spec.refresh) {
            ToolStateDirty = 255;
            spec.refresh();
        }
    }
    if (AnimationEditorClosed) {
        AnimationEditorClosed = 0;
        if (spec.refresh) {
            ToolStateDirty = 255;
            spec.refresh();
        }
    }
    if (ModeSwitchRequested) Synthesise(spec.endCommand);
}

// A letter no shortcut took: the panel's control marked with it, else the render keys, "+" and
// "-" as wheel notches with the middle button.
void RouteCharacter(const ToolLoopSpec& spec) {
    HandleControlKeys(MainWindow, ToolLoopEvent, ToolLoopCommand);
    // A nonzero event means that a control has claimed the turn, so the character must not also
    // zoom or render.
    if (ToolLoopEvent != 0) return;
    if ((KeyCode == '+' || KeyCode == '-') && spec.plusMinus && plat::MouseButtons() == 0) {
        ViewportMouseWheel(ActiveViewportWindow, 16 /* the middle button */, KeyCode == '+' ? 120 : -120);
        return;
    }
    // Case matters: 'S' gives 802 and 's' gives 841. Any other character gives 0 and is ignored.
    const int kind = KeyCode == 'S' ? 802 : KeyCode == 'F' ? 803 : KeyCode == 's' ? 841 : KeyCode == 'f' ? 843 : 0;
    if (kind == 0) return;
    RenderCommandKind = kind;
    RunRenderCommand(RenderCommandKind);
}

}  // namespace

// Later steps depend on earlier ones: keys and tool-bar buttons are first turned into a posted
// command, the menu branch then runs it and serves the request flags, and the handler comes last,
// so it also sees commands synthesised on the way.
bool RunToolLoopTurn(const ToolLoopSpec& spec, bool first) {
    ToolLoopEvent = 0;
    ToolLoopCommand = 0;
    if (!KeepKeyEvent) {
        KeyMessage = 0;
        KeyCode = 0;
    }
    ShowQueuedMessages();
    // Blocks only when nothing needs polling. Playback, a held control or a pending tooltip must
    // keep turning without new input, and the first turn must reach its set-up at once.
    if (!first && !ControlPressActive && !PlaybackPlaying && !TooltipPending && !MenuCommandWaiting)
        plat::WaitEvents();
    else
        plat::DoEvents();
    // Request flags and a waiting command are left untouched here, for a turn after the drag.
    if (spec.dragGate && DragInProgress) return true;
    HandleRenderWindowEvents();
    if (PollControls(MainWindow)) Synthesise(ControlCommand);
    if (first) {
        if (spec.firstTurn) spec.firstTurn();
        if (!SkipFirstRedraw) RedrawPlaneViewports();
        // The skip holds for one loop start only.
        SkipFirstRedraw = 0;
        if (spec.opensPendingFile) OpenPendingFile();
    }
    HandleKeys(spec);
    if (spec.release) spec.release();
    if (spec.crossPointer && spec.crossPointer()) SetViewCursor(3);
    // Tool-bar buttons use the ids 1000 to 1099, which index the command table directly. An entry
    // of 0 posts nothing, and the id itself goes on to the handler.
    if (ToolLoopEvent == DialogCommandPending && ToolLoopCommand >= 1000 && ToolLoopCommand <= 1099) {
        const int id = ToolButtonCommand[static_cast<std::size_t>(ToolLoopCommand)];
        if (id != 0) PostCommand(id);
    }
    if (MenuCommandWaiting || DroppedFileOpened) {
        // Drops the control event that led here, so the handler does not act on it as well;
        // ActOnRequests may still synthesise a new one.
        ToolLoopEvent = 0;
        if (MenuCommandWaiting) {
            const int id = PendingCommand;
            // The slot is emptied before the hook runs, so a command posted from inside it
            // survives.
            MenuCommandWaiting = 0;
            PendingCommand = 0;
            CallDeskHook(DeskHooks.RunMenuCommand, id);
        }
        ActOnRequests(spec);
    } else if (KeyMessage == plat::kMsgChar) {
        RouteCharacter(spec);
    }
    if (ToolLoopCommand != 0 && ToolLoopEvent == DialogCommandPending && spec.handler) {
        spec.handler(ToolLoopCommand);
        if (ToolLoopEvent == 0) return false;
    }
    return true;
}

void RunToolLoop(const ToolLoopSpec& spec) {
    // Otherwise the request that ended the previous tool's loop could end this one too.
    ModeSwitchRequested = 0;
    bool first = true;
    while (RunToolLoopTurn(spec, first)) first = false;
}

void SetViewCursor(int pointer) {
    const plat::Point p = plat::CursorPos();
    const plat::WindowId under = plat::WindowFromPoint(p.x, p.y);
    bool overViewport = false;
    for (int s = 1; s <= ViewportCount && !overViewport; ++s)
        overViewport = under != 0 && under == ViewportRecordTable[static_cast<std::size_t>(s)].Window;
    if (overViewport) {
        // While the cursor stays over the viewports a different pointer code has no effect; it
        // must leave and come back first.
        if (SpecialCursorShown) return;
        SpecialCursorShown = 255;
        SetMousePointer(pointer);
    } else if (SpecialCursorShown) {
        SpecialCursorShown = 0;
        SetMousePointer(0);
    }
}
