// Stand-in of the kinematics drags (see tools/kinematics.h): the gesture is refused.
#include "tools/kinematics.h"

#include "shell/viewport_mouse.h"

void DragForwardKinematics(plat::WindowId) { SelectionModifier = -1; }
void DragInverseKinematics(plat::WindowId) { SelectionModifier = -1; }
