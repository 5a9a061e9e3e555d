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
#include <cmath>
#include <cstdint>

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
