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
#include <vector>

#include "raytrace/ray_state.h"

// The switched-on lights and the luminous objects in the order the lighting takes them, with the
// colour and the direction towards the light of the ambient and parallel ones: gathered once for
// a run of points while the lights stay as they are.
struct ViewLight {
    enum Use : std::uint8_t { Ambient, Parallel, Tables, Luminous };  // Tables: read from the light tables
    Use use = Tables;
    std::int16_t n = 0;
    double r = 0, g = 0, b = 0;
    double lx = 0, ly = 0, lz = 0;
};
using ViewLights = std::vector<ViewLight>;
ViewLights GatherViewLights();
// What the lighting reads of an object's surface record.
struct ViewSurface {
    bool highlight = false;
    double strength = 0, exponent = 1;
    bool gleamOn = false;
    double gleaming = 0;
};
ViewSurface ViewSurfaceOf(int object);
// Lights the point of object HitObject, whose surface is given, into ResultColorR..B under lights
// gathered since they last changed.
void ShadeFacetWith(const ViewLights& lights, const ViewSurface& surface);
// A point to light: its position and its normal (any length). Left unset until filled: lists of
// them are made for every facet lit.
struct ViewPoint {
    double x, y, z, nx, ny, nz;
};
// ShadeFacetWith for points[0..n - 1] of HitObject in turn, all in the surface colour
// SurfaceColorR..B, each colour (0..1) into rgb[k]: the same colours bit for bit, and the working
// values (CurrentPointX..Z, SurfaceNormalX..Z, ResultColorR..B, CurrentLight) left as lighting
// the last point leaves them. Under ambient and parallel lights alone, without a highlight, the
// points are lit in locals.
void ShadeFacetPointsWith(const ViewLights& lights, const ViewSurface& surface, int n, const ViewPoint* points,
                          double (*rgb)[3]);

// Whether the lighting adds a highlight on the object's surface: the only use it makes of
// RayDirX..Z.
bool ViewHighlightOn(int object);
// Restarts the source that draws the sample points of luminous objects of more than 200 points.
void SeedLuminousSamples(std::uint32_t seed);
