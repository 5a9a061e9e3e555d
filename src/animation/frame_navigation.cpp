// The frame commands of the bottom tool bar, the frame step, the slider and the key button.
#include "animation/frame_navigation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "animation/animation_settings.h"
#include "animation/animation_state.h"
#include "animation/key_ease.h"
#include "animation/key_recording.h"
#include "animation/playback_state.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/desk_hooks.h"
#include "desk/desk_state.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "model/key_tables.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "tools/rotation_center_gizmo.h"
#include "tools/selection_box.h"
#include "tools/tool_state.h"
#include "ui/buttons.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/draw_pointer.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr int kLastFrame = 9999;
constexpr int kFrameChangeText = 59;  // common text naming the undo step of a frame change

// Slot 0 means that the bar has no such button. A negative command turns into a huge index through
// the cast and gets 0 like one past the table's end.
int ButtonSlot(int command) {
    const auto c = static_cast<std::size_t>(command);
    return c < ToolButtonControl.size() ? ToolButtonControl[c] : 0;
}

// Shows a bar button pressed (1) or released (0).
void SetBarButton(int command, bool pressed) {
    const int slot = ButtonSlot(command);
    if (slot > 0 && ValidControlSlot(slot)) SetButtonState(slot, pressed ? 1 : 0, 1);
}

void ShowFrameInField() {
    if (FrameFieldControl > 0) SetFieldText(FrameFieldControl, std::to_string(CurrentFrame));
}

// The frame delta of the commands that go to a frame; false for the others.
bool FrameDelta(int command, int& delta) {
    switch (command) {
        case 1100:
            delta = 1 - CurrentFrame;
            return true;
        case 1101:
            delta = KeyFrameDelta(-1);
            return true;
        case 1102:
            delta = -10;
            return true;
        case 1103:
            delta = -1;
            return true;
        case 1104:
            delta = 1;
            return true;
        case 1105:
            delta = 10;
            return true;
        case 1106:
            delta = KeyFrameDelta(+1);
            return true;
        case 1107:
            // With AnimFrameCount at 0 this asks for frame 0, which GoToFrameByDelta raises to 1.
            delta = AnimFrameCount - CurrentFrame;
            return true;
        case FrameFieldCommand: {
            // The value is limited before rounding so that the cast to int can't overflow, and a
            // field that holds no finite number counts as 1. At frame 5 a typed 12.6 rounds to 13
            // and gives a delta of 8, while a typed 0 becomes frame 1 and gives -4.
            const double typed = std::isfinite(FieldValue) ? std::clamp(FieldValue, -1e9, 1e9) : 1.0;
            delta = std::clamp(static_cast<int>(std::lround(typed)), 1, kLastFrame) - CurrentFrame;
            return true;
        }
        default:
            return false;
    }
}

// Clamps the target rather than the delta: from frame 5, a step of -10 ends at frame 1 with a
// delta of -4. A delta of 0 still passes through ShowFrameByDelta, which refreshes the field and
// the slider but leaves SceneModified alone.
void GoToFrameByDelta(int delta) {
    const int target = std::clamp(CurrentFrame + delta, 1, kLastFrame);
    delta = target - CurrentFrame;
    if (delta != 0) SceneModified = 1;
    ShowFrameByDelta(delta, 0, 0);
}

// Comparing the frame before and after tells whether playing ended elsewhere, which
// RunFrameCommand then records as one undo step. The button is released even when there was
// nothing to play.
void PlayAndNoteChange(int command) {
    if (AnimFrameCount > 0) {
        const int before = CurrentFrame;
        PlayFrames(command);
        if (CurrentFrame != before) SceneModified = 1;
    }
    SetBarButton(command, false);
}

// 1110 and 1111: the button's mode, or back to playing once when it is already on.
void SwitchPlayMode(int command) {
    const int mode = command == 1110 ? 1 : 2;
    // In mode 2, command 1110 gives mode 1, and a second press gives 0. Both buttons are set from
    // the result, so at most one shows as pressed.
    PlaybackLoopMode = static_cast<std::int16_t>(PlaybackLoopMode == mode ? 0 : mode);
    SetBarButton(1110, PlaybackLoopMode == 1);
    SetBarButton(1111, PlaybackLoopMode == 2);
}

// The forced-track buttons 1113..1117 in bar order: position, scale, rotation, deformation and
// the kind's values.
constexpr int kForcedTrackBits[] = {1, 4, 2, 32, 8};

// The bit is 1 shifted by the track number, as KeyFrameDelta tests it. Command 1115 picks entry 2
// of the table, so it flips bit 2, which is track 1.
void ToggleForcedTrack(int command) {
    const int bit = kForcedTrackBits[command - 1113];
    ForceTracks ^= bit;
    SetBarButton(command, (ForceTracks & bit) != 0);
    CallDeskHook(DeskHooks.SaveSettingsFile, 0);
}

// 1118 (children) and 1119 (hierarchy) exclude each other.
void ToggleKeyFollowers(int command) {
    std::int16_t& own = command == 1118 ? ForceTrackChildren : ForceTrackTree;
    std::int16_t& other = command == 1118 ? ForceTrackTree : ForceTrackChildren;
    own = static_cast<std::int16_t>(own != 0 ? 0 : 1);
    // Switching one option on clears the other, while switching it off leaves the other as it was,
    // so both may be off but never both on through these buttons.
    if (own != 0) other = 0;
    SetBarButton(1118, ForceTrackChildren != 0);
    SetBarButton(1119, ForceTrackTree != 0);
    CallDeskHook(DeskHooks.SaveSettingsFile, 0);
}

// 1195 and 1196: between modelling and the remembered animation frame, without an undo step.
void SwitchModellingAndAnimation(int command) {
    if (command == ModellingCommand) {
        // Being in modelling already must not overwrite RememberedFrame with 0.
        if (CurrentFrame == 0) return;
        RememberedFrame = CurrentFrame;
        StepFrame(-CurrentFrame);
    } else {
        if (CurrentFrame != 0) return;
        // The current frame is 0 here, so the delta equals the target frame. StepFrame lengthens
        // the animation if the remembered frame now lies past its end.
        StepFrame(std::clamp(RememberedFrame, 1, kLastFrame));
    }
    ShowFrameInField();
    UpdateFrameSlider();
}

void RunOtherCommand(int command) {
    if (command == 1108 || command == 1109)
        PlayAndNoteChange(command);
    else if (command == 1110 || command == 1111)
        SwitchPlayMode(command);
    else if (command == 1112)
        SetForcedKeysOfSelection();
    else if (command >= 1113 && command <= 1117)
        ToggleForcedTrack(command);
    else if (command == 1118 || command == 1119)
        ToggleKeyFollowers(command);
}

// ---- the slider and the bar's enabling ---------------------------------------------------

int TickStep(int length) {
    // The limits belong to the coarser step: a length of 499 gets ticks every 10 frames, 500 every
    // 20.
    if (length < 500) return 10;
    if (length < 1000) return 20;
    if (length < 5000) return 50;
    if (length < 10000) return 100;
    return 200;
}

void ShowRangeOnSlider(plat::WindowId s) {
    const int count = AnimFrameCount;
    const int max = plat::GetSliderMax(s);
    // The maximum grows with the animation but falls back only to 100, once the animation fits
    // there. A count of 250 leaves a maximum of 300 alone; a count of 80 brings it to 100. So the
    // slider may reach beyond the last frame, which NaviFrameSlider_Scroll has to clamp.
    if (max < count)
        plat::SetSliderRange(s, 1, count);
    else if (count <= 100 && max > 100)
        plat::SetSliderRange(s, 1, 100);
    const int length = AnimEndFrame - AnimStartFrame;
    if (plat::GetSliderSelStart(s) != AnimStartFrame || plat::GetSliderSelLength(s) != length)
        plat::SetSliderSelection(s, AnimStartFrame, length);
    if (plat::GetSliderValue(s) != CurrentFrame) plat::SetSliderValue(s, CurrentFrame);
    const int step = TickStep(count);
    if (plat::GetSliderTickFrequency(s) != step) plat::SetSliderTickFrequency(s, step);
}

void EnableFrameBar(bool on) {
    if (AnimEditorButtonControl > 0) EnableControl(AnimEditorButtonControl, on);
    if (NaviFrameSlider) plat::EnableWindow(NaviFrameSlider, on);
    for (int c = FirstFrameBarCommand; c <= LastFrameBarCommand; ++c)
        if (ButtonSlot(c) > 0) EnableControl(ButtonSlot(c), on);
    if (FrameFieldControl > 0) EnableControl(FrameFieldControl, on);
}

// A button already on is left alone, so the repeated calls from UpdateFrameSlider don't set it
// again.
void SwitchModeButtonOn(int slot) {
    if (slot > 0 && ValidControlSlot(slot) && ControlValue[static_cast<std::size_t>(slot)] == 0)
        SetOptionButton(slot, 1);
}

}  // namespace

// A target outside 0..9999 is refused and not clamped, so callers that want the nearest valid
// frame clamp first. The bases have to be stored while CurrentFrame is still 0, and the frame has
// to be set before the evaluation.
void StepFrame(int delta) {
    const int target = CurrentFrame + delta;
    if (target < 0 || target > kLastFrame) return;
    if (CurrentFrame == 0 && target == 0) {
        EvaluateModellingState();
        return;
    }
    // Leaving frame 0: the scene on show is the modelling state, which every animated frame is
    // rebuilt from; changes made there since the last store must not be lost.
    if (CurrentFrame == 0) StoreAllAnimationBases();
    CurrentFrame = target;
    // Stepping past the end lengthens the animation and moves the end of the range with it: with
    // 100 frames, a step to 120 sets both to 120. The 9999 limit keeps the value within 16 bits.
    if (target > AnimFrameCount) {
        AnimFrameCount = static_cast<std::int16_t>(target);
        AnimEndFrame = target;
    }
    EvaluateAnimation();
}

// The flag is up for this one evaluation and cleared afterwards; left set, it would affect the
// evaluations of animated frames too.
void EvaluateModellingState() {
    KeepModelledValues = true;
    EvaluateAnimation();
    KeepModelledValues = false;
}

void ShowFrameByDelta(int delta, int v, plat::WindowId w) {
    // In the profile editor's modes the controls are still refreshed below, so a frame typed into
    // the field gives way to the unchanged current one.
    if (!IsProfileEditorMode(ToolMode)) {
        StepFrame(delta);
        if (AnimPlaying) {
            // The selection box is not kept up while playing.
            if (ToolMode != 6 && ToolMode != 10) SelectionExists = 0;
            if (v >= 0 && static_cast<std::size_t>(v) < ViewportDirty.size()) ViewportDirty[v] = true;
            if (w) RedrawViewport(w);
        } else {
            SetAllViewportsDirty(true);
            RefreshToolPanel();
            RedrawAllViewports();
        }
    }
    ShowFrameInField();
    UpdateFrameSlider();
}

void RunFrameCommand(int command) {
    if (command == ModellingCommand || command == AnimationCommand) {
        SwitchModellingAndAnimation(command);
        return;
    }
    // The flag is cleared so that, after the command, it tells whether this command changed the
    // scene. If it stayed 0 the earlier value returns: a scene already modified remains so after a
    // mere change of play mode.
    const std::uint8_t saved = SceneModified;
    SceneModified = 0;
    int delta = 0;
    if (FrameDelta(command, delta))
        GoToFrameByDelta(delta);
    else
        RunOtherCommand(command);
    if (SceneModified != 0 && CommonText.size() > kFrameChangeText)
        PushUndoStep(CommonText[kFrameChangeText]);
    else if (SceneModified == 0)
        SceneModified = saved;
}

void NaviFrameSlider_Scroll() {
    if (!NaviFrameSlider || CurrentFrame == 0) return;
    const std::uint8_t interactive = InteractiveRedraw;
    InteractiveRedraw = 255;
    // The slider can stand beyond the animation's end. With 40 frames and a maximum of 100, a
    // value of 80 goes to frame 40; if that is already the current frame, the other branch puts
    // the slider back.
    const int last = std::max<int>(AnimFrameCount, 1);
    const int target = std::clamp(plat::GetSliderValue(NaviFrameSlider), 1, last);
    const int delta = target - CurrentFrame;
    if (delta != 0) {
        SceneModified = 1;
        ShowFrameByDelta(delta, 0, 0);
    } else {
        UpdateFrameSlider();
    }
    InteractiveRedraw = interactive;
}

void UpdateFrameSlider() {
    const bool animating = CurrentFrame != 0;
    if (animating && NaviFrameSlider) ShowRangeOnSlider(NaviFrameSlider);
    SwitchModeButtonOn(animating ? AnimModeButton : ModelModeButton);
    if (MainMenuBar && plat::IsMenuItemEnabled(MainMenuBar, CommandAnimationEditor) != animating)
        plat::EnableMenuItem(MainMenuBar, CommandAnimationEditor, animating);
    // The slider's enabled state stands for the whole bar, so the controls are switched only when
    // the state changes between modelling and animation.
    if (NaviFrameSlider && plat::IsEnabled(NaviFrameSlider) != animating) EnableFrameBar(animating);
}

int KeyFrameDelta(int direction) {
    const auto group = static_cast<std::size_t>(ObjectGroup);
    const int c = group < CurrentObject.size() ? CurrentObject[group] : 0;
    if (c < 1 || c > ObjectCount) return 0;
    const int r = c - 1;
    // Both start values mean that no key was found: -1 fails the range test at the end, and 10000
    // lies beyond the highest frame.
    int best = direction < 0 ? -1 : 10000;
    for (int t = 0; t <= 6; ++t) {
        if (!(ForceTracks & (1 << t)) || !HasKeyRow(r, t) || LastKey(r, t) < 1) continue;
        const int last = LastKey(r, t);
        const int b = FindKeySpan(c, t).later;
        const int fb = KeyFrame(b, r, t);
        // A key on the current frame offers its neighbours on both sides. Otherwise b is the later
        // key and b - 1 the earlier one, or b is the last key and already passed. With keys at 0,
        // 10 and 20, frame 10 offers 0 and 20, and frame 15 offers 10 and 20.
        int before = b, after = b;
        if (fb == CurrentFrame) {
            before = b > 0 ? b - 1 : b;
            after = b < last ? b + 1 : b;
        } else if (fb > CurrentFrame && b > 0) {
            before = b - 1;
        }
        const int earlier = KeyFrame(before, r, t), later = KeyFrame(after, r, t);
        // Across the tracks the nearest key wins: at frame 10, earlier keys at 4 and 8 give 8, so
        // the delta is -2.
        if (direction < 0 && earlier < CurrentFrame && earlier > best) best = earlier;
        if (direction > 0 && later > CurrentFrame && later < best) best = later;
    }
    return best >= 0 && best <= AnimFrameCount ? best - CurrentFrame : 0;
}

// Room for the keys is made first, and without it no key is set at all.
void SetForcedKeysOfSelection() {
    EnsureKeyRoomForSelection(0, false);
    if (!KeyCapacityOk) return;
    const bool followers = ForceTrackChildren != 0 || ForceTrackTree != 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        const bool candidate = ObjectSelected(ObjectGroup, n) == 1 || FollowsSelectedAncestor(n);
        // A candidate without a selected ancestor is keyed in any case. One below a selected
        // ancestor needs a follower option, and other objects need the hierarchy option and a
        // selection in their hierarchy. With parent and child both selected and both options off,
        // the call is made for the parent alone.
        if (candidate && !HasSelectedAncestor(n))
            SetKeyAtCurrentFrame(n, 0, true);
        else if (candidate ? followers : ForceTrackTree != 0 && HierarchyHasSelection(n))
            SetKeyAtCurrentFrame(n, 0, false);
    }
    if (ToolMode == 4) DrawRotationCenterGizmo();
}
