#pragma once
// The lit colour of the display modes worked out plainly from the light tables, light after
// light, for the tests to hold the viewports' lighting against: ambient, parallel, point and
// spot lights, luminous objects (sampled as point lights), highlight and gleam.
#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "environment/active_lights.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "render/render_settings.h"

namespace plain_lighting {

using Vec = std::array<double, 3>;

inline double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// What is lit: the object (its surface record), its colour, the point, its normal (any length),
// and the unit direction from the viewer into the scene.
struct Point {
    int object = 1;
    Vec colour{}, at{}, normal{}, ray{};
};

struct Lit {
    Vec colour{};
    int lastLight = -1;  // the last light taken; -1 when none was
};

// The share of a light of colour c reaching the point from unit direction l with factor k.
inline Vec Share(const Point& p, const Vec& n, const Vec& c, const Vec& l, double k) {
    Vec s{p.colour[0] * c[0] * k, p.colour[1] * c[1] * k, p.colour[2] * c[2] * k};
    const SurfaceRecord& surface = SurfaceRecordTable[p.object];
    if (ObjectShineOn == 0 || !(surface.Reflection > 0)) return s;
    const Vec h{l[0] - p.ray[0], l[1] - p.ray[1], l[2] - p.ray[2]};
    const double length = std::sqrt(Dot(h, h));
    if (length == 0) return s;
    const double cosine = Dot(h, n) / length, twice = 2 * cosine * cosine - 1;
    if (!(twice > 0)) return s;
    const double g = std::pow(twice, 26 - 25.0 * surface.Shininess) * surface.Reflection;
    const Vec specular{surface.SpecularR, surface.SpecularG, surface.SpecularB};
    for (int i = 0; i < 3; ++i) s[i] += g * c[i] * specular[i];
    return s;
}

// A light at `from` of reach `reach`, its near weight w; `spot` the spot light whose cone
// limits it, 0 for none.
inline Vec Positioned(const Point& p, const Vec& n, const Vec& c, const Vec& from, double reach, double w, int spot) {
    const Vec v{from[0] - p.at[0], from[1] - p.at[1], from[2] - p.at[2]};
    const double d = std::sqrt(Dot(v, v));
    if (d <= 1e-9) return {};
    double near = 0.01 * (reach / d) * (reach / d);
    if (near > 1) near = std::pow(near, 0.15);
    const double f = w * near + (1 - w) * (1 - d / reach);
    if (f <= 0.005) return {};
    double cone = 1;
    if (spot > 0) {
        const Vec axis{LightDirectionCamera(spot, 0), LightDirectionCamera(spot, 1), LightDirectionCamera(spot, 2)};
        const double s = Dot(axis, v);
        if (!(s < 0)) return {};
        const double degrees = std::acos(std::min(1.0, std::fabs(s / d))) * 180 / 3.14159265358979323846;
        const double half = SpotAngle[spot] / 2.0;
        if (!(degrees < half)) return {};
        const double soft = LightRecordTable[spot].SpotInterpolation, inner = (1 - soft) * half;
        if (soft > 0 && degrees > inner && half > inner) {
            cone = 1 - (degrees - inner) / (half - inner);
            if (cone < 0.005) return {};
        }
    }
    const Vec l{v[0] / d, v[1] / d, v[2] / d};
    const double k = std::min(1.0, Dot(n, l) * f * cone);
    if (k <= 1e-9) return {};
    return Share(p, n, c, l, k);
}

// The colour of the point under the switched-on lights of LightList and the luminous objects of
// LuminousObjectList, taken in that order until every channel passes 0.999, plus the gleam, each
// channel at most 1. `samples` draws the sample points of luminous objects of over 200 points.
inline Lit Light(const Point& p, std::minstd_rand& samples) {
    Lit out;
    Vec sum{};
    const double length = std::sqrt(Dot(p.normal, p.normal));
    auto full = [&] { return sum[0] > 0.999 && sum[1] > 0.999 && sum[2] > 0.999; };
    if (length > 0) {
        const Vec n{p.normal[0] / length, p.normal[1] / length, p.normal[2] / length};
        for (int k = 1; k <= LightCount && !full(); ++k) {
            const int L = LightList[k];
            if (LightOn[L] == 0) continue;
            out.lastLight = L;
            const LightRecord& r = LightRecordTable[L];
            const Vec c{r.ColorR, r.ColorG, r.ColorB};
            Vec s{};
            if (LightKind[L] == 0) {
                s = {c[0] * p.colour[0], c[1] * p.colour[1], c[2] * p.colour[2]};
            } else if (LightKind[L] == 1) {
                const Vec l{-LightDirectionCamera(L, 0), -LightDirectionCamera(L, 1), -LightDirectionCamera(L, 2)};
                if (Dot(n, l) > 0) s = Share(p, n, c, l, Dot(n, l));
            } else if (LightKind[L] == 2 || LightKind[L] == 3) {
                const bool spot = LightKind[L] == 3;
                const Vec at{LightPosition(L, 0), LightPosition(L, 1), LightPosition(L, 2)};
                s = Positioned(p, n, c, at, r.MaxDistance, spot ? 0.2 : 0.7, spot ? L : 0);
            }
            for (int i = 0; i < 3; ++i) sum[i] += s[i];
        }
        for (int k = 1; k <= LuminousObjectCount && !full(); ++k) {
            const int L = LuminousObjectList[k];
            out.lastLight = L;
            const LightRecord& r = LightRecordTable[L];
            const Vec c{r.ColorR, r.ColorG, r.ColorB};
            Vec s{};
            const int count = ObjectPointCount[L];
            if (L == p.object) {
                s = c;  // its own facets shine in its colour
            } else if (count > 1) {
                const int taken = std::min(count, 200);
                std::uniform_int_distribution<int> pick(0, count - 1);
                for (int i = 0; i < taken; ++i) {
                    const int q = ObjectFirstPoint[L] + (count <= 200 ? i : pick(samples));
                    const Vec t = Positioned(p, n, c, {PointX[q], PointY[q], PointZ[q]}, r.MaxDistance, 0.7, 0);
                    for (int j = 0; j < 3; ++j) s[j] += t[j];
                }
                for (double& v : s) v /= taken;
            }
            for (int i = 0; i < 3; ++i) sum[i] += s[i];
        }
    }
    const SurfaceRecord& surface = SurfaceRecordTable[p.object];
    for (int i = 0; i < 3; ++i) {
        if (surface.GleamOn != 0) sum[i] += surface.Gleaming * p.colour[i];
        out.colour[i] = std::min(sum[i], 1.0);
    }
    return out;
}

}  // namespace plain_lighting
