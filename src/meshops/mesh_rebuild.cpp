/*
 * Lets a command rebuild a mesh in a work list and then write it back to the shared pools in one
 * go. Load copies the points, the caller appends points and supplies the complete new facet list,
 * and WriteBackWorkList shifts the later objects once and rewrites the object's range. Room has to
 * be made before the write-back, which does not check it. Selection marks travel with the facets
 * and are turned back into selection bits at the end.
 */
#include "meshops/mesh_rebuild.h"

#include "model/capacity.h"
#include "model/pool_moves.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "tools/tool_state.h"

std::uint8_t CurrentGroupBit() { return static_cast<std::uint8_t>(1u << (ObjectGroup - 1)); }

void MeshWorkList::Load(int n) {
    // Only the points are loaded. The facet list starts empty and has to receive the unchanged
    // facets too, because the write-back replaces them all.
    x.clear(), y.clear(), z.clear(), facets.clear();
    lookup.Clear();
    oldPoints = ObjectPointCount[n];
    x.reserve(static_cast<std::size_t>(oldPoints));
    y.reserve(static_cast<std::size_t>(oldPoints));
    z.reserve(static_cast<std::size_t>(oldPoints));
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        x.push_back(PointX[p]), y.push_back(PointY[p]), z.push_back(PointZ[p]);
}

// Indices count from 0 within the object: after loading 8 points, the first appended one gets 8.
std::int32_t MeshWorkList::Append(double px, double py, double pz) {
    x.push_back(px), y.push_back(py), z.push_back(pz);
    return static_cast<std::int32_t>(x.size()) - 1;
}

void WriteBackWorkList(int n, const MeshWorkList& w) {
    // Both differences are taken before the counts change. The facet one may be negative when the
    // new list is shorter.
    const std::int32_t addedPoints = static_cast<std::int32_t>(w.x.size()) - w.oldPoints;
    const std::int32_t addedFacets = static_cast<std::int32_t>(w.facets.size()) - ObjectFacetCount[n];
    ShiftLaterFacets(n, addedFacets);
    ShiftLaterPoints(n, addedPoints);
    ObjectPointCount[n] += addedPoints, ObjectLastPoint[n] += addedPoints;
    ObjectFacetCount[n] += addedFacets, ObjectLastFacet[n] += addedFacets;

    const std::int32_t first = ObjectFirstPoint[n];
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(w.x.size()); ++i) {
        const std::int32_t p = first + i;
        PointX[p] = w.x[i], PointY[p] = w.y[i], PointZ[p] = w.z[i];
        // Old points keep their rest and base coordinates; only appended ones need them set.
        if (i >= w.oldPoints) {
            RestPointX[p] = BasePointX[p] = w.x[i];
            RestPointY[p] = BasePointY[p] = w.y[i];
            RestPointZ[p] = BasePointZ[p] = w.z[i];
        }
        PointSelectionBits[p] = 0;
    }
    std::uint8_t held = 0;
    std::int32_t f = ObjectFirstFacet[n];
    for (const WorkFacet& wf : w.facets) {
        FacetCornerA[f] = wf.a + first, FacetCornerB[f] = wf.b + first, FacetCornerC[f] = wf.c + first;
        FacetEdgeFlags[f] = wf.edges;
        FacetFlatFlag[f] = wf.flat;
        FacetSelectionBits[f] = SelectionLevel == 2 ? wf.mark : 0;
        // Corners are only ever set here, after all points were cleared above, so an unmarked
        // neighbour cannot deselect a shared corner.
        if (wf.mark)
            PointSelectionBits[FacetCornerA[f]] = PointSelectionBits[FacetCornerB[f]] =
                PointSelectionBits[FacetCornerC[f]] = wf.mark;
        held |= wf.mark;
        ++f;
    }
    // Other groups' bits went with the rewrite; the summary keeps only what is still selected.
    ObjectSubSelectionBits[n] = held;
}

namespace {

// Objects lie one after another in the pools, so the last object's last point is also the number
// in use.
std::int32_t PointsInUse() { return ObjectCount > 0 ? ObjectLastPoint[ObjectCount] : 0; }
std::int32_t FacetsInUse() { return ObjectCount > 0 ? ObjectLastFacet[ObjectCount] : 0; }

}  // namespace

bool MakeRoom(std::int32_t a, std::int32_t b) {
    // The sums are made in 64 bits so that a large request cannot overflow; the pools are resized
    // only when one of them is too small.
    if (std::int64_t{PointsInUse()} + a <= PointPoolBound() && std::int64_t{FacetsInUse()} + b <= FacetPoolBound())
        return true;
    return EnsureMeshCapacity(a, b);
}

void FitPools() {
    if (PointPoolBound() != PointsInUse() || FacetPoolBound() != FacetsInUse()) EnsureMeshCapacity(0, 0);
}

// Leaves the marks in MeshMarkByte for the caller and returns their number; at the objects level
// every mark is 0.
std::int32_t MarkSelectedFacets(int n) {
    const std::uint8_t bit = CurrentGroupBit();
    std::int32_t k = 0;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        bool marked = false;
        if (SelectionLevel == 2)
            marked = (FacetSelectionBits[f] & bit) != 0;
        else if (SelectionLevel == 1)
            marked = (PointSelectionBits[FacetCornerA[f]] & bit) && (PointSelectionBits[FacetCornerB[f]] & bit) &&
                     (PointSelectionBits[FacetCornerC[f]] & bit);
        MeshMarkByte[f] = marked ? 1 : 0;
        k += marked ? 1 : 0;
    }
    return k;
}

// Relies on the objects' summary bits alone, so these must be up to date before the call.
void RecountSubSelection() {
    const std::uint8_t bit = CurrentGroupBit();
    HasSubSelection = 0;
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectSubSelectionBits[n] & bit) HasSubSelection = 1;
}
