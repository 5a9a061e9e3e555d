/*
 * Works out the direct light, highlights and glow of one hit point and leaves the capped colour in
 * ResultColorR... IlluminatePoint takes the point's values into LightingWork, then goes through
 * the lamps and after them the luminous objects. A light's routine sets LightColorR.. and
 * SunDirX.. before it calls AddDiffuseAndHighlight, which adds one unshadowed sample to the work
 * sums; shadow rays then scale those sums. The sums are cleared for each light and gathered in the
 * locals D and S. CurrentLight has to be set before the light routines run, because the
 * soft-shadow disc and the photon share read it.
 */
#include "raytrace/illumination.h"

#include <algorithm>
#include <cmath>

#include "environment/active_lights.h"
#include "environment/sky_tables.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "raytrace/light_projection.h"
#include "raytrace/photon_maps.h"
#include "raytrace/ray_state.h"
#include "raytrace/raytrace_settings.h"
#include "raytrace/shadow_test.h"
#include "render/program_random.h"
#include "render/render_buffers.h"
#include "render/render_settings.h"
#include "shading/shading_state.h"
#include "ui/vector_angles.h"

namespace {

constexpr double Saturated = 0.999;       // all channels of D + S above this: no more lights
constexpr int LastSoftShadowSample = 97;  // rows of SoftShadowSamples
constexpr int SoftShadowCheck = 21;       // all lit or all shadowed by then: no more samples
constexpr int LuminousSampleLimit = 200;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// The unit normal of the lit facet, for rejecting samples whose light lies behind the facet's
// own plane without tracing a shadow ray; `on` only for mesh facets while shadows are tested.
struct FacetPlane {
    bool on = false;
    double x = 0, y = 0, z = 0;
};

// Leaves `on` false for analytic objects and for meshes drawn as point spheres, whose surface is
// not the facet's plane. The plane's own normal is taken, not the interpolated one used for
// shading.
FacetPlane LitFacetPlane() {
    FacetPlane f;
    const int o = HitObject;
    if (ShadowOn == 0 || o <= 0) return f;
    if ((ObjectKind[o] != KindMesh && ObjectKind[o] != KindPatch) || ObjectRecordTable[o].PointsAsSpheres != 0)
        return f;
    const std::int32_t facet = ShadedFacet;
    f.x = FacetNormalX[facet], f.y = FacetNormalY[facet], f.z = FacetNormalZ[facet];
    const double l = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    if (l > 0) f.x /= l, f.y /= l, f.z /= l;
    f.on = true;
    return f;
}

void ClearWorkSums() {
    PointLightingWork& w = LightingWork;
    w.diffuseR = w.diffuseG = w.diffuseB = 0;
    w.specularR = w.specularG = w.specularB = 0;
}

void UseRecordColour(const LightRecord& rec) {
    LightColorR = rec.ColorR, LightColorG = rec.ColorG, LightColorB = rec.ColorB;
}

// Sets the light's colour at the point, through its light map when `mapped` and the map is on.
// False when the map leaves the point dark.
bool TakeLightColour(std::int16_t light, bool mapped) {
    // A light is dropped only when all three channels are under 0.001, so a pure red spot of the
    // map still lights the point.
    if (mapped && ObjectTextureOn != 0 && BitmapLayerTable(0, light).On != 0) {
        LightProjectionColor(light, CurrentPointX, CurrentPointY, CurrentPointZ);
        return !(LightColorR < 0.001 && LightColorG < 0.001 && LightColorB < 0.001);
    }
    UseRecordColour(LightRecordTable[light]);
    return true;
}

// Soft-shadow samples of the light; a stored count beyond the table is taken as its last row.
int SampleCount(const LightRecord& rec) {
    // Any one of these conditions leaves a single ray to the light's centre. A pass for highlights
    // only also makes do with one.
    if (SoftShadowOn == 0 || rec.Radius <= 1 || LightingWork.highlightOnly || rec.NoShadow != 0 ||
        rec.ShadowFeeler <= 1 || ShadowOn == 0)
        return 1;
    return std::min<int>(rec.ShadowFeeler, LastSoftShadowSample);
}

// Distance fall-off of a point-like light of range `range` at distance d (> 0, range > 0):
// `square` of the softened inverse-square term, the rest linear.
double FallOff(double range, double d, double square) {
    // With range 100 and d 50, a is 4 * 0.01 = 0.04, and a square share of 0.7 gives 0.028 + 0.3 *
    // 0.5 = 0.178. Nearer than a tenth of the range a passes 1 and the power flattens it: at d 5
    // it is 4, softened to about 1.23. Beyond the range the linear part turns negative, so callers
    // must drop small and negative results.
    double a = (range / d) * (range / d) * 0.01;
    if (a > 1) a = std::pow(a, 0.15);
    return square * a + (1 - square) * (1 - d / range);
}

// The frame of the light's disc across the vector (x, y, z) from the point to the current light,
// and the disc's radius: what SoftShadowLightOffset moves that vector by, made once for all the
// samples of a point.
struct SoftShadowDisc {
    double fromX, fromY, fromZ;
    double ux, uy, uz, wx, wy, wz, r;
    // The comparison is exact on purpose: a frame is reused only for the very vector it was made
    // from, so reuse gives the same offsets as making it again.
    bool MadeFor(double x, double y, double z) const { return x == fromX && y == fromY && z == fromZ; }
};

// Reads the radius and kind of CurrentLight, which must already be the light that the vector leads
// to.
SoftShadowDisc SoftShadowDiscOf(double x, double y, double z) {
    double ux = y, uy = -x, uz = 0;
    // (y, -x, 0) is square to the vector but shrinks to nothing when the vector runs nearly along
    // z. (-z, 0, x) is square to it as well and keeps its length there.
    if (std::fabs(x) < 0.015625 && std::fabs(y) < 0.015625) ux = -z, uy = 0, uz = x;
    double l = std::sqrt(ux * ux + uy * uy + uz * uz);
    if (l > 0) ux /= l, uy /= l, uz /= l;
    // The cross product of the vector and the first axis gives the second axis of the disc, square
    // to both.
    double wx = y * uz - z * uy, wy = z * ux - x * uz, wz = x * uy - y * ux;
    l = std::sqrt(wx * wx + wy * wy + wz * wz);
    if (l > 0) wx /= l, wy /= l, wz /= l;
    const LightRecord& rec = LightRecordTable[CurrentLight];
    double r = rec.Radius * rec.GlobalScale * 0.2;
    // Kind 1 is the parallel light; its radius grows with SunDistance, so that the disc keeps its
    // apparent size at that distance.
    if (LightKind[CurrentLight] == 1) r *= SunDistance;
    return {x, y, z, ux, uy, uz, wx, wy, wz, r};
}

// Adds the offset to the vector as it stands, so the caller must pass the unmoved vector to the
// centre each time; otherwise the offsets of successive samples would pile up.
void MoveOntoSoftShadowDisc(const SoftShadowDisc& disc, int s, double& x, double& y, double& z) {
    const int row = std::clamp(s, 1, LastSoftShadowSample);
    const double a = SoftShadowSamples(row, 0), b = SoftShadowSamples(row, 1);
    x += (a * disc.ux + b * disc.wx) * disc.r;
    y += (a * disc.uy + b * disc.wy) * disc.r;
    z += (a * disc.uz + b * disc.wz) * disc.r;
}

// How far from the light's centre samples 2..n of the disc of radius r reach at most, with some
// room for the rounding of the offsets (their two axes are unit and square to each other).
double SoftShadowSpread(int n, double r) {
    double most = 0;
    // Starts at 2 because sample 1 goes to the centre without an offset. The largest squared
    // length is kept and the root taken once at the end.
    for (int s = 2; s <= n; ++s) {
        const int row = std::clamp(s, 1, LastSoftShadowSample);
        const double a = SoftShadowSamples(row, 0), b = SoftShadowSamples(row, 1);
        most = std::max(most, a * a + b * b);
    }
    return std::sqrt(most) * std::fabs(r) * (1 + 1e-9);
}

// One shadow ray from the point towards SunDirX.. along the shadow-ray vector v: bounded rays end
// at the light (parameter 1 of v). True when the sample is shadowed; otherwise the filters of the
// transparent occluders passed are in ShadowFilterColor.
bool SampleShadowed(const FacetPlane& facet, double vx, double vy, double vz, bool bounded) {
    // Cleared before the early return below, so that neither a shadow nor a filter of the previous
    // ray is left for the caller to read.
    InShadow = 0, ShadowFilterCount = 0, ShadowFiltered = 0;
    // SunDirX.. must already hold the direction of this same ray. HitSide carries the side of the
    // facet that was hit, so a negative side swaps which half of space counts as behind. A light
    // exactly in the plane counts as shadowed.
    if (facet.on && (facet.x * SunDirX + facet.y * SunDirY + facet.z * SunDirZ) * HitSide <= 0) return true;
    NearestHitMode = bounded ? 0 : 1;
    ShadowRayX = vx, ShadowRayY = vy, ShadowRayZ = vz;
    ShadowTest();
    return InShadow == 1;
}

// The product of the filters of the last shadow ray (white when it passed no transparent occluder).
Rgb ShadowFilter() {
    // Must be read before the next shadow ray, which resets the count. Two occluders with red
    // filters 0.5 and 0.8 let 0.4 of the red through.
    Rgb f{1, 1, 1};
    if (ShadowFiltered == 0) return f;
    for (int i = 1; i <= ShadowFilterCount; ++i) {
        f.r *= ShadowFilterColor(i, 0);
        f.g *= ShadowFilterColor(i, 1);
        f.b *= ShadowFilterColor(i, 2);
    }
    return f;
}

// The shadow samples of a parallel, point or spot light whose terms for one unshadowed sample
// (weight w, direction in SunDirX..) are in the work sums: afterwards the work sums, HitSparkle
// and the returned direct-light total T hold the average over the samples, shadowed ones
// counting 0. (vx, vy, vz) is the vector to the light (point-like lights) for the first sample.
double ShadowSamples(std::int16_t light, bool parallel, double w, const FacetPlane& facet, double vx, double vy,
                     double vz) {
    PointLightingWork& work = LightingWork;
    const LightRecord& rec = LightRecordTable[light];
    // The caller has put the terms of one unshadowed sample into the sums. They are set aside and
    // stand for every sample: moving over the disc changes the shadow ray and its filters, not the
    // diffuse or highlight term.
    const Rgb sd{work.diffuseR, work.diffuseG, work.diffuseB};
    const Rgb ss{work.specularR, work.specularG, work.specularB};
    const double sp = HitSparkle;
    ClearWorkSums();
    HitSparkle = 0;
    // When this is false SampleCount returns 1 for the same reasons, so the loop runs once and
    // traces nothing.
    const bool tests = rec.NoShadow == 0 && ShadowOn != 0;
    int n = SampleCount(rec);
    int shadowed = 0;
    double T = 0;
    SoftShadowDisc disc{};
    bool discMade = false;
    // The rays of a point-like light's samples share their origin and end near the light.
    const bool feelers = tests && !parallel && n > 1;
    // BeginShadowFeelers needs the spread of all n samples up front. The early stop below leaves
    // only the loop, so the matching EndShadowFeelers is still reached.
    if (feelers) {
        disc = SoftShadowDiscOf(vx, vy, vz), discMade = true;
        BeginShadowFeelers(LightPosition(light, 0), LightPosition(light, 1), LightPosition(light, 2),
                           SoftShadowSpread(n, disc.r));
    }
    for (int s = 1; s <= n; ++s) {
        if (s > 1) {
            // The vector is rebuilt from the light's centre because the previous sample moved it.
            // For a point-like light this is the vector the disc was made for, so the frame is
            // kept; a parallel light came in with a unit direction and gets its frame here at
            // sample 2.
            vx = LightPosition(light, 0) - CurrentPointX;
            vy = LightPosition(light, 1) - CurrentPointY;
            vz = LightPosition(light, 2) - CurrentPointZ;
            if (!discMade || !disc.MadeFor(vx, vy, vz)) disc = SoftShadowDiscOf(vx, vy, vz), discMade = true;
            MoveOntoSoftShadowDisc(disc, s, vx, vy, vz);
            const double d = std::sqrt(vx * vx + vy * vy + vz * vz);
            LightDistance = d;
            if (d > 0) SunDirX = vx / d, SunDirY = vy / d, SunDirZ = vz / d;
        }
        bool dark = false;
        if (tests) {
            // A parallel light sends an unbounded ray along the unit direction. The others pass
            // the full vector, whose length makes the ray end at the light.
            dark = parallel ? SampleShadowed(facet, SunDirX, SunDirY, SunDirZ, false)
                            : SampleShadowed(facet, vx, vy, vz, true);
        }
        if (dark) {
            ++shadowed;
        } else {
            T += w;
            HitSparkle += sp;
            const Rgb f = ShadowFilter();
            work.diffuseR += sd.r * f.r, work.diffuseG += sd.g * f.g, work.diffuseB += sd.b * f.b;
            work.specularR += ss.r * f.r, work.specularG += ss.g * f.g, work.specularB += ss.b * f.b;
        }
        // With 97 samples asked for, 21 that agree end the loop, and n becomes 21 so that the
        // average below divides by the samples really taken. One dissenting sample among them
        // means a penumbra, and all n are traced.
        if (s == SoftShadowCheck && (shadowed == 0 || shadowed == SoftShadowCheck)) {
            n = SoftShadowCheck;
            break;
        }
    }
    if (feelers) EndShadowFeelers();
    // Shadowed samples added nothing but count in n: a weight of 0.6 with one of four samples
    // shadowed gives T = 1.8 / 4 = 0.45.
    if (n > 1) {
        const double k = 1.0 / n;
        work.diffuseR *= k, work.diffuseG *= k, work.diffuseB *= k;
        work.specularR *= k, work.specularG *= k, work.specularB *= k;
        HitSparkle *= k;
        T *= k;
    }
    return T;
}

double LightParallel(std::int16_t light, bool transparent, bool lightMaps, const FacetPlane& facet) {
    if (!TakeLightColour(light, lightMaps)) return 0;
    // LightDirectionCamera runs the way the light travels; SunDirX.. points from the surface to
    // the light, hence the minus.
    SunDirX = -LightDirectionCamera(light, 0);
    SunDirY = -LightDirectionCamera(light, 1);
    SunDirZ = -LightDirectionCamera(light, 2);
    const PointLightingWork& work = LightingWork;
    const double c = work.normalX * SunDirX + work.normalY * SunDirY + work.normalZ * SunDirZ;
    if (c <= 0) return 0;
    // Has to come before ShadowSamples, which takes the unshadowed terms out of the work sums. The
    // weight is the bare cosine, as a parallel light has no fall-off.
    AddDiffuseAndHighlight(transparent, c);
    return ShadowSamples(light, true, c, facet, SunDirX, SunDirY, SunDirZ);
}

double LightPointOrSpot(std::int16_t light, bool spot, bool transparent, bool lightMaps, const FacetPlane& facet) {
    const LightRecord& rec = LightRecordTable[light];
    if (!TakeLightColour(light, spot && lightMaps)) return 0;
    const double vx = LightPosition(light, 0) - CurrentPointX;
    const double vy = LightPosition(light, 1) - CurrentPointY;
    const double vz = LightPosition(light, 2) - CurrentPointZ;
    const double d = std::sqrt(vx * vx + vy * vy + vz * vz);
    LightDistance = d;
    // A light without range gives no direct light (the fall-off would divide by zero).
    if (d <= 1e-9 || rec.MaxDistance <= 0) return 0;
    // A spot leans on the linear part and fades more evenly than a point light: at half its range
    // it keeps 0.008 + 0.8 * 0.5 = 0.408 against 0.178.
    const double f = spot ? FallOff(rec.MaxDistance, d, 0.2) : FallOff(rec.MaxDistance, d, 0.7);
    if (f <= 0.005) return 0;
    double k = 1;
    if (spot) {
        const double e = LightDirectionCamera(light, 0) * vx + LightDirectionCamera(light, 1) * vy +
                         LightDirectionCamera(light, 2) * vz;
        if (e >= 0) return 0;  // behind the spot
        const double angle = SafeArcCos(std::fabs(e / d)) * RadiansToDegrees;
        const double half = SpotAngle[light] * 0.5;
        if (angle >= half) return 0;
        if (rec.SpotInterpolation > 0) {
            // The inner cone is fully lit and the rim fades linearly. A SpotAngle of 60 with
            // interpolation 0.5 gives half 30 and inner 15, so at 20 degrees k is 1 - 5 / 15,
            // about 0.67. Interpolation 0 leaves a hard edge.
            const double inner = (1 - rec.SpotInterpolation) * half;
            if (inner < angle && half - inner != 0) {
                k = 1 - (angle - inner) / (half - inner);
                if (k < 0.005) return 0;
            }
        }
    }
    SunDirX = vx / d, SunDirY = vy / d, SunDirZ = vz / d;
    const PointLightingWork& work = LightingWork;
    double w = (work.normalX * SunDirX + work.normalY * SunDirY + work.normalZ * SunDirZ) * f * k;
    if (w <= 1e-9) return 0;
    // The fall-off can pass 1 close to the light, so the weight is capped before it scales the
    // diffuse term and enters the total T.
    w = std::min(w, 1.0);
    AddDiffuseAndHighlight(transparent, w);
    return ShadowSamples(light, false, w, facet, vx, vy, vz);
}

// A luminous object lights the point from its own points, at most 200 of them (a larger one from
// 200 drawn at random from the row's stream, render/program_random.h).
double LightLuminous(std::int16_t object, bool transparent, const FacetPlane& facet) {
    const std::int32_t count = ObjectPointCount[object];
    // An object does not light itself; IlluminatePoint adds its own colour when it is the one hit.
    if (object == HitObject || count <= 1) return 0;
    const LightRecord& rec = LightRecordTable[object];
    UseRecordColour(rec);
    PointLightingWork& work = LightingWork;
    const bool tests = rec.NoShadow == 0 && ShadowOn != 0;
    const int m = std::min<std::int32_t>(count, LuminousSampleLimit);
    const std::int32_t first = ObjectFirstPoint[object];
    Rgb sumD, sumS;
    double T = 0;
    for (int i = 0; i < m; ++i) {
        const std::int32_t p =
            count > LuminousSampleLimit ? first + static_cast<std::int32_t>(LuminousPointBelow(static_cast<std::uint32_t>(count)))
                                        : first + i;
        // Each sample has its own direction and filter, so it is worked out alone in the work sums
        // and gathered in sumD and sumS.
        ClearWorkSums();
        // Needed here as well as in SampleShadowed, which is not called when shadows are off for
        // this object, while ShadowFilter still reads these values.
        InShadow = 0, ShadowFilterCount = 0, ShadowFiltered = 0;
        const double vx = PointX[p] - CurrentPointX, vy = PointY[p] - CurrentPointY, vz = PointZ[p] - CurrentPointZ;
        const double d = std::sqrt(vx * vx + vy * vy + vz * vz);
        LightDistance = d;
        if (d <= 1e-9 || rec.MaxDistance <= 0) continue;
        const double f = FallOff(rec.MaxDistance, d, 0.7);
        if (f <= 0.005) continue;
        SunDirX = vx / d, SunDirY = vy / d, SunDirZ = vz / d;
        double w = (work.normalX * SunDirX + work.normalY * SunDirY + work.normalZ * SunDirZ) * f;
        if (w <= 1e-9) continue;
        w = std::min(w, 1.0);
        // Tested before the terms are added, because AddDiffuseAndHighlight also adds to
        // HitSparkle, which here runs on over all the samples.
        if (tests && SampleShadowed(facet, vx, vy, vz, true)) continue;
        AddDiffuseAndHighlight(transparent, w);
        const Rgb filter = ShadowFilter();
        sumD.r += work.diffuseR * filter.r, sumD.g += work.diffuseG * filter.g, sumD.b += work.diffuseB * filter.b;
        sumS.r += work.specularR * filter.r, sumS.g += work.specularG * filter.g, sumS.b += work.specularB * filter.b;
        T += w;
    }
    // Divides by m, not by the samples that got through, so points that are shadowed, too far away
    // or behind the surface dim the object's light.
    const double k = 1.0 / m;
    work.diffuseR = sumD.r * k, work.diffuseG = sumD.g * k, work.diffuseB = sumD.b * k;
    work.specularR = sumS.r * k, work.specularG = sumS.g * k, work.specularB = sumS.b * k;
    HitSparkle *= k;
    return T * k;
}

// Takes the lit point's own values that every light reads; false when its normal has no length.
bool TakePointValues(bool transparent, bool& photonSkip) {
    PointLightingWork& work = LightingWork;
    const int o = HitObject;
    const SurfaceRecord& mat = SurfaceRecordTable[o];
    const bool landscape = (HitLandscapeLayersOn & 1) != 0;
    work.surfaceR = SurfaceColorR, work.surfaceG = SurfaceColorG, work.surfaceB = SurfaceColorB;
    // A value read from a map at the hit takes the place of the material's own; the reflection
    // value below follows the same rule.
    work.transparency = (HitTransparencyMapOn & 1) != 0 ? HitTransparency : mat.Transparency;
    work.shine = 0;
    // With highlights off shine stays 0, which clears highlightOn and lets AddDiffuseAndHighlight
    // stop after the diffuse part.
    if (ObjectShineOn != 0 && !HighlightsOff) {
        work.shine = (HitReflectionMapOn & 1) != 0 ? HitReflectionMapValue : mat.Reflection;
        if (landscape) work.shine = std::max(work.shine, 0.2 * HitLandscapeShine);
    }
    work.highlightOn = work.shine > 0;
    work.highlightOnly = false;
    double shininess = mat.Shininess;
    if (landscape) {
        const LandscapeLayerRecord& layer = LandscapeLayerTable(o, 2);
        shininess = std::max<double>(HitLandscapeShine, shininess);
        work.highlightR = 0.5 * (layer.Color1R + layer.Color2R);
        work.highlightG = 0.5 * (layer.Color1G + layer.Color2G);
        work.highlightB = 0.5 * (layer.Color1B + layer.Color2B);
    } else {
        work.highlightR = mat.SpecularR, work.highlightG = mat.SpecularG, work.highlightB = mat.SpecularB;
    }
    // A higher shininess gives a lower exponent and so a wider highlight: 0 gives 26, 0.5 gives
    // 13.5 and 1 gives 1.
    work.exponent = 26 - 25 * shininess;
    // A point that almost wholly reflects or lets light through takes no photon light.
    photonSkip = (work.highlightOn && work.shine >= 0.975) || (transparent && work.transparency >= 0.955);

    const double l = std::sqrt(SurfaceNormalX * SurfaceNormalX + SurfaceNormalY * SurfaceNormalY +
                               SurfaceNormalZ * SurfaceNormalZ);
    // The surface colour is already stored by now, so a point without a usable normal still gets
    // its glow or gleam, though no light.
    if (l <= 1e-9) return false;
    SurfaceNormalX /= l, SurfaceNormalY /= l, SurfaceNormalZ /= l;
    work.normalX = SurfaceNormalX, work.normalY = SurfaceNormalY, work.normalZ = SurfaceNormalZ;
    return true;
}

// All three channels must be full: a saturated red alone does not end the loop, since later lights
// can still raise green and blue.
bool Exceeds(const Rgb& d, const Rgb& s) {
    return d.r + s.r > Saturated && d.g + s.g > Saturated && d.b + s.b > Saturated;
}

}  // namespace

// Needs LightColorR.., SunDirX.. and the point's values in LightingWork. Only the diffuse part is
// scaled by w and by transparency; the highlight depends on the angle alone, so glass keeps its
// full highlight.
void AddDiffuseAndHighlight(bool transparent, double w) {
    PointLightingWork& work = LightingWork;
    if (!work.highlightOnly) {
        const double k = transparent ? w * (1 - work.transparency) : w;
        work.diffuseR += work.surfaceR * LightColorR * k;
        work.diffuseG += work.surfaceG * LightColorG * k;
        work.diffuseB += work.surfaceB * LightColorB * k;
    }
    if (!work.highlightOn) return;
    double hx = 0, hy = 0, hz = 0;
    // The vector halfway between the directions to the light and to the viewer. In mode 2 the
    // viewer lies back along the ray; otherwise at the camera, the origin of camera space. A point
    // at the origin leaves the vector zero and gets no highlight.
    if (ShadeMode == 2) {
        hx = SunDirX - RayDirX, hy = SunDirY - RayDirY, hz = SunDirZ - RayDirZ;
    } else {
        const double p = std::sqrt(CurrentPointX * CurrentPointX + CurrentPointY * CurrentPointY +
                                   CurrentPointZ * CurrentPointZ);
        if (p != 0) hx = SunDirX - CurrentPointX / p, hy = SunDirY - CurrentPointY / p, hz = SunDirZ - CurrentPointZ / p;
    }
    const double l = std::sqrt(hx * hx + hy * hy + hz * hz);
    if (l == 0) return;
    const double c = (hx * work.normalX + hy * work.normalY + hz * work.normalZ) / l;
    // The cosine of twice the angle between the half vector and the normal: c = 0.9 gives 0.62. It
    // reaches 0 at 45 degrees, where the highlight ends.
    const double b = 2 * c * c - 1;
    if (b <= 0) return;
    const double P = std::pow(b, work.exponent) * work.shine;
    work.specularR += P * LightColorR * work.highlightR;
    work.specularG += P * LightColorG * work.highlightG;
    work.specularB += P * LightColorB * work.highlightB;
    if (SparkleBufferNeeded != 0) HitSparkle += P;
}

// T is the direct light this light already gave, averaged over its shadow samples. GatherPhotons
// must have run for this point first, as the weights read here are its per-light results.
void AddPhotonShare(double T) {
    PointLightingWork& work = LightingWork;
    const float* photons = PhotonGatherWork(CurrentLight);
    const double g = photons[PhotonGlobalWeight];
    if (g > 0) {
        double q = 1;
        // Global photons only fill what direct light leaves short of 1. With g = 0.5, T = 0.7
        // gives q = 0.6, T = 0.2 is capped at 1, and T of 1 or more adds none. In full shadow, T =
        // 0, the whole share counts.
        if (T > 0) q = std::min((1 - T) / g, 1.0);
        if (q > 0) {
            work.diffuseR += q * photons[PhotonGlobalR] * work.surfaceR;
            work.diffuseG += q * photons[PhotonGlobalG] * work.surfaceG;
            work.diffuseB += q * photons[PhotonGlobalB] * work.surfaceB;
        }
    }
    // Caustic light is added in full, however much direct light there is.
    if (photons[PhotonCausticWeight] > 0) {
        work.diffuseR += photons[PhotonCausticR] * work.surfaceR;
        work.diffuseG += photons[PhotonCausticG] * work.surfaceG;
        work.diffuseB += photons[PhotonCausticB] * work.surfaceB;
    }
}

// Makes the frame anew at each call, from the vector to the centre of CurrentLight as passed in.
void SoftShadowLightOffset(int s, double& x, double& y, double& z) {
    MoveOntoSoftShadowDisc(SoftShadowDiscOf(x, y, z), s, x, y, z);
}

void IlluminatePoint(bool transparent, bool lightMaps) {
    PointLightingWork& work = LightingWork;
    const bool colourLayerHit = (TexelSampleFlag & 1) != 0;
    // The glow is the lit point's own, whatever a shadow test shades on the way.
    const bool glowOn = (HitGlowOn & 1) != 0;
    // Copied before any shadow ray is traced, like the flags above and the hit object below.
    const double glowFactor = HitGlowFactor;
    const std::int16_t hit = HitObject;
    HitSparkle = 0;
    double sparkle = 0;
    Rgb D, S;
    bool photonSkip = false;

    if (TakePointValues(transparent, photonSkip)) {
        const bool photonObject = (PhotonMapsActive & 1) != 0 && ObjectRecordTable[hit].NoPhotonMap == 0;
        if (photonObject && !photonSkip) {
            // With photon map illumination the gathered light is the point's diffuse light and
            // goes straight into the totals. Otherwise the sum is thrown away and the call serves
            // the per-light values that AddPhotonShare reads later.
            if (PhotonMapIllumination != 0) {
                ClearWorkSums();
                GatherPhotons(work.diffuseR, work.diffuseG, work.diffuseB);
                D.r += work.diffuseR, D.g += work.diffuseG, D.b += work.diffuseB;
                S.r += work.specularR, S.g += work.specularG, S.b += work.specularB;
            } else {
                double unused[3] = {0, 0, 0};
                GatherPhotons(unused[0], unused[1], unused[2]);
            }
        }
        const FacetPlane facet = LitFacetPlane();
        const int total = LightCount + LuminousObjectCount;
        for (int k = 1; k <= total; ++k) {
            const bool luminous = k > LightCount;
            // Both lists count from 1: with LightCount 3, k = 5 takes LuminousObjectList[2].
            const std::int16_t light = luminous ? LuminousObjectList[k - LightCount] : LightList[k];
            if (!luminous && LightOn[light] == 0) continue;
            CurrentLight = light;
            ClearWorkSums();
            const LightRecord& rec = LightRecordTable[light];
            if (luminous && light == hit) D.r += rec.ColorR, D.g += rec.ColorG, D.b += rec.ColorB;
            const int kind = luminous ? -1 : LightKind[light];
            bool direct = true, photonShare = false;
            work.highlightOnly = false;
            CausticShadowOn = 0;
            // Where the map already holds this light's diffuse part, only its highlight is still
            // traced, or nothing when the surface has none. Without photon map illumination the
            // light is traced as usual and its photon share added afterwards. Kind 0 has no
            // direction and stays out of this.
            if (photonObject && kind != 0 && rec.NoPhotonMap == 0) {
                if (ShadowOn != 0 && CausticPhotonMapOn != 0) CausticShadowOn = 255;
                if (PhotonMapIllumination == 0)
                    photonShare = !photonSkip;
                else if (work.highlightOn)
                    work.highlightOnly = true;
                else
                    direct = false;
            }
            if (direct) {
                double T = 0;
                // The light routines may return early without touching it, and the previous
                // light's value would then be counted again.
                HitSparkle = 0;
                bool sampled = true;
                switch (kind) {
                case -1: T = LightLuminous(light, transparent, facet); break;
                // A flat term without direction, shadow or highlight. It is not sampled, so it
                // brings neither sparkle nor photon share.
                case 0: {
                    const double a = transparent ? 1 - work.transparency : 1;
                    UseRecordColour(rec);
                    work.diffuseR = LightColorR * work.surfaceR * a;
                    work.diffuseG = LightColorG * work.surfaceG * a;
                    work.diffuseB = LightColorB * work.surfaceB * a;
                    sampled = false;
                    break;
                }
                case 1: T = LightParallel(light, transparent, lightMaps, facet); break;
                case 2: T = LightPointOrSpot(light, false, transparent, lightMaps, facet); break;
                case 3: T = LightPointOrSpot(light, true, transparent, lightMaps, facet); break;
                default: sampled = false; break;
                }
                if (sampled) {
                    sparkle += HitSparkle;
                    if (photonShare) AddPhotonShare(T);
                }
            }
            D.r += work.diffuseR, D.g += work.diffuseG, D.b += work.diffuseB;
            S.r += work.specularR, S.g += work.specularG, S.b += work.specularB;
            // The result is capped at 1, so further lights could hardly change it; their shadow
            // rays are saved.
            if (Exceeds(D, S)) break;
        }
    }

    HitSparkle = sparkle;
    ResultColorR = D.r + S.r, ResultColorG = D.g + S.g, ResultColorB = D.b + S.b;
    const SurfaceRecord& mat = SurfaceRecordTable[hit];
    // Glow at the hit takes the place of the material's gleam, and gleam applies only where no
    // colour layer was hit. Both are added after the light loop, so they never cut it short.
    if (glowOn) {
        ResultColorR += work.surfaceR * glowFactor;
        ResultColorG += work.surfaceG * glowFactor;
        ResultColorB += work.surfaceB * glowFactor;
    } else if (!colourLayerHit && mat.GleamOn != 0) {
        ResultColorR += work.surfaceR * mat.Gleaming;
        ResultColorG += work.surfaceG * mat.Gleaming;
        ResultColorB += work.surfaceB * mat.Gleaming;
    }
    ResultColorR = std::min(ResultColorR, 1.0);
    ResultColorG = std::min(ResultColorG, 1.0);
    ResultColorB = std::min(ResultColorB, 1.0);
    // Both are set per light and would otherwise keep the last light's state for whatever shadow
    // test or AddDiffuseAndHighlight call comes next.
    CausticShadowOn = 0;
    work.highlightOnly = false;
}
