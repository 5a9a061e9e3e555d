#pragma once
// The mouse pointer of the program's windows and the cursor position in a window.
#include <array>
#include <cstdint>

#include "platform/ui/ui_types.h"

// Pointer shape last set for the windows: 0 arrow, 1 I-beam, 3 cross, 4 west-east sizing arrows.
inline std::int16_t MousePointerShape = 0;
// A tool shows a pointer of its own; cleared when the arrow is set.
inline std::uint8_t SpecialCursorShown = 0;
// Set around a redraw that a tool asked for while its pointer stays (the redraw keeps it).
inline std::uint8_t InteractiveRedraw = 0;

// Shapes 0 arrow, 1 I-beam, 2 hourglass, 3 cross, 4 west-east sizing arrows, 5 arrow with
// hourglass. 2 and 5 set the busy pointer over every window of the program; the others clear
// it and, while one of the program's windows is active, give the shape to its windows.
void SetMousePointer(int shape);
// The cursor position in the window's client coordinates (16-bit); also left in CursorPos.
void CursorInWindow(plat::WindowId window, std::int16_t& x, std::int16_t& y);
