#pragma once
// Drawing passes of the views that DrawViewport calls besides the plane views' lines: the solid
// plane views, the motion paths, and the camera view (its pass, wires and shaded drawing, and the
// moves of the scene between world and camera space).
#include "platform/ui/ui_types.h"

// Shaded plane view (shading 2..4) after ProjectPlaneViewPoints with depths.
void DrawPlaneSolid();
void DrawPlaneSolidGL();
// Key paths of animated objects: pass 0 into the back buffer, pass 1 onto the window.
void DrawMotionPaths(int pass);
// The camera view's constants from slot 0's rectangle.
void UpdateProjectionConstants();
// Moves the scene into camera space and projects it for the camera view(s) of the window.
void DrawCameraViewports(plat::WindowId window);
// The camera view as wires, then the scene moved back to world space.
void DrawObjectsWireframe();
void TransformWireframeSceneToWorld();
// The camera view shaded, then the scene moved back.
void DrawObjectsShaded();
void DrawObjectsShadedGL();
void TransformSceneToWorld();
