#pragma once
// The material editor (materials/material_editor.h), the colour-range editor and the library
// browser's recent roots (materials/library_browser.h), and the project library as the menus
// reach them.
// Stand-in: the project library and its recent-folder routine record their call
// (model/call_record.h); they lack the project library.
#include "materials/color_range_editor.h"
#include "materials/library_browser.h"
#include "materials/material_editor.h"

void RunProjectLibrary();
// Make recent folder k of the project library current (k: the item of the library's
// recent-folder pop-up). Stand-in: records its call.
void SelectRecentProjectFolder(int k);
