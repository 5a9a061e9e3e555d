#pragma once
// The colour a light throws on a point through its light map.
#include <cstdint>

// Sets LightColorR, LightColorG, LightColorB to the colour that `light` throws
// on the camera-space point (x, y, z).
void LightProjectionColor(std::int16_t light, double x, double y, double z);
