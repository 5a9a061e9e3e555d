#pragma once
// Windows of the in-process window system: top-level windows on the screen and child windows
// inside a parent's client area, with z-order, show states, activation, focus, enabling,
// invalidation and painting through a device context.
//
// Coordinates: a top-level window's outer rectangle is in screen coordinates, a child's in its
// parent's client coordinates. The client area lies inside the frame, caption and menu bar that
// the window system draws itself. Each window keeps its client pixels in a bitmap of its own;
// the screen is composed from them, so a window's drawing never spills onto another window.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/ui_types.h"

namespace plat {

class Bitmap;
class Dc;
class WindowClass;

// Window styles (bit flags).
enum WindowStyle : unsigned {
    kStyleCaption = 1u << 0,       // title bar
    kStyleSysMenu = 1u << 1,       // close box in the title bar
    kStyleSizingBorder = 1u << 2,  // thick frame the user can drag to size the window
    kStyleMinimizeBox = 1u << 3,
    kStyleMaximizeBox = 1u << 4,
    kStyleBorder = 1u << 5,        // thin one-pixel border (controls)
    kStyleDialogFrame = 1u << 6,   // fixed frame of dialog windows
    kStyleToolWindow = 1u << 7,    // small title bar
    kStyleNoActivate = 1u << 8,    // never becomes active or takes the focus (tool tips)
    kStyleClipChildren = 1u << 9,  // accepted for compatibility: children are always clipped
    kStyleClipSiblings = 1u << 10, // likewise
    kStyleSunkenEdge = 1u << 11,   // two-pixel sunken edge (frames, list boxes, edit boxes)
    kStyleTopmost = 1u << 12,      // stays above the other top-level windows
    kStyleNoFocus = 1u << 13,      // a click does not give it the keyboard focus
};
// The usual main-window and dialog combinations.
constexpr unsigned kStyleOverlapped = kStyleCaption | kStyleSysMenu | kStyleSizingBorder |
                                      kStyleMinimizeBox | kStyleMaximizeBox;
constexpr unsigned kStyleDialog = kStyleCaption | kStyleSysMenu | kStyleDialogFrame;

enum class ShowState { Normal = 0, Maximized = 1, Minimized = 2 };

struct WindowParams {
    WindowId parent = 0;       // 0: a top-level window
    WindowId owner = 0;        // top-level only: owned windows stay above their owner
    unsigned style = kStyleOverlapped;
    Rect rect;               // outer rectangle (screen for top-level, parent client for a child)
    std::string title;
    std::string name;          // optional name to find the window by (FindWindowByName)
    bool visible = true;
    ShowState show = ShowState::Normal;
    ColorRef background = 0x00D8E9EC;  // fills invalidated areas before Paint (system button face)
    std::shared_ptr<WindowClass> windowClass;  // optional behaviour (controls, dialogs)
};

// Creates a window; returns 0 when the parent or owner does not exist. The window gets a Resize
// and a Paint event; a visible top-level window that can be activated becomes active.
WindowId CreateWindow(const WindowParams& params);
// Destroys the window, its children and the top-level windows it owns, without asking (the
// Close event is the user's request; this is the program's decision).
void DestroyWindow(WindowId window);
bool WindowExists(WindowId window);

WindowId GetParent(WindowId window);
WindowId GetOwner(WindowId window);
unsigned GetStyle(WindowId window);
void SetStyle(WindowId window, unsigned style);  // re-lays the frame out
WindowClass* GetWindowClass(WindowId window);
std::string GetWindowName(WindowId window);
WindowId FindWindowByName(const std::string& name);

void SetTitle(WindowId window, const std::string& title);
std::string GetTitle(WindowId window);
void SetBackground(WindowId window, ColorRef color);  // invalidates the client area
ColorRef GetBackground(WindowId window);

// Geometry. Outer rectangle in parent (screen) coordinates; client rectangle in its own client
// coordinates (left = top = 0); the client area's place within the outer rectangle.
Rect GetWindowRect(WindowId window);
Rect GetClientRect(WindowId window);
Rect GetClientAreaOnScreen(WindowId window);
// Moves and sizes a window by its outer rectangle (Move and Resize events follow as needed).
void MoveWindow(WindowId window, int left, int top, int width, int height, bool repaint = true);
// The outer size that gives a client area of the given size with this style and a menu bar.
Point OuterSizeForClient(unsigned style, bool hasMenu, int clientWidth, int clientHeight);
Point ClientToScreen(WindowId window, Point p);
Point ScreenToClient(WindowId window, Point p);
// The rectangle a normal (restored) window comes back to.
Rect GetRestoredRect(WindowId window);
void SetRestoredRect(WindowId window, const Rect& rect);

// Show state and visibility.
void ShowWindow(WindowId window, bool visible);           // hiding an active window activates the next
void ShowWindowNoActivate(WindowId window);               // shows without activating (tool tips)
bool IsVisible(WindowId window);                          // itself and all its parents shown
void SetShowState(WindowId window, ShowState state);      // minimise, maximise, restore
ShowState GetShowState(WindowId window);
bool IsMinimized(WindowId window);
bool IsMaximized(WindowId window);

// Z-order: siblings are kept from top to bottom.
void BringToTop(WindowId window);  // raises among its siblings; a top-level window is activated
WindowId TopChild(WindowId parent);                 // topmost visible child, 0 when none
WindowId NextSibling(WindowId window);              // next lower sibling, 0 at the bottom
WindowId FirstChild(WindowId parent);               // topmost child, visible or not
WindowId TopWindow();                               // topmost visible top-level window
// Arrange the visible children of a parent that have a caption: cascade them, tile them in a
// grid that fills the client area (minimised ones excluded), and line the minimised ones up
// along the bottom of the parent.
void CascadeChildren(WindowId parent);
void TileChildren(WindowId parent);
void ArrangeMinimizedChildren(WindowId parent);

// Enabling: a disabled window and everything inside it get no mouse or key input (modal
// dialogs disable their owner).
void EnableWindow(WindowId window, bool enabled);
bool IsEnabled(WindowId window);          // itself
bool IsInputEnabled(WindowId window);     // itself and all its parents
// Whether a control draws itself as enabled: itself and its parents below its top-level window
// (a window disabled by a modal dialog keeps the look of its controls).
bool LooksEnabled(WindowId window);

// Activation and focus. The active window is a top-level window; the focus is the active window
// or one of its descendants. A top-level window activated again gives the focus back to the
// descendant that had it when it was deactivated (while that can still take it).
void ActivateWindow(WindowId window);     // activates the window's top-level window
WindowId GetActiveWindow();
void SetFocus(WindowId window);           // activates its top-level window too
WindowId GetFocus();
// Files dropped on the window reach its DropFiles event only while it accepts them.
void AcceptFiles(WindowId window, bool accept);
bool AcceptsFiles(WindowId window);

// Painting. Invalidating queues a Paint event for the area (the whole client area when rect is
// null); with erase the area is first filled with the window's background colour.
void InvalidateRect(WindowId window, const Rect* rect, bool erase = true);
void ValidateRect(WindowId window, const Rect* rect);
bool HasPendingPaint(WindowId window);
// Sends the pending Paint event of the window now (and of its children).
void UpdateWindow(WindowId window);
// The device context of the window's client area; it lives as long as the window and keeps its
// state (pens, colours, clip) between calls. Its bitmap is the window's client pixels.
Dc& WindowDC(WindowId window);
Bitmap& WindowBitmap(WindowId window);
// Reads one client pixel (0x00RRGGBB), or 0 outside.
std::uint32_t GetWindowPixel(WindowId window, int x, int y);

}  // namespace plat
