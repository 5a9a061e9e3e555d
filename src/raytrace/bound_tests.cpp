#include "raytrace/bound_tests.h"

#include <cmath>

#include "model/builtin_tables.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "raytrace/ray_vector.h"

void RayHitsBoundingSphere(int n, double dx, double dy, double dz) {
    IntersectFlagA = 0;
    BoundSphereHit = 0;
    // d = C - O; outside (d . d > R2) the ray must point towards C (p = d . D > 0) and pass
    // strictly within the radius (d . d - p^2 < R2).
    const Vec3 d{ObjectCenter(n, 0) - CurrentPointX, ObjectCenter(n, 1) - CurrentPointY,
                 ObjectCenter(n, 2) - CurrentPointZ};
    const double l2 = Dot(d, d), r2 = ObjectBoundRadius2[n];
    if (l2 > r2) {
        IntersectFlagB = 0;
        const double p = Dot(d, Vec3{dx, dy, dz});
        if (p > 0 && l2 - p * p < r2) BoundSphereHit = 1;
    } else {
        BoundSphereHit = 1;
        IntersectFlagB = 255;
    }
}

namespace {

// The box test in progress: the object, the ray, and whether sectors are marked.
struct BoxRay {
    int n = 0;
    Vec3 origin, dir, p0;
    bool marking = false;
};
thread_local BoxRay Box;

// Marks in the ray's mask the sector next to face coordinates (u, v) of face f, and for an inner
// plane the sector on its other side too.
void MarkFaceSectors(int f, double u, double v) {
    const int cu = static_cast<int>(std::floor(4 * u)), cv = static_cast<int>(std::floor(4 * v));
    std::uint64_t& mask = (*SectorRayMasks)[Box.n];
    mask |= std::uint64_t{1} << SectorTable(f, cu, cv, 0);
    if (f > 6) mask |= std::uint64_t{1} << SectorTable(f, cu, cv, 1);
}

// Face f: the plane N . X = c, spanned from corner q by edges a and b (N = a x b). A face that the
// ray may enter through is crossed at t = (c - no) / nd; the crossing counts when it lies in
// front (beyond 1e-5), before the nearest hit (with IntersectFlagC) and, for a shadow ray that
// ends at its light, not beyond parameter 1, and when its face coordinates u, v lie in 0..1
// (half open: a crossing on the far edges belongs to the next face). False when the face is a
// near face that the ray cannot enter through: the origin lies on its inner side.
bool TestBoxFace(int f, const double* N, double c, const double* q, const double* a, const double* b, double nd,
                 double no) {
    const bool inside = (IntersectFlagB & 1) != 0;
    if (f <= 5 && (f & 1) && !inside) {
        // N points into the box: the origin must lie on the outer side.
        const Vec3 toOrigin = Box.p0 - Box.origin;
        if (N[0] * toOrigin.x + N[1] * toOrigin.y + N[2] * toOrigin.z <= 0) return false;
    }
    if (nd == 0) return true;
    const double t = (c - no) / nd;
    RayParam = t;
    if (t <= 0.00001) return true;
    if ((IntersectFlagC & 1) && !inside && t >= HitDistance) return true;
    if (t > 1 && !inside && NearestHitMode != 1) return true;
    RayPointX = Box.origin.x + t * Box.dir.x;
    RayPointY = Box.origin.y + t * Box.dir.y;
    RayPointZ = Box.origin.z + t * Box.dir.z;
    const double hx = RayPointX - q[0], hy = RayPointY - q[1], hz = RayPointZ - q[2];
    double v = 0;
    if (std::fabs(N[2]) > 0.00001)
        v = (a[0] * hy - a[1] * hx) / N[2];
    else if (std::fabs(N[0]) > 0.00001)
        v = (a[1] * hz - a[2] * hy) / N[0];
    else
        v = (a[2] * hx - a[0] * hz) / N[1];
    if (!(v >= 0 && v < 1)) return true;
    const double h[3] = {hx, hy, hz};
    int axis = 0;
    while (axis < 2 && std::fabs(a[axis]) <= 0.00001) ++axis;
    const double u = (h[axis] - b[axis] * v) / a[axis];
    if (!(u >= 0 && u < 1)) return true;
    IntersectFlagA = 1;
    if (Box.marking) MarkFaceSectors(f, u, v);
    return true;
}

// Face pair k (0..2): its normal, its edges (first, second) and the edge to the far face.
struct FacePair {
    double normal[3];
    const double* first;
    const double* second;
    const double* offset;
    int nearConstant, farConstant;
};

}  // namespace

void IntersectMeshFacets(int n, double dx, double dy, double dz) {
    Box.n = n;
    Box.origin = {CurrentPointX, CurrentPointY, CurrentPointZ};
    Box.dir = {dx, dy, dz};
    Box.marking = ObjectFacetCount[n] >= SectorFacetMinimum && (MeshSectorsOn & 1);
    if (Box.marking) (*SectorRayMasks)[n] = 0;
    double row[4][3];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) row[r][c] = ObjectBoxCorners(n, r, c);
    Box.p0 = {row[0][0], row[0][1], row[0][2]};
    // N1 = E1 x E2 (faces 1, 2), N2 = E2 x E3 (faces 3, 4), N3 = E3 x E1 (faces 5, 6).
    const FacePair pairs[3] = {
        {{BoxPlaneNormalX(n, 0), BoxPlaneNormalY(n, 0), BoxPlaneNormalZ(n, 0)}, row[1], row[2], row[3], 0, 3},
        {{BoxPlaneNormalX(n, 1), BoxPlaneNormalY(n, 1), BoxPlaneNormalZ(n, 1)}, row[2], row[3], row[1], 1, 4},
        {{BoxPlaneNormalX(n, 2), BoxPlaneNormalY(n, 2), BoxPlaneNormalZ(n, 2)}, row[3], row[1], row[2], 2, 5},
    };
    double nd[3], no[3];
    for (int k = 0; k < 3; ++k) {
        const FacePair& p = pairs[k];
        const Vec3 normal{p.normal[0], p.normal[1], p.normal[2]};
        nd[k] = Dot(normal, Box.dir);
        no[k] = Dot(normal, Box.origin);
        const int nearFace = 2 * k + 1;
        const bool entry =
            TestBoxFace(nearFace, p.normal, BoxPlaneD(n, p.nearConstant), row[0], p.first, p.second, nd[k], no[k]);
        if (!Box.marking && IntersectFlagA == 1) return;
        // The far face matters from inside, or when the ray cannot enter through the near one.
        if ((IntersectFlagB & 1) || !entry) {
            const double q[3] = {row[0][0] + p.offset[0], row[0][1] + p.offset[1], row[0][2] + p.offset[2]};
            TestBoxFace(nearFace + 1, p.normal, BoxPlaneD(n, p.farConstant), q, p.first, p.second, nd[k], no[k]);
        }
        if (!Box.marking && IntersectFlagA == 1) return;
    }
    if (!Box.marking || IntersectFlagA != 1) return;
    // The inner planes split the crossed stretch into the sectors between them.
    for (int plane = 0; plane < 9; ++plane) {
        const FacePair& p = pairs[plane / 3];
        const double q[3] = {SectorPlanes(n, plane, 0), SectorPlanes(n, plane, 1), SectorPlanes(n, plane, 2)};
        TestBoxFace(7 + plane, p.normal, SectorPlanes(n, plane, 3), q, p.first, p.second, nd[plane / 3],
                    no[plane / 3]);
    }
}

bool MeshRayPretest(int n, double dx, double dy, double dz, double bx, double by, double bz, std::uint8_t flagC) {
    if (n == HitObject) {
        IntersectFlagA = 0;
        if (ObjectRecordTable[n].Convex != 0) return false;
        if (ObjectFacetCount[n] < SectorFacetMinimum) {
            IntersectFlagA = 1;
        } else {
            IntersectFlagB = 255, IntersectFlagC = flagC;
            IntersectMeshFacets(n, bx, by, bz);
        }
    } else {
        RayHitsBoundingSphere(n, dx, dy, dz);
        if (BoundSphereHit == 1) {
            IntersectFlagC = flagC;
            IntersectMeshFacets(n, bx, by, bz);
        }
    }
    return IntersectFlagA == 1;
}
