/*
 * Gives the panel refreshes and the view-centre display bodies that only pass their own name to
 * RecordStandInCall. None of them reads or clears ToolStateDirty, so a caller's setting is not
 * used up here.
 */
#include "tools/tool_panels.h"

#include "model/call_record.h"

// Stand-ins until the tool panels exist: the call is recorded.
void UpdateMoveTool() { RecordStandInCall("UpdateMoveTool"); }
void UpdateScaleTool() { RecordStandInCall("UpdateScaleTool"); }
void UpdateRotateTool() { RecordStandInCall("UpdateRotateTool"); }
void UpdateOrbitButtons() { RecordStandInCall("UpdateOrbitButtons"); }
void UpdateMeshEditTool() { RecordStandInCall("UpdateMeshEditTool"); }
void UpdateDeformerTool() { RecordStandInCall("UpdateDeformerTool"); }
void UpdateBonesTool() { RecordStandInCall("UpdateBonesTool"); }
void ShowViewCenterCoordinates() { RecordStandInCall("ShowViewCenterCoordinates"); }
