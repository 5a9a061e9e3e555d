// The keyboard focus, the active window and the mouse capture, with every change to them: the
// rest of the window system reads them through GetFocus, GetActiveWindow and GetCapture and
// changes them only through the functions here, so that the events they raise (Activate,
// Deactivate, GotFocus, LostFocus) and the focus a window gets back on activation stay in step.
#include <map>

#include "platform/ui/ui_internal.h"

namespace plat {
namespace ui_detail {

namespace {

struct FocusState {
    WindowId active = 0;   // a top-level window
    WindowId focus = 0;    // the active window or one of its descendants; 0 while none
    WindowId capture = 0;  // gets every mouse event while set
    // Top-level window -> the descendant that gets the focus when the window is activated again.
    std::map<WindowId, WindowId> remembered;
};

FocusState& F() {
    static FocusState state;
    return state;
}

void Send(WindowId id, EventKind kind) {
    Event e;
    e.kind = kind;
    e.window = id;
    Deliver(e);
}

// The focus a top-level window gets on activation: what it remembers while that can still take
// it, else the window itself.
WindowId FocusOnActivation(WindowId top) {
    auto it = F().remembered.find(top);
    WindowId r = it == F().remembered.end() ? 0 : it->second;
    return r && IsAncestor(top, r) && IsVisible(r) && IsInputEnabled(r) ? r : top;
}

}  // namespace

void ActivateTop(WindowId top) {
    auto& f = F();
    Win* w = Find(top);
    if (!w || (w->style & kStyleNoActivate) || f.active == top) return;
    WindowId oldActive = f.active, oldFocus = f.focus;
    f.active = top;
    f.focus = 0;
    if (oldActive && oldFocus && TopLevelOf(oldFocus) == oldActive) f.remembered[oldActive] = oldFocus;
    if (oldFocus && Find(oldFocus)) Send(oldFocus, EventKind::LostFocus);
    if (oldActive && Find(oldActive)) Send(oldActive, EventKind::Deactivate);
    if (f.active != top || !Find(top)) return;
    RaiseWithOwned(top);
    MarkDirty();
    Send(top, EventKind::Activate);
    if (f.active != top || !Find(top)) return;
    if (f.focus == 0) {
        f.focus = FocusOnActivation(top);
        Send(f.focus, EventKind::GotFocus);
    }
}

void ActivateNextAfter(WindowId gone, WindowId owner) {
    auto& f = F();
    Win* o = Find(owner);
    if (o && o->visible && o->enabled && o->show != ShowState::Minimized) {
        ActivateTop(owner);
        return;
    }
    for (WindowId t : S().topLevel) {
        Win* w = Find(t);
        if (t != gone && w && w->visible && w->enabled && !(w->style & kStyleNoActivate) &&
            w->show != ShowState::Minimized) {
            ActivateTop(t);
            return;
        }
    }
    f.active = 0;
    f.focus = 0;
}

void RememberFocus(WindowId top, WindowId focus) {
    if (Find(top) && Find(focus) && TopLevelOf(focus) == top) F().remembered[top] = focus;
}

FocusDeparture FocusLeavesDestroyed(WindowId window) {
    auto& f = F();
    FocusDeparture d{f.focus && IsAncestor(window, f.focus), f.active == window};
    if (d.hadFocus) {
        WindowId old = f.focus;
        f.focus = 0;
        if (old != window) Send(old, EventKind::LostFocus);
    }
    if (f.capture && IsAncestor(window, f.capture)) f.capture = 0;
    return d;
}

void FocusAfterDestroy(WindowId window, WindowId parent, WindowId owner, const FocusDeparture& d) {
    auto& f = F();
    for (auto it = f.remembered.begin(); it != f.remembered.end();)
        it = Find(it->first) && Find(it->second) ? std::next(it) : f.remembered.erase(it);
    if (d.wasActive) {
        f.active = 0;
        ActivateNextAfter(window, owner);
    } else if (d.hadFocus && parent) {
        WindowId top = TopLevelOf(parent);
        if (top == f.active) SetFocus(top);
    }
}

void FocusLeavesHidden(WindowId window) {
    auto& f = F();
    Win* w = Find(window);
    if (!w) return;
    if (f.focus && IsAncestor(window, f.focus) && w->parent) {
        WindowId old = f.focus;
        f.focus = TopLevelOf(window);
        Send(old, EventKind::LostFocus);
        if (f.focus) Send(f.focus, EventKind::GotFocus);
    }
    if (f.active == window) {
        Win* again = Find(window);
        ActivateNextAfter(window, again ? again->owner : 0);
        if (f.active == window) {  // nothing else to activate
            if (f.focus) Send(f.focus, EventKind::LostFocus);
            Send(window, EventKind::Deactivate);
            f.active = 0;
            f.focus = 0;
        }
    }
}

void FocusLeavesDisabled(WindowId window) {
    auto& f = F();
    if (f.focus && IsAncestor(window, f.focus) && f.focus != TopLevelOf(window)) {
        WindowId old = f.focus;
        f.focus = 0;
        Send(old, EventKind::LostFocus);
    }
    if (f.capture && IsAncestor(window, f.capture)) f.capture = 0;
}

void ResetFocus() { F() = FocusState{}; }

}  // namespace ui_detail

using namespace ui_detail;

void ActivateWindow(WindowId window) {
    WindowId top = TopLevelOf(window);
    Win* w = Find(top);
    if (!w || !w->visible) return;
    ActivateTop(top);
}

WindowId GetActiveWindow() { return F().active; }

void SetFocus(WindowId window) {
    auto& f = F();
    Win* w = Find(window);
    if (!w || f.focus == window) return;
    if (w->style & kStyleNoActivate) return;
    WindowId top = TopLevelOf(window);
    if (f.active != top) {
        f.remembered[top] = window;
        ActivateTop(top);
        if (f.focus == window || !Find(window)) return;
    }
    WindowId old = f.focus;
    f.focus = window;
    if (old && Find(old)) Send(old, EventKind::LostFocus);
    if (f.focus == window && Find(window)) Send(window, EventKind::GotFocus);
    MarkDirty();
}

WindowId GetFocus() { return F().focus; }

void SetCapture(WindowId window) {
    if (Find(window)) F().capture = window;
}
void ReleaseCapture() { F().capture = 0; }
WindowId GetCapture() { return F().capture; }

}  // namespace plat
