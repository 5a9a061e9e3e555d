#pragma once
// Storing photons where they land on diffuse surfaces, in maps that grow by 2000 records while
// memory allows.
#include <cstdint>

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
