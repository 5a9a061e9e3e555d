#pragma once
// The move tool's kinematics drags: a drag on a linked object turns one joint (forward) or the
// joints of its chain (inverse).
// Stand-in: both refuse the gesture (SelectionModifier -1, so the release records nothing);
// lacks the joint turns.
#include "platform/ui/ui_types.h"

void DragForwardKinematics(plat::WindowId window);
void DragInverseKinematics(plat::WindowId window);
