#pragma once
// The layout of a scroll bar (arrows, track, thumb) inside a rectangle, shared by the scroll bar
// control and the bar that list boxes draw inside themselves (src/platform/ui only).
#include "platform/ui/ui_types.h"

namespace plat {
class Dc;
}

namespace plat::ctl {

struct ScrollGeometry {
    enum class Part { None, LineBack, LineForward, PageBack, PageForward, Thumb };
    bool vertical = true;
    Rect r;                  // the bar's rectangle
    int min = 0, max = 0;    // the value runs from min to Top()
    int page = 1;            // the share of the range the thumb stands for
    int value = 0;

    int Length() const;
    int Thickness() const;
    int Arrow() const;       // length of each arrow box
    int Top() const;         // the largest value: max - page + 1, at least min
    Rect Span(int a, int b) const;  // the part of the bar between a and b along it
    Rect ArrowRect(bool forward) const;
    Rect Thumb() const;      // empty when there is nothing to scroll
    // The value for a thumb whose leading edge lies offset pixels into the track.
    int ValueAtThumb(int offset) const;
    Part HitPart(int x, int y) const;
    void Draw(Dc& dc, Part pressed, bool enabled) const;
};

}  // namespace plat::ctl
