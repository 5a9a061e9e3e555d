#pragma once
// The scene's background: its type, colour range, sky, fogs, haze, atmosphere, sun
// distortion, rainbows, precipitation, star field and picture.
#include <cstdint>
#include <string>

#include "materials/material_records.h"

inline std::int16_t BackgroundType = 2;  // 0 colour range, 1 sky, 2 sky with clouds, 5 picture
inline ColorMapRecord BackgroundColorMap{};
inline double ColorRangeAngle = 0;
inline std::int16_t ColorRangeMode = 1;
inline std::int16_t CloudLayerLast = 0;  // cloud layers 0..CloudLayerLast are in use
inline std::int16_t SkyCloudsOn = 1;
inline std::string BackgroundBitmapFile = "SUNSET.JPG";

// Aerial fog and atmosphere.
inline std::int16_t AtmosphereOn = 1, AtmosphereFbOn = 0, AtmosphereFrOn = 0, FogShadeOn = 0;
inline double AtmosphereDensity = 0.05, AtmosphereFogDensity = 0.2, AtmosphereFogGroundHeight = 0,
              AtmosphereFogHeight = 2000, AtmosphereFb = 0;
inline double AtmosphereBlueColorR = 0.4, AtmosphereBlueColorG = 0.6, AtmosphereBlueColorB = 1;
inline double AtmosphereRedColorR = 1, AtmosphereRedColorG = 0.6, AtmosphereRedColorB = 0.4;
inline double HazeColorR = 0.8, HazeColorG = 0.85, HazeColorB = 0.9;
// Ground fog.
inline std::int16_t GroundFogOn = 0, GroundFogAnimOn = 0, GroundFogGroundHeightOn = 0, GroundFogVolumetricOn = 0;
inline double GroundFogDensity = 0.5, GroundFogHeight = 100, GroundFogGroundHeight = 0, GroundFogDiffusion = 0.5,
              GroundFogVolQuality = 0.5, GroundFogVolScale = 1, GroundFogVolThinOut = 0.5, GroundFogVolTurbulence = 0.5,
              GroundFogVelocity = 1;
inline std::int16_t GroundFogVolIterate = 3, GroundFogAnimMode = 0;
// Sun distortion, rainbows, precipitation, star field.
inline std::int16_t SunDistortionOn = 0;
inline double SunDistortionAngle = 0, SunDistortionFilter = 0;
inline std::int16_t RainbowOn = 0, Rainbow2On = 0;
inline double RainbowIntensity = 0.5, RainbowCaustic = 0.5, RainbowHeight = 0, Rainbow2Intensity = 0.3;
inline std::int32_t PrecipitationOn = 0, PrecipitationType = 0, PrecipitationCount = 1000;
inline double PrecipitationVelocity = 1, PrecipitationIntensity = 0.5, PrecipitationTransparency = 0.5,
              PrecipitationWindFactor = 0, PrecipitationTurbulence = 0;
inline std::int16_t StarFieldOn = 0, StarFieldMoveOn = 0;
inline double StarFieldRandom = 1, StarFieldVelocity = 1, StarFieldIntensity = 1;
