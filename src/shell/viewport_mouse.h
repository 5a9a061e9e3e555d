#pragma once
// Mouse state shared by the viewport and tree mouse routines.
// Stand-in: holds the two flags only; the mouse routing itself is not built yet.
#include <cstdint>

// Kind of the current mouse gesture from the modifier keys: 0 none, 1 Shift, 4 Ctrl,
// 2 Shift with Ctrl (or Ctrl with Alt on points), 6 Alt.
inline std::int16_t SelectionModifier = 0;
// A window of the program holds the mouse capture; the release events give it back.
inline std::uint8_t MouseCaptured = 0;
