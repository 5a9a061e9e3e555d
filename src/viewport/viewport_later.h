#pragma once
// Drawing passes of the views that DrawViewport calls besides the plane views' lines: the solid
// plane views and the motion paths.
#include "platform/ui/ui_types.h"
#include "viewport/camera_space.h"
#include "viewport/camera_view.h"

// Shaded plane view (shading 2..4) after ProjectPlaneViewPoints with depths.
void DrawPlaneSolid();
void DrawPlaneSolidGL();
// Key paths of animated objects: pass 0 into the back buffer, pass 1 onto the window.
void DrawMotionPaths(int pass);
// The ray tracer's 4 x 4 x 4 cell masks of the meshes in camera space.
void BuildCellMasks();
// Key path of object a in the current view.
void DrawObjectKeyPath(int a);
