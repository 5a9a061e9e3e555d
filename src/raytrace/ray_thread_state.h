#pragma once
// The tracer's per-thread state handed to the threads that trace rows: the ray, its hit, the
// shading's results, the lighting's work, the photon gathering's tables and the caches (ray_state.h
// and the headers beside it keep these per thread). A new thread starts with their initial
// values; a worker takes the values the render set up on the thread that started it (the pass's
// switches, the tables sized for the scene) before its first row.
#include <cstdint>
#include <memory>

struct RayThreadState;
struct RayThreadStateDeleter {
    void operator()(RayThreadState* state) const;
};
using RayThreadStatePointer = std::unique_ptr<RayThreadState, RayThreadStateDeleter>;

// A copy of this thread's values.
RayThreadStatePointer TakeRayThreadState();
// Sets this thread's values from a copy.
void GiveRayThreadState(const RayThreadState& state);

// A row's own values while its thread traces other rows: those above, the caches kept in object
// columns (the shadow blockers, the sectors' ray masks, the row's column coverage), the count of
// rows traced, the row's stream of luminous points and the camera rays' index of its facets by
// column.
struct RowThreadState;
struct RowThreadStateDeleter {
    void operator()(RowThreadState* state) const;
};
using RowThreadStatePointer = std::unique_ptr<RowThreadState, RowThreadStateDeleter>;
// Values as a worker given `initial` starts with.
RowThreadStatePointer NewRowThreadState(const RayThreadState& initial);
// Exchanges this thread's values with `state`.
void SwapRowThreadState(RowThreadState& state);

// The tracer's counters (ray_counters.h), which every thread keeps for itself.
struct RayCounts {
    std::uint64_t camera = 0, secondary = 0, shadow = 0, secondaryFacets = 0, shadowFacets = 0;
    std::uint64_t secondaryNodes = 0, shadowNodes = 0, photonEstimates = 0, photonCandidates = 0;
    RayCounts& operator+=(const RayCounts& other);
};
// This thread's counters, which are set to 0.
RayCounts TakeRayCounts();
// Adds counts to this thread's counters.
void AddRayCounts(const RayCounts& counts);
