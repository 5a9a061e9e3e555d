#pragma once
// The light that the volumetric cones of spot lights scatter towards the camera along a ray.
// Every switched-on spot light with a volumetric beam carries a closed cone mesh during a
// ray-traced render (environment/volumetric_spot_meshes.h); a ray that crosses a cone collects
// the spot's light at evenly spaced points of the stretch inside it, up to the ray's hit, with
// the spot's fall-off, soft edge and the shadows of the objects in the cone.
#include <cstdint>

// Results of the last AddVolumetricSpotLights: found, the light gathered, the point it was
// gathered up to and its distance from the ray's origin; each thread has its own.
inline thread_local std::uint8_t VolumetricLightFound = 0;
inline thread_local double VolumetricLightR = 0, VolumetricLightG = 0, VolumetricLightB = 0;
inline thread_local double VolumetricLightPointX = 0, VolumetricLightPointY = 0, VolumetricLightPointZ = 0;
inline thread_local double VolumetricLightDistance = 0;

// Every volumetric spot light that is on counts its facets from both sides from now on (its
// ObjectTwoSided bit is set and stays set), so that a ray finds where it enters and leaves the
// cone. The scene preparation of a ray-traced render calls it, before any ray is traced: the
// rows read the bits and never write them.
void MarkVolumetricSpotsTwoSided();

// The ray from (ox, oy, oz) along the unit (dx, dy, dz) up to its hit at hitDistance (2e13
// without a hit). Each cone the ray passes adds the mean of its samples; the distance is the
// mean over those cones of their mean sample distances. The cones' lights must be marked
// two-sided (MarkVolumetricSpotsTwoSided). Overwrites the ray state (RayDir.., CurrentPoint..,
// HitObject, HitCount) and the light and shadow working values.
void AddVolumetricSpotLights(double hitDistance, double ox, double oy, double oz, double dx, double dy, double dz);

// The cone light of spot `light` at CurrentPointX.., into LightColorR.. (black outside the cone,
// beyond the range or in shadow; filtered by the transparent objects on the way to the light).
void SpotLightAtPoint(std::int16_t light);
