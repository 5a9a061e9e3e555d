#pragma once
// Rain and snow: particles kept in world space in an upright cylinder around the camera
// (radius and half height PrecipitationRadius), moved per frame by the fall speed, the wind
// along cloud layer 0's direction and a noise turbulence, and drawn over the finished picture
// (view slot 0) as fading streaks (rain) or soft sprites (snow).
//
// A picture smaller than 480,000 pixels keeps a share of the particles equal to the root of its
// share of that area (Q = 1 / sqrt(min(area / 480000, 1))): candidate j is a particle when
// floor(j / Q) is greater than the particles selected so far, and keeps its table index from
// frame to frame. The particles draw from the program's generator with a state of their own
// that restarts at 999 at every creation, so a render repeats exactly.
#include <cstdint>

#include "model/table.h"

// [particle 0..N, field]: 0..2 world position; rain 3..5 the streak (the last displacement,
// lengthened to at least 2.5); snow 6..8 the flake's noise offsets.
inline Table<float, 2> PrecipitationParticles;
inline std::uint8_t PrecipitationActive = 0;       // the table exists for this render
inline std::uint8_t PrecipitationOutOfMemory = 0;  // it did not fit; the still render does not start
// After creation the table's upper bound; after each pass the particles selected in it.
inline std::int32_t PrecipitationParticleCount = 0;
inline std::int32_t PrecipitationRandomState = 0;  // the particles' state of NextRandom

inline constexpr std::int64_t PrecipitationReserve = 2097152;  // bytes left free

// 0 creates the particles (message 137 and PrecipitationOutOfMemory when they do not fit) and
// places them for the first frame, 1 moves them by one frame, 2 releases them. Outside a drawn
// background, with precipitation off, in quick previews and autostereograms it only clears
// PrecipitationActive.
void UpdatePrecipitation(std::int16_t mode);
// Draws every particle into the render picture, then shows the whole picture.
void DrawPrecipitation();
// The flake at the camera-space point EdgeAB*; x the distance factor, 0 near .. 1 far.
void DrawSnowFlake(double x);
// The streak from the head EdgeAB* to the tail EdgeAC*, clipped to the view pyramid.
void ProjectRainStreak(double x);
// A projected streak from head (a, b) to tail (c, d).
void DrawRainStreak(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, double x);

// The thinning factor Q of the picture being rendered.
double PrecipitationThinning();
