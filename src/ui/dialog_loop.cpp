// The loop turn, hit testing, press tracking with auto-repeat and the keyboard of the controls.
#include "ui/dialog_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/font/text_encoding.h"
#include "platform/sys/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "ui/control_paint.h"
#include "ui/control_paint_hooks.h"
#include "ui/control_tables.h"
#include "ui/messages.h"
#include "ui/tooltips.h"
#include "ui/ui_hooks.h"

namespace {

// 0 is a real part, the lower arrow, so ControlPartHit alone can't tell whether a press is
// running; ControlPressActive does.
constexpr int kPartLowerArrow = 0, kPartUpperArrow = 2, kPartValueBox = 3, kPartButton = 4,
              kPartDial = 5, kPartTrackLeft = 6, kPartTrackRight = 7, kPartKnob = 8;
// These bits match ControlFlagBits: 1 << 2, 1 << 3 and 1 << 6.
constexpr int kFlagOption = 4, kFlagDefault = 8, kFlagCheckBox = 0x40;

bool IsRepeatingPart(int part) {
    return part == kPartLowerArrow || part == kPartUpperArrow || part == kPartTrackLeft ||
           part == kPartTrackRight;
}

// Kinds that are never hit: group boxes, labels, pictures, colour-map bars, separators.
bool IsHitKind(int kind) {
    return kind != 1 && kind != 5 && kind != 6 && kind != 8 && kind != 9;
}

bool InClosed(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Returns 0 for an unregistered slot and also for a control claimed without a command.
int RegisteredCommand(int slot) {
    int entry = ControlRegistryEntry(slot);
    return entry ? ControlRegistry[entry][RegistryCommand] : 0;
}

// The window is the active window, or a frame inside it (tool frames hold controls too).
bool IsActive(plat::WindowId window) {
    // Climbs until a window without a parent is reached, since that one is compared with the
    // active window.
    plat::WindowId top = window;
    while (top > 0 && plat::GetParent(top) != 0) top = plat::GetParent(top);
    return top > 0 && plat::GetActiveWindow() == top;
}

// Makes this part the owner of the press until release. A delay of 0 lets RepeatDue pass the first
// report of a repeating part at once.
void StartPress(plat::WindowId window, int slot, int command, int part) {
    TrackedSlot = slot;
    ControlCommand = static_cast<std::int16_t>(command);
    ControlPartHit = static_cast<std::int16_t>(part);
    TrackedWindow = window;
    ControlPressActive = 1;
    if (IsRepeatingPart(part)) {
        LastRepeatTick = static_cast<double>(plat::TickCount());
        RepeatCount = 0;
        RepeatDelay = 0;
    }
}

// Draws the tracked part of a control pressed (state 0) or normal (state 1) at once.
void DrawTrackedPart(plat::WindowId window, int slot, int kind, int part, int state) {
    // Kinds without a branch, such as the slider, show no pressed look here.
    if (plat::Dc* dcp = ControlDc(window)) {
        plat::Dc& dc = *dcp;
        if (kind == KindSpinField) {
            if (ControlKindProcs.DrawSpinArrows) ControlKindProcs.DrawSpinArrows(dc, slot, part, state);
        } else if (kind == KindButton) {
            if (ControlKindProcs.DrawButton) ControlKindProcs.DrawButton(dc, slot, state);
        } else if (kind == KindDial) {
            if (ControlKindProcs.DrawPressedBorder) ControlKindProcs.DrawPressedBorder(dc, slot, state);
        }
    }
}

// Opens the edit box of a field and leaves its result in FieldText or FieldValue.
void EditField(plat::WindowId window, int slot, int kind) {
    // Without an installed editor the field's present text is taken as the result, so the field
    // still reports.
    std::string text = ControlKindProcs.EditFieldText ? ControlKindProcs.EditFieldText(window, slot)
                                                      : ControlValueText[slot];
    if (kind == KindTextField)
        FieldText = text;
    else
        FieldValue = ValueTextNumber(text);
}

// A press on a field's value box: edits the value and reports the box as the part hit.
bool EditValueBox(plat::WindowId window, int slot, int command, int kind) {
    // ControlPressActive is left alone, so the edit is reported in this turn and no release is
    // awaited.
    EditField(window, slot, kind);
    ControlPartHit = kPartValueBox;
    ControlCommand = static_cast<std::int16_t>(command);
    TrackedSlot = slot;
    TrackedWindow = window;
    return true;
}

// Only style 0 rounds to whole numbers. In the default rounding mode halves go to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
double RoundedIf(double v, std::uint32_t style) { return style == 0 ? std::nearbyint(v) : v; }

// What the control under the cursor does while the left button is down on it: a field's value
// box opens its edit box, spin arrows, the track beside a slider's knob, the knob and a dial
// compute their new value (the caller paces the repeats), and a button only draws itself
// pressed, since it reports on the release. Sets held when the part pressed first is under the
// cursor; returns whether there is something to report this turn.
bool TrackByKind(plat::WindowId window, int slot, int command, int kind, bool& held) {
    const int x = CursorPos[0], y = CursorPos[1];
    const ControlDetailRecord& d = ControlDetailTable[slot];
    // Starts a press only when none is running; otherwise it just checks that the cursor is still
    // on the part pressed first. Sliding from the lower to the upper arrow therefore gives false
    // instead of switching direction.
    auto pressPart = [&](int part) {
        if (!ControlPressActive) StartPress(window, slot, command, part);
        held = ControlPressActive && ControlPartHit == part && TrackedSlot == slot;
        return held;
    };
    switch (kind) {
    case KindSpinField: {
        // The value box reacts only to a fresh press, so dragging off an arrow does not open the
        // edit box. A spin field with an empty value text has nothing to edit.
        if (InClosed(x, ControlValueLeft[slot], ControlValueRight[slot]) && !ControlPressActive) {
            if (ControlValueText[slot].empty()) return false;
            return EditValueBox(window, slot, command, kind);
        }
        if (!InClosed(x, d.SpinnerLeft, d.SpinnerRight)) return false;
        // -1 stands for the gap between the arrows, because 0 already means the lower arrow.
        int part = -1;
        if (InClosed(y, d.DownArrowTop, d.DownArrowBottom))
            part = kPartLowerArrow;
        else if (InClosed(y, d.UpArrowTop, d.UpArrowBottom))
            part = kPartUpperArrow;
        if (part < 0 || !pressPart(part)) return false;
        // Drawn once, not on each turn; TrackControlClick clears the mark when the cursor leaves
        // the part, so coming back draws it pressed again.
        if (!PressedDrawn) {
            DrawTrackedPart(window, slot, kind, part, 0);
            PressedDrawn = 1;
        }
        // With the text "12.5" and a step of 0.5 the upper arrow gives 13 and the lower one 12. An
        // empty text leaves FieldValue as it was, and the press is still reported.
        if (!ControlValueText[slot].empty())
            FieldValue = ValueTextNumber(ControlValueText[slot]) + (part == kPartUpperArrow ? d.Step : -d.Step);
        return true;
    }
    case KindNumericField:
    case KindTextField:
        if (!InClosed(x, ControlValueLeft[slot], ControlValueRight[slot]) || ControlPressActive) return false;
        return EditValueBox(window, slot, command, kind);
    case KindButton:
        if (!pressPart(kPartButton)) return false;
        if (!PressedDrawn) {
            DrawTrackedPart(window, slot, kind, kPartButton, 0);
            PressedDrawn = 1;
        }
        return true;  // held; the report itself waits for the release
    case KindDial:
        if (!pressPart(kPartDial)) return false;
        // Computed again on every turn the dial is held, so the value follows the cursor.
        if (ControlKindProcs.DialValueAt) FieldValue = ControlKindProcs.DialValueAt(slot, x, y);
        if (!PressedDrawn) {
            DrawTrackedPart(window, slot, kind, kPartDial, 0);
            PressedDrawn = 1;
        }
        return true;
    case KindSlider: {
        // Last pixel of the knob, inclusive: KnobX 50 and width 10 cover 50 to 59.
        const int knobRight = d.KnobX + SliderKnobWidth - 1;
        // A knob once grabbed stays grabbed even when the cursor outruns it; without the second
        // test a quick drag would fall through to the track branches and stop.
        if (InClosed(x, d.KnobX, knobRight) || (ControlPressActive && ControlPartHit == kPartKnob)) {
            if (!pressPart(kPartKnob)) return false;
            double v = d.SliderMin;
            // A track of one pixel would divide by zero below, so it yields the minimum.
            if (d.TrackLength > 1) {
                // Places the knob's middle under the cursor and measures from the first pixel
                // inside the left border. With left 20, knob width 10 and x 76 the offset is 71 -
                // 21 = 50; a track length of 101 over 0 to 10 then gives 5.
                auto offset = static_cast<std::int16_t>((x - SliderKnobWidth / 2) - (ControlLeft[slot] + 1));
                v = d.SliderMin + (d.SliderMax - d.SliderMin) * offset / (d.TrackLength - 1);
            }
            v = RoundedIf(v, d.SliderStyle);
            // Clamped after rounding, since rounding can pass an end: with a maximum of 9.6 the
            // value 9.6 rounds to 10 and comes back to 9.6. The ends are ordered first because
            // std::clamp needs low <= high.
            FieldValue = std::clamp(v, std::min(d.SliderMin, d.SliderMax), std::max(d.SliderMin, d.SliderMax));
            return true;
        }
        if (ControlLeft[slot] < x && x < d.KnobX) {
            if (!pressPart(kPartTrackLeft)) return false;
            // Steps from the stored SliderValue and stops at the end: value 3 with step 5 and
            // minimum 0 gives 0.
            FieldValue = RoundedIf(std::max(d.SliderValue - d.Step, d.SliderMin), d.SliderStyle);
            return true;
        }
        if (knobRight < x && x < ControlRight[slot]) {
            if (!pressPart(kPartTrackRight)) return false;
            FieldValue = RoundedIf(std::min(d.SliderValue + d.Step, d.SliderMax), d.SliderStyle);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// The delay before the next report of an auto-repeating part: at once, 400 ms, ten times
// 80 ms, then 40 ms.
bool RepeatDue() {
    // A refused call changes nothing, so the wait keeps running from the last accepted report.
    const double now = static_cast<double>(plat::TickCount());
    if (RepeatDelay != 0 && !(now - LastRepeatTick > RepeatDelay)) return false;
    ++RepeatCount;
    if (RepeatCount == 1)
        RepeatDelay = 400;
    else if (RepeatCount == 2)
        RepeatDelay = 80;
    // The twelfth report switches to 40 ms. Setting the count back to 11 makes each later report
    // take this branch again and keeps the counter from growing.
    if (RepeatCount > 11) {
        RepeatCount = 11;
        RepeatDelay = 40;
    }
    LastRepeatTick = now;
    return true;
}

}  // namespace

// Decides whether this turn produces a report. A field chosen by keyboard is served first; then
// TrackByKind works out value and held state, the pressed look is restored if needed, and finally
// release and repeat rules filter the report. Parts other than buttons report while held, buttons
// only on a release over themselves.
bool TrackControlClick(plat::WindowId window, int slot, int command, int kind, int buttons) {
    if (KeepKeyEvent) {
        // A field chosen by its accelerator letter: edit it now.
        bool report = false;
        // HandleControlKeys left the slot here on an earlier step; the control may have been
        // destroyed or disabled since, so it is checked again.
        const int s = TrackedSlot;
        if (s > 0 && s <= ControlSlotLast && ControlSlotUsed[s] && ControlEnabled[s]) {
            EditField(TrackedWindow, s, ControlKind[s]);
            ControlPartHit = kPartValueBox;
            ControlCommand = static_cast<std::int16_t>(RegisteredCommand(s));
            report = true;
        }
        // Cleared even when the field could not be edited, otherwise the request would take over
        // every later call.
        KeepKeyEvent = 0;
        return report;
    }

    if (ControlPressActive && (TrackedSlot <= 0 || TrackedSlot > ControlSlotLast || !ControlSlotUsed[TrackedSlot])) {
        // The tracked control went away during the press (its dialog closed).
        ControlPressActive = 0;
        PressedDrawn = 0;
    }
    bool report = false;
    bool held = false;
    // Taken before TrackByKind, which may start a press itself. A running press is followed
    // whatever the buttons say, so the release turn still learns whether the cursor is on the
    // part; other controls are ignored until then.
    const bool pressTracked = ControlPressActive != 0;
    if ((buttons == plat::kLeftButton || pressTracked) && slot != 0 && ControlEnabled[slot] &&
        (!pressTracked || slot == TrackedSlot))
        report = TrackByKind(window, slot, command, kind, held);

    const bool released = buttons == 0;
    // With no press running, the only possible report is a finished value box edit.
    if (!ControlPressActive) return report;

    const int tracked = TrackedSlot;
    const int trackedKind = ControlKind[tracked];
    const int part = ControlPartHit;
    // The normal look returns when the cursor slides off the part or the button is let go.
    if (PressedDrawn && (!report || released)) {
        PressedDrawn = 0;
        // An option button or check box released on itself is repainted by its switch routine
        // below, so drawing it here as well would paint it twice.
        const bool switchRedraws = released && held && trackedKind == KindButton &&
                                   (ControlFlags[tracked] & (kFlagOption | kFlagCheckBox));
        if (!switchRedraws) DrawTrackedPart(TrackedWindow, tracked, trackedKind, part, 1);
    }
    // For a button the result of TrackByKind only meant "held", which is no event for the dialog.
    if (part == kPartButton && !released) report = false;
    // Spin arrows, dial and slider reported while they were held, so their release ends the press
    // silently.
    if (released) {
        ControlPressActive = 0;
        report = false;
        if (part == kPartButton && held) {
            if (ControlFlags[tracked] & kFlagOption) {
                if (ControlKindProcs.SetOptionButton) ControlKindProcs.SetOptionButton(tracked, true);
            } else if (ControlFlags[tracked] & kFlagCheckBox) {
                if (ControlKindProcs.ToggleButton) ControlKindProcs.ToggleButton(tracked, true);
            }
            ControlCommand = static_cast<std::int16_t>(RegisteredCommand(tracked));
            report = true;
        }
        return report;
    }
    // Knob and dial are not paced and report on each held turn.
    if (report && IsRepeatingPart(part)) report = RepeatDue();
    return report;
}

// Finds the control under the cursor, updates hover highlight and tool tip, and passes presses on
// to TrackControlClick. Returns true when a control has something for its dialog. Slot 0 means
// that no control is hit; a running press is still passed on then, so its release is noticed
// outside the control too.
bool PollControls(plat::WindowId window) {
    int buttons = plat::MouseButtons() & (plat::kLeftButton | plat::kRightButton);
    int slot = 0, kind = 0, command = 0;
    plat::Point screen = plat::CursorPos();
    if (PendingPressWindow && !plat::WindowExists(PendingPressWindow)) PendingPressWindow = 0;
    if (PendingPressWindow == window) {
        // The press that ended an edit, where it happened; the next poll sees the real buttons.
        PendingPressWindow = 0;
        // The stored press is dropped when another press or a keyboard edit is already under way.
        // Otherwise it is replayed as a fresh press, and clearing ButtonHeldOutside lets it
        // through the test at the end.
        if (!ControlPressActive && !KeepKeyEvent) {
            screen = PendingPressAt;
            buttons = plat::kLeftButton;
            ButtonHeldOutside = 0;
        }
    }
    if (IsActive(window) && plat::WindowFromPoint(screen.x, screen.y) == window) {
        const plat::Point client = plat::ScreenToClient(window, screen);
        CursorPos = {client.x, client.y};
        const int x = client.x, y = client.y;
        // While the knob is dragged, hit testing is bypassed so the cursor may leave the slider's
        // rectangle within the window.
        if (ControlPressActive && ControlPartHit == kPartKnob && TrackedWindow == window &&
            ControlSlotUsed[TrackedSlot]) {
            slot = TrackedSlot;
            kind = ControlKind[slot];
            command = RegisteredCommand(slot);
        } else {
            // The first match in creation order wins where controls overlap. Disabled controls are
            // found as well, so they still reach the hover and tool tip code; TrackControlClick
            // refuses to press them.
            for (int e = 1; e <= ControlCount; ++e) {
                const auto& entry = ControlRegistry[e];
                if (entry[RegistryWindow] != window) continue;
                const int s = entry[RegistrySlot];
                const int k = entry[RegistryKind];
                if (ControlDetailTable[s].Hidden || !IsHitKind(k)) continue;
                if (!InClosed(y, ControlTop[s], ControlBottom[s]) || !InClosed(x, ControlLeft[s], ControlRight[s]))
                    continue;
                // The caption left of a spin field takes no clicks; the search goes on, so a later
                // control lying there can be hit.
                if (k == KindSpinField && x < ControlCaptionRight[s]) continue;
                slot = s;
                kind = k;
                command = entry[RegistryCommand];
                break;
            }
        }
    }
    HighlightHoveredControl(window, slot, kind, buttons);
    UpdateTooltip(window, slot, screen.x, screen.y, buttons);
    if (!ButtonHeldOutside && (KeepKeyEvent || ControlPressActive || (slot != 0 && buttons == plat::kLeftButton)))
        return TrackControlClick(window, slot, command, kind, buttons);
    // A button pressed away from the controls blocks them until a poll sees it up, so dragging it
    // onto a control does not press that control.
    ButtonHeldOutside = buttons != 0;
    return false;
}

// Turns a typed character into a dialog command. Return goes to the default button; other
// characters are matched with the letter after '&' in the captions, in creation order. With no
// match, state stays 0 and command -1.
void HandleControlKeys(plat::WindowId window, std::int16_t& state, std::int16_t& command) {
    command = -1;
    state = 0;
    if (KeyMessage == plat::kMsgChar && KeyCode == plat::vk::Return) {
        for (int e = 1; e <= ControlCount; ++e) {
            const auto& entry = ControlRegistry[e];
            const int s = entry[RegistrySlot];
            if (entry[RegistryWindow] != window || entry[RegistryKind] != KindButton) continue;
            // A disabled default button is passed over, and the search continues with the next
            // one.
            if (!ControlEnabled[s] || !(ControlFlags[s] & kFlagDefault)) continue;
            command = static_cast<std::int16_t>(entry[RegistryCommand]);
            if (ControlKindProcs.FlashButton) ControlKindProcs.FlashButton(s);
            state = DialogCommandPending;
            return;
        }
        // Return ends here even without a default button and is not compared with accelerator
        // letters.
        return;
    }
    // Both sides are raised to upper case, so "Sa&ve" answers to v and V.
    const char32_t typed = plat::UpperCode(static_cast<char32_t>(KeyCode));
    for (int e = 1; e <= ControlCount; ++e) {
        const auto& entry = ControlRegistry[e];
        const int s = entry[RegistrySlot];
        const int k = entry[RegistryKind];
        if (entry[RegistryWindow] != window || !ControlEnabled[s]) continue;
        if (k != KindButton && k != KindSpinField && k != KindNumericField && k != KindTextField) continue;
        const std::string& caption = ControlCaption[s];
        const auto amp = caption.find('&');
        // Only the first '&' counts, and one at the very end marks no letter.
        if (amp == std::string::npos || amp + 1 >= caption.size()) continue;
        if (plat::UpperCode(plat::CharCodeAt(caption, amp + 1)) != typed) continue;
        if (k == KindButton) {
            command = static_cast<std::int16_t>(entry[RegistryCommand]);
            // Option buttons and check boxes change state as a click would; a plain button only
            // flashes.
            if (ControlFlags[s] & kFlagOption) {
                if (ControlKindProcs.SetOptionButton) ControlKindProcs.SetOptionButton(s, true);
            } else if (ControlFlags[s] & kFlagCheckBox) {
                if (ControlKindProcs.ToggleButton) ControlKindProcs.ToggleButton(s, true);
            } else if (ControlKindProcs.FlashButton) {
                ControlKindProcs.FlashButton(s);
            }
        } else {
            // A field is not edited here: the next poll sees KeepKeyEvent and TrackControlClick
            // opens the edit. The command stays -1 for this turn.
            KeepKeyEvent = 1;
            TrackedSlot = s;
            TrackedWindow = window;
        }
        state = DialogCommandPending;
        return;
    }
}

// First half of a turn: resets the results, handles events and polls the controls. Returns false
// when the window no longer exists, which is tested after the events because they may have closed
// it.
bool BeginDialogTurn(plat::WindowId window, bool first, bool showMessages, std::int16_t& state) {
    state = 0;
    DialogCommand = 0;
    if (!KeepKeyEvent) {
        KeyMessage = 0;
        KeyCode = 0;
    }
    if (showMessages) ShowQueuedMessages();
    const bool playback = UiHooks.PlaybackRunning && UiHooks.PlaybackRunning();
    // Sleeping is allowed only when nothing needs polling. A held part must repeat, a stored press
    // must be replayed and a pending tool tip must appear without new input, so those cases,
    // playback and the first turn just process what is queued.
    if (!first && !ControlPressActive && PendingPressWindow != window && !playback && !TooltipPending)
        plat::WaitEvents();
    else
        plat::DoEvents();
    if (UiHooks.KeepRenderWindowGoing) UiHooks.KeepRenderWindowGoing();
    if (!plat::WindowExists(window)) return false;
    if (PollControls(window)) {
        state = DialogCommandPending;
        DialogCommand = ControlCommand;
    }
    return true;
}

// One full turn: mouse, keyboard and close request each may set state and command, with the later
// ones overriding the earlier, and then the handler runs. Returns false when the loop is to end.
bool RunDialogTurn(const DialogLoopSpec& spec, bool first) {
    BeginDialogTurn(spec.window, first, spec.showMessages, DialogLoopState);
    // The window is shown only after prepare has run, so its contents are set up before it
    // appears.
    if (first) {
        if (spec.prepare) spec.prepare();
        plat::ShowWindow(spec.window, true);
    }
    if (KeyMessage == plat::kMsgKeyDown && KeyCode == plat::vk::F1 && UiHooks.ShowDialogHelp)
        UiHooks.ShowDialogHelp(spec.helpTopic);
    // HandleControlKeys resets both results first, so on a turn with a typed character the
    // keyboard decides.
    if (KeyMessage == plat::kMsgChar) HandleControlKeys(spec.window, DialogLoopState, DialogCommand);
    // The request is cleared as it is taken, so it reaches the handler once, as the dialog's close
    // command.
    if (DialogCloseRequested) {
        DialogCloseRequested = 0;
        DialogLoopState = DialogCommandPending;
        DialogCommand = static_cast<std::int16_t>(spec.closeCommand);
    }
    if (DialogLoopState == 0) return true;
    if (spec.handler) spec.handler();
    // The state is nonzero when the handler is called; the handler ends the loop by setting it to
    // 0. Turns without an event returned true above and never reach it.
    return DialogLoopState != 0;
}

void RunDialogLoop(const DialogLoopSpec& spec) {
    // True for a single turn, so prepare and showing the window happen once.
    bool first = true;
    while (RunDialogTurn(spec, first)) first = false;
}
