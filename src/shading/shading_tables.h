#pragma once
// Tables of the shading and the environment that start-up dimensions (the
// noise tables themselves are filled by model/builtin_tables.h).
#include <cstdint>
#include <vector>

#include "model/table.h"

inline Table<double, 2> StarRayPoints;        // [0..7, 0..2]
inline std::vector<std::int16_t> SunLightList;  // [0..1]
inline std::int16_t DepthOfFocusOn = 0;
