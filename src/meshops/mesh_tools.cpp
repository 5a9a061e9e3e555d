#include "meshops/mesh_tools.h"

#include "model/call_record.h"
#include "tools/tool_loop.h"

void RunMeshEditTool() { RunToolLoop(7, 107); }
void RunDeformerTool() { RunToolLoop(9, 109); }
void RunBonesTool() { RunToolLoop(10, 110); }

void UpdateMeshEditTool() { RecordStandInCall("UpdateMeshEditTool"); }
void UpdateDeformerTool() { RecordStandInCall("UpdateDeformerTool"); }
void UpdateBonesTool() { RecordStandInCall("UpdateBonesTool"); }
