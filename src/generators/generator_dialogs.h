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
// The landscape editor's library: its recent folder k (its preview: generators/landscape_preview.h;
// its undo history: generators/landscape_undo.h; the height readout: generators/height_brush.h).
void SelectRecentLandscapeFolder(int k);
