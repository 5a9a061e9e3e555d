#pragma once
// The facets of a mesh of 40 facets or more that a ray may meet: those of the sector groups
// (MeshSectorLists / MeshSectorFacetOrder, viewport/cell_masks.h) of the sectors both the ray
// (rayMask, from the box test) and the mesh occupy, then those of group 64, the facets spanning
// several sectors; within a group only facets whose own FacetSectorMask meets rayMask. Group 64
// is walked only when the ray shares a sector with the mesh.
#include <cstdint>

#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"

// Calls test(f) for each such facet in walking order; stops as soon as test returns true.
template <class Test>
inline void WalkRaySectorFacets(int n, std::uint64_t rayMask, Test&& test) {
    std::uint64_t m = MeshSectorMask[n] & rayMask;
    if (m == 0) return;
    const std::int32_t last = ObjectLastFacet[n];
    for (int s = 0; s <= 64; ++s) {
        if (s < 64 && (m >> s & 1u) == 0) continue;
        const std::int32_t end = MeshSectorLists(n, s + 1);
        for (std::int32_t k = MeshSectorLists(n, s); k < end && k <= last; ++k) {
            const std::int32_t f = MeshSectorFacetOrder[k];
            if ((FacetSectorMask[f] & rayMask) == 0) continue;
            if (test(f)) return;
        }
        if (s < 64) {
            m &= ~(std::uint64_t{1} << s);
            if (m == 0) s = 63;  // group 64 comes next
        }
    }
}
