#pragma once
// Panning the plane viewports: the view centre (ViewPanX, ViewPanY, ViewPanZ) moves through the
// pending offset, which is kept so that the centre stays within the world limit.
#include "platform/ui/ui_types.h"

// One pan step of a drag in a plane viewport: the centre moves against the mouse, so the drawn
// scene follows the cursor (AxisLockMode 1 horizontal only, 2 vertical only). A camera view
// pans nothing. The drag's previous position becomes the mouse position in every case.
void PanViewByMouse(plat::WindowId window);
// Adds the amount to the pending offset of axis 0, 1 or 2 and clamps it; other axes nothing.
void AddViewCenterOffset(int axis, double amount);
// Clamps one axis's pending offset so that the view centre plus offset stays within
// -WorldLimit..WorldLimit; in the view tool the axis's field shows the result.
void ClampViewCenterOffset(int axis);
