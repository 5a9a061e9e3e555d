#pragma once
// Render control's switch for the focus object (the object itself, DepthOfFocusObject, is in
// model/scene_objects.h).
#include <cstdint>

inline uint8_t DepthOfFocusAnimOn = 0;  // the focus follows DepthOfFocusObject through the animation
