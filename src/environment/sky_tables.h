#pragma once
// The sky's cloud layers and star kinds, and light values start-up sets.
#include <cstdint>
#include <vector>

#include "environment/sky_values.h"  // BackgroundType and the other scene values of the sky
#include "model/light_records.h"

inline std::vector<StarTypeRecord> StarTypeTable;      // [0..3]
inline std::vector<CloudLayerRecord> CloudLayerTable;  // [0..9]
inline double SunDistance = 0;
inline double GroundFogRandom = 1;        // seed of the fog's noise, 0.01..1
inline std::int16_t LightGizmoSteps = 4;  // rows of a spot light's gizmo
