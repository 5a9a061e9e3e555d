#pragma once
// The ready-made controls, first part: the creation record every control takes, push buttons,
// frames used as drawing surfaces, progress bars and static texts.
//
// A control is a child window with a window class of its own (window_class.h): bind its
// procedures with Bind as for any window. Controls raise Click, Change, Scroll and Scrolling
// (events.h) for what the user did; changes the program makes through the functions below raise
// nothing, so a procedure never runs because the program filled a control.
// The other controls: controls_edit.h (one-line edit box), controls_scroll.h (scroll bars and
// sliders), controls_list.h (list boxes and drop-down combo boxes).
#include <string>

#include "platform/ui/ui_types.h"

namespace plat {

struct ControlSpec {
    WindowId parent = 0;  // the window the control lies in (client coordinates)
    Rect rect;            // outer rectangle in the parent's client coordinates
    std::string name;     // optional name (FindWindowByName)
    std::string text;     // caption or initial text
    bool visible = true;
    bool enabled = true;
};

// The text of a button or edit box (the caption of other windows); setting repaints.
void SetControlText(WindowId control, const std::string& text);
std::string GetControlText(WindowId control);

// ---- push button ---------------------------------------------------------------------------
// Raises Click when pressed and released over it with the left button, or with Space or Enter
// while it has the focus. A default button has a dark outline.
WindowId CreateButton(const ControlSpec& spec, bool isDefault = false);
void SetButtonDefault(WindowId button, bool isDefault);

// ---- frame used as a drawing surface -------------------------------------------------------
// A sunken (or plain) child window the program paints through its Paint procedure; mouse,
// double-click, wheel and key events reach the bound procedures unchanged. It takes the focus
// when clicked.
WindowId CreateFrame(const ControlSpec& spec, ColorRef background, bool sunken = true);

// ---- progress bar --------------------------------------------------------------------------
// Shows value within min..max as a row of blocks (no events).
WindowId CreateProgressBar(const ControlSpec& spec, int min = 0, int max = 100);
void SetProgressRange(WindowId bar, int min, int max);  // the value is kept within the range
void SetProgressValue(WindowId bar, int value);
int GetProgressValue(WindowId bar);
int GetProgressMax(WindowId bar);

// ---- static text ---------------------------------------------------------------------------
// One line of text (its caption, set with SetControlText) on the button face, laid out with the
// DrawText format flags (gfx/dc.h: left, centre or right; "&" shows as it is); no events.
WindowId CreateStaticText(const ControlSpec& spec, unsigned format = 0);

}  // namespace plat
