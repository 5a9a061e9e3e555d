// Stand-ins of the mesh tools' drag handlers (see meshops/mesh_drag.h).
#include "meshops/mesh_drag.h"

#include "model/call_record.h"
#include "shell/viewport_mouse.h"
#include "tools/tool_drag.h"

void DragInMeshEditTool(plat::WindowId, bool moving) {
    RecordStandInCall("DragInMeshEditTool", moving ? 1 : 0);
    if (!ClickInMode) FollowDragContract();
}

void DragInDeformerTool(plat::WindowId) {
    RecordStandInCall("DragInDeformerTool");
    if (!ClickInMode) FollowDragContract();
}

void DragInBonesTool(plat::WindowId) {
    RecordStandInCall("DragInBonesTool");
    if (!ClickInMode) FollowDragContract();
}
