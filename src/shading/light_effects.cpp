/*
 * Paints the glow, ring, star rays and lens-flare spots of the lights over the pixels already in
 * ImageBuffer. DrawOneLight projects a light, sets its effect colours, tests whether the eye sees
 * it and filters those colours before anything is drawn. The star goes into GlowLayer first,
 * DrawGlowAndRing raises the same layer and adds it to the picture, and the spots come last. The
 * colours, EffectScale, InShadow and GlowLayer are shared state that must be set afresh for each
 * light. DrawLightEffectsAtScale runs the drawing half alone for the preview.
 */
#include "shading/light_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "environment/environment_editors.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "materials/color_map.h"
#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/seeded_random.h"
#include "raytrace/field_rows.h"
#include "raytrace/ray_state.h"
#include "raytrace/raytrace_settings.h"
#include "raytrace/shadow_test.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "render/sky_frame.h"
#include "shading/effect_colors.h"
#include "shading/fog.h"
#include "shading/star_rays.h"
#include "tools/camera_services.h"
#include "ui/vector_angles.h"
#include "viewport/camera_space.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr int kFieldTestOnly = -1;  // RowInCurrentField only answers
constexpr double kLargestEffect = 16000;  // pixels
constexpr double kLargestSpotBase = 8000;

// While the light editor's preview draws: no projection, occlusion, fog, progress or cancel,
// and one scale for every size.
bool Previewing() { return LightEffectPreviewMode != 0; }
double PreviewScale = 0;  // pixels per unit of the light's sizes while previewing

bool StopAsked() { return !Previewing() && CancelMark == "Q"; }

bool FogActive() { return ((AtmosphericFogActive | GroundFogActive) & 1) != 0; }

// x and y must lie inside the picture, as nothing is checked here; the callers clip their loops
// first. With ImageWidth 640, pixel (2, 1) starts at byte 1926.
std::uint8_t& PixelByte(int x, int y, int channel) {
    return ImageBuffer[(static_cast<std::size_t>(y) * ImageWidth + x) * 3 + channel];
}

template <class T>
bool CoversPicture(const T& table) {
    return table.Upper(0) >= ImageWidth - 1 && table.Upper(1) >= ImageHeight - 1;
}

// Checked again by each public drawing function, since the tables are then indexed without further
// tests. The preview does not require the depth table, because GlowPixelCovered returns there
// before reading it.
bool PictureReady() {
    return ImageWidth > 0 && ImageHeight > 0 &&
           ImageBuffer.size() >= static_cast<std::size_t>(ImageWidth) * ImageHeight * 3 &&
           (Previewing() || CoversPicture(DepthBuffer)) && CoversPicture(GlowLayer);
}

int ToByte(double v) { return std::clamp(RoundToInt32(v), 0, 255); }

int Nint(double v) { return RoundToInt32(v); }

struct Rgb {
    int c[3];
};

Rgb LightBytes() { return {{EffectColorR, EffectColorG, EffectColorB}}; }
Rgb HaloBytes() { return {{EffectHaloColorR, EffectHaloColorG, EffectHaloColorB}}; }

// k of the halo colour and 1 - k of the light colour, as bytes.
Rgb Mix(double k, const Rgb& halo, const Rgb& light) {
    Rgb m{};
    for (int ch = 0; ch < 3; ++ch) m.c[ch] = ToByte(k * halo.c[ch] + (1 - k) * light.c[ch]);
    return m;
}

bool IsParallel(int light) { return LightKind[light] == 1; }

// Effect sizes in pixels per unit of the light's settings: the light's distance scale, its
// global scale and the projection at its depth.
double PixelScale(int light) {
    if (Previewing()) return PreviewScale;
    const double s = IsParallel(light) ? SunDistance : 1;
    // Needs EffectScale from SetEffectColours for the same light. For a light that is not
    // parallel, scale 1, FocalFactor 800 and depth 400 give 2 pixels per unit.
    return s * EffectScale * FocalFactor / LightPosition(light, 2);
}

// The light lies in front of the eye and inside the view pyramid widened by half.
bool InWidenedView(double x, double y, double z) {
    if (z < 10) return false;
    const double w = ViewHalfWidthRatio, h = ViewHalfHeightRatio;
    // The view ratios are shared state, so they are widened for this one call and put back before
    // returning. The extra half lets a light just outside the picture still throw its glow into
    // it.
    ViewHalfWidthRatio = w * 1.5, ViewHalfHeightRatio = h * 1.5;
    const int code = ViewClipCode(x, y, z);
    ViewHalfWidthRatio = w, ViewHalfHeightRatio = h;
    return code == 0;
}

// Writes the unfiltered colours, which PrepareFlareColors then multiplies in place; leaving this
// out for a light would give it the filtered colours of the one before.
void SetEffectColours(int light) {
    const LightRecord& rec = LightRecordTable[light];
    EffectColorR = static_cast<std::uint8_t>(ToByte(255.0 * rec.ColorR));
    EffectColorG = static_cast<std::uint8_t>(ToByte(255.0 * rec.ColorG));
    EffectColorB = static_cast<std::uint8_t>(ToByte(255.0 * rec.ColorB));
    EffectHaloColorR = static_cast<std::uint8_t>(ToByte(255.0 * rec.HaloColorR));
    EffectHaloColorG = static_cast<std::uint8_t>(ToByte(255.0 * rec.HaloColorG));
    EffectHaloColorB = static_cast<std::uint8_t>(ToByte(255.0 * rec.HaloColorB));
    EffectScale = rec.GlobalScale;
}

// Whether an object lies between the eye and the light; leaves InShadow and the filters of the
// transparent objects passed.
void TestVisibilityFromEye(std::int16_t light, double px, double py, double pz, double distance) {
    InShadow = 0;
    const double ex = px / distance, ey = py / distance, ez = pz / distance;
    SunDirX = ex, SunDirY = ey, SunDirZ = ez;
    LightDistance = distance;
    if (IsParallel(light)) {
        NearestHitMode = 1;
        ShadowRayX = ex, ShadowRayY = ey, ShadowRayZ = ez;
    } else {
        NearestHitMode = 0;
        ShadowRayX = px, ShadowRayY = py, ShadowRayZ = pz;
    }
    CurrentLight = light;
    RayDepth = 0;
    ShadowFilterCount = 0, ShadowFiltered = 0;
    HitObject = 0;
    CausticShadowOn = 0;
    if (ShadeMode == 2)
        ShadowTest();
    else
        LightOccludedFromCamera();
    ShadowRayX = px, ShadowRayY = py, ShadowRayZ = pz;
}

// A spot light shines away from the eye when the eye lies outside its cone.
bool EyeOutsideSpotCone(int light, double ex, double ey, double ez) {
    // The minus sign turns the eye-to-light direction round, so dot is the cosine between the
    // spot's axis and the way to the eye. With a SpotAngle of 60 the eye counts as inside up to 30
    // degrees.
    const double dot = -(ex * LightDirectionCamera(light, 0) + ey * LightDirectionCamera(light, 1) +
                         ez * LightDirectionCamera(light, 2));
    return std::fabs(SafeArcCos(dot)) * RadiansToDegrees > SpotAngle[light] / 2;
}

// Column 0 of LightSpots switches the spots on; the drawing code reads column 1 as their count, 2
// as the random seed and 3 as the strength in percent.
bool HasAnyEffect(int light) {
    const LightRecord& rec = LightRecordTable[light];
    return rec.Visible != 0 || rec.StarOn != 0 || rec.RingOn != 0 || LightSpots(light, 0) != 0;
}

// The star rays of a visible light into GlowLayer; returns the star's size in pixels.
int DrawLightStar(int light, double px, double py, double pz) {
    const LightRecord& rec = LightRecordTable[light];
    const int size = std::clamp(Nint(rec.StarSize * 2 * EffectScale), 1, 32767);
    double cx = px, cy = py, cz = pz;
    // A parallel light is slid along its line of sight to z = CameraZoom: it projects to the same
    // place, but its star size no longer depends on its depth.
    if (IsParallel(light)) cx = px * CameraZoom / pz, cy = py * CameraZoom / pz, cz = CameraZoom;
    DrawStarRays(static_cast<std::int16_t>(size), rec.StarCount, rec.StarIterations, rec.StarRandomOn,
                 rec.StarRandomSeed, rec.StarWidth, rec.StarAngle, cx, cy, cz);
    if (!(cz > 0)) return 0;
    return static_cast<int>(std::min(static_cast<double>(Nint(size * FocalFactor / cz)), kLargestEffect));
}

void DrawOneLight(std::int16_t light) {
    const LightRecord& rec = LightRecordTable[light];
    const double px = LightPosition(light, 0), py = LightPosition(light, 1), pz = LightPosition(light, 2);
    if (!InWidenedView(px, py, pz)) return;
    CurrentPointX = CurrentPointY = CurrentPointZ = 0;
    const double distance = std::sqrt(px * px + py * py + pz * pz);
    if (distance == 0) return;
    const int sx = Nint(px * FocalFactor / pz) + ProjCenterX;
    const int sy = ProjCenterY - Nint(py * FocalFactor / pz);
    SetEffectColours(light);
    TestVisibilityFromEye(light, px, py, pz, distance);
    // Must follow the visibility test, which collects the filters, and come before the drawing,
    // which reads the filtered colours.
    PrepareFlareColors();
    if (LightKind[light] == 3 && EyeOutsideSpotCone(light, px / distance, py / distance, pz / distance))
        InShadow = 1;
    // Kept in a local and written back before DrawGlowAndRing, so that calls in between cannot
    // change the verdict it reads from InShadow.
    const bool hidden = InShadow != 0;
    // A hidden light gets no star, ring or spots. Its glow appears only with VisibleBehindObject,
    // and then only on pixels where nothing nearer covers it.
    if (hidden && !(rec.Visible != 0 && (rec.Radius > 0 || rec.VisibleBehindObject != 0))) return;
    if (FogActive()) {
        std::uint8_t visible = 255;
        ApplyFogToLightEffect(light, distance, 0, 0, 0, px, py, pz, visible);
        if (visible == 0) return;
    }
    // Without this the star and glow of the light before would be painted again in the colours of
    // this one.
    GlowLayer.Fill(0);
    const int starPixels = rec.StarOn != 0 && !hidden ? DrawLightStar(light, px, py, pz) : 0;
    if (StopAsked()) return;
    InShadow = hidden ? 1 : 0;
    DrawGlowAndRing(light, sx, sy, starPixels);
    if (StopAsked()) return;
    if (LightSpots(light, 0) != 0 && !hidden) DrawLensFlareSpots(light, sx, sy);
}

// ---- Glow and ring ----

struct GlowSquare {
    double strength;  // I
    int glow, core;   // G, K
    bool visible;
    bool ring;
    double ringOuter, ringMiddle, ringHalf, ringInner;
    int half;  // Q
    bool hidden;
    bool parallel;
    double px, py, pz;
};

// The effect strength; a sun the sky saw covered by clouds or fog is dimmed by how much.
double EffectStrength(int light) {
    const LightRecord& rec = LightRecordTable[light];
    double strength = rec.LensFlareIntensity / 100.0;
    if (Previewing()) return strength;
    const bool sun = SunsPresent != 0 && IsParallel(light) && rec.IsSun != 0;
    const bool skyCovers = FogActive() || (BackgroundType == 2 && RenderFlags[0] != 0);
    if (sun && skyCovers && rec.SunWorkB > 0) strength *= 1 - rec.SunWorkA / rec.SunWorkB;
    return strength;
}

GlowSquare SetUpGlowSquare(int light, int starPixels) {
    const LightRecord& rec = LightRecordTable[light];
    GlowSquare g{};
    g.strength = EffectStrength(light);
    g.visible = rec.Visible != 0;
    const double scale = PixelScale(light);
    if (g.visible) {
        g.glow = static_cast<int>(std::min<double>(Nint(std::max(rec.Radius, rec.HaloRadius) * scale), kLargestEffect));
        g.core = static_cast<int>(std::min<double>(Nint(rec.Radius * scale), kLargestEffect));
    }
    g.ring = rec.RingOn != 0;
    int ringPixels = 0;
    if (g.ring) {
        g.ringOuter = std::min((rec.RingRadius + rec.RingWidth / 2.0) * scale, kLargestEffect);
        g.ringMiddle = std::min(rec.RingRadius * scale, kLargestEffect);
        g.ringHalf = g.ringOuter - g.ringMiddle;
        g.ringInner = std::max(0.0, std::min((rec.RingRadius - rec.RingWidth / 2.0) * scale, kLargestEffect));
        ringPixels = Nint(g.ringOuter);
    }
    // Glow and ring are radii but starPixels is a full width, hence the doubling: glow 40, ring 50
    // and star 120 give max(100, 120) = 120 and a half of 60.
    const int reach = Nint(std::max(2 * std::max(g.glow, ringPixels), starPixels));
    g.half = std::max(1, static_cast<int>(std::floor(reach / 2.0)));
    g.hidden = InShadow != 0;
    g.parallel = IsParallel(light);
    g.px = LightPosition(light, 0), g.py = LightPosition(light, 1), g.pz = LightPosition(light, 2);
    return g;
}

// Something nearer than the light lies at pixel (x, y): for a parallel light anything; for the
// others anything before the plane through the light square to the line of sight.
bool GlowPixelCovered(const GlowSquare& g, int x, int y) {
    if (Previewing()) return false;
    if (g.parallel) return DepthBuffer(x, y) < FarDistance;
    double nx = x - ProjCenterX, ny = ProjCenterY - y, nz = FocalFactor;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length == 0) return true;
    nx /= length, ny /= length, nz /= length;
    const double along = nx * g.px + ny * g.py + nz * g.pz;
    if (along == 0) return true;
    // Distance along this pixel's ray to that plane: a light at (0, 0, 100) and a ray with nz 0.8
    // give 10000 / 80 = 125. The depth it is compared with must therefore be measured along the
    // ray too.
    const double t = (g.px * g.px + g.py * g.py + g.pz * g.pz) / along;
    return DepthBuffer(x, y) <= Nint(t);
}

void RaiseGlow(int x, int y, double k, int w) {
    std::uint8_t& cell = GlowLayer(x, y);
    // A star value already in the cell counts with the share k, from nothing at k = 0 to its full
    // value at k = 1: cell 100, k 0.5 and w 120 give 170.
    cell = static_cast<std::uint8_t>(cell == 0 ? std::clamp(w, 0, 255) : std::clamp(Nint(cell * k) + w, 0, 255));
}

// The pixel's effect colour from the glow (and its GlowLayer share).
Rgb GlowColour(int light, const GlowSquare& g, int x, int y, double rho) {
    const LightRecord& rec = LightRecordTable[light];
    const Rgb lc = LightBytes(), hc = HaloBytes();
    // Outside the glow GlowLayer is left alone, so the colour returned here serves only what the
    // star or a plain ring puts there. Without a glow it runs from the light colour in the middle
    // to the halo colour at the edge.
    if (!g.visible || rho >= g.glow) {
        if (!g.visible && rho < g.half) return Mix(std::sqrt(rho / g.half), hc, lc);
        if (g.visible && g.core == g.glow && g.glow < g.half && rho < g.half)
            return Mix(std::sqrt((rho - g.glow) / (g.half - g.glow)), hc, lc);
        return hc;
    }
    const bool covered = GlowPixelCovered(g, x, y);
    const bool seen = !covered && (!g.hidden || rec.VisibleBehindObject != 0);
    if (seen) {
        if (rho < g.core) {
            GlowLayer(x, y) = 255;
            return lc;
        }
        // rho is at least core and below glow here, so the divisor is positive. Core 10, glow 50
        // and rho 20 give sqrt(10 / 40) = 0.5.
        const double k = std::sqrt((rho - g.core) / (g.glow - g.core));
        // The preview shows a rainbow halo's band at a strength that grows outward.
        const bool rainbow = Previewing() && rec.HaloColorType != 0;
        RaiseGlow(x, y, k, Nint((rainbow ? std::pow(0.75, 1 - k) : 1 - k) * 255));
        return Mix(k, hc, lc);
    }
    if (covered && !g.hidden) {
        // The glow shines over the nearer object, softer and without its core.
        const double k = std::sqrt(rho / g.glow);
        const int w = rec.HaloColorType != 0 ? Nint(std::pow(1 - k, 0.75) * 255) : Nint((1 - k) * 255);
        RaiseGlow(x, y, k, w);
        return g.core == g.glow && rho < g.core ? lc : Mix(k, hc, lc);
    }
    return hc;
}

// The halo's colours from HaloColorMap outside the core.
void ApplyHaloColours(const GlowSquare& g, double rho, Rgb& c) {
    if (!(rho > g.core) || g.half <= g.core) return;
    double q = (rho - g.core) / (g.half - g.core);
    if (Previewing()) q = std::min(q, 1.0);  // the corners of the square lie beyond its half size
    std::uint8_t m[3];
    ColorMapLookup(HaloColorMap, q, m[0], m[1], m[2]);
    const Rgb lc = LightBytes(), hc = HaloBytes();
    // With q 0.5, halo 200, map 255 and light 100 this gives 100 + 50 = 150. Near the core the
    // light colour wins.
    for (int ch = 0; ch < 3; ++ch) c.c[ch] = ToByte(q / 255 * hc.c[ch] * m[ch] + (1 - q) * lc.c[ch]);
}

bool InRing(const GlowSquare& g, double rho) {
    // Both bounds are strict, so inside the ring outer exceeds inner and AddColouredRing can
    // divide by the difference.
    return g.ring && !g.hidden && g.ringInner < rho && rho < g.ringOuter;
}

void RaisePlainRing(const GlowSquare& g, int x, int y, double rho) {
    if (!(g.ringHalf > 0)) return;
    // The factor 1.33 clips to a flat top around the middle of the ring; at half of ringHalf from
    // the middle a is 0.665.
    const double a = std::min(1.0, 1.33 * (1 - std::fabs(rho - g.ringMiddle) / g.ringHalf));
    std::uint8_t& cell = GlowLayer(x, y);
    // The ring is averaged with the cell and the larger value stays, so a ring cannot darken the
    // glow: cell 0 with a ring of 255 gives 127, while cell 200 with a ring of 100 stays 200.
    const int mixed = static_cast<int>(std::floor((cell + Nint(255 * a)) / 2.0));
    cell = static_cast<std::uint8_t>(std::clamp(std::max<int>(cell, mixed), 0, 255));
}

void AddColouredRing(const GlowSquare& g, int x, int y, double rho) {
    const double q = (rho - g.ringInner) / (g.ringOuter - g.ringInner);
    std::uint8_t m[3];
    ColorMapLookup(RingColorMap, q, m[0], m[1], m[2]);
    const Rgb lc = LightBytes(), hc = HaloBytes();
    for (int ch = 0; ch < 3; ++ch) {
        std::uint8_t& px = PixelByte(x, y, ch);
        const int add = Nint((0.34 * hc.c[ch] + 0.66 * lc.c[ch]) * m[ch] * g.strength * 0.33 / 255);
        px = static_cast<std::uint8_t>(std::clamp(add + px, 0, 255));
    }
}

// GlowColour and a plain ring must raise GlowLayer before the cell is read, as the cell is painted
// once with a single colour. The coloured ring comes afterwards, because it adds its own colours
// straight to the pixel.
void GlowPixel(int light, const GlowSquare& g, int x, int y, int sx, int sy) {
    const LightRecord& rec = LightRecordTable[light];
    const double rho = std::hypot(x - sx, y - sy);
    Rgb c = GlowColour(light, g, x, y, rho);
    if (rec.HaloColorType != 0) ApplyHaloColours(g, rho, c);
    const bool ring = InRing(g, rho);
    if (ring && rec.RingColorType == 0) RaisePlainRing(g, x, y, rho);
    const std::uint8_t glow = GlowLayer(x, y);
    if (glow != 0) {
        const double alpha = glow / 255.0 * g.strength;
        for (int ch = 0; ch < 3; ++ch) {
            std::uint8_t& px = PixelByte(x, y, ch);
            px = static_cast<std::uint8_t>(ToByte(c.c[ch] * alpha + px));
        }
    }
    if (ring && rec.RingColorType != 0) AddColouredRing(g, x, y, rho);
}

// ---- Lens-flare spots ----

const ColorMapRecord& SpotMap(int light, double sizeFactor, bool& rainbow) {
    const std::uint8_t type = LightRecordTable[light].SpotsType;
    rainbow = false;
    if (sizeFactor < 0.2) return FlareColorMap2;
    if (type == 1 || (type == 2 && sizeFactor > 0.66)) {
        rainbow = true;
        return FlareColorMap3;
    }
    return FlareColorMap1;
}

}  // namespace

void DrawLightEffects() {
    if (!PictureReady()) return;
    for (int k = 1; k <= LightCount; ++k) {
        if (StopAsked()) break;
        const std::int16_t light = LightList[k];
        if (LightOn[light] == 0 || LightKind[light] < 1 || !HasAnyEffect(light)) continue;
        DrawOneLight(light);
    }
}

// Run it once after SetEffectColours: it overwrites the bytes, so a second call would filter
// twice. A byte of 200 behind two filters of 0.5 becomes 50.
void PrepareFlareColors() {
    if ((ShadowFiltered & 1) == 0) return;
    std::uint8_t* bytes[6] = {&EffectColorR,     &EffectColorG,     &EffectColorB,
                              &EffectHaloColorR, &EffectHaloColorG, &EffectHaloColorB};
    for (int i = 0; i < 6; ++i) {
        double v = *bytes[i] / 255.0;
        for (int e = 1; e <= ShadowFilterCount; ++e) v *= ShadowFilterColor(e, i % 3);
        *bytes[i] = static_cast<std::uint8_t>(ToByte(255 * v));
    }
}

// Expects the effect colours, EffectScale, InShadow and a GlowLayer holding this light's star or
// zeros. The light may lie outside the picture; the clipped ranges are then partly or wholly
// empty.
void DrawGlowAndRing(std::int16_t light, int sx, int sy, int starPixels) {
    if (!PictureReady()) return;
    const GlowSquare g = SetUpGlowSquare(light, starPixels);
    const int x0 = std::max(0, sx - g.half), x1 = std::min(sx + g.half, ImageWidth - 1);
    const int y0 = std::max(0, sy - g.half), y1 = std::min(sy + g.half, ImageHeight - 1);
    for (int y = y0; y <= y1; ++y) {
        if (Previewing()) {
            for (int x = x0; x <= x1; ++x) GlowPixel(light, g, x, y, sx, sy);
            continue;
        }
        if (!RowInCurrentField(y, kFieldTestOnly)) continue;
        for (int x = x0; x <= x1; ++x) GlowPixel(light, g, x, y, sx, sy);
        DrawRenderImage(y);
        UpdateRenderProgress(y);
        if (StopAsked()) return;
    }
}

void DrawLensFlareSpots(std::int16_t light, int sx, int sy) {
    if (!PictureReady()) return;
    // The spots run along the line from the light through the picture's centre. It starts one
    // length before the light and spans four, so the light is at t = length and the centre at 2 *
    // length. In a 640 by 480 picture a light at (220, 240) starts it at (120, 240).
    const double dx = ImageWidth / 2.0 - sx, dy = ImageHeight / 2.0 - sy;
    const double ox = sx - dx, oy = sy - dy;
    const double length = std::sqrt(dx * dx + dy * dy);
    double ux = dx, uy = dy, span = 0;
    if (length != 0) ux = dx / length, uy = dy / length, span = 4 * length;
    // The stored seed gives the same spots at each drawing. A spot takes two numbers here and
    // three in DrawFlareSpot; changing that number alters the spots after it.
    SeedRandom(LightSpots(light, 2));
    const int count = LightSpots(light, 1);
    if (count == 0) return;
    const double step = span / count;
    const double base = std::min<double>(
        Nint(LightRecordTable[light].SpotsSize * PixelScale(light) / 2), kLargestSpotBase);
    for (int w = 0; w < count; ++w) {
        const double r1 = RandomUnit(), r2 = RandomUnit();
        double t = (w - 0.5 + r1) * step;
        // With length 100 and step 50, a t above 50 jumps by 100, which leaves the stretch from 50
        // to 150 around the light free.
        if (t > length - step) t += 2 * step;  // no spot sits on the light itself
        const int cx = Nint(ox + ux * t), cy = Nint(oy + uy * t);
        const double sizeFactor = std::min(1.0, static_cast<double>(w) / count + 0.5) * (r2 + 0.05);
        const int r = std::max(1, Nint(sizeFactor * base));
        DrawFlareSpot(light, cx, cy, r, sizeFactor);
        if (StopAsked()) return;
    }
}

void DrawFlareSpot(std::int16_t light, int cx, int cy, int r, double sizeFactor) {
    if (!PictureReady()) return;
    const int reach = 2 * r;
    const int x0 = std::max(0, cx - reach), x1 = std::min(cx + reach, ImageWidth - 1);
    const int y0 = std::max(0, cy - reach), y1 = std::min(cy + reach, ImageHeight - 1);
    const double strength = sizeFactor < 0.2 ? 1 : LightSpots(light, 3) / 100.0;
    const Rgb lc = LightBytes(), hc = HaloBytes();
    int spot[3];
    for (int ch = 0; ch < 3; ++ch) {
        const double a = 1 - 0.9 * RandomUnit();
        spot[ch] = Nint((a * lc.c[ch] + (1 - a) * hc.c[ch]) * strength);
    }
    bool rainbow = false;
    const ColorMapRecord& map = SpotMap(light, sizeFactor, rainbow);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double rho = std::hypot(x - cx, y - cy);
            if (rho > reach) continue;
            std::uint8_t m[3];
            ColorMapLookup(map, rho / reach, m[0], m[1], m[2]);
            for (int ch = 0; ch < 3; ++ch) {
                std::uint8_t& px = PixelByte(x, y, ch);
                // The divisor 510 is twice 255, so a rainbow spot has half strength: map 255 and
                // spot 200 add 100, against 200 for the plain kind.
                const int add = rainbow ? Nint(m[ch] * spot[ch] / 510.0) : Nint(m[0] / 255.0 * spot[ch]);
                px = static_cast<std::uint8_t>(std::clamp(px + add, 0, 255));
            }
        }
        if (Previewing()) continue;
        if (RowInCurrentField(y, kFieldTestOnly)) DrawRenderImage(y);
        UpdateRenderProgress(0);
        if (StopAsked()) return;
    }
}

// Does nothing unless LightEffectPreviewMode is set. sx and sy place the glow and spots in pixels,
// while ox and oy place the star in camera space.
void DrawLightEffectsAtScale(std::int16_t light, int sx, int sy, double ox, double oy, double scale) {
    if (!Previewing() || !PictureReady()) return;
    const LightRecord& rec = LightRecordTable[light];
    PreviewScale = scale;
    SetEffectColours(light);
    // No visibility test runs here, and a value left in InShadow would drop the ring and could
    // drop the glow.
    InShadow = 0;
    GlowLayer.Fill(0);
    int starPixels = 0;
    if (rec.StarOn != 0) {
        // In the plane z = FocalFactor a camera-space unit is one pixel.
        starPixels = std::clamp(Nint(2 * rec.StarSize * scale), 1, 32767);
        DrawStarRays(static_cast<std::int16_t>(starPixels), rec.StarCount, rec.StarIterations, rec.StarRandomOn,
                     rec.StarRandomSeed, rec.StarWidth, rec.StarAngle, ox, oy, FocalFactor);
    }
    DrawGlowAndRing(light, sx, sy, starPixels);
    if (LightSpots(light, 0) != 0) DrawLensFlareSpots(light, sx, sy);
    PreviewScale = 0;
}
