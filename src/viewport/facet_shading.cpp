#include "viewport/facet_shading.h"

#include <cmath>
#include <random>

#include "environment/active_lights.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "raytrace/ray_state.h"
#include "render/render_settings.h"
#include "ui/vector_angles.h"

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
constexpr int MostLuminousSamples = 200;

std::minstd_rand LuminousSampleSource(1);

// The surface being shaded: its highlight (on, strength and exponent) and gleam.
ViewSurface CurrentSurface;

// One light's share of the colour, summed in the caller's frame rather than in the shared result.
struct LightSum {
    double r = 0, g = 0, b = 0;
};

void AddLightContribution(LightSum& sum, double lr, double lg, double lb, double lx, double ly, double lz, double k);

// Two quotients at a time: each lane IEEE's own, as two divisions give them, for one division's time.
using Lanes = double __attribute__((vector_size(16)));

// Factor of a light of reach maxDistance at distance d, `reach` = maxDistance / d: 0.7 / 0.3 for
// point lights and the samples of luminous objects, 0.2 / 0.8 for spots.
double DistanceFactor(double d, double maxDistance, double reach, double nearWeight) {
    double f0 = 0.01 * reach * reach;
    if (f0 > 1) f0 = std::pow(f0, 0.15);
    return nearWeight * f0 + (1 - nearWeight) * (1 - d / maxDistance);
}

// A light at (px, py, pz) shining on the point with cone factor 1: point lights and samples.
void AddPositionedLight(LightSum& sum, double lr, double lg, double lb, double px, double py, double pz, double maxDistance,
                        double nearWeight, int spot) {
    const double vx = px - CurrentPointX, vy = py - CurrentPointY, vz = pz - CurrentPointZ;
    const double d = std::sqrt(vx * vx + vy * vy + vz * vz);
    if (d <= 1e-9) return;
    const Lanes reachAndZ = Lanes{maxDistance, vz} / Lanes{d, d};
    const double f = DistanceFactor(d, maxDistance, reachAndZ[0], nearWeight);
    if (f <= 0.005) return;
    double cone = 1;
    if (spot > 0) {
        const double s = LightDirectionCamera(spot, 0) * vx + LightDirectionCamera(spot, 1) * vy +
                         LightDirectionCamera(spot, 2) * vz;
        if (!(s < 0)) return;
        const double a = SafeArcCos(std::fabs(s / d)) * DegreesPerRadian;
        const double h = 0.5 * SpotAngle[spot];
        if (!(a < h)) return;
        const double interpolation = LightRecordTable[spot].SpotInterpolation;
        if (interpolation > 0) {
            const double inner = (1 - interpolation) * h;
            if (a > inner && h - inner != 0) {
                cone = 1 - (a - inner) / (h - inner);
                if (cone < 0.005) return;
            }
        }
    }
    const Lanes xy = Lanes{vx, vy} / Lanes{d, d};
    const double lx = xy[0], ly = xy[1], lz = reachAndZ[1];
    double k = (SurfaceNormalX * lx + SurfaceNormalY * ly + SurfaceNormalZ * lz) * f * cone;
    if (k <= 1e-9) return;
    if (k > 1) k = 1;
    AddLightContribution(sum, lr, lg, lb, lx, ly, lz, k);
}

void AddLuminousObject(int n, LightSum& sum) {
    const LightRecord& light = LightRecordTable[n];
    if (n == HitObject) {
        sum.r = light.ColorR, sum.g = light.ColorG, sum.b = light.ColorB;
        return;
    }
    const int count = ObjectPointCount[n];
    if (count <= 1) return;
    const int first = ObjectFirstPoint[n];
    const int samples = count <= MostLuminousSamples ? count : MostLuminousSamples;
    std::uniform_int_distribution<int> pick(0, count - 1);
    for (int s = 0; s < samples; ++s) {
        const int p = first + (count <= MostLuminousSamples ? s : pick(LuminousSampleSource));
        AddPositionedLight(sum, light.ColorR, light.ColorG, light.ColorB, PointX[p], PointY[p], PointZ[p],
                           light.MaxDistance, 0.7, 0);
    }
    sum.r /= samples, sum.g /= samples, sum.b /= samples;
}

// A point or spot light read from the light tables; a light of no known kind gives nothing.
void AddLight(int n, LightSum& sum) {
    const int kind = LightKind[n];
    if (kind != 2 && kind != 3) return;
    const LightRecord& light = LightRecordTable[n];
    const bool spot = kind == 3;
    AddPositionedLight(sum, light.ColorR, light.ColorG, light.ColorB, LightPosition(n, 0), LightPosition(n, 1),
                       LightPosition(n, 2), light.MaxDistance, spot ? 0.2 : 0.7, spot ? n : 0);
}

// Adds the share of a light of colour (lr, lg, lb), reaching the point from the unit direction
// (lx, ly, lz), with factor k: diffuse, and the highlight while highlights are on.
void AddLightContribution(LightSum& sum, double lr, double lg, double lb, double lx, double ly, double lz, double k) {
    sum.r += SurfaceColorR * lr * k;
    sum.g += SurfaceColorG * lg * k;
    sum.b += SurfaceColorB * lb * k;
    if (!CurrentSurface.highlight) return;
    const double hx = lx - RayDirX, hy = ly - RayDirY, hz = lz - RayDirZ;
    const double length = std::sqrt(hx * hx + hy * hy + hz * hz);
    if (length == 0) return;
    const double c = (hx * SurfaceNormalX + hy * SurfaceNormalY + hz * SurfaceNormalZ) / length;
    const double s = 2 * c * c - 1;
    if (!(s > 0)) return;
    const double g = std::pow(s, CurrentSurface.exponent) * CurrentSurface.strength;
    const SurfaceRecord& surface = SurfaceRecordTable[HitObject];
    sum.r += g * lr * surface.SpecularR;
    sum.g += g * lg * surface.SpecularG;
    sum.b += g * lb * surface.SpecularB;
}

// The lights' sum with the gleam added, each channel at most 1, into ResultColorR..B.
void PutResultColor(double sumR, double sumG, double sumB, bool gleamOn, double gleaming) {
    if (gleamOn) {
        sumR += gleaming * SurfaceColorR;
        sumG += gleaming * SurfaceColorG;
        sumB += gleaming * SurfaceColorB;
    }
    ResultColorR = sumR < 1 ? sumR : 1;
    ResultColorG = sumG < 1 ? sumG : 1;
    ResultColorB = sumB < 1 ? sumB : 1;
}

}  // namespace

void SeedLuminousSamples(std::uint32_t seed) { LuminousSampleSource.seed(seed); }

bool ViewHighlightOn(int object) { return ObjectShineOn != 0 && SurfaceRecordTable[object].Reflection > 0; }

ViewLights GatherViewLights() {
    ViewLights lights;
    for (int k = 1; k <= LightCount; ++k) {
        const int n = LightList[k];
        if (LightOn[n] == 0) continue;
        const LightRecord& record = LightRecordTable[n];
        ViewLight light;
        light.n = static_cast<std::int16_t>(n);
        light.r = record.ColorR, light.g = record.ColorG, light.b = record.ColorB;
        if (LightKind[n] == 0) {
            light.use = ViewLight::Ambient;
        } else if (LightKind[n] == 1) {
            light.use = ViewLight::Parallel;
            light.lx = -LightDirectionCamera(n, 0), light.ly = -LightDirectionCamera(n, 1);
            light.lz = -LightDirectionCamera(n, 2);
        }
        lights.push_back(light);
    }
    for (int k = 1; k <= LuminousObjectCount; ++k) {
        ViewLight light;
        light.use = ViewLight::Luminous;
        light.n = LuminousObjectList[k];
        lights.push_back(light);
    }
    return lights;
}

ViewSurface ViewSurfaceOf(int object) {
    const SurfaceRecord& surface = SurfaceRecordTable[object];
    ViewSurface s;
    s.highlight = ViewHighlightOn(object);
    s.strength = surface.Reflection;
    s.exponent = 26 - 25.0 * surface.Shininess;
    s.gleamOn = surface.GleamOn != 0;
    s.gleaming = surface.Gleaming;
    return s;
}

namespace {

// Normalises (x, y, z) in place; whether it had a length.
bool Normalised(double& x, double& y, double& z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0)) return false;
    const Lanes xy = Lanes{x, y} / Lanes{length, length};
    x = xy[0], y = xy[1], z /= length;
    return true;
}

// The lights' sum at a point of surface colour c and unit normal n (null when the normal had no
// length: no light then), light after light until every channel passes 0.999, into
// ResultColorR..B with the gleam; `last` left at the last light taken. The ambient and parallel
// lights' shares are worked out here; the others', and a parallel light's under a highlight, by
// share(light, cosine, one).
template <class Share>
[[gnu::always_inline]] inline void SumLights(const ViewLights& lights, const ViewSurface& surface, const double c[3],
                                             const double* n, std::int16_t& last, Share share) {
    double sumR = 0, sumG = 0, sumB = 0;
    if (n != nullptr) {
        for (const ViewLight& light : lights) {
            last = light.n;
            LightSum one;
            switch (light.use) {
                case ViewLight::Ambient:
                    one.r = light.r * c[0], one.g = light.g * c[1], one.b = light.b * c[2];
                    break;
                case ViewLight::Parallel: {
                    const double cosine = n[0] * light.lx + n[1] * light.ly + n[2] * light.lz;
                    if (!(cosine > 0)) break;
                    if (surface.highlight) {
                        share(light, cosine, one);
                        break;
                    }
                    // The diffuse share alone, as AddLightContribution adds it to nothing: the sums
                    // never hold -0, so a share of -0 adds as +0 would.
                    one.r = c[0] * light.r * cosine, one.g = c[1] * light.g * cosine, one.b = c[2] * light.b * cosine;
                    break;
                }
                default: share(light, 0.0, one); break;
            }
            sumR += one.r, sumG += one.g, sumB += one.b;
            if (sumR > 0.999 && sumG > 0.999 && sumB > 0.999) break;
        }
    }
    PutResultColor(sumR, sumG, sumB, surface.gleamOn, surface.gleaming);
}

// Whether points can be lit in locals: only ambient and parallel lights, no highlight.
bool LitInLocals(const ViewLights& lights, const ViewSurface& surface) {
    if (surface.highlight) return false;
    for (const ViewLight& light : lights)
        if (light.use != ViewLight::Ambient && light.use != ViewLight::Parallel) return false;
    return true;
}

}  // namespace

void ShadeFacetWith(const ViewLights& lights, const ViewSurface& surface) {
    CurrentSurface = surface;
    const double colour[3] = {SurfaceColorR, SurfaceColorG, SurfaceColorB};
    const bool lit = Normalised(SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ);
    const double normal[3] = {SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ};
    std::int16_t last = CurrentLight;
    SumLights(lights, surface, colour, lit ? normal : nullptr, last,
              [](const ViewLight& light, double cosine, LightSum& one) {
                  if (light.use == ViewLight::Parallel)
                      AddLightContribution(one, light.r, light.g, light.b, light.lx, light.ly, light.lz, cosine);
                  else if (light.use == ViewLight::Tables)
                      AddLight(light.n, one);
                  else
                      AddLuminousObject(light.n, one);
              });
    CurrentLight = last;
}

void ShadeFacetPointsWith(const ViewLights& lights, const ViewSurface& surface, int n, const ViewPoint* points,
                          double (*rgb)[3]) {
    if (n <= 0) return;
    if (!LitInLocals(lights, surface)) {
        for (int k = 0; k < n; ++k) {
            const ViewPoint& p = points[k];
            CurrentPointX = p.x, CurrentPointY = p.y, CurrentPointZ = p.z;
            SurfaceNormalX = p.nx, SurfaceNormalY = p.ny, SurfaceNormalZ = p.nz;
            ShadeFacetWith(lights, surface);
            rgb[k][0] = ResultColorR, rgb[k][1] = ResultColorG, rgb[k][2] = ResultColorB;
        }
        return;
    }
    const double colour[3] = {SurfaceColorR, SurfaceColorG, SurfaceColorB};
    std::int16_t last = CurrentLight;
    double normal[3] = {0, 0, 0};
    for (int k = 0; k < n; ++k) {
        const ViewPoint& p = points[k];
        normal[0] = p.nx, normal[1] = p.ny, normal[2] = p.nz;
        const bool lit = Normalised(normal[0], normal[1], normal[2]);
        SumLights(lights, surface, colour, lit ? normal : nullptr, last, [](const ViewLight&, double, LightSum&) {});
        rgb[k][0] = ResultColorR, rgb[k][1] = ResultColorG, rgb[k][2] = ResultColorB;
    }
    const ViewPoint& p = points[n - 1];
    CurrentPointX = p.x, CurrentPointY = p.y, CurrentPointZ = p.z;
    SurfaceNormalX = normal[0], SurfaceNormalY = normal[1], SurfaceNormalZ = normal[2];
    CurrentLight = last;
    CurrentSurface = surface;
}
