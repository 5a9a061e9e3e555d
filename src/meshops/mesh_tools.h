#pragma once
// The runners of the mesh editor (mode 7), the deformer (mode 9) and the bones tool (mode 10),
// and the refresh of their panels after outside changes. The mesh editor is built
// (meshops/mesh_edit_tool.cpp, its commands and loop in meshops/mesh_edit_tool.h).
// Stand-in for the deformer and the bones tool: they run the shared tool loop of the modelling
// tools without panels of their own, and their refreshes record their call
// (model/call_record.h); lack the panels.

void RunMeshEditTool();
void RunDeformerTool();
void RunBonesTool();

// Refreshes the tool's panel when ToolStateDirty is set (clears it).
void UpdateMeshEditTool();
void UpdateDeformerTool();
void UpdateBonesTool();
