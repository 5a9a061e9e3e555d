/*
 * Checks the lattice noise routines against values worked out by hand and against general
 * properties: period, continuity, clamping and range. The routines read global tables, so each
 * fixture first runs the set-up of ShadingScene and then overwrites the tables it wants to
 * control. AffineLattice makes every lattice value predictable through HandHash, StartUpNoise puts
 * repeatable random values into the object's table, and VectorNoise leaves three known entries in
 * an otherwise empty lattice. VectorNoise3D returns its result in the globals PatternPointX,
 * PatternPointY and PatternPointZ, which must be read before the next call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/seeded_random.h"
#include "shading/value_noise.h"
#include "shading_fixture.h"

namespace {

using shading_test::ShadingScene;

// The global table used by the 2-D routines. AffineLattice fills the row with this same number, so
// the two must agree.
constexpr std::int16_t Table11 = 11;
constexpr std::int16_t Obj = 1;

// Permutations P[i] = (3 i + 7) mod size and lattice tables whose entry e holds
// e, so a lattice value is the hash itself and can be worked out by hand.
int Affine(int i, int mask) { return (3 * i + 7) & mask; }

// The hash folded from the last coordinate to the first.
int HandHash(long long ix, long long iy, long long iz, int mask) {
    // The mask is the table size less one and works only for powers of two. On a negative number
    // it wraps as two's complement does: -1 & 255 is 255. The sums are made in 64 bits, so
    // coordinates near the int limits cannot overflow before they are masked.
    int h = Affine(static_cast<int>(iz & mask), mask);
    h = Affine(static_cast<int>((iy + h) & mask), mask);
    return Affine(static_cast<int>((ix + h) & mask), mask);
}

// Since 3 is odd, 3 i + 7 modulo a power of two takes each value once, so the tables are true
// permutations. A float holds integers of this size exactly, which allows exact comparisons of
// lattice values.
class AffineLattice : public ShadingScene {
protected:
    void SetUp() override {
        ShadingScene::SetUp();
        for (int i = 0; i < 1024; ++i) {
            NoisePermutation1024[i] = static_cast<std::int16_t>(Affine(i, 1023));
            CloudDensityTables(11, i) = static_cast<float>(i);
        }
        for (int i = 0; i < 256; ++i) {
            NoisePermutation256[i] = Affine(i, 255);
            ObjectRandomTable(Obj, i) = static_cast<float>(i);
        }
    }
    // Global stands for the 1024-entry tables and Object for the 256-entry ones; only the mask
    // differs.
    static double Global(long long x, long long y, long long z) { return HandHash(x, y, z, 1023); }
    static double Object(long long x, long long y, long long z) { return HandHash(x, y, z, 255); }
};

TEST_F(AffineLattice, HashFoldsFromTheLastCoordinateWithTwosComplementMasks) {
    // Worked by hand: P[3] = 16, P[2 + 16] = 61, P[1 + 61] = 193; folding x first would give 145.
    EXPECT_EQ(NoiseLatticeValue(Table11, 1, 2, 3), 193);
    // The same 193 appears with either mask because no step of this example reaches 256.
    EXPECT_EQ(MaterialNoiseLatticeValue(Obj, 1, 2, 3), 193);
    // Q[0] = 7, Q[7] = 28, Q[(-1 + 28) and 255] = Q[27] = 88.
    EXPECT_EQ(MaterialNoiseLatticeValue(Obj, -1, 0, 0), 88);
    struct Case {
        int x, y, z;
    };
    // 1025 wraps to 1 in both table sizes, while 300 wraps only in the object table, to 44. The
    // values of 1073741824 are the limits to which the noise routines clamp far coordinates, and
    // they wrap to 0.
    for (const Case& c : {Case{1025, 2, 3}, Case{-1, -1, -1}, Case{-1073741824, 7, 1073741824},
                          Case{300, -900, 5000}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        EXPECT_EQ(NoiseLatticeValue(Table11, c.x, c.y, c.z), Global(c.x, c.y, c.z));
        EXPECT_EQ(MaterialNoiseLatticeValue(Obj, c.x, c.y, c.z), Object(c.x, c.y, c.z));
    }
}

TEST_F(AffineLattice, AtLatticePointsEveryRoutineGivesTheLatticeValue) {
    struct Case {
        double x, y, z;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 2, 3}, Case{-4, 7, -1}, Case{250, -13, 99}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        const long long x = static_cast<long long>(c.x), y = static_cast<long long>(c.y),
                        z = static_cast<long long>(c.z);
        // On a lattice point the fractions are 0, so the near corner has the whole weight, and the
        // cubic curve passes through its lattice values too.
        EXPECT_DOUBLE_EQ(Noise3DCubic(Obj, c.x, c.y, c.z), Object(x, y, z));
        EXPECT_DOUBLE_EQ(Noise3DLinear(Obj, c.x, c.y, c.z), Object(x, y, z));
        // 2-D noise lies in the lattice plane y = 1.
        EXPECT_DOUBLE_EQ(Noise2DCubic(Table11, c.x, c.z), Global(x, 1, z));
        EXPECT_DOUBLE_EQ(Noise2DLinear(Table11, c.x, c.z), Global(x, 1, z));
        EXPECT_DOUBLE_EQ(MaterialNoise2DCubic(Obj, c.x, c.z), Object(x, 1, z));
        EXPECT_DOUBLE_EQ(MaterialNoise2DLinear(Obj, c.x, c.z), Object(x, 1, z));
    }
}

TEST_F(AffineLattice, LinearNoiseMixesTheCornersOfItsCell) {
    double mean3 = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) mean3 += Object(4 + i, 1 + j, -2 + k) / 8;
    // In the middle of a cell all eight corners weigh 1/8. The z of -1.5 lies between -2 and -1,
    // which is why the loop starts at -2.
    EXPECT_NEAR(Noise3DLinear(Obj, 4.5, 1.5, -1.5), mean3, 1e-9);

    const double mean2 = (Global(2, 1, 5) + Global(3, 1, 5) + Global(2, 1, 6) + Global(3, 1, 6)) / 4;
    EXPECT_NEAR(Noise2DLinear(Table11, 2.5, 5.5), mean2, 1e-9);

    // A quarter of the way along an edge: 0.75 of the near end, 0.25 of the far one.
    EXPECT_NEAR(Noise3DLinear(Obj, 2.25, 1, 1), 0.75 * Object(2, 1, 1) + 0.25 * Object(3, 1, 1), 1e-9);
    // The quarter points tell linear weights from smoothed ones, which the middle cannot: a 3t² -
    // 2t³ curve also gives 0.5 at the middle but 0.156 at a quarter.
    EXPECT_NEAR(Noise3DLinear(Obj, 2, 1.25, 1), 0.75 * Object(2, 1, 1) + 0.25 * Object(2, 2, 1), 1e-9);
    EXPECT_NEAR(Noise3DLinear(Obj, 2, 1, 1.25), 0.75 * Object(2, 1, 1) + 0.25 * Object(2, 1, 2), 1e-9);
    EXPECT_NEAR(MaterialNoise2DLinear(Obj, 2, 1.25), 0.75 * Object(2, 1, 1) + 0.25 * Object(2, 1, 2), 1e-9);
}

TEST_F(AffineLattice, BelowZeroTheCellBelowIsTaken) {
    // The cell is found by rounding down: -0.25 lies in cell -1 at fraction 0.75. Rounding towards
    // zero would take cell 0 with fraction -0.25 and extrapolate away from entry -1.
    EXPECT_NEAR(Noise3DLinear(Obj, -0.25, 0, 0), 0.25 * Object(-1, 0, 0) + 0.75 * Object(0, 0, 0), 1e-9);
    EXPECT_NEAR(Noise2DLinear(Table11, 0, -0.25), 0.25 * Global(0, 1, -1) + 0.75 * Global(0, 1, 0), 1e-9);
}

// Only the object's table is replaced, with values 1 - 2u from a fixed seed, so runs repeat. The
// global tables stay as the base set-up leaves them.
class StartUpNoise : public ShadingScene {
protected:
    void SetUp() override {
        ShadingScene::SetUp();
        SeedableRandom r(4711);
        for (int i = 0; i < 256; ++i) ObjectRandomTable(Obj, i) = static_cast<float>(1 - 2 * r.Unit());
    }
    static double Linear(double x, double y, double z) { return Noise3DLinear(Obj, x, y, z); }
    static double Cubic(double x, double y, double z) { return Noise3DCubic(Obj, x, y, z); }
};

TEST_F(StartUpNoise, TheLatticeRepeatsEvery1024Or256Units) {
    struct Case {
        double x, y, z;
    };
    for (const Case& c : {Case{0.3, 0.7, 0.1}, Case{-12.6, 3.25, 80.9}, Case{511.5, -0.01, 7.75}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        // The lattice indices repeat exactly, but adding 1024 or 256 can round the fraction
        // differently, hence the small tolerance.
        EXPECT_NEAR(Noise2DCubic(Table11, c.x + 1024, c.z), Noise2DCubic(Table11, c.x, c.z), 1e-9);
        EXPECT_NEAR(Noise2DLinear(Table11, c.x, c.z - 1024), Noise2DLinear(Table11, c.x, c.z), 1e-9);
        EXPECT_NEAR(Cubic(c.x + 256, c.y, c.z), Cubic(c.x, c.y, c.z), 1e-9);
        EXPECT_NEAR(Cubic(c.x, c.y - 256, c.z), Cubic(c.x, c.y, c.z), 1e-9);
        EXPECT_NEAR(Linear(c.x, c.y, c.z + 256), Linear(c.x, c.y, c.z), 1e-9);
        EXPECT_NEAR(MaterialNoise2DCubic(Obj, c.x + 256, c.z), MaterialNoise2DCubic(Obj, c.x, c.z), 1e-9);
        EXPECT_NEAR(MaterialNoise2DLinear(Obj, c.x, c.z + 256), MaterialNoise2DLinear(Obj, c.x, c.z), 1e-9);
    }
    // A period of 256 is not one of the global tables.
    EXPECT_NE(Noise2DLinear(Table11, 0.3 + 256, 0.1), Noise2DLinear(Table11, 0.3, 0.1));
}

TEST_F(StartUpNoise, FarCoordinatesAreClampedAndNotANumberCountsAsZero) {
    // 2^31 and beyond, with fractions that the clamp drops.
    const double big = 2147483648.5, limit = 1073741824.0;
    // The results must be identical, not just close: after clamping, both calls work on the same
    // coordinate, and the .5 is gone because the clamp comes before the split into cell and
    // fraction.
    EXPECT_EQ(Cubic(big, 0.3, 0.7), Cubic(limit, 0.3, 0.7));
    EXPECT_EQ(Linear(0.3, -3 * big, 0.7), Linear(0.3, -limit, 0.7));
    EXPECT_EQ(Noise2DCubic(Table11, 0.4, big), Noise2DCubic(Table11, 0.4, limit));
    EXPECT_EQ(MaterialNoise2DLinear(Obj, -big, 0.4), MaterialNoise2DLinear(Obj, -limit, 0.4));
    // Just inside the limit the fraction still counts, so the clamp does not set in too early.
    EXPECT_NE(Cubic(limit - 0.5, 0.3, 0.7), Cubic(limit, 0.3, 0.7));
    // Comparisons with NaN are false, so a clamp made of plain comparisons can let it through, and
    // converting it to an integer is undefined in C++. It has to be replaced by 0 first.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Cubic(nan, 0.3, 0.7), Cubic(0, 0.3, 0.7));
    EXPECT_EQ(Linear(0.3, nan, 0.7), Linear(0.3, 0, 0.7));
    EXPECT_EQ(Noise2DLinear(Table11, 0.4, nan), Noise2DLinear(Table11, 0.4, 0));
}

TEST_F(StartUpNoise, NoiseIsContinuousAcrossZero) {
    for (double y : {0.0, 0.37}) {
        // -1e-9 lies at the far end of cell -1 and 0 at the start of cell 0, so a wrong choice of
        // cell would show as a jump. The tolerance leaves room for the slope of the noise.
        EXPECT_NEAR(Linear(-1e-9, y, 0.5), Linear(0, y, 0.5), 1e-7);
        EXPECT_NEAR(Cubic(-1e-9, y, 0.5), Cubic(0, y, 0.5), 1e-7);
        EXPECT_NEAR(Noise2DCubic(Table11, 0.5, -1e-9), Noise2DCubic(Table11, 0.5, 0), 1e-7);
    }
}

// After the scale s the call takes the octave count, the factors for x, y and z, the height h and
// the offset l. The second component is sampled l further along y and the third l further along z,
// so the three do not repeat one value.
TEST_F(StartUpNoise, Gradient3DSamplesEachComponentAtItsOwnPoint) {
    const double x = 0.7, y = -1.3, z = 2.2, s = 1.7, h = 0.8, l = 1000;
    for (bool cubic : {false, true}) {
        SCOPED_TRACE(cubic ? "cubic" : "linear");
        auto n = [&](double px, double py, double pz) { return cubic ? Cubic(px, py, pz) : Linear(px, py, pz); };
        // Starting from 9 shows that the results are overwritten and not added to.
        double ox = 9, oy = 9, oz = 9;
        // Factors 1, one octave.
        NoiseGradient3D(Obj, cubic, x, y, z, s, 1, 1, 1, 1, h, l, ox, oy, oz);
        EXPECT_NEAR(ox, h * n(x * s, y * s, z * s), 1e-12);
        EXPECT_NEAR(oy, h * n(x * s, (y + l) * s, z * s), 1e-12);
        EXPECT_NEAR(oz, h * n(x * s, y * s, (z + l) * s), 1e-12);
        // An x factor of 2: the first component keeps x at s and is doubled; the others sample x at 2s.
        NoiseGradient3D(Obj, cubic, x, y, z, s, 1, 2, 1, 1, h, l, ox, oy, oz);
        EXPECT_NEAR(ox, 2 * h * n(x * s, y * s, z * s), 1e-12);
        EXPECT_NEAR(oy, h * n(2 * x * s, (y + l) * s, z * s), 1e-12);
        EXPECT_NEAR(oz, h * n(2 * x * s, y * s, (z + l) * s), 1e-12);
        // Three octaves add half the noise at 2s and a quarter at 4s.
        NoiseGradient3D(Obj, cubic, x, y, z, s, 3, 1, 1, 1, h, l, ox, oy, oz);
        // The offset is already part of py and pz here, so each octave scales it together with the
        // coordinate.
        auto sum = [&](double py, double pz) {
            return n(x * s, py * s, pz * s) + 0.5 * n(x * 2 * s, py * 2 * s, pz * 2 * s) +
                   0.25 * n(x * 4 * s, py * 4 * s, pz * 4 * s);
        };
        EXPECT_NEAR(ox, h * sum(y, z), 1e-12);
        EXPECT_NEAR(oz, h * sum(y, z + l), 1e-12);
        // Fewer than two octaves count as one.
        NoiseGradient3D(Obj, cubic, x, y, z, s, 0, 1, 1, 1, h, l, ox, oy, oz);
        EXPECT_NEAR(ox, h * n(x * s, y * s, z * s), 1e-12);
    }
}

TEST_F(StartUpNoise, Gradient2DLeavesOneInTheMiddle) {
    const double u = 3.3, v = -0.6, s = 0.9, h = 1.5, l = 1000;
    for (bool cubic : {false, true}) {
        SCOPED_TRACE(cubic ? "cubic" : "linear");
        auto n = [&](double pu, double pv) {
            return cubic ? MaterialNoise2DCubic(Obj, pu, pv) : MaterialNoise2DLinear(Obj, pu, pv);
        };
        double a = 0, b = 7, c = 0;
        // After s and h come the frequency ratio of the octaves, here 1.5, their count and the
        // offset l. The third component moves both u and v by l.
        NoiseGradient2D(Obj, cubic, u, v, s, h, 1.5, 1, l, a, b, c);
        EXPECT_EQ(b, 1);
        EXPECT_NEAR(a, h * n(u * s, v * s), 1e-12);
        EXPECT_NEAR(c, h * n((u + l) * s, (v + l) * s), 1e-12);
        // Another wrong start value shows that the middle component is written on every call.
        b = -3;
        NoiseGradient2D(Obj, cubic, u, v, s, h, 1.5, 3, l, a, b, c);
        EXPECT_EQ(b, 1);
        // The amplitude halves with each octave whatever the frequency ratio: 1, 0.5, 0.25 at
        // frequencies 1, 1.5, 2.25.
        EXPECT_NEAR(a, h * (n(u * s, v * s) + 0.5 * n(u * 1.5 * s, v * 1.5 * s) + 0.25 * n(u * 2.25 * s, v * 2.25 * s)),
                    1e-12);
    }
}

TEST_F(StartUpNoise, OctaveSumsStopAtTheLastAmplitude) {
    double a12 = 0, b = 0, c12 = 0, a40 = 0, c40 = 0;
    NoiseGradient2D(Obj, false, 0.3, 0.4, 1, 1, 1.1, 12, 1000, a12, b, c12);
    NoiseGradient2D(Obj, false, 0.3, 0.4, 1, 1, 1.1, 40, 1000, a40, b, c40);
    // Exact equality shows that octaves beyond the twelfth add nothing. A thirteenth would have
    // amplitude 1/4096, small but still visible in a double.
    EXPECT_EQ(a40, a12);
    EXPECT_EQ(c40, c12);
}

class VectorNoise : public ShadingScene {
protected:
    void SetUp() override {
        ShadingScene::SetUp();
        NoiseLattice.Fill(0);
        NoiseLattice(0, 0, 0) = 10;
        NoiseLattice(1, 0, 0) = 5;
        NoiseLattice(2, 0, 0) = 7;
    }
    // Maps a difference of 0 to 255 onto -1 to 1; 0 gives -1, not 0.
    static double Scaled(double s) { return 2 * s / 255 - 1; }
};

TEST_F(VectorNoise, ComponentsAreLatticeDifferencesModulo256) {
    struct Case {
        const char* name;
        double x;
        double ex, ey, ez;
    };
    const Case cases[] = {
        // At the origin: x 5 - 10, y and z 0 - 10, each modulo 256.
        {"origin", 0, Scaled(251), Scaled(246), Scaled(246)},
        // x = 1/16 is 128 steps: the point lies on the corner of cell 1.
        {"cell 1", 1.0 / 16, Scaled(2), Scaled(251), Scaled(251)},
        // Half way between the two: both corners weigh 64 x 128 x 128.
        {"half way", 1.0 / 32, Scaled((251 + 2) / 2.0), Scaled((246 + 251) / 2.0), Scaled((246 + 251) / 2.0)},
        // One cell below 0 is cell -1, that is 15 of the 16 lattice cells.
        {"cell -1", -1.0 / 16, Scaled(10), Scaled(0), Scaled(0)},
    };
    // With y and z at 0 only x mixes corners. Each difference is wrapped before the mixing: half
    // way, 251 and 2 average to 126.5, whereas the unwrapped -5 and 2 would average to -1.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VectorNoise3D(c.x, 0, 0);
        EXPECT_NEAR(PatternPointX, c.ex, 1e-12);
        EXPECT_NEAR(PatternPointY, c.ey, 1e-12);
        EXPECT_NEAR(PatternPointZ, c.ez, 1e-12);
    }
}

TEST_F(VectorNoise, AnEvenLatticeGivesExactlyMinusOne) {
    // Equal neighbours differ by 0, which is the bottom of the scale. Mixing zeros causes no
    // rounding, so the comparison can be exact.
    NoiseLattice.Fill(77);
    for (double x : {0.0, 0.013, -3.7}) {
        VectorNoise3D(x, 0.4, -0.9);
        EXPECT_EQ(PatternPointX, -1);
        EXPECT_EQ(PatternPointY, -1);
        EXPECT_EQ(PatternPointZ, -1);
    }
}

TEST_F(StartUpNoise, VectorNoiseStaysWithinMinusOneToOne) {
    SeedableRandom r(5);
    for (int i = 0; i < 200; ++i) {
        // The points cover -20 to 20 on each axis, so they fall on both sides of zero and in many
        // repeats of the lattice, which is one unit long.
        VectorNoise3D(40 * r.Unit() - 20, 40 * r.Unit() - 20, 40 * r.Unit() - 20);
        for (double v : {PatternPointX, PatternPointY, PatternPointZ}) {
            EXPECT_GE(v, -1);
            EXPECT_LE(v, 1);
        }
    }
}

}  // namespace
