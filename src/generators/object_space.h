#pragma once
// Room for the object that the extrusion or lathe builder is about to make.
#include <cstdint>

// The points and facets of the object about to be built from the profile (T points), by
// LatheMode: an extrusion has T x (steps + bevels + 1) points, or T x (turns x steps per turn
// + 1) in spring mode, and 2 x points - 4 + 4 x ContourCount facets; a lathe T x steps points
// (one ring more below 360 degrees) and 2 x points + 4 x ContourCount facets.
// Stores them in ReservePointCount and ReserveFacetCount and grows the pools for them unless
// they already hold that room after the newest object. When there is no room, queues message
// 137 and sets BuildAllowed to 1, which the builders read as a refusal. While files are read or
// the material preview builds, the pools are not grown, but a reservation that does not fit
// them is refused all the same.
void ReserveObjectSpace();

// ReserveObjectSpace as the builder of the given mode needs it (0 extrusion, 1 lathe), whatever
// LatheMode says; LatheMode is left as it was.
void ReserveObjectSpaceFor(std::int16_t latheMode);
