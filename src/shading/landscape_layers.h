#pragma once
// Landscape colour layers: up to three layers of a material (say grass, rock
// and snow) laid over the surface colour one after another, layer 0 first. Each
// covers the part of the object below its height limit (a fraction of the
// object's height; negative: counted from the top) and flatter than its slope
// limit, with soft borders, optional noisy borders, a two-colour noise mix,
// patches and a noise distortion of the normal. A covering layer damps the
// normal perturbation beneath it; a near-white third layer makes the point
// shine (HitLandscapeLayersOn, HitLandscapeShine).
#include <cstdint>

// Colours the current point (CurrentPointX.. in camera space, SurfaceNormalX..
// its unit normal) of the material object; `distance` is not used.
void ApplyHeightSlopeLayers(std::int16_t object, double distance);
