// Push buttons, frames used as drawing surfaces, progress bars and static texts.
#include "platform/ui/controls_basic.h"

#include <algorithm>

#include "platform/gfx/dc.h"
#include "platform/ui/controls_draw.h"
#include "platform/ui/controls_edit.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"

namespace plat {
using namespace ctl;

namespace {

// Tracks a press in two flags: pressed_ holds from the left press to its release, over_ tells
// whether the pointer is inside meanwhile. The button is drawn down only while both are true.
class ButtonClass : public WindowClass {
public:
    explicit ButtonClass(bool isDefault) : default_(isDefault) {}
    void HandleEvent(Event& e) override {
        switch (e.kind) {
            case EventKind::Paint: Paint(e.window); break;
            case EventKind::MouseDown:
                if (e.button == kLeftButton) {
                    pressed_ = over_ = true;
                    // With the capture, moves and the release still reach the button when the
                    // pointer has left it, so pressed_ does not get stuck.
                    SetCapture(e.window);
                    InvalidateRect(e.window, nullptr, false);
                }
                break;
            case EventKind::MouseMove:
                if (pressed_) {
                    bool over = GetClientRect(e.window).Contains(e.x, e.y);
                    // Repaints only when the pointer crosses the border, not on each move.
                    if (over != over_) {
                        over_ = over;
                        InvalidateRect(e.window, nullptr, false);
                    }
                }
                break;
            case EventKind::MouseUp:
                if (pressed_ && e.button == kLeftButton) {
                    pressed_ = false;
                    if (GetCapture() == e.window) ReleaseCapture();
                    InvalidateRect(e.window, nullptr, false);
                    // Click goes out last, after pressed_ is cleared and the capture released, so
                    // the procedures it runs find the button at rest. A release outside the button
                    // cancels the press.
                    if (GetClientRect(e.window).Contains(e.x, e.y)) Raise(e.window, EventKind::Click);
                }
                break;
            case EventKind::KeyDown:
                if (e.key == vk::Space || e.key == vk::Return) {
                    Raise(e.window, EventKind::Click);
                    e.consumed = true;
                }
                break;
            case EventKind::GotFocus:
            // The outline and the focus rectangle depend on the focus, so both changes need a
            // repaint.
            case EventKind::LostFocus: InvalidateRect(e.window, nullptr, false); break;
            default: break;
        }
    }
    bool default_;

private:
    void Paint(WindowId w) {
        Dc& dc = WindowDC(w);
        Rect r = GetClientRect(w);
        bool down = pressed_ && over_;
        bool focused = GetFocus() == w;
        bool enabled = LooksEnabled(w);
        dc.FillRectColor(r, GetSysColor(SysColor::ButtonFace));
        Rect e = r;
        // The dark outline takes the outermost pixel, and the edge is drawn one pixel further in
        // so as not to cover it.
        if (default_ || focused) {
            Edge(dc, e, GetSysColor(SysColor::WindowFrame), GetSysColor(SysColor::WindowFrame));
            e = Inset(e, 1);
        }
        if (down) PressedEdge(dc, e);
        else RaisedEdge(dc, e);
        // The caption moves one pixel right and down with the press.
        Rect t = down ? r.Offset(1, 1) : r;
        std::string caption = GetTitle(w);
        if (enabled) Text(dc, caption, t, DtCenter | DtVCenter, GetSysColor(SysColor::ButtonText));
        else {
            // A disabled caption looks engraved: a light copy one pixel right and down, then the
            // gray text over it. The order matters, as the gray must lie on top.
            Text(dc, caption, t.Offset(1, 1), DtCenter | DtVCenter, GetSysColor(SysColor::ButtonHighlight));
            Text(dc, caption, t, DtCenter | DtVCenter, GetSysColor(SysColor::GrayText));
        }
        if (focused) dc.DrawFocusRect(Inset(r, 4));
    }
    bool pressed_ = false, over_ = false;
};

class FrameClass : public WindowClass {
public:
    void HandleEvent(Event&) override {}
    // As in a plain window: the second press of a double click arrives only as DblClick, so a
    // press handler (a fold box, a thumbnail) does not act twice.
    bool DoubleClickReplacesPress() const override { return true; }
};

class ProgressClass : public WindowClass {
public:
    void HandleEvent(Event& e) override {
        if (e.kind != EventKind::Paint) return;
        Dc& dc = WindowDC(e.window);
        Rect r = GetClientRect(e.window);
        dc.FillRectColor(r, GetSysColor(SysColor::ButtonFace));
        Rect in = Inset(r, 2);
        // An empty range would divide by zero below, so only the background is drawn.
        if (in.Empty() || max <= min) return;
        // Multiplies before dividing to keep precision, in long long so that the product does not
        // overflow int. A width of 196 with value 50 in 0..100 fills 98 pixels.
        int filled = static_cast<int>(static_cast<long long>(in.Width()) * (value - min) / (max - min));
        // A block is two thirds as wide as the bar is high, but at least 4 pixels: a height of 12
        // gives blocks of 8, starting every 10 pixels.
        int block = std::max(4, in.Height() * 2 / 3), gap = 2;
        ColorRef c = GetSysColor(SysColor::Highlight);
        // The last block is cut off at the filled width: with 95 pixels filled, the block starting
        // at 90 is 5 wide.
        for (int x = in.left; x < in.left + filled; x += block + gap)
            dc.FillRectColor(Rect{x, in.top, std::min(x + block, in.left + filled), in.bottom}, c);
    }
    int min = 0, max = 100, value = 0;
};

class StaticTextClass : public WindowClass {
public:
    explicit StaticTextClass(unsigned format) : format_(format) {}
    void HandleEvent(Event& e) override {
        if (e.kind != EventKind::Paint) return;
        Dc& dc = WindowDC(e.window);
        const Rect r = GetClientRect(e.window);
        dc.FillRectColor(r, GetSysColor(SysColor::ButtonFace));
        const ColorRef colour = GetSysColor(LooksEnabled(e.window) ? SysColor::ButtonText : SysColor::GrayText);
        // The caller's format adds to these flags, so in practice it chooses the horizontal
        // alignment.
        Text(dc, GetTitle(e.window), r, format_ | DtSingleLine | DtVCenter | DtNoPrefix, colour);
    }
    // Text takes no input, so it stays out of the focus.
    bool WantsFocus() const override { return false; }

private:
    unsigned format_;
};

}  // namespace

void SetControlText(WindowId control, const std::string& text) {
    // Edit boxes have text functions of their own; for other controls the text is the window
    // title, which their painting reads afresh each time.
    if (IsEditBox(control)) {
        SetEditText(control, text);
        return;
    }
    SetTitle(control, text);
    InvalidateRect(control, nullptr, true);
}

std::string GetControlText(WindowId control) {
    if (IsEditBox(control)) return GetEditText(control);
    return GetTitle(control);
}

WindowId CreateButton(const ControlSpec& spec, bool isDefault) {
    return CreateControlWindow(spec, 0, std::make_shared<ButtonClass>(isDefault), GetSysColor(SysColor::ButtonFace));
}

void SetButtonDefault(WindowId button, bool isDefault) {
    // As gives null for a window of another class, and the call then does nothing. An unchanged
    // state costs no repaint.
    if (auto* b = As<ButtonClass>(button); b && b->default_ != isDefault) {
        b->default_ = isDefault;
        InvalidateRect(button, nullptr, false);
    }
}

WindowId CreateFrame(const ControlSpec& spec, ColorRef background, bool sunken) {
    return CreateControlWindow(spec, sunken ? unsigned{kStyleSunkenEdge} : 0u, std::make_shared<FrameClass>(), background);
}

WindowId CreateProgressBar(const ControlSpec& spec, int min, int max) {
    auto cls = std::make_shared<ProgressClass>();
    cls->min = min;
    // A max below min is raised to min, which gives an empty range and a bar without blocks. It
    // also keeps the bounds in the order std::clamp requires.
    cls->max = std::max(min, max);
    cls->value = min;
    // The range is set before the window exists, so its first paint already uses it.
    return CreateControlWindow(spec, kStyleSunkenEdge, cls, GetSysColor(SysColor::ButtonFace));
}

WindowId CreateStaticText(const ControlSpec& spec, unsigned format) {
    return CreateControlWindow(spec, 0, std::make_shared<StaticTextClass>(format), GetSysColor(SysColor::ButtonFace));
}

void SetProgressRange(WindowId bar, int min, int max) {
    if (auto* p = As<ProgressClass>(bar)) {
        p->min = min;
        p->max = std::max(min, max);
        // The old value is pulled into the new range: 80 becomes 50 when 0..100 shrinks to 0..50.
        p->value = std::clamp(p->value, p->min, p->max);
        InvalidateRect(bar, nullptr, false);
    }
}

void SetProgressValue(WindowId bar, int value) {
    if (auto* p = As<ProgressClass>(bar)) {
        value = std::clamp(value, p->min, p->max);
        // Compared after clamping, so repeated calls beyond the end of the range do not repaint
        // either.
        if (value == p->value) return;
        p->value = value;
        InvalidateRect(bar, nullptr, false);
    }
}

int GetProgressValue(WindowId bar) {
    auto* p = As<ProgressClass>(bar);
    // A window that is not a progress bar gives 0, the same as a bar standing at 0.
    return p ? p->value : 0;
}

int GetProgressMax(WindowId bar) {
    auto* p = As<ProgressClass>(bar);
    return p ? p->max : 0;
}

}  // namespace plat
