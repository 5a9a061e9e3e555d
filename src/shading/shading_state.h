#pragma once
// The texture-space values that the shading of a point sets for the routines it
// calls (noise, patterns, landscape layers, bitmap layers) and that they read
// and change. Everything is set anew for every shaded point; nothing carries
// from one point to the next. Flags hold 0 or 255 and are tested on their
// lowest bit. Each thread that shades points (the rows of a render run on
// several) has its own set, starting at the values given here.
#include <cstdint>

// The point in the texture space of the material (T); the sine waves and the
// turbulence of the patterns move it.
inline thread_local double TexturePointX = 0, TexturePointY = 0, TexturePointZ = 0;
// The same point before any displacement (R).
inline thread_local double RawTexturePointX = 0, RawTexturePointY = 0, RawTexturePointZ = 0;
// The unit shading normal turned into texture space (N); perturbations are added here.
inline thread_local double TextureNormalX = 0, TextureNormalY = 0, TextureNormalZ = 0;
// The accumulated perturbation of the texture-space normal (V): waves, pattern
// bevels, bump noise, landscape layers. Also the result of VectorNoise3D.
inline thread_local double PatternPointX = 0, PatternPointY = 0, PatternPointZ = 0;
// A pattern bevel, bump noise or a landscape layer added to the perturbation.
inline thread_local std::uint8_t NormalPerturbed = 0;

// Fractal noise at the texture point; 0 when the material's noise is off.
inline thread_local double TextureTurbulence = 0;

// ---- Results of the two-region patterns ----
inline thread_local std::uint8_t PatternRegion2 = 0;      // the point lies in the colour-2 region
inline thread_local std::uint8_t PatternEdgeBlendOn = 0;  // the point lies in a soft edge zone
// Weight of the point's own region colour inside a soft edge: 0.5 at the border,
// rising to 1 at the inner end of the zone.
inline thread_local double PatternEdgeBlend = 0;
// Borders blended at the point (bricks); -1 marks a point deep inside a joint.
inline thread_local std::int16_t EdgeBlendCount = 0;

// ---- Distance fading ----
// 1 near the camera, falling to 0 where procedural detail has faded away.
inline thread_local double TextureDetailWeight = 1;
// Weight of the pattern's mean colour; 0 near the camera.
inline thread_local double TextureMeanWeight = 0;
inline thread_local double PatternMeanColorR = 0, PatternMeanColorG = 0, PatternMeanColorB = 0;

// ---- Bitmap layers ----
// The normal in the base pose, for bitmap projections, and its third and first
// components in the current bitmap layer's frame.
inline thread_local double BaseNormalX = 0, BaseNormalY = 0, BaseNormalZ = 0;
inline thread_local double LayerBaseNormalZ = 0, LayerBaseNormalX = 0;
inline thread_local double BitmapLayerPoint[13][3] = {};   // [layer 1..12][0..2] the point in layer k's frame
inline thread_local double BitmapColorStack[12][4] = {};   // [0..11][red, green, blue, transparency]
// Four times the size of a pixel at the point, rounded down; TexelFootprintOn
// when it is at least 1.
inline thread_local std::int32_t TexelFootprint = 0;
inline thread_local std::uint8_t TexelFootprintOn = 0;
inline thread_local double NormalBackupX = 0, NormalBackupY = 0, NormalBackupZ = 0;

// ---- Results of a bitmap lookup ----
// 255 when the layer covers the point and gave a colour (or perturbed the normal).
inline thread_local std::uint8_t TexelSampleFlag = 0;
inline thread_local double TexelColorR = 0, TexelColorG = 0, TexelColorB = 0;  // 0..1
inline thread_local double TexelTransparency = 0;  // 0..1, set only by layers with a transparency byte
// Texel coordinates over the picture's last column and row, while ExportSampling is set.
inline thread_local double ExportTexCoordU = 0, ExportTexCoordV = 0;

// Corners of the shaded facet of a particle copy, carried over to its source object.
inline thread_local std::int32_t ParticleSourceCornerA = 0, ParticleSourceCornerB = 0, ParticleSourceCornerC = 0;

// Lattice cell of the point that VectorNoise3D is working on (VectorLatticeChannel reads it).
inline thread_local std::int32_t VectorNoiseCellX = 0, VectorNoiseCellY = 0, VectorNoiseCellZ = 0;

// Work values of the texture mapping and the shading of a point; nothing
// outside one call may rely on them.
inline thread_local double ScratchX = 0, ScratchY = 0, ScratchZ = 0;
inline thread_local double BaryU = 0, BaryV = 0;
inline thread_local double NoiseScaleWork = 0;
// 0-based number of the first colour layer that covered the shaded point
// (valid while TexelSampleFlag is set after the shading).
inline thread_local std::int16_t FirstColorLayerHit = 0;
