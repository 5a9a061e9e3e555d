#pragma once
// The render window's menu bar: its texts from the language text and the bar built from them.
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

// Entries 0..14: 0 and 11 the titles of the two menus; 1, 3, 4, 5, 7, 9 and 12 the items, whose
// command is their entry number; the others separators and menu ends (empty).
inline std::vector<std::string> RenderWindowMenuTable = std::vector<std::string>(15);

// Menu item commands of the render window.
inline constexpr int RenderMenuSavePicture = 1;
inline constexpr int RenderMenuPlay = 3;
inline constexpr int RenderMenuSaveAvi = 4;
inline constexpr int RenderMenuSaveFrames = 5;
inline constexpr int RenderMenuStop = 7;
inline constexpr int RenderMenuClose = 9;
inline constexpr int RenderMenuFit = 12;

// Reads lines 1..9 of language section 246 into the table (once, at start-up).
void ReadRenderWindowMenuTexts();
// A new menu bar from the table: File (items 1, 3, 4, 5, 7, 9 with separators) and Window (12).
plat::MenuId BuildRenderWindowMenu();
