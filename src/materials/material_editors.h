#pragma once
// The material editor (materials/material_editor.h) and the project library as the menus reach
// them.
// Stand-in: the project library and the recent-folder and colour-range routines below record
// their call (model/call_record.h); they lack the libraries and the colour-range editor.
#include "materials/material_editor.h"

void RunProjectLibrary();
// Make recent folder k of the project, material or colour-map library current (k: the item of
// the library's recent-folder pop-up). Stand-in: records its call.
void SelectRecentProjectFolder(int k);
void SelectRecentMaterialFolder(int k);
void SelectRecentColorMapFolder(int k);
// The colour-range editor's ramp and entry markers in Win_8. Stand-in: records its call.
void DrawColorRange();
