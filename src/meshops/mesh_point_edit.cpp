/*
 * Edits the shared point and facet pools in place for single elements. Deletion marks facets in
 * MeshMarkByte, removes them, marks points in the same array and removes those, or drops the whole
 * mesh when no facet would remain. Insertion makes room first, shifts the later objects' data,
 * then extends the object's range. Selections are bits per object group, with a summary bit on
 * each object. Edits that move or remove points start from the undeformed points and reapply the
 * deformations at the end.
 */
#include "meshops/mesh_point_edit.h"

#include <cstdint>
#include <string>

#include "meshops/boolean_ops.h"
#include "meshops/deform_pipeline.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/skin_services.h"
#include "model/capacity.h"
#include "model/object_bounds.h"
#include "model/object_delete.h"
#include "model/pool_moves.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "project/undo_stack.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "tools/tree_selection.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "viewport/viewport_redraw.h"

namespace {

// Group 1 gives 1, group 3 gives 4, group 8 gives 128; the group has to lie within 1..8 to fit the
// byte.
std::uint8_t GroupBit() { return static_cast<std::uint8_t>(1u << (ObjectGroup - 1)); }

bool PointSelected(std::int32_t p, std::uint8_t bit) { return (PointSelectionBits[p] & bit) != 0; }

bool AllCornersSelected(std::int32_t f, std::uint8_t bit) {
    return PointSelected(FacetCornerA[f], bit) && PointSelected(FacetCornerB[f], bit) &&
           PointSelected(FacetCornerC[f], bit);
}

bool AnyCornerSelected(std::int32_t f, std::uint8_t bit) {
    return PointSelected(FacetCornerA[f], bit) || PointSelected(FacetCornerB[f], bit) ||
           PointSelected(FacetCornerC[f], bit);
}

// The summary bit spares a scan of the object's points and facets, so it has to be kept in step
// with their own bits.
bool HoldsSubSelection(int n, std::uint8_t bit) {
    return ObjectSelected(ObjectGroup, n) == 1 && (ObjectSubSelectionBits[n] & bit) != 0;
}

// Gives 0 while the table is empty; callers treat that as no current object.
int CurrentOfGroup() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }

// Counterpart of RestoreUndeformedPoints: every object is marked dirty so that the deformations
// are worked out afresh on the changed points.
void AfterPointsChanged() {
    for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 1;
    ApplyAllDeformations();
    MarkDeformedObjects();
}

// A mesh that keeps no facet goes whole, with its tree row.
void DeleteWholeMesh(int n) {
    // The row is looked up by object number, so it has to go before DeleteObject changes the
    // numbering.
    RemoveTreeRow(TreeRowOfObject(n));
    DeleteObject(n);
    EnsureCurrentObject(0);
    MarkSkinnedObjects();
}

// After n's marked facets went: the points of n selected in the group that no remaining facet
// uses (all selected points when `keepUsed` is false) go too; the rest of n is tidied.
void RemovePointsAndTidy(int n, std::uint8_t bit, bool keepUsed, bool twoSided) {
    const std::int32_t first = ObjectFirstPoint[n], last = ObjectLastPoint[n];
    // The same array held facet marks until now, so this may run only after RemoveMarkedFacets has
    // used them, and the point range has to be cleared first.
    for (std::int32_t p = first; p <= last; ++p) MeshMarkByte[p] = 0;
    if (keepUsed)
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
            MeshMarkByte[FacetCornerA[f]] = MeshMarkByte[FacetCornerB[f]] = MeshMarkByte[FacetCornerC[f]] = 1;
    // The mark now means "goes".
    for (std::int32_t p = first; p <= last; ++p) MeshMarkByte[p] = (PointSelected(p, bit) && !MeshMarkByte[p]) ? 1 : 0;
    // Removing points and facets renumbers those behind them, so remembered picks would name other
    // elements.
    LastPickedPoint = 0;
    LastPickedFacet = 0;
    RemoveMarkedPoints(n);
    if (twoSided) ObjectTwoSided[n] = true;
    ComputeObjectBounds(n, false);
    UpdateObjectBounds(n, false);
    if (ObjectRecordTable[n].CarriesBones) FreeSkinListsOfObject(n);
}

}  // namespace

void InsertPointAtCursor() {
    const int n = CurrentOfGroup();
    if (n < 1 || n > ObjectCount) return;
    SetMousePointer(2);
    PointByPointEdit = 1;
    // Room is made before anything is changed, so a failure leaves the mesh as it was.
    // PointByPointEdit has to be cleared on this way out too.
    if (!EnsureMeshCapacity(1, 0)) {
        QueueOutOfMemoryMessage();
        MessageState = 0;
        PointByPointEdit = 0;
        SetMousePointer(0);
        return;
    }
    RestoreUndeformedPoints();
    // With the last object nothing behind it moves, so the remembered picks keep their numbers.
    if (n < ObjectCount) {
        LastPickedFacet = 0;
        LastPickedPoint = 0;
    }
    // The shift comes before the counts grow. If object n holds points 5..8, the old point 9 moves
    // to 10 and the new point takes 9.
    ShiftLaterPoints(n, 1);
    ObjectPointCount[n] += 1;
    ObjectLastPoint[n] += 1;
    const std::int32_t p = ObjectLastPoint[n];
    // All three sets of coordinates start equal, so the later restore and deformation steps find a
    // valid position for the new point.
    PointX[p] = RestPointX[p] = BasePointX[p] = Cursor3dX;
    PointY[p] = RestPointY[p] = BasePointY[p] = Cursor3dY;
    PointZ[p] = RestPointZ[p] = BasePointZ[p] = Cursor3dZ;
    PointSelectionBits[p] = 0;
    // The stored box widened by the new point.
    BoxMinX = ObjectBox(0, n), BoxMaxX = ObjectBox(1, n);
    BoxMinY = ObjectBox(2, n), BoxMaxY = ObjectBox(3, n);
    BoxMinZ = ObjectBox(4, n), BoxMaxZ = ObjectBox(5, n);
    // An object that had no points has no meaningful stored box; the box then starts from the new
    // point alone.
    if (ObjectPointCount[n] == 1) ResetBoxAccumulators();
    GrowBoxAccumulators(Cursor3dX, Cursor3dY, Cursor3dZ);
    UpdateObjectBounds(n, false);
    AfterPointsChanged();
    PointByPointEdit = 0;
    SetMousePointer(0);
}

void MakeFacetFromSelectedPoints() {
    const int n = CurrentOfGroup();
    const std::uint8_t bit = GroupBit();
    std::int32_t corner[3] = {0, 0, 0};
    int count = 0;
    if (n >= 1 && n <= ObjectCount && (ObjectSubSelectionBits[n] & bit))
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            if (PointSelected(p, bit)) {
                // Counting goes on past three, while only the first three are kept, so four
                // selected points give 4 and are refused.
                if (count < 3) corner[count] = p;
                ++count;
            }
    if (count != 3) return;
    SetMousePointer(2);
    PointByPointEdit = 1;
    if (!EnsureMeshCapacity(0, 1)) {
        QueueOutOfMemoryMessage();
        MessageState = 0;
    } else {
        ShiftLaterFacets(n, 1);
        ObjectFacetCount[n] += 1;
        ObjectLastFacet[n] += 1;
        const std::int32_t f = ObjectLastFacet[n];
        FacetCornerA[f] = corner[0], FacetCornerB[f] = corner[1], FacetCornerC[f] = corner[2];
        FacetEdgeFlags[f] = 0;
        FacetFlatFlag[f] = 0;
        FacetSelectionBits[f] = 0;
        ObjectTwoSided[n] = true;
        // The corners stand in point order, which says nothing about the winding; the facet must
        // already be in the object's range when it is oriented.
        OrientFacetsFrom(n, f);
        SceneModified = 1;
        PushUndoStep(CommonText.size() > 42 ? CommonText[42] : std::string());
    }
    PointByPointEdit = 0;
    ClearSubSelections(true);
    HasSubSelection = 0;
    SetAllViewportsDirty(true);
    SetMousePointer(0);
}

void SelectUnusedPoints() {
    const std::uint8_t bit = GroupBit();
    HasSubSelection = 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        if (ObjectSelected(ObjectGroup, n) != 1) continue;
        if (ObjectKind[n] != KindMesh && ObjectKind[n] != KindPatch) continue;
        // Every point is selected first, then each facet deselects its corners. With five points
        // and one facet on the first three, the last two stay selected. Bits of other groups are
        // left alone.
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) PointSelectionBits[p] |= bit;
        const auto clear = static_cast<std::uint8_t>(~bit);
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            PointSelectionBits[FacetCornerA[f]] &= clear;
            PointSelectionBits[FacetCornerB[f]] &= clear;
            PointSelectionBits[FacetCornerC[f]] &= clear;
        }
        bool some = false;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n] && !some; ++p) some = PointSelected(p, bit);
        if (some) {
            ObjectSubSelectionBits[n] |= bit;
            HasSubSelection = 1;
        } else {
            ObjectSubSelectionBits[n] &= clear;
        }
    }
}

void DeleteSelectedPoints() {
    if (HasSubSelection != 1) return;
    SetMousePointer(2);
    RestoreUndeformedPoints();
    const std::uint8_t bit = GroupBit();
    // Runs from the last object down, because deleting a mesh renumbers only the objects behind
    // it, and those are already done.
    for (int n = ObjectCount; n >= 1; --n) {
        if (!HoldsSubSelection(n, bit)) continue;
        if (ObjectKind[n] == KindPatch) {
            QueueMessage241();
            continue;
        }
        if (ObjectKind[n] != KindMesh) continue;
        std::int32_t k = 0;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            MeshMarkByte[f] = AnyCornerSelected(f, bit) ? 1 : 0;
            k += MeshMarkByte[f];
        }
        // With 12 facets and 5 touched, the 5 go and the mesh stays. With all 12 touched, or with
        // no facets at all, the mesh is deleted whole.
        if (k < ObjectFacetCount[n]) {
            RemoveMarkedFacets(n);
            // No remaining facet uses a selected point, so the check for used points can be left
            // out.
            RemovePointsAndTidy(n, bit, false, true);
        } else {
            DeleteWholeMesh(n);
        }
    }
    EnsureMeshCapacity(0, 0);
    ClearSubSelections(true);
    AfterPointsChanged();
    SetMousePointer(0);
}

void DeleteSelectedFacets() {
    if (HasSubSelection != 1) return;
    SetMousePointer(2);
    RestoreUndeformedPoints();
    const std::uint8_t bit = GroupBit();
    for (int n = ObjectCount; n >= 1; --n) {
        if (ObjectKind[n] != KindMesh || !HoldsSubSelection(n, bit)) continue;
        std::int32_t k = 0;
        for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
            bool marked = false;
            // Stricter than in DeleteSelectedPoints: one selected corner is not enough here, all
            // three must be selected. At the objects level no facet is marked.
            if (SelectionLevel == 1) marked = AllCornersSelected(f, bit);
            if (SelectionLevel == 2) marked = (FacetSelectionBits[f] & bit) != 0;
            MeshMarkByte[f] = marked ? 1 : 0;
            k += MeshMarkByte[f];
        }
        if (k < ObjectFacetCount[n]) {
            RemoveMarkedFacets(n);
            RemovePointsAndTidy(n, bit, true, BooleanInProgress == 0);
        } else {
            DeleteWholeMesh(n);
        }
    }
    EnsureMeshCapacity(0, 0);
    ClearSubSelections(false);
    AfterPointsChanged();
    SetMousePointer(0);
}
