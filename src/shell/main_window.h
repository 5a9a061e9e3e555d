#pragma once
// Stand-in: the main window's font measures that lay out the drawn dialog controls; lacks the
// main window itself and the measuring of its font at start-up (MeasureDialogFont measures the
// platform's interface font the same way).

// Width of a character of the dialog font + 3, its height + 2, and the width of the digit "0".
inline int CharWidth = 9;
inline int CharHeight = 15;
inline int DigitWidth = 7;

// Sets CharWidth, CharHeight and DigitWidth from the interface font.
void MeasureDialogFont();

// Stand-in: the main window's part of the loops; lacks the main window, its menu events and
// its viewport windows.
#include <cstdint>

#include "platform/ui/ui_types.h"

inline plat::WindowId ActiveViewportWindow = 0;  // the viewport window that takes the focus back
inline std::int32_t PendingCommand = 0;          // command id waiting for the running loop
inline constexpr std::int32_t CommandExit = 11;
inline constexpr std::int32_t CommandExitProfileEditor = 107;
