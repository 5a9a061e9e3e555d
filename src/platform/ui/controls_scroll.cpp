// Scroll bars and sliders.
#include "platform/ui/controls_scroll.h"

#include <algorithm>

#include "platform/gfx/dc.h"
#include "platform/ui/controls_draw.h"
#include "platform/ui/controls_scroll_geometry.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"

namespace plat {
using namespace ctl;

namespace ctl {

int ScrollGeometry::Length() const { return vertical ? r.Height() : r.Width(); }
int ScrollGeometry::Thickness() const { return vertical ? r.Width() : r.Height(); }
// Capped at half the length so the two arrows cannot overlap on a short bar: 16 thick and 20 long
// gives arrows of 10 each and no track.
int ScrollGeometry::Arrow() const { return std::max(0, std::min(Thickness(), Length() / 2)); }
// A page below 1 counts as 1. With min 0, max 100 and page 10 the largest value is 91, where the
// last page ends exactly at max.
int ScrollGeometry::Top() const { return std::max(min, max - std::max(1, page) + 1); }

// a and b are measured from the bar's leading edge, not in client coordinates, which lets the rest
// of the layout ignore the orientation.
Rect ScrollGeometry::Span(int a, int b) const {
    return vertical ? Rect{r.left, r.top + a, r.right, r.top + b} : Rect{r.left + a, r.top, r.left + b, r.bottom};
}

Rect ScrollGeometry::ArrowRect(bool forward) const {
    int a = Arrow();
    return forward ? Span(Length() - a, Length()) : Span(0, a);
}

// Worked case: a vertical bar 16 wide and 200 long has 16-pixel arrows and a 168-pixel track. With
// 0 to 100 and page 10 the thumb is 168 * 10 / 101 = 16 pixels long, and at value 91 it starts 152
// pixels into the track, touching the far arrow.
Rect ScrollGeometry::Thumb() const {
    int a = Arrow(), track = Length() - 2 * a;
    // Widened before subtracting, because the count of values in a wide int range does not fit an
    // int.
    long long total = static_cast<long long>(max) - min + 1;
    // The second test holds exactly when one page covers the whole range, so an empty thumb also
    // tells HitPart and Draw that there is nothing to scroll. A track under 8 pixels has no room
    // for the smallest thumb.
    if (track < 8 || total <= std::max(1, page)) return Rect{};
    int size = static_cast<int>(std::max<long long>(8, track * std::max(1, page) / total));
    size = std::min(size, track);
    int top = Top();
    // The thumb's free travel, track - size, is shared out over min to Top(), not min to max, so
    // the thumb reaches the end of the track at the largest value.
    int pos = top > min ? static_cast<int>(static_cast<long long>(track - size) * (value - min) / (top - min)) : 0;
    return Span(a + pos, a + pos + size);
}

// The inverse of the placement in Thumb(), rounded to the nearest value by adding half the travel.
// With a travel of 152 and values 0 to 91, offset 76 gives (76 * 91 + 76) / 152 = 46. When there
// are more values than pixels of travel, some values cannot be reached by dragging.
int ScrollGeometry::ValueAtThumb(int offset) const {
    Rect t = Thumb();
    int size = vertical ? t.Height() : t.Width();
    int track = Length() - 2 * Arrow() - size;
    int top = Top();
    // Guards the division below, and answers min when there is nothing to scroll.
    if (track <= 0 || top <= min) return min;
    long long v = min + (static_cast<long long>(std::clamp(offset, 0, track)) * (top - min) + track / 2) / track;
    return static_cast<int>(v);
}

// The arrows are tested before the thumb, so they still answer when the thumb is empty; the track
// then counts as None.
ScrollGeometry::Part ScrollGeometry::HitPart(int x, int y) const {
    if (!r.Contains(x, y)) return Part::None;
    if (ArrowRect(false).Contains(x, y)) return Part::LineBack;
    if (ArrowRect(true).Contains(x, y)) return Part::LineForward;
    Rect t = Thumb();
    if (t.Empty()) return Part::None;
    if (t.Contains(x, y)) return Part::Thumb;
    int p = vertical ? y : x, s = vertical ? t.top : t.left;
    return p < s ? Part::PageBack : Part::PageForward;
}

void ScrollGeometry::Draw(Dc& dc, Part pressed, bool enabled) const {
    // A bar with nothing to scroll is drawn like a disabled one: arrows inactive, track bare, no
    // thumb.
    bool active = enabled && !Thumb().Empty();
    ArrowBox(dc, ArrowRect(false), vertical ? 0 : 2, pressed == Part::LineBack, active);
    ArrowBox(dc, ArrowRect(true), vertical ? 1 : 3, pressed == Part::LineForward, active);
    int a = Arrow();
    Rect track = Span(a, Length() - a);
    dc.FillRectColor(track, GetSysColor(SysColor::ButtonLight));
    Rect t = Thumb();
    if (!active || t.Empty()) return;
    // While a page press is shown, the stretch of track between the arrow and the thumb on the
    // pressed side is darkened.
    if (pressed == Part::PageBack || pressed == Part::PageForward) {
        Rect p = pressed == Part::PageBack ? (vertical ? Rect{track.left, track.top, track.right, t.top}
                                                       : Rect{track.left, track.top, t.left, track.bottom})
                                           : (vertical ? Rect{track.left, t.bottom, track.right, track.bottom}
                                                       : Rect{t.right, track.top, track.right, track.bottom});
        dc.FillRectColor(p, GetSysColor(SysColor::ButtonDarkShadow));
    }
    dc.FillRectColor(t, GetSysColor(SysColor::ButtonFace));
    RaisedEdge(dc, t);
}

}  // namespace ctl

namespace {

// ---- scroll bar ----------------------------------------------------------------------------

class ScrollBarClass : public WindowClass {
public:
    ScrollGeometry g;
    int smallChange = 1;

    void HandleEvent(Event& e) override {
        WindowId w = e.window;
        // The layout is refreshed before every event, since hit testing, dragging and painting all
        // measure against g.r and the window may have changed size.
        g.r = GetClientRect(w);
        switch (e.kind) {
            case EventKind::Paint: {
                Dc& dc = WindowDC(w);
                // The pressed look is dropped while the pointer is off the pressed part, although
                // the press itself goes on.
                g.Draw(dc, over_ ? pressed_ : ScrollGeometry::Part::None, LooksEnabled(w));
                if (GetFocus() == w && !g.Thumb().Empty()) dc.DrawFocusRect(Inset(g.Thumb(), 2));
                break;
            }
            case EventKind::MouseDown:
                if (e.button == kLeftButton) Press(w, e.x, e.y);
                break;
            case EventKind::MouseMove:
                // A thumb drag follows the pointer even when it leaves the bar; the other parts
                // need the pointer over them to keep stepping.
                if (pressed_ == ScrollGeometry::Part::Thumb) DragTo(w, e.x, e.y);
                else if (pressed_ != ScrollGeometry::Part::None) {
                    // Paging moves the thumb, so the spot under the pointer can turn from page
                    // area into thumb. The whole track therefore counts as over for a page press,
                    // and Step decides whether another page is due.
                    bool over = g.HitPart(e.x, e.y) == pressed_ ||
                                (IsPage(pressed_) && Track().Contains(e.x, e.y));
                    if (over != over_) {
                        over_ = over;
                        InvalidateRect(w, nullptr, false);
                    }
                    pointer_ = Point{e.x, e.y};
                }
                break;
            case EventKind::MouseUp:
                if (e.button == kLeftButton) Release(w);
                break;
            case EventKind::KeyDown: {
                int v = g.value;
                bool back = e.key == (g.vertical ? vk::Up : vk::Left), fwd = e.key == (g.vertical ? vk::Down : vk::Right);
                // The new value may run past either end here; Set clamps it.
                if (back || fwd) v += fwd ? smallChange : -smallChange;
                else if (e.key == vk::Prior || e.key == vk::Next) v += e.key == vk::Next ? g.page : -g.page;
                else if (e.key == vk::Home) v = g.min;
                else if (e.key == vk::End) v = g.Top();
                else break;
                UserSet(w, v);
                // Reached for the handled keys even if the value was already at its end; other
                // keys leave the switch above and stay unconsumed.
                e.consumed = true;
                break;
            }
            case EventKind::MouseWheel:
                // Each whole 120 of delta moves three small steps, positive towards min: a delta
                // of -240 with smallChange 2 adds 12. The integer division drops any remainder.
                UserSet(w, g.value - (e.delta / 120) * smallChange * 3);
                break;
            case EventKind::GotFocus:
            case EventKind::LostFocus: InvalidateRect(w, nullptr, false); break;
            default: break;
        }
    }

    // Clamps, stores and repaints but raises nothing, so program changes stay silent. The result
    // says whether the value really changed, and the user paths raise their event on that.
    bool Set(WindowId w, int v) {
        v = std::clamp(v, g.min, g.Top());
        if (v == g.value) return false;
        g.value = v;
        InvalidateRect(w, nullptr, false);
        return true;
    }

private:
    static bool IsPage(ScrollGeometry::Part p) {
        return p == ScrollGeometry::Part::PageBack || p == ScrollGeometry::Part::PageForward;
    }
    Rect Track() const {
        int a = g.Arrow();
        return g.Span(a, g.Length() - a);
    }

    void UserSet(WindowId w, int v) {
        if (Set(w, v)) Raise(w, EventKind::Scroll, g.value);
    }

    // One step of the pressed part; false when it can do nothing more.
    bool Step(WindowId w) {
        using P = ScrollGeometry::Part;
        // Returning true keeps the repeat alive while the pointer is off the part, so stepping
        // resumes when it comes back.
        if (!over_) return true;
        int before = g.value;
        switch (pressed_) {
            case P::LineBack: UserSet(w, g.value - smallChange); break;
            case P::LineForward: UserSet(w, g.value + smallChange); break;
            case P::PageBack:
            case P::PageForward: {
                // Pages stop once the thumb reaches the pointer.
                if (g.HitPart(pointer_.x, pointer_.y) != pressed_) return true;
                UserSet(w, g.value + (pressed_ == P::PageForward ? g.page : -g.page));
                break;
            }
            default: return false;
        }
        // The step that arrives at the end still returns true; the next one, finding the value
        // unchanged and at the end, returns false. A value that stayed put short of the end does
        // not stop the repeat.
        bool atEnd = pressed_ == P::LineBack || pressed_ == P::PageBack ? g.value == g.min : g.value == g.Top();
        return g.value != before || !atEnd;
    }

    void Press(WindowId w, int x, int y) {
        using P = ScrollGeometry::Part;
        P part = g.HitPart(x, y);
        if (part == P::None) return;
        // The press state must be complete before the first Step, which reads pressed_, over_ and
        // pointer_.
        pressed_ = part;
        over_ = true;
        pointer_ = Point{x, y};
        SetCapture(w);
        InvalidateRect(w, nullptr, false);
        if (part == P::Thumb) {
            Rect t = g.Thumb();
            // Where along the thumb it was grabbed; DragTo subtracts this so the thumb does not
            // jump to put its edge under the pointer.
            grab_ = (g.vertical ? y - t.top : x - t.left);
            startValue_ = g.value;
            // A thumb press ends here: MouseMove carries the drag on and MouseUp finishes it, with
            // no repeating.
            return;
        }
        Step(w);
        RepeatWhileHeld(w, [this, w] { return Step(w); });
        // If MouseUp was handled during the repeat, Release has already reset pressed_ to None and
        // must not run again. Otherwise the repeat ended by itself and the press is closed here.
        if (pressed_ != P::None) Release(w);
    }

    void DragTo(WindowId w, int x, int y) {
        // Turns the pointer into a distance along the track. On a bar starting at 0 with 16-pixel
        // arrows, a thumb grabbed 4 pixels in and pulled to 96 gives 96 - 4 - 16 = 76.
        int offset = (g.vertical ? y : x) - grab_ - g.Arrow();
        if (Set(w, g.ValueAtThumb(offset))) Raise(w, EventKind::Scrolling, g.value);
    }

    void Release(WindowId w) {
        using P = ScrollGeometry::Part;
        // Kept aside because the state is cleared before the event is raised, so code run by the
        // event finds no press in progress.
        P was = pressed_;
        pressed_ = P::None;
        over_ = false;
        if (GetCapture() == w) ReleaseCapture();
        InvalidateRect(w, nullptr, false);
        // A thumb dragged away and brought back to its starting value ends without a Scroll, even
        // though Scrolling was raised on the way.
        if (was == P::Thumb && g.value != startValue_) Raise(w, EventKind::Scroll, g.value);
    }

    ScrollGeometry::Part pressed_ = ScrollGeometry::Part::None;
    // Whether the pointer counts as being on the pressed part; it gates both the pressed look and
    // the repeated steps.
    bool over_ = false;
    Point pointer_;
    int grab_ = 0, startValue_ = 0;
};

// Null for a window that is not a scroll bar; the public functions below then do nothing or return
// 0.
ScrollBarClass* Bar(WindowId w) { return As<ScrollBarClass>(w); }

// ---- slider --------------------------------------------------------------------------------

class SliderClass : public WindowClass {
public:
    bool vertical = false;
    int min = 0, max = 10, value = 0, smallChange = 1, largeChange = 5, ticks = 1, selStart = 0, selLength = 0;

    // Layout along the slider: the thumb's centre runs between margin and length - margin.
    int Length(const Rect& r) const { return vertical ? r.Height() : r.Width(); }
    int Across(const Rect& r) const { return vertical ? r.Width() : r.Height(); }
    // The margin exceeds half the thumb, so at both ends the thumb stays inside the window:
    // centred on 8 it covers pixels 3 to 13.
    static constexpr int kThumb = 11, kMargin = 8;
    // Gives the thumb's centre. A slider 116 long has 100 pixels of travel, so with 0 to 10 the
    // value 3 lies at 8 + 30 = 38. An empty range or a slider too short for its margins puts
    // everything at the margin.
    int PosOf(const Rect& r, int v) const {
        int span = Length(r) - 2 * kMargin;
        if (max <= min || span <= 0) return kMargin;
        return kMargin + static_cast<int>(static_cast<long long>(span) * (v - min) / (max - min));
    }
    // The inverse of PosOf, rounded to the nearest value. On that same slider position 42 gives
    // (34 * 10 + 50) / 100 = 3 and position 43 gives 4. Positions beyond the margins count as the
    // ends.
    int ValueAt(const Rect& r, int pos) const {
        int span = Length(r) - 2 * kMargin;
        if (max <= min || span <= 0) return min;
        long long off = std::clamp(pos - kMargin, 0, span);
        return static_cast<int>(min + (off * (max - min) + span / 2) / span);
    }
    // Across the slider the thumb takes three fifths of the room, at least 6 pixels, starting 2
    // pixels in; Paint puts the ticks in what remains beyond it.
    Rect ThumbRect(const Rect& r) const {
        int p = PosOf(r, value), h = std::max(6, Across(r) * 3 / 5);
        return vertical ? Rect{2, p - kThumb / 2, 2 + h, p - kThumb / 2 + kThumb}
                        : Rect{p - kThumb / 2, 2, p - kThumb / 2 + kThumb, 2 + h};
    }
    bool Set(WindowId w, int v) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        v = std::clamp(v, min, std::max(min, max));
        if (v == value) return false;
        value = v;
        InvalidateRect(w, nullptr, true);
        return true;
    }

    void HandleEvent(Event& e) override {
        WindowId w = e.window;
        Rect r = GetClientRect(w);
        switch (e.kind) {
            case EventKind::Paint: Paint(w, r); break;
            case EventKind::MouseDown: {
                if (e.button != kLeftButton) break;
                Rect t = ThumbRect(r);
                SetCapture(w);
                if (t.Contains(e.x, e.y)) {
                    dragging_ = true;
                    // Measured from the thumb's centre, because ValueAt expects a centre position;
                    // the scroll bar measures from the thumb's edge instead.
                    grab_ = (vertical ? e.y : e.x) - PosOf(r, value);
                    break;
                }
                pointer_ = vertical ? e.y : e.x;
                // While this is set, MouseMove updates pointer_, so the repeated pages head for
                // where the pointer is now.
                paging_ = true;
                PageStep(w, r);
                // The client rectangle is fetched anew for each step, as r dates from the press.
                RepeatWhileHeld(w, [this, w] { return PageStep(w, GetClientRect(w)); });
                paging_ = false;
                if (GetCapture() == w) ReleaseCapture();
                break;
            }
            case EventKind::MouseMove:
                if (dragging_) {
                    if (Set(w, ValueAt(r, (vertical ? e.y : e.x) - grab_))) Raise(w, EventKind::Scroll, value);
                } else if (paging_) {
                    pointer_ = vertical ? e.y : e.x;
                }
                break;
            case EventKind::MouseUp:
                // Ends a drag only; a page press clears its own flag and capture after the repeat
                // returns.
                if (e.button == kLeftButton && dragging_) {
                    dragging_ = false;
                    if (GetCapture() == w) ReleaseCapture();
                }
                break;
            case EventKind::KeyDown: {
                int v = value;
                // Both arrow pairs work whatever the orientation, and Left or Up lowers the value
                // on a vertical slider too.
                if (e.key == vk::Left || e.key == vk::Up) v -= smallChange;
                else if (e.key == vk::Right || e.key == vk::Down) v += smallChange;
                else if (e.key == vk::Prior) v -= largeChange;
                else if (e.key == vk::Next) v += largeChange;
                else if (e.key == vk::Home) v = min;
                else if (e.key == vk::End) v = max;
                else break;
                if (Set(w, v)) Raise(w, EventKind::Scroll, value);
                e.consumed = true;
                break;
            }
            case EventKind::GotFocus:
            case EventKind::LostFocus: InvalidateRect(w, nullptr, true); break;
            default: break;
        }
    }

private:
    bool PageStep(WindowId w, const Rect& r) {
        int p = PosOf(r, value);
        // The pointer is within the thumb's half width of its centre, so no page is due; true
        // keeps the repeat waiting in case the pointer moves on.
        if (std::abs(pointer_ - p) <= kThumb / 2) return true;
        int v = value + (pointer_ > p ? largeChange : -largeChange);
        // The page stops at the pointer rather than jumping past it.
        int at = ValueAt(r, pointer_);
        // With value 2, largeChange 5 and the pointer at value 4, a full page would give 7, and
        // the limit makes it 4.
        v = pointer_ > p ? std::min(v, std::max(at, value + 1)) : std::max(v, std::min(at, value - 1));
        if (Set(w, v)) Raise(w, EventKind::Scroll, value);
        return true;
    }

    // Painted from back to front: channel, selection band, ticks, then the thumb, which must come
    // after the channel and band it covers.
    void Paint(WindowId w, const Rect& r) {
        Dc& dc = WindowDC(w);
        dc.FillRectColor(r, GetSysColor(SysColor::ButtonFace));
        Rect t = ThumbRect(r);
        int mid = vertical ? (t.left + t.right) / 2 : (t.top + t.bottom) / 2;
        int a = kMargin - 2, b = Length(r) - kMargin + 2;
        Rect channel = vertical ? Rect{mid - 2, a, mid + 2, b} : Rect{a, mid - 2, b, mid + 2};
        SunkenEdge(dc, channel);
        if (selLength > 0) {
            // Both ends are clamped to the range, so a selection reaching outside it is cut off at
            // the slider's ends.
            int s = PosOf(r, std::clamp(selStart, min, max)), f = PosOf(r, std::clamp(selStart + selLength, min, max));
            Rect band = vertical ? Rect{mid - 1, s, mid + 1, f + 1} : Rect{s, mid - 1, f + 1, mid + 1};
            dc.FillRectColor(band, GetSysColor(SysColor::Highlight));
        }
        if (ticks > 0 && max > min) {
            ColorRef c = GetSysColor(SysColor::ButtonText);
            int base = vertical ? t.right + 2 : t.bottom + 2;
            // The counter is wider than int so that stepping past a max near the int limit cannot
            // overflow.
            for (long long v = min; v <= max; v += ticks) {
                int p = PosOf(r, static_cast<int>(v));
                dc.FillRectColor(vertical ? Rect{base, p, base + 3, p + 1} : Rect{p, base, p + 1, base + 3}, c);
            }
            // Marks max even when the frequency does not divide the range: 0 to 10 by 4 gives
            // ticks at 0, 4 and 8 from the loop and this one at 10.
            int p = PosOf(r, max);
            dc.FillRectColor(vertical ? Rect{base, p, base + 3, p + 1} : Rect{p, base, p + 1, base + 3}, c);
        }
        dc.FillRectColor(t, GetSysColor(SysColor::ButtonFace));
        if (dragging_) PressedEdge(dc, t);
        else RaisedEdge(dc, t);
        if (GetFocus() == w) dc.DrawFocusRect(Inset(r, 0));
    }

    bool dragging_ = false, paging_ = false;
    // Both are positions along the slider alone: grab_ serves a drag, pointer_ a page press.
    int grab_ = 0, pointer_ = 0;
};

SliderClass* Slide(WindowId w) { return As<SliderClass>(w); }

}  // namespace

WindowId CreateScrollBar(const ControlSpec& spec, bool vertical) {
    auto cls = std::make_shared<ScrollBarClass>();
    cls->g.vertical = vertical;
    cls->g.min = 0;
    cls->g.max = 100;
    cls->g.page = 10;
    return CreateControlWindow(spec, 0, cls, GetSysColor(SysColor::ButtonLight));
}

bool IsScrollBar(WindowId window) { return Bar(window) != nullptr; }

void SetScrollRange(WindowId bar, int min, int max) {
    if (auto* b = Bar(bar)) {
        b->g.min = min;
        // A max below min is raised to min, leaving a single value and an empty thumb.
        b->g.max = std::max(min, max);
        b->g.value = std::clamp(b->g.value, b->g.min, b->g.Top());
        InvalidateRect(bar, nullptr, false);
    }
}

void SetScrollSteps(WindowId bar, int smallChange, int largeChange) {
    if (auto* b = Bar(bar)) {
        b->smallChange = std::max(1, smallChange);
        b->g.page = std::max(1, largeChange);
        // The page size decides the largest value, so a bigger page can push the value down: on 0
        // to 100, going from page 10 to 20 lowers the top from 91 to 81.
        b->g.value = std::clamp(b->g.value, b->g.min, b->g.Top());
        InvalidateRect(bar, nullptr, false);
    }
}

void SetScrollValue(WindowId bar, int value) {
    if (auto* b = Bar(bar)) b->Set(bar, value);
}

int GetScrollValue(WindowId bar) { auto* b = Bar(bar); return b ? b->g.value : 0; }
int GetScrollMin(WindowId bar) { auto* b = Bar(bar); return b ? b->g.min : 0; }
int GetScrollMax(WindowId bar) { auto* b = Bar(bar); return b ? b->g.max : 0; }
int GetScrollSmallChange(WindowId bar) { auto* b = Bar(bar); return b ? b->smallChange : 0; }
int GetScrollLargeChange(WindowId bar) { auto* b = Bar(bar); return b ? b->g.page : 0; }

Rect ScrollThumbRect(WindowId bar) {
    auto* b = Bar(bar);
    if (!b) return Rect{};
    // Between events g.r can be out of date, so it is refreshed before the thumb is worked out.
    b->g.r = GetClientRect(bar);
    return b->g.Thumb();
}

WindowId CreateSlider(const ControlSpec& spec, bool vertical) {
    auto cls = std::make_shared<SliderClass>();
    cls->vertical = vertical;
    return CreateControlWindow(spec, 0, cls, GetSysColor(SysColor::ButtonFace));
}

void SetSliderRange(WindowId slider, int min, int max) {
    if (auto* s = Slide(slider)) {
        s->min = min;
        s->max = std::max(min, max);
        s->value = std::clamp(s->value, s->min, s->max);
        InvalidateRect(slider, nullptr, true);
    }
}

// Needs no clamping or repaint, unlike the scroll bar's version, because a slider's steps affect
// neither its range nor its drawing.
void SetSliderSteps(WindowId slider, int smallChange, int largeChange) {
    if (auto* s = Slide(slider)) {
        s->smallChange = std::max(1, smallChange);
        s->largeChange = std::max(1, largeChange);
    }
}

void SetSliderTickFrequency(WindowId slider, int frequency) {
    if (auto* s = Slide(slider)) {
        // Negative frequencies become 0, which Paint takes as no ticks; a zero step would also
        // keep its tick loop from advancing.
        s->ticks = std::max(0, frequency);
        InvalidateRect(slider, nullptr, true);
    }
}

void SetSliderSelection(WindowId slider, int start, int length) {
    if (auto* s = Slide(slider)) {
        // Stored as given, even outside the range; Paint does the clamping, so the band follows
        // later range changes.
        s->selStart = start;
        s->selLength = std::max(0, length);
        InvalidateRect(slider, nullptr, true);
    }
}

void SetSliderValue(WindowId slider, int value) {
    // Goes straight to Set, so the value is clamped and repainted but no Scroll is raised.
    if (auto* s = Slide(slider)) s->Set(slider, value);
}

int GetSliderValue(WindowId slider) { auto* s = Slide(slider); return s ? s->value : 0; }
int GetSliderMin(WindowId slider) { auto* s = Slide(slider); return s ? s->min : 0; }
int GetSliderMax(WindowId slider) { auto* s = Slide(slider); return s ? s->max : 0; }
int GetSliderTickFrequency(WindowId slider) { auto* s = Slide(slider); return s ? s->ticks : 0; }
int GetSliderSelStart(WindowId slider) { auto* s = Slide(slider); return s ? s->selStart : 0; }
int GetSliderSelLength(WindowId slider) { auto* s = Slide(slider); return s ? s->selLength : 0; }

Rect SliderThumbRect(WindowId slider) {
    auto* s = Slide(slider);
    return s ? s->ThumbRect(GetClientRect(slider)) : Rect{};
}

}  // namespace plat
