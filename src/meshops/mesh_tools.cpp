// Stand-in runner and refresh of the deformer (see meshops/mesh_tools.h).
#include "meshops/mesh_tools.h"

#include "model/call_record.h"
#include "tools/tool_loop.h"

void RunDeformerTool() { RunPanelLessTool(9); }

void UpdateDeformerTool() { RecordStandInCall("UpdateDeformerTool"); }
