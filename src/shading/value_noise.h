#pragma once
// Lattice value noise: pseudo-random values sit on the integer points of a 2-D
// or 3-D lattice, picked by an integer hash through a permutation table, and
// are interpolated between them with Catmull-Rom cubics (model/catmull_rom.h) over the 4 x 4 (x 4)
// neighbourhood or linearly over the cell. Two sources of lattice values:
//   - the global tables CloudDensityTables [table 0..11] hashed through
//     NoisePermutation1024 (period 1024 along every axis);
//   - an object's own ObjectRandomTable row hashed through NoisePermutation256
//     (period 256), the noise of materials.
// Coordinates are clamped to +-2^30 (a coordinate that is not a number counts
// as 0) before the lattice index is taken by floor. The 2-D routines address
// the lattice at (u, 1, v). No routine allocates or keeps state between calls.
#include <cstdint>

// CloudDensityTables(table, h) with h = P[(ix + P[(iy + P[iz & 1023]) & 1023]) & 1023].
double NoiseLatticeValue(std::int16_t table, std::int32_t ix, std::int32_t iy, std::int32_t iz);
// ObjectRandomTable(object, h), hashed the same way through NoisePermutation256 and 255.
double MaterialNoiseLatticeValue(std::int16_t object, std::int32_t ix, std::int32_t iy, std::int32_t iz);

// The last octave an octave sum of `octaves` may use: NoiseOctaveAmplitudes ends
// at entry 12, so further octaves (which would add less than 1/4096) are left out.
int LastNoiseOctave(int octaves);

double Noise2DCubic(std::int16_t table, double u, double v);
double Noise2DLinear(std::int16_t table, double u, double v);
double MaterialNoise2DCubic(std::int16_t object, double u, double v);
double MaterialNoise2DLinear(std::int16_t object, double u, double v);
double Noise3DCubic(std::int16_t object, double x, double y, double z);
double Noise3DLinear(std::int16_t object, double x, double y, double z);

// A 3-D perturbation vector from octave sums of the object's noise. Component k
// samples (x, y, z) shifted by `offset` along y (k = 2) or z (k = 3), scaled by
// `scale` on every axis and by fx, fy, fz on the axes other than its own; each
// further octave up to `octaves` doubles the scale and adds the noise times its
// amplitude. ox = fx amplitude N1, oy = fy amplitude N2, oz = fz amplitude N3.
void NoiseGradient3D(std::int16_t object, bool cubic, double x, double y, double z, double scale,
                     std::int16_t octaves, double fx, double fy, double fz, double amplitude, double offset,
                     double& ox, double& oy, double& oz);
// A 2-D perturbation: a and c are `amplitude` times the octave sums at (u, v) and
// (u + offset, v + offset), the scale multiplied by `octaveFactor` per octave; b = 1.
void NoiseGradient2D(std::int16_t object, bool cubic, double u, double v, double scale, double amplitude,
                     double octaveFactor, std::int32_t octaves, double offset, double& a, double& b, double& c);

// A smooth random vector field over NoiseLattice, in fixed point: one lattice
// cell is 1/16 unit, split into 128 steps. The vector, each component in -1..1,
// goes to PatternPointX, PatternPointY, PatternPointZ.
void VectorNoise3D(double x, double y, double z);
// The difference, modulo 256, of the two NoiseLattice bytes of corner k of the
// current cell that neighbour each other along axis `channel` (0 x, 1 y, 2 z).
std::int32_t VectorLatticeChannel(int channel, int corner);
