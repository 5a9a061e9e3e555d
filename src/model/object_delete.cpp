#include "model/object_delete.h"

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

}  // namespace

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
