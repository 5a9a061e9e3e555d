#pragma once
// Moving the current object's own axis frame while its geometry stays where it is.
#include "platform/ui/ui_types.h"

// With window 0 the typed path of the move panel: field is the control that changed (23, 25
// or 31 the X, Y or Z field; 27 the button that puts the axes back on the object's centre) and
// (x, y, z) the wanted new frame centre. With object axes and a spinner arrow the frame moves
// along its own axis instead. Bones, fire objects, helper objects, lights and the camera keep
// their axes (message 186 line 1), and the first axis move of an animated object after start
// is stopped by message 263; both set DragRefused. A move records a position key.
// A window given asks for the axis drag, which the move drag builds (stand-in: it records its
// call, model/call_record.h).
void MoveObjectAxes(plat::WindowId window, int field, double x, double y, double z);
