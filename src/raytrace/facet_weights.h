#pragma once
// Two tests of a ray against one facet that the hit search and the shadow test share: whether
// the facet's bounding sphere lies within reach of the ray, and whether a point of the facet's
// plane lies on the facet.
//
// PointOnFacet: writing the point H = A + v (B - A) + u (C - A) for the facet's corners A, B, C,
// the weights are solved in the plane of the two axes other than the first of z, x, y along
// which the normal n has a component above 1e-5:
//   z: u = (e_y h_x - e_x h_y) / -n_z    x: u = (e_y h_z - e_z h_y) / n_x
//   y: u = (e_x h_z - e_z h_x) / -n_y
// with e = B - A, g = C - A, h = H - A; then v = (h_c - u g_c) / e_c for the first coordinate c
// with |e_c| above 1e-5, tried in the order x, y, z (z axis), z, y, x (x axis) or x, z, y (y
// axis) for secondary and shadow rays, always x, y, z for camera rays, the last one whatever its
// size. The facet holds H when -1e-7 <= u <= 1.0000001 and
// -1e-7 <= v <= 1.0000001 - u; v is formed only when u is in range.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>  // SSE2, part of every x86-64 processor

#include "model/pool_tables.h"
#include "model/scene_tables.h"

// A ray from O along d (of any length) may meet facet f when O lies inside the facet's bounding
// sphere, or the sphere lies ahead (s = w . d < 0 for w = O - centre) and the line passes within
// its radius (|w|^2 - s^2 <= R^2).
inline bool FacetSphereInReach(std::int32_t f, double ox, double oy, double oz, double dx, double dy, double dz) {
    const double wx = ox - FacetSphereX[f], wy = oy - FacetSphereY[f], wz = oz - FacetSphereZ[f];
    const double w2 = wx * wx + wy * wy + wz * wz, r2 = FacetSphereRadius2[f];
    if (w2 <= r2) return true;
    const double s = wx * dx + wy * dy + wz * dz;
    return s < 0 && w2 - s * s <= r2;
}

struct FacetWeights {
    double u = 0, v = 0;   // weights of corners C and B
    bool vFormed = false;  // u was in range
    bool inside = false;
};

inline FacetWeights PointOnFacet(std::int32_t f, double hx, double hy, double hz, double nx, double ny, double nz,
                                 bool axisOrder = true) {
    const std::int32_t a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
    const double e[3] = {PointX[b] - PointX[a], PointY[b] - PointY[a], PointZ[b] - PointZ[a]};
    const double g[3] = {PointX[c] - PointX[a], PointY[c] - PointY[a], PointZ[c] - PointZ[a]};
    const double h[3] = {hx - PointX[a], hy - PointY[a], hz - PointZ[a]};
    static constexpr int AfterZ[3] = {0, 1, 2}, AfterX[3] = {2, 1, 0}, AfterY[3] = {0, 2, 1};
    FacetWeights w;
    const int* order;
    if (std::fabs(nz) > 1e-5) {
        w.u = (e[1] * h[0] - e[0] * h[1]) / -nz, order = AfterZ;
    } else if (std::fabs(nx) > 1e-5) {
        w.u = (e[1] * h[2] - e[2] * h[1]) / nx, order = AfterX;
    } else {
        w.u = (e[0] * h[2] - e[2] * h[0]) / -ny, order = AfterY;
    }
    if (!axisOrder) order = AfterZ;
    if (!(w.u >= -1e-7 && w.u <= 1.0000001)) return w;
    w.vFormed = true;
    int k = order[2];
    for (int i = 0; i < 2; ++i) {
        if (std::fabs(e[order[i]]) > 1e-5) {
            k = order[i];
            break;
        }
    }
    w.v = (h[k] - w.u * g[k]) / e[k];
    w.inside = w.v >= -1e-7 && w.v <= 1.0000001 - w.u;
    return w;
}

// The directions from the camera (at the origin) that may meet facet f on it, as PointOnFacet
// for camera rays decides: the ranges of x / z and y / z over its corners, widened for the
// tolerance of the weights and for rounding. A ray along d with d_x / d_z or d_y / d_z outside
// them never finds a point on the facet. A facet with a corner not ahead of the camera, or one
// whose weights are badly conditioned (a tiny normal component along the axis PointOnFacet
// solves on, a corner B coordinate that is tiny against edge AB, edges of very unequal length),
// takes every direction.
struct CameraSlopeBox {
    double xLo = -INFINITY, xHi = INFINITY, yLo = -INFINITY, yHi = INFINITY;

    bool Holds(double sx, double sy) const { return sx >= xLo && sx <= xHi && sy >= yLo && sy <= yHi; }
};

namespace facet_weights_detail {

inline double Sum(const double (&v)[3]) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]); }

// Whether PointOnFacet's weights of a camera ray's point on the facet with edges e (AB), g (AC)
// and normal n come out near the exact ones, so that a point it takes lies near the triangle.
inline bool WeightsConditioned(const double (&e)[3], const double (&g)[3], double nx, double ny, double nz) {
    const double se = Sum(e), sg = Sum(g);
    if (!(se > 0 && sg > 0) || se < 1e-6 * sg || sg < 1e-6 * se) return false;
    const double axis = std::fabs(nz) > 1e-5 ? nz : std::fabs(nx) > 1e-5 ? nx : ny;
    if (!(std::fabs(axis) >= 1e-3 * se * sg)) return false;
    const double ek = std::fabs(e[0]) > 1e-5 ? e[0] : std::fabs(e[1]) > 1e-5 ? e[1] : e[2];
    return std::fabs(ek) >= 1e-3 * se;
}

}  // namespace facet_weights_detail

inline CameraSlopeBox CameraSlopeBoxOf(std::int32_t f) {
    const std::int32_t a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
    const double x[3] = {PointX[a], PointX[b], PointX[c]};
    const double y[3] = {PointY[a], PointY[b], PointY[c]};
    const double z[3] = {PointZ[a], PointZ[b], PointZ[c]};
    const double zLo = std::min(z[0], std::min(z[1], z[2])), zHi = std::max(z[0], std::max(z[1], z[2]));
    if (!(zLo > 0 && zHi < INFINITY)) return {};
    const double e[3] = {x[1] - x[0], y[1] - y[0], z[1] - z[0]};
    const double g[3] = {x[2] - x[0], y[2] - y[0], z[2] - z[0]};
    // A coordinate that is not a number leaves e or g without a size: every direction.
    if (!facet_weights_detail::WeightsConditioned(e, g, FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f])) return {};
    // The corners' directions (x / z in the low half, y / z in the high one), their ranges as
    // std::min (s0, std::min (s1, s2)) and std::max alike pick them (each minpd / maxpd picks as
    // that comparison does), the spread and the largest sizes.
    __m128d s[3];
    for (int k = 0; k < 3; ++k) s[k] = _mm_mul_pd(_mm_set_pd(y[k], x[k]), _mm_set1_pd(1 / z[k]));
    const __m128d lo = _mm_min_pd(_mm_min_pd(s[2], s[1]), s[0]), hi = _mm_max_pd(_mm_max_pd(s[2], s[1]), s[0]);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d span = _mm_sub_pd(hi, lo), far = _mm_max_pd(_mm_and_pd(hi, magnitude), _mm_and_pd(lo, magnitude));
    const auto low = [](__m128d v) { return _mm_cvtsd_f64(v); };
    const auto high = [](__m128d v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); };
    // Weights within 1e-4 of the triangle's move a point's direction by at most that share of
    // the corners' spread (scaled by the depths' ratio); rounding by far less than 1e-12.
    const double spread = low(span) + high(span);
    const double size = 1 + low(far) + high(far);
    const double margin = 1e-4 * (zHi / zLo) * spread + 1e-12 * size;
    if (!(margin < INFINITY)) return {};
    const __m128d widen = _mm_set1_pd(margin);
    alignas(16) double from[2], to[2];
    _mm_store_pd(from, _mm_sub_pd(lo, widen)), _mm_store_pd(to, _mm_add_pd(hi, widen));
    return {from[0], to[0], from[1], to[1]};
}
