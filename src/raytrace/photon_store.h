#pragma once
// Storing photons where they land on diffuse surfaces, in maps that grow by 2000 records while
// memory allows.
#include <cstdint>
#include <vector>

#include "raytrace/photon_records.h"

// The highest index each map holds (capacity + 1 records).
inline std::int32_t GlobalPhotonCapacity = -1, CausticPhotonCapacity = -1;

// Empties both maps and gives each room for 1001 records.
void CreatePhotonMaps();
// Appends one photon to the caustic map when `caustic` is set and, unless CausticPhase is set,
// to the global map. The stored position is the landing point plus one draw j in 0.98..1 per
// map on every axis; direction and normal are packed x 32767 and the power x 255, rounded; the
// light is CurrentLight. A full map that may not grow queues message 267 and sets CancelMark
// to "Q", after which nothing is stored.
void StorePhoton(bool caustic, double x, double y, double z, double normalX, double normalY, double normalZ,
                 double directionX, double directionY, double directionZ, double powerR, double powerG, double powerB);

// The photons one emitter stored while it was shot beside others, in the order it stored them,
// each marked for its map (1 caustic, 0 global).
struct PhotonBatch {
    std::vector<PhotonRecord> records;
    std::vector<std::uint8_t> caustic;
};
// While set, StorePhoton keeps this thread's photons here (drawing the same offsets) instead of
// putting them in the maps.
inline thread_local PhotonBatch* PhotonBatchSink = nullptr;
// Appends a batch to the maps record by record as StorePhoton would have stored them, growing
// the maps the same way; at a full map that may not grow it stops as StorePhoton does and
// returns false.
bool AppendPhotonBatch(const PhotonBatch& batch);
