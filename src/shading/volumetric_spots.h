#pragma once
// The light that the volumetric cones of spot lights scatter towards the camera along a ray.
// Stand-in: the cones are not marched yet; no ray gathers any of their light.
#include <cstdint>

// Results of the last AddVolumetricSpotLights: found, the light gathered, the point it was
// gathered up to and its distance from the ray's origin.
inline std::uint8_t VolumetricLightFound = 0;
inline double VolumetricLightR = 0, VolumetricLightG = 0, VolumetricLightB = 0;
inline double VolumetricLightPointX = 0, VolumetricLightPointY = 0, VolumetricLightPointZ = 0;
inline double VolumetricLightDistance = 0;

// The ray from (ox, oy, oz) along the unit (dx, dy, dz) up to its hit at hitDistance (2e13
// without a hit).
void AddVolumetricSpotLights(double hitDistance, double ox, double oy, double oz, double dx, double dy, double dz);
