#pragma once
// Drawing passes of the views that DrawViewport calls besides the plane views' lines: the solid
// plane views.
#include "platform/ui/ui_types.h"
#include "viewport/camera_space.h"
#include "viewport/camera_view.h"

// Shaded plane view (shading 2..4) after ProjectPlaneViewPoints with depths.
void DrawPlaneSolid();
void DrawPlaneSolidGL();
