// Stand-in runners and refreshes of the deformer and the bones tool (see meshops/mesh_tools.h).
#include "meshops/mesh_tools.h"

#include "model/call_record.h"
#include "tools/tool_loop.h"

void RunDeformerTool() { RunPanelLessTool(9); }
void RunBonesTool() { RunPanelLessTool(10); }

void UpdateDeformerTool() { RecordStandInCall("UpdateDeformerTool"); }
void UpdateBonesTool() { RecordStandInCall("UpdateBonesTool"); }
