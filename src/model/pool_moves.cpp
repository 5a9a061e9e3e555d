/*
 * Edits the point and facet pools in place when one object changes size. Objects lie in the pools
 * in object order, so a change in object n moves the elements and ranges of the objects after it.
 * A removal first squeezes object n, then passes a negative shift to the matching shift routine.
 * Facet corners are absolute point numbers, so moving points renumbers corners and moving facets
 * does not. The marks are read at the old numbers and do not travel with the elements.
 */
#include "model/pool_moves.h"

#include "model/pool_tables.h"
#include "model/scene_tables.h"

namespace {

std::int32_t LastPointInUse() { return ObjectCount > 0 ? ObjectLastPoint[ObjectCount] : 0; }
std::int32_t LastFacetInUse() { return ObjectCount > 0 ? ObjectLastFacet[ObjectCount] : 0; }

}  // namespace

void MovePoolPoint(std::int32_t from, std::int32_t to) {
    PointX[to] = PointX[from], PointY[to] = PointY[from], PointZ[to] = PointZ[from];
    RestPointX[to] = RestPointX[from], RestPointY[to] = RestPointY[from], RestPointZ[to] = RestPointZ[from];
    BasePointX[to] = BasePointX[from], BasePointY[to] = BasePointY[from], BasePointZ[to] = BasePointZ[from];
    PointSelectionBits[to] = PointSelectionBits[from];
}

void MovePoolFacet(std::int32_t from, std::int32_t to) {
    FacetCornerA[to] = FacetCornerA[from], FacetCornerB[to] = FacetCornerB[from];
    FacetCornerC[to] = FacetCornerC[from];
    FacetEdgeFlags[to] = FacetEdgeFlags[from];
    FacetFlatFlag[to] = FacetFlatFlag[from];
    FacetSelectionBits[to] = FacetSelectionBits[from];
}

void ShiftLaterPoints(int n, std::int32_t k) {
    if (n >= ObjectCount || k == 0) return;
    const std::int32_t first = ObjectFirstPoint[n + 1], last = LastPointInUse();
    // The copy direction keeps a source from being overwritten before it is read. With points 5..7
    // and k = 2 the order is 7 to 9, 6 to 8, 5 to 7; going upwards, 5 would land on 7 first.
    if (k > 0)
        for (std::int32_t p = last; p >= first; --p) MovePoolPoint(p, p + k);
    else
        for (std::int32_t p = first; p <= last; ++p) MovePoolPoint(p, p + k);
    for (int i = n + 1; i <= ObjectCount; ++i) ObjectFirstPoint[i] += k, ObjectLastPoint[i] += k;
    for (std::int32_t f = ObjectFirstFacet[n + 1]; f <= LastFacetInUse(); ++f)
        FacetCornerA[f] += k, FacetCornerB[f] += k, FacetCornerC[f] += k;
}

void ShiftLaterFacets(int n, std::int32_t k) {
    if (n >= ObjectCount || k == 0) return;
    const std::int32_t first = ObjectFirstFacet[n + 1], last = LastFacetInUse();
    if (k > 0)
        for (std::int32_t f = last; f >= first; --f) MovePoolFacet(f, f + k);
    else
        for (std::int32_t f = first; f <= last; ++f) MovePoolFacet(f, f + k);
    for (int i = n + 1; i <= ObjectCount; ++i) ObjectFirstFacet[i] += k, ObjectLastFacet[i] += k;
}

std::int32_t RemoveMarkedFacets(int n) {
    std::int32_t to = ObjectFirstFacet[n];
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        if (!MeshMarkByte[f]) MovePoolFacet(f, to++);
    // With facets 10..14 and 11 and 12 marked, `to` ends at 13 and k is 2.
    const std::int32_t k = ObjectLastFacet[n] + 1 - to;
    if (k == 0) return 0;
    ObjectFacetCount[n] -= k;
    ObjectLastFacet[n] -= k;
    ShiftLaterFacets(n, -k);
    return k;
}

std::int32_t RemoveMarkedPoints(int n) {
    const std::int32_t first = ObjectFirstPoint[n], last = ObjectLastPoint[n];
    // MeshWorkIndex[p]: the removed points of n at or below p, for every point of n.
    std::int32_t removed = 0;
    for (std::int32_t p = first; p <= last; ++p) {
        if (MeshMarkByte[p])
            ++removed;
        else if (removed > 0)
            MovePoolPoint(p, p - removed);
        // With points 10..14 and 11 and 13 marked, the table reads 0, 1, 1, 2, 2: point 12 moves
        // to 11, 14 moves to 12, and a corner 14 becomes 12.
        MeshWorkIndex[p] = removed;
    }
    if (removed == 0) return 0;
    ObjectPointCount[n] -= removed;
    ObjectLastPoint[n] -= removed;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        FacetCornerA[f] -= MeshWorkIndex[FacetCornerA[f]];
        FacetCornerB[f] -= MeshWorkIndex[FacetCornerB[f]];
        FacetCornerC[f] -= MeshWorkIndex[FacetCornerC[f]];
    }
    // The corners of n are done above; this call lowers only those of later objects, so no corner
    // is lowered twice.
    ShiftLaterPoints(n, -removed);
    return removed;
}
