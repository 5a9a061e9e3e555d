#include "tools/rotation_center_gizmo.h"

#include "shell/tool_mode.h"
#include "shell/viewport_redraw.h"

void DrawRotationCenterGizmo() {
    if (ToolMode != 4) return;
    RedrawPlaneViewports();
}
