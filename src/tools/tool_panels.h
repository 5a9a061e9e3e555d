#pragma once
// The panels of the tool modes, refreshed after the selection or the view centre changed
// under them (a restored undo step).
// Stand-in: each records its call (model/call_record.h); lacks the tool panels themselves.

void UpdateMoveTool();      // modes 1 and 2
void UpdateScaleTool();     // mode 3
void UpdateRotateTool();    // mode 4
void UpdateOrbitButtons();  // mode 6
void UpdateMeshEditTool();  // mode 7
void UpdateDeformerTool();  // mode 9
void UpdateBonesTool();     // mode 10
// The view tool's fields of the view centre.
void ShowViewCenterCoordinates();
