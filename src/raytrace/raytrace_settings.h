#pragma once
// Settings and work tables of the ray tracer that start-up sets.
#include <cstdint>
#include <vector>

#include "model/table.h"

inline double AntialiasThreshold = 0;
inline std::uint8_t SoftShadowOn = 0;
inline std::uint8_t VolumetricSpotlightOn = 0;
inline double VolumetricSpotlightReflection = 0;
inline std::int32_t VolumetricSpotlightIteration = 0;

inline std::vector<std::int32_t> SortStack;      // [0..100]
inline Table<double, 2> ImagePlaneCorners;       // [0..3, 0..2]
inline thread_local Table<double, 2> ShadowFilterColor;       // [0..10, 0..2]
