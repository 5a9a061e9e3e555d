#include "model/object_delete.h"

#include <algorithm>

#include "model/capacity.h"
#include "model/column_registry.h"
#include "model/model_hooks.h"
#include "model/object_columns.h"
#include "model/object_copy.h"
#include "model/pool_moves.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/sys/mapped_pages.h"
#include "ui/messages.h"

namespace {

// A stored object number: the deleted one is cleared, those above it are lowered.
template <class T>
void Renumber(T& stored, int n) {
    if (stored == n)
        stored = 0;
    else if (stored > n)
        stored = static_cast<T>(stored - 1);
}

void RenumberReferences(int n) {
    // The light list keeps its lights in ascending order.
    int kept = 0;
    for (int i = 1; i <= LightCount; ++i) {
        const int l = LightList[i];
        if (l == n) continue;
        LightList[++kept] = static_cast<int16_t>(l > n ? l - 1 : l);
    }
    for (int i = kept + 1; i <= LightCount; ++i) LightList[i] = 0;
    LightCount = static_cast<int16_t>(kept);

    for (int i = 1; i <= ParticleSystemCount && i < static_cast<int>(ParticleRefObject.size()); ++i)
        Renumber(ParticleRefObject[i], n);
    Renumber(DepthOfFocusObject, n);
    if (CameraObject > n) CameraObject -= 1;
    if (BackgroundObject > n) BackgroundObject -= 1;
    for (int i = 1; i <= ObjectCount; ++i)
        if (TexturePattern(i, 0) != 0) Renumber(TexturePattern(i, 0), n);
}

void CompactAfter(int n) {
    const int32_t pointShift = ObjectPointCount[n];
    const int32_t facetShift = ObjectFacetCount[n];

    // Points of the later objects with every column, then their facets, whose corners follow
    // their points.
    const int32_t pFirst = ObjectFirstPoint[n + 1];
    const int32_t pLast = ObjectLastPoint[ObjectCount];
    for (int32_t p = pFirst; p <= pLast; ++p) MovePoolPoint(p, p - pointShift);
    const int32_t fFirst = ObjectFirstFacet[n + 1];
    const int32_t fLast = ObjectLastFacet[ObjectCount];
    for (int32_t f = fFirst; f <= fLast; ++f) {
        const int32_t g = f - facetShift;
        MovePoolFacet(f, g);
        FacetCornerA[g] -= pointShift;
        FacetCornerB[g] -= pointShift;
        FacetCornerC[g] -= pointShift;
    }

    for (int i = n + 1; i <= ObjectCount; ++i) MoveObjectSlot(i, i - 1);
    for (int i = n; i < ObjectCount; ++i) {
        ObjectFirstPoint[i] -= pointShift;
        ObjectLastPoint[i] -= pointShift;
        ObjectFirstFacet[i] -= facetShift;
        ObjectLastFacet[i] -= facetShift;
    }
}

// The slots of a run of kept objects move down together, column by column, and their point and
// facet ranges follow the points and facets moved before them.
void MoveSlotRun(int from, int to, int count, int32_t pointShift, int32_t facetShift) {
    MoveObjectSlots(from, to, count);
    for (int k = to; k < to + count; ++k) {
        ObjectFirstPoint[k] -= pointShift;
        ObjectLastPoint[k] -= pointShift;
        ObjectFirstFacet[k] -= facetShift;
        ObjectLastFacet[k] -= facetShift;
    }
}

// Moves count elements of a column from from down to to (to <= from). Pages of the column never
// written (the rest and base points of particle objects, say) read zero and stay untouched.
template <class Column>
void MoveColumnDown(Column& column, int32_t from, int32_t to, int32_t count) {
    plat::MoveMappedDown(column.data() + to, column.data() + from, static_cast<std::size_t>(count) * sizeof(column[0]));
}

// The points and facets of a run of kept objects, [firstPoint, firstPoint + points) and
// [firstFacet, firstFacet + facets), move down by the doomed objects' points and facets before
// them, a column at a time; the facets' corners follow their points.
void MovePointAndFacetRun(int32_t firstPoint, int32_t points, int32_t firstFacet, int32_t facets,
                          int32_t pointShift, int32_t facetShift) {
    if (points > 0 && pointShift > 0) {
        const int32_t to = firstPoint - pointShift;
        for (PoolColumn<double>* c : {&PointX, &PointY, &PointZ, &BasePointX, &BasePointY, &BasePointZ, &RestPointX,
                                      &RestPointY, &RestPointZ})
            MoveColumnDown(*c, firstPoint, to, points);
        MoveColumnDown(PointSelectionBits, firstPoint, to, points);
    }
    if (facets <= 0 || (facetShift == 0 && pointShift == 0)) return;
    const int32_t to = firstFacet - facetShift;
    for (auto* corners : {&FacetCornerA, &FacetCornerB, &FacetCornerC}) {
        auto* c = corners->data();
        for (int32_t k = 0; k < facets; ++k) c[to + k] = c[firstFacet + k] - pointShift;
    }
    if (facetShift == 0) return;
    MoveColumnDown(FacetEdgeFlags, firstFacet, to, facets);
    MoveColumnDown(FacetFlatFlag, firstFacet, to, facets);
    MoveColumnDown(FacetSelectionBits, firstFacet, to, facets);
}

// The objects behind the first doomed one move down in one pass, each by the points, facets and
// slots of the doomed objects before it; the facets' corners follow their points. The kept
// objects between two doomed ones hold one stretch of points and one of facets, which move
// together.
void CompactAround(int first, const std::vector<std::uint8_t>& doomed) {
    int32_t pointShift = 0, facetShift = 0;
    int slotShift = 0;
    int runFrom = 0, runCount = 0;  // kept objects since the last doomed one
    const auto endRun = [&] {
        if (runCount == 0) return;
        const int last = runFrom + runCount - 1;
        MovePointAndFacetRun(ObjectFirstPoint[runFrom], ObjectLastPoint[last] - ObjectFirstPoint[runFrom] + 1,
                             ObjectFirstFacet[runFrom], ObjectLastFacet[last] - ObjectFirstFacet[runFrom] + 1,
                             pointShift, facetShift);
        MoveSlotRun(runFrom, runFrom - slotShift, runCount, pointShift, facetShift);
        runCount = 0;
    };
    for (int i = first; i <= ObjectCount; ++i) {
        if (i < static_cast<int>(doomed.size()) && doomed[i]) {
            endRun();
            pointShift += ObjectPointCount[i];
            facetShift += ObjectFacetCount[i];
            ++slotShift;
            continue;
        }
        if (runCount++ == 0) runFrom = i;
    }
    endRun();
}

}  // namespace

void DeleteObjects(const std::vector<std::uint8_t>& doomed) {
    const int count = ObjectCount;
    const int top = std::min(count, static_cast<int>(doomed.size()) - 1);
    int first = 0, gone = 0;
    // The stored numbers and the other rooms' records follow each deletion from the highest
    // down, as one deletion after another would leave them.
    for (int n = top; n >= 1; --n) {
        if (!doomed[n]) continue;
        RenumberReferences(n);
        if (ModelHooks.ObjectDeleted) ModelHooks.ObjectDeleted(n);
        for (int g = 1; g <= ObjectGroupCount; ++g) Renumber(CurrentObject[g], n);
        first = n;
        ++gone;
    }
    if (gone == 0) return;
    CompactAround(first, doomed);
    for (int slot = count; slot > count - gone; --slot) {
        ResetObjectSlot(slot, ColumnMoved);
        ClearObjectKeys(slot - 1);
    }
    ObjectCount = count - gone;
}

void DeleteObject(int n) {
    if (n < 1 || n > ObjectCount) return;
    RenumberReferences(n);
    if (ModelHooks.ObjectDeleted) ModelHooks.ObjectDeleted(n);
    if (n < ObjectCount) CompactAfter(n);

    // The emptied slot is left as a fresh one in everything that travels with
    // an object, so that the next object made there inherits nothing of the
    // object that stood there before (its deformed state, rest geometry, keys).
    const int last = ObjectCount;
    ResetObjectSlot(last, ColumnMoved);
    ClearObjectKeys(last - 1);
    for (int g = 1; g <= ObjectGroupCount; ++g) Renumber(CurrentObject[g], n);
    ObjectCount = last - 1;
}

void DeleteSelectedObjects() {
    if (ObjectCount == 0) return;
    LastPickedFacet = 0;
    LastPickedPoint = 0;
    if (ModelHooks.RestoreUndeformedPoints) ModelHooks.RestoreUndeformedPoints();
    for (int i = 1; i <= ObjectCount; ++i) ObjectMark[i] = 0;

    bool deleted = false;
    bool skinChanged = false;
    for (int i = ObjectCount; i >= 1; --i) {
        if (ObjectSelected(ObjectGroup, i) != 1) continue;
        if (ObjectKind[i] >= KindCamera) {
            QueueMessage179();
            continue;
        }
        SceneModified = 1;
        const ObjectRecord& r = ObjectRecordTable[i];
        if (r.BoneKind != 0 && r.SkinObject != 0 && r.SkinListHandle != 0 &&
            ObjectSelected(ObjectGroup, r.SkinObject) != 1) {
            ObjectMark[r.SkinObject] = 1;
            skinChanged = true;
        }
        RemoveTreeRow(TreeRowOfObject(i));
        DeleteObject(i);
        deleted = true;
    }
    if (deleted) {
        EnsureMeshCapacity(0, 0);
        FitAnimationKeyCapacity();
    }
    if (ModelHooks.EnsureCurrentObject) ModelHooks.EnsureCurrentObject(0);
    if (ModelHooks.MarkSkinnedObjects) ModelHooks.MarkSkinnedObjects();
    if (skinChanged && ModelHooks.SumSkinWeights)
        for (int i = 1; i <= ObjectCount; ++i)
            if (ObjectMark[i] && ObjectRecordTable[i].CarriesBones) ModelHooks.SumSkinWeights(i);
    if (ModelHooks.StepFrame) ModelHooks.StepFrame(0);
}
