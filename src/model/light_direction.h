#pragma once
// The direction vector of a light from its two angles.

#include <cstdint>

// Sets light n's direction vector to (cos a1 cos a2, sin a1, cos a1 sin a2), a1
// the elevation and a2 the azimuth in degrees. Builds CurrentRotation =
// E_2(a2) E_3(-a1) through MatrixProductA and MatrixProductB, caches it and
// takes its first column, so it overwrites all three and the cache.
void SetLightDirection(int32_t n, double a1, double a2);
