// The screen's life, the host, the event queue and pump, bindings, polled state and the mouse
// pointer.
#include <png.h>

#include <algorithm>
#include <cstdio>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/sys/clock.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/ui_internal.h"

namespace plat {
using namespace ui_detail;

// Runs the window system from screen setup to shutdown and moves input from the host to the
// windows. Each pump fetches input if none is queued, fires due timers, empties the event and
// input queues, paints, updates the pointer shape and lets the host present the result. WaitEvents
// and DoEvents differ only in whether that pump may wait. Nearly everything works on the one
// shared state returned by S(), and handlers may pump again from inside a delivery, so queues and
// lists are copied or popped before any handler runs. Pointer shape, polled keys and buttons, and
// hit testing read the same state, and the screen can be saved as a PNG.
void SetHost(Host* host) { S().host = host; }
Host* GetHost() { return S().host; }

void ShutdownWindowSystem() {
    auto& st = S();
    st.shuttingDown = true;
    // A copy, since destroying windows may change the list being walked.
    std::vector<WindowId> tops = st.topLevel;
    for (WindowId t : tops) DestroyWindow(t);
    st.shuttingDown = false;
    Host* host = st.host;
    ResetMenus();
    ResetMessageBoxes();
    // Cleared only after the windows are destroyed, so anything their destruction queued is
    // dropped too.
    st.windows.clear();
    st.topLevel.clear();
    st.events.clear();
    st.input.clear();
    st.timers.clear();
    st.keyPreview = nullptr;
    ResetFocus();
    st.buttons = 0;
    st.keys.fill(false);
    st.modalRuns.clear();
    st.keysOfClosedModal.fill(false);
    st.lastKeyOfClosedModal = false;
    st.busy = false;
    st.ncDragWindow = st.ncPressWindow = st.lastClickWindow = 0;
    // A time long past, so that the first click after a restart cannot count as the second half of
    // a double click.
    st.lastClickTime = -1000000;
    st.menuLoopDepth = 0;
    st.screenDirty = true;
    st.ready = false;
    // The host outlives the shutdown: InitScreen calls this on a screen already in use and goes on
    // with the same host.
    st.host = host;
}

void InitScreen(int width, int height) {
    auto& st = S();
    // A second call starts afresh: windows, timers and queued input of the old screen are gone
    // before the new size is set.
    if (st.ready) ShutdownWindowSystem();
    st.screenW = std::max(1, width);
    st.screenH = std::max(1, height);
    st.cursor = Point{st.screenW / 2, st.screenH / 2};
    st.ready = true;
    st.screenDirty = true;
    // Drops colour changes made earlier. Metric overrides are not reset here.
    ResetSysColors();
}

bool ScreenReady() { return S().ready; }
int ScreenWidth() { return S().screenW; }
int ScreenHeight() { return S().screenH; }

void ResizeScreen(int width, int height) {
    auto& st = S();
    width = std::max(1, width);
    height = std::max(1, height);
    // Compared after the sizes are raised to at least 1, so a call that changes nothing sends no
    // events.
    if (width == st.screenW && height == st.screenH) return;
    st.screenW = width;
    st.screenH = height;
    MarkDirty();
    std::vector<WindowId> tops = st.topLevel;
    for (WindowId t : tops) {
        // Maximised windows get their new size first, so their DisplayChange handler already sees
        // it.
        if (IsMaximized(t)) MoveWindow(t, 0, 0, width, height);
        Event e;
        e.kind = EventKind::DisplayChange;
        e.window = t;
        e.width = width;
        e.height = height;
        Deliver(e);
    }
}

void QueueInput(const RawInput& input) { S().input.push_back(input); }
std::size_t QueuedInputCount() { return S().input.size(); }

// Forgets held keys, buttons and frame drags without sending any release events; input already
// queued stays queued.
void ResetInputState() {
    auto& st = S();
    st.keys.fill(false);
    st.buttons = 0;
    st.altAlone = false;
    st.pressWindow = 0;
    st.ncDragWindow = 0;
    st.ncPressWindow = 0;
}

// ---- bindings and sending ------------------------------------------------------------------

void Bind(WindowId window, EventKind kind, EventHandler handler) {
    Win* w = Find(window);
    int k = static_cast<int>(kind);
    // The kind is used as an index into the handlers, so Count and anything outside the range is
    // turned away. Binding an empty handler unbinds the event, as IsBound then reports.
    if (!w || k < 0 || k >= static_cast<int>(EventKind::Count)) return;
    w->handlers[k] = std::move(handler);
}

bool IsBound(WindowId window, EventKind kind) {
    Win* w = Find(window);
    int k = static_cast<int>(kind);
    return w && k >= 0 && k < static_cast<int>(EventKind::Count) && static_cast<bool>(w->handlers[k]);
}

void RaiseEvent(WindowId window, Event& e) {
    Win* w = Find(window);
    if (!w) return;
    e.window = window;
    // Runs only the bound handler, where SendEvent goes through Deliver. The handler is copied
    // because it may rebind its own event or destroy its window while running; w must not be used
    // after the call.
    EventHandler h = w->handlers[static_cast<int>(e.kind)];
    if (h) h(e);
}

void SendEvent(WindowId window, Event& e) {
    e.window = window;
    Deliver(e);
}

void PostEvent(WindowId window, const Event& e) {
    // The caller's event stays untouched, while SendEvent writes the window into it and hands that
    // same object on.
    Event copy = e;
    copy.window = window;
    Post(copy);
}

// ---- pumping -------------------------------------------------------------------------------

void SetTimer(WindowId window, int id, int intervalMs) {
    auto& st = S();
    if (!Find(window)) return;
    // Keeps one entry per window and id: setting a timer again restarts it with the new interval.
    // An interval of 0 or less becomes 1 ms.
    KillTimer(window, id);
    st.timers.push_back(TimerEntry{window, id, std::max(1, intervalMs), NowMs() + std::max(1, intervalMs)});
}

void KillTimer(WindowId window, int id) {
    auto& t = S().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const TimerEntry& e) { return e.window == window && e.id == id; }),
            t.end());
}

// Milliseconds until the next timer is due (0 when one is due now), -1 without timers.
static long long NextTimerIn() {
    auto& st = S();
    long long best = -1, now = NowMs();
    for (auto& t : st.timers) {
        if (!Find(t.window)) continue;
        long long in = std::max(0LL, t.due - now);
        // A negative best means none found yet. Timers due in 30 and 5 ms give 5; one that is 20
        // ms late gives 0.
        if (best < 0 || in < best) best = in;
    }
    return best;
}

static void FireTimers() {
    auto& st = S();
    long long now = NowMs();
    // Due timers are collected first and delivered afterwards, since handlers may set or kill
    // timers and so change st.timers under a running loop.
    std::vector<TimerEntry> due;
    for (auto& t : st.timers)
        if (t.due <= now) {
            due.push_back(t);
            // Counted from now, not from the missed time, so a late timer fires once instead of
            // catching up. With an interval of 100, due at 1000 and reached at 1350, it fires once
            // and is next due at 1450.
            t.due = now + t.interval;
        }
    for (auto& t : due) {
        // The handler of an earlier timer in this round may have destroyed the window.
        if (!Find(t.window)) continue;
        Event e;
        e.kind = EventKind::Timer;
        e.window = t.window;
        e.command = t.id;
        Deliver(e);
    }
    st.timers.erase(std::remove_if(st.timers.begin(), st.timers.end(), [](const TimerEntry& t) { return !Find(t.window); }),
                    st.timers.end());
}

static void Pump(bool wait) {
    auto& st = S();
    MarkDirty();  // the program may have drawn into windows since the last pump
    // Waiting is allowed only when no event or paint is left over; otherwise that work would sit
    // until the next input.
    bool block = wait && st.events.empty() && !PaintPending();
    long long timerIn = NextTimerIn();
    if (st.input.empty() && st.host) {
        // The host is asked to block only when there are no timers, as a blocked host could not
        // wake for one. With a timer the pump naps for at most 10 ms and then goes on, so a timer
        // 250 ms away takes many pumps, and callers must loop on their own condition.
        bool got = st.host->FetchInput(block && timerIn < 0);
        // With a timer running, a waiting loop sleeps until it is due or input comes.
        if (block && timerIn > 0 && !got && st.input.empty()) Sleep(std::min<long long>(timerIn, 10));
    }
    // Called once per pump, ahead of the queues, so a long queue does not make a timer fire
    // repeatedly.
    FireTimers();
    // A press and its release never land on the same pump: the release waits for the next one,
    // so that a loop reading the held buttons after each pump sees every click, however short.
    // The same holds for a key: a loop that reads the last key message after each pump sees a
    // key's character before its release, however quickly the key came up again.
    int pressed = 0;
    bool keyed = false;
    for (;;) {
        // Events go before input, so what one key or click has queued is dealt with before the
        // next one is routed.
        if (!st.events.empty()) {
            // Taken off the queue before delivery, because the handler may run a modal loop that
            // pumps this same queue.
            Event e = std::move(st.events.front());
            st.events.pop_front();
            if (Find(e.window)) Deliver(e);
        } else if (!st.input.empty()) {
            const RawInput& next = st.input.front();
            // With a press and its release queued, this pump routes the press and stops here. The
            // release stays at the front, holding back everything behind it to keep the order, and
            // the next pump starts with pressed at 0 and lets it through.
            if (next.kind == RawInput::Kind::MouseUp && (pressed & next.button)) break;
            // Any key release waits, not only that of the key just pressed, since keyed is a
            // single flag for all keys.
            if (next.kind == RawInput::Kind::KeyUp && keyed) break;
            if (next.kind == RawInput::Kind::MouseDown) pressed |= next.button;
            if (next.kind == RawInput::Kind::KeyDown || next.kind == RawInput::Kind::Char) keyed = true;
            // Moved out and popped before routing for the same reason as events above. The
            // reference next is invalid from the pop on.
            RawInput in = std::move(st.input.front());
            st.input.pop_front();
            RouteInput(in);
        } else {
            break;
        }
    }
    // Painting may ask for more painting. The limit of four rounds keeps a window that does so
    // every time from holding the pump forever; what is left keeps the next pump from blocking.
    for (int round = 0; round < 4 && PaintPending(); ++round) DeliverPaints();
    // Done after events and painting, since windows may have moved or closed under a pointer that
    // stood still.
    UpdateCursorShape();
    if (st.host) st.host->Present();
}

void WaitEvents() { Pump(true); }
void DoEvents() { Pump(false); }
bool EventsPending() { return !S().events.empty() || !S().input.empty(); }
// Also asks the host about input it has not handed over yet, which EventsPending does not see.
bool InputWaiting() { return EventsPending() || (S().host && S().host->InputWaiting()); }

void SetKeyPreview(KeyPreviewHandler handler) { S().keyPreview = std::move(handler); }

// ---- polled state --------------------------------------------------------------------------

int MouseButtons() { return S().buttons; }

MousePress LastMousePress() { return S().lastPress; }

int ModifierState() {
    auto& k = S().keys;
    return (k[vk::Shift] ? kShiftBit : 0) | (k[vk::Control] ? kCtrlBit : 0) | (k[vk::Menu] ? kAltBit : 0);
}

bool KeyHeld(int virtualKey) { return virtualKey >= 0 && virtualKey < 256 && S().keys[virtualKey]; }
Point CursorPos() { return S().cursor; }

void SetCursorPos(int x, int y) {
    // Routed at once as an ordinary mouse move, bypassing the queue, so it takes effect ahead of
    // input already waiting there.
    RawInput in;
    in.kind = RawInput::Kind::MouseMove;
    in.x = x;
    in.y = y;
    RouteInput(in);
}

// Finds the deepest visible window at a screen point, or 0. Children are tried in list order and
// the first hit wins; if none is hit, the window itself is the answer. They are searched only
// inside the client area, so a child's part outside it is never hit, and a minimised window hides
// its children.
static WindowId ChildAt(WindowId id, int sx, int sy) {
    Win* w = Find(id);
    if (!w || !w->visible) return 0;
    if (HitTest(*w, sx, sy) == Hit::None) return 0;
    if (w->show != ShowState::Minimized) {
        Point o = WindowOriginOnScreen(*w);
        if (ClientRectInWindow(*w).Offset(o.x, o.y).Contains(sx, sy))
            for (WindowId k : w->children)
                if (WindowId hit = ChildAt(k, sx, sy)) return hit;
    }
    return id;
}

WindowId WindowFromPoint(int x, int y) {
    for (WindowId t : S().topLevel)
        if (WindowId hit = ChildAt(t, x, y)) return hit;
    return 0;
}

// ---- pointer -------------------------------------------------------------------------------

void SetWindowCursor(WindowId window, CursorShape shape) {
    if (Win* w = Find(window)) w->cursor = shape;
    UpdateCursorShape();
}

CursorShape GetWindowCursor(WindowId window) {
    Win* w = Find(window);
    return w ? w->cursor : CursorShape::Arrow;
}

void SetBusyCursor(bool on, CursorShape shape) {
    S().busy = on;
    S().busyShape = shape;
    UpdateCursorShape();
}

bool BusyCursorOn() { return S().busy; }

static CursorShape ShapeFor(Hit h) {
    switch (h) {
        case Hit::Left: case Hit::Right: return CursorShape::SizeWE;
        case Hit::Top: case Hit::Bottom: return CursorShape::SizeNS;
        case Hit::TopLeft: case Hit::BottomRight: return CursorShape::SizeNWSE;
        case Hit::TopRight: case Hit::BottomLeft: return CursorShape::SizeNESW;
        default: return CursorShape::Arrow;
    }
}

// The first rule that applies decides: the busy shape, a frame drag, the window holding the
// capture, then the window under the pointer.
CursorShape CurrentCursor() {
    auto& st = S();
    if (st.busy) return st.busyShape;
    // Uses the part where the drag began, so the shape holds even when the pointer runs ahead of
    // the frame.
    if (st.ncDragWindow) return st.ncDragHit == Hit::Caption ? CursorShape::Arrow : ShapeFor(st.ncDragHit);
    WindowId target = GetCapture();
    if (!target) target = WindowFromPoint(st.cursor.x, st.cursor.y);
    Win* w = Find(target);
    if (!w) return CursorShape::Arrow;
    // With a capture the hit test is skipped, and the capturing window's own shape shows even
    // outside it.
    if (!GetCapture()) {
        Hit h = HitTest(*w, st.cursor.x, st.cursor.y);
        if (h != Hit::Client) return ShapeFor(h);
    }
    return w->cursor;
}

namespace ui_detail {
void UpdateCursorShape() {
    auto& st = S();
    CursorShape now = CurrentCursor();
    // The host hears only of changes, so calling this on every pump costs it nothing.
    if (now != st.cursorShown) {
        st.cursorShown = now;
        if (st.host) st.host->CursorChanged(now);
    }
}
}  // namespace ui_detail

// ---- screen dump ---------------------------------------------------------------------------

bool SaveScreenPng(const std::string& path) {
    const Bitmap& bmp = ScreenBitmap();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // One row of three bytes per pixel, reused for every line. It is created before setjmp so that
    // a jump back on an error does not skip over its construction.
    std::vector<png_byte> row(static_cast<std::size_t>(bmp.Width()) * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp gives 0 at first; an error inside libpng later jumps back here with another value.
    // One branch thus cleans up after failed creation and failed writing alike, and removes the
    // partial file. The null tests come first because png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, bmp.Width(), bmp.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < bmp.Height(); ++y) {
        const Pixel* p = bmp.Row(y);
        for (int x = 0; x < bmp.Width(); ++x) {
            // The pixel at x = 2 fills bytes 6, 7 and 8, in the order red, green, blue.
            row[x * 3] = static_cast<png_byte>(PixelRed(p[x]));
            row[x * 3 + 1] = static_cast<png_byte>(PixelGreen(p[x]));
            row[x * 3 + 2] = static_cast<png_byte>(PixelBlue(p[x]));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show up only here and must count
    // as a failure.
    return std::fclose(f) == 0;
}

}  // namespace plat
