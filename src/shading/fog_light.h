#pragma once
// The light that the scene's lights and luminous objects scatter towards the
// eye from one sample of volumetric ground fog. The sample lies at the fog
// sample point (FogSamplePointX.., camera space). No shadows are tested: the
// fog is lit by every light that reaches it by range and cone. Both routines
// overwrite the light working values of the lighting (LightColorR..,
// SunDirX.., LightDistance, SpotFactor, CurrentLight).

// |g| of the sample being lit, 1 when it has no outward direction (per thread).
inline thread_local double FogDirectionLength = 1;

// The light (R, G, B), each channel at most 1, scattered by a sample of density
// d (0..1). With hasDirection, (gx, gy, gz) is the outward direction of the fog
// there (not normalised; it points roughly to where the fog thins) and the lit
// side of the sample faces it; without, every light counts as half facing.
void ShadeFogSample(double d, double gx, double gy, double gz, double& R, double& G, double& B,
                    bool hasDirection);

// Adds one light's share with weight alpha, density d and the cosine between
// the fog's outward direction and the direction to the light (0.5 without a
// direction), in the light's colour LightColorR..:
//   lit  = FogLitShare d + GroundFogDiffusion d cos   (the last term only for cos > 0)
//   flat = FogFlatShare d
//   R += alpha LightColorR (HazeColorR lit + flat), and likewise G and B.
void AddFogLightScatter(double alpha, double cosine, double d, double& R, double& G, double& B);
