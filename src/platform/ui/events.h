#pragma once
// Events of the window system, the binding of event procedures per window and event kind, the
// event pump that modal loops call, the program-wide key preview, polled mouse and key state,
// mouse capture and the mouse pointer.
//
// Delivery: every event first reaches the window's class (WindowClass, window_class.h) and then,
// unless the class consumed it, the procedure bound to the window for that event kind (Bind).
// Events with a cancel switch (Close, key preview) report it back through Event::cancel.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

namespace plat {

enum class EventKind {
    Paint,          // area = the rectangle to paint (client coordinates); draw through WindowDC
    Resize,         // the client size changed: width, height
    Move,           // the window moved: x, y = new outer left and top in parent client coordinates
    Close,          // the user asks to close (close box, Alt+F4); set cancel to keep the window
    Activate,       // a top-level window became the active window
    Deactivate,     // it stopped being the active window
    GotFocus,
    LostFocus,
    MouseDown,      // button (one bit), shift, x, y (client), buttons (all held after the press)
    MouseUp,        // button released, shift, x, y, buttons (still held)
    MouseMove,      // buttons held, shift, x, y
    DblClick,       // second press of the left button within the double-click time; for a plain window
                    // in place of its MouseDown, for a window class after it (window_class.h)
    MouseWheel,     // delta (+120 per notch away from the user), keys (1 left, 2 right, 4 Shift,
                    // 8 Ctrl, 16 middle), x, y (client)
    KeyDown,        // key (virtual key), shift
    KeyUp,          // key, shift
    KeyPress,       // character: the typed character (code of the key layout's character)
    MenuCommand,    // a menu item of the window's menu bar was chosen: command
    DropFiles,      // files dropped on a window that accepts them: files, x, y
    SysColorChange, // the system colours changed (sent to every top-level window)
    DisplayChange,  // the screen size or depth changed (sent to every top-level window)
    EndSession,     // the session ends (sent to every top-level window)
    // Events raised by window classes of ready-made controls (window_class.h, RaiseEvent).
    Click,
    Change,
    Scroll,         // value = the new position after a scroll ended
    Scrolling,      // value = the position while a thumb is dragged
    User,           // free for a window class: command and value carry its meaning
    Timer,          // a timer of the window is due: command = the timer's id (window_class.h)
    Count
};

struct Event {
    EventKind kind = EventKind::Paint;
    WindowId window = 0;
    int x = 0, y = 0;           // client coordinates (mouse events, drops); Move: new position
    int button = 0;             // MouseDown/MouseUp: the button that changed (kLeftButton, ...)
    int buttons = 0;            // mouse buttons held (kLeftButton | kRightButton | kMiddleButton)
    int shift = 0;              // kShiftBit | kCtrlBit | kAltBit
    int keys = 0;               // MouseWheel key-state flags (1 left, 2 right, 4 Shift, 8 Ctrl, 16 middle)
    int delta = 0;              // MouseWheel turn
    int key = 0;                // KeyDown/KeyUp: virtual key code (keys.h)
    int character = 0;          // KeyPress: character code
    int width = 0, height = 0;  // Resize: new client size
    int command = 0;            // MenuCommand: item id; User: free
    int value = 0;              // Scroll, Scrolling, Change: free for the control
    Rect area;                // Paint: the rectangle to repaint (client coordinates)
    std::vector<std::string> files;  // DropFiles: full paths
    bool cancel = false;        // Close: set to keep the window open
    bool consumed = false;      // set by a window class to keep the event from the bound procedure
};

using EventHandler = std::function<void(Event&)>;

// Binds the procedure of a window for one event kind (replacing an earlier one); an empty
// handler unbinds. Bindings end with the window.
void Bind(WindowId window, EventKind kind, EventHandler handler);
bool IsBound(WindowId window, EventKind kind);

// ---- Pumping -------------------------------------------------------------------------------
// Waits until at least one event is there (the host's input, or events the window system made
// itself: paints, activation, ...), then handles every pending event. Paint events come last.
void WaitEvents();
// Handles every pending event and the host's input that is already there, without waiting.
void DoEvents();
// True while an event is waiting in the queue (not counting pending paints).
bool EventsPending();
// True while an event is waiting in the queue or the host says it holds input not fetched yet
// (Host::InputWaiting): a cheap check before a pump in a busy loop.
bool InputWaiting();

// ---- Key preview ---------------------------------------------------------------------------
// The program-wide key preview sees every key message (kMsgKeyDown, kMsgKeyUp, kMsgChar,
// kMsgSysKeyDown, kMsgSysKeyUp, kMsgSysChar) before the window with the focus gets it; code is the virtual
// key or the character. Setting cancel swallows the message.
using KeyPreviewHandler = std::function<void(int msg, int code, bool& cancel)>;
void SetKeyPreview(KeyPreviewHandler handler);

// ---- Polled state --------------------------------------------------------------------------
// State after the events handled so far: mouse buttons (kLeftButton | ...), modifier keys
// (kShiftBit | ...), whether a key is held, the cursor position in screen coordinates.
int MouseButtons();
// The latest mouse button press the window system took, wherever it went: presses counted so
// far, the button and the screen point. A loop that polls the buttons can see from it a press
// that came and went between two of its turns.
struct MousePress {
    unsigned count = 0;
    int button = 0;
    Point at;
};
MousePress LastMousePress();
int ModifierState();
bool KeyHeld(int virtualKey);
Point CursorPos();
// Moves the pointer (as the user would), sending MouseMove to the window under it.
void SetCursorPos(int x, int y);
// The window under a screen point: the innermost visible child; 0 over the desktop.
WindowId WindowFromPoint(int x, int y);

// ---- Capture -------------------------------------------------------------------------------
// While a window holds the capture, every mouse event goes to it (coordinates relative to its
// client area, also outside it) until it is released.
void SetCapture(WindowId window);
void ReleaseCapture();
WindowId GetCapture();

// ---- Mouse pointer -------------------------------------------------------------------------
enum class CursorShape { Arrow = 0, IBeam = 1, Wait = 2, Cross = 3, SizeWE = 4, AppStarting = 5,
                         SizeNS = 6, SizeNWSE = 7, SizeNESW = 8, SizeAll = 9 };
// The pointer a window shows while the mouse is over its client area (default Arrow).
void SetWindowCursor(WindowId window, CursorShape shape);
CursorShape GetWindowCursor(WindowId window);
// The application-wide busy pointer: while set, it overrides every window's pointer.
void SetBusyCursor(bool on, CursorShape shape = CursorShape::Wait);
bool BusyCursorOn();
// The pointer shown now (busy pointer, sizing arrows over a frame, or the window's own).
CursorShape CurrentCursor();

}  // namespace plat
