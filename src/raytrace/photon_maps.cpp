#include "raytrace/photon_maps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "environment/active_lights.h"
#include "model/light_records.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "platform/sys/clock.h"
#include "raytrace/photon_balance.h"
#include "raytrace/photon_gather.h"
#include "raytrace/photon_progress.h"
#include "raytrace/photon_records.h"
#include "raytrace/photon_shooting.h"
#include "raytrace/photon_store.h"
#include "raytrace/ray_state.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/scene_preparation.h"
#include "ui/language_text.h"

namespace {

// Calls f(emitter number from 0, its light record) for the lights that are on, then for the
// area-light objects.
template <class F>
void ForEachPhotonEmitter(F f) {
    int i = 0;
    for (int l = 1; l <= LightCount; ++l)
        if (LightOn[LightList[l]] != 0) f(i++, LightRecordTable[LightList[l]]);
    for (int l = 1; l <= LuminousObjectCount; ++l) f(i++, LightRecordTable[LuminousObjectList[l]]);
}

// A map is estimated only with more than 10 photons and a pool that can give an estimate
// (more than 2 photons); a smaller pool would also overrun the heap's table, as would a pool
// larger than the tables were made for.
bool MapSearched(std::int32_t count, std::int32_t pool) {
    return count > 10 && pool >= 3 && static_cast<std::size_t>(pool) < PhotonHeapDistance.size();
}

// Ray depths with seeding and reuse, once the tables are made.
bool DepthCached(int depth) {
    return depth >= 0 && depth < GatherCachedDepths && GatherCachePoint.size() == GatherCachedDepths;
}

bool ReuseEstimate(int depth) {
    if (!(IrradianceReuseOn & 1) || !DepthCached(depth)) return false;
    const GatherCachePointRecord& c = GatherCachePoint[depth];
    if (c.Object != HitObject) return false;
    if (!(std::fabs(c.NormalX - GatherNormalX) < 0.1 && std::fabs(c.NormalY - GatherNormalY) < 0.1 &&
          std::fabs(c.NormalZ - GatherNormalZ) < 0.1))
        return false;
    const double dx = c.PointX - CurrentPointX, dy = c.PointY - CurrentPointY, dz = c.PointZ - CurrentPointZ;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < std::max(2.5, SceneRadius * 0.001);
}

// Leaves a cached weight and colour in the emitter's entries, or adds the colour to wd.
void TakeCached(float* work, int weightEntry, int colourEntry, float w, float r, float g, float b, double* wd) {
    work[weightEntry] = w;
    if (!(w > 0)) return;
    if (PhotonMapIllumination != 0) {
        wd[0] += r, wd[1] += g, wd[2] += b;
    } else {
        work[colourEntry] = r, work[colourEntry + 1] = g, work[colourEntry + 2] = b;
    }
}

// Turns one emitter's sums into a weight of at most 1 and a colour of at most the light's, or
// adds that colour to wd; returns the values for the reuse record.
void FinishEmitter(LightRecord& light, int weightEntry, int colourEntry, double* wd, float& w, float* colour) {
    float* work = PhotonGatherWork(static_cast<int>(&light - LightRecordTable.data()));
    const float sum = work[weightEntry];
    w = std::min(sum, 1.0f);
    colour[0] = colour[1] = colour[2] = 0;
    if (!(sum > 0)) return;
    const float own[3] = {light.ColorR, light.ColorG, light.ColorB};
    for (int c = 0; c < 3; ++c) colour[c] = std::min(own[c], work[colourEntry + c] / 255.0f);
    if (PhotonMapIllumination != 0) {
        wd[0] += colour[0], wd[1] += colour[1], wd[2] += colour[2];
    } else {
        work[weightEntry] = w;
        for (int c = 0; c < 3; ++c) work[colourEntry + c] = colour[c];
    }
}

// Balances each map that holds photons, the global map first, with the tree's depth on the
// progress bar.
void BalancePhotonMaps() {
    // A map left unbalanced (stopped) keeps no search points from before: its search reads the
    // records as they are now.
    GlobalPhotonPoints.clear(), CausticPhotonPoints.clear();
    GlobalPhotonReaches.clear(), CausticPhotonReaches.clear();
    const std::uint8_t phase = CausticPhase;
    for (std::uint8_t caustic : {std::uint8_t{0}, std::uint8_t{255}}) {
        CausticPhase = caustic;
        const std::int32_t count = SelectedPhotonCount();
        if (count < 1 || CancelMark == "Q") continue;
        BalanceProgressDepth = 0;
        SetPhotonProgressMaximum(std::max(1, static_cast<int>(std::floor(std::log2(count)))));
        BalancePhotonMap(0, 0, count, 0);
    }
    CausticPhase = phase;
}

// Caustics are shot when the setting asks for them and an object in view focuses them.
bool CausticsShot() {
    if (CausticPhotonMapOn == 0) return false;
    for (int o = 1; o <= ObjectCount; ++o)
        if (ObjectVisible(ObjectGroup, o) == 1 && ObjectRecordTable[o].CausticFocus != 0) return true;
    return false;
}

// The caption, the status line's parts around the photon target, and the balancing line.
struct PhotonProgressTexts {
    std::string caption;
    PhotonStatusTexts status;
    std::string balancing;
};

PhotonProgressTexts ReadPhotonProgressTexts() {
    ReadLanguageSection(268, 1, 4);
    return {LanguageLine[1], {LanguageLine[2], LanguageLine[3]}, LanguageLine[4]};
}

void ShowBalancing(const PhotonProgressTexts& texts) {
    SetGlobalPhotonLabel(GlobalPhotonCount);
    SetCausticPhotonLabel(CausticPhotonCount);
    SetPhotonProgressStatus(texts.balancing);
}

// The lights that are on (parallel, point and spot) and every area-light object, unless its
// light record keeps it out of the photon map; stops after the emitter that sees a stop request.
void ShootEmitters(const PhotonStatusTexts& texts, std::int64_t startTicks) {
    const int emitters = LightCount + LuminousObjectCount;
    std::vector<PhotonEmitter> shot;
    for (int r = 1; r <= emitters; ++r) {
        const bool area = r > LightCount;
        const int n = area ? LuminousObjectList[r - LightCount] : LightList[r];
        const bool takesPart = area || (LightOn[n] != 0 && LightKind[n] >= 1 && LightKind[n] <= 3);
        if (takesPart && LightRecordTable[n].NoPhotonMap == 0) shot.push_back({n, area});
    }
    ShootPhotonEmitters(shot, texts, startTicks);
}

// Maps kept from the previous frame were moved into this frame's camera space: only their trees
// are rebuilt, whose new order makes the previous neighbour lists meaningless.
void RebalanceKeptPhotonMaps() {
    if (PhotonEmitterCount() > GatherCacheLight.Upper(1)) GatherCacheLight.Dim(GatherCachedDepths - 1, PhotonEmitterCount());
    const PhotonProgressTexts texts = ReadPhotonProgressTexts();
    ShowPhotonProgress(texts.caption);
    ShowBalancing(texts);
    SetPhotonProcessingTime(" ");
    BalancePhotonMaps();
    for (int d = 0; d < GatherCachedDepths; ++d) PreviousNeighbourCount(d, 0) = PreviousNeighbourCount(d, 1) = 0;
    ClosePhotonProgress();
}

}  // namespace

float* PhotonGatherWork(int light) {
    thread_local std::vector<float> work;
    const std::size_t at = static_cast<std::size_t>(std::max(light, 0)) * 10;
    if (work.size() < at + 10) work.resize(std::max(at + 10, LightRecordTable.size() * 10), 0.0f);
    return work.data() + at;
}

void BuildPhotonMaps() {
    if (PhotonMapsBuilt & 1) {
        RebalanceKeptPhotonMaps();
        return;
    }
    const std::int64_t startTicks = plat::TickCount();
    PhotonMapsBuilt = 255;
    std::fill(std::begin(HitCacheObject), std::end(HitCacheObject), std::int16_t{0});
    CreatePhotonMaps();
    CreatePhotonGatherTables();
    if (!ComputeSceneBoundingSphere(true)) return;  // nothing to land on: empty maps, no form

    PhotonPassActive = 255;
    CausticShadowOn = CausticsShot() ? 255 : 0;
    const PhotonProgressTexts texts = ReadPhotonProgressTexts();
    ShowPhotonProgress(texts.caption);
    ShootEmitters(texts.status, startTicks);
    PhotonPassActive = 0;
    CausticShadowOn = 0;

    if (CancelMark != "Q") {
        ShowBalancing(texts);
        BalancePhotonMaps();
        if (CancelMark != "Q") ComputeGatherRadii();
    }
    ClosePhotonProgress();
}

void ReleasePhotonMaps() {
    GlobalPhotonMap = {};
    CausticPhotonMap = {};
    GlobalPhotonPoints = {};
    CausticPhotonPoints = {};
    GlobalPhotonReaches = {};
    CausticPhotonReaches = {};
    GlobalPhotonCount = 0;
    CausticPhotonCount = 0;
    GlobalPhotonCapacity = CausticPhotonCapacity = -1;
    ReleasePhotonGatherTables();
}

void GatherPhotons(double& wdR, double& wdG, double& wdB) {
    double wd[3] = {wdR, wdG, wdB};
    const int depth = RayDepth;
    ForEachPhotonEmitter([](int, LightRecord& light) {
        float* work = PhotonGatherWork(static_cast<int>(&light - LightRecordTable.data()));
        std::fill(work + PhotonGlobalWeight, work + PhotonCausticB + 1, 0.0f);
    });
    if (ReuseEstimate(depth)) {
        ForEachPhotonEmitter([&](int i, LightRecord& light) {
            const GatherCacheLightRecord& c = GatherCacheLight(depth, i);
            float* work = PhotonGatherWork(static_cast<int>(&light - LightRecordTable.data()));
            TakeCached(work, PhotonGlobalWeight, PhotonGlobalR, c.GlobalWeight, c.GlobalR, c.GlobalG, c.GlobalB, wd);
            TakeCached(work, PhotonCausticWeight, PhotonCausticR, c.CausticWeight, c.CausticR, c.CausticG,
                       c.CausticB, wd);
        });
    } else {
        const bool global = MapSearched(GlobalPhotonCount, PhotonMapPoolNo);
        const bool caustic = MapSearched(CausticPhotonCount, CausticPhotonMapPoolNo);
        if (global || caustic) {
            const std::uint8_t phase = CausticPhase;
            bool frameReady = false;
            if (global) CausticPhase = 0, frameReady = EstimatePhotonMap(frameReady);
            if (caustic) CausticPhase = 255, EstimatePhotonMap(frameReady);
            CausticPhase = phase;
            const bool store = (IrradianceStoreOn & 1) && DepthCached(depth);
            ForEachPhotonEmitter([&](int i, LightRecord& light) {
                GatherCacheLightRecord c{};
                FinishEmitter(light, PhotonGlobalWeight, PhotonGlobalR, wd, c.GlobalWeight, &c.GlobalR);
                FinishEmitter(light, PhotonCausticWeight, PhotonCausticR, wd, c.CausticWeight, &c.CausticR);
                if (store) GatherCacheLight(depth, i) = c;
            });
            if (IrradianceStoreOn & 1) {
                IrradianceStored = 255;
                if (store)
                    GatherCachePoint[depth] = {CurrentPointX, CurrentPointY, CurrentPointZ,
                                               GatherNormalX, GatherNormalY, GatherNormalZ, HitObject};
            }
        }
    }
    if (PhotonMapIllumination != 0) {
        wd[0] *= SurfaceColorR, wd[1] *= SurfaceColorG, wd[2] *= SurfaceColorB;
    }
    wdR = wd[0], wdG = wd[1], wdB = wd[2];
}
