#pragma once
// Mouse state that the message boxes give back or reset before they take the mouse, shared
// with the viewport and tree mouse routines.
#include <cstdint>

// Kind of the current mouse gesture from the modifier keys: 0 none, 1 Shift, 4 Ctrl,
// 2 Shift with Ctrl (or Ctrl with Alt on points), 6 Alt.
inline std::int16_t SelectionModifier = 0;
// A window of the program holds the mouse capture; the release events give it back.
inline std::uint8_t MouseCaptured = 0;
