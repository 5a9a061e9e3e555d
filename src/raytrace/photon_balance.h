#pragma once
// Balancing a photon map into an implicit kd-tree, and the gather radii of the balanced maps.
// A range of three or more records has its node at Start + Count div 2, whose flags hold the
// split axis (1 x, 2 y, 4 z), with the subtrees Start..node - 1 and node + 1..Start + Count - 1
// on its two sides; ranges of one or two records are leaves (flags 0) scanned directly.
// Records with a coordinate equal to the node's on its axis lie on the left.
#include <cstdint>
#include <vector>

#include "raytrace/photon_records.h"

// Selects the map that balancing and gathering work on: set = caustic map, clear = global.
// Set also while a light shoots its extra caustic photons.
inline thread_local std::uint8_t CausticPhase = 0;
// The deepest level the balancing has reported to the progress bar.
inline std::int32_t BalanceProgressDepth = 0;
// The coordinate PartitionPhotons compares: 1 x, 2 y, 4 z.
inline std::uint8_t PhotonSortAxis = 1;
// Photons farther than these from a lit point are never gathered.
inline double GlobalGatherRadius = 0, CausticGatherRadius = 0;

// The map CausticPhase selects, and its count.
std::vector<PhotonRecord>& SelectedPhotonMap();
std::int32_t SelectedPhotonCount();

// Turns records start..start + count - 1 of the selected map into a kd-tree; a range whose
// split axis equals parentAxis is already ordered by it and is not sorted again. Returns early
// (tree unfinished) once CancelMark holds "Q". The call at depth 0 then makes the map's search
// points (photon_records.h) for its records 0..start + count - 1.
void BalancePhotonMap(int depth, std::int32_t start, std::int32_t count, std::uint8_t parentAxis);
// The search points of the selected map's records 0..count - 1, the box around them and their
// reaches, made afresh; PhotonPointsMade counts them.
void MakePhotonPoints(std::int32_t count);
// Sorts records first..last of the selected map by the PhotonSortAxis coordinate: a quicksort
// on the explicit stack SortStack that always defers the larger part.
void SortPhotonRange(std::int32_t first, std::int32_t last);
// Splits records first..last around the coordinate of record first and returns where that
// record ends: every record left of it is not greater, every record right of it greater.
std::int32_t PartitionPhotons(std::int32_t first, std::int32_t last);
// GlobalGatherRadius and CausticGatherRadius from the photon counts, the pool numbers and
// SceneRadius.
void ComputeGatherRadii();
