#include "raytrace/transparent_exit.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "raytrace/bound_tests.h"
#include "raytrace/hit_search.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_hierarchy_walk.h"
#include "raytrace/ray_state.h"
#include "raytrace/ray_vector.h"
#include "raytrace/sector_walk.h"
#include "render/render_settings.h"

namespace {

constexpr double NearLimit = 1e-5;    // exits nearer than this are the point the ray starts on
constexpr double WallLimit = 0.0001;  // the same for a tube's walls and a cylinder's top cap

// The ray being searched and the caller's origin and normal, written when an exit is found.
struct ExitRay {
    Vec3 o, d;
    double& ox;
    double& oy;
    double& oz;
    double& nx;
    double& ny;
    double& nz;

    void Take(double t, Vec3 normal) {
        HitFound = 1;
        HitDistance = t;
        o = o + t * d;
        ox = o.x, oy = o.y, oz = o.z;
        nx = normal.x, ny = normal.y, nz = normal.z;
    }
};

// ---- Meshes and patch surfaces ----

// Facet f against the ray from inside: any facing, 1e-5 < t < HitDistance, corner B's weight in
// the order x, y, z. True when the walk is to end (a convex object's first exit).
bool ExitFacet(int n, std::int32_t f, Vec3 o, ExitRay& ray) {
    ++SecondaryFacetTests;
    if (!FacetPlaneCrossing(f, o.x, o.y, o.z)) return false;
    const double t = RayParam;
    if (!(t > NearLimit && t < HitDistance)) return false;
    if (!FacetWeightsInside(f, false)) return false;
    HitFound = 1;
    ShadedFacet = f;
    HitDistance = t;
    HitPointX = RayPointX, HitPointY = RayPointY, HitPointZ = RayPointZ;
    if (ObjectRecordTable[n].Smooth != 0 && ObjectInterpolationOn != 0) InterpolateFacetNormal();
    ray.nx = SurfaceNormalX, ray.ny = SurfaceNormalY, ray.nz = SurfaceNormalZ;
    if (ObjectRecordTable[n].Convex == 0) return false;
    CurrentFacet = ObjectLastFacet[n];
    return true;
}

constexpr std::int32_t NoRank = std::numeric_limits<std::int32_t>::max();

// Facet f with HitDistance at `limit`; true when it recorded an exit.
bool TryExitFacet(int n, std::int32_t f, Vec3 o, ExitRay& ray, double limit) {
    HitDistance = limit;
    CurrentFacet = f;
    ExitFacet(n, f, o, ray);
    return HitDistance != limit;
}

// The exit through the mesh's hierarchy, as the sector walk finds it: the nearest, among equal
// distances the facet of lowest rank, and for a convex mesh the exit of lowest rank.
void HierarchyExit(int n, const MeshHierarchy& h, Vec3 o, ExitRay& ray) {
    const HierarchyRay walk = MakeHierarchyRay(o.x, o.y, o.z, ray.d.x, ray.d.y, ray.d.z);
    const double start = HitDistance;
    double best = start;
    std::int32_t bestRank = NoRank;
    if (ObjectRecordTable[n].Convex != 0) {
        WalkLowestRanks(
            h, walk, HierarchyReach(start), SecondaryNodeTests, [&] { return bestRank; },
            [&](std::int32_t f, std::int32_t rank) {
                if (TryExitFacet(n, f, o, ray, start)) best = HitDistance, bestRank = rank;
            });
    } else {
        WalkNearest(h, walk, best, SecondaryNodeTests, [&](std::int32_t f, std::int32_t rank) {
            const bool mayTie = bestRank != NoRank && rank < bestRank;
            if (TryExitFacet(n, f, o, ray,
                             mayTie ? std::nextafter(best, std::numeric_limits<double>::infinity()) : best))
                best = HitDistance, bestRank = rank;
        });
    }
    HitDistance = best;
}

void MeshExit(int n, ExitRay& ray) {
    HitDistance = NoHitDistance;
    // The facet test takes its direction from the ray state.
    const Vec3 keep{RayDirX, RayDirY, RayDirZ};
    RayDirX = ray.d.x, RayDirY = ray.d.y, RayDirZ = ray.d.z;
    const Vec3 o = ray.o;
    const MeshHierarchy* h = HierarchyOf(n);
    if (h != nullptr) {
        CurrentPointX = o.x, CurrentPointY = o.y, CurrentPointZ = o.z;  // as the box test leaves it
        HierarchyExit(n, *h, o, ray);
    } else if (ObjectFacetCount[n] >= SectorFacetMinimum) {
        // The origin lies inside: every face of the box counts, and the sectors are those of
        // this ray from this origin.
        IntersectFlagB = 255;
        IntersectFlagC = 255;
        CurrentPointX = o.x, CurrentPointY = o.y, CurrentPointZ = o.z;
        IntersectMeshFacets(n, ray.d.x, ray.d.y, ray.d.z);
        RaySectorMask = (*SectorRayMasks)[n];
        WalkRaySectorFacets(n, RaySectorMask, [&](std::int32_t f) {
            CurrentFacet = f;
            return ExitFacet(n, f, o, ray);
        });
    } else {
        for (CurrentFacet = ObjectFirstFacet[n]; CurrentFacet <= ObjectLastFacet[n]; ++CurrentFacet) {
            if (CurrentFacet < 1) continue;
            if (ExitFacet(n, CurrentFacet, o, ray)) break;
        }
    }
    RayDirX = keep.x, RayDirY = keep.y, RayDirZ = keep.z;
    if (HitFound == 1) ray.ox = HitPointX, ray.oy = HitPointY, ray.oz = HitPointZ;
}

// ---- Spheres and point spheres ----

// The origin lies on the sphere about c: the other crossing is at t = -2 (O - c) . d, ahead only
// while the ray runs into the sphere.
void SphereExit(Vec3 c, ExitRay& ray) {
    const double b = Dot(ray.o - c, ray.d);
    if (b >= 0) return;
    const double t = -2 * b;
    ray.Take(t, ray.o + t * ray.d - c);
}

// ---- Closed cylinders and tubes ----

// The ray against the axis from c along a (L = |a|^2, k = c . a): the origin's axial part s and
// radial offset w0, the direction's axial part e and radial part dr (A = |dr|^2), and
// b = (dr . w0) / A, p = |w0|^2 / A.
struct CylinderExit {
    Vec3 c, a;
    double l = 0, k = 0, r2 = 0, ri2 = 0, s = 0, e = 0, wa = 0, b = 0, p = 0;

    CylinderExit(int n, const ExitRay& ray) {
        c = {AnalyticConstants(n, 0), AnalyticConstants(n, 1), AnalyticConstants(n, 2)};
        a = {ObjectBoxCorners(n, 1, 0), ObjectBoxCorners(n, 1, 1), ObjectBoxCorners(n, 1, 2)};
        r2 = AnalyticConstants(n, 3), l = AnalyticConstants(n, 4), k = AnalyticConstants(n, 5);
        ri2 = AnalyticConstants(n, 10);
        s = Dot(ray.o, a);
        const double h = (s - k) / l;
        const Vec3 w0 = ray.o - c - h * a;
        e = Dot(ray.d, a);
        const Vec3 dr = ray.d - (e / l) * a;
        wa = Dot(dr, dr);
        if (wa != 0) b = Dot(dr, w0) / wa, p = Dot(w0, w0) / wa;
    }
    bool WallsMet() const { return wa != 0; }
    // sqrt(q - p) with q = radius^2 / A + b^2, or -1 when the line misses that wall.
    double Root(double radius2) const {
        const double q = radius2 / wa + b * b;
        return p < q ? std::sqrt(q - p) : -1;
    }
    double Axial(double t) const { return (t * e + s - k) / l; }

    // The wall crossing at t when it lies beyond `limit` and between the caps; the normal is the
    // radius vector there, turned to the axis for the inner wall.
    bool Wall(ExitRay& ray, double t, double limit, bool inner) const {
        if (!(t > limit)) return false;
        const double u = Axial(t);
        if (u < 0 || u > 1) return false;
        const Vec3 radial = ray.o + t * ray.d - c - u * a;
        ray.Take(t, inner ? -radial : radial);
        return true;
    }

    // The cap plane the ray heads for; the point is not tested against the radius.
    void Caps(ExitRay& ray, double topLimit) const {
        if (e < 0) {
            const double t = Dot(c - ray.o, a) / e;
            if (t > NearLimit) ray.Take(t, -a);
        } else if (e > 0) {
            const double t = Dot(c + a - ray.o, a) / e;
            if (t > topLimit) ray.Take(t, a);
        }
    }
};

void ClosedCylinderExit(int n, ExitRay& ray) {
    const CylinderExit cyl(n, ray);
    if (cyl.WallsMet()) {
        const double root = cyl.Root(cyl.r2);
        if (root >= 0 && cyl.Wall(ray, root - cyl.b, NearLimit, false)) return;
    }
    cyl.Caps(ray, WallLimit);
}

void TubeExit(int n, ExitRay& ray) {
    const CylinderExit cyl(n, ray);
    if (cyl.WallsMet()) {
        const double inner = cyl.Root(cyl.ri2);
        if (inner >= 0 && cyl.Wall(ray, -cyl.b - inner, WallLimit, true)) return;
        const double outer = cyl.Root(cyl.r2);
        if (outer >= 0 && cyl.Wall(ray, outer - cyl.b, WallLimit, false)) return;
    }
    cyl.Caps(ray, NearLimit);
}

}  // namespace

void IntersectObjectFromInside(double dx, double dy, double dz, int n, double& ox, double& oy, double& oz, double& nx,
                               double& ny, double& nz) {
    HitFound = 0;
    ExitRay ray{{ox, oy, oz}, {dx, dy, dz}, ox, oy, oz, nx, ny, nz};
    switch (ObjectKind[n]) {
        case KindMesh:
        case KindPatch:
            if (ObjectRecordTable[n].PointsAsSpheres == 0) {
                MeshExit(n, ray);
            } else {
                const std::int32_t p = HitPointSphere;
                if (p >= 1 && p < static_cast<std::int32_t>(PointX.size()))
                    SphereExit({PointX[p], PointY[p], PointZ[p]}, ray);
            }
            break;
        case KindSphere:
            SphereExit({ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2)}, ray);
            break;
        case KindClosedCylinder:
            ClosedCylinderExit(n, ray);
            break;
        case KindTube:
            TubeExit(n, ray);
            break;
        default:
            break;  // discs, planes and open cylinders have no inside
    }
}
