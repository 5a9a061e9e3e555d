#pragma once
// The turn that every dialog, editor and tool loop runs, and the input of the drawn controls:
// hit testing (PollControls), press tracking with auto-repeat (TrackControlClick), Enter and
// "&" accelerator letters (HandleControlKeys), the hover highlight and the pointer shape.
#include <array>
#include <cstdint>
#include <functional>

#include "platform/ui/ui_types.h"

// ---- Results and requests, one set for the whole program ----------------------------------
inline std::int16_t DialogLoopState = 0;     // 273 = a command is pending, 0 = none
inline std::int16_t DialogCommand = 0;       // command to dispatch on; -1 after an accelerator chose a field
inline std::uint8_t DialogCloseRequested = 0;  // set by the close events of the dialog windows
inline std::int32_t KeyMessage = 0;          // 256 key down, 257 up, 258 character, 260/261 system keys
inline std::int32_t KeyCode = 0;             // key or character code of KeyMessage
inline std::uint8_t KeepKeyEvent = 0;        // an accelerator chose a field: the next poll edits it
inline std::array<std::int32_t, 2> CursorPos{};  // left in client coordinates of the polled window

// ---- Press tracking ------------------------------------------------------------------------
inline std::uint8_t ControlPressActive = 0;  // a press on a control is tracked; loops poll meanwhile
inline std::int32_t TrackedSlot = 0;
inline plat::WindowId TrackedWindow = 0;
inline std::uint8_t PressedDrawn = 0;        // the tracked part is drawn pressed
inline std::int32_t RepeatCount = 0;         // reports of the current auto-repeating press (at most 11)
inline double LastRepeatTick = 0;
inline double RepeatDelay = 0;               // 0 = report at once
inline std::uint8_t ButtonHeldOutside = 0;   // a button went down off the controls; no press until all are up
// A left press that ended a field's edit (screen point): the window's next poll takes it as a
// press there, so that the control it hit acts as on any click, although the button may be up
// again by then. 0 = none.
inline plat::WindowId PendingPressWindow = 0;
inline plat::Point PendingPressAt{};
inline std::uint8_t HoverShown = 0;
inline std::int32_t HoverSlot = 0;
inline plat::WindowId HoverWindow = 0;

// The state value of a pending command.
inline constexpr std::int16_t DialogCommandPending = 273;

// True when a control of the window reported this turn; ControlCommand, ControlPartHit and
// FieldValue or FieldText then hold the report. Also keeps the hover highlight and the tool tip.
bool PollControls(plat::WindowId window);
// The press on one control during one turn; called by PollControls.
bool TrackControlClick(plat::WindowId window, int slot, int command, int kind, int buttons);
// A character key (KeyMessage 258): Enter chooses the default button, a letter the first enabled
// control whose caption marks it with "&". Sets state 0 and command -1, then 273 and the command.
void HandleControlKeys(plat::WindowId window, std::int16_t& state, std::int16_t& command);
// Draws, keeps or removes the hover highlight; slot 0 removes it.
void HighlightHoveredControl(plat::WindowId window, int slot, int kind, int buttons);
// The pointer over the controls of a window: I-beam over value boxes, sizing arrows over knobs.
void UpdateControlPointer(plat::WindowId window);

// ---- The loop turn -------------------------------------------------------------------------
// What a dialog gives its loop: its window, help topic and close command, its one-time
// preparations (run on the first turn, before the window is shown) and its handler. The handler
// is called with DialogLoopState 273 and dispatches on DialogCommand; setting DialogLoopState to
// 0 ends the loop.
struct DialogLoopSpec {
    plat::WindowId window = 0;
    int helpTopic = 0;
    int closeCommand = 0;
    bool showMessages = true;  // false: the queued messages wait for another loop
    std::function<void()> prepare;
    std::function<void()> handler;
};

// The start every dialog loop's turn shares: `state` and DialogCommand cleared (the key too
// unless KeepKeyEvent), the queued messages shown when asked, the events waited for (only let
// through on the first turn, while a press or a tip runs or a playback plays), the render
// window kept going, and a control's report taken into `state` (273) and DialogCommand. False
// when the window no longer exists (nothing is polled then).
bool BeginDialogTurn(plat::WindowId window, bool first, bool showMessages, std::int16_t& state);
// One turn of a dialog loop; first is true on the first turn. Returns false when the loop ends.
bool RunDialogTurn(const DialogLoopSpec& spec, bool first);
// Runs turns until the handler ends the loop.
void RunDialogLoop(const DialogLoopSpec& spec);
