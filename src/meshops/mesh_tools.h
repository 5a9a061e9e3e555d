#pragma once
// The runners of the mesh editor (mode 7), the deformer (mode 9) and the bones tool (mode 10).
// Stand-in: they run the shared tool loop of the modelling tools without panels of their own.

void RunMeshEditTool();
void RunDeformerTool();
void RunBonesTool();
