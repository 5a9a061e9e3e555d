#pragma once
// Values that the sky and fog set-up of a render fixes before the first pixel
// and that stay constant during the frame; the background, the fog and the
// light in the fog only read them. Flags hold 0 or 255 and are tested on
// their lowest bit.
#include <cstdint>

#include "model/table.h"

// Which fogs this frame draws: set only for a sky background that takes part
// in the render.
inline std::uint8_t GroundFogActive = 0;
inline std::uint8_t AtmosphericFogActive = 0;
inline std::uint8_t AtmosphereTintActive = 0;  // the red or the blue fade applies

// Colour of unlit fog: the haze colour, or with FogShadeOn the haze colour lit
// by the ambient and parallel lights.
inline double FogColorR = 0, FogColorG = 0, FogColorB = 0;
// Shares of the light a fog sample scatters: FogLitShare takes the haze colour,
// FogFlatShare keeps the light's own colour; with GroundFogDiffusion they add up to 1.
inline double FogLitShare = 0, FogFlatShare = 0;
// How far the animated ground fog has moved by the rendered frame.
inline double GroundFogAnimOffset = 0;

// ---- The sky ----
// The lights shown as suns (SunLightList, shading/shading_tables.h, entries 1..SunCount).
inline std::uint8_t SunsPresent = 0;
inline std::int16_t SunCount = 0;
// [sun 1..SunCount, 0..2]: the sun's world position.
inline Table<double, 2> SunSkyData;
// The work of one sky sample, one set per thread (the cloud layers size them for SunCount):
// [sun, 0..4] 0, 1 the horizontal unit vector (x, z) from the current cloud point towards the
// sun, 2..4 the cloud's shading normal for it; [sun, 0..1, x z] two sample points from the
// cloud point towards each sun.
inline thread_local Table<double, 2> SunCloudWork;
inline thread_local Table<double, 3> SunCloudPoints;
// World-space steps of the direction through a pixel, per column and per row,
// from ImagePlaneCorners[0] (raytrace/raytrace_settings.h).
inline double ImagePlaneColumnStep[3] = {0, 0, 0};
inline double ImagePlaneRowStep[3] = {0, 0, 0};
inline std::int16_t CloudOctaveCount = 8;  // noise octaves of the clouds near the camera
