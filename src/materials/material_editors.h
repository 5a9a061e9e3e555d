#pragma once
// The material editor (materials/material_editor.h), the colour-range editor and the library
// browser's recent roots (materials/library_browser.h), and the project library
// (materials/project_library.h) as the menus reach them.
#include "materials/color_range_editor.h"
#include "materials/library_browser.h"
#include "materials/material_editor.h"
#include "materials/project_library.h"
