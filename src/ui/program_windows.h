#pragma once
// The handles of the program's windows that the dialog toolkit draws into, routes events by and
// hands back to, set by the code that opens and closes each window; 0 while it is closed.
#include <cstdint>

#include "platform/ui/ui_types.h"

inline plat::WindowId MainWindow = 0;          // Win_1
inline plat::WindowId DialogWindowHandle = 0;  // Win_4 while it is the dialog window
inline plat::WindowId Win5Handle = 0;          // while open
inline plat::WindowId Win8Handle = 0;          // while open
inline plat::WindowId RenderWindowHandle = 0;  // Win_6 while open
inline std::int16_t Win4DialogId = 0;          // owner of Win_4; 0 = none
inline std::int16_t Win8DialogId = 0;          // owner of Win_8; 0 = none
// The viewport that keyboard and the view menu act on; a field edit of the main window gives
// the keyboard back to it.
inline plat::WindowId ActiveViewportWindow = 0;
