// Turns the host's input into window events: the window under the pointer, capture, activation
// and focus on a press, double clicks, moving and sizing windows by their frames, caption boxes,
// keys through the key preview to the focus window, the wheel and dropped files.
#include <algorithm>
#include <cstdlib>

#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/ui_internal.h"

namespace plat::ui_detail {

// The point is converted to the target's client coordinates, so with the capture set or a button
// held, x and y can be negative or lie past the client area. The buttons are the state after the
// change: releasing the sole held button gives a MouseUp with buttons 0, and callers put the
// changed button into e.button themselves.
static Event MouseEventFor(EventKind kind, WindowId target, int sx, int sy) {
    Event e;
    e.kind = kind;
    e.window = target;
    Point c = ScreenToClient(target, Point{sx, sy});
    e.x = c.x;
    e.y = c.y;
    e.buttons = S().buttons;
    e.shift = ModifierState();
    return e;
}

// The Close handler can veto by setting cancel on the event. It can also destroy the window
// itself, so the window is looked up again before DestroyWindow.
void RequestClose(WindowId window) {
    if (!Find(window)) return;
    Event e;
    e.kind = EventKind::Close;
    e.window = window;
    Deliver(e);
    if (!e.cancel && Find(window)) DestroyWindow(window);
}

// Follows ownership down to the innermost visible and enabled window. If A owns B and B owns C,
// and both B and C qualify, the result for A is C. The result is 0 when no owned window qualifies.
static WindowId ModalOwnedBy(WindowId top) {
    for (WindowId t : S().topLevel) {
        Win* w = Find(t);
        if (w && w->owner == top && w->visible && w->enabled) {
            WindowId deeper = ModalOwnedBy(t);
            return deeper ? deeper : t;
        }
    }
    return 0;
}

// Records what a left press on the frame started; t must be a live window. Caption and edge
// presses begin a drag that UpdateNcDrag carries on, while a press on a box is acted on at the
// release, in FinishNcPress.
static void StartNcAction(WindowId t, Hit h, int x, int y) {
    auto& st = S();
    Win* w = Find(t);
    switch (h) {
        case Hit::Caption:
            // A minimized or maximized window is not dragged by its caption.
            if (w->show == ShowState::Normal) {
                st.ncDragWindow = t;
                st.ncDragHit = h;
                st.ncDragStart = Point{x, y};
                st.ncDragRect = w->rect;
            }
            break;
        case Hit::Left: case Hit::Right: case Hit::Top: case Hit::Bottom:
        case Hit::TopLeft: case Hit::TopRight: case Hit::BottomLeft: case Hit::BottomRight:
            st.ncDragWindow = t;
            st.ncDragHit = h;
            st.ncDragStart = Point{x, y};
            st.ncDragRect = w->rect;
            break;
        case Hit::CloseBox: case Hit::MaxBox: case Hit::MinBox:
            st.ncPressWindow = t;
            st.ncPressHit = h;
            break;
        default: break;
    }
}

static void UpdateNcDrag(int x, int y) {
    auto& st = S();
    Win* w = Find(st.ncDragWindow);
    if (!w) { st.ncDragWindow = 0; return; }
    // The offset is measured from the press and applied to the rectangle of that moment, not to
    // the last move. With left 100, right 300 and a minimum width of 120, an offset of -150 stops
    // the right edge at 220, and going back to -50 puts it at 250, under the pointer again.
    int dx = x - st.ncDragStart.x, dy = y - st.ncDragStart.y;
    Rect r = st.ncDragRect;
    // Leaves room for three caption buttons, both side frames and 24 pixels more, whichever boxes
    // the window really has.
    const int minW = 3 * GetSystemMetric(Metric::CaptionButtonWidth) + 2 * FrameThickness(w->style) + 24;
    const int minH = CaptionHeightOf(w->style) + 2 * FrameThickness(w->style);
    switch (st.ncDragHit) {
        case Hit::Caption: r = r.Offset(dx, dy); break;
        default: {
            Hit h = st.ncDragHit;
            // A corner matches one horizontal and one vertical test, so two edges move. The
            // opposite edges stay where they were and serve as the limit for the minimum size.
            if (h == Hit::Left || h == Hit::TopLeft || h == Hit::BottomLeft) r.left = std::min(r.left + dx, r.right - minW);
            if (h == Hit::Right || h == Hit::TopRight || h == Hit::BottomRight) r.right = std::max(r.right + dx, r.left + minW);
            if (h == Hit::Top || h == Hit::TopLeft || h == Hit::TopRight) r.top = std::min(r.top + dy, r.bottom - minH);
            if (h == Hit::Bottom || h == Hit::BottomLeft || h == Hit::BottomRight) r.bottom = std::max(r.bottom + dy, r.top + minH);
        }
    }
    if (r != w->rect) MoveWindow(w->id, r.left, r.top, r.Width(), r.Height());
}

// Drops a drag or box press in progress. Clearing the window ids is enough, because the hit, start
// point and rectangle are read only after the id has been checked.
void EndFrameActions() {
    auto& st = S();
    st.ncDragWindow = 0;
    st.ncPressWindow = 0;
}

static void FinishNcPress(int x, int y) {
    auto& st = S();
    WindowId t = st.ncPressWindow;
    Hit h = st.ncPressHit;
    // Cleared before acting, so that handlers run by the close or the change of state find no box
    // press pending.
    st.ncPressWindow = 0;
    Win* w = Find(t);
    // The press counts only if the pointer is still on the same box of an enabled window; sliding
    // off before the release cancels it.
    if (!w || HitTest(*w, x, y) != h || !IsInputEnabled(t)) return;
    if (h == Hit::CloseBox) RequestClose(t);
    else if (h == Hit::MinBox) SetShowState(t, w->show == ShowState::Minimized ? ShowState::Normal : ShowState::Minimized);
    else if (h == Hit::MaxBox) SetShowState(t, w->show == ShowState::Maximized ? ShowState::Normal : ShowState::Maximized);
}

// Besides answering, it records the press for the next comparison, so it must be called once per
// press. Time and distances are compared inclusively: with a width of 4, presses at x 100 and 104
// can pair, while 100 and 105 cannot.
static bool IsDoubleClick(WindowId t, int x, int y) {
    auto& st = S();
    long long now = NowMs();
    bool dbl = t == st.lastClickWindow && now - st.lastClickTime <= GetSystemMetric(Metric::DoubleClickTime) &&
               std::abs(x - st.lastClickPos.x) <= GetSystemMetric(Metric::DoubleClickWidth) &&
               std::abs(y - st.lastClickPos.y) <= GetSystemMetric(Metric::DoubleClickHeight);
    if (dbl) {
        // Forgets the pair, so that a quick third press counts as a first press and not as another
        // double click.
        st.lastClickWindow = 0;
        st.lastClickTime = -1000000;
    } else {
        st.lastClickWindow = t;
        st.lastClickTime = now;
        st.lastClickPos = Point{x, y};
    }
    return dbl;
}

static void DeliverPress(WindowId t, const RawInput& in) {
    // The button is tested first, so presses of other buttons leave the double click record
    // untouched.
    bool dbl = in.button == kLeftButton && IsDoubleClick(t, in.x, in.y);
    Win* w = Find(t);
    // Plain windows follow the classic form events: the second press of a double click is
    // the DblClick. Window classes get the press too unless they ask otherwise.
    bool replace = dbl && w && (!w->cls || w->cls->DoubleClickReplacesPress());
    // A double click on a plain window therefore yields MouseDown, MouseUp, DblClick, MouseUp. A
    // class that does not replace the press gets a second MouseDown just before the DblClick.
    if (!replace) {
        Event e = MouseEventFor(EventKind::MouseDown, t, in.x, in.y);
        e.button = in.button;
        Deliver(e);
    }
    // The MouseDown handler may have destroyed the window.
    if (dbl && Find(t)) {
        Event d = MouseEventFor(EventKind::DblClick, t, in.x, in.y);
        d.button = in.button;
        Deliver(d);
    }
}

// The window whose client area lies under the point; 0 when the point is over none.
static WindowId ClientWindowAt(int x, int y) {
    // WindowFromPoint can return a window whose frame is under the point; the hit test turns that
    // into 0, so moves over a title bar raise no MouseMove.
    WindowId t = WindowFromPoint(x, y);
    Win* w = Find(t);
    return w && HitTest(*w, x, y) == Hit::Client ? t : 0;
}

static void MouseDownInput(const RawInput& in) {
    auto& st = S();
    st.buttons |= in.button;
    // Recorded before any routing, so presses that reach no window count too. The running count
    // tells two presses with the same button at the same place apart.
    st.lastPress = MousePress{st.lastPress.count + 1, in.button, Point{in.x, in.y}};
    // A click while Alt is down means that releasing Alt must not open the menu bar.
    st.altAlone = false;
    // The capturing window gets the press wherever it falls, with no activation, focus change or
    // frame handling.
    if (GetCapture()) {
        DeliverPress(GetCapture(), in);
        return;
    }
    // A further button pressed while another is held goes to the window of the first press. With
    // left held and right pressed, buttons is 3, and without the right bit it is 1, so this branch
    // is taken.
    if (st.pressWindow && Find(st.pressWindow) && (st.buttons & ~in.button)) {
        DeliverPress(st.pressWindow, in);
        return;
    }
    WindowId t = WindowFromPoint(in.x, in.y);
    if (!t) return;
    WindowId top = TopLevelOf(t);
    if (!IsInputEnabled(t)) {
        // A disabled window takes neither the press nor the activation; instead the window it is
        // waiting for, if there is one, is brought forward.
        if (WindowId modal = ModalOwnedBy(top)) BringToTop(modal);
        return;
    }
    Win* tw = Find(top);
    if (!(tw->style & kStyleNoActivate)) {
        // Collects the captioned child windows from t outward, leaving out the top-level window.
        // They are kept as ids and each is moved to the front of its sibling list, outermost
        // first.
        std::vector<WindowId> raise;
        for (Win* a = Find(t); a && a->parent; a = Find(a->parent))
            if (a->style & kStyleCaption) raise.push_back(a->id);
        for (auto it = raise.rbegin(); it != raise.rend(); ++it) {
            Win* a = Find(*it);
            auto& sib = SiblingList(*a);
            sib.erase(std::remove(sib.begin(), sib.end(), *it), sib.end());
            sib.insert(sib.begin(), *it);
            MarkDirty();
        }
        ActivateWindow(top);
        // Needed as well as the activation, because ActivateTop returns at once, without raising,
        // when the window is already active.
        BringToTop(top);
    }
    // Activation runs handlers that may have destroyed or moved the window, so it is found again
    // and the hit test is made only now.
    Win* w = Find(t);
    if (!w) return;
    Hit h = HitTest(*w, in.x, in.y);
    if (h == Hit::Client) {
        bool wantsFocus = !(w->style & (kStyleNoFocus | kStyleNoActivate)) && !(Find(top)->style & kStyleNoActivate) &&
                          (!w->cls || w->cls->WantsFocus());
        // The focus moves before the press is delivered, so the old window's LostFocus handler has
        // run by the time this one gets MouseDown.
        if (wantsFocus && GetFocus() != t) SetFocus(t);
        if (!Find(t)) return;
        // Set before the delivery, so that moves and releases taken in while the handler runs
        // already go to this window. It stays set until no button is held.
        st.pressWindow = t;
        DeliverPress(t, in);
        return;
    }
    if (in.button != kLeftButton) return;
    // A press on the frame of a child window with a title bar (a viewport window) makes it the
    // active child, as a press in its client area does: its close box then closes it.
    if (w->parent && (w->style & kStyleCaption) && !(w->style & (kStyleNoFocus | kStyleNoActivate)) &&
        !(Find(top)->style & kStyleNoActivate) && !IsAncestor(t, GetFocus())) {
        // Reached only when the focus is outside this child; a press on the title bar of the
        // active child leaves the focus on the control inside it.
        SetFocus(t);
        w = Find(t);
        if (!w) return;
    }
    // The second press toggles the state and starts no drag. On a normal window without a maximize
    // box it does nothing, but is still used up.
    if (h == Hit::Caption && IsDoubleClick(t, in.x, in.y)) {
        if (w->show == ShowState::Minimized) SetShowState(t, ShowState::Normal);
        else if (w->style & kStyleMaximizeBox)
            SetShowState(t, w->show == ShowState::Maximized ? ShowState::Normal : ShowState::Maximized);
        return;
    }
    if (h == Hit::MenuBar) {
        for (int i = 0; i < MenuItemCount(w->menu); ++i)
            if (MenuBarItemScreenRect(t, i).Contains(in.x, in.y)) {
                // Does not return until the menu loop has ended, and a command may have destroyed
                // the window by then, so nothing here touches it afterwards.
                OpenMenuBar(t, i, false, true);
                return;
            }
        return;
    }
    StartNcAction(t, h, in.x, in.y);
}

static void MouseUpInput(const RawInput& in) {
    auto& st = S();
    st.buttons &= ~in.button;
    if (st.ncDragWindow) {
        // Releasing another button during a drag leaves the drag running while the left button is
        // down.
        if (!(st.buttons & kLeftButton)) st.ncDragWindow = 0;
        return;
    }
    if (st.ncPressWindow) {
        FinishNcPress(in.x, in.y);
        return;
    }
    WindowId t = GetCapture() ? GetCapture() : 0;
    if (!t && st.pressWindow && Find(st.pressWindow)) t = st.pressWindow;
    // Cleared only after the target was taken from it, so the last release still reaches the
    // window that got the press.
    if (!st.buttons) st.pressWindow = 0;
    if (!t) t = ClientWindowAt(in.x, in.y);
    if (!t) return;
    // A window disabled since the press, for example by a dialog its MouseDown handler opened,
    // gets no MouseUp.
    if (!IsInputEnabled(t)) return;
    Event e = MouseEventFor(EventKind::MouseUp, t, in.x, in.y);
    e.button = in.button;
    Deliver(e);
}

static void MouseMoveInput(const RawInput& in) {
    auto& st = S();
    if (st.ncDragWindow) {
        UpdateNcDrag(in.x, in.y);
        return;
    }
    WindowId t = GetCapture() ? GetCapture() : 0;
    // While a button is held, moves go to the pressed window even outside its bounds, so it can
    // follow a drag without setting the capture.
    if (!t && st.buttons && st.pressWindow && Find(st.pressWindow)) t = st.pressWindow;
    if (!t) t = ClientWindowAt(in.x, in.y);
    if (!t) return;
    if (!IsInputEnabled(t)) return;
    Event e = MouseEventFor(EventKind::MouseMove, t, in.x, in.y);
    Deliver(e);
}

static void WheelInput(const RawInput& in) {
    auto& st = S();
    WindowId t = WindowFromPoint(in.x, in.y);
    // The focus window gets the wheel only when the pointer is over no window.
    if (!t) t = GetFocus();
    while (t) {
        Win* w = Find(t);
        if (!w) return;
        // Climbs to the nearest window that has a class or a wheel handler. A window with a class
        // ends the climb whether or not it uses the wheel.
        if (w->cls || w->handlers[static_cast<int>(EventKind::MouseWheel)]) break;
        t = w->parent;
    }
    if (!t || !IsInputEnabled(t)) return;
    Event e = MouseEventFor(EventKind::MouseWheel, t, in.x, in.y);
    e.delta = in.delta;
    int b = st.buttons, m = ModifierState();
    // This mask has its own layout, unlike the buttons and shift fields: the middle button is 4
    // there but 16 here. Left button with Ctrl gives 1 + 8 = 9.
    e.keys = ((b & kLeftButton) ? 1 : 0) | ((b & kRightButton) ? 2 : 0) | ((m & kShiftBit) ? 4 : 0) |
             ((m & kCtrlBit) ? 8 : 0) | ((b & kMiddleButton) ? 16 : 0);
    Deliver(e);
}

static bool Preview(int msg, int code) {
    auto& st = S();
    if (!st.keyPreview) return false;
    // Called through a copy, so the handler may replace or clear the key preview while it runs.
    KeyPreviewHandler h = st.keyPreview;
    bool cancel = false;
    h(msg, code, cancel);
    return cancel;
}

// Falls back to the active window when nothing has the focus, as after the focus window was
// disabled. A disabled focus window gives 0 and not the active window.
static WindowId KeyTarget() {
    WindowId t = GetFocus() ? GetFocus() : GetActiveWindow();
    return t && IsInputEnabled(t) ? t : 0;
}

// Keys typed into a running modal window are its own: the program's key preview does not see
// them.
static bool PreviewedFor(WindowId target) {
    const auto& runs = S().modalRuns;
    return !target || std::find(runs.begin(), runs.end(), TopLevelOf(target)) == runs.end();
}

// The rest of a key that closed a modal window: its repeats and its release. A fresh press
// (the key was up) is a new key, whatever became of the release before it.
static bool KeyOfClosedModal(int key, bool down, bool wasDown) {
    auto& st = S();
    // If Enter closed a dialog, its repeats arrive with wasDown set and are swallowed, its release
    // is swallowed and clears the mark, and the next Enter passes.
    if (down && !wasDown) st.keysOfClosedModal[key] = false;
    if (!st.keysOfClosedModal[key]) {
        // A press that passes ends the suppression of characters too, so CharInput lets its
        // character through.
        if (down) st.lastKeyOfClosedModal = false;
        return false;
    }
    if (!down) {
        st.keysOfClosedModal[key] = false;
        st.lastKeyOfClosedModal = false;
    }
    return true;
}

static void KeyInput(const RawInput& in, bool down) {
    auto& st = S();
    int key = in.key & 255;
    // Both states are read before the update below, so the release of Alt itself still counts as
    // Alt held.
    bool altHeld = st.keys[vk::Menu];
    const bool wasDown = st.keys[key];
    if (down) {
        // A fresh Alt press sets the mark, repeats of Alt keep it, and the press of another key
        // clears it.
        st.altAlone = key == vk::Menu ? !altHeld || st.altAlone : false;
        st.keys[key] = true;
    } else {
        st.keys[key] = false;
    }
    // Comes after the key table is updated, so that swallowed keys do not remain marked as down.
    if (KeyOfClosedModal(key, down, wasDown)) return;
    // F1 + 9 is 121, F10, which counts as a system key even without Alt. The letter A is previewed
    // as message 256 alone and as 260 with Alt.
    bool sys = altHeld || key == vk::Menu || key == vk::F1 + 9;
    if (key == vk::Menu && !down) sys = true;
    int msg = down ? (sys ? kMsgSysKeyDown : kMsgKeyDown) : (sys ? kMsgSysKeyUp : kMsgKeyUp);
    // A cancelled key goes no further: neither the window, nor Alt+F4, nor the menus see it. The
    // target is worked out again below because the preview may have moved the focus.
    if (PreviewedFor(KeyTarget()) && Preview(msg, key)) return;
    WindowId t = KeyTarget();
    if (t) {
        Event e;
        e.kind = down ? EventKind::KeyDown : EventKind::KeyUp;
        e.window = t;
        e.key = key;
        e.shift = ModifierState();
        Deliver(e);
    }
    if (down && altHeld && key == vk::F1 + 3) {  // Alt+F4
        if (GetActiveWindow()) RequestClose(GetActiveWindow());
        return;
    }
    HandleMenuKey(in);
    // Cleared only after HandleMenuKey, which needs the mark to open the bar when Alt is released
    // alone.
    if (!down && key == vk::Menu) st.altAlone = false;
}

static void CharInput(const RawInput& in) {
    // Alt+letter belongs to the menus, never to the text of the focus window. (AltGr is no Alt:
    // the hosts hand its characters over without Alt held.)
    if (S().keys[vk::Menu]) {
        // The answer of the preview is ignored, since the character goes nowhere else anyway.
        Preview(kMsgSysChar, in.character);
        return;
    }
    // The character of a key that closed a modal window.
    if (S().lastKeyOfClosedModal) return;
    if (PreviewedFor(KeyTarget()) && Preview(kMsgChar, in.character)) return;
    WindowId t = KeyTarget();
    if (!t) return;
    Event e;
    e.kind = EventKind::KeyPress;
    e.window = t;
    e.character = in.character;
    e.key = in.character;
    e.shift = ModifierState();
    Deliver(e);
}

// The drop goes to the nearest window, from the one under the pointer outward, that accepts files.
// If that one is disabled the files are dropped without trying its parents.
static void DropInput(const RawInput& in) {
    WindowId t = WindowFromPoint(in.x, in.y);
    while (t && !AcceptsFiles(t)) t = GetParent(t);
    if (!t || !IsInputEnabled(t)) return;
    Event e = MouseEventFor(EventKind::DropFiles, t, in.x, in.y);
    e.files = in.files;
    Deliver(e);
}

void RouteInput(const RawInput& in) {
    auto& st = S();
    // Only pointer events update the cursor position; a screen resize carries the new size in x
    // and y. This is done before the menus see the input, so the position stays current while a
    // menu is open.
    if (in.kind == RawInput::Kind::MouseMove || in.kind == RawInput::Kind::MouseDown ||
        in.kind == RawInput::Kind::MouseUp || in.kind == RawInput::Kind::Wheel)
        st.cursor = Point{in.x, in.y};
    if (MenuTrackerInput(in)) return;
    switch (in.kind) {
        case RawInput::Kind::MouseMove: MouseMoveInput(in); break;
        case RawInput::Kind::MouseDown: MouseDownInput(in); break;
        case RawInput::Kind::MouseUp: MouseUpInput(in); break;
        case RawInput::Kind::Wheel: WheelInput(in); break;
        case RawInput::Kind::KeyDown: KeyInput(in, true); break;
        case RawInput::Kind::KeyUp: KeyInput(in, false); break;
        case RawInput::Kind::Char: CharInput(in); break;
        case RawInput::Kind::DropFiles: DropInput(in); break;
        case RawInput::Kind::ScreenResize: ResizeScreen(in.x, in.y); break;
        case RawInput::Kind::CloseRequest:
            if (WindowId main = MainAppWindow()) RequestClose(main);
            break;
        case RawInput::Kind::EndSession: {
            // Iterates over a copy, because handlers may create, destroy or reorder top-level
            // windows.
            std::vector<WindowId> tops = st.topLevel;
            for (WindowId t : tops) {
                Event e;
                e.kind = EventKind::EndSession;
                e.window = t;
                Deliver(e);
            }
            break;
        }
    }
    UpdateCursorShape();
}

}  // namespace plat::ui_detail
