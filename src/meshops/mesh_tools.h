#pragma once
// The runners of the mesh editor (mode 7), the deformer (mode 9) and the bones tool (mode 10),
// and the refresh of their panels after outside changes: the mesh editor in
// meshops/mesh_edit_tool.cpp (its commands and loop in meshops/mesh_edit_tool.h), the deformer in
// meshops/deformer_tool.cpp (meshops/deformer_tool.h), the bones tool in meshops/bones_tool.cpp
// (meshops/bones_tool.h).

void RunMeshEditTool();
void RunDeformerTool();
void RunBonesTool();

// Leaves the mesh editor or the bones tool by the animation button, or after a scene was read
// anew: back to the tool the user came from (the move tool after a reload without a tool, or when
// the user came from otherMeshTool, the other of the two), with its button pressed, every
// viewport redrawn and, unless the scene was reloaded, frame 0 left and an undo step recorded.
void LeaveMeshToolForAnimation(int otherMeshTool);

// Refreshes the tool's panel when ToolStateDirty is set (clears it).
void UpdateMeshEditTool();
void UpdateDeformerTool();
void UpdateBonesTool();
