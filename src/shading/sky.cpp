/*
 * Finds the colour a sample shows where it meets no object, and leaves it in ResultColorR,
 * ResultColorG and ResultColorB. BackgroundColorAt measures the fog first, lets the background
 * type choose a gradient, a sky or a picture, and blends the fog over the result last. SkyColor
 * builds up those same three values in layers: base colour with sun glow and discs, then clouds,
 * rainbows and stars, so the order decides what covers what. SunDiscHit is cleared when SkyColor
 * starts and set when a disc is laid, which keeps stars off the suns. Suns and sample directions
 * are compared in camera space; elevation and clouds use world axes.
 */
#include "shading/sky.h"

#include <algorithm>
#include <cmath>

#include "desk/viewport_layout.h"
#include "environment/light_defaults.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "materials/color_map.h"
#include "model/builtin_tables.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/seeded_random.h"
#include "model/vector.h"
#include "raytrace/ray_state.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_settings.h"
#include "render/sky_frame.h"
#include "shading/bitmap_sampling.h"
#include "shading/cloud_layers.h"
#include "shading/fog.h"
#include "shading/render_bitmaps.h"
#include "shading/shading_state.h"
#include "shading/shading_tables.h"
#include "shading/star_layer.h"
#include "ui/vector_angles.h"
#include "viewport/camera_space.h"
#include "viewport/viewport_settings.h"

namespace {

// With nothing hit there is no end point for the fog, so it is measured over this fixed length.
constexpr double BackgroundRayLength = 2e13;

struct Vec {
    double x = 0, y = 0, z = 0;
};

double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec Normalized(Vec v) {
    NormalizeVector(v.x, v.y, v.z);
    return v;
}

bool IsRay(std::int16_t x, std::int16_t y) { return x == -1 && y == -1; }

// Camera-space direction through the point (px, py) of the image.
Vec PixelDirection(double px, double py) { return Normalized({px - ProjCenterX, ProjCenterY - py, FocalFactor}); }

// Camera-space unit direction of the sample.
Vec SampleDirection(std::int16_t x, std::int16_t y) {
    if (IsRay(x, y)) return {RayDirX, RayDirY, RayDirZ};
    return PixelDirection(x, y);
}

struct Colour {
    double r = 0, g = 0, b = 0;
};

Colour MapColour(const ColorMapRecord& map, double t) {
    std::uint8_t r, g, b;
    ColorMapLookup(map, t, r, g, b);
    return {r / 255.0, g / 255.0, b / 255.0};
}

void SetResult(const Colour& c) { ResultColorR = c.r, ResultColorG = c.g, ResultColorB = c.b; }

bool FogActive() { return (GroundFogActive & 1) || (AtmosphericFogActive & 1); }

// Camera-space position of a sun, the radius of its disc and its unit direction.
struct Sun {
    std::int16_t light;
    Vec at;
    double radius;
    Vec unit;
};

// s counts from 1 to SunCount; slot s of SunLightList holds the light's number, which also indexes
// LightRecordTable.
Sun SunOf(int s) {
    Sun sun;
    sun.light = SunLightList[s];
    sun.at = {LightPosition(sun.light, 0), LightPosition(sun.light, 1), LightPosition(sun.light, 2)};
    const LightRecord& rec = LightRecordTable[sun.light];
    sun.radius = rec.Radius * rec.GlobalScale * SunDistance;
    sun.unit = Normalized(sun.at);
    return sun;
}

// Degrees from the sun's rim to the sample direction v (negative on the disc).
double AngleFromRim(const Sun& sun, const Vec& v) {
    // The rim is the centre moved by one radius along camera x, and its angle from the centre is
    // taken off the sample's angle. With the sun at (0, 0, 1000) and radius 100 the rim lies at
    // 5.71 degrees, so a sample 10 degrees from the centre gives 4.29.
    const Vec rim = Normalized({sun.at.x + sun.radius, sun.at.y, sun.at.z});
    return (SafeArcCos(Dot(sun.unit, v)) - SafeArcCos(Dot(sun.unit, rim))) * RadiansToDegrees;
}

// The disc over the colour: max(d, light) where it covers the sample, d the
// map's last colour.
void LayDisc(const Sun& sun, std::int16_t x, std::int16_t y) {
    // The sky under the disc must already be in the results, because a partial cover mixes with
    // it: cover 0.4 over a sky of 0.5 with a disc of 1 gives 0.6 * 0.5 + 0.4 * 1 = 0.7. When discs
    // overlap, SunDiscLight names the last one laid.
    double cover = 0;
    if (!SunDiscCoverage(sun.light, x, y, sun.radius, cover)) return;
    SunDiscHit = 255;
    SunDiscLight = sun.light;
    const Colour d = MapColour(BackgroundColorMap, 1.0);
    const LightRecord& rec = LightRecordTable[sun.light];
    auto lay = [&](double& c, double dc, double lc) {
        const double disc = std::max(dc, lc);
        c = cover == 1 ? disc : (1 - cover) * c + cover * disc;
    };
    lay(ResultColorR, d.r, rec.ColorR);
    lay(ResultColorG, d.g, rec.ColorG);
    lay(ResultColorB, d.b, rec.ColorB);
}

// Rays get black, as does a pixel whose picture number is out of range or whose lookup leaves
// TexelSampleFlag clear.
void PictureBackground(std::int16_t x, std::int16_t y) {
    SetResult({});
    if (IsRay(x, y)) return;
    const std::int16_t object = BackgroundObject;
    BitmapLayerIndex = 0;
    if (object < 0 || object > LoadedBitmapWidth.Upper(1)) return;
    const double w = LoadedBitmapWidth(0, object), h = LoadedBitmapHeight(0, object);
    // A picture of exactly the image's size is read texel for texel, without resampling.
    if (w == ImageWidth && h == ImageHeight) {
        FetchTexel(object, x, y, false, 0);
    } else {
        // The pixel is scaled to the picture and measured from its centre, with y pointing up. For
        // a picture 400 wide in an image 800 wide, x = 600 becomes 300 - 200 = 100.
        SampleBitmapLayer(object, x * w / ImageWidth - w / 2, -(y * h / ImageHeight - h / 2), 0, 333);
    }
    if (TexelSampleFlag & 1) SetResult({TexelColorR, TexelColorG, TexelColorB});
}

// The colour of the bow map at g, jittered: the mean of the readings at g and
// a little either side.
void BowColour(ColorMapRecord& map, double g, int grey, int out[3]) {
    // Entry 0 of the shared map is rewritten on each call, so the low end of the bow runs into the
    // same grey that AddBow puts inside it.
    map.Entries[0].Red = map.Entries[0].Green = map.Entries[0].Blue = static_cast<std::uint8_t>(grey);
    const double r1 = RandomUnit(), r2 = RandomUnit();
    std::uint8_t c[3][3];
    ColorMapLookup(map, g, c[0][0], c[0][1], c[0][2]);
    ColorMapLookup(map, std::min(g + 0.1 * r1, 1.0), c[1][0], c[1][1], c[1][2]);
    ColorMapLookup(map, std::max(g - 0.1 * r2, 0.0), c[2][0], c[2][1], c[2][2]);
    for (int ch = 0; ch < 3; ++ch) out[ch] = (c[0][ch] + c[1][ch] + c[2][ch]) / 3;
}

// One bow from its start angle over `width` degrees: the bow colour there,
// the inner grey inside it. Adds u x colour x the sun's light.
void AddBow(ColorMapRecord& map, double t, double start, double width, double weight, int grey,
            const LightRecord& light) {
    // The callers stop at t = start + width, which keeps g within 0..1.
    int colour[3];
    double g = 0, m = 1;
    if (t >= start) {
        g = (t - start) / width;
        BowColour(map, g, grey, colour);
        // The last fifth of the band fades out: g = 0.9 gives m = 0.5, and g = 1 gives 0.
        if (g > 0.8) m = 1 - (g - 0.8) / 0.2;
    } else {
        // Inside the bow the grey climbs from half its value at the centre to all of it at the
        // bow's edge. Grey 64 at t = 20 with start 40 gives floor(64 * 0.75) = 48.
        const int inner = static_cast<int>(std::floor(grey * (0.5 + 0.5 * t / start)));
        colour[0] = colour[1] = colour[2] = inner;
    }
    // The weight halves across the band, from 0.5 at the inner edge to 0.25 at the outer, before m
    // is applied.
    const double u = m * weight * (0.5 - 0.25 * g);
    ResultColorR += u * colour[0] * light.ColorR / 255;
    ResultColorG += u * colour[1] * light.ColorG / 255;
    ResultColorB += u * colour[2] * light.ColorB / 255;
}

// Stars are added to the sky colour, not laid over it, so the caller has to limit the sum to 1
// afterwards.
void AddStars(std::int16_t x, std::int16_t y, double cover) {
    if (SunDiscHit & 1 || !(StarFieldBusy & 1)) return;
    // Reflected rays show no stars, since the star image is laid out by screen pixel; other rays
    // read it at their own screen position.
    if (IsRay(x, y) && (ReflectedRayActive & 1)) return;
    long px = x, py = y;
    if (IsRay(x, y)) {
        px = static_cast<long>(std::floor(RayScreenX));
        py = static_cast<long>(std::floor(RayScreenY));
    }
    if (px < 0 || py < 0 || px > BackgroundImageR.Upper(0) || py > BackgroundImageR.Upper(1)) return;
    const bool plain = !FogActive() && BackgroundType != 2;
    const double open = 1 - std::min(cover, 1.0);
    // The cube makes stars vanish quickly behind cloud or fog: a cover of 0.5 leaves a weight of
    // 0.125.
    const double w = plain ? 1 : open * open * open;
    if (!(w > 0)) return;
    ResultColorR += BackgroundImageR(px, py) * w / 255;
    ResultColorG += BackgroundImageG(px, py) * w / 255;
    ResultColorB += BackgroundImageB(px, py) * w / 255;
}

}  // namespace

void BackgroundColorAt(std::int16_t x, std::int16_t y) {
    double amount = 0;
    Colour fog;
    // The amount has to be known before the background is coloured, because SkyColor also dims
    // stars with it. It stays 0 without fog, and ground fog takes precedence when both kinds are
    // active.
    if (FogActive()) {
        Vec from, dir;
        if (IsRay(x, y)) {
            from = {CurrentPointX, CurrentPointY, CurrentPointZ};
            dir = {RayDirX, RayDirY, RayDirZ};
        } else {
            // A pixel's line of sight starts at the camera, so `from` keeps its zeros.
            dir = PixelDirection(x, y);
        }
        const double L = BackgroundRayLength;
        const Vec to{from.x + L * dir.x, from.y + L * dir.y, from.z + L * dir.z};
        if (GroundFogActive & 1)
            FogAlongRay(amount, L, from.x, from.y, from.z, to.x, to.y, to.z, fog.r, fog.g, fog.b);
        else
            HazeAlongRay(255, amount, L, from.x, from.y, from.z, to.x, to.y, to.z, fog.r, fog.g, fog.b);
    }
    switch (BackgroundType) {
    case 0:
        GradientBackgroundColor(x, y);
        break;
    case 1:
    case 2:
        SkyColor(x, y, amount);
        break;
    case 5:
        PictureBackground(x, y);
        break;
    default:
        SetResult({});
        break;
    }
    if (FogActive()) BlendFogColor(amount, ResultColorR, ResultColorG, ResultColorB, fog.r, fog.g, fog.b);
}

void GradientBackgroundColor(std::int16_t x, std::int16_t y) {
    const double a = ColorRangeAngle;
    const double right = ViewRectRight[0], bottom = ViewRectBottom[0];
    double X = x, Y = y;
    // The squares of sine and cosine below lose the sign of the angle, so the direction of the
    // range is restored here by mirroring x, y or both.
    if (a >= -90 && a < 0) {
        X = right - x;
    } else if (a >= -180 && a < -90) {
        X = right - x, Y = bottom - y;
    } else if (a > 90 && a <= 180) {
        Y = bottom - y;
    }
    const double s = std::sin(a * DegreesToRadians), c = std::cos(a * DegreesToRadians);
    // The two squares add up to 1, so t is a weighted mean of the relative column and row. At 0
    // degrees it is Y / ImageHeight alone, at 90 degrees X / ImageWidth alone, and at 45 degrees
    // half of each.
    const double t = X * s * s / ImageWidth + Y * c * c / ImageHeight;
    const Colour k = MapColour(BackgroundColorMap, t);
    SetResult({std::min(k.r, 1.0), std::min(k.g, 1.0), std::min(k.b, 1.0)});
}

void SkyColor(std::int16_t x, std::int16_t y, double fogAmount) {
    // Cleared for each sample; a value left from the previous one would suppress stars and credit
    // the wrong sun below.
    SunDiscHit = 0;
    // The direction in world axes; the sky below the horizon mirrors the sky above.
    Vec d;
    if (IsRay(x, y)) {
        const Matrix3& m = CameraMatrix;
        d = {m(1, 1) * RayDirX + m(1, 2) * RayDirY + m(1, 3) * RayDirZ,
             m(2, 1) * RayDirX + m(2, 2) * RayDirY + m(2, 3) * RayDirZ,
             m(3, 1) * RayDirX + m(3, 2) * RayDirY + m(3, 3) * RayDirZ};
    } else {
        // This vector runs to a point on the image plane and is not of unit length. The elevation
        // does not depend on its length, but the cloud direction is normalised further down.
        d = {ImagePlaneCorners(0, 0) + x * ImagePlaneColumnStep[0] + y * ImagePlaneRowStep[0],
             ImagePlaneCorners(0, 1) + x * ImagePlaneColumnStep[1] + y * ImagePlaneRowStep[1],
             ImagePlaneCorners(0, 2) + x * ImagePlaneColumnStep[2] + y * ImagePlaneRowStep[2]};
    }
    d.y = std::fabs(d.y);
    const double elevation = AngleOfVector(std::sqrt(d.x * d.x + d.z * d.z), d.y);
    const bool suns = SunsPresent & 1;
    if (ColorRangeMode != 0 && suns) {
        // SunRelativeSkyColor adds one share for each sun, so the sum has to start from black.
        SetResult({});
        SunRelativeSkyColor(x, y);
    } else {
        // The map is read from its end at the horizon to its start overhead; an elevation of 30
        // degrees gives 1 - 0.5 = 0.5.
        SetResult(MapColour(BackgroundColorMap, 1 - std::sin(elevation)));
        if (suns) AddSunDiscs(x, y);
    }
    double cover = 0;
    if (BackgroundType == 2) {
        const Vec u = Normalized(d);
        SkyDirX = u.x, SkyDirY = u.y, SkyDirZ = u.z;
        cover = LayCloudLayers(ResultColorR, ResultColorG, ResultColorB);
    }
    if (suns && RainbowOn != 0) AddRainbow(x, y, elevation);
    // Squared, so thin fog hardly counts as cover: an amount of 0.5 adds 0.25.
    if (FogActive()) cover += fogAmount * fogAmount;
    if (SunDiscHit & 1) {
        LightRecord& sun = LightRecordTable[SunDiscLight];
        // SunWorkB counts the samples that fell on this sun's disc, and SunWorkA sums how much
        // cloud and fog covered them, at most 1 for each sample.
        sun.SunWorkB += 1;
        if (BackgroundType == 2 || FogActive()) sun.SunWorkA += std::min(cover, 1.0);
    }
    AddStars(x, y, cover);
    // Limited only at the end, because rainbows and stars both add light.
    ResultColorR = std::min(ResultColorR, 1.0);
    ResultColorG = std::min(ResultColorG, 1.0);
    ResultColorB = std::min(ResultColorB, 1.0);
}

void SunRelativeSkyColor(std::int16_t x, std::int16_t y) {
    const Vec v = SampleDirection(x, y);
    for (int s = 1; s <= SunCount; ++s) {
        const Sun sun = SunOf(s);
        const double w = AngleFromRim(sun, v);
        // The map's end lies at the rim and on the disc, its start at 180 degrees from the rim; 90
        // degrees reads the middle, t = 0.5.
        const Colour k = MapColour(BackgroundColorMap, 1 - std::max(w, 0.0) / 180);
        ResultColorR += k.r / SunCount;
        ResultColorG += k.g / SunCount;
        ResultColorB += k.b / SunCount;
        LayDisc(sun, x, y);
    }
}

void AddSunDiscs(std::int16_t x, std::int16_t y) {
    const Vec v = SampleDirection(x, y);
    for (int s = 1; s <= SunCount; ++s) {
        const Sun sun = SunOf(s);
        // Skips the glow as well as the disc. Rays are exempt, as they may point backwards.
        if (!IsRay(x, y) && sun.at.z <= 0) continue;  // behind the camera
        if (SunDistortionOn != 0) {
            // A filter of 0.01 to 1 becomes a peak strength k of 0.5 to 1.
            const double k = (SunDistortionFilter - 0.01) / 0.99 * 0.5 + 0.5;
            const double w = AngleFromRim(sun, v);
            // a goes from 0 at the rim to 1 where the glow ends. With SunDistortionAngle 0.1 the
            // glow reaches 18 degrees, so 9 degrees gives a = 0.5 and, with k = 1, g = 0.5.
            const double a = std::min(std::max(w, 0.0) / (SunDistortionAngle * 180), 1.0);
            if (a < 1) {
                const double g = (1 - a) * k;
                const Colour glow = MapColour(BackgroundColorMap, g);
                // Taking the larger value means the glow can brighten the sky but not darken it.
                ResultColorR = std::max(ResultColorR, (1 - g) * ResultColorR + g * glow.r);
                ResultColorG = std::max(ResultColorG, (1 - g) * ResultColorG + g * glow.g);
                ResultColorB = std::max(ResultColorB, (1 - g) * ResultColorB + g * glow.b);
            }
        }
        // Laid after the glow, so the disc covers it.
        LayDisc(sun, x, y);
    }
}

// Cuts the ray with the plane z = sz and compares the squared distance from the centre, which
// avoids a root. A ray parallel to the plane, or one that meets it at or behind its origin,
// misses. From the origin along (0.06, 0, 1) to a sun at (0, 0, 100), the offset is 6, a hit for
// r2 = 100.
bool RayHitsSunDisc(double sx, double sy, double sz, double ox, double oy, double oz, double dx, double dy,
                    double dz, double r2) {
    if (dz == 0) return false;
    const double t = (sz - oz) / dz;
    if (t <= 0) return false;
    const double px = ox + t * dx - sx, py = oy + t * dy - sy, pz = oz + t * dz - sz;
    return px * px + py * py + pz * pz < r2;
}

// cover means something only when the result is true: for a ray it is set to 1 before the test is
// made.
bool SunDiscCoverage(std::int16_t light, std::int16_t x, std::int16_t y, double radius, double& cover) {
    cover = 0;
    if (LightRecordTable[light].Visible == 0) return false;
    const double sx = LightPosition(light, 0), sy = LightPosition(light, 1), sz = LightPosition(light, 2);
    const double r2 = radius * radius;
    if (IsRay(x, y)) {
        cover = 1;
        return RayHitsSunDisc(sx, sy, sz, CurrentPointX, CurrentPointY, CurrentPointZ, RayDirX, RayDirY, RayDirZ,
                              r2);
    }
    auto hits = [&](double px, double py) {
        const Vec d = PixelDirection(px, py);
        return RayHitsSunDisc(sx, sy, sz, 0, 0, 0, d.x, d.y, d.z, r2);
    };
    // The four pixel corners settle most of the work cheaply; the 25-point grid is run only when
    // one to three of them hit.
    int corners = 0;
    for (double cx : {-0.5, 0.5})
        for (double cy : {-0.5, 0.5}) corners += hits(x + cx, y + cy);
    if (corners == 4) {
        cover = 1;
        return true;
    }
    if (corners == 0) return false;
    int grid = 0;
    // Steps of 0.25 span the whole pixel, corners included, so at least one point hits here. Ten
    // hits give a cover of 0.4.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) grid += hits(x - 0.5 + 0.25 * i, y - 0.5 + 0.25 * j);
    cover = grid / 25.0;
    return true;
}

void AddRainbow(std::int16_t x, std::int16_t y, double elevation) {
    if (RainbowIntensity <= 1e-9) return;
    const double e = elevation * RadiansToDegrees, top = RainbowHeight;
    if (e >= top) return;
    // Full strength up to three quarters of the height, then a smooth fall to nothing: with a
    // height of 40 the fade runs from 30 to 40 degrees.
    const double fade = e > 0.75 * top ? 1 - SmoothStep(0.75 * top, top, e) : 1;
    const Vec v = SampleDirection(x, y);
    // A caustic of 0 gives 64 and of 1 gives 254, which still fits the byte that BowColour stores.
    const int grey = static_cast<int>(std::floor(RainbowCaustic * 190)) + 64;
    for (int s = 1; s <= SunCount; ++s) {
        const Sun sun = SunOf(s);
        const double dot = Dot(sun.unit, v);
        if (!(dot < 0)) continue;  // looking towards the sun
        // A dot product of -1 is the point exactly opposite the sun, t = 0; -0.766 gives about 40
        // degrees, where the primary bow begins.
        const double t = SafeArcCos(std::fabs(dot)) * RadiansToDegrees;  // from the point opposite the sun
        const LightRecord& light = LightRecordTable[sun.light];
        // The limit is start plus width, 49 + 2.05. There is no lower limit, because AddBow also
        // fills the inside of the bow with grey.
        if (Rainbow2On != 0 && t <= 51.05)
            AddBow(Rainbow2ColorMap, t, 49, 2.05, RainbowIntensity * Rainbow2Intensity * fade, grey, light);
        if (t <= 42.105) AddBow(RainbowColorMap, t, 40, 2.105, RainbowIntensity * fade, grey, light);
    }
}
