#pragma once
// The ray being traced and its hit, shared by the hit search, the shading of a
// point and the lighting instead of being passed as arguments. One ray owns
// them at a time; a routine that needs a value after a recursive call keeps it
// in its own locals. Positions and directions are in camera space while a
// picture renders. Flags hold 0 or 255 and are tested on their lowest bit.
// Stand-in: holds the values the point shading, the fog and the fog's light use;
// the ray tracer's own values (shadow ray tests, per-index tables, volume list,
// pixel values) join it.
#include <cstdint>

// ---- The ray ----
// Origin of the ray; once a hit is found, the hit point that shading and
// lighting treat.
inline double CurrentPointX = 0, CurrentPointY = 0, CurrentPointZ = 0;
inline double RayDirX = 0, RayDirY = 0, RayDirZ = 1;  // unit direction
// Screen column and row of the camera sample (sub-pixel while supersampling).
inline double RayScreenX = 0, RayScreenY = 0;
// The ray is a reflection: a screen-based background is black for it, and the sky has no stars.
inline std::uint8_t ReflectedRayActive = 0;

// ---- Its hit ----
inline double HitDistance = 2e13;      // 2e13: no hit
inline std::int16_t HitFound = 0;      // 1 when the ray hit something
inline std::int16_t HitObject = 0;
inline std::int32_t ShadedFacet = 0;   // facet hit on a mesh or patch surface
// Normal used for shading: perturbed by the shading, normalised by the tracer
// and the lighting.
inline double SurfaceNormalX = 0, SurfaceNormalY = 0, SurfaceNormalZ = 0;
// Barycentric weights of corners C and B of the hit facet; the shading
// overwrites them.
inline double BaryW = 0, ScratchRealB = 0;

// ---- What the shading leaves for the tracer and the lighting ----
inline double SurfaceColorR = 0, SurfaceColorG = 0, SurfaceColorB = 0;  // 0..1
inline double HitTransparency = 0;  // valid while HitTransparencyMapOn
inline std::uint8_t HitTransparencyMapOn = 0;
inline std::uint8_t HitTransparencyOff = 0;  // a bitmap layer switches transparency off
inline double HitReflectionMapValue = 0;  // valid while HitReflectionMapOn
inline std::uint8_t HitReflectionMapOn = 0;
inline std::uint8_t HitGlowOn = 0;
inline double HitGlowFactor = 0;
// A near-white third landscape layer covers the point; its coverage in HitLandscapeShine.
inline std::uint8_t HitLandscapeLayersOn = 0;
inline double HitLandscapeShine = 0;
inline std::uint8_t HitRoughnessOn = 0;  // the material's roughness applies here
inline std::uint8_t HitWavesOn = 0;      // the material's water waves apply here

// The colour the lighting, the background or the tracer returns (0..1 per
// channel at most); the scan-line renderer's fog blends into it.
inline double ResultColorR = 0, ResultColorG = 0, ResultColorB = 0;

// ---- The light being handled by the lighting or the fog's light ----
inline std::int16_t CurrentLight = 0;
// The light's colour at the point (through its light map where it has one).
inline double LightColorR = 0, LightColorG = 0, LightColorB = 0;
inline double SunDirX = 0, SunDirY = 0, SunDirZ = 0;  // unit, from the point towards the light
inline double LightDistance = 0;
inline double SpotFactor = 0;  // distance and cone weight of the light at the point
