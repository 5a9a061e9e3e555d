// Drawing and input helpers of the ready-made controls.
#include "platform/ui/controls_draw.h"

#include <algorithm>

#include "platform/gfx/dc.h"
#include "platform/sys/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"

namespace plat::ctl {

// Shrinks by d on each side. A small rectangle can end up empty or inverted, so callers that draw
// must allow for that.
Rect Inset(const Rect& r, int d) { return Rect{r.left + d, r.top + d, r.right - d, r.bottom - d}; }

// Draws a one-pixel frame inside r, whose right and bottom are exclusive. The br sides come last
// and so own the top right and bottom left corner pixels.
void Edge(Dc& dc, const Rect& r, ColorRef tl, ColorRef br) {
    if (r.Empty()) return;
    dc.FillRectColor(Rect{r.left, r.top, r.right, r.top + 1}, tl);
    dc.FillRectColor(Rect{r.left, r.top, r.left + 1, r.bottom}, tl);
    dc.FillRectColor(Rect{r.left, r.bottom - 1, r.right, r.bottom}, br);
    dc.FillRectColor(Rect{r.right - 1, r.top, r.right, r.bottom}, br);
}

// Two nested one-pixel frames, lit from the top left; SunkenEdge reverses the light.
void RaisedEdge(Dc& dc, const Rect& r) {
    Edge(dc, r, GetSysColor(SysColor::ButtonLight), GetSysColor(SysColor::ButtonDarkShadow));
    Edge(dc, Inset(r, 1), GetSysColor(SysColor::ButtonHighlight), GetSysColor(SysColor::ButtonShadow));
}

void SunkenEdge(Dc& dc, const Rect& r) {
    Edge(dc, r, GetSysColor(SysColor::ButtonShadow), GetSysColor(SysColor::ButtonHighlight));
    Edge(dc, Inset(r, 1), GetSysColor(SysColor::ButtonDarkShadow), GetSysColor(SysColor::ButtonLight));
}

void PressedEdge(Dc& dc, const Rect& r) {
    Edge(dc, r, GetSysColor(SysColor::ButtonShadow), GetSysColor(SysColor::ButtonShadow));
}

// Directions 0, 1 and 2 point up, down and left; other values point right. Line i is 2 * i + 1
// pixels long, so a 16 by 16 box gives size 4 and lines of 1, 3, 5 and 7 pixels.
void ArrowGlyph(Dc& dc, const Rect& r, int direction, ColorRef color) {
    int size = std::max(2, std::min(r.Width(), r.Height()) / 4);
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < size; ++i) {
        // Row i of the triangle, from its point outwards.
        switch (direction) {
            case 0: dc.FillRectColor(Rect{cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i + 1}, color); break;
            case 1: dc.FillRectColor(Rect{cx - i, cy + size / 2 - i, cx + i + 1, cy + size / 2 - i + 1}, color); break;
            case 2: dc.FillRectColor(Rect{cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy + i + 1}, color); break;
            default: dc.FillRectColor(Rect{cx + size / 2 - i, cy - i, cx + size / 2 - i + 1, cy + i + 1}, color); break;
        }
    }
}

void ArrowBox(Dc& dc, const Rect& r, int direction, bool pressed, bool enabled) {
    dc.FillRectColor(r, GetSysColor(SysColor::ButtonFace));
    if (pressed) PressedEdge(dc, r);
    else RaisedEdge(dc, r);
    Rect g = pressed ? r.Offset(1, 1) : r;
    if (enabled) ArrowGlyph(dc, g, direction, GetSysColor(SysColor::ButtonText));
    else {
        // Light copy first, gray glyph over it, for the same engraved look as a disabled button
        // caption.
        ArrowGlyph(dc, g.Offset(1, 1), direction, GetSysColor(SysColor::ButtonHighlight));
        ArrowGlyph(dc, g, direction, GetSysColor(SysColor::GrayText));
    }
}

static Dc& MeasureDc() {
    // Created at the first measurement and kept for the rest of the run, so measuring text needs
    // no window.
    static Dc* dc = CreateMemoryDc();
    return *dc;
}

// r is passed by value because DrawText gets a pointer to it; the caller's rectangle stays
// unchanged.
void Text(Dc& dc, const std::string& text, Rect r, unsigned format, ColorRef color) {
    dc.SetBkMode(BkTransparent);
    dc.SetTextColor(color);
    dc.DrawText(text, &r, format | DtSingleLine);
}

int TextWidth(const std::string& text) { return text.empty() ? 0 : MeasureDc().TextExtent(text).cx; }

int LineHeight() {
    static int h = 0;
    // Measured once. The minimum of 8 also keeps h from staying 0, which marks it as not yet
    // measured.
    if (h == 0) h = std::max(8, MeasureDc().GetTextMetrics().height);
    return h;
}

WindowId CreateControlWindow(const ControlSpec& spec, unsigned style, std::shared_ptr<WindowClass> cls,
                             ColorRef background) {
    WindowParams p;
    p.parent = spec.parent;
    p.style = style;
    p.rect = spec.rect;
    p.title = spec.text;
    p.name = spec.name;
    p.visible = spec.visible;
    p.background = background;
    p.windowClass = std::move(cls);
    WindowId w = CreateWindow(p);
    // WindowParams is given no enabled flag here, so a disabled control is created first and then
    // switched off.
    if (w && !spec.enabled) EnableWindow(w, false);
    return w;
}

void Raise(WindowId w, EventKind kind, int value) {
    Event e;
    e.kind = kind;
    e.value = value;
    RaiseEvent(w, e);
}

// Calls step after 400 ms and then about every 50 ms while the left button is down and the window
// exists. When step returns false the calls stop, but the function still returns only on release
// or when the window is gone.
void RepeatWhileHeld(WindowId w, const std::function<bool()>& step) {
    constexpr int kFirstDelay = 400, kRate = 50;
    std::int64_t next = TickCount() + kFirstDelay;
    bool more = true;
    while (WindowExists(w) && (MouseButtons() & kLeftButton)) {
        if (!more) {  // nothing left to repeat: just wait for the release
            WaitEvents();
            continue;
        }
        bool pending = EventsPending();
        DoEvents();
        // DoEvents may have run procedures that destroyed the window, or taken in the release, so
        // both are checked again before step.
        if (!WindowExists(w) || !(MouseButtons() & kLeftButton)) break;
        std::int64_t now = TickCount();
        if (now >= next) {
            more = step();
            // Counted from the current time, not from the missed deadline, so late steps do not
            // pile up.
            next = now + kRate;
        } else if (!pending) {
            // Sleeps only when no events were waiting, which avoids a busy loop without delaying
            // input.
            Sleep(10);
        }
    }
}

}  // namespace plat::ctl
