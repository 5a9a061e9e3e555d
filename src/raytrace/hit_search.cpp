#include "raytrace/hit_search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/facet_fetch.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/vector.h"
#include "raytrace/analytic_objects.h"
#include "raytrace/bound_tests.h"
#include "raytrace/facet_weights.h"
#include "raytrace/point_spheres.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_hierarchy_walk.h"
#include "raytrace/ray_state.h"
#include "raytrace/sector_walk.h"
#include "render/render_settings.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr double NoHit = NoHitDistance;
constexpr int SectorMeshFacets = 40;  // meshes from this size are searched by sectors

bool IsPlainMesh(int n) {
    const int kind = ObjectKind[n];
    return (kind == 0 || kind == 7) && ObjectRecordTable[n].PointsAsSpheres == 0;
}

bool IsPointSphereMesh(int n) {
    const int kind = ObjectKind[n];
    return (kind == 0 || kind == 7) && ObjectRecordTable[n].PointsAsSpheres != 0;
}

bool CacheIndexValid() { return RayDepth >= 0 && RayDepth <= RayIndexLast; }

// Set by IntersectCachedFacet when a convex object's first facet hit ends the facet walk.
thread_local bool ConvexStop = false;

void OrientHitNormal() {
    HitSide = 1.0;
    const int n = HitObject;
    if (ObjectRecordTable[n].PointsAsSpheres == 0 && HitFacing > 0 && ObjectTwoSided[n]) {
        SurfaceNormalX = -HitNormalX, SurfaceNormalY = -HitNormalY, SurfaceNormalZ = -HitNormalZ;
        HitSide = -1.0;
    } else {
        SurfaceNormalX = HitNormalX, SurfaceNormalY = HitNormalY, SurfaceNormalZ = HitNormalZ;
    }
}

bool SmoothFacetHit(std::int32_t f, int n) {
    return FacetFlatFlag[f] == 0 && ObjectRecordTable[n].Smooth != 0 && ObjectInterpolationOn != 0;
}

// The row's facets by column: the list as BuildRowFacetList made it, its positions by first
// column, how many end at each column from lastLow on, the column reached so far with the facets
// ended left of it, and the positions of the facets that span the column reached, in list order.
struct RowByColumn {
    std::vector<std::int32_t> list, byFirst, endingAt, spanning, batch, merged;
    std::vector<CameraSlopeBox> boxes;  // by list position
    std::size_t nextFirst = 0, ended = 0;
    int lastLow = 0, nextEnd = 0;
    int reached = std::numeric_limits<int>::min();
};
thread_local RowByColumn Row;

// The boxes kept in the current pass, by facet: PassBoxes [f] holds f's box when PassBoxMade [f]
// is the pass's number (never 0).
std::vector<CameraSlopeBox> PassBoxes;
std::vector<std::uint32_t> PassBoxMade;
std::uint32_t PassNumber = 0;
bool PassOpen = false;

CameraSlopeBox RowFacetBox(std::int32_t f) {
    const auto i = static_cast<std::size_t>(f);
    if (PassOpen && i < PassBoxMade.size() && PassBoxMade[i] == PassNumber) return PassBoxes[i];
    return CameraSlopeBoxOf(f);
}

// Sorts the new list by first column (counted per column, list order within one) and its last
// columns.
void IndexRowByColumn() {
    RowFacetListNew = false;
    Row.list.assign(RowFacetIndex.begin() + 1, RowFacetIndex.begin() + 1 + RowFacetCount);
    Row.boxes.resize(Row.list.size());
    for (std::size_t i = 0; i < Row.list.size(); ++i)
        Row.boxes[i] = PrimaryFacetBoxesOff ? CameraSlopeBox{} : RowFacetBox(Row.list[i]);
    Row.spanning.clear();
    Row.nextFirst = Row.ended = 0;
    Row.reached = std::numeric_limits<int>::min();
    Row.byFirst.resize(Row.list.size());
    Row.endingAt.clear();
    if (Row.list.empty()) return;
    int lo = ScratchIntA[Row.list[0]], hi = lo;
    for (const std::int32_t f : Row.list) lo = std::min(lo, ScratchIntA[f]), hi = std::max(hi, ScratchIntA[f]);
    thread_local std::vector<std::int32_t> start;
    start.assign(static_cast<std::size_t>(hi - lo) + 2, 0);
    for (const std::int32_t f : Row.list) ++start[static_cast<std::size_t>(ScratchIntA[f] - lo) + 1];
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    for (std::size_t i = 0; i < Row.list.size(); ++i)
        Row.byFirst[static_cast<std::size_t>(start[static_cast<std::size_t>(ScratchIntA[Row.list[i]] - lo)]++)] =
            static_cast<std::int32_t>(i);
    lo = hi = ScratchIntB[Row.list[0]];
    for (const std::int32_t f : Row.list) lo = std::min(lo, ScratchIntB[f]), hi = std::max(hi, ScratchIntB[f]);
    Row.endingAt.assign(static_cast<std::size_t>(hi - lo) + 1, 0);
    for (const std::int32_t f : Row.list) ++Row.endingAt[static_cast<std::size_t>(ScratchIntB[f] - lo)];
    Row.lastLow = Row.nextEnd = lo;
}

// Column x reached: the facets starting at or left of it join the spanning ones (by list
// position), those ending left of it leave.
void ReachColumn(int x) {
    Row.reached = x;
    Row.batch.clear();
    while (Row.nextFirst < Row.byFirst.size() &&
           ScratchIntA[Row.list[static_cast<std::size_t>(Row.byFirst[Row.nextFirst])]] <= x)
        Row.batch.push_back(Row.byFirst[Row.nextFirst++]);
    std::sort(Row.batch.begin(), Row.batch.end());
    const auto ended = [x](std::int32_t i) { return ScratchIntB[Row.list[static_cast<std::size_t>(i)]] < x; };
    Row.merged.clear();
    std::size_t a = 0, b = 0;
    while (a < Row.spanning.size() || b < Row.batch.size()) {
        const bool fromSpanning =
            b >= Row.batch.size() || (a < Row.spanning.size() && Row.spanning[a] < Row.batch[b]);
        const std::int32_t i = fromSpanning ? Row.spanning[a++] : Row.batch[b++];
        if (!ended(i)) Row.merged.push_back(i);
    }
    Row.spanning.swap(Row.merged);
    const int lastColumn = Row.lastLow + static_cast<int>(Row.endingAt.size()) - 1;
    for (; Row.nextEnd < x && Row.nextEnd <= lastColumn; ++Row.nextEnd)
        Row.ended += static_cast<std::size_t>(Row.endingAt[static_cast<std::size_t>(Row.nextEnd - Row.lastLow)]);
}

// The ray state as trying each facet after the last tested one in turn leaves it: the plane
// crossing of the last facet whose plane the ray meets (the one tested when none follows it),
// then the plane of the last facet spanning x when that one runs parallel to the ray, and the
// facet cursor on it.
void SettlePassedOver(int x, std::int32_t lastTried, std::int32_t lastTested, std::size_t testedAt) {
    const double dx = RayDirX, dy = RayDirY, dz = RayDirZ;
    std::int32_t lastCrossed = lastTested;
    bool crossedPassed = false;
    for (std::size_t k = Row.spanning.size(); k > testedAt && !crossedPassed; --k) {
        const std::int32_t f = Row.list[static_cast<std::size_t>(Row.spanning[k - 1])];
        if (ScratchIntA[f] > x) continue;
        if (dx * FacetNormalX[f] + dy * FacetNormalY[f] + dz * FacetNormalZ[f] == 0) continue;
        lastCrossed = f, crossedPassed = true;
    }
    const bool triedPassed = lastTried != lastTested;
    if (crossedPassed) FacetPlaneCrossing(lastCrossed, 0, 0, 0);
    if (triedPassed && lastTried != lastCrossed) FacetPlaneCrossing(lastTried, 0, 0, 0);
    if (lastTried != 0) CurrentFacet = lastTried;
}

// The camera ray against the row's facets that span column x. A facet whose directions from the
// camera (CameraSlopeBoxOf) miss the ray's is passed over unread; most of the others lie behind
// the nearest hit: the distance to a facet's plane is worked out first (as FacetPlaneCrossing
// works it out), and only a facet the ray meets in front of the hit so far goes through the facet
// tests. Those leave in the ray state (the facet cursor, the plane, the crossing) what the last
// facet tried left, so the facets passed over after the last one tested are settled at the end
// (SettlePassedOver), which leaves the state as trying each facet in turn does.
void PrimaryRowFacets(int x) {
    if (RowFacetListNew) IndexRowByColumn();
    if (x > Row.reached) ReachColumn(x);
    const double dx = RayDirX, dy = RayDirY, dz = RayDirZ;
    const double slopeX = dx / dz, slopeY = dy / dz;
    const bool boxes = dz > 0;  // the boxes hold directions ahead of the camera
    std::int32_t lastTried = 0, lastTested = 0;  // the last facet spanning x, and the last tested
    std::size_t testedAt = 0;                    // the place after the last tested in Row.spanning
    for (std::size_t k = 0; k < Row.spanning.size(); ++k) {
        const auto i = static_cast<std::size_t>(Row.spanning[k]);
        const std::int32_t f = Row.list[i];
        if (ScratchIntA[f] > x) continue;  // a ray left of the column reached
        lastTried = f;
        if (boxes && !Row.boxes[i].Holds(slopeX, slopeY)) continue;
        const double nx = FacetNormalX[f], ny = FacetNormalY[f], nz = FacetNormalZ[f];
        const double den = dx * nx + dy * ny + dz * nz;
        if (den == 0) continue;
        const double t = (FacetPlaneD[f] - (0 * nx + 0 * ny + 0 * nz)) / den;
        if (!(t > 0 && t < HitDistance)) continue;
        lastTested = f, testedAt = k + 1;
        CurrentFacet = f;
        FacetPlaneCrossing(f, 0, 0, 0);
        if (!FacetWeightsInside(f, false)) continue;
        const int n = FacetObject[f];
        HitFound = 1;
        HitObject = static_cast<std::int16_t>(n);
        ShadedFacet = f;
        HitDistance = t;
        HitPointX = RayPointX, HitPointY = RayPointY, HitPointZ = RayPointZ;
        const double d = SurfacePlaneD;
        if (SmoothFacetHit(f, n) && (AutostereoRender & 1) == 0) InterpolateFacetNormal();
        HitNormalX = SurfaceNormalX, HitNormalY = SurfaceNormalY, HitNormalZ = SurfaceNormalZ;
        HitFacing = d;  // positive exactly when the facet faces away from the camera
    }
    SettlePassedOver(x, lastTried, lastTested, testedAt);
    RowFacetCount = static_cast<std::int32_t>(Row.list.size() - Row.ended);
}

void PrimaryAnalyticObjects(int x, int y) {
    for (int k = 1; k <= RenderObjectCount; ++k) {
        const int n = RenderObjectList[k];
        if (ObjectFrustumCode[n] == 0) continue;
        if (!(ObjectScreenRect(n, 0) < y && y < ObjectScreenRect(n, 1))) continue;
        if (!(ObjectScreenRect(n, 2) < x && x < ObjectScreenRect(n, 3))) continue;
        NearestHitObject = static_cast<std::int16_t>(n);
        switch (ObjectKind[n]) {
            case 0:
            case 7:
                IntersectPointSpheresPrimary(n);
                break;
            case 1:
                IntersectSpherePrimary(n);
                break;
            case 2:
                IntersectDiscPrimary(n);
                break;
            case 5:
                IntersectPlanePrimary(n);
                break;
            case 3:
            case 4:
            case 6:
                if (ObjectRecordTable[n].IsFire == 0) IntersectCylinderPrimary(n);
                break;
            default:
                break;
        }
    }
}

// The facets of a mesh of 40 facets or more in the sectors the ray passes.
void SectorWalk(int n) {
    RaySectorMask = (*SectorRayMasks)[n];
    ConvexStop = false;
    WalkRaySectorFacets(n, RaySectorMask, [n](std::int32_t f) {
        CurrentFacet = f;
        IntersectCachedFacet(n);
        return ConvexStop;
    });
}

constexpr std::int32_t NoRank = std::numeric_limits<std::int32_t>::max();

// Facet f of mesh n with HitDistance at `limit`; true when it recorded a hit (which sets
// HitDistance to the hit's distance, below the limit).
bool TryFacet(int n, std::int32_t f, double limit) {
    HitDistance = limit;
    CurrentFacet = f;
    IntersectCachedFacet(n);
    return HitDistance != limit;
}

// The facets of mesh n through its hierarchy, with the answer of the sector walk: the nearest
// hit, and among hits at the same distance the facet the walk tries first (the lowest rank); a
// hit found before this mesh keeps such a tie. A convex mesh is taken at the hit of lowest rank,
// where the walk stops.
void HierarchySearch(int n, const MeshHierarchy& h) {
    const HierarchyRay ray = MakeHierarchyRay(CurrentPointX, CurrentPointY, CurrentPointZ, RayDirX, RayDirY, RayDirZ);
    const double start = HitDistance;
    double best = start;
    std::int32_t bestRank = NoRank;
    if (ObjectRecordTable[n].Convex != 0) {
        WalkLowestRanks(
            h, ray, HierarchyReach(start), SecondaryNodeTests, [&] { return bestRank; },
            [&](std::int32_t f, std::int32_t rank) {
                if (TryFacet(n, f, start)) best = HitDistance, bestRank = rank;
            });
    } else {
        WalkNearest(h, ray, best, SecondaryNodeTests, [&](std::int32_t f, std::int32_t rank) {
            // Only a facet tried earlier in the walk than the best one may take a tie from it.
            const bool mayTie = bestRank != NoRank && rank < bestRank;
            if (TryFacet(n, f, mayTie ? std::nextafter(best, std::numeric_limits<double>::infinity()) : best))
                best = HitDistance, bestRank = rank;
        });
    }
    HitDistance = best;
}

// The pre-tests before the hierarchy: a ray leaving n never meets a convex n again; any other
// ray must meet n's bounding sphere.
bool HierarchyPretest(int n) {
    IntersectFlagA = 0;
    if (n == HitObject) return ObjectRecordTable[n].Convex == 0;
    RayHitsBoundingSphere(n, RayDirX, RayDirY, RayDirZ);
    return BoundSphereHit == 1;
}

void SearchPlainMesh(int n) {
    const bool convex = ObjectRecordTable[n].Convex != 0;
    const MeshHierarchy* h = (HitCountMode & 1) == 0 && (ParticleHitFlag & 1) == 0 ? HierarchyOf(n) : nullptr;
    if (h != nullptr) {
        if (!HierarchyPretest(n)) return;
        if (convex && CacheIndexValid() && HitCacheObject[RayDepth] == n) return;  // its cached facet was just hit
        HierarchySearch(n, *h);
        return;
    }
    const bool large = ObjectFacetCount[n] >= SectorMeshFacets;
    if (!MeshRayPretest(n, RayDirX, RayDirY, RayDirZ, RayDirX, RayDirY, RayDirZ, 255)) return;
    if (convex && CacheIndexValid() && HitCacheObject[RayDepth] == n) return;  // its cached facet was just hit
    if (!large) {
        ConvexStop = false;
        for (CurrentFacet = ObjectFirstFacet[n]; CurrentFacet <= ObjectLastFacet[n]; ++CurrentFacet) {
            if (CurrentFacet < 1) continue;
            IntersectCachedFacet(n);
        }
    } else {
        SectorWalk(n);
    }
}

// The object of the hit cache for this RayDepth, tried before the others; returns the object
// already tested that the object loop skips (0 none).
int CachedTry() {
    if (ParticleHitFlag != 0 || PhotonPassActive != 0 || !CacheIndexValid()) return 0;
    const int q = HitCacheObject[RayDepth];
    if (q <= 0 || q > ObjectCount) return 0;
    HitCacheRefreshed = 0;
    int tested = 0;
    if (IsPlainMesh(q)) {
        const std::int32_t f = HitCacheFacet[RayDepth];
        HitCacheFacet[RayDepth] = 0;
        if (f >= ObjectFirstFacet[q] && f <= ObjectLastFacet[q] && f >= 1) {
            CurrentFacet = f;
            IntersectCachedFacet(q);
        }
    } else if (IsPointSphereMesh(q)) {
        IntersectMeshObject(q);
        tested = q;
    } else {
        IntersectAnalyticObject(q);
        tested = q;
    }
    if ((HitCacheRefreshed & 1) == 0) HitCacheObject[RayDepth] = 0;
    return tested;
}

}  // namespace

bool FacetPlaneCrossing(std::int32_t f, double ox, double oy, double oz) {
    const double nx = FacetNormalX[f], ny = FacetNormalY[f], nz = FacetNormalZ[f];
    SurfaceNormalX = nx, SurfaceNormalY = ny, SurfaceNormalZ = nz;
    SurfacePlaneD = FacetPlaneD[f];
    const double den = RayDirX * nx + RayDirY * ny + RayDirZ * nz;
    if (den == 0) return false;
    const double t = (SurfacePlaneD - (ox * nx + oy * ny + oz * nz)) / den;
    RayParam = t;
    RayPointX = ox + t * RayDirX, RayPointY = oy + t * RayDirY, RayPointZ = oz + t * RayDirZ;
    return true;
}

bool FacetWeightsInside(std::int32_t f, bool secondaryOrder) {
    const FacetWeights w = PointOnFacet(f, RayPointX, RayPointY, RayPointZ, SurfaceNormalX, SurfaceNormalY,
                                        SurfaceNormalZ, secondaryOrder);
    BaryW = w.u;
    if (w.vFormed) ScratchRealB = w.v;
    return w.inside;
}

void InterpolateFacetNormal() {
    const std::int32_t f = CurrentFacet;
    const double v = ScratchRealB, w = BaryW;
    const double ax = FacetCornerNormalAX[f], ay = FacetCornerNormalAY[f], az = FacetCornerNormalAZ[f];
    const double x = ax + v * (FacetCornerNormalBX[f] - ax) + w * (FacetCornerNormalCX[f] - ax);
    const double y = ay + v * (FacetCornerNormalBY[f] - ay) + w * (FacetCornerNormalCY[f] - ay);
    const double z = az + v * (FacetCornerNormalBZ[f] - az) + w * (FacetCornerNormalCZ[f] - az);
    if (x == 0 && y == 0 && z == 0) return;
    SurfaceNormalX = x, SurfaceNormalY = y, SurfaceNormalZ = z;
}

struct RowFacetColumns {
    RowByColumn row;
};

void RowFacetColumnsDeleter::operator()(RowFacetColumns* index) const { delete index; }

void SwapRowFacetColumns(RowFacetColumnsPointer& kept) {
    if (!kept) kept.reset(new RowFacetColumns);
    std::swap(Row, kept->row);
}

void StartPassFacetBoxes(std::size_t facets) {
    if (PassBoxes.size() < facets) PassBoxes.resize(facets), PassBoxMade.resize(facets, 0);
    if (++PassNumber == 0) {  // wrapped: no mark of an old pass may match the new number
        std::fill(PassBoxMade.begin(), PassBoxMade.end(), 0);
        PassNumber = 1;
    }
    PassOpen = true;
}

void KeepPassFacetBox(std::int32_t f) {
    const auto i = static_cast<std::size_t>(f);
    if (!PassOpen || i >= PassBoxes.size()) return;
    PassBoxes[i] = CameraSlopeBoxOf(f);
    PassBoxMade[i] = PassNumber;
}

void EndPassFacetBoxes() { PassOpen = false; }

void FindPrimaryHit() {
    NearestHitMode = 1;
    const int x = static_cast<int>(std::floor(RayScreenX));
    const int y = static_cast<int>(std::floor(RayScreenY));
    RayDirX = RayScreenX - ProjCenterX;
    RayDirY = ProjCenterY - RayScreenY;
    RayDirZ = FocalFactor;
    NormalizeVector(RayDirX, RayDirY, RayDirZ);
    HitFound = 0;
    HitDistance = NoHit;
    const std::vector<std::uint8_t>& coverage = *RowCoverage;
    const bool covered = x >= 0 && x < static_cast<int>(coverage.size()) && coverage[x] == 1;
    if ((covered || (SupersamplingActive & 1) != 0) && RowFacetCount > 0) PrimaryRowFacets(x);
    PrimaryAnalyticObjects(x, y);
    if (HitFound == 1) {
        CurrentPointX = HitPointX, CurrentPointY = HitPointY, CurrentPointZ = HitPointZ;
        OrientHitNormal();
    }
}

void IntersectCachedFacet(int n) {
    ++SecondaryFacetTests;
    const std::int32_t f = CurrentFacet;
    const double ox = CurrentPointX, oy = CurrentPointY, oz = CurrentPointZ;
    if (!FacetSphereInReach(f, ox, oy, oz, RayDirX, RayDirY, RayDirZ)) return;
    const double den = RayDirX * FacetNormalX[f] + RayDirY * FacetNormalY[f] + RayDirZ * FacetNormalZ[f];
    if (den == 0 || !(ObjectTwoSided[n] || den < 0)) return;  // one-sided facets only from the front
    if (!FacetPlaneCrossing(f, ox, oy, oz)) return;
    const double t = RayParam;
    if (!(t > 1e-5)) return;
    if ((HitCountMode & 1) == 0 && !(t < HitDistance)) return;
    if (!FacetWeightsInside(f, true)) return;
    if ((HitCountMode & 1) != 0) {
        ++HitCount;
        return;
    }
    HitFound = 1;
    HitPointX = RayPointX, HitPointY = RayPointY, HitPointZ = RayPointZ;
    NearestHitObject = static_cast<std::int16_t>(n);
    ShadedFacet = f;
    HitDistance = t;
    if ((ParticleHitFlag & 1) == 0) {
        if (SmoothFacetHit(f, n)) InterpolateFacetNormal();
        if ((PhotonPassActive & 1) == 0 && CacheIndexValid()) {
            HitCacheRefreshed = 255;
            HitCacheFacet[RayDepth] = f;
            HitCacheObject[RayDepth] = static_cast<std::int16_t>(n);
        }
    }
    HitNormalX = SurfaceNormalX, HitNormalY = SurfaceNormalY, HitNormalZ = SurfaceNormalZ;
    HitFacing = den;
    if (ObjectRecordTable[n].Convex != 0) {
        // A convex object is taken at its first facet hit.
        CurrentFacet = ObjectLastFacet[n];
        ConvexStop = true;
    }
}

void IntersectAnalyticObject(int n) {
    switch (ObjectKind[n]) {
        case 1:
            if (n != HitObject) IntersectSphereSecondary(n);
            break;
        case 2:
            if (n != HitObject) IntersectDiscSecondary(n);
            break;
        case 3:
            if (n != HitObject && ObjectRecordTable[n].IsFire == 0) IntersectCylinderSecondary(n);
            break;
        case 4:
        case 6:
            IntersectCylinderSecondary(n);
            break;
        case 5:
            if (n != HitObject) IntersectPlaneSecondary(n);
            break;
        default:
            break;
    }
}

void FindNearestHit() {
    NearestHitMode = 1;
    HitFound = 0;
    if ((ParticleHitFlag & 1) == 0) HitDistance = NoHit;
    const int tested = CachedTry();
    const int group = ObjectGroup;
    auto search = [&](int n) {
        if (ObjectVisible(group, n) != 1) return;
        if ((PhotonPassActive & 1) != 0 && (n == CurrentLight || ObjectRecordTable[n].NoPhotonMap != 0)) return;
        if ((ParticleHitFlag & 1) != 0 && ObjectRecordTable[n].ParticleReflector == 0) return;
        if (IsPlainMesh(n)) {
            SearchPlainMesh(n);
        } else if (n != tested) {
            if (IsPointSphereMesh(n))
                IntersectMeshObject(n);
            else
                IntersectAnalyticObject(n);
        }
    };
    if ((ParticleHitFlag & 1) != 0 && ParticleReflectorsListed) {
        for (const std::int32_t n : ParticleReflectorList)
            if (n >= 1 && n <= ObjectCount) search(n);
    } else {
        for (int n = 1; n <= ObjectCount; ++n) search(n);
    }
    if (HitFound == 1) {
        HitObject = NearestHitObject;
        CurrentPointX = HitPointX, CurrentPointY = HitPointY, CurrentPointZ = HitPointZ;
        OrientHitNormal();
    }
}

bool CollectVolumeHits(double ox, double oy, double oz, double distance, double px, double py, double pz, bool found) {
    // The list holds entries 1..fires + 1; the last one is the surface behind them.
    const int lastFireEntry = static_cast<int>(VolumeHitList.size()) - 2;
    int k = 1;
    const int group = ObjectGroup;
    for (int m = 1; m <= ObjectCount && k <= lastFireEntry; ++m) {
        if (ObjectVisible(group, m) != 1 || ObjectKind[m] != 3 || ObjectRecordTable[m].IsFire == 0) continue;
        if (CrossFireVolume(m, k, ox, oy, oz, distance, px, py, pz, found ? 1 : 0)) ++k;
    }
    VolumeHitCount = static_cast<std::int16_t>(k - 1);
    if (VolumeHitCount >= 2) {
        // Stable bubble sort by entry distance; each pass stops at the last swap of the one before.
        int limit = VolumeHitCount;
        while (limit > 1) {
            int lastSwap = 0;
            for (int i = 1; i < limit; ++i) {
                if (VolumeHitList[i + 1].EntryDistance < VolumeHitList[i].EntryDistance) {
                    const VolumeHitRecord keep = VolumeHitList[i];
                    VolumeHitList[i] = VolumeHitList[i + 1];
                    VolumeHitList[i + 1] = keep;
                    lastSwap = i;
                }
            }
            limit = lastSwap;
        }
    }
    return VolumeHitCount > 0;
}
