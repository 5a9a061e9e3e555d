#include "raytrace/shadow_test.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "raytrace/analytic_objects.h"
#include "raytrace/bound_tests.h"
#include "raytrace/facet_weights.h"
#include "raytrace/point_spheres.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_hierarchy_walk.h"
#include "raytrace/ray_state.h"
#include "raytrace/raytrace_settings.h"
#include "raytrace/sector_walk.h"
#include "raytrace/shaded_hit_values.h"
#include "render/facet_preparation.h"
#include "render/render_settings.h"
#include "shading/point_shading.h"

namespace {

constexpr int MaxShadowFilters = 10;

bool Blocked() { return InShadow == 1; }

bool IsMeshKind(int n) { return ObjectKind[n] == KindMesh || ObjectKind[n] == KindPatch; }
bool IsPlainMesh(int n) { return IsMeshKind(n) && ObjectRecordTable[n].PointsAsSpheres == 0; }

// The cache entry of the current light and ray index, when both lie inside the cache.
bool CacheSlotValid() {
    return CurrentLight >= 0 && CurrentLight <= ShadowCacheObjects->Upper(0) && RayDepth >= 0 &&
           RayDepth <= ShadowCacheObjects->Upper(1);
}

void ClearCacheSlot() {
    if (!CacheSlotValid()) return;
    (*ShadowCacheObjects)(CurrentLight, RayDepth) = 0;
    (*ShadowCacheFacets)(CurrentLight, RayDepth) = 0;
}

bool FacetOf(int n, std::int32_t f) { return f >= 1 && f >= ObjectFirstFacet[n] && f <= ObjectLastFacet[n]; }

// Transparency of the surface just shaded, or -1 when a bitmap layer switched it off there.
double ShadedTransparency(int object) {
    if (HitTransparencyOff & 1) return -1;
    return (HitTransparencyMapOn & 1) ? HitTransparency : SurfaceRecordTable[object].Transparency;
}

// Shades `object` at the point and normal already in CurrentPoint* / SurfaceNormal* for a shadow
// ray, and stores the filter it lets through: transparency x surface colour, when the
// transparency is at least 0.01. True when a filter was added.
bool AddShadowFilter(int object, double distance) {
    ShadowShadingPass = 255;
    ShadePoint(static_cast<std::int16_t>(object), distance);
    ShadowShadingPass = 0;
    const double tr = ShadedTransparency(object);
    if (tr < 0.01 || ShadowFilterCount >= MaxShadowFilters) return false;
    ShadowFiltered = 255;
    const int k = ++ShadowFilterCount;
    ShadowFilterColor(k, 0) = tr * SurfaceColorR;
    ShadowFilterColor(k, 1) = tr * SurfaceColorG;
    ShadowFilterColor(k, 2) = tr * SurfaceColorB;
    return true;
}

// P the origin, V the shadow-ray vector, n the facet's normal: the facet's bounding sphere must
// hold P or lie ahead within reach (s = w . V < 0, |w|^2 - s^2 <= R^2 for w = P - centre); the
// plane is met at t = (D - P . n) / (V . n), and only 1e-9 < t (< 1 unless the light is
// parallel) counts. True when the ray meets facet f there.
bool ShadowRayMeetsFacet(std::int32_t f, double& t) {
    ++ShadowFacetTests;
    const double px = CurrentPointX, py = CurrentPointY, pz = CurrentPointZ;
    const double vx = ShadowRayX, vy = ShadowRayY, vz = ShadowRayZ;
    if (!FacetSphereInReach(f, px, py, pz, vx, vy, vz)) return false;
    const double nx = FacetNormalX[f], ny = FacetNormalY[f], nz = FacetNormalZ[f];
    const double dn = vx * nx + vy * ny + vz * nz;
    if (dn == 0 || ((ShadowBackfaceCull & 1) && dn >= 0)) return false;
    t = (FacetPlaneD[f] - (px * nx + py * ny + pz * nz)) / dn;
    if (!(t > 1e-9 && (t < 1 || NearestHitMode == 1))) return false;
    const double hx = px + t * vx, hy = py + t * vy, hz = pz + t * vz;
    return PointOnFacet(f, hx, hy, hz, nx, ny, nz).inside;
}

// The shadow ray meets facet f of `object` at t: the facet adds a filter when it lets light
// through, or blocks the light and becomes the cached occluder.
void ShadowRayMetFacet(std::int16_t object, std::int32_t f, double t) {
    const double px = CurrentPointX, py = CurrentPointY, pz = CurrentPointZ;
    const double hx = px + t * ShadowRayX, hy = py + t * ShadowRayY, hz = pz + t * ShadowRayZ;
    if (ShadowPassesThrough(object) && ShadowFilterCount < MaxShadowFilters) {
        const ShadedHitValues kept = KeepShadedHitValues();
        CurrentPointX = hx, CurrentPointY = hy, CurrentPointZ = hz;
        SurfaceNormalX = FacetNormalX[f], SurfaceNormalY = FacetNormalY[f], SurfaceNormalZ = FacetNormalZ[f];
        ShadedFacet = f;
        const bool filtered = AddShadowFilter(object, std::sqrt(hx * hx + hy * hy + hz * hz) + t);
        RestoreShadedHitValues(kept);
        if (filtered) return;
    }
    InShadow = 1;
    ShadowFiltered = 0;
    if (CacheSlotValid()) {
        (*ShadowCacheFacets)(CurrentLight, RayDepth) = f;
        (*ShadowCacheObjects)(CurrentLight, RayDepth) = object;
    }
}

constexpr std::int32_t NoRank = std::numeric_limits<std::int32_t>::max();

// Before a mesh's hierarchy: a ray from a point of a convex mesh never meets it again; any
// other mesh must lie on the way to the light by its bounding sphere.
bool HierarchyPretest(int i) {
    IntersectFlagA = 0;
    if (i == HitObject) return ObjectRecordTable[i].Convex == 0;
    RayHitsBoundingSphere(i, SunDirX, SunDirY, SunDirZ);
    return BoundSphereHit == 1;
}

// The facets of mesh i the shadow ray meets, found through the hierarchy and handed on in the
// order the sector walk meets them (by rank), until one blocks the light. Each crossing either
// adds a filter or blocks, so only the first 11 - ShadowFilterCount of them (the first one, when
// the mesh lets no light through) can matter.
void HierarchyShadowTest(int i, const MeshHierarchy& h, std::int32_t skipFacet) {
    struct Crossing {
        std::int32_t rank, facet;
        double t;
    };
    std::array<Crossing, MaxShadowFilters + 1> kept{};
    const int wanted =
        ShadowPassesThrough(static_cast<std::int16_t>(i)) ? std::max(1, MaxShadowFilters + 1 - ShadowFilterCount) : 1;
    int count = 0;
    const HierarchyRay ray =
        MakeHierarchyRay(CurrentPointX, CurrentPointY, CurrentPointZ, ShadowRayX, ShadowRayY, ShadowRayZ);
    const double reach = NearestHitMode == 1 ? std::numeric_limits<double>::infinity() : HierarchyReach(1);
    WalkLowestRanks(
        h, ray, reach, ShadowNodeTests, [&] { return count < wanted ? NoRank : kept[count - 1].rank; },
        [&](std::int32_t f, std::int32_t rank) {
            double t = 0;
            if (f == skipFacet || !ShadowRayMeetsFacet(f, t)) return;
            int k = count < wanted ? count++ : wanted - 1;
            for (; k > 0 && kept[k - 1].rank > rank; --k) kept[k] = kept[k - 1];
            kept[k] = {rank, f, t};
        });
    for (int k = 0; k < count && !Blocked(); ++k)
        ShadowRayMetFacet(static_cast<std::int16_t>(i), kept[k].facet, kept[k].t);
}

// The facets of mesh i against the shadow ray, after its bounding-sphere and box pre-tests;
// `skipFacet` (the cached facet, already tested) is left out.
void MeshShadowTest(int i, std::int32_t skipFacet) {
    const bool transparent = (SurfaceRecordTable[i].TransparentOn & 1) && TransparentOn != 0;
    if (const MeshHierarchy* h = HierarchyOf(i)) {
        if (!HierarchyPretest(i)) return;
        ShadowBackfaceCull = (!ObjectTwoSided[i] && !transparent) ? 255 : 0;
        HierarchyShadowTest(i, *h, skipFacet);
        return;
    }
    const bool large = ObjectFacetCount[i] >= SectorFacetMinimum;
    if (!MeshRayPretest(i, SunDirX, SunDirY, SunDirZ, ShadowRayX, ShadowRayY, ShadowRayZ, 0)) return;
    ShadowBackfaceCull = (!ObjectTwoSided[i] && !transparent) ? 255 : 0;
    const auto test = [i, skipFacet](std::int32_t f) {
        if (f != skipFacet) ShadowTestCachedFacet(static_cast<std::int16_t>(i), f);
        return Blocked();
    };
    if (large && (MeshSectorsOn & 1)) {
        WalkRaySectorFacets(i, (*SectorRayMasks)[i], test);
        return;
    }
    // A small mesh, or sectors not marked: every facet is a candidate.
    for (std::int32_t f = ObjectFirstFacet[i]; f <= ObjectLastFacet[i]; ++f) {
        if (f >= 1 && test(f)) return;
    }
}

bool CastsShadow(int i) {
    if (ObjectVisible(ObjectGroup, i) != 1) return false;
    const ObjectRecord& r = ObjectRecordTable[i];
    if (i == CurrentLight && r.AreaLight != 0) return false;  // a luminous object does not shadow its own light
    if (r.IsFire != 0) return false;
    return SurfaceRecordTable[i].ShadowOff == 0;
}

// The occluder that last blocked this light at this ray index, tried before the rest. Returns the
// object it tested (skipped afterwards), 0 for none.
int TryCachedOccluder() {
    if (!CacheSlotValid()) return 0;
    const int o = (*ShadowCacheObjects)(CurrentLight, RayDepth);
    if (o <= 0) return 0;
    if (o > ObjectCount || !CastsShadow(o)) {
        // Left from an earlier frame, or by the light-effects test, which knows no such skips.
        ClearCacheSlot();
        return 0;
    }
    if (IsPlainMesh(o)) {
        const std::int32_t f = (*ShadowCacheFacets)(CurrentLight, RayDepth);
        ShadowBackfaceCull = 0;
        if (FacetOf(o, f)) ShadowTestCachedFacet(static_cast<std::int16_t>(o), f);
        if (!Blocked()) {
            ClearCacheSlot();
            // The cached facet has had its turn (and its filter, when it let light through).
            MeshShadowTest(o, f);
        }
        return o;
    }
    if (IsMeshKind(o))
        ShadowPointSpheres(o);
    else
        ShadowTestAnalyticObject(static_cast<std::int16_t>(o));
    if (!Blocked()) (*ShadowCacheObjects)(CurrentLight, RayDepth) = 0;
    return o;
}

// Hands object i to the shadow test of its kind.
void ShadowTestObject(int i) {
    if (IsPlainMesh(i))
        MeshShadowTest(i, 0);
    else if (IsMeshKind(i))
        ShadowPointSpheres(i);
    else
        ShadowTestAnalyticObject(static_cast<std::int16_t>(i));
}

// The feelers set by BeginShadowFeelers: their point, light and lit object, the ball their rays
// end in, and the objects left to test, in order. Feelers begun while others are on (while a
// surface they pass is shaded) keep the outer ones: their rays start elsewhere.
struct ShadowFeelerSet {
    bool on = false;
    int begun = 0;
    double pointX = 0, pointY = 0, pointZ = 0;
    std::int16_t light = 0, lit = 0;
    int objectCount = 0;
    double lightX = 0, lightY = 0, lightZ = 0, reach2 = 0;
    std::vector<int> objects;
};
thread_local ShadowFeelerSet Feelers;

// Angles are kept clear of the feelers by this much (radians): rounding moves the shadow ray's
// and the sphere test's terms by some 1e-15 of them.
constexpr double FeelerMargin = 1e-6;

// Whether every ray from p whose direction lies within the angle of cosine `cosSpread` (sine
// `sinSpread`) around the unit direction u misses sphere n, with room to spare: the angle between
// u and the centre exceeds the spread plus the sphere's half-angle seen from p, plus the margin
// (cosines: cos(angle) < cos(spread + half) - 2 margin makes angle > spread + half + margin). Then
// the sphere test's b <= 0 or |w|^2 - b^2 > r^2 holds for every such ray by about 1e-12 |w|^2.
bool SphereBesideFeelers(int n, double px, double py, double pz, double ux, double uy, double uz, double cosSpread,
                         double sinSpread) {
    const double r2 = AnalyticConstants(n, 0);
    if (!(r2 >= 0)) return false;
    const double wx = ObjectCenter(n, 0) - px, wy = ObjectCenter(n, 1) - py, wz = ObjectCenter(n, 2) - pz;
    const double w = std::sqrt(wx * wx + wy * wy + wz * wz), r = std::sqrt(r2);
    if (!(w > r * (1 + FeelerMargin))) return false;  // the point inside or at the sphere
    const double sinHalf = r / w, cosHalf = std::sqrt(1 - sinHalf * sinHalf);
    const double cosAngle = (wx * ux + wy * uy + wz * uz) / w;
    return cosAngle < cosSpread * cosHalf - sinSpread * sinHalf - 2 * FeelerMargin;
}

// The feelers apply to the current bounded shadow ray.
bool FeelersApply() {
    const ShadowFeelerSet& f = Feelers;
    if (!f.on || NearestHitMode == 1 || CurrentPointX != f.pointX || CurrentPointY != f.pointY ||
        CurrentPointZ != f.pointZ || CurrentLight != f.light || HitObject != f.lit || ObjectCount != f.objectCount)
        return false;
    const double ex = CurrentPointX + ShadowRayX - f.lightX, ey = CurrentPointY + ShadowRayY - f.lightY;
    const double ez = CurrentPointZ + ShadowRayZ - f.lightZ;
    return ex * ex + ey * ey + ez * ez <= f.reach2;
}

}  // namespace

void BeginShadowFeelers(double lx, double ly, double lz, double spread) {
    ShadowFeelerSet& f = Feelers;
    if (f.begun++ > 0) return;
    const double px = CurrentPointX, py = CurrentPointY, pz = CurrentPointZ;
    const double vx = lx - px, vy = ly - py, vz = lz - pz;
    const double v = std::sqrt(vx * vx + vy * vy + vz * vz);
    // The spheres are judged only for a ball clear of the point.
    const bool judged = spread >= 0 && v > spread * (1 + FeelerMargin);
    const double sinSpread = judged ? spread / v : 1, cosSpread = std::sqrt(1 - sinSpread * sinSpread);
    f.objects.clear();
    for (int i = 1; i <= ObjectCount; ++i) {
        if (!CastsShadow(i)) continue;
        if (ObjectKind[i] == KindSphere &&
            (i == HitObject ||
             (judged && SphereBesideFeelers(i, px, py, pz, vx / v, vy / v, vz / v, cosSpread, sinSpread))))
            continue;
        f.objects.push_back(i);
    }
    f.pointX = px, f.pointY = py, f.pointZ = pz;
    f.light = CurrentLight, f.lit = HitObject, f.objectCount = ObjectCount;
    f.lightX = lx, f.lightY = ly, f.lightZ = lz;
    f.reach2 = spread * spread;
    f.on = spread >= 0;
}

void EndShadowFeelers() {
    if (Feelers.begun > 0 && --Feelers.begun == 0) Feelers.on = false;
}

bool ShadowPassesThrough(std::int16_t object) {
    if (!(SurfaceRecordTable[object].TransparentOn & 1) || TransparentOn == 0) return false;
    return !((CausticShadowOn & 1) && ObjectRecordTable[object].CausticFocus != 0);
}

void ShadowCrossing(std::int16_t object, double x, double y, double z, double nx, double ny, double nz,
                    double distance) {
    if (Blocked()) return;
    if (ShadowPassesThrough(object) && ShadowFilterCount < MaxShadowFilters) {
        RayPointX = x, RayPointY = y, RayPointZ = z;
        CrossingNormalX = nx, CrossingNormalY = ny, CrossingNormalZ = nz;
        ShadowTransmission(object, distance);
    } else {
        RecordShadowOccluder(object);
    }
}

void ShadowTest() {
    ++ShadowRayCount;
    const int tried = TryCachedOccluder();
    if (FeelersApply()) {
        for (const int i : Feelers.objects) {
            if (Blocked()) return;
            if (i != tried) ShadowTestObject(i);
        }
        return;
    }
    for (int i = 1; i <= ObjectCount && !Blocked(); ++i)
        if (i != tried && CastsShadow(i)) ShadowTestObject(i);
}

// The object being lit cannot shadow itself when it is a sphere, disc, closed cylinder or plane;
// the inner wall of an open cylinder or tube can.
void ShadowTestAnalyticObject(std::int16_t object) {
    switch (ObjectKind[object]) {
        case KindSphere:
            if (object != HitObject) ShadowSphere(object);
            break;
        case KindDisc:
            if (object != HitObject) ShadowDisc(object);
            break;
        case KindClosedCylinder:
            if (object != HitObject) ShadowCylinder(object);
            break;
        case KindOpenCylinder:
        case KindTube:
            ShadowCylinder(object);
            break;
        case KindPlane:
            if (object != HitObject) ShadowPlane(object);
            break;
        default:
            break;
    }
}

void ShadowTestCachedFacet(std::int16_t object, std::int32_t f) {
    double t = 0;
    if (ShadowRayMeetsFacet(f, t)) ShadowRayMetFacet(object, f, t);
}

void ShadowTransmission(std::int16_t object, double distance) {
    const ShadedHitValues kept = KeepShadedHitValues();
    CurrentPointX = RayPointX, CurrentPointY = RayPointY, CurrentPointZ = RayPointZ;
    SurfaceNormalX = CrossingNormalX, SurfaceNormalY = CrossingNormalY, SurfaceNormalZ = CrossingNormalZ;
    const bool filtered = AddShadowFilter(object, distance);
    RestoreShadedHitValues(kept);
    if (!filtered) RecordShadowOccluder(object);
}

void RecordShadowOccluder(std::int16_t object) {
    InShadow = 1;
    ShadowFiltered = 0;
    if (CacheSlotValid()) (*ShadowCacheObjects)(CurrentLight, RayDepth) = object;
}

// Every visible object through the facets of its mesh (analytic ones included), with the facet
// spheres made here and sector marking off; the first object that blocks ends the search.
void LightOccludedFromCamera() {
    const std::uint8_t sectorsWere = MeshSectorsOn;
    for (int i = 1; i <= ObjectCount && !Blocked(); ++i) {
        if (ObjectVisible(ObjectGroup, i) != 1 || SurfaceRecordTable[i].ShadowOff != 0) continue;
        IntersectFlagA = 0;
        if (ObjectKind[i] == KindPlane) {
            BoundSphereHit = 1, IntersectFlagB = 255;
        } else {
            RayHitsBoundingSphere(i, SunDirX, SunDirY, SunDirZ);
        }
        if (BoundSphereHit == 1) {
            IntersectFlagC = 0;
            MeshSectorsOn = 0;
            IntersectMeshFacets(i, ShadowRayX, ShadowRayY, ShadowRayZ);
            MeshSectorsOn = sectorsWere;
        }
        if (IntersectFlagA != 1) continue;
        ShadowBackfaceCull = ObjectTwoSided[i] ? 0 : 255;
        for (std::int32_t f = ObjectFirstFacet[i]; f <= ObjectLastFacet[i] && !Blocked(); ++f) {
            if (f < 1) continue;
            ComputeFacetSphere(f);
            ShadowTestCachedFacet(static_cast<std::int16_t>(i), f);
        }
    }
}
