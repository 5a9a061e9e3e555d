/*
 * Packs landed photons into compact records and puts them in the global and caustic maps, or in
 * the calling thread's batch while PhotonBatchSink is set. Batched records reach the maps later
 * through AppendPhotonBatch, which shares NextRecord with direct storing, so growth and the stop
 * request work alike on both paths. CreatePhotonMaps has to run first, since it sets the counts
 * and capacities that growth relies on.
 */
#include "raytrace/photon_store.h"

#include <cmath>
#include <new>
#include <vector>

#include "model/capacity.h"
#include "raytrace/photon_emission.h"
#include "raytrace/photon_balance.h"
#include "raytrace/photon_records.h"
#include "raytrace/ray_state.h"
#include "render/render_progress.h"
#include "ui/messages.h"

namespace {

constexpr std::int32_t PhotonMapGrowth = 2000;
constexpr std::int32_t PhotonGrowthMemory = 4060000;

// Expects v in -1..1, which fills -32767..32767 and so fits 16 bits.
std::int16_t PackUnit(double v) { return static_cast<std::int16_t>(std::nearbyint(v * 32767)); }
std::uint8_t PackPower(double v) { return static_cast<std::uint8_t>(std::nearbyint(v * 255)); }

// Makes room for one more record, or raises the stop request when memory does not allow it.
void MakeRoom(std::vector<PhotonRecord>& map, std::int32_t count, std::int32_t& capacity) {
    // Capacity is the highest index, so a map is full at capacity + 1 records: with 1000, growth
    // waits for count 1001 and then makes 3001 records.
    if (count != capacity + 1) return;
    if (FreeMemoryEstimate() > PhotonGrowthMemory) {
        try {
            map.resize(static_cast<std::size_t>(capacity) + 1 + PhotonMapGrowth);
            // Raised only after resize succeeds, so a failed allocation leaves capacity matching
            // the map.
            capacity += PhotonMapGrowth;
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    QueuePhotonMemoryMessage();
    MessageState = 0;
    CancelMark = "Q";
}

// The next record of the caustic or the global map, its room made: null once the stop request
// is raised, and then nothing more is stored.
PhotonRecord* NextRecord(bool caustic) {
    std::vector<PhotonRecord>& map = caustic ? CausticPhotonMap : GlobalPhotonMap;
    std::int32_t& count = caustic ? CausticPhotonCount : GlobalPhotonCount;
    MakeRoom(map, count, caustic ? CausticPhotonCapacity : GlobalPhotonCapacity);
    // Tested after MakeRoom, so it catches a request raised there as well as an earlier one, and
    // the count stays unchanged.
    if (CancelMark == "Q") return nullptr;
    // The pointer holds only until the map next grows, as resizing may move the records.
    return &map[static_cast<std::size_t>(count++)];
}

void Pack(PhotonRecord& p, const double* at, const double* normal, const double* direction, const double* power, double j) {
    p.PositionX = static_cast<float>(at[0] + j);
    p.PositionY = static_cast<float>(at[1] + j);
    p.PositionZ = static_cast<float>(at[2] + j);
    p.DirectionX = PackUnit(direction[0]), p.DirectionY = PackUnit(direction[1]), p.DirectionZ = PackUnit(direction[2]);
    p.NormalX = PackUnit(normal[0]), p.NormalY = PackUnit(normal[1]), p.NormalZ = PackUnit(normal[2]);
    p.Light = CurrentLight;
    p.PowerR = PackPower(power[0]), p.PowerG = PackPower(power[1]), p.PowerB = PackPower(power[2]);
    p.Flags = 0;
}

void Store(bool caustic, const double* at, const double* normal, const double* direction, const double* power) {
    // Drawn before the destination is chosen, so batched, direct and refused photons all advance
    // the random sequence equally. A draw of 0.5 gives j = 0.99.
    const double j = 1 - 0.02 * PhotonUnit();
    if (PhotonBatch* batch = PhotonBatchSink) {
        Pack(batch->records.emplace_back(), at, normal, direction, power, j);
        batch->caustic.push_back(caustic ? 1 : 0);
    } else if (PhotonRecord* p = NextRecord(caustic)) {
        Pack(*p, at, normal, direction, power, j);
    }
}

}  // namespace

void CreatePhotonMaps() {
    GlobalPhotonCapacity = CausticPhotonCapacity = 1000;
    GlobalPhotonMap.assign(1001, PhotonRecord{});
    CausticPhotonMap.assign(1001, PhotonRecord{});
    GlobalPhotonPoints.clear(), CausticPhotonPoints.clear();
    GlobalPhotonReaches.clear(), CausticPhotonReaches.clear();
    GlobalPhotonCount = CausticPhotonCount = 0;
}

void StorePhoton(bool caustic, double x, double y, double z, double normalX, double normalY, double normalZ,
                 double directionX, double directionY, double directionZ, double powerR, double powerG, double powerB) {
    const double at[3] = {x, y, z}, normal[3] = {normalX, normalY, normalZ};
    const double direction[3] = {directionX, directionY, directionZ}, power[3] = {powerR, powerG, powerB};
    if (caustic) Store(true, at, normal, direction, power);
    // Leaves before the global map's draw, so this phase uses no number for it.
    if (CausticPhase & 1) return;
    Store(false, at, normal, direction, power);
}

bool AppendPhotonBatch(const PhotonBatch& batch) {
    for (std::size_t i = 0; i < batch.records.size(); ++i) {
        PhotonRecord* p = NextRecord(batch.caustic[i] != 0);
        // Records appended before the stop remain in the maps.
        if (!p) return false;
        *p = batch.records[i];
    }
    return true;
}
