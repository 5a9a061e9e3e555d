#pragma once
// The runners of the mesh editor (mode 7), the deformer (mode 9) and the bones tool (mode 10),
// and the refresh of their panels after outside changes. The mesh editor is built
// (meshops/mesh_edit_tool.cpp, its commands and loop in meshops/mesh_edit_tool.h), and so is the
// bones tool (meshops/bones_tool.cpp, its loop and commands in meshops/bones_tool.h).
// Stand-in for the deformer: it runs the shared tool loop of the modelling tools without a
// panel of its own, and its refresh records its call (model/call_record.h); lacks the panel.

void RunMeshEditTool();
void RunDeformerTool();
void RunBonesTool();

// Refreshes the tool's panel when ToolStateDirty is set (clears it).
void UpdateMeshEditTool();
void UpdateDeformerTool();
void UpdateBonesTool();
