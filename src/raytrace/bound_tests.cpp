#include "raytrace/bound_tests.h"

#include <cmath>

#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "raytrace/ray_state.h"

void RayHitsBoundingSphere(int n, double dx, double dy, double dz) {
    IntersectFlagA = 0;
    // |o + t d - c|^2 = r^2: a t^2 + 2 b t + k = 0 with a = d.d, b = d.(o - c), k = |o - c|^2 - r^2.
    const double ox = CurrentPointX - ObjectCenter(n, 0), oy = CurrentPointY - ObjectCenter(n, 1),
                 oz = CurrentPointZ - ObjectCenter(n, 2);
    const double k = ox * ox + oy * oy + oz * oz - ObjectBoundRadius2[n];
    if (k <= 0) {
        BoundSphereHit = 1;
        return;
    }
    const double a = dx * dx + dy * dy + dz * dz, b = dx * ox + dy * oy + dz * oz;
    // Outside the sphere: hit only when it lies ahead (b < 0) and the line meets it.
    BoundSphereHit = (a > 0 && b < 0 && b * b - a * k >= 0) ? 1 : 0;
}

namespace {

// Moeller-Trumbore: the ray crosses triangle (p, q, r) at a distance t > 0.
bool RayCrossesTriangle(int p, int q, int r, double dx, double dy, double dz) {
    const double e1x = PointX[q] - PointX[p], e1y = PointY[q] - PointY[p], e1z = PointZ[q] - PointZ[p];
    const double e2x = PointX[r] - PointX[p], e2y = PointY[r] - PointY[p], e2z = PointZ[r] - PointZ[p];
    const double hx = dy * e2z - dz * e2y, hy = dz * e2x - dx * e2z, hz = dx * e2y - dy * e2x;
    const double det = e1x * hx + e1y * hy + e1z * hz;
    if (std::fabs(det) < 1e-12) return false;
    const double inv = 1 / det;
    const double sx = CurrentPointX - PointX[p], sy = CurrentPointY - PointY[p], sz = CurrentPointZ - PointZ[p];
    const double u = inv * (sx * hx + sy * hy + sz * hz);
    if (u < 0 || u > 1) return false;
    const double qx = sy * e1z - sz * e1y, qy = sz * e1x - sx * e1z, qz = sx * e1y - sy * e1x;
    const double v = inv * (dx * qx + dy * qy + dz * qz);
    if (v < 0 || u + v > 1) return false;
    return inv * (e2x * qx + e2y * qy + e2z * qz) > 0;
}

}  // namespace

void IntersectMeshFacets(int n, double dx, double dy, double dz) {
    const int points = static_cast<int>(PointX.size()), facets = static_cast<int>(FacetCornerA.size());
    for (int f = ObjectFirstFacet[n]; f >= 1 && f <= ObjectLastFacet[n] && f < facets; ++f) {
        const int a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
        if (a < 1 || b < 1 || c < 1 || a >= points || b >= points || c >= points) continue;
        if (RayCrossesTriangle(a, b, c, dx, dy, dz)) {
            IntersectFlagA = 1;
            return;
        }
    }
}
