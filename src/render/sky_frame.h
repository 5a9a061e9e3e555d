#pragma once
// Values that the sky and fog set-up of a render fixes before the first pixel
// and that stay constant during the frame; the background, the fog and the
// light in the fog only read them. Flags hold 0 or 255 and are tested on
// their lowest bit.
// Stand-in: the render set-up that fills these per frame is not built yet.
#include <cstdint>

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
