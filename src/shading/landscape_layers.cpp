/*
 * Recolours the current surface point according to where it lies on its object. PlaceOfPoint turns
 * the camera-space point and normal into a relative height and a slope, and ApplyHeightSlopeLayers
 * tests each layer against these two. Noise taken at the raw texture point roughens the borders,
 * mixes the two colours and cuts the patches. Each layer reads the surface colour and PatternPoint
 * values that the one before it left in shared state, so the order of the layers matters.
 */
#include "shading/landscape_layers.h"

#include <algorithm>
#include <cmath>

#include "model/builtin_tables.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "raytrace/ray_state.h"
#include "render/render_settings.h"
#include "shading/shading_state.h"
#include "shading/value_noise.h"
#include "tools/tool_services.h"
#include "ui/vector_angles.h"

namespace {

constexpr std::uint8_t FlagSet = 255;

struct Colour {
    double r, g, b;
};

// t is the share of a: 1 gives a alone, 0 gives b.
Colour Mix(double t, const Colour& a, const Colour& b) {
    return {t * a.r + (1 - t) * b.r, t * a.g + (1 - t) * b.g, t * a.b + (1 - t) * b.b};
}

Colour SurfaceColour() { return {SurfaceColorR, SurfaceColorG, SurfaceColorB}; }

// Where the point lies on the object and how steep the surface is there.
struct PointPlace {
    double height;  // 0 at the bottom of the object's box, 1 at its top
    double slope;   // degrees: 0 flat facing up, 90 vertical, 91 facing down
};

PointPlace PlaceOfPoint(std::int16_t object) {
    const Matrix3& m = CameraMatrix;
    const double x = CurrentPointX, y = CurrentPointY, z = CurrentPointZ;
    // Only the second matrix row is needed for the point, as the box test uses the world height
    // alone; the normal needs all three rows for its horizontal length.
    const double worldY = m(2, 1) * x + m(2, 2) * y + m(2, 3) * z + CameraPositionY;
    const double nx = m(1, 1) * SurfaceNormalX + m(1, 2) * SurfaceNormalY + m(1, 3) * SurfaceNormalZ;
    const double ny = m(2, 1) * SurfaceNormalX + m(2, 2) * SurfaceNormalY + m(2, 3) * SurfaceNormalZ;
    const double nz = m(3, 1) * SurfaceNormalX + m(3, 2) * SurfaceNormalY + m(3, 3) * SurfaceNormalZ;

    PointPlace place{};
    const double ymin = ObjectBox(2, object), ymax = ObjectBox(3, object);
    if (ymin == ymax || worldY < ymin)
        place.height = 0;
    else if (worldY > ymax)
        place.height = 1;
    else
        place.height = (worldY - ymin) / (ymax - ymin);

    // The normal's elevation above the horizontal; a normal facing down gets -1.
    const double elevation = ny >= 0 ? AngleOfVector(std::sqrt(nx * nx + nz * nz), ny) * RadiansToDegrees : -1;
    // The -1 becomes slope 91, which fails each limit up to 90, so a layer limited that way leaves
    // overhangs bare.
    place.slope = 90 - elevation;
    return place;
}

double LayerNoise(std::int16_t object, bool cubic, double scale) {
    const double x = RawTexturePointX * scale, y = RawTexturePointY * scale, z = RawTexturePointZ * scale;
    return cubic ? Noise3DCubic(object, x, y, z) : Noise3DLinear(object, x, y, z);
}

// Octave sum of the colour-mix and patch noise: the first octave at `scale`,
// each further one at `growth` times the scale before it. Returns the sum and
// the sum of the amplitudes in `weight`.
double OctaveNoise(std::int16_t object, const LandscapeLayerRecord& layer, double scale, double growth,
                   double& weight) {
    const bool cubic = layer.ColorMixBspline != 0;
    double q = LayerNoise(object, cubic, scale);
    weight = 1;
    const int last = LastNoiseOctave(layer.ColorMixIterations);
    for (int j = 2; j <= last; ++j) {
        scale *= growth;
        q += LayerNoise(object, cubic, scale) * NoiseOctaveAmplitudes[j];
        weight += NoiseOctaveAmplitudes[j];
    }
    return q;
}

// Border noise of a layer with RandomOn: three octaves of linear noise, each at
// three times the frequency of the one before.
double BorderNoise(std::int16_t object, const LandscapeLayerRecord& layer) {
    double s = layer.RandomScale * 0.05 + 0.01;
    double n = Noise3DLinear(object, RawTexturePointX * s, RawTexturePointY * s, RawTexturePointZ * s);
    for (int j = 2; j <= 3; ++j) {
        s *= 3;
        n += Noise3DLinear(object, RawTexturePointX * s, RawTexturePointY * s, RawTexturePointZ * s) *
             NoiseOctaveAmplitudes[j];
    }
    return n;
}

// Coverage by height: full below (1 - HeightBlend) H, falling to 0 at H.
double HeightCoverage(double g, double limit, double blend) {
    // With limit 0.6 and blend 0.5 the soft part starts at 0.3, and g = 0.45 gives 0.5. Blend 0
    // puts both borders at the limit; the caller has already checked g < limit, so the division by
    // zero is not reached.
    const double soft = (1 - blend) * limit;
    return g < soft ? 1 : 1 - (g - soft) / (limit - soft);
}

Colour LayerColour(std::int16_t object, const LandscapeLayerRecord& layer) {
    const Colour c1{layer.Color1R, layer.Color1G, layer.Color1B};
    if (layer.ColorMixOn == 0) return c1;
    const Colour c2{layer.Color2R, layer.Color2G, layer.Color2B};
    double weight;
    const double q = OctaveNoise(object, layer, layer.ColorMixScale * 0.2, 2, weight);
    // Moves the sum from -weight..weight to 0..1: weight 1.5 and q 0.75 give 0.75, three quarters
    // of the first colour.
    Colour k = Mix((q + weight) / (2 * weight), c1, c2);
    // TextureMeanWeight fades the noise towards the average of both colours; at 1 nothing but the
    // average is left.
    if (TextureMeanWeight > 0) {
        const Colour mean{(c1.r + c2.r) / 2, (c1.g + c2.g) / 2, (c1.b + c2.b) / 2};
        k = Mix(1 - TextureMeanWeight, k, mean);
    }
    return k;
}

// Patch weight of a patchy layer: 0 outside the patches.
double PatchWeight(std::int16_t object, const LandscapeLayerRecord& layer) {
    double weight;
    const double q = OctaveNoise(object, layer, layer.ColorMixScale * 0.1, 6, weight);
    // Patchiness lifts the noise and so closes gaps: with weight 1.5 and q -0.5, a Patchiness of
    // 0.5 gives 0.5 / 2.5 = 0.2, while 0 gives a negative r and no patch.
    const double r = (2 * layer.Patchiness + q) / (2 * layer.Patchiness + weight);
    return r > 0 ? BiasCurve((1 - layer.PatchBlend) * 0.8 + 0.2, r) : 0;
}

}  // namespace

void ApplyHeightSlopeLayers(std::int16_t object, double /*distance*/) {
    const double detail = TextureDetailWeight;
    bool perturbed = ((NormalPerturbed | HitWavesOn | HitRoughnessOn) & 1) != 0 && detail != 0;
    const PointPlace place = PlaceOfPoint(object);

    for (int index = 0; index <= 2; ++index) {
        const LandscapeLayerRecord& layer = LandscapeLayerTable(object, index);
        if (layer.On == 0) continue;

        double g = place.height;
        double n = 0;
        if (layer.RandomOn != 0) {
            n = BorderNoise(object, layer);
            // The same n moves the height here and the slope limit further down: RandomScale 0.4
            // and n 0.5 shift them by 0.1 and by 9 degrees.
            g = std::clamp(g + layer.RandomScale * n * 0.5, 0.0, 1.0);
        }
        double limit = layer.Height;
        // A limit of -0.3 covers the top 30 percent: height 0.8 turns into 0.2, which is below
        // 0.3.
        if (limit < 0) {
            limit = -limit;
            g = 1 - g;
        }
        if (!(g < limit)) continue;

        double c = HeightCoverage(g, limit, layer.HeightBlend);
        double slopeLimit = layer.SlopeAngle;
        if (layer.RandomOn != 0) slopeLimit = std::clamp(slopeLimit + layer.RandomScale * n * 45, 0.1, 90.0);
        if (!(place.slope < slopeLimit)) continue;
        const double softSlope = slopeLimit - layer.AngleBlend * slopeLimit;
        // SlopeAngle 40 with AngleBlend 0.25 softens from 30 on, so slope 35 halves c. With
        // AngleBlend 0 this branch is not entered, because the slope is already below the limit.
        if (place.slope >= softSlope) c *= 1 - (place.slope - softSlope) / (slopeLimit - softSlope);

        Colour k = LayerColour(object, layer);
        if (index == 2 && k.r > 0.9 && k.g > 0.9 && k.b > 0.9) HitLandscapeLayersOn = FlagSet;

        double patch = 1;
        if (layer.Patchy != 0) {
            patch = PatchWeight(object, layer);
            // Between patches k becomes the present surface colour, so the mix by c that follows
            // changes nothing there.
            k = patch > 0 ? Mix(patch, k, SurfaceColour()) : SurfaceColour();
        }

        const Colour mixed = Mix(c, k, SurfaceColour());
        SurfaceColorR = mixed.r;
        SurfaceColorG = mixed.g;
        SurfaceColorB = mixed.b;

        if (HitLandscapeLayersOn & 1) {
            if (c > 0.01) {
                HitLandscapeShine = c;
                SurfaceColorR *= 1 + 0.3 * c;
                SurfaceColorG *= 1 + 0.3 * c;
                SurfaceColorB *= 1 + 0.3 * c;
            } else {
                HitLandscapeLayersOn = 0;
            }
        }

        // A covering layer smooths the bumps and waves beneath it.
        if (perturbed) {
            // Full cover gives 0, and c = 0.75 gives 0.5. For a patchy layer the smaller of c and
            // patch counts, which leaves the bumps between patches as they are.
            const double damp = std::sqrt(1 - (layer.Patchy != 0 ? std::min(c, patch) : c));
            PatternPointX *= damp;
            PatternPointY *= damp;
            PatternPointZ *= damp;
        }

        const bool noPatch = layer.Patchy != 0 && patch == 0;
        if ((ShadowShadingPass & 1) == 0 && layer.NoiseDistortOn != 0 && !noPatch && detail != 0) {
            // Set after this layer's own damping, so the distortion added here is damped by the
            // layers above it but not by this one.
            perturbed = true;
            double amplitude = layer.NoiseDistort * c;
            if (layer.Patchy != 0) amplitude *= patch;
            double vx, vy, vz;
            NoiseGradient3D(object, layer.NoiseDistortBspline != 0, RawTexturePointX, RawTexturePointY,
                            RawTexturePointZ, layer.NoiseDistortScale / TextureScale[object], 3, layer.NoiseDistortX,
                            layer.NoiseDistortY, layer.NoiseDistortZ, amplitude, 1000, vx, vy, vz);
            PatternPointX += vx * detail;
            PatternPointY += vy * detail;
            PatternPointZ += vz * detail;
            NormalPerturbed = FlagSet;
        }
    }
}
