#pragma once
// Drawing passes of the views that DrawViewport calls besides the plane views' lines: the solid
// plane views and the camera view drawn shaded.
#include "platform/ui/ui_types.h"
#include "viewport/camera_space.h"
#include "viewport/camera_view.h"

// Shaded plane view (shading 2..4) after ProjectPlaneViewPoints with depths.
void DrawPlaneSolid();
void DrawPlaneSolidGL();
// The camera view shaded, the scene left in camera space.
void DrawObjectsShaded();
void DrawObjectsShadedGL();
// The ray tracer's 4 x 4 x 4 cell masks of the meshes in camera space.
void BuildCellMasks();
