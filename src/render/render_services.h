#pragma once
// What the scene model asks of render control.
#include <cstdint>

inline int16_t DepthOfFocusObject = 0;  // object whose distance sets the focus; 0 none
inline uint8_t DepthOfFocusAnimOn = 0;  // the focus follows DepthOfFocusObject through the animation
