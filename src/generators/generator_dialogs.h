#pragma once
// The generator dialogs and the patch-surface commands as the menus reach them.
// Stand-in: each routine declared here records its call (model/call_record.h); lacks the
// landscape editor's routines. The 3-D text dialog, the patch dialog and its commands and the
// ground-plane dialog are built (their own headers, included here).
#include "generators/ground_plane_dialog.h"
#include "generators/nurbs_commands.h"
#include "generators/nurbs_dialog.h"
#include "generators/text_dialog.h"

void RunFormulaDialog();
// The landscape editor: its library's recent folder k and the height readout under the cursor
// (its preview: generators/landscape_preview.h; its undo history: generators/landscape_undo.h).
void SelectRecentLandscapeFolder(int k);
void ShowHeightUnderCursor(int x, int y, bool show);
