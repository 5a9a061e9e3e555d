#pragma once
// Window classes: the behaviour of a kind of window (a ready-made control, a common dialog)
// written in a file of its own without touching the window system.
//
// How to add one: derive from WindowClass, keep the control's state in the derived object, and
// create the window with WindowParams::windowClass set to a std::make_shared of it (usually as a
// child window, kStyleBorder or kStyleSunkenEdge for the frame). The window system then calls
// HandleEvent for every event of that window before the procedure the program bound with Bind:
//   - Paint: draw the client area through WindowDC(e.window) (the area is already erased with
//     the background colour when the invalidation asked for it);
//   - MouseDown/MouseMove/MouseUp/DblClick/MouseWheel, KeyDown/KeyPress/KeyUp, GotFocus/LostFocus,
//     Resize, ...: update the state, InvalidateRect what changed, use SetCapture for drags;
//   - set e.consumed to keep an event from the bound procedure (a list box that handles the
//     arrow keys itself, for instance).
// The control reports to the program by raising its own events (Click, Change, Scroll,
// Scrolling, ...) with RaiseEvent, which reaches only the bound procedure. A modal dialog is a
// top-level window with a class of its own run through ModalOwner (modal.h), which disables the
// owner and gives it back its focus (see message_box.cpp for a complete example: buttons, keys,
// result).
#include "platform/ui/events.h"

namespace plat {

class WindowClass {
public:
    virtual ~WindowClass() = default;
    // Sees every event of the window first; may set e.consumed or e.cancel.
    virtual void HandleEvent(Event& e) = 0;
    // Whether a click gives the window the keyboard focus (edit boxes, list boxes: yes).
    virtual bool WantsFocus() const { return true; }
    // The second press of a double click: with false (the default) the window gets MouseDown and
    // then DblClick; with true only DblClick, as plain windows do (the classic form events:
    // MouseDown, MouseUp, DblClick, MouseUp). Surfaces whose procedures the program binds
    // (frames) answer true; controls that count presses (arrows, buttons) keep false.
    virtual bool DoubleClickReplacesPress() const { return false; }
    // Called once just before the window is destroyed (the handle is still valid).
    virtual void Destroying(WindowId window) {}
};

// Sends an event to the procedure bound to the window for e.kind only (the class is not asked);
// e.window is set to window. Does nothing when no procedure is bound.
void RaiseEvent(WindowId window, Event& e);
// Sends an event through the full delivery: the window's class, then the bound procedure.
void SendEvent(WindowId window, Event& e);
// Puts an event at the end of the queue (delivered at the next pump with SendEvent).
void PostEvent(WindowId window, const Event& e);

// Timers for window classes (the auto-repeat of a held scroll arrow, for instance): while set,
// the window gets a Timer event with command = id every interval milliseconds of the tick count,
// delivered by the pump; a waiting loop wakes up for it. Setting an existing id restarts it.
void SetTimer(WindowId window, int id, int intervalMs);
void KillTimer(WindowId window, int id);

}  // namespace plat
