#pragma once
// How much fog lies along a straight segment of camera space and what colour
// it adds. Ground fog fills the world from below up to GroundFogHeight, either
// homogeneous or as ray-marched noise (volumetric, optionally lit by the scene's
// lights); haze fills the whole world and thins out between
// AtmosphereFogGroundHeight and AtmosphereFogHeight; the red and blue fades
// tint both. Which fogs a frame uses and the unlit fog colour come from the
// render set-up (render/sky_frame.h).
//
// Every answer is a fog factor f in 0..1 (0 clear, 1 opaque) and a fog colour
// already weighted by f: a colour C seen through it becomes fog + (1 - f) C.
// A factor of 0.9961 or more counts as opaque. Segments are passed as their
// length and end points P0, P1; the length is used as passed (2e13 for a ray
// that meets nothing, with P1 that far along it).
#include <cstdint>

// Camera-space position of the volumetric fog sample being lit; kept while
// FogShadeOn and GroundFogVolumetricOn are both set. One per thread.
inline thread_local double FogSamplePointX = 0, FogSamplePointY = 0, FogSamplePointZ = 0;

// Ground fog of the segment with the haze folded in when AtmosphericFogActive;
// for frames with GroundFogActive. R, G, B at most 1 each.
void FogAlongRay(double& f, double length, double x0, double y0, double z0, double x1, double y1, double z1,
                 double& R, double& G, double& B);

// Haze of the segment. With bit 0 of flags the points are in camera space;
// without, y0 and y1 are world heights and x, z are ignored. Returns the height
// weight k of the segment (0 when it lies wholly above the world limit).
double HazeAlongRay(int flags, double& f, double length, double x0, double y0, double z0, double x1, double y1,
                    double z1, double& R, double& G, double& B);

// Puts the colour (R, G, B) behind fog of factor f and colour (fogR, fogG, fogB).
void BlendFogColor(double f, double& R, double& G, double& B, double fogR, double fogG, double fogB);

// The scan-line renderer's fog between the eye (or the layer in front) and a
// visible point, blended into ResultColorR..; lit volumetric fog is lit here.
void ApplyFogToScanlinePixel(double length, double x0, double y0, double z0, double x1, double y1, double z1);

// The light gathered in a volumetric spot cone, seen through the fog: black
// behind opaque fog, else red-faded and dimmed by 1 - f (no fog colour added).
void ApplyFogToVolumetricLight(double length, double x0, double y0, double z0, double x1, double y1, double z1,
                               double& R, double& G, double& B);

// One sparkle: `visible` 0 behind opaque fog (EffectColorR.. untouched), else
// 255 with the effect colour bytes red-faded and dimmed.
void ApplyFogToSparkle(double length, double x0, double y0, double z0, double x1, double y1, double z1,
                       std::uint8_t& visible);

// The lens effects of a light: as ApplyFogToSparkle on the six effect colour
// bytes, except that a sun whose disc the sky showed in this render only gets
// the red fade (the sky already measured how much fog covered it).
void ApplyFogToLightEffect(std::int16_t light, double length, double x0, double y0, double z0, double x1,
                           double y1, double z1, std::uint8_t& visible);

// A halo: the red fade on its colour; returns f for the caller to dim by.
double ApplyFogToHalo(double length, double x0, double y0, double z0, double x1, double y1, double z1, double& R,
                      double& G, double& B);
