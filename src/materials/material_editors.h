#pragma once
// The material editor and the project library as the menus reach them.
// Stand-in: each records its call (model/call_record.h); lacks the editor and the library.

void RunMaterialEditor();
void RunProjectLibrary();
// Make recent folder k of the project, material or colour-map library current (k: the item of
// the library's recent-folder pop-up). Stand-in: records its call.
void SelectRecentProjectFolder(int k);
void SelectRecentMaterialFolder(int k);
void SelectRecentColorMapFolder(int k);
// The colour-range editor's ramp and entry markers in Win_8. Stand-in: records its call.
void DrawColorRange();
// The material editor's choice of the object on tree row `row` (a click in its object column).
// Stand-in: records its call.
void SelectMaterialObject(int row);
