#include "meshops/mesh_tools.h"

#include "model/call_record.h"
#include "tools/tool_loop.h"

void RunMeshEditTool() { RunPanelLessTool(7); }
void RunDeformerTool() { RunPanelLessTool(9); }
void RunBonesTool() { RunPanelLessTool(10); }

void UpdateMeshEditTool() { RecordStandInCall("UpdateMeshEditTool"); }
void UpdateDeformerTool() { RecordStandInCall("UpdateDeformerTool"); }
void UpdateBonesTool() { RecordStandInCall("UpdateBonesTool"); }
