// The inverse kinematics drag: the chain from the current object up through its selected
// ancestors, searched joint by joint, and the stack of the turns found.
#include <algorithm>
#include <cstddef>

#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/viewport_mouse.h"
#include "meshops/deform_pipeline.h"
#include "model/matrix.h"
#include "model/matrix_inverse.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "tools/kinematics.h"
#include "tools/kinematics_shared.h"
#include "tools/rotation_apply.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/messages.h"

namespace {

// Solves one step of dragging a joint chain: from the current object up through its ancestors,
// each unlocked joint is searched for a turn that brings the grabbed point nearer to the target.
// The turns found go onto IkStack as records of matrix, pivot, angles and object, and only after
// the search are they applied to the geometry. The stack is read upwards to apply and popped
// downwards to undo, so it must stay whole until the world limit has been checked. Records pass
// through the globals CurrentRotation, Pivot and RotateAngle, which each read overwrites.
constexpr int kEntrySize = 16;
constexpr std::int32_t kRotationTrack = 2;

void StoreEntry(int i, int object) {
    // Entries count from 1: entry 2 starts at element 16, and its matrix row 2, column 3 is
    // element 16 + 5 = 21.
    double* e = IkStack.data() + static_cast<std::size_t>(i - 1) * kEntrySize;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) e[(r - 1) * 3 + (c - 1)] = CurrentRotation(r, c);
    e[9] = PivotX, e[10] = PivotY, e[11] = PivotZ;
    e[12] = RotateAngleX, e[13] = RotateAngleY, e[14] = RotateAngleZ;
    e[15] = object;
}

int LoadEntry(int i) {
    const double* e = IkStack.data() + static_cast<std::size_t>(i - 1) * kEntrySize;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) CurrentRotation(r, c) = e[(r - 1) * 3 + (c - 1)];
    PivotX = e[9], PivotY = e[10], PivotZ = e[11];
    RotateAngleX = e[12], RotateAngleY = e[13], RotateAngleZ = e[14];
    return static_cast<int>(e[15]);
}

// The chain goes on to j while j is selected, or hidden below a selected ancestor.
bool ContinuesChain(int j) {
    // Parent 0 means the top of the tree; it must be caught before it is used as an object number.
    if (j == 0) return false;
    if (ObjectSelected(ObjectGroup, j) != 0) return true;
    return (ObjectVisible(ObjectGroup, j) & 1) == 0 && HasSelectedAncestor(j);
}

// Turns joint j's subtree by the matrix in CurrentRotation; widens the span of turned rows.
void TurnSubtree(int j, int& firstRow, int& lastRow) {
    const int r = TreeRowOfObject(j), end = LastRowOfSubtree(r);
    // The rotation is cached once for the whole subtree, before the first row is turned by it.
    CacheRotationMatrix();
    for (int p = r; p <= end; ++p) {
        const int o = TreeObjectAt[static_cast<std::size_t>(p)];
        ObjectDirty[static_cast<std::size_t>(o)] = 1;
        // The flag tells the joint itself from the rows that are merely carried along.
        TurnJointRow(o, p == r);
    }
    firstRow = std::min(firstRow, r);
    lastRow = std::max(lastRow, end);
}

void AddJointAngles(int j, double sign) {
    JointAngles(j, 0) += sign * RotateAngleX;
    JointAngles(j, 1) += sign * RotateAngleY;
    JointAngles(j, 2) += sign * RotateAngleZ;
}

}  // namespace

void PushIkStackEntry(int object, bool replace) {
    // Replacing overwrites the top entry, so a better turn for the same joint does not add a
    // second one. On an empty stack there is nothing to replace and an entry is added.
    if (!replace || IkStackCount == 0) ++IkStackCount;
    const std::size_t need = static_cast<std::size_t>(IkStackCount) * kEntrySize;
    // The storage grows and is not cut back; IkStackCount alone says which entries are valid.
    if (IkStack.size() < need) IkStack.resize(need, 0.0);
    StoreEntry(IkStackCount, object);
}

int ReadIkStackEntry(int i) { return LoadEntry(i); }

int PopIkStackEntry() {
    // Needs at least one entry; the undo loop tests the count before each call.
    const int object = LoadEntry(IkStackCount);
    --IkStackCount;
    return object;
}

void DragInverseKinematics(plat::WindowId window) {
    const int c = KinematicsCurrentObject();
    if (c == 0) {
        SelectionModifier = -1;
        return;
    }
    const KinematicsRows rows = KinematicsRowsOf(c);
    // A hierarchy of a single row has no chain to bend.
    if (rows.first == rows.last) {
        SelectionModifier = -1;
        return;
    }
    SolveInverseKinematicsStep(window, rows);
}

void SolveInverseKinematicsStep(plat::WindowId window, const KinematicsRows& rows) {
    const int current = KinematicsCurrentObject();
    // The first call of a drag just notes where the chain was grabbed; solving starts with the
    // next.
    if (!DragInProgress) {
        StartKinematicsGrab(window, current);
        return;
    }
    EnsureKeyRoomForSelection(kRotationTrack, true);
    // Leaves before BeginKinematicsSearch, so there is no saved state to put back yet.
    if (!KeyCapacityOk) return;
    double t[3];
    KinematicsTarget(window, t);
    double g[3] = {KinematicsGrabX, KinematicsGrabY, KinematicsGrabZ};
    double best = KinematicsDistance(t, g);
    KinematicsSaved saved;
    BeginKinematicsSearch(saved);
    IkStackCount = 0;
    bool any = false;
    // From the current object up while the ancestors are selected (or hidden below a selected one).
    int j = current;
    do {
        // A locked joint is passed over but does not end the chain; its ancestors are still tried.
        if (JointLocked[static_cast<std::size_t>(j)] == 0) {
            JointSearch s;
            s.best = best;
            SearchJointTurn(j, g, t, s, [j](bool replace) { PushIkStackEntry(j, replace); });
            if (s.improved) {
                // Each joint starts from where the joints below it have brought the point: if the
                // first cuts the distance from 10 to 6, the next has to beat 6.
                for (int a = 0; a < 3; ++a) g[a] = s.point[a];
                best = s.best;
                any = true;
            }
        }
        j = ParentObjectOf(j);
    } while (ContinuesChain(j));
    if (any) ApplyInverseKinematicsResult(saved.current, rows, saved.axesMode);
    CurrentObject[static_cast<std::size_t>(ObjectGroup)] = saved.current;
    ObjectAxesMode = saved.axesMode;
    KeepRotationMatrix = saved.matrixReady;
    // The target becomes the new grab point even when the chain could not reach it, so the next
    // step measures from the pointer and not from the old place.
    KinematicsGrabX = t[0], KinematicsGrabY = t[1], KinematicsGrabZ = t[2];
}

void ApplyInverseKinematicsResult(int savedCurrent, const KinematicsRows& rows, std::int16_t savedAxesMode) {
    ApplyIkStack(rows, false);
    // The limit can be tested only once the turns are in the geometry, so the step is applied
    // first and taken back if it goes too far.
    if (DirtyBoxBeyondWorldLimit()) {
        QueueWorldLimitMessage();
        ApplyIkStack(rows, true);
        CurrentObject[static_cast<std::size_t>(ObjectGroup)] = savedCurrent;
        MessageState = 0;
        return;
    }
    CurrentObject[static_cast<std::size_t>(ObjectGroup)] = savedCurrent;
    RedrawAfterKinematics(savedAxesMode);
}

void ApplyIkStack(const KinematicsRows& rows, bool undo) {
    GeometryMoved = 0;
    for (int o = 0; o <= ObjectCount; ++o) ObjectDirty[static_cast<std::size_t>(o)] = 0;
    // An empty span, first after last, so that with no turns applied no row counts as moved.
    int firstRow = ObjectCount + 1, lastRow = 0;
    if (!undo) {
        for (int i = 1; i <= IkStackCount; ++i) {
            const int j = ReadIkStackEntry(i);
            AddJointAngles(j, 1);
            TurnSubtree(j, firstRow, lastRow);
        }
    } else {
        while (IkStackCount > 0) {
            const int j = PopIkStackEntry();
            // Turns about different pivots do not commute, so the last one applied is undone
            // first: after entries 1, 2, 3 the inverses run 3, 2, 1.
            InvertMatrix3(CurrentRotation);
            // The angles go with the geometry: the joints stand where they stood before the step.
            AddJointAngles(j, -1);
            TurnSubtree(j, firstRow, lastRow);
        }
    }
    for (int p = rows.first; p <= rows.last; ++p) {
        const int o = TreeObjectAt[static_cast<std::size_t>(p)];
        const bool moved = p >= firstRow && p <= lastRow;
        // If rows 3 to 9 are the hierarchy and 5 to 7 were turned, 5 to 7 get keys. With
        // ForceTrackTree at 1 and a frame above 0 the others get theirs too, flagged as not moved.
        if (!moved && !(ForceTrackTree == 1 && CurrentFrame > 0)) continue;
        KeyCaptureOptions = 0;
        SetKeyAtCurrentFrame(o, kRotationTrack, moved);
    }
    // In an animation frame the whole hierarchy is marked dirty and evaluated after the keys are
    // set; at frame 0 the deformations are applied again, and only if geometry moved.
    if (CurrentFrame > 0) {
        for (int p = rows.first; p <= rows.last; ++p) ObjectDirty[static_cast<std::size_t>(TreeObjectAt[p])] = 1;
        EvaluateForKinematics();
    } else if (GeometryMoved) {
        ApplyAllDeformations();
    }
}
