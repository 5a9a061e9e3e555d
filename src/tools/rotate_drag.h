#pragma once
// The rotate tool's drag in a plane viewport (DragInRotateTool is declared in tools/tool_drag.h):
// one degree per pixel, each step applied at once, the angle fields showing the angles
// accumulated since the drag began. Along the world axes each step applies the difference
// between the new total rotation and the one already applied; along the current object's (or
// the texture layer's) own axes each step turns about one of its axes. The first turning step
// goes through ApplyTypedRotation with its key-room and plane checks; when it refuses, the drag
// turns nothing more and its release records no step.
#include "platform/ui/ui_types.h"

// One step along the world axes, by the view type and AxisLockMode (0 both view axes, 1 the
// vertical one, 2 the horizontal one, 3 the axis across the view).
void DragRotateInWorldAxes(plat::WindowId window);
// One step about the current object's (or layer's) X, Y or Z axis (AxisLockMode 0, 1, 2).
void DragRotateInObjectAxes();
// Turns the current object's axis frame alone: c 0 one drag step, 63 by the typed angles, 60
// onto the world axes. A camera or light (message 186 line 2) and the first turn of an animated
// object after the program starts (message 263) are refused: AxisMoveRefused and DragRefused.
void TurnObjectAxes(int c);
// Turns the selection by the angles: k 0 builds the total rotation here and applies its
// difference to the one applied so far, k -1 lets ApplyRotation build the step's rotation.
void ApplyDragRotation(int k);
// Turns the three axis vectors of the current object's texture layer TextureLayerIndex by the
// angles' rotation (in world axes the difference to what this drag applied so far); the layer's
// origin stays.
void RotateTextureLayerFrame();
