#pragma once
// The six procedural patterns of a material's texture, chosen by TexturePattern
// column 1: 1 bricks, 2 stripes, 3 rings, 4 spots, 5 gradient, 6 noise blend.
// The shading of a point has moved the point into texture space
// (TexturePointX..), displaced it by the sine waves and computed the turbulence
// (TextureTurbulence) before it calls the pattern of the material object.
//
// Patterns 1 to 4 split space into two regions and report the point's region
// (PatternRegion2), its soft edge (PatternEdgeBlendOn, PatternEdgeBlend) and add
// the bevel of the region borders to the normal perturbation (PatternPointX..)
// when the material's bump asks for it. Pattern 5 colours the point from the
// material's colour map along one axis, pattern 6 mixes the two material
// colours by the turbulence; both write SurfaceColorR.. themselves. Each moves
// the texture point by the turbulence.
//
// The sizes of TextureParams columns 7..11 are multiplied by TextureScale. A
// size that comes out 0 (a damaged material) gives region 1 without soft edge
// or bevel; a joint width of 0 selects the checker board.
#include <cstdint>

// While set, the pattern of the point being shaded has soft edges of ForcedSoftEdgeDistance
// whatever its material says: the shading widens them for a texture seen from afar. Kept per
// thread, as the materials are read only while rows are traced side by side.
inline thread_local bool SoftEdgesForced = false;
inline thread_local float ForcedSoftEdgeDistance = 0;

void EvaluateBrickPattern(std::int16_t object);
void EvaluateStripePattern(std::int16_t object);
void EvaluateRingPattern(std::int16_t object);
void EvaluateSpotPattern(std::int16_t object);
void EvaluateGradientPattern(std::int16_t object);
void BlendPatternByNoise(std::int16_t object);

// Helpers of the pattern being evaluated (they read its material):
// the soft edge at position p (0..1) across a brick cell, whose two faces lie
// at 0 and 1; ramps of several faces multiply.
void EdgeBlendCell(double p);
// The soft edge at depth e into a joint; ramps combine as w + (1 - w) r, and a
// point deep inside the joint gets EdgeBlendCount -1 and no soft edge.
void EdgeBlendJoint(double depth);
// The bevel slope at p (0..1) across a region: with a = BumpDistance / 2,
// k = BumpScale / a: -(a - p) k below a, (p - 1 + a) k above 1 - a, else 0.
double BumpBevel(double p);
// BumpSource 1 bevels only the colour-1 region, 2 only the colour-2 region,
// 3 both; any other value neither.
bool PatternRegionBumped(std::int16_t object);
