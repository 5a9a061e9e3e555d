#include "shading/value_noise.h"

#include <cmath>

#include "model/builtin_tables.h"
#include "model/catmull_rom.h"
#include "model/object_columns.h"
#include "shading/shading_state.h"
#include "ui/vector_angles.h"

namespace {

constexpr double CoordinateLimit = 1073741824.0;  // 2^30

// A coordinate split into its lattice index (floor of the clamped value) and
// the fraction within the cell.
struct LatticeCoordinate {
    std::int32_t index;
    double fraction;
};

LatticeCoordinate SplitCoordinate(double x) {
    if (std::isnan(x)) x = 0;
    if (x > CoordinateLimit) x = CoordinateLimit;
    if (x < -CoordinateLimit) x = -CoordinateLimit;
    const double f = std::floor(x);
    return {static_cast<std::int32_t>(f), x - f};
}

// Sum of two's-complement integers masked to the table size; unsigned
// arithmetic gives the same bits without overflow.
inline std::uint32_t Fold(std::int32_t a, std::int32_t h, std::uint32_t mask) {
    return (static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(h)) & mask;
}

// The table entry of a lattice point: the permutation folded from the last
// coordinate to the first, h = P[(ix + P[(iy + P[iz & m]) & m]) & m].
template <class Permutation>
std::int32_t LatticeHash(const Permutation& p, std::int32_t ix, std::int32_t iy, std::int32_t iz,
                         std::uint32_t mask) {
    std::int32_t h = p[static_cast<std::uint32_t>(iz) & mask];
    h = p[Fold(iy, h, mask)];
    return p[Fold(ix, h, mask)];
}

// The lattice of a global table (period 1024) or of an object (period 256).
struct GlobalLattice {
    std::int16_t table;
    double operator()(std::int32_t ix, std::int32_t iy, std::int32_t iz) const {
        return NoiseLatticeValue(table, ix, iy, iz);
    }
};

struct ObjectLattice {
    std::int16_t object;
    double operator()(std::int32_t ix, std::int32_t iy, std::int32_t iz) const {
        return MaterialNoiseLatticeValue(object, ix, iy, iz);
    }
};

// Catmull-Rom over the 4 x 4 values around (u, 1, v): rows along u first.
template <class Lattice>
double Cubic2D(const Lattice& at, double u, double v) {
    const LatticeCoordinate cu = SplitCoordinate(u), cv = SplitCoordinate(v);
    double column[4];
    for (int j = 0; j < 4; ++j) {
        double row[4];
        for (int i = 0; i < 4; ++i) row[i] = at(cu.index + i - 1, 1, cv.index + j - 1);
        column[j] = CatmullRomAt(cu.fraction, row[0], row[1], row[2], row[3]);
    }
    return CatmullRomAt(cv.fraction, column[0], column[1], column[2], column[3]);
}

// The cell's four corners interpolated along u at both v rows, then along v.
template <class Lattice>
double Linear2D(const Lattice& at, double u, double v) {
    const LatticeCoordinate cu = SplitCoordinate(u), cv = SplitCoordinate(v);
    const double a0 = at(cu.index, 1, cv.index), a1 = at(cu.index + 1, 1, cv.index);
    const double b0 = at(cu.index, 1, cv.index + 1), b1 = at(cu.index + 1, 1, cv.index + 1);
    const double rowA = a0 + cu.fraction * (a1 - a0);
    const double rowB = b0 + cu.fraction * (b1 - b0);
    return rowA + cv.fraction * (rowB - rowA);
}

double Lerp(double t, double a, double b) { return a + t * (b - a); }

}  // namespace

double NoiseLatticeValue(std::int16_t table, std::int32_t ix, std::int32_t iy, std::int32_t iz) {
    return CloudDensityTables(table, LatticeHash(NoisePermutation1024, ix, iy, iz, 1023u));
}

double MaterialNoiseLatticeValue(std::int16_t object, std::int32_t ix, std::int32_t iy, std::int32_t iz) {
    return ObjectRandomTable(object, LatticeHash(NoisePermutation256, ix, iy, iz, 255u));
}

int LastNoiseOctave(int octaves) {
    const int last = static_cast<int>(NoiseOctaveAmplitudes.size()) - 1;
    return octaves < last ? octaves : last;
}

double Noise2DCubic(std::int16_t table, double u, double v) { return Cubic2D(GlobalLattice{table}, u, v); }

double Noise2DLinear(std::int16_t table, double u, double v) { return Linear2D(GlobalLattice{table}, u, v); }

double MaterialNoise2DCubic(std::int16_t object, double u, double v) {
    return Cubic2D(ObjectLattice{object}, u, v);
}

double MaterialNoise2DLinear(std::int16_t object, double u, double v) {
    return Linear2D(ObjectLattice{object}, u, v);
}

// 64 lattice values: rows along x at fx, their results along y at fy, those along z at fz.
double Noise3DCubic(std::int16_t object, double x, double y, double z) {
    const LatticeCoordinate cx = SplitCoordinate(x), cy = SplitCoordinate(y), cz = SplitCoordinate(z);
    double plane[4];
    for (int k = 0; k < 4; ++k) {
        double column[4];
        for (int j = 0; j < 4; ++j) {
            double row[4];
            for (int i = 0; i < 4; ++i)
                row[i] = MaterialNoiseLatticeValue(object, cx.index + i - 1, cy.index + j - 1, cz.index + k - 1);
            column[j] = CatmullRomAt(cx.fraction, row[0], row[1], row[2], row[3]);
        }
        plane[k] = CatmullRomAt(cy.fraction, column[0], column[1], column[2], column[3]);
    }
    return CatmullRomAt(cz.fraction, plane[0], plane[1], plane[2], plane[3]);
}

// The eight corners: along x four times, then along z twice, then along y.
double Noise3DLinear(std::int16_t object, double x, double y, double z) {
    const LatticeCoordinate cx = SplitCoordinate(x), cy = SplitCoordinate(y), cz = SplitCoordinate(z);
    const std::int32_t x0 = cx.index, y0 = cy.index, z0 = cz.index;
    auto along_x = [&](std::int32_t iy, std::int32_t iz) {
        return Lerp(cx.fraction, MaterialNoiseLatticeValue(object, x0, iy, iz),
                    MaterialNoiseLatticeValue(object, x0 + 1, iy, iz));
    };
    const double low = Lerp(cz.fraction, along_x(y0, z0), along_x(y0, z0 + 1));
    const double high = Lerp(cz.fraction, along_x(y0 + 1, z0), along_x(y0 + 1, z0 + 1));
    return Lerp(cy.fraction, low, high);
}

void NoiseGradient3D(std::int16_t object, bool cubic, double x, double y, double z, double scale,
                     std::int16_t octaves, double fx, double fy, double fz, double amplitude, double offset,
                     double& ox, double& oy, double& oz) {
    ox = oy = oz = 0;
    const double factor[3] = {fx, fy, fz};
    double sum[3];
    const int last = LastNoiseOctave(octaves);
    for (int k = 0; k < 3; ++k) {
        const double p[3] = {x, k == 1 ? y + offset : y, k == 2 ? z + offset : z};
        // Scale per axis, apart from the octave's doubling: the component's own axis by 1.
        double f[3];
        for (int a = 0; a < 3; ++a) f[a] = a == k ? 1.0 : factor[a];
        auto noise = [&](double s) {
            const double px = p[0] * s * f[0], py = p[1] * s * f[1], pz = p[2] * s * f[2];
            return cubic ? Noise3DCubic(object, px, py, pz) : Noise3DLinear(object, px, py, pz);
        };
        double s = scale;
        double n = noise(s);
        for (int j = 2; j <= last; ++j) {
            s *= 2;
            n += noise(s) * NoiseOctaveAmplitudes[j];
        }
        sum[k] = n;
    }
    ox = fx * amplitude * sum[0];
    oy = fy * amplitude * sum[1];
    oz = fz * amplitude * sum[2];
}

void NoiseGradient2D(std::int16_t object, bool cubic, double u, double v, double scale, double amplitude,
                     double octaveFactor, std::int32_t octaves, double offset, double& a, double& b, double& c) {
    b = 1;
    const int last = LastNoiseOctave(octaves);
    auto octaveSum = [&](double pu, double pv) {
        auto noise = [&](double s) {
            return cubic ? MaterialNoise2DCubic(object, pu * s, pv * s) : MaterialNoise2DLinear(object, pu * s, pv * s);
        };
        double s = scale;
        double n = noise(s);
        for (int j = 2; j <= last; ++j) {
            s *= octaveFactor;
            n += noise(s) * NoiseOctaveAmplitudes[j];
        }
        return n;
    };
    a = amplitude * octaveSum(u, v);
    c = amplitude * octaveSum(u + offset, v + offset);
}

// Fixed point: 2048 steps per unit (16 cells of 128 steps). Each corner of the
// cell weighs the product of the point's distances to the opposite faces.
void VectorNoise3D(double x, double y, double z) {
    const std::int32_t X = RoundToInt30(2048 * x), Y = RoundToInt30(2048 * y), Z = RoundToInt30(2048 * z);
    VectorNoiseCellX = X >> 7;
    VectorNoiseCellY = Y >> 7;
    VectorNoiseCellZ = Z >> 7;
    const std::int64_t f[3] = {X & 127, Y & 127, Z & 127};
    std::int64_t weight[8];
    for (int k = 0; k < 8; ++k) {
        const int b[3] = {(k >> 2) & 1, (k >> 1) & 1, k & 1};
        weight[k] = 1;
        for (int a = 0; a < 3; ++a) weight[k] *= b[a] ? f[a] : 128 - f[a];
    }
    double* out[3] = {&PatternPointX, &PatternPointY, &PatternPointZ};
    for (int channel = 0; channel < 3; ++channel) {
        std::int64_t s = 0;
        for (int k = 0; k < 8; ++k) s += VectorLatticeChannel(channel, k) * weight[k];
        *out[channel] = static_cast<double>(s) * (2.0 / (255.0 * 2097152.0)) - 1;
    }
}

std::int32_t VectorLatticeChannel(int channel, int corner) {
    const auto& o = VectorNoiseCornerOffsets;
    auto at = [&](int row) {
        return NoiseLattice((o(row, corner, 0) + VectorNoiseCellX) & 15, (o(row, corner, 1) + VectorNoiseCellY) & 15,
                            (o(row, corner, 2) + VectorNoiseCellZ) & 15);
    };
    return (at(channel) - at(3)) & 255;
}
