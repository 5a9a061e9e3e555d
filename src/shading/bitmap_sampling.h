#pragma once
// Laying a loaded picture over a surface: the projections of a bitmap layer,
// the tiling, three lookups (nearest texel, a three-texel filter and an average
// over the texel footprint taken from the reduced copies), the mask colour, and
// bump maps that tilt a normal by the picture's darkness.
//
// The layer is BitmapLayerIndex of the object; the picture is its
// LoadedBitmap.. entries. Inputs beside the arguments: LayerBaseNormalZ and
// LayerBaseNormalX, TexelFootprint and TexelFootprintOn, TextureDetailWeight
// (bump) and ExportSampling. Results: TexelSampleFlag, TexelColorR.., TexelTransparency,
// ExportTexCoordU and ExportTexCoordV (shading_state.h).
#include <cstdint>

// Mode 0: (x, y, z) is the point in the layer's frame, projected and scaled.
// Other modes (111 light maps, 333 the background picture): x and y are texel
// offsets from the picture's centre.
void SampleBitmapLayer(std::int16_t object, double x, double y, double z, std::int16_t mode);
// Tilts the normal (nx, ny, nz), given in the layer's frame, by the darkness
// gradient of the eight texels around the point; TexelSampleFlag tells whether it did.
void ApplyBumpBitmap(std::int16_t object, double x, double y, double z, double& nx, double& ny, double& nz);
// One texel, or with average the mean over the footprint (from a reduced copy
// when the footprint is wide); with the mask applied.
void FetchTexel(std::int16_t object, std::int32_t ix, std::int32_t iy, bool average, std::int32_t footprint);
// The texel mixed with its nearer horizontal and vertical neighbours by the
// position (fx, fy) inside it.
void FilterTexel(std::int16_t object, std::int32_t ix, std::int32_t iy, double fx, double fy);
// Centres the coordinates on the picture (or applies the tile limits and the
// repetition); true when the texel lies inside the picture. Integer mode works
// on ix, iy; real mode on u, v and leaves the texel holding them in ix, iy.
bool WrapTexelCoords(std::int16_t object, double& u, double& v, std::int32_t& ix, std::int32_t& iy,
                     bool integerMode);
