#pragma once
// The fast colour of a point on a facet for the lit display modes: the surface colour under the
// scene's ambient, parallel, point and spot lights and its luminous objects, with highlight and
// self-illumination, no shadows. The point, normal, lights and view direction share one space
// (world space in the plane views, camera space in the camera view).
//
// Inputs: HitObject (its SurfaceRecord), SurfaceColorR..B, SurfaceNormalX..Z (normalised in
// place), CurrentPointX..Z, RayDirX..Z (unit, from the viewer into the scene), LightList with
// LightOn, LightPosition and LightDirectionCamera, LuminousObjectList (CollectActiveLights).
// Output: ResultColorR..B (0..1); CurrentLight is left at the last light handled.
#include <cstdint>

#include "raytrace/ray_state.h"

// Lights the point into ResultColorR..B.
void ShadeFacetForView();
// Whether ShadeFacetForView adds a highlight on the object's surface: the only use it makes of
// RayDirX..Z.
bool ViewHighlightOn(int object);
// Restarts the source that draws the sample points of luminous objects of more than 200 points.
void SeedLuminousSamples(std::uint32_t seed);
