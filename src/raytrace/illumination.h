#pragma once
// The lit colour of a shaded point: the sum over the lights and luminous objects of ambient,
// diffuse and highlight light, shadows, light maps, the photon maps' share and the material's
// own glow. Reads the point, normal and surface colour of the shared ray state and leaves the
// result in ResultColorR.. and the point's sparkle in HitSparkle. Shadows are tested only while
// ShadowOn is set, photon shares only while PhotonMapsActive is set.
#include <cstdint>

// `transparent`: the point is drawn as a transparent surface (only its opaque share is lit);
// `lightMaps`: the light maps of spot and parallel lights take part.
void IlluminatePoint(bool transparent, bool lightMaps);

// What one call of IlluminatePoint works with while it handles a light: the lit point's own
// values, taken once at its start (a transparent occluder's shading during a shadow test cannot
// change them), and the work sums of the current light. Plain values, no allocation.
struct PointLightingWork {
    double surfaceR = 0, surfaceG = 0, surfaceB = 0;  // surface colour
    double normalX = 0, normalY = 0, normalZ = 1;     // unit shading normal
    double transparency = 0;   // t: the map's value or the material's Transparency
    double shine = 0;          // h
    bool highlightOn = false;  // h > 0
    bool highlightOnly = false;  // the current light adds its highlight only
    double exponent = 26;      // 26 - 25 x shininess
    double highlightR = 0, highlightG = 0, highlightB = 0;  // highlight colour of the material
    // Work sums of the current light: diffuse WD and highlight WS.
    double diffuseR = 0, diffuseG = 0, diffuseB = 0;
    double specularR = 0, specularG = 0, specularB = 0;
};
inline thread_local PointLightingWork LightingWork;
// While set, the lighting adds no highlights, as with ObjectShineOn off (the tracer lights the
// inner side of a transparent surface so).
inline thread_local bool HighlightsOff = false;

// Adds the diffuse (unless highlight only) and highlight terms of the current light, coming from
// the unit direction SunDirX.. with colour LightColorR.. and weight w, to the work sums; the
// highlight strength also to HitSparkle while SparkleBufferNeeded.
void AddDiffuseAndHighlight(bool transparent, double w);
// Adds the photon-map share of the current light, whose direct light totalled T at the point,
// to the diffuse work sum.
void AddPhotonShare(double T);
// Moves the vector (x, y, z) from the point to the current light onto soft-shadow sample s
// (1..97) of the light's disc.
void SoftShadowLightOffset(int s, double& x, double& y, double& z);
