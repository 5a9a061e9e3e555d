#pragma once
// The generator dialogs and the patch-surface commands as the menus reach them.
// Stand-in: each records its call (model/call_record.h); lacks the dialogs and the generators.
// The 3-D text dialog is built (generators/text_dialog.h).
#include "generators/text_dialog.h"

void RunGroundPlaneDialog();
void RunNurbsDialog();
void RunFormulaDialog();
// The patch-surface commands of the viewport context menu on the current object.
void SetNurbsSubdivision(int step);
void ConvertNurbsToMesh();
void InsertNurbsRowOrColumn(int command);
void DeleteNurbsRowOrColumn(int command);
// The landscape editor: its library's recent folder k and the height readout under the cursor
// (its preview: generators/landscape_preview.h; its undo history: generators/landscape_undo.h).
void SelectRecentLandscapeFolder(int k);
void ShowHeightUnderCursor(int x, int y, bool show);
