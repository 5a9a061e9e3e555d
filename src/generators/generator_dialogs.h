#pragma once
// The generator dialogs and the patch-surface commands as the menus reach them: the 3-D text
// dialog, the patch dialog and its commands, the ground-plane dialog and the formula surface
// dialog, and the landscape library's recent folders (each in its own header or file).
#include "generators/ground_plane_dialog.h"
#include "generators/landscape_library.h"
#include "generators/nurbs_commands.h"
#include "generators/nurbs_dialog.h"
#include "generators/text_dialog.h"

void RunFormulaDialog();
