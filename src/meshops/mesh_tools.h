#pragma once
// The runners of the mesh editor (mode 7), the deformer (mode 9) and the bones tool (mode 10).
// Stand-in: they run the shared tool loop of the modelling tools without panels of their own.

void RunMeshEditTool();
void RunDeformerTool();
void RunBonesTool();

// The panels and buttons of the mesh editor, the deformer tool and the bones tool after a change.
// Stand-in: each records its call (model/call_record.h); lacks the panels.
void UpdateMeshEditTool();
void UpdateDeformerTool();
void UpdateBonesTool();
