#pragma once
// The material evaluation of a visible point: its surface colour, its shading
// normal after every perturbation and the per-hit switches that the lighting
// and the ray tracer read (ray_state.h). Both renderers, the photon tracer, the
// shadow tests and the exporters call ShadePoint; it reads the point and normal
// from CurrentPointX.. and SurfaceNormalX.., the shaded facet from ShadedFacet,
// and leaves everything in the shared state.
#include <cstdint>

// The object whose material shades the object's points: the object its material refers to
// when that one is visible in the current object group, else the object itself.
int MaterialSource(int object);

// `distance` is the length of the viewing path to the point, or -1 where none
// is known (no distance fading then).
void ShadePoint(std::int16_t object, double distance);

// The mean colour of the object's procedural pattern, into PatternMeanColorR..
void ComputePatternAverageColor(std::int16_t object);

// Carries a point of the object back to where it lies on the undeformed,
// unanimated base pose. With wantNormal the base-pose normal (not normalised)
// goes to BaseNormalX..
void MapHitPointToTextureSpace(std::int16_t object, double x, double y, double z, double& tx, double& ty,
                               double& tz, bool particleCopy, bool onFacet, bool wantNormal);

// 25 / AnimFramesPerSecond, the factor that turns speeds given per frame at 25
// frames a second into speeds per frame; fewer than 1 frame a second counts as 1.
double FrameRateFactor();
