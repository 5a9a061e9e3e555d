#include "render/scene_preparation.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "animation/track_services.h"
#include "model/facet_fetch.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "raytrace/ray_hierarchy.h"
#include "raytrace/ray_hierarchy_team.h"
#include "raytrace/raytrace_settings.h"
#include "render/bitmap_layer_check.h"
#include "render/facet_preparation.h"
#include "render/render_settings.h"
#include "render/row_workers.h"
#include "render/texture_frames.h"
#include "shading/volumetric_spots.h"
#include "viewport/camera_space.h"

namespace {

bool VisibleInGroup(int n) { return (ObjectVisible(ObjectGroup, n) & 1) != 0; }

bool IsMeshOrPatch(int n) { return ObjectKind[n] == KindMesh || ObjectKind[n] == KindPatch; }

bool PointSpheres(int n) { return ObjectRecordTable[n].PointsAsSpheres == 1; }

bool ParticleCopy(int n) { return (ParticlesActive & 1) != 0 && ParticleCopyFlag[n] != 0; }

// The render threads that prepare the large meshes of one scene preparation, started with the
// first of them: the preparations write each facet's values apart, so that the tables are the
// same whatever the number of threads.
class PreparationThreads {
public:
    // The team for object n, or none for a small object or a render on one thread.
    HierarchyTeam* For(int n) {
        if (ObjectLastFacet[n] - ObjectFirstFacet[n] + 1 < LargeObject) return nullptr;
        if (threads_ == 0) threads_ = RenderThreadCount();
        if (threads_ <= 1) return nullptr;
        if (!team_) team_.emplace(threads_);
        return &**team_;
    }

private:
    static constexpr std::int32_t LargeObject = 16384;
    int threads_ = 0;
    std::optional<KeptTeamLease> team_;
};

// Whether object n's facet planes (and smoothing) are prepared: a renderer or a ray effect reaches it.
bool PlanesWanted(int n) {
    if (TracedAnalytically(n) && ObjectRecordTable[n].AreaLight == 0) return false;
    return ObjectFrustumCode[n] != 0 || (VisibleInGroup(n) && SomeRayEffectOn());
}

// Whether object n's facet spheres are made: for the rays of the ray tracer.
bool SpheresWanted(int n) {
    return ShadeMode == 2 && SomeRayEffectOn() && VisibleInGroup(n) && IsMeshOrPatch(n) && !PointSpheres(n);
}

// The planes, with the spheres in the same pass where both are wanted.
void PrepareFacetPlanes(PreparationThreads& threads) {
    for (int n = 1; n <= ObjectCount; ++n)
        if (PlanesWanted(n))
            PrepareObjectFacets(n, CornerNormalsFor::AllFacets, threads.For(n), KeepSharedNormals::Yes,
                                SpheresWanted(n) ? FacetSpheres::Yes : FacetSpheres::No);
}

void PrepareFacetSpheres(PreparationThreads& threads) {
    for (int n = 1; n <= ObjectCount; ++n)
        if (SpheresWanted(n) && !PlanesWanted(n)) ComputeObjectFacetSpheres(n, threads.For(n));
}

// x^2 + y^2 + z^2 of every point of an object drawn as point spheres, for the ray tracer.
void PreparePointSpheres() {
    if (ShadeMode != 2) return;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!PointSpheres(n) || ObjectFrustumCode[n] == 0) continue;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            MeshWorkX[p] = PointX[p] * PointX[p] + PointY[p] * PointY[p] + PointZ[p] * PointZ[p];
    }
}

// Planes and spheres of the cone meshes of volumetric spot lights.
void PrepareVolumetricCones() {
    if (ShadeMode != 2 || AutostereoRender != 0 || VolumetricSpotlightOn == 0) return;
    for (int k = 1; k <= LightCount; ++k) {
        const int n = LightList[k];
        if (LightKind[n] != 3 || LightOn[n] == 0 || LightRecordTable[n].Volumetric == 0) continue;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            FetchFacetVertices(f);
            FacetNormalX[f] = SurfaceNormalX, FacetNormalY[f] = SurfaceNormalY, FacetNormalZ[f] = SurfaceNormalZ;
            FacetPlaneD[f] = SurfacePlaneD;
        }
        ComputeObjectFacetSpheres(n);
    }
}

// A ray-traced render gathers the light of the volumetric spots along every ray it traces: their
// facets count from both sides, marked here once, before the rows read them on every thread.
void MarkVolumetricSpots() {
    if (RenderIsRayTraced() && VolumetricSpotlightOn != 0) MarkVolumetricSpotsTwoSided();
}

bool NeedsTextureFrames(int n) {
    const SurfaceRecord& s = SurfaceRecordTable[n];
    const bool textures = ObjectTextureOn != 0 && (s.LandscapeLayersOn != 0 || TextureOn[n] != 0 ||
                                                   ObjectHasActiveBitmapLayer(static_cast<std::int16_t>(n)));
    return s.Roughness > 0 || textures || WaveRecordTable[n].On != 0 || ObjectRecordTable[n].IsFire != 0;
}

void PrepareAllTextureFrames() {
    if (AutostereoRender != 0 || ShadeConstReal != 1) return;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!VisibleInGroup(n) || ParticleCopy(n)) continue;
        if (NeedsTextureFrames(n)) PrepareTextureFrames(n);
    }
    if ((ParticlesActive & 1) != 0) {
        for (int n = 1; n <= ObjectCount; ++n) {
            if (ParticleCopyFlag[n] == 0) continue;
            const int source = ObjectRecordTable[n].ParticleSourceObject;
            if (source >= 1 && source <= ObjectCount && NeedsTextureFrames(source)) PrepareTextureFrames(source);
        }
    }
    if (ObjectTextureOn == 0) return;
    for (int k = 1; k <= LightCount; ++k) {
        const int n = LightList[k];
        if (BitmapLayerTable(0, n).On != 0 && LightOn[n] != 0) PrepareLightMapFrame(n);
    }
}

void PrepareAutostereoRange() {
    if (AutostereoRender == 0) return;
    AutostereoDepthMin = 100000, AutostereoDepthMax = 0;
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectFrustumCode[n] != 0) UpdateAutostereoDepthRange(n);
    const double span = AutostereoDepthMax - AutostereoDepthMin;
    AutostereoDepthScale = std::abs(span) > 1e-7 ? 255 / span : span;
}

// Whether the back faces of object j are drawn: the per-pixel scan-line render of a textured
// transparent object.
bool BackFacesDrawn(int j) {
    return ShadeMode == 1 && ShadeConstReal == 1 && SurfaceRecordTable[j].TransparentOn != 0 && TransparentOn != 0 &&
           ObjectTextureOn != 0 && TextureOn[j] != 0;
}

bool AnyCornerBeyondOne(std::int32_t f) {
    return PointZ[FacetCornerA[f]] > 1 || PointZ[FacetCornerB[f]] > 1 || PointZ[FacetCornerC[f]] > 1;
}

bool CornersInsideView(std::int32_t f) {
    for (const std::int32_t p : {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]})
        if (ViewClipCode(PointX[p], PointY[p], PointZ[p]) != 0) return false;
    return true;
}

// Whether facet f of object j is listed (see BuildVisibleFacetList).
bool FacetListed(std::int32_t f, bool twoSided, bool backFaces) {
    double d = twoSided ? -1 : FacetPlaneD[f];
    if (d > 0 && backFaces) d = -1;
    return d < 0 && AnyCornerBeyondOne(f);
}

// The listed facets of j from `at` in VisibleFacetList, with their objects and clip marks, from
// facets first..last (of j); the count listed.
std::int32_t ListFacets(int j, std::int32_t first, std::int32_t last, std::int32_t at, bool countOnly) {
    const bool twoSided = ObjectTwoSided[j];
    const bool backFaces = BackFacesDrawn(j);
    const bool inside = ObjectFrustumCode[j] <= 8;
    std::int32_t count = 0;
    for (std::int32_t f = first; f <= last; ++f) {
        if (!FacetListed(f, twoSided, backFaces)) continue;
        ++count;
        if (countOnly) continue;
        VisibleFacetList[static_cast<std::size_t>(at++)] = f;
        FacetObject[f] = static_cast<std::int16_t>(j);
        MeshMarkByte[f] = inside || CornersInsideView(f) ? 0 : 1;
    }
    return count;
}

// A large object's facets in pieces on the team: counted per piece, then listed from each
// piece's place, so that the list is in facet order as on one thread.
std::int32_t ListFacetsOnTeam(int j, std::int32_t at, HierarchyTeam& team) {
    const std::int32_t first = ObjectFirstFacet[j];
    const std::int64_t facets = std::int64_t{ObjectLastFacet[j]} - first + 1;
    const EvenRuns runs = team.RunsOver(facets);
    const int pieces = runs.pieces;
    const auto cut = [&](int k) { return first + static_cast<std::int32_t>(runs.Cut(k)); };
    std::vector<std::int32_t> start(static_cast<std::size_t>(pieces) + 1, 0);
    team.Run(pieces,
             [&](int k) { start[static_cast<std::size_t>(k) + 1] = ListFacets(j, cut(k), cut(k + 1) - 1, 0, true); });
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    team.Run(pieces,
             [&](int k) { ListFacets(j, cut(k), cut(k + 1) - 1, at + start[static_cast<std::size_t>(k)], false); });
    return start.back();
}

void BuildVisibleFacetList(PreparationThreads& threads) {
    std::int32_t count = 0;
    for (int j = 1; j <= ObjectCount; ++j) {
        if (ObjectFrustumCode[j] == 0 || TracedAnalytically(j)) continue;
        if (HierarchyTeam* team = threads.For(j))
            count += ListFacetsOnTeam(j, count, *team);
        else
            count += ListFacets(j, ObjectFirstFacet[j], ObjectLastFacet[j], count, false);
    }
    VisibleFacetCount = count;
}

// The facets' planes and spheres and the visible list, on one team that is given back before the
// hierarchies take it.
void PrepareFacets() {
    PreparationThreads threads;
    PrepareFacetPlanes(threads);
    PrepareFacetSpheres(threads);
    BuildVisibleFacetList(threads);
}

}  // namespace

bool RenderIsRayTraced() { return ShadeMode == 2 || AutostereoRender != 0; }

bool TracedAnalytically(int n) { return RenderIsRayTraced() && (!IsMeshOrPatch(n) || PointSpheres(n)); }

bool SomeRayEffectOn() {
    return ReflectionOn != 0 || TransparentOn != 0 || ShadowOn != 0 || LensReflectionOn != 0 || PhotonMapOn != 0;
}

void BuildVisibleFacetList() {
    PreparationThreads threads;
    BuildVisibleFacetList(threads);
}

void PrepareSceneForRender() {
    if (ObjectCount <= 0) {
        VisibleFacetCount = 0;
        EndRayHierarchyFrame();
        return;
    }
    PrepareFacets();
    PreparePointSpheres();
    PrepareVolumetricCones();
    MarkVolumetricSpots();
    PrepareAllTextureFrames();
    PrepareAutostereoRange();
    PrepareRayHierarchies();
}

bool ComputeSceneBoundingSphere(bool photonObjectsOnly) {
    const double far = FarDistance;
    SceneBoxMinX = SceneBoxMinY = SceneBoxMinZ = far;
    SceneBoxMaxX = SceneBoxMaxY = SceneBoxMaxZ = -far;
    bool any = false;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (!VisibleInGroup(n) || ObjectKind[n] >= KindLight || ObjectKind[n] == KindPlane) continue;
        if (photonObjectsOnly && ObjectRecordTable[n].NoPhotonMap != 0) continue;
        ComputeObjectBounds(n, false);
        SceneBoxMinX = std::min(SceneBoxMinX, BoxMinX), SceneBoxMaxX = std::max(SceneBoxMaxX, BoxMaxX);
        SceneBoxMinY = std::min(SceneBoxMinY, BoxMinY), SceneBoxMaxY = std::max(SceneBoxMaxY, BoxMaxY);
        SceneBoxMinZ = std::min(SceneBoxMinZ, BoxMinZ), SceneBoxMaxZ = std::max(SceneBoxMaxZ, BoxMaxZ);
        any = true;
    }
    if (!any) return false;
    SceneCenterX = (SceneBoxMinX + SceneBoxMaxX) / 2;
    SceneCenterY = (SceneBoxMinY + SceneBoxMaxY) / 2;
    SceneCenterZ = (SceneBoxMinZ + SceneBoxMaxZ) / 2;
    const double dx = SceneBoxMaxX - SceneBoxMinX, dy = SceneBoxMaxY - SceneBoxMinY, dz = SceneBoxMaxZ - SceneBoxMinZ;
    SceneRadius = std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
    return true;
}

void UpdateAutostereoDepthRange(int n) {
    if (ObjectKind[n] == KindPlane) {
        AutostereoDepthMin = 0;
        AutostereoDepthMax = FarDistance;
        return;
    }
    const double corner = ObjectBoxCorners(n, 0, 2);
    const double depths[4] = {corner, corner + ObjectBoxCorners(n, 1, 2), corner + ObjectBoxCorners(n, 2, 2),
                              corner + ObjectBoxCorners(n, 3, 2)};
    for (const double z : depths) {
        if (z >= 0 && z < AutostereoDepthMin) AutostereoDepthMin = z;
        if (z < 0) AutostereoDepthMin = 0;
        if (z > AutostereoDepthMax) AutostereoDepthMax = z;
    }
}
