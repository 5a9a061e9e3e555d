/*
 * Moves the tracer's per-thread values between threads and between picture rows. One macro list
 * names the values and is expanded into the fields of a state, the copy out of a thread, the copy
 * into a thread and the swap, so the four cannot drift apart. TakeRayThreadState runs on the
 * thread that set the values up, and GiveRayThreadState on the worker, where it also points the
 * cache pointers at the worker's own copies. SwapRowThreadState then exchanges a row's parked
 * state with the thread's through those pointers. Ray counts travel separately, taken from the
 * counters and added back.
 */
#include "raytrace/ray_thread_state.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

#include "model/facet_fetch.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "raytrace/hit_search.h"
#include "raytrace/illumination.h"
#include "raytrace/image_pass.h"
#include "raytrace/photon_balance.h"
#include "raytrace/photon_gather.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_state.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_settings.h"
#include "raytrace/shadow_test.h"
#include "raytrace/bound_tests.h"
#include "environment/active_lights.h"
#include "render/program_random.h"

// Every per-thread value of the tracer that a worker takes over.
#define QV_RAY_THREAD_VALUES(X) \
    X(CurrentPointX) X(CurrentPointY) X(CurrentPointZ) X(RayDirX) X(RayDirY) X(RayDirZ) X(RayDepth) \
    X(RayScreenX) X(RayScreenY) X(ReflectedRayActive) X(RefractionRatio) X(NearestHitMode) X(PhotonPassActive) \
    X(ParticleHitFlag) X(ParticleReflectorList) X(ParticleReflectorsListed) X(HitCountMode) X(HitCount) \
    X(HitDistance) X(HitFound) X(HitObject) X(NearestHitObject) X(ShadedFacet) X(CurrentFacet) X(HitPointX) \
    X(HitPointY) X(HitPointZ) X(HitNormalX) X(HitNormalY) X(HitNormalZ) X(HitFacing) X(HitSide) X(BaryW) \
    X(ScratchRealB) X(HitPointSphere) X(RayParam) X(RayPointX) X(RayPointY) X(RayPointZ) X(IntersectFlagA) \
    X(IntersectFlagB) X(IntersectFlagC) X(BoundSphereHit) X(CameraRelX) X(CameraRelY) X(CameraRelZ) \
    X(HitCacheRefreshed) X(SurfaceColorR) X(SurfaceColorG) X(SurfaceColorB) X(HitTransparency) \
    X(HitTransparencyMapOn) X(HitTransparencyOff) X(HitReflectionMapValue) X(HitReflectionMapOn) X(HitGlowOn) \
    X(HitGlowFactor) X(HitLandscapeLayersOn) X(HitLandscapeShine) X(HitRoughnessOn) X(HitWavesOn) X(HitSparkle) \
    X(ScanlineShadowPass) X(ResultColorR) X(ResultColorG) X(ResultColorB) X(GatherNormalX) X(GatherNormalY) \
    X(GatherNormalZ) X(CurrentLight) X(LightColorR) X(LightColorG) X(LightColorB) X(SunDirX) X(SunDirY) \
    X(SunDirZ) X(LightDistance) X(SpotFactor) X(ShadowRayX) X(ShadowRayY) X(ShadowRayZ) X(InShadow) \
    X(ShadowFiltered) X(ShadowFilterCount) X(CausticShadowOn) X(CrossingNormalX) X(CrossingNormalY) \
    X(CrossingNormalZ) X(HitCacheObject) X(HitCacheFacet) X(VolumeObjectsPresent) X(VolumeHitCount) \
    X(VolumeHitList) X(CurrentRow) X(CurrentColumn) X(PixelDepth) X(PixelObjectId) X(PixelSparkle) \
    X(ReflectionCount) X(TransparencyCount) X(PhotonMapsActive) X(SupersamplingActive) X(IdOnlyRow) \
    X(IrradianceStoreOn) X(IrradianceReuseOn) X(IrradianceStored) X(CurrentFacetCornerA) X(CurrentFacetCornerB) \
    X(CurrentFacetCornerC) X(VertexAX) X(VertexAY) X(VertexAZ) X(VertexBX) X(VertexBY) X(VertexBZ) X(VertexCX) \
    X(VertexCY) X(VertexCZ) X(EdgeABX) X(EdgeABY) X(EdgeABZ) X(EdgeACX) X(EdgeACY) X(EdgeACZ) X(SurfaceNormalX) \
    X(SurfaceNormalY) X(SurfaceNormalZ) X(SurfacePlaneD) X(PhotonHeapDistance) X(PhotonHeapIndex) \
    X(PhotonHeapCount) X(GatherPhotonList) X(GatherPhotonCount) X(PhotonSearchRadius) X(PhotonMaxDistance) \
    X(PreviousGlobalNeighbours) X(PreviousCausticNeighbours) X(PreviousNeighbourCount) X(GatherCachePoint) \
    X(GatherCacheLight) X(CoverageGrid) X(DiscAxisAX) X(DiscAxisAY) X(DiscAxisAZ) X(DiscAxisBX) X(DiscAxisBY) \
    X(DiscAxisBZ) X(PixelsInRow) X(PixelColorR) X(PixelColorG) X(PixelColorB) X(PrevPixelColorR) \
    X(PrevPixelColorG) X(PrevPixelColorB) X(RowFacetCount) X(RowFacetIndex) X(RowFacetListNew) X(RaySectorMask) \
    X(LightingWork) X(ShadowBackfaceCull) X(ShadowFilterColor) X(CausticPhase)

namespace {

template <class T>
struct Slot {
    T value;
};
// An array value keeps its length here, so the state holds all its entries inline.
template <class T, std::size_t N>
struct Slot<T[N]> {
    T value[N];
};

// Plain assignment; for a vector this copies the elements, so the two sides share no storage.
template <class T>
void CopyValue(T& to, const T& from) {
    to = from;
}
// Arrays cannot be assigned, so they go element by element; overload resolution prefers this
// version for them.
template <class T, std::size_t N>
void CopyValue(T (&to)[N], const T (&from)[N]) {
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

template <class T>
void SwapValue(T& a, T& b) {
    using std::swap;
    // The unqualified call finds a type's own swap first and falls back on std::swap, which
    // handles arrays too. Vectors only exchange their buffers.
    swap(a, b);
}

}  // namespace

struct RayThreadState {
// RayDepth, for example, becomes the field RayDepthValue. The leading :: names the global
// variable, and remove_cvref_t strips references and const so that the field is a value of its
// own.
#define QV_FIELD(name) Slot<std::remove_cvref_t<decltype(::name)>> name##Value;
    QV_RAY_THREAD_VALUES(QV_FIELD)
#undef QV_FIELD
};

// Defined where the type is complete, so that delete also runs the destructors of the vectors
// inside.
void RayThreadStateDeleter::operator()(RayThreadState* state) const { delete state; }

// Reads the calling thread's values, so it must run on the thread that holds the set-up ones.
RayThreadStatePointer TakeRayThreadState() {
    // Plain numbers are undefined after this new; the copy below fills every field, since both
    // come from the same list.
    RayThreadStatePointer state(new RayThreadState);
#define QV_TAKE(name) CopyValue(state->name##Value.value, ::name);
    QV_RAY_THREAD_VALUES(QV_TAKE)
#undef QV_TAKE
    return state;
}

// Writes the calling thread's values, so the worker has to call it itself, before it traces.
void GiveRayThreadState(const RayThreadState& state) {
#define QV_GIVE(name) CopyValue(::name, state.name##Value.value);
    QV_RAY_THREAD_VALUES(QV_GIVE)
#undef QV_GIVE
    // The caches kept in object columns: a copy of the thread's own, taken from the columns,
    // which the thread running the render leaves alone while workers trace.
    thread_local std::vector<std::uint64_t> sectorMasks;
    // Being thread_local, these outlive the call, which the pointers set below depend on. A later
    // call on the same thread refills the same objects.
    thread_local Table<std::int16_t, 2> shadowObjects;
    thread_local Table<std::int32_t, 2> shadowFacets;
    thread_local std::vector<std::uint8_t> coverage;
    sectorMasks = MeshSectorRayMask, shadowObjects = ShadowCacheObject, shadowFacets = ShadowCacheFacet;
    coverage = RowColumnCoverage;
    SectorRayMasks = &sectorMasks, ShadowCacheObjects = &shadowObjects, ShadowCacheFacets = &shadowFacets;
    RowCoverage = &coverage;
}

namespace {

// The lights whose rows of the shadow caches a row uses (those StartRow clears), each once.
std::vector<int> ShadowCacheLights() {
    // The result is fixed when a row state is made and decides which cache rows each swap
    // exchanges.
    std::vector<int> lights;
    const auto add = [&](int light) {
        // Both tables are indexed by the light, so it must fit the smaller of them.
        if (light >= 0 && light <= ShadowCacheObject.Upper(0) && light <= ShadowCacheFacet.Upper(0)) lights.push_back(light);
    };
    for (int l = 1; l <= LightCount; ++l) add(LightList[static_cast<std::size_t>(l)]);
    for (int l = 1; l <= LuminousObjectCount; ++l) add(LuminousObjectList[static_cast<std::size_t>(l)]);
    // A light can stand in both lists, and unique only drops neighbours, hence the sort: 3, 7, 3
    // becomes 3, 3, 7 and then 3, 7. A light left in twice would have its row swapped twice, the
    // second swap taking out again what the first had put in.
    std::sort(lights.begin(), lights.end());
    lights.erase(std::unique(lights.begin(), lights.end()), lights.end());
    return lights;
}

// Upper gives the last valid index, hence the + 1; the smaller table decides, so a column is valid
// in both.
int ShadowCacheColumns() { return std::min(ShadowCacheObject.Upper(1), ShadowCacheFacet.Upper(1)) + 1; }

// The sectors' ray masks a row's rays write: those of the scene's objects (0..ObjectCount), not
// the rest of the column's room (5,001 entries, 40 KB a row put back).
std::size_t RowSectorMasks() {
    // With 12 objects this gives 13 entries, 0..12, or fewer if the column is shorter; a negative
    // count is taken as 0.
    return std::min(MeshSectorRayMask.size(), static_cast<std::size_t>(std::max(ObjectCount, 0)) + 1);
}

}  // namespace

// The shadow caches hold a row per object: only the lights' rows are the row's; of the sectors' ray
// masks only the scene's objects' (RowSectorMasks).
struct RowThreadState {
    // NewRowThreadState fills the members by position, so their order must match its initialiser.
    RayThreadState values;
    std::vector<std::uint64_t> sectorMasks;
    std::vector<int> lights;
    // Column i of the light at position j in `lights` lies at j * ShadowCacheColumns() + i, in
    // both vectors.
    std::vector<std::int16_t> shadowObjects;  // the lights' rows one after another
    std::vector<std::int32_t> shadowFacets;
    std::vector<std::uint8_t> coverage;
    std::int32_t rowsTraced = 0;
    RowRandomPlace random;
    RowFacetColumnsPointer facetColumns;  // made at the first swap
};

void RowThreadStateDeleter::operator()(RowThreadState* state) const { delete state; }

// The row starts from the given values and the present masks and coverage, but with its shadow
// caches zeroed rather than copied from the columns.
RowThreadStatePointer NewRowThreadState(const RayThreadState& initial) {
    const auto masks = MeshSectorRayMask.begin() + static_cast<std::ptrdiff_t>(RowSectorMasks());
    RowThreadStatePointer state(new RowThreadState{initial, {MeshSectorRayMask.begin(), masks}, ShadowCacheLights(), {}, {},
                                                   RowColumnCoverage, 0, {}, {}});
    // Two lights with 51 columns make 102 entries. The max keeps a negative column count from
    // turning into a huge unsigned size.
    const std::size_t entries = state->lights.size() * static_cast<std::size_t>(std::max(ShadowCacheColumns(), 0));
    state->shadowObjects.assign(entries, 0), state->shadowFacets.assign(entries, 0);
    return state;
}

// An exchange, so one call brings the row's state into the thread and the next one on that thread
// parks it again and restores what the thread held before.
void SwapRowThreadState(RowThreadState& state) {
#define QV_SWAP(name) SwapValue(state.values.name##Value.value, ::name);
    QV_RAY_THREAD_VALUES(QV_SWAP)
#undef QV_SWAP
    std::vector<std::uint64_t>& masks = *SectorRayMasks;
    // Only the leading entries the row state holds are exchanged; the rest of the thread's masks
    // stay.
    for (std::size_t i = 0; i < state.sectorMasks.size() && i < masks.size(); ++i) SwapValue(state.sectorMasks[i], masks[i]);
    Table<std::int16_t, 2>& objects = *ShadowCacheObjects;
    Table<std::int32_t, 2>& facets = *ShadowCacheFacets;
    // Worked out afresh and not checked against the stored vectors, so the tables must keep the
    // width they had when the state was made.
    const int columns = ShadowCacheColumns();
    // Runs on across lights, following the layout of the stored rows.
    std::size_t k = 0;
    for (const int light : state.lights)
        for (int i = 0; i < columns; ++i, ++k) SwapValue(objects(light, i), state.shadowObjects[k]), SwapValue(facets(light, i), state.shadowFacets[k]);
    // Exchanges whole buffers; the pointer still refers to the same vector afterwards.
    SwapValue(state.coverage, *RowCoverage);
    SwapValue(state.rowsTraced, RowsTraced);
    SwapRowRandom(state.random);
    SwapRowFacetColumns(state.facetColumns);
}

RayCounts& RayCounts::operator+=(const RayCounts& o) {
    camera += o.camera, secondary += o.secondary, shadow += o.shadow;
    secondaryFacets += o.secondaryFacets, shadowFacets += o.shadowFacets;
    secondaryNodes += o.secondaryNodes, shadowNodes += o.shadowNodes;
    photonEstimates += o.photonEstimates, photonCandidates += o.photonCandidates;
    return *this;
}

// Reads and clears in one go, so a second call returns only what was counted since the first.
RayCounts TakeRayCounts() {
    // Filled by position: the order here must follow the members of RayCounts.
    const RayCounts counts{CameraRayCount,     SecondaryRayCount,  ShadowRayCount,      SecondaryFacetTests,
                           ShadowFacetTests,   SecondaryNodeTests, ShadowNodeTests,     PhotonEstimateCount,
                           PhotonCandidateTests};
    CameraRayCount = SecondaryRayCount = ShadowRayCount = SecondaryFacetTests = ShadowFacetTests = 0;
    SecondaryNodeTests = ShadowNodeTests = PhotonEstimateCount = PhotonCandidateTests = 0;
    return counts;
}

// Adds instead of assigning, so the counts of several workers pile up: 100 camera rays here and 40
// taken elsewhere make 140.
void AddRayCounts(const RayCounts& c) {
    CameraRayCount += c.camera, SecondaryRayCount += c.secondary, ShadowRayCount += c.shadow;
    SecondaryFacetTests += c.secondaryFacets, ShadowFacetTests += c.shadowFacets;
    SecondaryNodeTests += c.secondaryNodes, ShadowNodeTests += c.shadowNodes;
    PhotonEstimateCount += c.photonEstimates, PhotonCandidateTests += c.photonCandidates;
}
