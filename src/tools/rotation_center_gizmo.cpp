/*
 * Redraws the plane views, and does so only in tool mode 4.
 */
#include "tools/rotation_center_gizmo.h"

#include "desk/tool_mode.h"
#include "viewport/viewport_redraw.h"

void DrawRotationCenterGizmo() {
    if (ToolMode != 4) return;
    RedrawPlaneViewports();
}
