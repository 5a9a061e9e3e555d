#pragma once
// Building the main window's tool bars: the top bar of the ordinary tool modes, the profile
// editor's small bar, the bottom bar with the frame slider and the animation buttons, and the
// pictures of the primitive menus and the object tree's kind icons. What the bars leave for the
// other rooms (their control slots, the snap switch, the pictures) is desk/tool_bars.h.
#include <cstdint>
#include <string>

// Once at start-up: the pictures of the primitive menus and of the kind icons.
void LoadPrimitiveBitmaps();
void LoadObjectSelectBitmaps();
// A BMP file as a bitmap handle (free it with plat::DeleteObject); 0 when it cannot be read.
std::int32_t LoadBmpBitmap(const std::string& path);

// create 1 builds the top tool bar of the tool mode, anything else removes it.
void BuildModeToolBar(int mode, int create);
// 1 creates the bottom bar, 2 moves it to the main window's new size, 0 destroys it.
void LayoutBottomToolBar(int kind);

// The grid step as the tool bar's field shows it (up to four decimals, no trailing zeros).
std::string GridStepText(double step);

void VPSnapCombo_Click();
