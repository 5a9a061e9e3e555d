#pragma once
// Growth and shrinking of the point and facet pools and of the key tables.
// Every growth first compares the memory it needs with the free memory minus
// a reserve of 4 MB; a refused growth changes nothing.
#include <cstddef>
#include <cstdint>

// Mode flags set around a run of many small additions; any of them makes
// EnsureMeshCapacity test for room first and grow in large steps.
inline std::uint8_t BulkCreation = 0;      // importers
inline std::uint8_t PointByPointEdit = 0;  // point and facet insertion of the mesh editor
inline std::uint8_t PreviewSceneBuild = 0; // the material preview scene
// Set while particle objects live in an animation render: each generation step appends to the
// pools and each expired particle object gives its points back, so EnsureMeshCapacity tests for
// room first, grows each pool to twice its use after the request (where memory allows), in place,
// and leaves the pools as large as they are instead of fitting them. The particle code sets it with the first particle
// object and clears it, fitting the pools once, when the last one goes; a reset clears it too.
inline std::uint8_t ParticleRunGrowth = 0;

inline constexpr std::int32_t FreeMemoryCapDefault = 2147483647;
inline std::int32_t FreeMemoryCap = FreeMemoryCapDefault;
inline constexpr std::int64_t MemoryReserve = 4194304;  // 4 MB kept free

// Estimate constants of the fixed tables (bytes).
inline constexpr std::int64_t ObjectTableBytes = 8708;  // all per-object tables, per object slot
inline constexpr std::int64_t KeyBytes = 1392;          // key tables without an object index, per key
inline constexpr std::int64_t KeyObjectBytes = 375;     // key tables with an object index, per key and slot

// Makes room for a more points and b more facets. (0, 0) fits the pools to
// what is in use (not while ParticleRunGrowth is set); (-1, x) resets them to
// 100 points and 200 facets, emptying them. Returns false, with every table
// unchanged, when memory is short.
bool EnsureMeshCapacity(std::int32_t a, std::int32_t b);
// Whether free memory allows a growth by a points and b facets, the test EnsureMeshCapacity
// makes before it grows; nothing is allocated.
bool MeshGrowthFits(std::int32_t a, std::int32_t b);

// During a particle run, maps at most `budget` bytes more of the room the derived tables hold
// ahead, as far as the next growth will fill it (it at least doubles the pools) and only as the
// pools fill up towards it, so that the growth finds those pages mapped and ordinary frames pay
// for them a part at a time. Contents and lengths stay as they are; nothing happens where free
// memory would not allow pools as large as the part it maps.
void MapParticleRunRoomAhead(std::size_t budget);

// Upper bounds of the pools (P and F); -1 before the pools exist.
std::int32_t PointPoolBound();
std::int32_t FacetPoolBound();

// Free memory in bytes, at most FreeMemoryCap.
std::int32_t FreeMemoryEstimate();

// Makes the key tables cover `objects` objects and `keys` keys per track
// (-1: create them for the first time). messageMode 0 queues message 157 on
// failure, 29 message 156, any other value nothing. allowShrink lets the key
// capacity shrink and keeps it from growing. A refusal changes nothing.
bool EnsureAnimationKeyCapacity(std::int32_t objects, std::int32_t keys, std::int32_t messageMode,
                                bool allowShrink);

// Fits the key tables to the largest key count in use.
void FitAnimationKeyCapacity();

// The three resizers of the key tables, by element width: each takes its
// tables to keys 0..KeyCapacity + delta and object slots 0..newObjectCapacity,
// keeping keys 0..KeyCapacity of object slots 0..copyObjects. They return
// false, leaving their tables as they were, when memory cannot be had.
bool ResizeRealKeyTables(std::int32_t delta, std::int32_t copyObjects, std::int32_t newObjectCapacity);
bool ResizeWordKeyTables(std::int32_t delta, std::int32_t copyObjects, std::int32_t newObjectCapacity);
bool ResizeByteKeyTables(std::int32_t delta, std::int32_t copyObjects, std::int32_t newObjectCapacity);

// Empties the key tracks of object slot `slot` (object - 1) as they are in a
// fresh slot: every track count 0 and every key entry of the slot zero.
void ClearObjectKeys(std::int32_t slot);
