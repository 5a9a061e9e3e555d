#pragma once
// The luminous objects that light a shaded view: area lights shown in the current group and not
// switched off at the current frame.
#include <cstdint>

inline std::int32_t LuminousObjectCount = 0;  // entries 1..count of LuminousObjectList

// Rebuilds LuminousObjectList and LuminousObjectCount.
void CollectActiveLights();
