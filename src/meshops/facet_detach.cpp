#include "meshops/facet_detach.h"

#include <cstdint>

#include "generators/generator_services.h"
#include "materials/material_copy.h"
#include "meshops/deform_pipeline.h"
#include "meshops/skin_services.h"
#include "model/capacity.h"
#include "model/object_bounds.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/pool_moves.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"

namespace {

// The facet work columns: the k-th detached facet's corners (new local numbers) in ScratchIntA,
// B and C, its edge flags in bits 0..2 of ScratchByteA and its flat flag in bit 3.
constexpr std::uint8_t kFlatBit = 8;

bool PointSelected(std::int32_t p, std::uint8_t bit) { return (PointSelectionBits[p] & bit) != 0; }

bool FacetDetached(std::int32_t f, std::uint8_t bit) {
    if (SelectionLevel == 2) return (FacetSelectionBits[f] & bit) != 0;
    if (SelectionLevel == 1)
        return PointSelected(FacetCornerA[f], bit) && PointSelected(FacetCornerB[f], bit) &&
               PointSelected(FacetCornerC[f], bit);
    return false;
}

std::int32_t PointsInUse() { return ObjectCount > 0 ? ObjectLastPoint[ObjectCount] : 0; }

// Marks the corners of n's detached facets and copies those points, in order, into the work
// coordinates; MeshWorkIndex[p] = the unmarked points of n up to and including p. Returns the
// number of points carried over.
std::int32_t CollectCarriedPoints(int n, std::uint8_t bit) {
    const std::int32_t first = ObjectFirstPoint[n], last = ObjectLastPoint[n];
    for (std::int32_t p = first; p <= last; ++p) MeshMarkByte[p] = 0;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        if (FacetDetached(f, bit))
            MeshMarkByte[FacetCornerA[f]] = MeshMarkByte[FacetCornerB[f]] = MeshMarkByte[FacetCornerC[f]] = 1;
    std::int32_t carried = 0, unmarked = 0;
    for (std::int32_t p = first; p <= last; ++p) {
        if (MeshMarkByte[p]) {
            MeshWorkX[carried] = PointX[p], MeshWorkY[carried] = PointY[p], MeshWorkZ[carried] = PointZ[p];
            ++carried;
        } else {
            ++unmarked;
        }
        MeshWorkIndex[p] = unmarked;
    }
    return carried;
}

// Appends the detached facets to the facet work columns, marking them in MeshMarkByte (by facet
// number); returns their number.
std::int32_t CollectDetachedFacets(int n, std::uint8_t bit) {
    const std::int32_t base = ObjectFirstPoint[n];
    auto local = [base](std::int32_t p) { return p - base - MeshWorkIndex[p]; };
    std::int32_t k = 0;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        MeshMarkByte[f] = FacetDetached(f, bit) ? 1 : 0;
        if (!MeshMarkByte[f]) continue;
        ++k;
        ScratchIntA[k] = local(FacetCornerA[f]);
        ScratchIntB[k] = local(FacetCornerB[f]);
        ScratchIntC[k] = local(FacetCornerC[f]);
        ScratchByteA[k] = static_cast<std::uint8_t>((FacetEdgeFlags[f] & 7) | (FacetFlatFlag[f] ? kFlatBit : 0));
    }
    return k;
}

// Removes n's selected points that no remaining facet uses, moving the later objects' points down
// over them and renumbering the corners.
void RemoveFreedPoints(int n, std::uint8_t bit) {
    const std::int32_t first = ObjectFirstPoint[n], last = ObjectLastPoint[n];
    for (std::int32_t p = first; p <= last; ++p) MeshMarkByte[p] = 0;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        MeshMarkByte[FacetCornerA[f]] = MeshMarkByte[FacetCornerB[f]] = MeshMarkByte[FacetCornerC[f]] = 1;
    for (std::int32_t p = first; p <= last; ++p) MeshMarkByte[p] = PointSelected(p, bit) && !MeshMarkByte[p] ? 1 : 0;
    RemoveMarkedPoints(n);
}

// The new object from the work coordinates and the facet work columns.
void AppendDetachedObject(std::int32_t carried, std::int32_t k) {
    const int m = ++ObjectCount;
    ObjectFirstFacet[m] = ObjectLastFacet[m - 1] + 1;
    ObjectLastFacet[m] = ObjectFirstFacet[m] + k - 1;
    ObjectFacetCount[m] = k;
    ObjectFirstPoint[m] = ObjectLastPoint[m - 1] + 1;
    ObjectLastPoint[m] = ObjectFirstPoint[m] + carried - 1;
    ObjectPointCount[m] = carried;
    for (std::int32_t i = 0; i < carried; ++i) {
        const std::int32_t p = ObjectFirstPoint[m] + i;
        PointX[p] = RestPointX[p] = BasePointX[p] = MeshWorkX[i];
        PointY[p] = RestPointY[p] = BasePointY[p] = MeshWorkY[i];
        PointZ[p] = RestPointZ[p] = BasePointZ[p] = MeshWorkZ[i];
        PointSelectionBits[p] = 0;
    }
    for (std::int32_t i = 1; i <= k; ++i) {
        const std::int32_t f = ObjectFirstFacet[m] + i - 1;
        FacetCornerA[f] = ScratchIntA[i] + ObjectFirstPoint[m];
        FacetCornerB[f] = ScratchIntB[i] + ObjectFirstPoint[m];
        FacetCornerC[f] = ScratchIntC[i] + ObjectFirstPoint[m];
        FacetEdgeFlags[f] = ScratchByteA[i] & 7;
        FacetFlatFlag[f] = (ScratchByteA[i] & kFlatBit) ? 1 : 0;
        FacetSelectionBits[f] = 0;
    }
}

// Splits object n; returns after queueing message 137 when it cannot.
void DetachFromObject(int n, std::uint8_t bit) {
    if (ObjectCount >= MaxObjects) {
        QueueOutOfMemoryMessage();
        return;
    }
    // Room for every point of n: an upper bound of the points carried over, which the new
    // object needs before the source has given any back.
    if (!DetachSkipsCapacityRequests && !EnsureMeshCapacity(ObjectPointCount[n], 0)) {
        QueueOutOfMemoryMessage();
        EnsureMeshCapacity(0, 0);
        return;
    }
    const std::int32_t carried = CollectCarriedPoints(n, bit);
    if (PointsInUse() + carried > PointPoolBound()) {  // a caller's own room fell short
        QueueOutOfMemoryMessage();
        return;
    }
    const std::int32_t k = CollectDetachedFacets(n, bit);
    if (k != 0 && k != ObjectFacetCount[n]) {
        RemoveMarkedFacets(n);
        ObjectSubSelectionBits[n] &= static_cast<std::uint8_t>(~bit);
        RemoveFreedPoints(n, bit);
        ObjectTwoSided[n] = true;
        ComputeObjectBounds(n, false);
        UpdateObjectBounds(n, false);
        ClearObjectSubSelection(n);
        if (ObjectRecordTable[n].CarriesBones) FreeSkinListsOfObject(n);
        AppendDetachedObject(carried, k);
        FinishDetachedObject(n);
    }
    if (!DetachSkipsCapacityRequests) EnsureMeshCapacity(0, 0);
}

}  // namespace

void DetachSelectedFacets() {
    DetachRefused = false;
    SetMousePointer(2);
    if (HasSubSelection != 1) {
        SetMousePointer(0);
        return;
    }
    RestoreUndeformedPoints();
    MessageState = 0;
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (ObjectGroup - 1));
    for (int n = ObjectCount; n >= 1; --n) {
        if (ObjectKind[n] != KindMesh || !ObjectSelected(ObjectGroup, n) || !(ObjectSubSelectionBits[n] & bit))
            continue;
        DetachFromObject(n, bit);
        if (MessageState == 3) {
            DetachRefused = true;
            break;
        }
    }
    MessageState = 0;
    ClearSubSelections(false);
    for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 1;
    ApplyAllDeformations();
    MarkDeformedObjects();
    SetMousePointer(0);
}

void FinishDetachedObject(int source) {
    const int m = ObjectCount;
    ObjectTwoSided[m] = ObjectTwoSided[source] = true;
    ObjectRowCount[m] = 0;
    ComputeObjectBounds(m, false);
    StoreObjectBoundingBox();
    ObjectName[m] = ObjectName[source].substr(0, 253) + "_2";

    SetMousePointer(0);
    const std::int16_t kind = NewObjectKind;
    const std::uint8_t keep = KeepObjectName;
    NewObjectKind = KindMesh;
    KeepObjectName = 1;  // the name box offers the name prepared above
    FinishNewObject();
    KeepObjectName = keep;
    NewObjectKind = kind;
    SetMousePointer(2);

    CopyMaterial(m, source);
    ObjectRecordTable[m] = ObjectRecordTable[source];
    ObjectRecordTable[m].Convex = ObjectRecordTable[source].Convex = 0;
}
