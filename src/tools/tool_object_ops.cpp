// Moving the selection and single objects by the pending offset, and the move onto the view
// centre.
#include <cmath>
#include <vector>

#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "generators/nurbs_patch.h"
#include "meshops/deform_pipeline.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "tools/rotation_apply.h"
#include "tools/selection_box.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"

namespace {

constexpr int32_t PositionTrack = 1;

// Each group owns one bit: group 3 tests bit 2, value 4. With eight bits ObjectGroup must lie
// between 1 and 8.
bool InGroup(uint8_t bits) { return (bits >> (ObjectGroup - 1)) & 1u; }

void ClearPendingMove() { MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0; }

using PointColumn = PoolColumn<double>;

void MoveWholeObject(int32_t n, bool keepReference) {
    const double d[3] = {MoveDeltaX, MoveDeltaY, MoveDeltaZ};
    // Bit 0 of ObjectDeformed selects the rest copies. The deformed points are not moved here;
    // GeometryMoved tells MoveSelection to make them again.
    const bool rest = ObjectDeformed[n] & 1;
    Table<double, 2>& box = rest ? ObjectRestBox : ObjectBox;
    Table<double, 2>& center = rest ? ObjectRestCenter : ObjectCenter;
    Table<double, 3>& oriented = rest ? ObjectRestOrientedBox : ObjectOrientedBox;
    PointColumn& px = rest ? RestPointX : PointX;
    PointColumn& py = rest ? RestPointY : PointY;
    PointColumn& pz = rest ? RestPointZ : PointZ;
    for (int a = 0; a < 3; ++a) {
        // Rows 2a and 2a + 1 hold the two ends of axis a, so the same offset on both keeps the
        // box's size.
        box(2 * a, n) += d[a];
        box(2 * a + 1, n) += d[a];
        center(n, a) += d[a];
        oriented(n, 0, a) += d[a];
    }
    for (int32_t i = ObjectFirstPoint[n]; i <= ObjectLastPoint[n]; ++i) {
        px[i] += d[0];
        py[i] += d[1];
        pz[i] += d[2];
    }
    if (rest) GeometryMoved = 1;
    if (ObjectKind[n] == KindCamera) {
        CameraPositionX = center(n, 0);
        CameraPositionY = center(n, 1);
        CameraPositionZ = center(n, 2);
    }
    for (int p = 0; p <= 6; ++p)
        for (int a = 0; a < 3; ++a) {
            ObjectFrame(n, p, a) += d[a];
            // MoveSelection keeps the reference for top movers, whose frame thus shifts against
            // it; objects carried along move both and keep the difference.
            if (!keepReference) ObjectReferenceFrame(n, p, a) += d[a];
        }
    // Texture layers move only with the base state, which is why MoveObjectAtFrameZero must set
    // CurrentFrame to 0 first.
    if (CurrentFrame == 0 && !TextureLayerFrames.Empty())
        for (int layer = 0; layer <= 12; ++layer)
            for (int a = 0; a < 3; ++a) TextureLayerFrames(layer, n, 0, a) += d[a];
}

void OffsetPoint(int32_t p, bool rest) {
    PointColumn& px = rest ? RestPointX : PointX;
    PointColumn& py = rest ? RestPointY : PointY;
    PointColumn& pz = rest ? RestPointZ : PointZ;
    px[p] += MoveDeltaX;
    py[p] += MoveDeltaY;
    pz[p] += MoveDeltaZ;
}

// The selected control points of a patch move; the surface between them is made again once.
void MoveSelectedControlPoints(int32_t n, bool rest) {
    const NurbsRecord& rec = NurbsRecordTable[n];
    bool any = false;
    for (int32_t u = 1; u <= rec.Columns; ++u)
        for (int32_t v = 1; v <= rec.Rows; ++v) {
            const int32_t p = NurbsControlPointIndex(n, u, v);
            if (!InGroup(PointSelectionBits[p])) continue;
            OffsetPoint(p, rest);
            any = true;
        }
    // With no selected control point the surface and the bounds stay as they are.
    if (!any) return;
    if (rest) GeometryMoved = 1;
    TessellateNurbsPatch(n, rest);
    ComputeObjectBounds(n, rest);
    UpdateObjectBounds(n, rest);
}

// The selected points move; the bounds are taken again from all the object's points.
void MoveSelectedPoints(int32_t n, bool rest) {
    const PointColumn& px = rest ? RestPointX : PointX;
    const PointColumn& py = rest ? RestPointY : PointY;
    const PointColumn& pz = rest ? RestPointZ : PointZ;
    bool any = false;
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        if (InGroup(PointSelectionBits[p])) {
            OffsetPoint(p, rest);
            any = true;
        }
        // The first point starts the box and the others widen it. Each is read after its own
        // offset, so moved and unmoved points both count. The shared accumulators are overwritten
        // even when no point is selected.
        if (p == ObjectFirstPoint[n]) {
            BoxMinX = BoxMaxX = px[p];
            BoxMinY = BoxMaxY = py[p];
            BoxMinZ = BoxMaxZ = pz[p];
        } else {
            GrowBoxAccumulators(px[p], py[p], pz[p]);
        }
    }
    if (!any) return;
    if (rest) GeometryMoved = 1;
    UpdateObjectBounds(n, rest);
}

// Selected and holding a sub-selection of the group when there is one; or a hidden follower
// of a selected ancestor (not the background, not an ambient or parallel light) while there
// is none.
bool IsMover(int o, bool selectedAncestor) {
    const int g = ObjectGroup;
    // A selected object is decided here alone: while a sub-selection exists, one without marked
    // elements in this group stays, even under a selected ancestor.
    if (ObjectSelected(g, o) == 1) return HasSubSelection == 0 || InGroup(ObjectSubSelectionBits[o]);
    if (ObjectVisible(g, o) != 0 || ObjectKind[o] == KindBackground) return false;
    if (ObjectKind[o] == KindLight && LightKind[o] < 2) return false;
    return HasSubSelection == 0 && selectedAncestor;
}

int32_t MoveKeyMask() { return CameraMoveActive ? KeyTrackMask : PositionTrack; }

// A top mover at a frame above 0 moves only its frame, by the offset its ancestors' animated
// scales leave.
void MoveFrameOnly(int o) {
    // A copy is scaled, so the pending offset stays unscaled for the next mover.
    double d[3] = {MoveDeltaX, MoveDeltaY, MoveDeltaZ};
    ApplyParentScales(o, d[0], d[1], d[2]);
    for (int p = 0; p <= 6; ++p)
        for (int a = 0; a < 3; ++a) ObjectFrame(o, p, a) += d[a];
}

// An object carried along is keyed only when one of the two force switches is on. Point and facet
// moves record no position keys.
void KeyMover(int o, bool top) {
    if (HasSubSelection != 0 || !(top || ForceTrackChildren != 0 || ForceTrackTree != 0)) return;
    KeyCaptureOptions = 0;
    if (!CameraMoveActive && top && CurrentFrame > 0 && MoveRelativeOn != 0) KeyCaptureOptions = 1;
    SetKeyAtCurrentFrame(o, MoveKeyMask(), top);
}

// Lets an object that does not move take a key as well, when the whole tree is to be tracked above
// frame 0 and its hierarchy holds a selected object.
void KeyStayingObject(int o) {
    if (ForceTrackTree == 0 || CurrentFrame <= 0 || HasSubSelection != 0 || !HierarchyHasSelection(o)) return;
    KeyCaptureOptions = 0;
    SetKeyAtCurrentFrame(o, MoveKeyMask(), false);
}

// Every top-level hierarchy holding a changed object is marked changed whole.
void MarkChangedHierarchies() {
    // Steps from one top-level subtree to the next. If rows 1 to 4 form a tree and only row 3 is
    // dirty, all four become dirty and r goes on to 5.
    for (int r = 1; r <= ObjectCount;) {
        const int last = LastRowOfSubtree(r);
        bool any = false;
        for (int k = r; k <= last; ++k) any = any || ObjectDirty[TreeObjectAt[k]] != 0;
        if (any)
            for (int k = r; k <= last; ++k) ObjectDirty[TreeObjectAt[k]] = 1;
        r = last + 1;
    }
}

}  // namespace

void MoveObjectBy(int32_t n, bool whole, bool keepReference) {
    if (whole || HasSubSelection == 0) {
        MoveWholeObject(n, keepReference);
        return;
    }
    const bool rest = ObjectDeformed[n] & 1;
    if (ObjectKind[n] == KindPatch)
        MoveSelectedControlPoints(n, rest);
    else
        MoveSelectedPoints(n, rest);
}

void MoveObjectAtFrameZero(int32_t n, double dx, double dy, double dz) {
    // The real frame is put back afterwards; a move that was already pending is overwritten and
    // lost.
    const int32_t frame = CurrentFrame;
    CurrentFrame = 0;
    MoveDeltaX = dx;
    MoveDeltaY = dy;
    MoveDeltaZ = dz;
    MoveObjectBy(n, true, false);
    ClearPendingMove();
    CurrentFrame = frame;
}

// Checks key room, moves and keys the objects row by row, clears the offset, and then either
// re-deforms at frame 0 or evaluates the animation above it. The selection box comes last because
// it needs the final positions.
void MoveSelection(bool keepBox) {
    const double saved[3] = {MoveDeltaX, MoveDeltaY, MoveDeltaZ};
    if (!CameraMoveActive) {
        // Room is checked before the first object moves, so the move cannot stop halfway for lack
        // of keys. A camera move skips this check.
        EnsureKeyRoomForSelection(PositionTrack, false);
        if (!KeyCapacityOk) {
            // Nothing moves, and the offset does not wait to be added to the next step.
            ClearPendingMove();
            return;
        }
    }
    GeometryMoved = 0;
    bool moved = false;
    for (int row = 1; row <= ObjectCount; ++row) {
        const int o = TreeObjectAt[row];
        // Cleared for stayers too, since MarkChangedHierarchies later takes a set flag as a change
        // made by this move.
        ObjectDirty[o] = 0;
        const bool ancestor = HasSelectedAncestor(o);
        if (!IsMover(o, ancestor)) {
            KeyStayingObject(o);
            continue;
        }
        ObjectDirty[o] = 1;
        const bool top = !ancestor;
        if (CurrentFrame == 0) {
            // At frame 0 a carried object must be moved itself, unless only parents are to move.
            // Above frame 0 it is left to EvaluateAnimation, which runs after its ancestor's frame
            // has shifted.
            if (top || MoveParentsAlone == 0) {
                MoveObjectBy(o, false, top);
                moved = true;
            }
        } else if (top) {
            MoveFrameOnly(o);
            moved = true;
        }
        KeyMover(o, top);
        // Each mover starts from the full offset, whatever moving or keying the previous one did
        // to it.
        MoveDeltaX = saved[0], MoveDeltaY = saved[1], MoveDeltaZ = saved[2];
    }
    ClearPendingMove();
    if (CurrentFrame == 0) {
        if (GeometryMoved) ApplyAllDeformations();
    } else {
        // Marking must come before the evaluation. ToolEvaluation is set only around that call.
        MarkChangedHierarchies();
        ToolEvaluation = true;
        EvaluateAnimation();
        ToolEvaluation = false;
    }
    if (moved && !CameraMoveActive && !keepBox) {
        UpdateSelectionBox();
        OffsetSelectionBox();
        ShowSelectionCoordinates(3);
    }
}

void ApplyMoveToSelectionBox(bool keepBox) {
    const double limit = WorldLimit;
    if (MoveToolKind == 1) {
        double* pan[3] = {&ViewPanX, &ViewPanY, &ViewPanZ};
        const double center[3] = {SelectionBoxCenterX, SelectionBoxCenterY, SelectionBoxCenterZ};
        for (int a = 0; a < 3; ++a) {
            // With a limit of 1000, a pan of 10 and a centre at 1200, d starts as 1190 and is cut
            // to 990, so the pan ends at 1000.
            double d = center[a] - *pan[a];
            if (*pan[a] + d > limit) d = limit - *pan[a];
            if (*pan[a] + d < -limit) d = -limit - *pan[a];
            *pan[a] += d;
        }
        ClearPendingMove();
        return;
    }
    if (MoveToolKind != 2) {
        ClearPendingMove();
        return;
    }
    BoxMinX = SelectionBoxMin[0], BoxMaxX = SelectionBoxMax[0];
    BoxMinY = SelectionBoxMin[1], BoxMaxY = SelectionBoxMax[1];
    BoxMinZ = SelectionBoxMin[2], BoxMaxZ = SelectionBoxMax[2];
    const double pan[3] = {ViewPanX, ViewPanY, ViewPanZ};
    const double center[3] = {SelectionBoxCenterX, SelectionBoxCenterY, SelectionBoxCenterZ};
    double d[3];
    for (int a = 0; a < 3; ++a) {
        // The limits are taken from box edges rounded to whole numbers. For a box from 100 to 300,
        // a view centre at 950 and a limit of 1000, d is 750 but is cut to 1000 - 300 = 700,
        // leaving the box at 800 to 1000.
        const double lo = std::nearbyint(SelectionBoxMin[a]), hi = std::nearbyint(SelectionBoxMax[a]);
        d[a] = pan[a] - center[a];
        if (d[a] < -limit - lo)
            d[a] = -limit - lo;
        else if (d[a] > limit - hi)
            d[a] = limit - hi;
    }
    MoveDeltaX = d[0], MoveDeltaY = d[1], MoveDeltaZ = d[2];
    MoveSelection(keepBox);
    ClearPendingMove();
}
