#pragma once
// What a pixel or a ray that meets nothing shows: the colour range (type 0),
// the sky by elevation or by the angle to the suns with their discs, glow,
// rainbows, cloud layers (types 1 and 2) and stars, or a picture (type 5), all
// seen through the fog and haze. Results go to ResultColorR.. (0..1). A pixel
// (x, y) of the image is asked for by its column and row, the current ray
// (CurrentPointX.., RayDirX..) by (-1, -1).
#include <cstdint>

// The sample fell on a sun's disc, and that sun's light object (per thread).
inline thread_local std::uint8_t SunDiscHit = 0;
inline thread_local std::int16_t SunDiscLight = 0;

void BackgroundColorAt(std::int16_t x, std::int16_t y);
// The colour range across the image at ColorRangeAngle.
void GradientBackgroundColor(std::int16_t x, std::int16_t y);
// The sky (types 1 and 2), with the fog amount already found along the sample.
void SkyColor(std::int16_t x, std::int16_t y, double fogAmount);
// The sky coloured by the angle from each sun's rim, averaged over the suns, with their discs.
void SunRelativeSkyColor(std::int16_t x, std::int16_t y);
// Glow and discs of the suns over a sky coloured by elevation.
void AddSunDiscs(std::int16_t x, std::int16_t y);
// Whether the sample sees the disc of radius r of `light`, and how much of it
// (cover 0..1; a pixel partly on the rim counts its share of a 5 x 5 grid).
bool SunDiscCoverage(std::int16_t light, std::int16_t x, std::int16_t y, double radius, double& cover);
// Whether the ray from o along d meets the disc of squared radius r2 that faces
// the camera at the sun's camera-space position s.
bool RayHitsSunDisc(double sx, double sy, double sz, double ox, double oy, double oz, double dx, double dy,
                    double dz, double r2);
// The primary and secondary rainbow opposite each sun at the sample of elevation e (radians).
void AddRainbow(std::int16_t x, std::int16_t y, double elevation);
