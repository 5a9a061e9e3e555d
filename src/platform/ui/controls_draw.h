#pragma once
// Drawing and input helpers shared by the ready-made controls and the common dialogs (for use
// inside src/platform/ui only): 3-D edges, arrow glyphs, text measuring, the auto-repeat loop of
// a held mouse button, and the creation of a control window.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controls_basic.h"
#include "platform/ui/window.h"
#include "platform/ui/window_class.h"

namespace plat {
class Dc;
}

namespace plat::ctl {

Rect Inset(const Rect& r, int d);
// tl on the top and left rows, br on the bottom and right ones.
void Edge(Dc& dc, const Rect& r, ColorRef tl, ColorRef br);
void RaisedEdge(Dc& dc, const Rect& r);   // a button's two-pixel raised edge
void SunkenEdge(Dc& dc, const Rect& r);   // a field's two-pixel sunken edge
void PressedEdge(Dc& dc, const Rect& r);  // a flat pressed button
// A face-coloured push box with an arrow glyph pointing 0 up, 1 down, 2 left, 3 right.
void ArrowBox(Dc& dc, const Rect& r, int direction, bool pressed, bool enabled);
void ArrowGlyph(Dc& dc, const Rect& r, int direction, ColorRef color);
// Text in the interface font, single line.
void Text(Dc& dc, const std::string& text, Rect r, unsigned format, ColorRef color);
int TextWidth(const std::string& text);
int LineHeight();  // height of a line of the interface font

// Creates a child window (or a top-level one when spec.parent is 0) with a control class.
WindowId CreateControlWindow(const ControlSpec& spec, unsigned style, std::shared_ptr<WindowClass> cls,
                             ColorRef background);

// The class of a window as the given control type, or nullptr.
template <class T>
T* As(WindowId w) {
    return dynamic_cast<T*>(GetWindowClass(w));
}

// Raises an event of a control to its bound procedure.
void Raise(WindowId w, EventKind kind, int value = 0);

// Runs while the left button stays down after a press that already did one step: first after
// a delay, then at a steady rate, calls step() (which returns false when nothing more can
// change). Mouse events keep flowing to the window's class meanwhile.
void RepeatWhileHeld(WindowId w, const std::function<bool()>& step);

}  // namespace plat::ctl
