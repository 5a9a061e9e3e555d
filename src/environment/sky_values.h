#pragma once
// The scene's background: its type, colour range, sky, fogs, haze, atmosphere, sun
// distortion, rainbows, precipitation, star field and picture.
#include <cstdint>
#include <string>

#include "model/material_records.h"

inline std::int16_t BackgroundType = 2;  // 0 colour range, 1 sky, 2 sky with clouds, 5 picture
inline ColorMapRecord BackgroundColorMap{};
inline double ColorRangeAngle = 0;
inline std::int16_t ColorRangeMode = 1;
inline std::int16_t CloudLayerLast = 0;  // cloud layers 0..CloudLayerLast are in use
// The background editor's preview of one cloud layer: while BackgroundPreviewRender
// and PreviewCurrentLayerOnly are set only CurrentCloudLayer is drawn.
inline std::int16_t CurrentCloudLayer = 0;
inline std::uint8_t PreviewCurrentLayerOnly = 0;
inline std::uint8_t BackgroundPreviewRender = 0;
inline std::int16_t SkyCloudsOn = 1;
inline std::string BackgroundBitmapFile = "SUNSET.JPG";

// Aerial fog (haze) and atmosphere, with the values of a new background: the
// haze is full up to AtmosphereFogGroundHeight and thins out towards
// AtmosphereFogHeight; the red fade (Fr) and the blue fade (Fb) tint fogged colours.
inline std::int16_t AtmosphereOn = 1, AtmosphereFbOn = 1, AtmosphereFrOn = 1, FogShadeOn = 1;
inline double AtmosphereDensity = 0.05, AtmosphereFogDensity = 0.15, AtmosphereFogGroundHeight = 0,
              AtmosphereFogHeight = 6000, AtmosphereFb = 0.15;
inline double AtmosphereBlueColorR = 0, AtmosphereBlueColorG = 0, AtmosphereBlueColorB = 1;
inline double AtmosphereRedColorR = 1, AtmosphereRedColorG = 0.5, AtmosphereRedColorB = 0;
inline double HazeColorR = 230 / 255.0, HazeColorG = 230 / 255.0, HazeColorB = 230 / 255.0;
// Ground fog: a layer up to GroundFogHeight, thinned from GroundFogGroundHeight
// when GroundFogGroundHeightOn; homogeneous or ray-marched noise (volumetric).
inline std::int16_t GroundFogOn = 0, GroundFogAnimOn = 0, GroundFogGroundHeightOn = 0, GroundFogVolumetricOn = 0;
inline double GroundFogDensity = 0.5, GroundFogHeight = 150, GroundFogGroundHeight = 100, GroundFogDiffusion = 0.25,
              GroundFogVolQuality = 0.7, GroundFogVolScale = 0.25, GroundFogVolThinOut = 0.25,
              GroundFogVolTurbulence = 0.1, GroundFogVelocity = 0.3;
inline std::int16_t GroundFogVolIterate = 2, GroundFogAnimMode = 0;  // mode 0 rise, 1 wind drift, 2 both
// Sun distortion, rainbows, precipitation, star field.
inline std::int16_t SunDistortionOn = 1;
inline double SunDistortionAngle = 0.25, SunDistortionFilter = 1;
inline std::int16_t RainbowOn = 0, Rainbow2On = 0;
inline double RainbowIntensity = 0.2, RainbowCaustic = 0.5, RainbowHeight = 55, Rainbow2Intensity = 0.35;
inline std::int32_t PrecipitationOn = 0, PrecipitationType = 0, PrecipitationCount = 30000;  // type 0 rain, 1 snow
inline double PrecipitationVelocity = 0.35, PrecipitationIntensity = 0.7, PrecipitationTransparency = 0.6,
              PrecipitationWindFactor = 0.2, PrecipitationTurbulence = 0.1;
// Radius and half height of the cylinder around the camera that holds the rain or snow.
inline double PrecipitationRadius = 500;
inline std::int16_t StarFieldOn = 0, StarFieldMoveOn = 0;
inline double StarFieldRandom = 1, StarFieldVelocity = 0.3, StarFieldIntensity = 1;
