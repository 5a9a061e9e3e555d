/*
 * Sends a refresh to the running tool's panel, chosen by ToolMode. ToolStateDirty is set before
 * the call because those panels update only while it is set; modes without a panel leave it alone.
 */
#include "desk/tool_mode.h"
#include "meshops/mesh_tools.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"

void RefreshToolPanel() {
    switch (ToolMode) {
        case 1:
        case 2:
            ToolStateDirty = 255;
            UpdateMoveTool();
            break;
        case 3:
            ToolStateDirty = 255;
            UpdateScaleTool();
            break;
        case 4:
            ToolStateDirty = 255;
            UpdateRotateTool();
            break;
        case 6:
            // The camera panel's refresh does not depend on the flag, so it is not set here.
            UpdateOrbitButtons();
            break;
        case 7:
            ToolStateDirty = 255;
            UpdateMeshEditTool();
            break;
        case 9:
            ToolStateDirty = 255;
            UpdateDeformerTool();
            break;
        case 10:
            ToolStateDirty = 255;
            UpdateBonesTool();
            break;
        default:  // the profile editor (5, 8) has no panel to refresh
            break;
    }
}
