/*
 * Duplicates the selected objects, or passes the selection on for deletion. The duplication lists
 * the sources in tree order, makes room for keys and mesh, appends one copy after another through
 * CopyObject, and then gives the copies their tree rows and the selection. CopyObject claims the
 * next object number, lays the copy's points and facets directly behind those of the previous
 * object and mirrors positions and directions on the way. Failures travel through the shared
 * MessageState, which the duplication loop checks after each copy. Copied bones depend on the
 * order of ObjectMark matching the order in which the copies are made.
 */
#include "model/object_copy.h"

#include <algorithm>
#include <cstring>

#include "model/capacity.h"
#include "model/column_registry.h"
#include "model/key_tables.h"
#include "model/matrix.h"
#include "model/model_hooks.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/object_delete.h"
#include "model/scene_tables.h"
#include "model/skin_lists.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "ui/messages.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// The mirror of the duplication in progress: mode 1 mirrors y across cy, mode 2 x across cx.
struct Mirror {
    // Taken from DuplicateMode; a value other than 1 or 2 leaves coordinates unchanged.
    int mode;
    double cx, cy;

    // For positions: with cy = 10, y = 13 becomes 2 * 10 - 13 = 7.
    void Point(double& x, double& y) const {
        if (mode == 1) y = 2 * cy - y;
        if (mode == 2) x = 2 * cx - x;
    }
    // For directions: only the sign turns, because adding the mirror centre would change a
    // direction's length and heading.
    void Vector(double& x, double& y) const {
        if (mode == 1) y = -y;
        if (mode == 2) x = -x;
    }
};

// Key slots of objects a and b exist in the key tables.
bool KeySlotsExist(int a, int b) {
    // Key tables are indexed by object number minus 1, so object 0 has no slot, and both the
    // capacity and the real table bound must hold.
    return a >= 1 && b >= 1 && a - 1 <= KeyObjectCapacity && b - 1 <= KeyObjectCapacity &&
           a - 1 <= TrackKeyCount.Upper(0) && b - 1 <= TrackKeyCount.Upper(0);
}

// Copies either the base points or the current points, never both. The point range of dst must
// already be set, since the loop takes its length and target from it; z is not affected by a
// mirror.
void CopyPoints(int src, int dst, bool base, const Mirror& m) {
    auto& x = base ? BasePointX : PointX;
    auto& y = base ? BasePointY : PointY;
    auto& z = base ? BasePointZ : PointZ;
    const int32_t from = ObjectFirstPoint[src];
    const int32_t to = ObjectFirstPoint[dst];
    for (int32_t i = 0; i < ObjectPointCount[dst]; ++i) {
        double px = x[from + i], py = y[from + i];
        m.Point(px, py);
        x[to + i] = px;
        y[to + i] = py;
        z[to + i] = z[from + i];
        PointSelectionBits[to + i] = 0;
    }
}

void CopyFacets(int src, int dst, int mode) {
    // Corners are point numbers in the common pool, so they move by the distance between the two
    // point ranges: with first points 101 and 501, d is 400 and corner 103 becomes 503.
    const int32_t d = ObjectFirstPoint[dst] - ObjectFirstPoint[src];
    const int32_t from = ObjectFirstFacet[src];
    const int32_t to = ObjectFirstFacet[dst];
    for (int32_t j = 0; j < ObjectFacetCount[dst]; ++j) {
        const int32_t s = from + j, t = to + j;
        if (mode == 0) {
            FacetCornerA[t] = FacetCornerA[s] + d;
            FacetCornerB[t] = FacetCornerB[s] + d;
            FacetCornerC[t] = FacetCornerC[s] + d;
            FacetEdgeFlags[t] = FacetEdgeFlags[s];
        } else {
            // The mirror turns the facet inside out: reverse its winding.
            FacetCornerA[t] = FacetCornerC[s] + d;
            FacetCornerB[t] = FacetCornerB[s] + d;
            FacetCornerC[t] = FacetCornerA[s] + d;
            const uint8_t e = FacetEdgeFlags[s];
            // Swapping A and C exchanges the edges A-B and B-C while C-A stays, so bits 0 and 1
            // trade places and bit 2 is kept: 5 (binary 101) becomes 6 (binary 110).
            FacetEdgeFlags[t] = static_cast<uint8_t>(((e & 2) >> 1) | ((e & 1) << 1) | (e & 4));
        }
        FacetFlatFlag[t] = FacetFlatFlag[s];
        FacetSelectionBits[t] = 0;
    }
}

void CopyCenter(Table<double, 2>& center, int src, int dst, const Mirror& m) {
    double x = center(src, 0), y = center(src, 1);
    m.Point(x, y);
    center(dst, 0) = x;
    center(dst, 1) = y;
    center(dst, 2) = center(src, 2);
}

void CopyOrientedBox(Table<double, 3>& box, int src, int dst, const Mirror& m) {
    for (int e = 0; e < 4; ++e) {
        double x = box(src, e, 0), y = box(src, e, 1);
        // Entry 0 is a position; entries 1 to 3 are directions and must not be shifted by the
        // mirror centre.
        if (e == 0) m.Point(x, y); else m.Vector(x, y);
        box(dst, e, 0) = x;
        box(dst, e, 1) = y;
        box(dst, e, 2) = box(src, e, 2);
    }
}

// A mirrored frame is moved so that its centre lands on its mirror image and then turned
// half a turn about x (mode 1) or y (mode 2): it stays right-handed.
void CopyFrame(Table<double, 3>& frame, int src, int dst, const Mirror& m) {
    for (int p = 0; p < 7; ++p)
        for (int a = 0; a < 3; ++a) frame(dst, p, a) = frame(src, p, a);
    if (m.mode == 0) return;
    const int axis = m.mode == 1 ? 1 : 0;  // the coordinate the centre moves in
    // Point 6 is the frame's centre. With the centre at y = 13 and cy = 10 the shift is -6, which
    // puts it at 7, its mirror image.
    const double shift = m.mode == 1 ? -2 * (frame(src, 6, 1) - m.cy) : -2 * (frame(src, 6, 0) - m.cx);
    for (int p = 0; p < 7; ++p) frame(dst, p, axis) += shift;
    // This overwrites the shared CurrentRotation; the cache must be refreshed from it before
    // RotateVectorByCache is used.
    BuildAxisRotationMatrix(static_cast<int16_t>(m.mode == 1 ? 1 : 2), -Pi, CurrentRotation);
    CacheRotationMatrix();
    // Read after the shift, so that the turn pivots on the moved centre. Point 6 is the pivot
    // itself and is left out of the loop below.
    const double c[3] = {frame(dst, 6, 0), frame(dst, 6, 1), frame(dst, 6, 2)};
    for (int p = 0; p < 6; ++p) {
        double x = frame(dst, p, 0) - c[0], y = frame(dst, p, 1) - c[1], z = frame(dst, p, 2) - c[2];
        RotateVectorByCache(x, y, z);
        frame(dst, p, 0) = c[0] + x;
        frame(dst, p, 1) = c[1] + y;
        frame(dst, p, 2) = c[2] + z;
    }
}

void CopyTextureFrames(int src, int dst, const Mirror& m) {
    for (int layer = 0; layer <= 12; ++layer) {
        for (int e = 0; e < 4; ++e) {
            double x = TextureLayerFrames(layer, src, e, 0), y = TextureLayerFrames(layer, src, e, 1);
            // As in the oriented box, entry 0 is the origin and entries 1 to 3 are axis
            // directions.
            if (e == 0) m.Point(x, y); else m.Vector(x, y);
            TextureLayerFrames(layer, dst, e, 0) = x;
            TextureLayerFrames(layer, dst, e, 1) = y;
            TextureLayerFrames(layer, dst, e, 2) = TextureLayerFrames(layer, src, e, 2);
        }
    }
}

// The copy of a bone is bound to the copy of its skin when the skin is duplicated too.
void RebindCopiedBone(int firstBefore, int count, int src, int dst) {
    ObjectRecord& copy = ObjectRecordTable[dst];
    // The record was just assigned whole from the source, so the copy still names the source's
    // skin list. Clearing it first keeps two bones from sharing one list and leaves the copy
    // unbound on the early return.
    copy.SkinObject = 0;
    copy.SkinPointCount = 0;
    copy.SkinListHandle = 0;
    const ObjectRecord& source = ObjectRecordTable[src];
    const int skin = source.SkinObject;
    // A skin that is not selected is not duplicated, so the copy of its bone stays without a skin.
    if (skin == 0 || skin > ObjectCount || ObjectSelected(ObjectGroup, skin) != 1) return;
    if (source.SkinListHandle != 0) {
        const std::vector<SkinListEntry>* list = SkinListData(source.SkinListHandle);
        const int32_t handle = AllocateSkinList(source.SkinPointCount);
        std::vector<SkinListEntry>* fresh = SkinListData(handle);
        // When no list can be allocated, the copy keeps handle 0 and count 0 but can still be
        // bound to the skin's copy below.
        if (handle != 0 && fresh) {
            if (list) std::copy_n(list->begin(), std::min(list->size(), fresh->size()), fresh->begin());
            copy.SkinListHandle = handle;
            copy.SkinPointCount = source.SkinPointCount;
        }
    }
    // The k-th entry of ObjectMark becomes object firstBefore + k. With 8 objects before and the
    // skin third in the list, its copy is object 11. That number may lie ahead of the copies made
    // so far, when the bone comes before its skin.
    for (int k = 1; k <= count; ++k) {
        if (ObjectMark[k] == skin) {
            copy.SkinObject = firstBefore + k;
            break;
        }
    }
}

// After a duplication: a copied bone whose skin is not one of the copies made is unbound
// (the walk may have stopped at the object limit before the skin was copied).
void UnbindStrayBoneCopies(int firstCopy) {
    for (int n = firstCopy; n <= ObjectCount; ++n) {
        ObjectRecord& r = ObjectRecordTable[n];
        if (r.BoneKind == 0) continue;
        // If the copies are 9 and 10 and a bone was bound ahead to object 11, that number is above
        // ObjectCount and the bone is unbound.
        if (r.SkinObject >= firstCopy && r.SkinObject <= ObjectCount) continue;
        if (r.SkinListHandle != 0) FreeSkinList(n);
        r.SkinObject = 0;
        r.SkinPointCount = 0;
    }
}

// Finds the row of TreeDragObject that holds object n by linear search; 0 means that no row holds
// it.
int DragRowOfObject(int n) {
    for (int r = 1; r <= ObjectCount; ++r)
        if (TreeDragObject[r] == n) return r;
    return 0;
}

// Relies on the order of the kind numbers: KindCamera and those above it are not duplicated.
// ObjectMark, the drag rows and the copying loop must agree on this test, or their positions drift
// apart.
bool Copyable(int n) { return ObjectSelected(ObjectGroup, n) == 1 && ObjectKind[n] < KindCamera; }

void DuplicateSelectedObjects() {
    // Kept apart from ObjectCount, which grows with each copy: it bounds the copying loop to the
    // original rows and serves as firstBefore when bones are rebound.
    const int first = ObjectCount;
    if (first == 0) return;
    LastPickedFacet = 0;
    LastPickedPoint = 0;
    // Called before the points are measured and copied; a hook that is not installed is skipped.
    if (ModelHooks.RestoreUndeformedPoints) ModelHooks.RestoreUndeformedPoints();

    int count = 0;
    // Collected by tree row, not by object number, because the copies are created in tree order
    // too and RebindCopiedBone counts on that.
    for (int r = 1; r <= ObjectCount; ++r) {
        const int o = TreeObjectAt[r];
        if (Copyable(o)) ObjectMark[++count] = static_cast<int16_t>(o);
    }

    // Room for the keys has to come first, since CopyTrackKeys silently does nothing for an object
    // without key slots.
    bool room = EnsureAnimationKeyCapacity(ObjectCount + count, KeyCapacity - 1, 29, false);
    if (room) {
        // The rows of the copied objects, with their relative hierarchy, order and folds.
        for (int r = 1; r <= ObjectCount; ++r) {
            TreeDragRows[r] = TreeRowState[r];
            TreeDragObject[r] = TreeObjectAt[r];
        }
        // With the rows of the other objects taken out, the k-th remaining drag row belongs to the
        // k-th copy.
        for (int o = ObjectCount; o >= 1; --o)
            if (!Copyable(o)) RemoveDraggedRows(DragRowOfObject(o));

        // Cleared so that a nonzero state in the copying loop can only come from the steps that
        // follow.
        MessageState = 0;
        // Order keys of the copies start behind the last existing row: if that row's key is 12,
        // keyBase is 13 and a drag row with key 2 gets 15.
        const int32_t keyBase = TreeRowState[ObjectCount].key + 1;

        int32_t points = 0, facets = 0;
        ResetBoxAccumulators();
        for (int k = 1; k <= count; ++k) {
            const int o = ObjectMark[k];
            points += ObjectPointCount[o];
            facets += ObjectFacetCount[o];
            for (int32_t p = ObjectFirstPoint[o]; p <= ObjectLastPoint[o]; ++p) {
                if (ObjectKind[o] != KindPlane) {
                    GrowBoxAccumulators(BasePointX[p], BasePointY[p], BasePointZ[p]);
                } else {  // a plane counts with its height only
                    BoxMinY = std::min(BoxMinY, BasePointY[p]);
                    BoxMaxY = std::max(BoxMaxY, BasePointY[p]);
                }
            }
        }
        // An x range of 2 to 8 gives 5. If only planes are selected, the x accumulators still hold
        // plus and minus FarDistance and cx works out as 0.
        const double cx = BoxMinX + (BoxMaxX - BoxMinX) / 2;
        const double cy = BoxMinY + (BoxMaxY - BoxMinY) / 2;

        // Room for all the copies together is requested once, before the first is made, so that
        // the pools need not grow inside the loop.
        room = EnsureMeshCapacity(points, facets);
        if (!room) {
            QueueOutOfMemoryMessage();
        } else {
            int firstCopy = 0;
            int k = 1;
            for (int r = 1; r <= first && MessageState == 0; ++r) {
                const int o = TreeObjectAt[r];
                if (ObjectSelected(ObjectGroup, o) != 1) continue;
                if (ObjectKind[o] >= KindCamera) {
                    QueueMessage179();
                    // Reset so that an object that cannot be duplicated is only skipped and does
                    // not end the loop.
                    MessageState = 0;
                    continue;
                }
                // Set only when a copyable object is reached; a selection of cameras alone does
                // not mark the scene as modified.
                SceneModified = 1;
                ClearObjectSubSelectionInGroup(o);
                CopyObject(first, count, o, cx, cy, true);
                // Leaves before a tree row is written, as ObjectCount has not moved; the copies
                // made earlier stay.
                if (MessageState != 0) break;
                const int n = ObjectCount;
                // A new copy takes the tree row with its own number, behind all existing rows.
                TreeObjectAt[n] = static_cast<int16_t>(n);
                TreeRowState[n].depth = TreeDragRows[k].depth;
                TreeRowState[n].fold = TreeDragRows[k].fold;
                TreeRowState[n].key = TreeDragRows[k].key + keyBase;
                if (firstCopy == 0) firstCopy = n;
                ++k;
            }
            // With no copy made, the selection and the next order key stay as they were.
            if (firstCopy != 0) {
                UnbindStrayBoneCopies(firstCopy);
                // The selection passes from the sources to the copies: the first is selected
                // alone, then the loop adds the others.
                SelectSingleObject(firstCopy);
                for (int n = firstCopy; n <= ObjectCount; ++n) {
                    ObjectVisible(ObjectGroup, n) = 1;
                    ObjectSelected(ObjectGroup, n) = 1;
                }
                NextTreeOrderKey = TreeRowState[ObjectCount].key + 1;
            }
            MessageState = 0;
        }
    }
    // Both hooks run even when there was no room and nothing was copied.
    if (ModelHooks.MarkSkinnedObjects) ModelHooks.MarkSkinnedObjects();
    if (ModelHooks.StepFrame) ModelHooks.StepFrame(0);
}

}  // namespace

// Each track has its own value tables, chosen by the switch, while frame and acceleration are
// common to all seven. The keys that src holds replace those of dst index by index; nothing
// happens if either object lacks key slots.
void CopyTrackKeys(int dst, int src) {
    if (!KeySlotsExist(dst, src)) return;
    const int d = dst - 1, s = src - 1;
    for (int t = 0; t <= 6; ++t) {
        const int n = TrackKeyCount(s, t);
        TrackKeyCount(d, t) = static_cast<int16_t>(n);
        // The count is inclusive: a TrackKeyCount of 3 copies the entries 0 to 3. KeyCapacity caps
        // the index at the end of the tables.
        for (int k = 0; k <= n && k <= KeyCapacity; ++k) {
            KeyFrame(k, d, t) = KeyFrame(k, s, t);
            KeyAcceleration(k, d, t, 0) = KeyAcceleration(k, s, t, 0);
            KeyAcceleration(k, d, t, 1) = KeyAcceleration(k, s, t, 1);
            switch (t) {
                case 0:
                    for (int a = 0; a < 3; ++a) KeyPosition(k, d, a) = KeyPosition(k, s, a);
                    KeyBsplineOn(k, d) = KeyBsplineOn(k, s);
                    break;
                case 1:
                    for (int row = 0; row < 4; ++row)
                        for (int a = 0; a < 3; ++a) KeyRotationFrame(k, d, row, a) = KeyRotationFrame(k, s, row, a);
                    KeyRotationAngle(k, d) = KeyRotationAngle(k, s);
                    for (int a = 0; a < 3; ++a) KeyKinematicData(k, d, a) = KeyKinematicData(k, s, a);
                    break;
                case 2:
                    for (int a = 0; a < 3; ++a) KeyScale(k, d, a) = KeyScale(k, s, a);
                    break;
                case 3:
                    for (int a = 0; a < 4; ++a) KeyLightValues(k, d, a) = KeyLightValues(k, s, a);
                    for (int a = 0; a < 3; ++a) KeyLightColors(k, d, a) = KeyLightColors(k, s, a);
                    for (int a = 0; a < 7; ++a) KeyLightShape(k, d, a) = KeyLightShape(k, s, a);
                    for (int a = 0; a < 3; ++a) KeyLightFlags(k, d, a) = KeyLightFlags(k, s, a);
                    break;
                case 4:
                    KeyOff(k, d) = KeyOff(k, s);
                    break;
                case 5:
                    for (int a = 0; a < 3; ++a) KeyDeformData(k, d, a) = KeyDeformData(k, s, a);
                    break;
                // The loop ends at 6, so this is track 6.
                default:
                    for (int a = 0; a < 52; ++a) KeyMaterialBytes(k, d, a) = KeyMaterialBytes(k, s, a);
                    for (int a = 0; a < 8; ++a) KeyMaterialPercents(k, d, a) = KeyMaterialPercents(k, s, a);
                    break;
            }
        }
    }
}

// All checks come before ObjectCount is raised, so a refused copy leaves the scene unchanged.
// After that the order matters: the point and facet ranges are set before the mesh is copied, and
// the object record before its bone is rebound.
void CopyObject(int firstBefore, int count, int src, double cx, double cy, bool base) {
    if (ObjectCount >= MaxObjects) {
        QueueOutOfMemoryMessage();
        return;
    }
    const int n = ObjectCount + 1;
    // The caller made the pools large enough; a copy that would not fit is refused.
    const int32_t lastPoint = ObjectLastPoint[n - 1] + ObjectPointCount[src];
    const int32_t lastFacet = ObjectLastFacet[n - 1] + ObjectFacetCount[src];
    // The sums are last indices, so they must stay below the size: 100 points before and 8 more
    // need index 108, hence at least 109 elements.
    if (lastPoint >= static_cast<int32_t>(PointX.size()) || lastFacet >= static_cast<int32_t>(FacetCornerA.size())) {
        QueueOutOfMemoryMessage();
        return;
    }
    ObjectCount = n;
    // The copy has the highest object number, so appending it keeps LightList ascending.
    if (ObjectKind[src] == KindLight && LightCount + 1 < static_cast<int>(LightList.size())) {
        LightCount += 1;
        LightList[LightCount] = static_cast<int16_t>(n);
    }
    const Mirror m{DuplicateMode, cx, cy};

    // The copy starts from a fresh slot, whatever an earlier object left there
    // (a deformed state, rest geometry); then every column that copies as a
    // plain slot takes the source's value, and the rest follow by hand.
    ResetObjectSlot(n, ColumnMoved);
    CopyObjectSlot(src, n);

    ObjectPointCount[n] = ObjectPointCount[src];
    // Ranges follow each other without gaps: after a last point of 100, 8 points take 101 to 108.
    // A source without points gets a last point one below its first, and the copying loop does not
    // run.
    ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
    ObjectLastPoint[n] = ObjectFirstPoint[n] + ObjectPointCount[n] - 1;
    CopyPoints(src, n, base, m);

    ObjectName[n] = "-" + ObjectName[src];

    ObjectFacetCount[n] = ObjectFacetCount[src];
    ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
    ObjectLastFacet[n] = ObjectFirstFacet[n] + ObjectFacetCount[n] - 1;
    ClearObjectSubSelection(n);
    CopyFacets(src, n, m.mode);

    if (!base) {
        for (int k = 0; k < 6; ++k) ObjectBox(k, n) = ObjectBox(k, src);
        if (m.mode == 1) {
            // A mirror exchanges minimum and maximum: y from 2 to 5 across cy = 10 becomes 15 to
            // 18.
            ObjectBox(2, n) = 2 * cy - ObjectBox(3, src);
            ObjectBox(3, n) = 2 * cy - ObjectBox(2, src);
        } else if (m.mode == 2) {
            ObjectBox(0, n) = 2 * cx - ObjectBox(1, src);
            ObjectBox(1, n) = 2 * cx - ObjectBox(0, src);
        }
        CopyCenter(ObjectCenter, src, n, m);
        CopyOrientedBox(ObjectOrientedBox, src, n, m);
        CopyFrame(ObjectFrame, src, n, m);
    } else {
        CopyCenter(ObjectBaseCenter, src, n, m);
        CopyOrientedBox(ObjectBaseOrientedBox, src, n, m);
        CopyFrame(ObjectBaseFrame, src, n, m);
        CopyFrame(ObjectBaseReferenceFrame, src, n, m);
    }
    CopyTextureFrames(src, n, m);
    if (base) CopyTrackKeys(n, src);

    ObjectRecordTable[n] = ObjectRecordTable[src];
    // The source's skin number and list handle came along with the record, so a bone needs its own
    // binding at once.
    if (ObjectRecordTable[src].BoneKind != 0) RebindCopiedBone(firstBefore, count, src, n);

    RestCopyStored[n] = 0;
    ObjectKind[n] = ObjectKind[src];
}

void DuplicateOrDeleteSelection(int mode) {
    // Values other than 1 all take the deleting branch, not only 0.
    if (mode == 1)
        DuplicateSelectedObjects();
    else
        DeleteSelectedObjects();
}
