/*
 * Builds the height field from the landscape parameters in a fixed chain: noise with dunes and
 * peak, scaling to the ground level and height, then the optional craters, border, terraces and
 * cracks. The steps share LandscapeHeights and the running range LandscapeMinY..LandscapeMaxY,
 * which the scaling divides by and later steps must keep true to the field.
 * GenerateLandscapeHeights is the entry and fixes the order; its result counts as unpainted.
 */
#include "generators/landscape_generation.h"

#include <algorithm>
#include <cmath>

#include "generators/landscape_effects.h"
#include "generators/landscape_state.h"
#include "model/builtin_tables.h"
#include "model/scene_tables.h"
#include "model/seeded_random.h"
#include "shading/value_noise.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/draw_pointer.h"
#include "ui/vector_angles.h"

namespace {

constexpr std::int16_t kNoiseRow = 10;  // the landscape's row of CloudDensityTables
constexpr double kPi = 3.14159265358979323846;

void RefillLandscapeNoiseRow() {
    // The seed is a whole number of hundredths, so 0.37 gives 37, and values that round to the
    // same hundredth give the same terrain.
    SeedRandom(RoundToInt32(LandscapeNoiseInit * 100));
    for (int t = 0; t <= 1023; ++t) CloudDensityTables(kNoiseRow, t) = static_cast<float>(1 - 2 * RandomUnit());
}

void HideEditedMarker() {
    const int m = LandscapeEditedMarker;
    if (m <= 0 || ControlWindow(m) == -1) return;
    if (!ControlDetailTable[static_cast<std::size_t>(m)].Hidden) HideControl(m);
}

// Starts the range inside out, so that the first height widened into it sets both ends. It has to
// run before a pass that calls WidenLandscapeRange.
void StartLandscapeRange() {
    LandscapeMinY = FarDistance;
    LandscapeMaxY = -static_cast<double>(FarDistance);
}

// The fractal noise height at lattice point (X, Z): the cubic base octave, then octaves 2..K,
// each (2 + R) times finer, damped in low ground by the smooth slope.
double NoiseHeight(double X, double Z) {
    const int K = LastNoiseOctave(LandscapeIteration);
    const double step = 2 * (1 + LandscapeRuggedness / 2), M = LandscapeSmoothSlope;
    double h = (Noise2DCubic(kNoiseRow, X, Z) + 1) / 2;
    double b = 1;
    for (int k = 2; k <= K; ++k) {
        b *= step;
        const double N = k <= 4 ? Noise2DCubic(kNoiseRow, b * X, b * Z) : Noise2DLinear(kNoiseRow, b * X, b * Z);
        double n = (N + 1) / 2 * NoiseOctaveAmplitudes[static_cast<std::size_t>(k)];
        // Octaves are damped where the height so far is below 1. With h = 0.4 and M = 0.75 the
        // factor is 0.4 + 0.25 * 0.6 = 0.55; at M = 1 it is h itself.
        if (h < 1) n *= h + (1 - M) * (1 - h);
        h += n;
    }
    return h;
}

void RawHeights(double s, double f) {
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    for (int j = 1; j <= nz; ++j) {
        const double z = LandscapePointZ(j);
        for (int i = 1; i <= nx; ++i) {
            const double x = LandscapePointX(i);
            double h = 0;
            // Points forced flat keep a raw height of 0 but still widen the range, so they take
            // part in the scaling.
            if (!LandscapePointForcedFlat(i, j)) {
                if (LandscapeNoise) h = NoiseHeight(x * s * f + 1000, z * s * f + 1000);
                if (LandscapeDunes) ApplyLandscapeDunes(h, x, z);
                if (LandscapePeak) ApplyLandscapePeak(h, x, z);
            }
            WidenLandscapeRange(h);
            LandscapeHeights(i, j) = static_cast<float>(h);
        }
    }
}

void NormaliseHeights() {
    const double G = LandscapeGroundLevel, H = LandscapeHeight;
    const double r = LandscapeMaxY - LandscapeMinY;
    // Maps the raw range onto ground level to height: 0.5..2.5 onto 0..100 gives k = 50 and o =
    // -25, so 1.5 becomes 50. A field without relief takes k = 0 and lies at ground level.
    const double k = r != 0 ? (H - G) / r : 0;
    const double o = G - k * LandscapeMinY;
    const bool plateau = LandscapePlateau != 0;
    const double cap = LandscapePlateauHeight;
    for (int j = 1; j <= LandscapeGridZ; ++j)
        for (int i = 1; i <= LandscapeGridX; ++i) {
            float& cell = LandscapeHeights(i, j);
            double h = cell * k + o;
            if (plateau) h = std::min(h, cap);
            cell = static_cast<float>(h);
        }
    LandscapeMinY = G;
    LandscapeMaxY = k != 0 ? H : G;
    if (plateau) {
        LandscapeMinY = std::min(LandscapeMinY, cap);
        LandscapeMaxY = std::min(LandscapeMaxY, cap);
    }
}

void BorderPass() {
    StartLandscapeRange();
    const double W = LandscapeWidth, D = LandscapeDepth;
    const double c = 1.01 - LandscapeFlatBorderRatio;
    for (int j = 1; j <= LandscapeGridZ; ++j) {
        const double fz = 1 - SmoothStep(c * D / 2, D / 2, std::abs(LandscapePointZ(j)));
        for (int i = 1; i <= LandscapeGridX; ++i) {
            float& cell = LandscapeHeights(i, j);
            double h = cell;
            if (LandscapePointForcedFlat(i, j))
                h = 0;
            else if (LandscapeFlatBorder)
                h = h * (1 - SmoothStep(c * W / 2, W / 2, std::abs(LandscapePointX(i)))) * fz;
            WidenLandscapeRange(h);
            cell = static_cast<float>(h);
        }
    }
}

void SetPlanetRadius() {
    // The sphere whose surface equals the landscape's area: 100 x 100 gives a radius of about
    // 28.2. The next test keeps it larger than the deepest point's depth.
    LandscapePlanetRadius = std::sqrt(LandscapeWidth * LandscapeDepth / (4 * kPi));
    if (LandscapeMinY < 0 && std::abs(LandscapeMinY) >= LandscapePlanetRadius)
        LandscapePlanetRadius = std::abs(LandscapeMinY) + 1;
}

}  // namespace

bool LandscapePointForcedFlat(int i, int j) {
    const int nx = LandscapeGridX, nz = LandscapeGridZ;
    const bool ring1 = i == 1 || i == nx || j == 1 || j == nz;
    const bool ring2 = i == 2 || i == nx - 1 || j == 2 || j == nz - 1;
    const bool border = LandscapeFlatBorder != 0, pedestal = LandscapePedestal != 0;
    // Border or pedestal alone flattens the outer ring; both together flatten two rings.
    return (ring1 && (border || pedestal)) || (ring2 && border && pedestal);
}

void GenerateLandscapeHeights() {
    SetMousePointer(2);
    RefillLandscapeNoiseRow();
    LandscapeEdited = 0;
    HideEditedMarker();

    // A field read with other dimensions is brought to the grid (only then is memory taken).
    if (LandscapeHeights.Upper(0) != LandscapeGridX || LandscapeHeights.Upper(1) != LandscapeGridZ)
        LandscapeHeights.Dim(LandscapeGridX, LandscapeGridZ);
    const double W = LandscapeWidth, D = LandscapeDepth;
    LandscapeGridDX = W / (LandscapeGridX - 1);
    LandscapeGridDZ = D / (LandscapeGridZ - 1);
    LandscapeMinX = -W / 2;
    LandscapeMaxX = W / 2;
    LandscapeMinZ = -D / 2;
    LandscapeMaxZ = D / 2;
    StartLandscapeRange();

    // The shorter side sets the scale and spans -200..200: 400 x 200 gives max(1, 2) = 2.
    const double s = std::max(std::abs(200 / (W / 2)), std::abs(200 / (D / 2)));
    // Maps a scale of 0.01..1 linearly onto a noise frequency of 0.005..0.05.
    const double f = (LandscapeScale - 0.01) / 0.99 * 0.045 + 0.005;
    RawHeights(s, f);
    NormaliseHeights();
    // Craters work on scaled heights and come before the border pass, so a rim near the edge is
    // flattened with the rest.
    if (LandscapeCrater) ApplyLandscapeCraters();
    if (LandscapeFlatBorder || LandscapePedestal) BorderPass();
    if (LandscapeTerrace) ApplyLandscapeTerraces();
    if (LandscapeCracks) ApplyLandscapeCracks();
    SetPlanetRadius();
    SetMousePointer(0);
}
