#pragma once
// Stand-in: the handles of the program's windows and the owners of the shared dialog windows;
// lacks the windows themselves (opening, events, routing by owner).
#include <array>
#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"

inline plat::WindowId MainWindow = 0;          // Win_1
inline plat::WindowId DialogWindowHandle = 0;  // Win_4 while it is the dialog window
inline plat::WindowId Win5Handle = 0;          // while open
inline plat::WindowId Win8Handle = 0;          // while open
inline std::int16_t Win4DialogId = 0;          // owner of Win_4; 0 = none
inline std::int16_t Win8DialogId = 0;          // owner of Win_8; 0 = none
// Framed panels of the dialog windows: left, top, right, bottom (inclusive), panels 0..27.
inline std::vector<std::array<std::int16_t, 4>> PanelRect = std::vector<std::array<std::int16_t, 4>>(28);
