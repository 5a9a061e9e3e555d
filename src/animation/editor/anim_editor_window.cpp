// The animation editor's window in Win_4: opening and closing it, its loop with the keyboard
// shortcuts, and the switch that carries out every control of the window. Every change is made
// in place; the editor keeps its own undo history while it is open, and the whole opening becomes
// one step of the scene's undo.
#include "animation/editor/anim_editor_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "animation/animation_commands.h"
#include "animation/animation_settings.h"
#include "animation/editor/anim_editor_layout.h"
#include "animation/editor/anim_editor_selection.h"
#include "animation/editor/anim_editor_state.h"
#include "animation/editor/anim_length.h"
#include "animation/editor/anim_undo.h"
#include "animation/editor/dope_sheet.h"
#include "animation/editor/key_clipboard.h"
#include "animation/editor/key_operations.h"
#include "animation/frame_navigation.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/desk_hooks.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/help.h"
#include "desk/main_window.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "desk/tree_frame.h"
#include "desk/tree_scroll.h"
#include "desk/viewport_layout.h"
#include "model/key_tables.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "render/motion_blur.h"
#include "render/render_settings.h"
#include "tools/camera_services.h"
#include "tools/tool_choices.h"
#include "tools/tool_services.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "ui/mouse_state.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr int PositionSlot = 35;
constexpr int HelpTopic = 180;
constexpr int UndoTextEntry = 58;
constexpr int TitleSection = 41;
constexpr int LastFrame = 9999;
constexpr int CloseCommand = 100;

// Command state of the editor's loop: DialogCommandPending while DialogCommand waits to be carried
// out, and 0 once a command has asked for the editor to close. The loop tests for 0 only right
// after the switch has run.
std::int16_t AnimEditorEvent = 0;

// The clamp comes before lround because a double outside the range of the result type has no
// defined rounding; 1e9 still fits an int. Halves go away from zero, so 2.5 gives 3 and -2.5 gives
// -3.
int Rounded(double v) { return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9))); }

// Searches registry entries 1 to ControlCount for the control with this command. The window is
// compared too, since another window's control may carry the same command number. Returns 0 when
// nothing matches, and callers must test for that before using it as an index.
int SlotOfCommand(int command) {
    for (int e = 1; e <= ControlCount; ++e) {
        const auto& r = ControlRegistry[static_cast<std::size_t>(e)];
        if (r[RegistryWindow] == static_cast<std::int32_t>(DialogWindowHandle) && r[RegistryCommand] == command)
            return r[RegistrySlot];
    }
    return 0;
}

// The order of the tests matters: the slot is checked before it indexes ControlEnabled, so slot 0
// (control not made) simply counts as disabled.
bool Enabled(int slot) {
    return slot > 0 && ValidControlSlot(slot) && ControlEnabled[static_cast<std::size_t>(slot)] != 0;
}

// The field of the command shows the value stored.
void ShowStored(int command, long value) {
    const int slot = SlotOfCommand(command);
    if (slot > 0) SetFieldText(slot, std::to_string(value));
}

// Sets two separate marks: SceneModified makes RunAnimationEditor push one step for the whole
// opening, while AnimEditorDirty makes the loop push a step of the editor's own history.
void Changed() {
    SceneModified = 1;
    AnimEditorDirty = 255;
}

void Close() { AnimEditorEvent = 0; }

// Only leaves the request in the shared variables and ends the loop, so the editor is closed down
// normally before control returns to its caller.
void StartRender(int kind) {
    RenderRequested = 255;
    RenderCommandKind = kind;
    Close();
}

// With children set, mode is ignored and only the flag changes. DialogModified makes closing the
// editor evaluate the animation and redraw the viewports.
void SetPathDisplay(int mode, bool children) {
    if (children) {
        const int slot = SlotOfCommand(22);
        // The flag is the inverse of the control's value: 1 stores 0, 0 stores 1, and a control
        // that was not found also stores 1.
        DrawPathChildren = static_cast<std::int16_t>(1 - (slot > 0 ? ControlValue[static_cast<std::size_t>(slot)] : 0));
    } else {
        DrawPathMode = static_cast<std::int16_t>(mode);
    }
    DialogModified = 255;
    CallDeskHook(DeskHooks.SaveSettingsFile, 0);
}

// Fields 29 and 30: the ease-in or ease-out of the one key at the current frame.
void SetEase(int side) {
    // The ease is kept as whole hundredths from -100 to 100. An entry of 0.256 is stored as 26 and
    // written back as 0.26, so the field shows what is really kept.
    const double v = std::clamp(FieldValue, -1.0, 1.0);
    const int stored = Rounded(100 * v);
    // Without a key to edit, nothing is stored, but the field is still rewritten with the limited
    // value.
    if (EaseKey.object > 0) {
        // EaseKey counts objects from 1 and the key tables from 0, hence the - 1. The result is a
        // reference, so the assignment below changes the key itself.
        std::int16_t& ease = KeyAcceleration(EaseKey.key, EaseKey.object - 1, EaseKey.track, side);
        const auto sign = [](int x) { return x > 0 ? 1 : x < 0 ? -1 : 0; };
        // Must be compared before the old value is overwritten. The sheet is redrawn only when the
        // sign changes: 30 to 50 needs no redraw, 30 to 0 or to -10 does.
        if (sign(ease) != sign(stored)) PendingPreviewUpdate = 255;
        ease = static_cast<std::int16_t>(stored);
    }
    const int slot = side == 0 ? AnimEditorControls.easeIn : AnimEditorControls.easeOut;
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", stored / 100.0);
    if (slot > 0) SetFieldText(slot, text);
    AnimEditorDirty = 255;
    DialogModified = 255;
}

void SetEndFrame() {
    // The end may not precede the start: with a start of 20, an entry of 5 becomes 20. The max
    // with 1 keeps the lower limit valid if the start is below 1.
    const int e = std::clamp(Rounded(FieldValue), std::max(AnimStartFrame, 1), LastFrame);
    if (e != AnimEndFrame) {
        AnimEndFrame = e;
        // The length only grows here. With a length of 100, an end of 150 lengthens the animation
        // to 150, while an end of 80 leaves it at 100.
        if (AnimFrameCount < e) {
            AnimFrameCount = static_cast<std::int16_t>(e);
            PendingPreviewUpdate = 255;
        }
        Changed();
    }
    ShowAnimationLength(0);
}

void SetZoom() {
    // Part 0 of the control steps down, part 2 steps up and other parts leave the zoom as it is.
    // SetDopeSheetZoom has to run before the drawing, which depends on the new scale.
    const int step = ControlPartHit == 0 ? -1 : ControlPartHit == 2 ? 1 : 0;
    AnimEditorZoom = std::clamp(AnimEditorZoom + step, 1, 17);
    SetDopeSheetZoom();
    DrawDopeSheet();
}

// Changes a whole-number setting to the rounded field value within lo..hi and shows it.
template <class T>
void SetClamped(int command, T& value, int lo, int hi, bool marksScene) {
    // Compared with the old value before it is assigned, so confirming an unchanged field makes no
    // undo step. The limited value is written back: 80 frames per second shows as 50.
    const int v = std::clamp(Rounded(FieldValue), lo, hi);
    if (marksScene && v != value) Changed();
    value = static_cast<T>(v);
    ShowStored(command, v);
}

// When the copy fails, the function leaves before the removing step, so no keys are removed that
// did not reach the clipboard. A null then means copy only.
void CopyThen(void (*then)(std::uint32_t)) {
    if (!CopyKeysToClipboard()) return;
    if (then) then(AllTracks);
    DialogModified = 255;
}

void FlashCommand(int command) {
    const int slot = SlotOfCommand(command);
    if (slot > 0) FlashButton(slot);
}

// Step 6 of a turn: the modifier keys and the control characters.
void HandleShortcuts() {
    if (KeyMessage == plat::kMsgKeyDown || KeyMessage == plat::kMsgSysKeyDown) {
        // The modifiers are bits that add up: Shift with Ctrl gives 5, which is neither of the
        // single values the selection operations act on.
        if (KeyCode == plat::vk::Shift) SelectionModifier = static_cast<std::int16_t>(SelectionModifier | 1);
        if (KeyCode == plat::vk::Control) SelectionModifier = static_cast<std::int16_t>(SelectionModifier | 4);
        if (KeyCode == plat::vk::Menu) SelectionModifier = static_cast<std::int16_t>(SelectionModifier | 8);
    } else if (KeyMessage == plat::kMsgKeyUp || KeyMessage == plat::kMsgSysKeyUp) {
        // Releasing any key clears all modifiers, not just the one released.
        SelectionModifier = 0;
    }
    if (KeyMessage != plat::kMsgChar) return;
    // Undo and redo run at once instead of going through the command switch, and only while their
    // button is enabled.
    const auto undo = [](int slot, int direction) {
        if (!Enabled(slot)) return;
        FlashButton(slot);
        StepAnimUndo(direction);
    };
    // Queues the command for the switch later in the same turn. KeyMessage is cleared so that
    // HandleControlKeys does not also receive the character.
    const auto command = [](int id) {
        FlashCommand(id);
        AnimEditorEvent = DialogCommandPending;
        DialogCommand = static_cast<std::int16_t>(id);
        KeyMessage = 0;
    };
    // Ctrl with a letter arrives as the letter's place in the alphabet: 1 is Ctrl+A, 3 Ctrl+C, 24
    // Ctrl+X, 25 Ctrl+Y and 26 Ctrl+Z.
    switch (KeyCode) {
        case 1:
            SelectAllAnimObjects();
            break;
        case 26:
            undo(AnimEditorControls.undo, -1);
            break;
        case 25:
            undo(AnimEditorControls.redo, 1);
            break;
        case 24:
            command(33);
            break;
        case 3:
            command(35);
            break;
        default:
            break;
    }
}

void RenamePending() {
    if (!TreeRenamePending) return;
    CallDeskHook(DeskHooks.RenameObjectFromTree, TreeClickedRow);
    TreeRenamePending = 0;
    CallDeskHook(DeskHooks.DrawObjectTree);
}

// The first step records the state at opening. Later steps are pushed after a change, so without
// this one the first change would have no state to go back to. The window is shown only once its
// buttons and length are up to date.
void FirstTurn(plat::WindowId w) {
    PushAnimUndoStep();
    UpdateKeyButtons();
    ShowAnimationLength(0);
    plat::ShowWindow(w, true);
    if (AusBoxFrame && plat::WindowExists(AusBoxFrame)) plat::InvalidateRect(AusBoxFrame, nullptr, true);
}

void RedrawViewports() {
    for (std::size_t v = 0; v < ViewportDirty.size(); ++v) ViewportDirty[v] = true;
    PostPaintToDirtyViewports();
}

}  // namespace

void RunAnimEditorLoop() {
    const plat::WindowId w = DialogWindowHandle;
    bool first = true;
    for (;;) {
        // A false result ends the loop without a command, so the cleanup in RunAnimationEditor
        // must not rely on the close command having run.
        if (!BeginDialogTurn(w, first, true, AnimEditorEvent)) break;
        if (first) FirstTurn(w);
        first = false;
        // Redrawing and undo wait for the release of the mouse buttons, so a drag that changes
        // keys many times becomes one undo step.
        if (plat::MouseButtons() == 0) {
            if (PendingPreviewUpdate) {
                PendingPreviewUpdate = 0;
                DrawDopeSheet();
            }
            if (AnimEditorDirty) {
                AnimEditorDirty = 0;
                PushAnimUndoStep();
            }
        }
        HandleShortcuts();
        RenamePending();
        // Delete is a key-down message, not a character, so it is handled apart from
        // HandleShortcuts. It takes the same route as command 6.
        if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::Delete) {
            AnimEditorEvent = DialogCommandPending;
            DialogCommand = 6;
        }
        if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::F1) ShowHelpTopic(1, HelpTopic);
        if (KeyMessage == plat::kMsgChar) HandleControlKeys(w, AnimEditorEvent, DialogCommand);
        // A close request becomes the close command and replaces any command already chosen in
        // this turn.
        if (DialogCloseRequested) {
            DialogCloseRequested = 0;
            AnimEditorEvent = DialogCommandPending;
            DialogCommand = CloseCommand;
        }
        if (AnimEditorEvent != DialogCommandPending) continue;
        HandleAnimEditorCommand();
        if (AnimEditorEvent == 0) break;
    }
}

void HandleAnimEditorCommand() {
    if (AnimEditorEvent != DialogCommandPending) return;
    switch (DialogCommand) {
        case 5:
            ShiftKeys(AllTracks);
            break;
        case 6:
            CutKeysInRange(AllTracks);
            break;
        case 9:
            SetClamped(9, PasteRepeatCount, 1, 100, false);
            break;
        case 10:
            // The upper limit is kept at 1 or more, because std::clamp requires that the lower
            // limit does not exceed the upper one.
            SetClamped(10, AnimStartFrame, 1, std::max(AnimEndFrame, 1), true);
            break;
        case 11:
            ShowAnimEditorPopup(false, 11);
            break;
        case 13:
            SetEndFrame();
            break;
        case 16:
            SetClamped(16, AnimFramesPerSecond, 1, 50, true);
            break;
        case 19:
            SetPathDisplay(1, false);
            break;
        case 20:
            SetPathDisplay(2, false);
            break;
        case 25:
            SetPathDisplay(0, false);
            break;
        case 22:
            SetPathDisplay(0, true);
            break;
        case 26:
            StartRender(802);
            break;
        case 28:
            StartRender(803);
            break;
        case 29:
            SetEase(0);
            break;
        case 30:
            SetEase(1);
            break;
        case 31:
            SetClamped(31, KeyShiftFrames, 1, 9998, false);
            break;
        case 32:
            DeleteTracks(AllTracks);
            break;
        case 33:
            // Commands 33, 34 and 35 share the copy and differ in what follows it: CutKeysInRange,
            // DeleteKeysInRange or nothing.
            CopyThen(CutKeysInRange);
            break;
        case 34:
            CopyThen(DeleteKeysInRange);
            break;
        case 35:
            CopyThen(nullptr);
            break;
        case 36:
            PasteKeysFromClipboard(true);
            break;
        case 37:
            PasteKeysFromClipboard(false);
            break;
        case 41:
            CopyPositionsRelative = 0;
            break;
        case 42:
            CopyPositionsRelative = 255;
            break;
        case 44:
            CopyRotationsRelative = 0;
            break;
        case 45:
            CopyRotationsRelative = 255;
            break;
        case 47:
            StepAnimUndo(-1);
            break;
        case 48:
            StepAnimUndo(1);
            break;
        case 54:
            SetZoom();
            break;
        case 56:
            SetSelectedKeys(AllTracks);
            break;
        case 58:
            DeleteKeysInRange(AllTracks);
            break;
        case 63:
            SetSplineFlag(0);
            break;
        case 64:
            SetSplineFlag(1);
            break;
        case 68:
            RunAnimationLengthDialog();
            break;
        case 71: {
            const int slot = SlotOfCommand(71);
            MotionBlurOn = static_cast<std::int16_t>(slot > 0 && ControlValue[static_cast<std::size_t>(slot)] != 0);
            Changed();
            break;
        }
        case 73:
            SetClamped(73, MotionBlurFrames, 2, MotionBlurFramesMax, true);
            break;
        case 76:
            SetClamped(76, MotionBlurInbetweens, 0, MotionBlurInbetweensMax, true);
            break;
        case CloseCommand:
            Close();
            break;
        default:
            break;
    }
}

void RunAnimationEditor() {
    // The flag is set to 0 for the duration so that, at the end, it tells whether this opening
    // changed the scene. Each exit without a change must put the old value back.
    const std::uint8_t modifiedBefore = SceneModified;
    SceneModified = 0;
    Win4DialogId = OwnerAnimationEditor;
    TreeVisibleRows = AnimEditorRows;
    PasteRepeatCount = 1;
    ReadLanguageSection(TitleSection, 1, 1);
    const plat::WindowId w =
        OpenDialogWindow(4, LanguageLine[1], AnimEditorWindowWidth(), AnimEditorClientHeight(), PositionSlot);
    if (!w) {
        Win4DialogId = 0;
        SceneModified = modifiedBefore;
        return;
    }
    Win4DialogId = OwnerAnimationEditor;
    AnimationEditorClosed = 0;
    DialogModified = 0;
    // The frame range starts as the single current frame, and the zero anchors mean that no row
    // has been clicked yet.
    AnimRangeAnchorFrame = CurrentFrame;
    AnimAnchorRow = AnimAnchorObject = AnimAnchorTrack = 0;
    InitAnimEditorSelection();
    InitAnimEditorTracks();
    BuildAnimEditorLayout();
    DialogCloseRequested = 0;
    RunAnimEditorLoop();

    ClearAnimUndo();
    ReleaseMainWindow();
    // The window may already be gone when the loop ends, so it is tested before its controls are
    // destroyed.
    if (plat::WindowExists(w)) DestroyWindowControls(w);
    if (DialogModified) EvaluateAnimation();
    if (ToolMode == 6) ShowCameraValues();
    DestroyAnimEditorFrames();
    CloseDialogWindow(4, PositionSlot);
    if (FrameFieldControl > 0) SetFieldText(FrameFieldControl, std::to_string(CurrentFrame));
    UpdateFrameSlider();
    if (DialogModified) {
        ToolStateDirty = 255;
        SceneModified = 1;
        AnimationEditorClosed = 255;
        RedrawViewports();
    }
    Win4DialogId = 0;
    SelectionModifier = 0;
    // With no change the earlier flag returns and no undo step is made, so a scene that was
    // already modified stays marked as such.
    if (SceneModified) {
        // The entry is read only if the text table reaches that far; otherwise the step gets an
        // empty name.
        PushUndoStep(CommonText.size() > UndoTextEntry ? CommonText[UndoTextEntry] : std::string());
    } else {
        SceneModified = modifiedBefore;
    }
}
