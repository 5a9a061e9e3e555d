/*
 * Paints the cloud layers of the sky over a colour, one after another, for a single view
 * direction. For each layer, CloudShellPoint puts the cloud point and the sample points towards
 * the suns into shared variables, and the later steps of LayOneLayer read them and shift them in
 * place, so the order of those steps matters. The same opacity function serves the cloud point and
 * the sun samples, and the difference between them gives the normals for the lighting.
 * BuildCloudDensityTables has to run first, because the layers' noise is drawn from its tables.
 */
#include "shading/cloud_layers.h"

#include <algorithm>
#include <cmath>

#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "model/seeded_random.h"
#include "model/vector.h"
#include "render/sky_frame.h"
#include "shading/point_shading.h"
#include "shading/shading_tables.h"
#include "shading/value_noise.h"
#include "ui/vector_angles.h"

namespace {

constexpr double EarthRadius2 = 6477025;  // 2545^2
constexpr double ShellRadius2 = 6553600;  // 2560^2
constexpr int TableLast = 1023;

struct Point2 {
    double x, z;
};

// The drift of a layer by the current frame along its wind direction, scaled.
Point2 Drift(const CloudLayerRecord& c, double scale) {
    const double m = c.MoveDistance * 0.4 * scale * FrameRateFactor();
    // At Direction 0 the angle is -180 degrees and the offset is (-m, 0). It is added to the
    // sample point, so the pattern itself seems to move towards +x.
    const double a = -(c.Direction + 180) * DegreesToRadians;
    return {m * std::cos(a), -m * std::sin(a)};
}

bool TurbulenceMoves(const CloudLayerRecord& c) { return c.MovementOn == 1 && c.MoveTurbulenceOn == 1; }

// The stripe's weight v at the cloud point, 0 outside it.
double StripeWeight(std::int16_t layer, const CloudLayerRecord& c) {
    if (!(CloudPointY > 0.001)) return 0;
    // Extends the view ray to a horizontal plane at Height * 9000 + 1000, the plane in which the
    // stripe is placed. Drift gets the same factor q, so stripe and noise move together.
    // CloudPointX and CloudPointZ must still be without drift here, or it would count twice.
    const double q = (c.Height * 9000 + 1000) / CloudPointY;
    double sx = q * CloudPointX, sz = q * CloudPointZ;
    const Point2 e = Drift(c, q);
    sx += e.x;
    sz += e.z;
    double width = c.StripeWidth, length = c.StripeLength;
    if (c.Turbulence > 0) {
        double n;
        if (TurbulenceMoves(c)) {
            const double r = (-0.1 - c.Turbulence) * 0.0004;
            n = Noise2DCubic(layer, (sx + e.x) * r, (sz + e.z) * r);
        } else {
            n = Noise2DCubic(layer, 0.0004 * sx, 0.0004 * sz);
        }
        // Maps Turbulence 0.01 to a shift of 10 n and 1 to about 2970 n.
        const double t = ((c.Turbulence - 0.01) * 2.99 + 0.01) * n * 1000;
        sx += t;
        sz += t;
        width += std::fabs(t);
        length += std::fabs(t);
    }
    const double b = -(c.Direction + 90) * DegreesToRadians;
    const double dx = sx - c.StripeX, dz = sz - c.StripeZ;
    // At Direction 0 this is |dx| and along is |dz|, so the stripe lies across the drift. Both are
    // distances from the centre, so width and length count to either side of it.
    const double across = std::fabs(dz * std::cos(b) + dx * std::sin(b));
    const double along = std::fabs(dx * std::cos(b) - dz * std::sin(b));
    if (across > width) return 0;
    double v = 1 - SmoothStep(0, width, across);
    if (along > length) return 0;
    v *= 1 - SmoothStep(length / 2, length, along);
    return v > 0.004 ? v : 0;
}

// Octave sum of the layer's noise at (x, z) turned into an opacity:
// d = sum / 2 + Density / 5, sharpened by d^(1 / (Density - 0.4)), weighted by
// the stripe and by 1 - Transparency.
double LayerOpacity(std::int16_t layer, const CloudLayerRecord& c, double x, double z, int octaves, double stripe) {
    double sum = Noise2DCubic(layer, x, z);
    double f = 1;
    for (int l = 2; l <= octaves; ++l) {
        // With Crispness 0 the frequency doubles per octave (2, 4, 8); higher values spread the
        // octaves further apart.
        f *= 2 * (c.Crispness + 1);
        sum += Noise2DCubic(layer, f * x, f * z) * NoiseOctaveAmplitudes[l];
        if (c.Density * 0.2 + (NoiseOctaveAmplitudes[l] + sum) * 0.5 < 0) break;  // cannot show any more
    }
    // With sum 0.14 and Density 0.9, d is 0.07 + 0.18 = 0.25, and the exponent 1 / 0.5 sharpens it
    // to 0.0625. The result may be negative or above 1; LayOneLayer drops the one and caps the
    // other.
    double d = sum * 0.5 + c.Density * 0.2;
    // At a Density of 0.4 the exponent would be infinite: the sharpening is left out.
    if (d > 0 && c.Density != 0.4) d = GammaCurve(c.Density - 0.4, d);
    if (c.StripesOn != 0) d *= stripe;
    d *= 1 - c.Transparency;
    // Next to 0.4 the power overflows; an opacity without a finite value counts as full.
    return std::isfinite(d) ? d : 1;
}

// This thread's work tables of the suns, sized for SunCount.
void SizeSunWork() {
    // Columns 0 and 1 of SunCloudWork hold the horizontal direction to the sun, 2 to 4 the shading
    // normal. Rows count from 1, like the suns.
    if (SunCloudWork.Upper(0) < SunCount) SunCloudWork.Dim(SunCount, 4);
    if (SunCloudPoints.Upper(0) < SunCount) SunCloudPoints.Dim(SunCount, 1, 1);
}

// Shading normal of the cloud for sun s from the opacity drop towards it.
void SunShadingNormal(int s, std::int16_t layer, const CloudLayerRecord& c, double d0, int octaves, double stripe) {
    double x = 0, z = 0;
    const double y = CloudPointY * 1e8 >= SunSkyData(s, 1) ? -1 : 1;
    for (int k = 0; k <= 1; ++k) {
        const double dk = LayerOpacity(layer, c, SunCloudPoints(s, k, 0), SunCloudPoints(s, k, 1), octaves, stripe);
        // Opacity falling towards the sun tilts the normal that way. With d0 0.8, samples 0.5 and
        // 0.3 and Vsc 2, the tilt is 0.6 + 1.0 = 1.6 against a vertical part of 1. Equal opacities
        // leave the normal vertical.
        const double r = (d0 - dk) * c.Vsc;
        x += r * SunCloudWork(s, 0);
        z += r * SunCloudWork(s, 1);
    }
    double ny = y;
    NormalizeVector(x, ny, z);
    SunCloudWork(s, 2) = x, SunCloudWork(s, 3) = ny, SunCloudWork(s, 4) = z;
}

// The layer's colour lit by the suns: ambient plus, per sun, its light times
// cos(w sqrt(w / 180)) where w is the angle between the normal and the sun (folded to 0..90).
void LitCloudColour(const CloudLayerRecord& c, double lit[3]) {
    const double colour[3] = {c.ColorR, c.ColorG, c.ColorB};
    for (int ch = 0; ch < 3; ++ch) lit[ch] = colour[ch] * c.Ambient;
    for (int s = 1; s <= SunCount; ++s) {
        const LightRecord& sun = LightRecordTable[SunLightList[s]];
        double lx = SunSkyData(s, 0) - CloudPointX * 1e8, ly = SunSkyData(s, 1) - CloudPointY * 1e8,
               lz = SunSkyData(s, 2) - CloudPointZ * 1e8;
        NormalizeVector(lx, ly, lz);
        double w = SafeArcCos(SunCloudWork(s, 2) * lx + SunCloudWork(s, 3) * ly + SunCloudWork(s, 4) * lz) * RadiansToDegrees;
        // A sun behind the normal lights the cloud like one in front: 120 degrees counts as 60.
        // Even at 90 degrees the shade is still about 0.44, so no side turns black.
        if (w > 90) w = 180 - w;
        const double shade = std::cos(w * std::sqrt(w / 180) * DegreesToRadians);
        const double k[3] = {sun.ColorR, sun.ColorG, sun.ColorB};
        for (int ch = 0; ch < 3; ++ch) lit[ch] += colour[ch] * shade * k[ch];
    }
}

// One layer over the colour; returns its opacity (0 when it does not show).
double LayOneLayer(std::int16_t layer, double& R, double& G, double& B) {
    const CloudLayerRecord& c = CloudLayerTable[layer];
    double dist = 0;
    CloudShellPoint(dist, layer);
    dist = std::fabs(dist);
    double stripe = 1;
    if (c.StripesOn != 0) {
        stripe = StripeWeight(layer, c);
        if (stripe <= 0) return 0;
    }
    // At the horizon the shell distance is 27.67 * Height, which brings the curve's input down to
    // 0; straight up it is 1.5 * Height, giving about 0.95.
    const double fade = GainCurve(0.7, 1 - std::min(dist / (c.Height * 27.67), 1.0));
    const bool suns = SunsPresent & 1;
    const Point2 e = Drift(c, 1);
    CloudPointX += e.x;
    CloudPointZ += e.z;
    if (suns) {
        // The sun samples must get the same drift and turbulence as the cloud point, otherwise the
        // opacity differences would compare unrelated places.
        for (int s = 1; s <= SunCount; ++s)
            for (int k = 0; k <= 1; ++k) SunCloudPoints(s, k, 0) += e.x, SunCloudPoints(s, k, 1) += e.z;
    }
    if (c.Turbulence > 0) {
        const double n0 = -0.1 - c.Turbulence;
        auto shift = [&](double& x, double& z) {
            // The point already contains the drift, so n0 takes part of it back: at Turbulence 0.5
            // the displacement pattern follows only 0.4 of the drift and the cloud shapes change
            // as they move.
            const double n = TurbulenceMoves(c) ? Noise2DCubic(layer, x + e.x * n0, z + e.z * n0)
                                                : Noise2DCubic(layer, x, z);
            const double t = n * c.Turbulence * fade;
            x += t;
            z += t;
        };
        shift(CloudPointX, CloudPointZ);
        if (suns) {
            for (int s = 1; s <= SunCount; ++s)
                for (int k = 0; k <= 1; ++k) shift(SunCloudPoints(s, k, 0), SunCloudPoints(s, k, 1));
        }
    }
    // Distant clouds get fewer octaves, but at least 2 are asked for: a count of 8 gives 4 at fade
    // 0.5 and 2 at fade 0.1.
    const int octaves = LastNoiseOctave(std::max(2, static_cast<int>(std::nearbyint(CloudOctaveCount * fade))));
    const double d0 = LayerOpacity(layer, c, CloudPointX, CloudPointZ, octaves, stripe);
    if (!(d0 > 0)) return 0;
    // Only the blending uses the capped opacity; the normals below are built from the uncapped d0.
    const double o = std::min(d0, 1.0);
    if (!suns) {
        R = R * (1 - o) + c.ColorR * c.Ambient * o;
        G = G * (1 - o) + c.ColorG * c.Ambient * o;
        B = B * (1 - o) + c.ColorB * c.Ambient * o;
        return o;
    }
    for (int s = 1; s <= SunCount; ++s) SunShadingNormal(s, layer, c, d0, octaves, stripe);
    double lit[3];
    LitCloudColour(c, lit);
    R = R * (1 - o) + o * lit[0];
    G = G * (1 - o) + o * lit[1];
    B = B * (1 - o) + o * lit[2];
    return o;
}

}  // namespace

void BuildCloudDensityTables() {
    const int last = std::min<int>(CloudLayerLast, static_cast<int>(CloudLayerTable.size()) - 1);
    for (int i = 0; i <= last && i < CloudDensityTables.Upper(0); ++i) {
        const CloudLayerRecord& c = CloudLayerTable[i];
        // Values and holes come from one random sequence per layer, so changing the number or
        // order of draws changes the clouds of existing scenes.
        SeedRandom(RoundToInt32(c.Random * 100));
        const double gain = 1 - c.Frequency * 0.5;
        for (int j = 0; j <= TableLast; ++j) {
            const double r = 1 - 2 * RandomUnit();
            const double v = r == 0 ? 0 : std::copysign(GainCurve(gain, std::fabs(r)), r);
            CloudDensityTables(i, j) = static_cast<float>(v);
        }
        // Frequency 0.5 gives 460 holes, Frequency 1 none. Each covers up to three neighbouring
        // entries, and since positions can repeat, fewer entries may end up at -1.
        const std::int32_t holes = RoundToInt32((1 - c.Frequency) * 1023 * 0.9);
        for (std::int32_t k = 0; k < holes; ++k) {
            const int d = static_cast<int>(RandomBelow(TableLast + 1));
            CloudDensityTables(i, d) = -1;
            CloudDensityTables(i, std::max(d - 1, 0)) = -1;
            CloudDensityTables(i, std::min(d + 1, TableLast)) = -1;
        }
    }
}

void CloudShellPoint(double& distance, std::int16_t layer) {
    const CloudLayerRecord& c = CloudLayerTable[layer];
    const double b = -2545 * SkyDirY;
    // Solves for the ray's exit from the shell, starting on the earth's surface. The root's
    // argument is b * b + 76575, so it stays positive. Straight up t is 2560 - 2545 = 15, at the
    // horizon about 276.7.
    const double t = b + std::sqrt(b * b - EarthRadius2 + ShellRadius2);
    distance = t * c.Height * 0.1;
    CloudPointX = SkyDirX * distance, CloudPointY = SkyDirY * distance, CloudPointZ = SkyDirZ * distance;
    if (!(SunsPresent & 1)) return;
    SizeSunWork();
    for (int s = 1; s <= SunCount; ++s) {
        double ex = SunSkyData(s, 0) - CloudPointX, ez = SunSkyData(s, 2) - CloudPointZ;
        const double len = std::sqrt(ex * ex + ez * ez);
        if (len > 0) {
            ex /= len;
            ez /= len;
        } else {
            // With the sun exactly above or below the point, both samples fall on the cloud point
            // and the normal stays vertical.
            ex = ez = 0;
        }
        SunCloudWork(s, 0) = ex, SunCloudWork(s, 1) = ez;
        for (int k = 0; k <= 1; ++k) {
            SunCloudPoints(s, k, 0) = CloudPointX + (k + 1) * c.Step * ex;
            SunCloudPoints(s, k, 1) = CloudPointZ + (k + 1) * c.Step * ez;
        }
    }
}

double LayCloudLayers(double& R, double& G, double& B) {
    double cover = 0;
    const double dx = SkyDirX, dy = SkyDirY, dz = SkyDirZ;
    const int last = std::min<int>(CloudLayerLast, static_cast<int>(CloudLayerTable.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        // Entry i names the layer to lay at step i, so later entries cover earlier ones. An index
        // out of range is skipped.
        const std::int16_t layer = CloudLayerTable[i].DrawOrder;
        if (layer < 0 || layer > last) continue;
        if ((BackgroundPreviewRender & 1) && (PreviewCurrentLayerOnly & 1) && layer != CurrentCloudLayer) continue;
        // Each layer starts from the saved direction, and the caller gets it back unchanged at the
        // end.
        SkyDirX = dx, SkyDirY = dy, SkyDirZ = dz;
        NormalizeVector(SkyDirX, SkyDirY, SkyDirZ);
        cover += LayOneLayer(layer, R, G, B);
    }
    SkyDirX = dx, SkyDirY = dy, SkyDirZ = dz;
    // A plain sum that can exceed 1: two layers of 0.7 return 1.4.
    return cover;
}
