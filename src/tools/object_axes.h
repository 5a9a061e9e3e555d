#pragma once
// Moving the current object's own axis frame while its geometry stays where it is.
#include "platform/ui/ui_types.h"

// With window 0 the typed path of the move panel: field is the control that changed (23, 25
// or 31 the X, Y or Z field; 27 the button that puts the axes back on the object's centre) and
// (x, y, z) the wanted new frame centre. With object axes and a spinner arrow the frame moves
// along its own axis instead. Bones, fire objects, helper objects, lights and the camera keep
// their axes (message 186 line 1), and the first axis move of an animated object after start
// is stopped by message 263; both set DragRefused. A move records a position key.
// With a window, the axis drag: a loop of its own until the mouse buttons are up, the frame
// moved by each mouse step along the view plane or the object's own axes (AxisLockMode) and
// snapped to the frame centre's snap target while snapping is on; never cut at the world limit.
void MoveObjectAxes(plat::WindowId window, int field, double x, double y, double z);
