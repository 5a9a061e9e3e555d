#pragma once
// Drawing passes of the views that DrawViewport calls besides the plane views' lines: the solid
// plane views, the motion paths, and the camera view (its pass, wires and shaded drawing).
#include "platform/ui/ui_types.h"
#include "viewport/camera_space.h"

// Shaded plane view (shading 2..4) after ProjectPlaneViewPoints with depths.
void DrawPlaneSolid();
void DrawPlaneSolidGL();
// Key paths of animated objects: pass 0 into the back buffer, pass 1 onto the window.
void DrawMotionPaths(int pass);
// Moves the scene into camera space and projects it for the camera view(s) of the window.
void DrawCameraViewports(plat::WindowId window);
// The camera view as wires, the scene left in camera space.
void DrawObjectsWireframe();
// The camera view shaded, the scene left in camera space.
void DrawObjectsShaded();
void DrawObjectsShadedGL();
// The ray tracer's 4 x 4 x 4 cell masks of the meshes in camera space.
void BuildCellMasks();
// Key path of object a in the current view.
void DrawObjectKeyPath(int a);
