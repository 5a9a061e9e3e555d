#include "raytrace/point_spheres.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "raytrace/bound_tests.h"
#include "raytrace/hit_record.h"
#include "raytrace/ray_state.h"
#include "raytrace/ray_vector.h"
#include "raytrace/shadow_test.h"

namespace {

// The points offered to the ray: the whole range, or (sectors) those whose mask meets the ray's.
struct Candidates {
    int first = 0, last = -1;
    bool bySector = false;
    std::uint64_t rayMask = 0;

    explicit Candidates(int n) {
        const int pool = static_cast<int>(PointX.size()) - 1;
        first = std::max(ObjectFirstPoint[n], 1);
        last = std::min(ObjectLastPoint[n], pool);
        bySector = ObjectFacetCount[n] >= SectorFacetMinimum && (MeshSectorsOn & 1);
        if (!bySector) return;
        last = std::min(last, static_cast<int>(FacetSectorMask.size()) - 1);
        rayMask = (*SectorRayMasks)[n];
        if ((MeshSectorMask[n] & rayMask) == 0) last = first - 1;
    }
    bool Offered(int p) const { return !bySector || (FacetSectorMask[p] & rayMask) != 0; }
};

double SphereRadius2(int n) {
    const double r = ObjectRecordTable[n].PointSphereRadius;
    return r * r;
}

Vec3 PoolPoint(int p) { return {PointX[p], PointY[p], PointZ[p]}; }

}  // namespace

// b = P . D ahead; L2 = |P|^2 (MeshWorkX); the camera outside (r^2 < L2) and the line within r:
// t = b - sqrt(b^2 - L2 + r^2).
void IntersectPointSpheresPrimary(int n) {
    const Vec3 d{RayDirX, RayDirY, RayDirZ};
    if (ObjectFacetCount[n] >= SectorFacetMinimum) {
        IntersectFlagA = 0;
        const Vec3 c{ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2)};
        IntersectFlagB = Dot(c, c) <= ObjectBoundRadius2[n] ? 255 : 0;
        IntersectFlagC = 255;
        IntersectMeshFacets(n, d.x, d.y, d.z);
    }
    const Candidates points(n);
    const double r2 = SphereRadius2(n);
    const int work = static_cast<int>(MeshWorkX.size()) - 1;
    for (int p = points.first; p <= std::min(points.last, work); ++p) {
        if (!points.Offered(p)) continue;
        const Vec3 centre = PoolPoint(p);
        const double b = Dot(centre, d);
        if (b <= 0) continue;
        const double l2 = MeshWorkX[p];
        if (r2 >= l2 || l2 - b * b > r2) continue;
        const double t = b - std::sqrt(b * b - l2 + r2);
        if (t >= HitDistance) continue;
        const Vec3 x = t * d, normal = x - centre;
        RecordCameraHit(n, t, x.x, x.y, x.z, normal.x, normal.y, normal.z);
        HitPointSphere = p;
    }
}

// w = O - P, b = w . D behind the origin's side; t = -b - sqrt(b^2 - w . w + r^2), the nearer root.
void IntersectMeshObject(int n) {
    const Vec3 d{RayDirX, RayDirY, RayDirZ}, o{CurrentPointX, CurrentPointY, CurrentPointZ};
    if (!MeshRayPretest(n, d.x, d.y, d.z, d.x, d.y, d.z, 255)) return;
    const Candidates points(n);
    const double r2 = SphereRadius2(n);
    for (int p = points.first; p <= points.last; ++p) {
        if (!points.Offered(p)) continue;
        const Vec3 centre = PoolPoint(p), w = o - centre;
        const double b = Dot(w, d);
        if (b >= 0) continue;
        const double l2 = Dot(w, w);
        if (l2 - b * b > r2) continue;
        const double t = -b - std::sqrt(b * b - l2 + r2);
        if (t <= 0 || t >= HitDistance) continue;
        const Vec3 x = o + t * d, normal = x - centre;
        RecordSecondaryHit(n, t, x.x, x.y, x.z, normal.x, normal.y, normal.z);
        HitPointSphere = p;
    }
}

// w = P - O, b = w . Ld ahead and before the light (b < LightDistance unless parallel), the line
// within r: the sphere blocks, or, letting light through, is crossed at t1,2 = b -+ sqrt(b^2 -
// w . w + r^2), entry and exit, each handed over at viewing distance t + |O|.
void ShadowPointSpheres(int n) {
    const Vec3 o{CurrentPointX, CurrentPointY, CurrentPointZ}, ld{SunDirX, SunDirY, SunDirZ};
    if (!MeshRayPretest(n, ld.x, ld.y, ld.z, ShadowRayX, ShadowRayY, ShadowRayZ, 0)) return;
    const Candidates points(n);
    const double r2 = SphereRadius2(n), eye = std::sqrt(Dot(o, o));
    const auto object = static_cast<std::int16_t>(n);
    for (int p = points.first; p <= points.last; ++p) {
        if (!points.Offered(p)) continue;
        const Vec3 centre = PoolPoint(p), w = centre - o;
        const double b = Dot(w, ld);
        if (b <= 0 || (NearestHitMode != 1 && b >= LightDistance)) continue;
        const double l2 = Dot(w, w);
        if (l2 - b * b > r2) continue;
        if (!ShadowPassesThrough(object) || ShadowFilterCount >= 10) {
            RecordShadowOccluder(object);
            return;
        }
        const double s = std::sqrt(b * b - l2 + r2);
        for (const double t : {b - s, b + s}) {
            const Vec3 x = o + t * ld, normal = x - centre;
            ShadowCrossing(object, x.x, x.y, x.z, normal.x, normal.y, normal.z, t + eye);
        }
        if (InShadow == 1) return;
    }
}
