#pragma once
// The star field of a sky background: up to four types of stars scattered through the cube
// -2^25..2^25 around the scene, created before a render, moved towards the camera between the
// frames of an animation, and drawn once per picture into the star layer (shading/star_layer.h).
//
// A picture smaller than 480,000 pixels keeps a share of the stars in proportion to its area
// (d = 1 / min(area / 480000, 1)): candidate l of a type is a star when floor(l / d) is greater
// than the stars of that type taken so far. Each type draws from the shared generator seeded
// with 10, 100, 1000 and 10000 times StarFieldRandom, and a skipped candidate still draws its six
// numbers, so a small picture shows exactly a subset of the full-size stars.
#include <cstdint>
#include <vector>

#include "shading/star_layer.h"

// One entry per star, type after type in the order of creation.
inline std::vector<std::int32_t> StarX, StarY, StarZ;  // world, inside the cube
inline std::vector<std::uint8_t> StarRed, StarGreen, StarBlue;

// The stars and the layer did not fit into memory; the still render does not start.
inline std::uint8_t StarFieldTooLarge = 0;
// Work values of the drawing.
inline double StarDistance = 0, StarBrightness = 0;
inline std::int16_t StarCoreRadius = 0;
// The colour bytes of the pixel being drawn or resolved; each thread has its own.
inline thread_local std::uint8_t PixelRed = 0, PixelGreen = 0, PixelBlue = 0;

inline constexpr std::int32_t StarCubeHalf = 33554432;  // 2^25
inline constexpr std::int64_t StarFieldReserve = 2097152;  // bytes left free

// 0 creates the stars (message 189 and StarFieldTooLarge when they do not fit), 1 moves them by
// one frame against the camera's viewing direction, 2 releases them. Only for a sky background
// that is drawn, outside quick previews and autostereograms; otherwise it clears StarFieldBusy.
void UpdateStarField(int mode);
// The colour of a new star of the type into PixelRed..; always draws three numbers.
void StarColorVariation(int type);
// Projects every star and draws it into the star layer.
void DrawStarField();

void StarToCameraSpace(std::int32_t star);
void StarBrightnessByDistance();
void DrawStarShape(int type, int column, int row);
void PlotStarPixel(int column, int row);

// The thinning factor d of the picture being rendered.
double StarThinning();
