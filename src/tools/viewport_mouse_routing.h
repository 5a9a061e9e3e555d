#pragma once
// The routing of presses, moves and releases in the viewport windows (and the profile editor's
// Win_3) to the running tool: a press decides the kind of gesture (desk/viewport_mouse.h), every
// move hands it to the mode's drag handler, and the release picks on a plain click, redraws what
// was drawn roughly and records the undo step.
#include "platform/ui/ui_types.h"

// A press, a move and a release in a viewport window (client coordinates; button 1 left,
// 2 right; shift: 1 Shift, 2 Ctrl, 4 Alt). The release is the left button's, or the loss of
// the focus during a gesture.
void ViewportMouseDown(plat::WindowId window, int button, int shift, float x, float y);
void ViewportMouseMove(plat::WindowId window, int shift, float x, float y);
void ViewportMouseUp(plat::WindowId window);
// Steps of the press and the release: the start of an object gesture, and a click at point or
// facet level handed to the mode's drag handler.
void BeginViewportDrag(plat::WindowId window);
void ClickInToolMode(plat::WindowId window);
// The end of a two-button pan at a release: records the view step when the pointer moved.
// False when no pan was running.
bool EndTwoButtonPan();
// Back to no gesture: the flags cleared, the modifier 0, the first step armed.
void ResetViewportGesture();
