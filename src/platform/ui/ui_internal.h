#pragma once
// State shared by the window system's own files (not for use outside src/platform/ui).
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/events.h"
#include "platform/ui/menu.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"

namespace plat {

class Bitmap;
class Dc;

namespace ui_detail {

// Device contexts made by the drawing layer go back through DeleteDc.
struct DcDeleter {
    void operator()(Dc* dc) const;
};
using DcPtr = std::unique_ptr<Dc, DcDeleter>;

// Where a screen point lies on a window.
enum class Hit { None, Client, Caption, CloseBox, MaxBox, MinBox, MenuBar, Border,
                 Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

struct Win {
    WindowId id = 0;
    WindowId parent = 0;
    WindowId owner = 0;
    unsigned style = 0;
    Rect rect;                 // outer, in parent client (screen) coordinates
    Rect restored;             // outer rectangle of the normal state
    std::string title, name;
    bool visible = true;
    bool enabled = true;
    ShowState show = ShowState::Normal;
    ColorRef background = 0;
    MenuId menu = 0;
    CursorShape cursor = CursorShape::Arrow;
    bool acceptFiles = false;
    std::shared_ptr<WindowClass> cls;
    std::vector<WindowId> children;   // top to bottom
    Rect invalid;                   // pending paint area (client coordinates)
    bool eraseInvalid = false;
    std::unique_ptr<Bitmap> bitmap;   // client pixels
    DcPtr dc;
    std::array<EventHandler, static_cast<int>(EventKind::Count)> handlers;
    long createOrder = 0;
};

struct MenuData {
    MenuId id = 0;
    bool bar = false;
    std::vector<MenuItem> items;
};

struct TimerEntry {
    WindowId window = 0;
    int id = 0;
    int interval = 0;
    long long due = 0;
};

struct State {
    bool ready = false;
    bool shuttingDown = false;         // no events are delivered while everything is torn down
    int screenW = 1280, screenH = 1024;
    std::map<WindowId, std::unique_ptr<Win>> windows;
    std::vector<WindowId> topLevel;   // top to bottom
    WindowId nextId = 1;
    long createCounter = 0;
    std::map<MenuId, MenuData> menus;
    MenuId nextMenu = 1;
    std::deque<Event> events;
    std::deque<RawInput> input;
    std::vector<TimerEntry> timers;
    KeyPreviewHandler keyPreview;
    // polled state
    int buttons = 0;
    MousePress lastPress;
    std::array<bool, 256> keys{};
    Point cursor{0, 0};
    CursorShape cursorShown = CursorShape::Arrow;
    bool busy = false;
    CursorShape busyShape = CursorShape::Wait;
    // double-click detection
    long long lastClickTime = -1000000;
    Point lastClickPos{-100, -100};
    WindowId lastClickWindow = 0;
    // non-client drags (moving and sizing by the frame)
    WindowId ncDragWindow = 0;
    Hit ncDragHit = Hit::None;
    Point ncDragStart;
    Rect ncDragRect;
    WindowId ncPressWindow = 0;       // a caption box pressed
    WindowId pressWindow = 0;         // the window a button went down in (gets moves and the release)
    bool altAlone = false;            // Alt went down and nothing else since
    // Modal windows (message boxes, common dialogs) while they run, outermost first: their keys
    // belong to them alone and pass no key preview.
    std::vector<WindowId> modalRuns;
    // Keys pressed in a modal window that closed before they were let go: their repeats, their
    // characters and their release reach no window.
    std::array<bool, 256> keysOfClosedModal{};
    bool lastKeyOfClosedModal = false;  // the last key to go down was such a key
    Hit ncPressHit = Hit::None;
    // mouse-move tracking of the window under the pointer for hover
    bool screenDirty = true;
    long compositions = 0;
    std::unique_ptr<Bitmap> screen;
    DcPtr screenDc;
    Host* host = nullptr;
    int menuLoopDepth = 0;
    int sentinelMenuBar = 0;          // bar navigation request: window whose bar opens
};

State& S();
Win* Find(WindowId id);
WindowId TopLevelOf(WindowId id);
bool IsAncestor(WindowId ancestor, WindowId w);  // ancestor == w counts
std::vector<WindowId>& SiblingList(Win& w);

// Frame layout (window coordinates: outer rectangle's top-left at 0,0).
int FrameThickness(unsigned style);
int CaptionHeightOf(unsigned style);
Rect ClientRectInWindow(const Win& w);
Rect CaptionRectInWindow(const Win& w);
Rect MenuBarRectInWindow(const Win& w);
Rect CaptionBoxRect(const Win& w, Hit box);   // empty when the window has no such box
Point WindowOriginOnScreen(const Win& w);     // outer top-left in screen coordinates
Rect ClipOnScreen(const Win& w);              // the part of the screen the window may cover
Hit HitTest(const Win& w, int sx, int sy);      // screen point over the window's outer rectangle

void ResizeBitmap(Win& w);
void Deliver(Event& e);                         // class first, then the bound procedure
void Post(const Event& e);
void MarkDirty();
void RaiseWithOwned(WindowId top);              // raises a window with the top-level windows it owns

// Focus, activation and capture (focus.cpp holds them; nothing else changes them).
void ActivateTop(WindowId top);
// Activates the owner of a window that goes away, else the topmost window that can be active.
void ActivateNextAfter(WindowId gone, WindowId owner);
// The descendant a top-level window gives the focus to when it is activated next.
void RememberFocus(WindowId top, WindowId focus);
// A window about to leave the table (its children and owned windows already gone) loses the
// focus and the capture; once it is gone the focus moves on.
struct FocusDeparture {
    bool hadFocus = false, wasActive = false;
};
FocusDeparture FocusLeavesDestroyed(WindowId window);
void FocusAfterDestroy(WindowId window, WindowId parent, WindowId owner, const FocusDeparture& d);
void FocusLeavesHidden(WindowId window);     // a hidden child's focus goes to its top-level window
void FocusLeavesDisabled(WindowId window);
void ResetFocus();

void DrawNonClient(Win& w, Dc& dc, const Rect& clip);
void DrawMenuBarItems(Win& w, Dc& dc, const Rect& bar, int highlighted, bool open);
void RouteInput(const RawInput& in);
// Ends a move or size of a window by its frame, and a press on a caption box, that are under way:
// a modal window takes the mouse from here on.
void EndFrameActions();
bool HandleMenuKey(const RawInput& in);         // Alt and accelerator navigation of menu bars
bool MenuTrackerInput(const RawInput& in);      // input while a menu is open; false when none is
void RequestClose(WindowId window);             // the Close event; destroys unless cancelled
bool PaintPending();
void DeliverPaints();
void UpdateCursorShape();
void OpenMenuBar(WindowId window, int index, bool fromKeyboard, bool openPopup);
int MenuBarHighlight(WindowId window);         // bar item shown selected, -1 none
bool MenuBarOpen(WindowId window);
void ResetMenus();
void ResetMessageBoxes();
long long NowMs();
WindowId MainAppWindow();                       // the oldest top-level window

}  // namespace ui_detail
}  // namespace plat
