/*
 * Works out the surface colour, the bent normal and the hit flags of one ray hit. ShadePoint
 * drives the rest: it clears the flags of the previous point, finds the object whose material
 * counts, decides which effects apply and fades them with distance. It then maps the point back
 * onto the undeformed object and into the frame of each layer, where waves, pattern, landscape
 * layers, normal perturbation and bitmap layers follow in that order. The steps hand their results
 * on through shared variables such as TexturePointX, PatternPointX and SurfaceNormalX, so their
 * order is part of the result.
 */
#include "shading/point_shading.h"

#include <algorithm>
#include <cmath>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/vector.h"
#include "raytrace/ray_state.h"
#include "render/bitmap_layer_check.h"
#include "render/render_settings.h"
#include "shading/bitmap_sampling.h"
#include "shading/landscape_layers.h"
#include "shading/patterns.h"
#include "shading/render_bitmaps.h"
#include "shading/shading_state.h"
#include "shading/value_noise.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegToRad = Pi / 180;
constexpr double FacetThreshold = 0.00001;
// Bounds the layer loops, whose k runs 1..12. Layer k sits in row k - 1 of BitmapLayerTable but in
// slot k of the frames, axes and BitmapLayerPoint, since slot 0 of the frames and axes serves the
// procedural texture.
constexpr int MaxBitmapLayers = 12;

// What one call of ShadePoint decides for the point.
struct PointFeatures {
    bool texture = false;
    bool bitmap = false;
    bool landscape = false;
    bool waves = false;
    bool roughness = false;
    // Set when the pattern could change neither the colour nor the normal, so its evaluation is
    // saved.
    bool skipPattern = false;
    // Remembers that this call switched SoftEdgesForced on, so that ShadePoint switches it off
    // again.
    bool softEdgesForced = false;
};

// r = rows first..first+8 of the layer's texture axes of the object applied to v.
void ApplyAxes(int layer, int object, int first, double vx, double vy, double vz, double& rx, double& ry,
               double& rz) {
    // The callers use elements 0..8 to go into the layer's frame and 9..17 to come back. The
    // vector arrives by value, so a caller may let the result overwrite it.
    auto a = [&](int i) { return TextureAxes(layer, object, first + i); };
    rx = a(0) * vx + a(1) * vy + a(2) * vz;
    ry = a(3) * vx + a(4) * vy + a(5) * vz;
    rz = a(6) * vx + a(7) * vy + a(8) * vz;
}

void SetSurfaceColor(double r, double g, double b) {
    SurfaceColorR = r;
    SurfaceColorG = g;
    SurfaceColorB = b;
}

void SetMaterialColor1(int object) {
    SetSurfaceColor(MaterialColor1R[object], MaterialColor1G[object], MaterialColor1B[object]);
}

// The weights 1 and 0 stand for full detail and no mean colour, which is what a point keeps when
// FadeWithDistance is not called or returns early. HitReflectionMapValue is not cleared, so it
// belongs to this point only while HitReflectionMapOn is set.
void ResetHitState(PointFeatures& features) {
    HitTransparencyOff = 0;
    HitReflectionMapOn = 0;
    HitTransparencyMapOn = 0;
    HitRoughnessOn = 0;
    HitWavesOn = 0;
    HitGlowOn = 0;
    HitLandscapeLayersOn = 0;
    TexelSampleFlag = 0;
    HitGlowFactor = 0;
    TextureDetailWeight = 1;
    TextureMeanWeight = 0;
    features = PointFeatures{};
}

}  // namespace

// Column 0 of the pattern may name another object whose material is used instead. It is followed
// one step only: the column 0 of that object is not read. A reference that is 0, negative, out of
// range or not visible in the current group falls back to the object itself.
int MaterialSource(int object) {
    const int reference = TexturePattern(object, 0);
    if (reference > 0 && reference < static_cast<int>(TextureOn.size()) &&
        ObjectVisible(ObjectGroup, reference) == 1)
        return reference;
    return object;
}

namespace {

// The corners of the shaded facet carried over to the source object of a
// particle copy; returns the point holding the copy's brightness.
int PrepareParticleCopy(int object, int& material) {
    const int source = ObjectRecordTable[object].ParticleSourceObject;
    const int first = ObjectFirstPoint[object];
    // The number of points per copy is stored as a coordinate near the end of the object's points,
    // hence the rounding. With first = 100 and t = 20, corner 145 becomes sourceFirst + 5, its
    // copy is 46 / 20 = 2, and the result is 160 - ParticleSlotExtraPoints.
    const int t = static_cast<int>(std::lround(PointY[ObjectLastPoint[object] - 4]));
    const int sourceFirst = ObjectFirstPoint[source];
    const int a = FacetCornerA[ShadedFacet];
    // The guard also keeps a slot length of 0 out of the modulo and the division.
    if (t > 0) {
        ParticleSourceCornerA = (a - first) % t + sourceFirst;
        ParticleSourceCornerB = (FacetCornerB[ShadedFacet] - first) % t + sourceFirst;
        ParticleSourceCornerC = (FacetCornerC[ShadedFacet] - first) % t + sourceFirst;
    }
    const int copy = t > 0 ? (a - first + 1) / t : 0;
    material = source;
    return first + (copy + 1) * t - ParticleSlotExtraPoints;
}

// The switches are read from the hit object, while the values used later come from the material
// object. Export sampling leaves bitmap layers as the only possible feature. Waves and roughness
// act on the normal alone, so a shadow pass leaves them out as well.
void DecideFeatures(int object, PointFeatures& features) {
    const bool textures = ObjectTextureOn != 0;
    const SurfaceRecord& surface = SurfaceRecordTable[object];
    features.texture = textures && !(ExportSampling & 1) && TextureOn[object] != 0;
    features.bitmap = textures && ObjectHasActiveBitmapLayer(static_cast<std::int16_t>(object));
    features.landscape = textures && !(ExportSampling & 1) && surface.LandscapeLayersOn;
    const bool perturb = !(ShadowShadingPass & 1) && !(ExportSampling & 1);
    features.waves = perturb && WaveRecordTable[object].On;
    features.roughness = perturb && surface.Roughness > 0;
}

void SwitchOffDetail(PointFeatures& features, bool texture) {
    features.waves = false;
    features.roughness = false;
    if (texture) features.texture = false;
}

// Fades fine detail once a pixel covers much of it, which would otherwise flicker or alias. It
// works in two parts: the texel footprint for bitmaps, which does not depend on TextureSmooth, and
// the fading of pattern and bumps, which does.
void FadeWithDistance(int material, double distance, PointFeatures& features) {
    const double pixel = distance * ViewHalfWidthRatio / (ImageWidth > 0 ? ImageWidth : 1);
    NoiseScaleWork = pixel;
    if (features.bitmap) {
        // A pixel value of 0.2 gives 0 and leaves the footprint off; 0.25 gives 1 and switches it
        // on. ShadePoint clears the flag again at its end.
        TexelFootprint = static_cast<std::int32_t>(std::floor(4 * pixel));
        if (TexelFootprint >= 1) TexelFootprintOn = 255;
    }
    const SurfaceRecord& surface = SurfaceRecordTable[material];
    if (!surface.TextureSmooth) return;
    // TextureSmoothB from 1 to 100 becomes s from 0 to 1, and the cube makes the factor on pixel
    // climb slowly from 0.1 to 4. At setting 100 and pixel = 1, k is 4, so f = 0.75.
    const double s = (surface.TextureSmoothB - 1) / 99.0;
    const double k = pixel * (3.9 * s * s * s + 0.1);
    double f = 0;
    if (k > 1) {
        f = 1 - 1 / k;
        if (features.texture) {
            // The weight stays 0 for a material without texture, so the mean colour is mixed in
            // only where ComputePatternAverageColor has just filled it.
            TextureMeanWeight = f;
            ComputePatternAverageColor(static_cast<std::int16_t>(material));
        }
    }
    // Reached when k passes 100. The pattern is dropped entirely and ShadePoint paints the mean
    // colour instead, which it recognises by TextureMeanWeight being above 0.99.
    if (f > 0.99) {
        SwitchOffDetail(features, true);
        TextureDetailWeight = 0;
        return;
    }
    if (features.texture) {
        features.softEdgesForced = true;
        // Soft edges widen with the fade: f = 0.75 gives 0.9375. Even without fading a smoothed
        // texture gets 0.02, and a wider setting of the material itself wins.
        double d = std::max(0.02, std::min(1.0, 1.25 * TextureMeanWeight));
        if (surface.ColorInterpolationOn) d = std::max(d, static_cast<double>(surface.ColorInterpolationDistance));
        SoftEdgesForced = true;
        ForcedSoftEdgeDistance = static_cast<float>(d);
    }
    // Bumps fade faster than the colour: f = 0.75 leaves a weight of 0.0625, and from about f =
    // 0.8 (k = 5) nothing is left. The pattern's colour is still needed then, so the texture stays
    // on.
    TextureDetailWeight = std::max(0.0, 1 - 1.25 * f);
    if (TextureDetailWeight == 0) SwitchOffDetail(features, false);
}

// Chooses between the two ways of MapHitPointToTextureSpace: true carries the point over by its
// position within ShadedFacet, false moves it by the object's frames. ShadeMode 2 accepts just
// kinds 0 and 7, and these only when their points are not drawn as spheres; otherwise kind 5 alone
// is excluded.
bool PointOnFacet(int object) {
    const int kind = ObjectKind[object];
    if (ShadeMode == 2) return (kind == 0 || kind == 7) && ObjectRecordTable[object].PointsAsSpheres != 1;
    return kind != 5;
}

void MoveIntoLayerFrames(int material, double px, double py, double pz, const PointFeatures& features) {
    if (features.landscape || features.roughness || features.texture || features.waves) {
        // The bumps are added to this normal as plain vectors, so its length must be 1 for them to
        // have an even strength.
        NormalizeVector(SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ);
        ApplyAxes(0, material, 0, SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ, TextureNormalX, TextureNormalY,
                  TextureNormalZ);
        // A position has the frame's origin subtracted before the rotation; the normal above is a
        // direction and is rotated only.
        ApplyAxes(0, material, 0, px - TextureLayerFrames(0, material, 0, 0),
                  py - TextureLayerFrames(0, material, 0, 1), pz - TextureLayerFrames(0, material, 0, 2),
                  TexturePointX, TexturePointY, TexturePointZ);
        // Sine waves and turbulence will displace TexturePointX.., so this copy keeps the
        // undisplaced point for roughness and for BumpSource 5.
        RawTexturePointX = TexturePointX;
        RawTexturePointY = TexturePointY;
        RawTexturePointZ = TexturePointZ;
        // Waves, bevels and bump noise collect their tilt here until PerturbNormal adds it to the
        // normal.
        PatternPointX = PatternPointY = PatternPointZ = 0;
    }
    if (!features.bitmap) return;
    const int count = std::min<int>(SurfaceRecordTable[material].BitmapLayerCount, MaxBitmapLayers);
    for (int k = 1; k <= count; ++k) {
        // The frames are applied to the mapped point, not to TexturePointX.., so the pattern's
        // displacement does not reach the bitmaps. A layer that is off keeps an old
        // BitmapLayerPoint, which the later loops skip by the same test.
        if (!BitmapLayerTable(k - 1, material).On) continue;
        ApplyAxes(k, material, 0, px - TextureLayerFrames(k, material, 0, 0),
                  py - TextureLayerFrames(k, material, 0, 1), pz - TextureLayerFrames(k, material, 0, 2),
                  BitmapLayerPoint[k][0], BitmapLayerPoint[k][1], BitmapLayerPoint[k][2]);
    }
}

// Builds the normal tilt of moving water from two parts, noise ripples and one long sine swell, by
// shifting the sampling point with the frame number. It writes only PatternPointX.. and leaves
// NormalPerturbed alone; PerturbNormal looks at features.waves instead.
void ApplyWaterWaves(int material) {
    const WaveRecord& wave = WaveRecordTable[material];
    // A still water surface is taken at frame 1, so it has a fixed offset and not none.
    const double g = wave.AnimOn ? CurrentFrame : 1;
    double v = wave.Velocity * 50.0;
    // With 3 in-betweens the speed is divided by 4, and field rendering halves it again.
    if (MotionBlurActive & 1) v /= MotionBlurInbetweens + 1;
    if (FieldRenderingActive & 1) v /= 2;
    v *= FrameRateFactor();
    // For Direction 0 the angle is -180 degrees, so the sampling point moves by -v g along x and
    // the waves run towards +x; Direction 90 makes them run towards +z.
    const double a = -(wave.Direction + 180.0) * DegToRad;
    double dx = std::cos(a) * v * g, dz = -std::sin(a) * v * g;
    double A = TexturePointX + dx, B = TexturePointZ + dz;
    // The distorting noise and the swell drift at half the ripples' speed, so the surface changes
    // shape as it moves and does not just slide along.
    dx /= 2;
    dz /= 2;
    const double s = wave.HScale * 0.3;
    // The distortion grows with v, so water with a velocity of 0 has none. It is added equally to
    // both axes.
    const double n = Noise2DCubic(11, (TexturePointX + dx) * s, (TexturePointZ + dz) * s) * v * 0.66;
    A += n;
    B += n;
    NoiseGradient2D(static_cast<std::int16_t>(material), true, A, B, s, 1, 1.5, 3, 1000, PatternPointX,
                    PatternPointY, PatternPointZ);
    // The swell uses a fifth of the ripples' frequency. For Direction 0, b is 90 degrees and e =
    // -c, so the swell varies along the direction of travel.
    const double c = (TexturePointX + dx) * s * 0.2, d = (TexturePointZ + dz) * s * 0.2;
    const double b = (wave.Direction + 90.0) * DegToRad;
    const double e = -std::sin(b) * c + std::cos(b) * d;
    // Each whole unit of e holds two full periods, so dropping its whole part leaves the sine
    // unchanged and keeps the argument small.
    const double r = 0.35 * std::sin(4 * Pi * (e - std::trunc(e)));
    PatternPointX += std::sin(-b) * r;
    PatternPointZ += std::cos(-b) * r;
    // Scales ripples and swell together. Since it multiplies whatever PatternPointX.. holds, it
    // has to run before the pattern adds its bevels.
    const double scale = wave.VScale * TextureDetailWeight * 0.5;
    PatternPointX *= scale;
    PatternPointY *= scale;
    PatternPointZ *= scale;
}

void ApplySineWaves(int material) {
    if (TexturePattern(material, 3) != 1) return;
    // d stretches the sine, whose period is 2 Pi d: column 5 = 1 with a scale of 2 gives d = 20
    // and a period of about 126 units. A d of 0 would be divided by, so it means no waves.
    const double d = TextureParams(material, 5) * TextureScale[material] * 10;
    if (d == 0) return;
    const double a = TextureParams(material, 6) * TextureScale[material] * 10;
    // The three sines are taken before a coordinate changes, so each axis is displaced by the
    // original values of the other two.
    const double sx = std::sin(TexturePointX / d) * a, sy = std::sin(TexturePointY / d) * a,
                 sz = std::sin(TexturePointZ / d) * a;
    TexturePointX += sy + sz;
    TexturePointY += sx + sz;
    TexturePointZ += sx + sy;
}

double MaterialNoise(int material, bool cubic, double s) {
    const auto m = static_cast<std::int16_t>(material);
    return cubic ? Noise3DCubic(m, TexturePointX * s, TexturePointY * s, TexturePointZ * s)
                 : Noise3DLinear(m, TexturePointX * s, TexturePointY * s, TexturePointZ * s);
}

// Sums octaves of noise at the point already displaced by the sine waves. With column 2 off the
// turbulence stays 0, which leaves patterns 1 to 5 undistorted and makes pattern 6 show material
// colour 2 alone. The division by TextureScale relies on ShadePoint having switched off textures
// of scale 0.
void ComputeTurbulence(int material, bool skipPattern) {
    TextureTurbulence = 0;
    if (skipPattern || TexturePattern(material, 2) != 1) return;
    const SurfaceRecord& surface = SurfaceRecordTable[material];
    const int pattern = TexturePattern(material, 1);
    double s = TextureParams(material, 4) * (pattern == 6 ? 0.2 : 0.1) / TextureScale[material];
    const bool cubic = surface.NoiseBsplineOn != 0;
    double n = MaterialNoise(material, cubic, s);
    double sum = 1;
    const int last = LastNoiseOctave(surface.NoiseIterations);
    // The first octave, with weight 1, is already in n and sum, so the loop starts at 2. Each
    // further octave doubles the frequency.
    for (int j = 2; j <= last; ++j) {
        s *= 2;
        n += MaterialNoise(material, cubic, s) * NoiseOctaveAmplitudes[j];
        sum += NoiseOctaveAmplitudes[j];
    }
    // Pattern 6 uses the turbulence as a mixing weight. For noise within -1..1 this maps -sum..sum
    // to 0..1: with sum = 1.5, n = -1.5 gives 0, n = 0 gives 0.5 and n = 1.5 gives 1. The other
    // patterns take the plain sum as an offset.
    if (pattern == 6) n = (n + sum) / (2 * sum);
    TextureTurbulence = n;
}

void ColorFromRegion(int material) {
    if (SurfaceRecordTable[material].TextureUsesMaterialColor) {
        SetMaterialColor1(material);
        return;
    }
    const double r1 = MaterialColor1R[material], g1 = MaterialColor1G[material], b1 = MaterialColor1B[material];
    const double r2 = MaterialColor2R[material], g2 = MaterialColor2G[material], b2 = MaterialColor2B[material];
    double w = 1;  // weight of the point's own region colour
    // The blend is 0.5 on a border and rises to 1 inside the region, so both sides meet in the
    // same colour. With red 0 for colour 1 and 1 for colour 2, a weight of 0.8 gives 0.8 in region
    // 2 and 0.2 in region 1.
    if (PatternEdgeBlendOn & 1) w = PatternEdgeBlend;
    if (PatternRegion2 & 1)
        SetSurfaceColor(w * r2 + (1 - w) * r1, w * g2 + (1 - w) * g1, w * b2 + (1 - w) * b1);
    else
        SetSurfaceColor(w * r1 + (1 - w) * r2, w * g1 + (1 - w) * g2, w * b1 + (1 - w) * b2);
}

void EvaluatePatternColor(int material, bool skipPattern) {
    const auto m = static_cast<std::int16_t>(material);
    if (skipPattern) {
        SetMaterialColor1(material);
        return;
    }
    // Patterns 1 to 4 only report a region, which ColorFromRegion turns into a colour. Patterns 5
    // and 6 write SurfaceColorR.. themselves, and a call of ColorFromRegion after them would
    // overwrite it.
    switch (TexturePattern(material, 1)) {
    case 1: EvaluateBrickPattern(m); ColorFromRegion(material); break;
    case 2: EvaluateStripePattern(m); ColorFromRegion(material); break;
    case 3: EvaluateRingPattern(m); ColorFromRegion(material); break;
    case 4: EvaluateSpotPattern(m); ColorFromRegion(material); break;
    case 5: EvaluateGradientPattern(m); break;
    case 6: BlendPatternByNoise(m); break;
    default: SetMaterialColor1(material); break;  // pattern 0, and any unknown pattern
    }
}

// Handles bump sources from 4 up, as those below 4 are bevels that the patterns add themselves.
// Source 5 takes the noise at the undisplaced point, the others at the point as sine waves and
// turbulence left it, so this must follow the pattern.
void ApplyBumpNoise(int material) {
    const SurfaceRecord& surface = SurfaceRecordTable[material];
    if ((ShadowShadingPass & 1) || surface.BumpSource < 4 || !surface.BumpOn || TextureDetailWeight == 0) return;
    const bool raw = surface.BumpSource == 5;
    const double qx = raw ? RawTexturePointX : TexturePointX;
    const double qy = raw ? RawTexturePointY : TexturePointY;
    const double qz = raw ? RawTexturePointZ : TexturePointZ;
    NoiseScaleWork = surface.BumpNoiseGlobalScale / TextureScale[material];
    double bx = 0, by = 0, bz = 0;
    NoiseGradient3D(static_cast<std::int16_t>(material), surface.BumpBspline != 0, qx, qy, qz, NoiseScaleWork, 3,
                    surface.BumpNoiseScaleX, surface.BumpNoiseScaleY, surface.BumpNoiseScaleZ, surface.BumpNoise,
                    1000, bx, by, bz);
    PatternPointX += bx * TextureDetailWeight;
    PatternPointY += by * TextureDetailWeight;
    PatternPointZ += bz * TextureDetailWeight;
    NormalPerturbed = 255;
}

void ApplyProceduralTexture(int material, const PointFeatures& features) {
    if (!features.skipPattern) ApplySineWaves(material);
    ComputeTurbulence(material, features.skipPattern);
    EvaluatePatternColor(material, features.skipPattern);
    // Fades the evaluated colour towards the pattern's mean: at f = 0.75 three quarters come from
    // the mean. It precedes the bump noise, which does not touch the colour.
    if (TextureMeanWeight > 0) {
        const double f = TextureMeanWeight;
        SetSurfaceColor(f * PatternMeanColorR + (1 - f) * SurfaceColorR,
                        f * PatternMeanColorG + (1 - f) * SurfaceColorG,
                        f * PatternMeanColorB + (1 - f) * SurfaceColorB);
    }
    ApplyBumpNoise(material);
}

// Adds the collected tilt and the roughness to the normal in the texture's frame, then turns the
// sum back into SurfaceNormalX.. without bringing it to unit length.
void PerturbNormal(int material, const PointFeatures& features) {
    if ((ShadowShadingPass & 1) || (ExportSampling & 1) || TextureDetailWeight == 0) return;
    const bool perturbed = NormalPerturbed & 1;
    if (!features.roughness && !features.waves && !perturbed) return;
    if (features.waves || perturbed) {
        TextureNormalX += PatternPointX;
        TextureNormalY += PatternPointY;
        TextureNormalZ += PatternPointZ;
    }
    if (features.roughness) {
        const auto m = static_cast<std::int16_t>(material);
        // Roughness fades with distance like the other bumps. It samples the raw point, so its
        // grain does not follow the distortion of the pattern.
        const double a = SurfaceRecordTable[material].Roughness * 0.25 * TextureDetailWeight;
        NoiseScaleWork = 10;
        const double x = 10 * RawTexturePointX, y = 10 * RawTexturePointY, z = 10 * RawTexturePointZ;
        // The three components sample the noise 1000 units apart.
        TextureNormalX += a * Noise3DLinear(m, x, y, z);
        TextureNormalY += a * Noise3DLinear(m, x, 10 * (RawTexturePointY + 1000), z);
        TextureNormalZ += a * Noise3DLinear(m, x, y, 10 * (RawTexturePointZ + 1000));
    }
    double nx = 0, ny = 0, nz = 0;
    ApplyAxes(0, material, 9, TextureNormalX, TextureNormalY, TextureNormalZ, nx, ny, nz);
    // A sum of zero has no direction, so the old normal is kept.
    if (nx != 0 || ny != 0 || nz != 0) {
        SurfaceNormalX = nx;
        SurfaceNormalY = ny;
        SurfaceNormalZ = nz;
    }
}

// Prepares the base normal in the layer's frame for the sampler: projections 1 to 6 get its z
// component, 4 to 6 also x. BaseNormalX.. must have been mapped and normalised by ShadePoint, and
// the call has to be repeated for each layer before it is sampled.
void SetProjectionValues(int k, int material, const BitmapLayerRecord& layer) {
    if (layer.Projection < 1 || layer.Projection > 6) return;
    auto a = [&](int i) { return TextureAxes(k, material, i); };
    LayerBaseNormalZ = a(6) * BaseNormalX + a(7) * BaseNormalY + a(8) * BaseNormalZ;
    if (layer.Projection >= 4) LayerBaseNormalX = a(0) * BaseNormalX + a(1) * BaseNormalY + a(2) * BaseNormalZ;
}

int LayerCount(int material) { return std::min<int>(SurfaceRecordTable[material].BitmapLayerCount, MaxBitmapLayers); }

// Bump layers add up: each one starts from the normal the previous one left. This differs from
// reflection and transparency maps, where the first covering layer decides.
void ApplyBumpMaps(int material) {
    const auto m = static_cast<std::int16_t>(material);
    for (int k = 1; k <= LayerCount(material); ++k) {
        BitmapLayerIndex = static_cast<std::int16_t>(k - 1);
        const BitmapLayerRecord& layer = BitmapLayerTable(k - 1, material);
        if (!layer.On || layer.Mapping != 1) continue;
        // Saved before normalising, so that a layer whose result is the zero vector can be undone.
        NormalBackupX = SurfaceNormalX;
        NormalBackupY = SurfaceNormalY;
        NormalBackupZ = SurfaceNormalZ;
        NormalizeVector(SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ);
        ApplyAxes(k, material, 0, SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ, ScratchX, ScratchY, ScratchZ);
        SetProjectionValues(k, material, layer);
        ApplyBumpBitmap(m, BitmapLayerPoint[k][0], BitmapLayerPoint[k][1], BitmapLayerPoint[k][2], ScratchX,
                        ScratchY, ScratchZ);
        // A layer that does not cover the point leaves the normal as it is, apart from its length.
        if (!(TexelSampleFlag & 1)) continue;
        TexelSampleFlag = 0;
        ApplyAxes(k, material, 9, ScratchX, ScratchY, ScratchZ, SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ);
        if (SurfaceNormalX == 0 && SurfaceNormalY == 0 && SurfaceNormalZ == 0) {
            SurfaceNormalX = NormalBackupX;
            SurfaceNormalY = NormalBackupY;
            SurfaceNormalZ = NormalBackupZ;
        }
    }
}

// The first layer of the mapping that covers the point gives the mean of its
// texel colour; returns false when none does.
bool FirstCoveringLayer(int material, int mapping, double& value) {
    const auto m = static_cast<std::int16_t>(material);
    for (int k = 1; k <= LayerCount(material); ++k) {
        BitmapLayerIndex = static_cast<std::int16_t>(k - 1);
        const BitmapLayerRecord& layer = BitmapLayerTable(k - 1, material);
        if (!layer.On || layer.Mapping != mapping) continue;
        SetProjectionValues(k, material, layer);
        SampleBitmapLayer(m, BitmapLayerPoint[k][0], BitmapLayerPoint[k][1], BitmapLayerPoint[k][2], 0);
        if (!(TexelSampleFlag & 1)) continue;
        // A texel of (1, 0.5, 0) gives 0.5. When no layer covers the point, value is left as it
        // was.
        value = (TexelColorR + TexelColorG + TexelColorB) / 3;
        TexelSampleFlag = 0;
        return true;
    }
    return false;
}

// Walks the colour layers from the top down and stacks the partly transparent ones until an opaque
// texel or a layer without alpha ends the search. The stack is then blended from the bottom up
// over SurfaceColorR.., which holds the procedural or material colour if no opaque layer was met.
void ApplyColorLayers(int material) {
    const auto m = static_cast<std::int16_t>(material);
    int stacked = 0;
    bool counted = false;
    for (int k = 1; k <= LayerCount(material); ++k) {
        BitmapLayerIndex = static_cast<std::int16_t>(k - 1);
        const BitmapLayerRecord& layer = BitmapLayerTable(k - 1, material);
        if (!layer.On || layer.Mapping != 0) continue;
        SetProjectionValues(k, material, layer);
        SampleBitmapLayer(m, BitmapLayerPoint[k][0], BitmapLayerPoint[k][1], BitmapLayerPoint[k][2], 0);
        // A fully transparent texel counts as not covering the point, so it does not reach the
        // glow and transparency switches below.
        if (!(TexelSampleFlag & 1) || (TexelTransparency == 1 && layer.AlphaOn)) continue;
        if (!counted) FirstColorLayerHit = static_cast<std::int16_t>(k - 1);
        counted = true;
        bool final = false;
        // A layer without alpha replaces the base colour even when entries are stacked, and those
        // are blended over it later. An opaque texel below stacked entries is stacked with
        // transparency 0 and hides the base that way.
        if ((stacked == 0 && TexelTransparency == 0) || !layer.AlphaOn) {
            SetSurfaceColor(TexelColorR, TexelColorG, TexelColorB);
            final = true;
        } else {
            // Each layer adds at most one entry, so the stack holds no more than MaxBitmapLayers
            // of them.
            double* entry = BitmapColorStack[stacked++];
            entry[0] = TexelColorR;
            entry[1] = TexelColorG;
            entry[2] = TexelColorB;
            entry[3] = TexelTransparency;
            final = TexelTransparency == 0;
        }
        if (layer.TransparencyOff) HitTransparencyOff = 255;
        if (layer.GleamOn) {
            HitGlowFactor = std::max(HitGlowFactor, static_cast<double>(layer.Gleaming));
            // Transparent parts glow less: a first layer with Gleaming 0.8 and transparency 0.25
            // gives 0.6.
            if (layer.AlphaOn) HitGlowFactor *= 1 - TexelTransparency;
            if (HitGlowFactor > 0) HitGlowOn = 255;
        }
        if (final) break;
    }
    TexelSampleFlag = counted ? 255 : 0;
    // Runs from the lowest entry to the topmost. An entry with red 1 and transparency 0.25 over a
    // base with red 0 gives 0.25 * 0 + 0.75 * 1 = 0.75.
    for (int i = stacked - 1; i >= 0; --i) {
        const double* entry = BitmapColorStack[i];
        const double t = entry[3];
        SetSurfaceColor(t * SurfaceColorR + (1 - t) * entry[0], t * SurfaceColorG + (1 - t) * entry[1],
                        t * SurfaceColorB + (1 - t) * entry[2]);
    }
    // The last sample belongs to the lowest layer reached, so the transparency of the topmost
    // entry is put back.
    if (stacked > 0) TexelTransparency = BitmapColorStack[0][3];
}

void ApplyBitmapLayers(int material) {
    const bool perturb = !(ShadowShadingPass & 1) && !(ExportSampling & 1);
    if (perturb && TextureDetailWeight != 0) ApplyBumpMaps(material);
    double value = 0;
    if (perturb && FirstCoveringLayer(material, 2, value)) {
        HitReflectionMapOn = 255;
        HitReflectionMapValue = value;
    }
    // Unlike bump and reflection maps, the transparency map is also read in a shadow pass.
    if (!(ExportSampling & 1) && FirstCoveringLayer(material, 3, value)) {
        HitTransparencyMapOn = 255;
        HitTransparency = value;
    }
    // Last, so that TexelSampleFlag and TexelTransparency are left describing the colour layers
    // and not one of the maps above.
    ApplyColorLayers(material);
}

}  // namespace

// Gives 1 at 25 frames per second and 0.5 at 50, so a speed per frame covers the same distance per
// second at either rate.
double FrameRateFactor() { return 25.0 / AnimationFrameRate(); }

void ShadePoint(std::int16_t object, double distance) {
    PointFeatures features;
    ResetHitState(features);
    int material = MaterialSource(object);
    // A particle copy takes the material of its source object, which replaces the one found by
    // MaterialSource.
    const bool particleCopy = (ParticlesActive & 1) && (ParticleCopyFlag[object] & 1);
    int brightnessPoint = 0;
    if (particleCopy) brightnessPoint = PrepareParticleCopy(object, material);

    if (ShadeConstReal == 1) DecideFeatures(object, features);
    // A texture whose scale is 0 (a damaged material) would divide by it: it
    // counts as off for the point.
    if (features.texture && TextureScale[material] == 0) features.texture = false;
    if (!features.texture && !features.bitmap && !features.landscape && !features.waves && !features.roughness) {
        SetMaterialColor1(object);
    } else {
        // A distance of -1 means that none is known: detail stays at full weight and no texel
        // footprint is set.
        if (distance != -1) FadeWithDistance(material, distance, features);
        const SurfaceRecord& surface = SurfaceRecordTable[material];
        // With the material's own colour in use, the pattern matters only through its bump. Source
        // 4 still needs it, since its noise is read at the point the pattern has displaced; source
        // 5 reads the raw point and does not.
        features.skipPattern = features.texture && surface.TextureUsesMaterialColor &&
                               (TextureDetailWeight == 0 || !surface.BumpOn || surface.BumpSource == 5);
        const bool onFacet = PointOnFacet(object);
        double px = CurrentPointX, py = CurrentPointY, pz = CurrentPointZ;
        // With waves or landscape layers alone the mapping is left out and CurrentPointX.. is used
        // as it stands.
        if (features.roughness || features.bitmap || features.texture) {
            MapHitPointToTextureSpace(object, CurrentPointX, CurrentPointY, CurrentPointZ, px, py, pz,
                                      particleCopy, onFacet, features.bitmap);
            // On a facet the mapped normal is a cross product, whose length is twice the
            // triangle's area.
            if (features.bitmap) NormalizeVector(BaseNormalX, BaseNormalY, BaseNormalZ);
        }
        // Set after the fading, so an effect that distance has switched off is reported as off.
        HitWavesOn = features.waves ? 255 : 0;
        HitRoughnessOn = features.roughness ? 255 : 0;
        // The patterns and BumpBevel set these flags but do not clear them at the start, so a
        // value from the previous point would carry over.
        NormalPerturbed = 0;
        PatternEdgeBlendOn = 0;
        MoveIntoLayerFrames(material, px, py, pz, features);
        // Before the texture, because the waves need the undisplaced point and rescale the whole
        // collected tilt.
        if (features.waves) ApplyWaterWaves(material);
        if (features.texture)
            ApplyProceduralTexture(material, features);
        else if (TextureMeanWeight > 0.99)
            SetSurfaceColor(PatternMeanColorR, PatternMeanColorG, PatternMeanColorB);
        else
            SetMaterialColor1(material);
        if (features.landscape) ApplyHeightSlopeLayers(static_cast<std::int16_t>(material), distance);
        PerturbNormal(material, features);
        // After the procedural part, because transparent texels show its colour beneath them and
        // bump maps continue from the normal that PerturbNormal left.
        if (features.bitmap) ApplyBitmapLayers(material);
    }

    if (particleCopy) {
        // The copy's brightness applies to plain colours as well as textured ones, and 1 leaves
        // the colour unchanged.
        const double b = PointZ[brightnessPoint + 8];
        if (b != 1) SetSurfaceColor(SurfaceColorR * b, SurfaceColorG * b, SurfaceColorB * b);
    }
    // The flag outlives the call within its thread, so leaving it set would soften the next
    // point's pattern too.
    if (features.softEdgesForced) SoftEdgesForced = false;
    TexelFootprintOn = 0;
}

// Estimates the colour a pattern has when seen from far away, from the share q of space that
// colour 2 fills. TextureScale is left out because it cancels in these ratios.
void ComputePatternAverageColor(std::int16_t object) {
    const double r1 = MaterialColor1R[object], g1 = MaterialColor1G[object], b1 = MaterialColor1B[object];
    const double r2 = MaterialColor2R[object], g2 = MaterialColor2G[object], b2 = MaterialColor2B[object];
    auto mix = [&](double q) {
        PatternMeanColorR = q * r2 + (1 - q) * r1;
        PatternMeanColorG = q * g2 + (1 - q) * g1;
        PatternMeanColorB = q * b2 + (1 - q) * b1;
    };
    auto p = [&](int column) { return TextureParams(object, column); };
    // Colour 1 is the result wherever no case below replaces it, which includes patterns whose
    // sizes add up to 0.
    mix(0);
    if (SurfaceRecordTable[object].TextureUsesMaterialColor) return;
    switch (TexturePattern(object, 1)) {
    case 1:
        // Without joints the checker board gives each colour half. Otherwise the brick is colour
        // 2: 4 x 2 x 2 with a joint of 1 gives 16 / 45, about 0.36.
        if (p(10) == 0) {
            mix(0.5);
        } else {
            const double cell = (p(7) + p(10)) * (p(8) + p(10)) * (p(9) + p(10));
            if (cell != 0) mix(p(7) * p(8) * p(9) / cell);
        }
        break;
    case 2:
    case 3:
        // Column 7 is the width of colour 2, so widths of 3 and 1 give 0.75. Rings use the same
        // ratio along the radius.
        if (p(7) + p(8) != 0) mix(p(7) / (p(7) + p(8)));
        break;
    case 4: {
        const double cell = p(7) + p(8);
        // The volume of a sphere of radius p(7) / 2 over its cubic cell: a diameter of 1 and a gap
        // of 1 give 0.52 / 8, about 0.065.
        if (cell != 0) mix(4.1887902047863905 * std::pow(p(7) / 2, 3) / (cell * cell * cell));
        break;
    }
    case 5: {
        const ColorMapRecord& map = TextureColorMap[object];
        // The Position field of entry 0 holds the number of entries, so that entry's own position
        // is taken as 0.
        const int n = std::min<int>(map.Entries[0].Position, 30);
        if (n < 1) break;
        double sumR = 0, sumG = 0, sumB = 0, sumW = 0;
        for (int e = 0; e < n; ++e) {
            // Each colour weighs as much as the distance between its two neighbours. Positions 0,
            // 40 and 100 give the weights 40, 100 and 60, which is twice the length each colour
            // stands for under linear blending.
            const double next = e == n - 1 ? 100 : map.Entries[e + 1].Position;
            const double prev = e < 2 ? 0 : map.Entries[e - 1].Position;
            const double w = n == 1 ? 100 : next - prev;
            sumR += map.Entries[e].Red * w;
            sumG += map.Entries[e].Green * w;
            sumB += map.Entries[e].Blue * w;
            sumW += w;
        }
        if (sumW == 0) break;
        PatternMeanColorR = sumR / (255 * sumW);
        PatternMeanColorG = sumG / (255 * sumW);
        PatternMeanColorB = sumB / (255 * sumW);
        break;
    }
    case 6: mix(0.5); break;
    default: break;  // pattern 0 and unknown patterns: colour 1
    }
}

namespace {

// Solves point = A + s (B - A) + w (C - A) for s and w in the coordinate plane
// the facet normal picks; a degenerate facet gives s = w = 0.25.
void FacetCoordinates(const double p[3], const double a[3], const double b[3], const double c[3],
                      double& s, double& w) {
    // w is the cross product of AB and AP divided by that of AB and AC, so FacetNormalX.. must be
    // the normal of these corners before normalising. For A = (0,0), B = (4,0), C = (0,2) and the
    // point (1,1), nz = 8, w = 4 / 8 = 0.5 and s = 1 / 4 = 0.25.
    const double nx = FacetNormalX[ShadedFacet], ny = FacetNormalY[ShadedFacet], nz = FacetNormalZ[ShadedFacet];
    double ab[3], ac[3], ap[3];
    for (int i = 0; i < 3; ++i) {
        ab[i] = b[i] - a[i];
        ac[i] = c[i] - a[i];
        ap[i] = p[i] - a[i];
    }
    // Axes tried for s, in order.
    int order[3];
    // The first component above the threshold is taken, not the largest; it only has to keep the
    // division away from 0.
    if (std::fabs(nz) > FacetThreshold) {
        BaryU = ab[0] * ap[1];
        BaryV = ab[1] * ap[0];
        w = (BaryU - BaryV) / nz;
        order[0] = 0, order[1] = 1, order[2] = 2;
    } else if (std::fabs(nx) > FacetThreshold) {
        BaryU = ab[1] * ap[2];
        BaryV = ap[1] * ab[2];
        w = (BaryU - BaryV) / nx;
        order[0] = 2, order[1] = 1, order[2] = 0;
    } else if (std::fabs(ny) > FacetThreshold) {
        BaryU = ap[0] * ab[2];
        BaryV = ab[0] * ap[2];
        w = (BaryU - BaryV) / ny;
        order[0] = 0, order[1] = 2, order[2] = 1;
    } else {
        s = w = 0.25;
        return;
    }
    int axis = order[2];
    // s is solved on an axis along which AB really extends. If none of the first two does, the
    // third is used, and an extent of exactly 0 there gives s = 0.
    if (std::fabs(ab[order[0]]) > FacetThreshold)
        axis = order[0];
    else if (std::fabs(ab[order[1]]) > FacetThreshold)
        axis = order[1];
    s = ab[axis] != 0 ? (ap[axis] - w * ac[axis]) / ab[axis] : 0;
}

void MapOffFacet(int object, double x, double y, double z, double& tx, double& ty, double& tz, bool wantNormal) {
    // A deformed object is first shifted so that its present centre falls on its rest centre.
    if (ObjectDeformed[object] & 1) {
        x += ObjectRestCenter(object, 0) - ObjectCenter(object, 0);
        y += ObjectRestCenter(object, 1) - ObjectCenter(object, 1);
        z += ObjectRestCenter(object, 2) - ObjectCenter(object, 2);
    }
    const double c[3] = {ObjectFrame(object, 6, 0), ObjectFrame(object, 6, 1), ObjectFrame(object, 6, 2)};
    // Takes off the current frame's origin, rotates, and adds the origin of the base frame, so the
    // texture stays fixed to the object while it moves.
    const double d[3] = {x - c[0], y - c[1], z - c[2]};
    double out[3];
    for (int i = 0; i < 3; ++i) {
        out[i] = ObjectAnimRotation(object, i, 0) * d[0] + ObjectAnimRotation(object, i, 1) * d[1] +
                 ObjectAnimRotation(object, i, 2) * d[2] + ObjectBaseFrame(object, 6, i);
    }
    tx = out[0], ty = out[1], tz = out[2];
    if (!wantNormal) return;
    // A direction is rotated only; the shifts above do not apply to it.
    const double n[3] = {SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ};
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = ObjectAnimRotation(object, i, 0) * n[0] + ObjectAnimRotation(object, i, 1) * n[1] +
               ObjectAnimRotation(object, i, 2) * n[2];
    BaseNormalX = r[0], BaseNormalY = r[1], BaseNormalZ = r[2];
}

}  // namespace

void MapHitPointToTextureSpace(std::int16_t object, double x, double y, double z, double& tx, double& ty,
                               double& tz, bool particleCopy, bool onFacet, bool wantNormal) {
    if (!onFacet) {
        MapOffFacet(object, x, y, z, tx, ty, tz, wantNormal);
        return;
    }
    // For a copy these corners must have been set by PrepareParticleCopy for the same point.
    const int ca = particleCopy ? ParticleSourceCornerA : FacetCornerA[ShadedFacet];
    const int cb = particleCopy ? ParticleSourceCornerB : FacetCornerB[ShadedFacet];
    const int cc = particleCopy ? ParticleSourceCornerC : FacetCornerC[ShadedFacet];
    const double p[3] = {x, y, z};
    const double a[3] = {PointX[ca], PointY[ca], PointZ[ca]};
    const double b[3] = {PointX[cb], PointY[cb], PointZ[cb]};
    const double c[3] = {PointX[cc], PointY[cc], PointZ[cc]};
    double s = 0, w = 0;
    FacetCoordinates(p, a, b, c, s, w);
    ScratchRealB = s;
    BaryW = w;
    // s and w were measured in the current points and are now applied to the base points. The
    // texture therefore keeps its place on the facet however the corners have moved.
    const double ab[3] = {BasePointX[cb] - BasePointX[ca], BasePointY[cb] - BasePointY[ca],
                          BasePointZ[cb] - BasePointZ[ca]};
    const double ac[3] = {BasePointX[cc] - BasePointX[ca], BasePointY[cc] - BasePointY[ca],
                          BasePointZ[cc] - BasePointZ[ca]};
    tx = BasePointX[ca] + s * ab[0] + w * ac[0];
    ty = BasePointY[ca] + s * ab[1] + w * ac[1];
    tz = BasePointZ[ca] + s * ab[2] + w * ac[2];
    // Taken from the flat base facet, so it does not carry the smoothing or bumps of
    // SurfaceNormalX.., and it is not of unit length.
    if (wantNormal) CrossProduct(ab[0], ab[1], ab[2], ac[0], ac[1], ac[2], BaseNormalX, BaseNormalY, BaseNormalZ);
}
