#include "meshops/mesh_tools.h"

#include "meshops/skin_services.h"
#include <algorithm>

#include "model/scene_tables.h"
#include "tools/tool_loop.h"

void RunMeshEditTool() { RunToolLoop(7, 107); }
void RunDeformerTool() { RunToolLoop(9, 109); }
void RunBonesTool() { RunToolLoop(10, 110); }

void FreeAllSkinLists() {
    const int last = std::min<int>(ObjectCount, static_cast<int>(ObjectRecordTable.size()) - 1);
    for (int n = 1; n <= last; ++n) FreeSkinList(n);
}
