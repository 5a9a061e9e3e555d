/*
 * Reshapes the landscape's heights with dunes, a peak, craters, terraces and cracks. Dunes and
 * peak change a single height handed in with its position, while the other three rewrite the
 * shared LandscapeHeights grid in place, with columns and rows counted from 1. Those three scale
 * their work by LandscapeMinY and LandscapeMaxY, so the range must be valid before they run;
 * craters and terraces widen it as they write, cracks don't. Craters and cracks seed their random
 * numbers from LandscapeNoiseInit, so equal settings on equal heights repeat the same pattern.
 */
#include "generators/landscape_effects.h"

#include <algorithm>
#include <cmath>

#include "generators/landscape_state.h"
#include "model/seeded_random.h"
#include "render/program_random.h"
#include "shading/value_noise.h"
#include "ui/vector_angles.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::int16_t kLandscapeNoiseRow = 10;

// y minus y truncated towards zero.
double Frac(double y) { return y - std::trunc(y); }

int Nearest(double v) { return RoundToInt32(v); }

// sin(SafeArcCos(q)) for q in 0..1: sqrt(1 - q^2), 0 where SafeArcCos gives 0.
double SineOfArcCos(double q) { return q > 0.99999999 ? 0 : std::sqrt(1 - q * q); }

}  // namespace

// The grid is centred on the origin: with width 100 and spacing 10, column 1 lies at -50 and
// column 11 at 50. Rows run the other way, from +depth/2 downwards.
double LandscapePointX(int i) { return -LandscapeWidth / 2 + (i - 1) * LandscapeGridDX; }
double LandscapePointZ(int j) { return LandscapeDepth / 2 - (j - 1) * LandscapeGridDZ; }

void WidenLandscapeRange(double h) {
    if (h < LandscapeMinY) LandscapeMinY = h;
    if (h > LandscapeMaxY) LandscapeMaxY = h;
}

void ApplyLandscapeDunes(double& h, double x, double z) {
    const double xs = x + 1000, zs = z + 1000;
    // L is the distance between dune rows: a longer side of 200 with 8 rows gives 25. The rows are
    // turned by 25 degrees, with u along them and v across.
    const double L = std::max(LandscapeWidth, LandscapeDepth) / LandscapeDunesRows;
    const double c = std::cos(25 * DegreesToRadians), s = std::sin(25 * DegreesToRadians);
    double u = xs * c + zs * s;
    double v = -xs * s + zs * c;
    const double T = LandscapeDunesTurb;
    if (T != 0) {
        // Since q grows with the distance from the origin, u / q and v / q depend only on the
        // direction and on T. A larger T shrinks q and so spreads the noise samples further. Where
        // q is 0, the plain position is sampled instead.
        const double q = std::sqrt(u * u + v * v) * (100 - 70 * T) * 0.02;
        const double n =
            (q != 0 ? Noise2DCubic(kLandscapeNoiseRow, u / q, v / q) : Noise2DCubic(kLandscapeNoiseRow, xs, zs)) + 1;
        u += 1000 * n;
        v += 1000 * n;
    }
    // Bends the rows sideways by up to one row distance, repeating every 10 L along them.
    v += L * std::sin(2 * kPi * Frac(u / (10 * L)));
    double f = Frac(v / L);
    // Frac keeps the sign, so -0.25 becomes 0.75 and the pattern continues evenly across zero.
    if (f < 0) f += 1;
    double d = 0;
    if (f == 0)
        d = 0;
    else if (f <= 0.5)
        d = 2 * GainCurve(0.8, f);
    else
        d = GainCurve(0.8, 2 - 2 * f);
    // A filter of 0 to 1 gives the dunes a share of 0.1 to 0.9, so some of the original height
    // remains.
    const double A = 0.1 + 0.8 * LandscapeDunesFilter;
    h = A * d + (1 - A) * h;
}

void ApplyLandscapePeak(double& h, double x, double z) {
    // The longer axis is squeezed to the shorter one, which makes the base an ellipse touching all
    // four sides. With W = 200 and D = 100, x = 100 becomes 50, exactly R.
    const double W = LandscapeWidth, D = LandscapeDepth;
    if (W > D)
        x = x * D / W;
    else if (W < D)
        z = z * W / D;
    const double R = std::min(W, D) / 2;
    const double d = std::sqrt(x * x + z * z);
    const double m = 0.2 + 0.6 * LandscapePeakFilter;
    if (d < R)
        h = m * GainCurve(0.7, 1 - d / R) + (1 - m) * h;
    else
        h = (1 - m) * h;
}

void ApplyLandscapeCraters() {
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    const double dx = LandscapeGridDX, dz = LandscapeGridDZ;
    SeedRandom(Nearest(LandscapeNoiseInit * 100));
    const double M = std::max(LandscapeWidth, LandscapeDepth);
    // The deepest floor and the height span are fixed before the first crater, because the range
    // is widened while craters are cut.
    const double F = LandscapeMinY - LandscapeCraterSize * 0.5 * M * 0.4;
    const double E = LandscapeMaxY - LandscapeMinY;
    for (int k = 1; k <= LandscapeCraterNo; ++k) {
        const int c = static_cast<int>(RandomBelow(static_cast<std::uint32_t>(nx))) + 1;
        const int r = static_cast<int>(RandomBelow(static_cast<std::uint32_t>(nz))) + 1;
        const double t = RandomUnit();
        // The radius runs from a tenth to the whole of the set size, but is at least 1, so it can
        // be divided by. Size 0.5, M = 100 and t = 0.5 give 13.75, rounded to 14.
        const double P = std::max(1, Nearest(LandscapeCraterSize * 0.5 * M * (0.9 * t + 0.1)));
        const double C = LandscapeHeights(c, r) + 0.6 * P;
        const double cx = LandscapePointX(c), cz = LandscapePointZ(r);
        const int reachZ = static_cast<int>(std::ceil(P / dz)), reachX = static_cast<int>(std::ceil(P / dx));
        const int r0 = std::max(1, r - reachZ), r1 = std::min(nz, r + reachZ);
        const int c0 = std::max(1, c - reachX), c1 = std::min(nx, c + reachX);
        for (int j = r0; j <= r1; ++j) {
            const double ez = LandscapePointZ(j) - cz;
            for (int i = c0; i <= c1; ++i) {
                const double ex = LandscapePointX(i) - cx;
                const double e2 = ex * ex + ez * ez;
                float& cell = LandscapeHeights(i, j);
                const double h = cell;
                // High ground narrows the crater, so nothing beyond P is reached (h >= MinY).
                if (e2 >= P * P && h >= LandscapeMinY) continue;
                const double e = std::sqrt(e2);
                // The highest ground gets a radius 11% smaller. Flat terrain has no span to divide
                // by and keeps P.
                const double local = E != 0 ? P - (h - LandscapeMinY) / E * P * 0.11 : P;
                if (!(e < local)) continue;
                const double bowl = C - 0.66 * local * SineOfArcCos(e / local);
                // Ground above the bowl is cut down to it. The small allowance also lets ground
                // just below the bowl rise, by less than 0.005 of the radius.
                if (h + 0.005 * local > bowl) {
                    const double nh = std::max(F, bowl);
                    cell = static_cast<float>(nh);
                    WidenLandscapeRange(nh);
                }
            }
        }
    }
}

void ApplyLandscapeTerraces() {
    const double E = LandscapeMaxY - LandscapeMinY;
    if (E == 0) return;
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    // B spans one step and its slope. With E = 100, 10 terraces and ratio 0.25, B = 20, Q = 15 and
    // S = 5, so the first band has lo 5, mid 20 and hi 25. Height 15 is flattened to 5.1 and 22.5
    // becomes 13.75. Results stay at or below hi, the next band's lo, so later passes leave them
    // alone.
    const double B = 2 * E / LandscapeTerraceNo;
    const double Q = (1 - LandscapeTerraceRatio) * B;
    const double S = B - Q;
    for (int k = 1; k <= LandscapeTerraceNo / 2; ++k) {
        const double lo = LandscapeMinY + (k - 1) * B + S;
        const double mid = lo + Q, hi = mid + S;
        for (int j = 1; j <= nz; ++j)
            for (int i = 1; i <= nx; ++i) {
                float& cell = LandscapeHeights(i, j);
                const double h = cell;
                double nh = h;
                if (lo < h && h < mid)
                    nh = lo + 0.01 * (h - lo);
                else if (mid <= h && h < hi && S > 0)
                    nh = lo + (h - lo) * (h - mid) / S;
                else
                    continue;
                cell = static_cast<float>(nh);
                WidenLandscapeRange(nh);
            }
    }
}

void DeepenCrackPoint(int c, int r, double w) {
    // Points off the grid are ignored, so cracks may run over the edge without any check by the
    // callers.
    if (c < 1 || c > LandscapeGridX || r < 1 || r > LandscapeGridZ) return;
    float& cell = LandscapeHeights(c, r);
    const double E = LandscapeMaxY - LandscapeMinY;
    const double side = std::min(LandscapeWidth, LandscapeDepth);
    double depth = 1;
    if (E != 0) {
        // Half a percent of the shorter side. On terrain with enough relief the depth fades with
        // height, from full at the lowest point to nothing at the highest.
        depth = 0.005 * side;
        if ((LandscapeNoise || LandscapeDunes || LandscapePeak) && E / side > 0.025)
            depth *= 1 - (cell - LandscapeMinY) / E;
    }
    cell = static_cast<float>(cell - w * depth);
}

namespace {

// One pass of a segment walked along its longer axis a (the other axis b), from (a0, b0)
// towards a1; `along` is the grid size along a. Points are addressed through `at`.
template <class At>
void WalkCrack(int a0, int b0, int a1, int K, int J, int s, int along, At at) {
    // The error e decides when b moves and, divided by K, splits the depth between two neighbours:
    // t = 0.25 gives 0.75 to b and 0.25 to b + 1.
    double e = -K / 2.0;
    int a = a0, b = b0;
    at(a, b, 1.0);
    // A line without length is just its one point, and K must not be 0 in the division below.
    if (K <= 0) return;
    while (a < a1 - 1 && a < along) {
        e += J;
        if (e >= K) {
            b += s;
            e -= K;
        }
        ++a;
        const double t = e / K;
        at(a, b, 1 - t);
        at(a, b + 1, t);
    }
}

}  // namespace

void DrawCrackLine(int c0, int r0, int c1, int r1) {
    if (std::abs(r1 - r0) < std::abs(c1 - c0)) {
        // WalkCrack only counts upwards, so the ends are swapped together when needed.
        if (c1 < c0) {
            std::swap(c0, c1);
            std::swap(r0, r1);
        }
        const int s = r1 > r0 ? 1 : -1;
        const int K = c1 - c0, J = std::abs(r1 - r0);
        for (int pass = 0; pass < 2; ++pass) {
            // The two passes run one and two rows beside the given line, which makes the crack
            // wider than a single walk.
            ++r0;
            WalkCrack(c0, r0, c1, K, J, s, LandscapeGridX, [](int c, int r, double w) { DeepenCrackPoint(c, r, w); });
        }
    } else {
        if (r1 < r0) {
            std::swap(c0, c1);
            std::swap(r0, r1);
        }
        const int s = c1 > c0 ? 1 : -1;
        const int K = r1 - r0, J = std::abs(c1 - c0);
        for (int pass = 0; pass < 2; ++pass) {
            ++c0;
            // Here the walk runs along rows, so the lambda swaps its arguments back to column and
            // row.
            WalkCrack(r0, c0, r1, K, J, s, LandscapeGridZ, [](int r, int c, double w) { DeepenCrackPoint(c, r, w); });
        }
    }
}

namespace {

struct CrackTip {
    int c = 0, r = 0;
    double dc = 0, dr = 0;
};

// One step of a tip: a length, the line to the new place, a turn (negated on odd steps).
void StepCrackTip(CrackTip& tip, int step, int G) {
    const double l = std::max(5.0, NextRandom() * G * 0.1);
    const int c = tip.c + Nearest(l * tip.dc), r = tip.r + Nearest(l * tip.dr);
    DrawCrackLine(tip.c, tip.r, c, r);
    tip.c = c;
    tip.r = r;
    double b = NextRandom() * 45 * DegreesToRadians;
    // Alternating the sign makes the crack zigzag instead of curling round.
    if (step % 2 == 1) b = -b;
    const double dc = tip.dc * std::cos(b) + tip.dr * std::sin(b);
    const double dr = -tip.dc * std::sin(b) + tip.dr * std::cos(b);
    // Stored only after both components are computed, since the second still needs the old dc.
    tip.dc = dc;
    tip.dr = dr;
}

}  // namespace

void ApplyLandscapeCracks() {
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    RandomState = Nearest(LandscapeNoiseInit * 32768);
    std::int32_t s = RandomState;
    const int G = std::max(nx, nz);
    for (int e = 1; e <= LandscapeCracksNo; ++e) {
        RandomState = s;
        const int c = Nearest(NextRandom() * nx + 1);
        const int r = Nearest(NextRandom() * nz + 1);
        // The next crack starts from the state saved right after this one's position. The number
        // of steps drawn below therefore doesn't move the later cracks' starting points.
        s = RandomState;
        const double g = NextRandom();
        // Rounded up to an even number, at least 2, so both tips get the same number of steps:
        // length 0.5 and g = 0.6 give 35, then 36, or 18 for each tip.
        const int N = std::max(2, 2 * ((static_cast<int>(std::floor(LandscapeCracksLength * (75 * g + 25))) + 1) / 2));
        const double a = NextRandom() * 360 * DegreesToRadians;
        CrackTip one{c, r, std::cos(a), -std::sin(a)};
        // The second tip leaves the same point in the opposite direction.
        CrackTip two{c, r, -one.dc, -one.dr};
        for (int i = 1; i <= N / 2; ++i) {
            StepCrackTip(one, i, G);
            StepCrackTip(two, i, G);
        }
    }
}
