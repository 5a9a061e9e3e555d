#include "shading/fog.h"

#include <algorithm>
#include <cmath>

#include "environment/light_defaults.h"
#include "environment/sky_tables.h"
#include "environment/sky_values.h"
#include "model/builtin_tables.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/vector.h"
#include "raytrace/ray_state.h"
#include "render/sky_frame.h"
#include "shading/effect_colors.h"
#include "shading/fog_light.h"
#include "shading/point_shading.h"
#include "shading/value_noise.h"
#include "tools/tool_services.h"
#include "ui/vector_angles.h"

namespace {

constexpr double Opaque = 0.9961;               // a fog factor from here on hides what lies behind
constexpr double TransmittanceCutOff = 0.0039;  // the march ends when less gets through
constexpr double HazeAboveTop = 0.0000190735;   // haze weight above AtmosphereFogHeight, never 0
constexpr double Tiny = 1e-9;
constexpr int OutwardDirectionLimit = 101;  // samples per march that get an outward direction
constexpr double OctaveFactor = 3.5;
constexpr double GradientOffset = 100;  // world units

struct Vec {
    double x = 0, y = 0, z = 0;
};

Vec operator+(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double s, const Vec& a) { return {s * a.x, s * a.y, s * a.z}; }

Vec Normalized(Vec v) {
    NormalizeVector(v.x, v.y, v.z);
    return v;
}

// w_k = sum_j CameraMatrix(k, j) c_j + camera position k.
Vec ToWorld(const Vec& c) {
    const Matrix3& m = CameraMatrix;
    return {m(1, 1) * c.x + m(1, 2) * c.y + m(1, 3) * c.z + CameraPositionX,
            m(2, 1) * c.x + m(2, 2) * c.y + m(2, 3) * c.z + CameraPositionY,
            m(3, 1) * c.x + m(3, 2) * c.y + m(3, 3) * c.z + CameraPositionZ};
}

struct FogResult {
    double f = 0, r = 0, g = 0, b = 0;
};

// f over a homogeneous stretch of length l with density delta per unit: 1 - (1 - delta)^l. A
// density from a file may be out of range: at least 1 per unit hides everything, none or less
// lets everything through.
double StretchFactor(double delta, double l) { return 1 - std::pow(1 - std::clamp(delta, 0.0, 1.0), l); }

// A segment can be measured when its length and its ends are finite numbers; one that cannot
// (a ray gone to NaN on its way) is given no fog rather than a NaN that would spread into the
// picture.
bool Measurable(double length) { return std::isfinite(length) && length >= 0; }
bool Measurable(double length, const Vec& a, const Vec& b) {
    return Measurable(length) && std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) && std::isfinite(b.x) &&
           std::isfinite(b.y) && std::isfinite(b.z);
}

// Rule T1: the factor the red fade gives one channel behind fog f.
double RedFade(double f, double fadeChannel) {
    const double r = AtmosphereDensity;
    return f * (r * fadeChannel + 1 - r) + (1 - f);
}

// The red fade (T1) and then the blue fade (T2) on a fog result; true when the
// blue fade was added.
bool TintFog(FogResult& fog) {
    if (!(AtmosphereTintActive & 1)) return false;
    if (AtmosphereFrOn != 0) {
        fog.r *= RedFade(fog.f, AtmosphereRedColorR);
        fog.g *= RedFade(fog.f, AtmosphereRedColorG);
        fog.b *= RedFade(fog.f, AtmosphereRedColorB);
    }
    if (AtmosphereFbOn == 0) return false;
    fog.r += fog.f * AtmosphereBlueColorR * AtmosphereFb;
    fog.g += fog.f * AtmosphereBlueColorG * AtmosphereFb;
    fog.b += fog.f * AtmosphereBlueColorB * AtmosphereFb;
    return true;
}

bool RedFadeApplies() { return (AtmosphereTintActive & 1) && AtmosphereFrOn != 0; }

void ClampColour(FogResult& fog) {
    fog.r = std::min(fog.r, 1.0);
    fog.g = std::min(fog.g, 1.0);
    fog.b = std::min(fog.b, 1.0);
}

// ---- Haze ----

// Height weight of the haze over a stretch from lo to hi: 1 below the band
// AtmosphereFogGroundHeight (AG) .. AtmosphereFogHeight (AH), falling linearly
// through it, HazeAboveTop above it; the mean over the parts of the stretch.
double HazeHeightWeight(double lo, double hi) {
    const double ag = AtmosphereFogGroundHeight, ah = AtmosphereFogHeight;
    if (lo >= ah && hi >= ah) return HazeAboveTop;
    if (ag <= lo && lo <= ah && ag <= hi && hi <= ah)
        return std::max(HazeAboveTop, ((ah - lo) + (ah - hi)) / (2 * (ah - ag)));
    if (lo <= ag && hi <= ag) return 1;
    if (lo <= ag && ag < hi && hi <= ah) {
        const double u = (hi - ag) / (hi - lo);
        return u * ((ah - hi) / (ah - ag) + 1) / 2 + (1 - u);
    }
    if (ag <= lo && lo <= ah && ah <= hi) {
        const double inside = std::max(HazeAboveTop, (ah - lo) / (ah - ag) / 2);
        const double u = (hi - ah) / (hi - lo);
        return (1 - u) * inside + u * HazeAboveTop;
    }
    // From below the band to above it.
    const double above = (hi - ah) / (hi - lo);
    const double band = (hi - ag) / (hi - lo) - above;
    return above * HazeAboveTop + band * 0.5 + (1 - band - above);
}

// The haze between the world heights h0 and h1 over the length given; returns
// the height weight.
double HazeBetweenHeights(double h0, double h1, double length, FogResult& fog) {
    fog = FogResult{};
    if (!Measurable(length) || !std::isfinite(h0) || !std::isfinite(h1)) return 0;
    const double top = WorldLimit + 1.0;
    double l = length;
    if (h0 > top && h1 > top) return 0;
    if (h0 <= top && h1 > top) l = length * (top - h0) / (h1 - h0);
    if (h0 > top && h1 <= top) l = length * (1 - (top - h0) / (h1 - h0));
    const double lo = std::min(h0, h1), hi = std::min(std::max(h0, h1), top);
    const double k = HazeHeightWeight(lo, hi);
    const double delta = 0.005 * AtmosphereFogDensity * AtmosphereFogDensity * k;
    fog.f = StretchFactor(delta, l);
    fog.r = fog.f * FogColorR;
    fog.g = fog.f * FogColorG;
    fog.b = fog.f * FogColorB;
    if (TintFog(fog)) ClampColour(fog);
    return k;
}

// ---- Ground fog ----

enum class LayerCase { Inside, Above, Leaving, Entering };

// The segment in world space against the layer top H.
struct Segment {
    Vec c0, c1;  // camera space
    Vec w0, w1;  // world space (x and z only for volumetric fog)
    double length = 0;
    LayerCase where = LayerCase::Inside;
    double s = 0;        // share of the segment before the layer top (leaving, entering)
    double inLayer = 0;  // length inside the layer
};

void ClassifyAgainstLayer(Segment& seg) {
    const double top = GroundFogHeight;
    const double y0 = seg.w0.y, y1 = seg.w1.y;
    const bool in0 = y0 <= top, in1 = y1 <= top;
    if (in0 && in1) {
        seg.where = LayerCase::Inside;
        seg.inLayer = seg.length;
    } else if (!in0 && !in1) {
        seg.where = LayerCase::Above;
        seg.inLayer = 0;
    } else {
        seg.s = (top - y0) / (y1 - y0);
        seg.where = in0 ? LayerCase::Leaving : LayerCase::Entering;
        seg.inLayer = in0 ? seg.s * seg.length : seg.length - seg.s * seg.length;
    }
}

// Where the animated fog has moved: it rises, or drifts with the wind of the
// first cloud layer, or both.
struct FogMotion {
    double rise = 0, driftX = 0, driftZ = 0;
};

FogMotion CurrentFogMotion() {
    FogMotion m;
    if (GroundFogAnimOn == 0) return m;
    const double t = GroundFogAnimOffset * FrameRateFactor();
    if (GroundFogAnimMode == 0 || GroundFogAnimMode == 2) m.rise = 0.33 * t;
    if (GroundFogAnimMode == 1 || GroundFogAnimMode == 2) {
        const double direction = CloudLayerTable.empty() ? 0.0 : CloudLayerTable[0].Direction;
        const double theta = -(direction + 180) * DegreesToRadians;
        m.driftX = std::cos(theta) * t;
        m.driftZ = -std::sin(theta) * t;
    }
    return m;
}

void HomogeneousGroundFog(const Segment& seg, FogResult& fog) {
    const double top = GroundFogHeight, ground = GroundFogGroundHeight, thickness = top - ground;
    const double y0 = seg.w0.y, y1 = seg.w1.y;
    // Thinning: 1 at the ground height down, 0 at the top, the mean over the stretch.
    double k = 1;
    if (GroundFogGroundHeightOn != 0 && thickness > 0) {
        const double lo = std::min(y0, y1), hi = std::min(std::max(y0, y1), top);
        if (hi <= ground) {
            k = 1;
        } else if (lo >= ground) {
            k = ((top - lo) + (top - hi)) / (2 * thickness);
        } else {
            const double u = (hi - ground) / (hi - lo);
            k = (1 - u) + u * ((top - hi) / thickness + 1) / 2;
        }
    }
    double delta = 0.005 * GroundFogDensity * k;
    if (AtmosphericFogActive & 1) {
        // The haze inside the layer joins the density, weighted by its own height weight.
        double a = y0, b = y1;
        if (seg.where == LayerCase::Leaving) b = top;
        if (seg.where == LayerCase::Entering) a = top;
        FogResult dropped;
        const double kh = HazeBetweenHeights(a, b, seg.inLayer, dropped);
        k = (kh + k) / 2;
        delta = (0.005 * GroundFogDensity + 0.005 * AtmosphereFogDensity * AtmosphereFogDensity) * k;
    }
    fog.f = StretchFactor(delta, seg.inLayer);
    fog.r = fog.f * FogColorR;
    fog.g = fog.f * FogColorG;
    fog.b = fog.f * FogColorB;
}

double FogNoise(double k, const Vec& p) { return Noise3DLinear(BackgroundObject, k * p.x, k * p.y, k * p.z); }

// The mean of the first three octaves of the fog's noise at p, mapped to 0..1.
double ThreeOctaveValue(const Vec& p) {
    const double k0 = 0.01 * GroundFogVolScale;
    const double a2 = NoiseOctaveAmplitudes[2], a3 = NoiseOctaveAmplitudes[3];
    const double sum =
        FogNoise(k0, p) + a2 * FogNoise(OctaveFactor * k0, p) + a3 * FogNoise(OctaveFactor * OctaveFactor * k0, p);
    return (sum / (1 + a2 + a3) + 1) / 2;
}

// Roughly where the fog thins around q: the drop of the noise 100 units back
// along each axis from the sample's own value base.
Vec OutwardDirection(const Vec& q, double base) {
    Vec g;
    g.x = ThreeOctaveValue({q.x - GradientOffset, q.y, q.z}) - base;
    g.y = ThreeOctaveValue({q.x, q.y - GradientOffset, q.z}) - base;
    g.z = ThreeOctaveValue({q.x, q.y, q.z - GradientOffset}) - base;
    return g;
}

// Fractal sum over GroundFogVolIterate octaves, divided by the sum of its weights.
double FractalNoise(const Vec& q) {
    double k0 = 0.01 * GroundFogVolScale;
    double sum = FogNoise(k0, q), weight = 1;
    const int last = LastNoiseOctave(GroundFogVolIterate);
    for (int o = 2; o <= last; ++o) {
        k0 *= OctaveFactor;
        sum += NoiseOctaveAmplitudes[o] * FogNoise(k0, q);
        weight += NoiseOctaveAmplitudes[o];
    }
    return sum / weight;
}

// Haze weight at one height of the march.
double HazeWeightAt(double y) {
    const double ag = AtmosphereFogGroundHeight, ah = AtmosphereFogHeight;
    if (y <= ag) return 1;
    if (y <= ah) return (y - ah) / (ag - ah);
    return HazeAboveTop;
}

// March of the noise fog front to back through the layer with steps growing by
// 1.01. Each sample of density d adds its light (lit or flat fog colour) times
// the transmittance tau and lets 1 - d through; f = 1 - tau at the end.
void VolumetricGroundFog(const Segment& seg, const FogMotion& motion, FogResult& fog) {
    const bool lit = FogShadeOn != 0;
    const double top = GroundFogHeight, ground = GroundFogGroundHeight, thickness = top - ground;
    // The quality is 0..1 in the editor but unchecked in files; outside that
    // range the first step would be 0 or negative and the march would never end.
    double quality = GroundFogVolQuality;
    if (!(quality >= 0)) quality = 0;
    if (quality > 1) quality = 1;
    double step = (1.01 - quality) * 99 + 1;
    double weight = 0.02 * GroundFogDensity * step;  // the first sample weighs double
    const double cut = ((GroundFogVolThinOut - 0.01) / 0.99) * -1.2 + 1;
    const bool entering = seg.where == LayerCase::Entering;

    Vec sampleDir;  // camera space, for the light of the samples
    if (lit) {
        const Vec dc = seg.c1 - seg.c0;
        Vec p{FogSamplePointX, FogSamplePointY, FogSamplePointZ};
        if (entering) p = p + seg.s * dc;
        sampleDir = Normalized(dc);
        p = p + step * sampleDir;
        FogSamplePointX = p.x, FogSamplePointY = p.y, FogSamplePointZ = p.z;
    }
    const Vec dw = seg.w1 - seg.w0;
    const Vec start = entering ? seg.w0 + seg.s * dw : seg.w0;
    const Vec dir = Normalized(dw);
    Vec pos = start + step * dir;
    double travelled = step, tau = 1;
    int directions = 0;
    const double turbulence = GroundFogVolTurbulence;
    const double hazeDensity = 0.005 * AtmosphereFogDensity * AtmosphereFogDensity;

    while (travelled < seg.inLayer && pos.y < top) {
        Vec q{pos.x + motion.driftX, pos.y - motion.rise, pos.z + motion.driftZ};
        if (turbulence > 0.01) {
            const double a = -0.1 - turbulence;
            const Vec p{q.x + a * motion.driftX, q.y + a * motion.rise, q.z + a * motion.driftZ};
            const double n = FogNoise(0.01 * GroundFogVolScale, p) * turbulence * 100;
            q = {q.x + n, q.y + n, q.z + n};
        }
        const double mean = FractalNoise(q);
        const double base = (mean + 1) / 2;
        double d = mean + cut;
        if (d > Tiny) {
            d = d / (cut + 1) * weight;
            if (GroundFogGroundHeightOn != 0 && thickness > 0 && pos.y > ground) d *= 1 - (pos.y - ground) / thickness;
        }
        if (d > Tiny) {
            d = std::min(d, 1.0);
            if (!lit) {
                fog.r += tau * d * FogColorR;
                fog.g += tau * d * FogColorG;
                fog.b += tau * d * FogColorB;
            } else {
                double lr, lg, lb;
                if (directions >= OutwardDirectionLimit || d / weight < 0.25) {
                    ShadeFogSample(d, 0, 0, 0, lr, lg, lb, false);
                } else {
                    ++directions;
                    const Vec g = OutwardDirection(q, base);
                    ShadeFogSample(d, g.x, g.y, g.z, lr, lg, lb, true);
                }
                fog.r += tau * lr;
                fog.g += tau * lg;
                fog.b += tau * lb;
            }
            tau *= 1 - d;
            if (tau < TransmittanceCutOff) break;
        }
        if (AtmosphericFogActive & 1) {
            const double a = std::min(hazeDensity * step * HazeWeightAt(pos.y), 1.0);
            fog.r += tau * a * FogColorR;
            fog.g += tau * a * FogColorG;
            fog.b += tau * a * FogColorB;
            tau *= 1 - a;
            if (tau < TransmittanceCutOff) break;
        }
        travelled += step;
        pos = pos + step * dir;
        if (lit) {
            FogSamplePointX += step * sampleDir.x;
            FogSamplePointY += step * sampleDir.y;
            FogSamplePointZ += step * sampleDir.z;
        }
        step *= 1.01;
        weight = 0.01 * GroundFogDensity * step;
    }
    fog.f = 1 - tau;
}

// The haze outside the layer, put behind (leaving) or in front of (entering)
// the ground fog; above the layer it is the whole answer.
void CombineWithHaze(const Segment& seg, FogResult& fog) {
    const double top = GroundFogHeight, rest = seg.length - seg.inLayer;
    FogResult haze;
    switch (seg.where) {
        case LayerCase::Above:
            HazeBetweenHeights(seg.w0.y, seg.w1.y, seg.length, fog);
            break;
        case LayerCase::Leaving:
            if (fog.f >= Opaque) break;
            HazeBetweenHeights(top, seg.w1.y, rest, haze);
            fog.r += haze.r * (1 - fog.f);
            fog.g += haze.g * (1 - fog.f);
            fog.b += haze.b * (1 - fog.f);
            fog.f = 1 - (1 - haze.f) * (1 - fog.f);
            break;
        case LayerCase::Entering:
            HazeBetweenHeights(seg.w0.y, top, rest, haze);
            if (haze.f >= Opaque) {
                fog = haze;
                break;
            }
            fog.r = haze.r + (1 - haze.f) * fog.r;
            fog.g = haze.g + (1 - haze.f) * fog.g;
            fog.b = haze.b + (1 - haze.f) * fog.b;
            fog.f = 1 - (1 - haze.f) * (1 - fog.f);
            break;
        case LayerCase::Inside:
            break;  // the haze is part of the density already
    }
}

FogResult GroundFogOfSegment(double length, const Vec& p0, const Vec& p1) {
    FogResult fog;
    Segment seg{p0, p1, ToWorld(p0), ToWorld(p1), length};
    if (!Measurable(length, seg.w0, seg.w1)) return fog;
    const FogMotion motion = CurrentFogMotion();
    if (FogShadeOn != 0 && GroundFogVolumetricOn != 0) {
        FogSamplePointX = p0.x, FogSamplePointY = p0.y, FogSamplePointZ = p0.z;
    }
    ClassifyAgainstLayer(seg);
    if (seg.where != LayerCase::Above) {
        if (GroundFogVolumetricOn != 0)
            VolumetricGroundFog(seg, motion, fog);
        else
            HomogeneousGroundFog(seg, fog);
        TintFog(fog);
    }
    if (AtmosphericFogActive & 1) CombineWithHaze(seg, fog);
    ClampColour(fog);
    return fog;
}

// The fog of a segment as the renderers and the effects ask for it: ground
// fog (with haze) when the frame has it, else haze alone, else none.
FogResult FogOfSegment(double length, const Vec& p0, const Vec& p1) {
    FogResult fog;
    if (GroundFogActive & 1) {
        fog = GroundFogOfSegment(length, p0, p1);
    } else if (AtmosphericFogActive & 1) {
        HazeAlongRay(1, fog.f, length, p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, fog.r, fog.g, fog.b);
    }
    return fog;
}

// Switches FogShadeOn off for an effect that needs only the fog factor, and
// puts back what it found on every way out.
class UnlitFog {
public:
    UnlitFog() : saved_(FogShadeOn) { FogShadeOn = 0; }
    ~UnlitFog() { FogShadeOn = saved_; }
    UnlitFog(const UnlitFog&) = delete;
    UnlitFog& operator=(const UnlitFog&) = delete;

private:
    std::int16_t saved_;
};

std::uint8_t ToByte(double v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<std::uint8_t>(std::nearbyint(v));
}

// Red fade and then dimming of effect colour bytes, each step rounded to bytes.
void FadeEffectBytes(double f, bool dim, std::uint8_t* const* bytes, const double* fadeColour, int count) {
    for (int i = 0; i < count; ++i) {
        std::uint8_t& b = *bytes[i];
        if (RedFadeApplies()) b = ToByte(b * RedFade(f, fadeColour[i % 3]));
        if (dim) b = ToByte(b * (1 - f));
    }
}

}  // namespace

void FogAlongRay(double& f, double length, double x0, double y0, double z0, double x1, double y1, double z1, double& R,
                 double& G, double& B) {
    const FogResult fog = GroundFogOfSegment(length, {x0, y0, z0}, {x1, y1, z1});
    f = fog.f, R = fog.r, G = fog.g, B = fog.b;
}

double HazeAlongRay(int flags, double& f, double length, double x0, double y0, double z0, double x1, double y1,
                    double z1, double& R, double& G, double& B) {
    double h0 = y0, h1 = y1;
    if (flags & 1) {
        h0 = ToWorld({x0, y0, z0}).y;
        h1 = ToWorld({x1, y1, z1}).y;
    }
    FogResult fog;
    const double k = HazeBetweenHeights(h0, h1, length, fog);
    f = fog.f, R = fog.r, G = fog.g, B = fog.b;
    return k;
}

void BlendFogColor(double f, double& R, double& G, double& B, double fogR, double fogG, double fogB) {
    if (!(f > 0)) return;
    if (f >= Opaque) {
        R = fogR, G = fogG, B = fogB;
        return;
    }
    const double g = 1 - f;
    // With the red fade the colour behind is tinted too: g C (g + f (r fade + 1 - r)).
    auto behind = [&](double c, double fade) { return RedFadeApplies() ? g * c * RedFade(f, fade) : g * c; };
    R = std::min(fogR + behind(R, AtmosphereRedColorR), 1.0);
    G = std::min(fogG + behind(G, AtmosphereRedColorG), 1.0);
    B = std::min(fogB + behind(B, AtmosphereRedColorB), 1.0);
}

void ApplyFogToScanlinePixel(double length, double x0, double y0, double z0, double x1, double y1, double z1) {
    const FogResult fog = FogOfSegment(length, {x0, y0, z0}, {x1, y1, z1});
    BlendFogColor(fog.f, ResultColorR, ResultColorG, ResultColorB, fog.r, fog.g, fog.b);
}

void ApplyFogToVolumetricLight(double length, double x0, double y0, double z0, double x1, double y1, double z1,
                               double& R, double& G, double& B) {
    UnlitFog unlit;
    const double f = FogOfSegment(length, {x0, y0, z0}, {x1, y1, z1}).f;
    if (f >= Opaque) {
        R = G = B = 0;
        return;
    }
    if (RedFadeApplies()) {
        R *= RedFade(f, AtmosphereRedColorR);
        G *= RedFade(f, AtmosphereRedColorG);
        B *= RedFade(f, AtmosphereRedColorB);
    }
    R *= 1 - f;
    G *= 1 - f;
    B *= 1 - f;
}

void ApplyFogToSparkle(double length, double x0, double y0, double z0, double x1, double y1, double z1,
                       std::uint8_t& visible) {
    UnlitFog unlit;
    const double f = FogOfSegment(length, {x0, y0, z0}, {x1, y1, z1}).f;
    if (f >= Opaque) {
        visible = 0;
        return;
    }
    visible = 255;
    std::uint8_t* const bytes[] = {&EffectColorR, &EffectColorG, &EffectColorB};
    const double fade[] = {AtmosphereRedColorR, AtmosphereRedColorG, AtmosphereRedColorB};
    FadeEffectBytes(f, true, bytes, fade, 3);
}

void ApplyFogToLightEffect(std::int16_t light, double length, double x0, double y0, double z0, double x1, double y1,
                           double z1, std::uint8_t& visible) {
    UnlitFog unlit;
    const double f = FogOfSegment(length, {x0, y0, z0}, {x1, y1, z1}).f;
    const LightRecord& rec = LightRecordTable[light];
    const bool seenSun = rec.IsSun != 0 && rec.SunWorkB > 0;
    if (f >= Opaque && !seenSun) {
        visible = 0;
        return;
    }
    visible = 255;
    std::uint8_t* const bytes[] = {&EffectColorR,     &EffectColorG,     &EffectColorB,
                                   &EffectHaloColorR, &EffectHaloColorG, &EffectHaloColorB};
    const double fade[] = {AtmosphereRedColorR, AtmosphereRedColorG, AtmosphereRedColorB};
    FadeEffectBytes(f, !seenSun, bytes, fade, 6);
}

double ApplyFogToHalo(double length, double x0, double y0, double z0, double x1, double y1, double z1, double& R,
                      double& G, double& B) {
    UnlitFog unlit;
    const double f = FogOfSegment(length, {x0, y0, z0}, {x1, y1, z1}).f;
    if (RedFadeApplies()) {
        R *= RedFade(f, AtmosphereRedColorR);
        G *= RedFade(f, AtmosphereRedColorG);
        B *= RedFade(f, AtmosphereRedColorB);
    }
    return f;
}
