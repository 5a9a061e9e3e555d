/*
 * Turns selected objects, points, lights or a single axis frame about a pivot and keeps boxes,
 * keys and animation in step. ApplyRotation has RotateSelection walk the tree rows and mark what
 * it takes in ObjectDirty; at frame 0 RotateObject turns the data itself, at later frames only the
 * roots' frames turn and the animation is evaluated again. The marked boxes are then checked
 * against WorldLimit, and a second pass with the inverse matrix takes a refused turn back. Matrix,
 * cache and pivot are shared globals: CacheRotationMatrix has to follow a change of
 * CurrentRotation before points are turned.
 */
#include "tools/rotation_apply.h"

#include <algorithm>
#include <cmath>

#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/viewport_mouse.h"
#include "generators/nurbs_patch.h"
#include "meshops/skin_services.h"
#include "model/matrix_inverse.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "tools/selection_box.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/messages.h"
#include "ui/vector_angles.h"
#include "viewport/viewport_redraw.h"

namespace {
// (x, y, z) becomes c + M (p - c), M the cache.
void TurnAbout(double cx, double cy, double cz, double& x, double& y, double& z) {
    // The matrix turns about the origin, so the centre is taken off first and added again
    // afterwards. A half turn about z with centre (1, 0, 0) takes (3, 0, 0) to the offset (2, 0,
    // 0), then (-2, 0, 0), and so to (-1, 0, 0).
    x -= cx, y -= cy, z -= cz;
    RotateVectorByCache(x, y, z);
    x += cx, y += cy, z += cz;
}

void TurnAboutPivot(double& x, double& y, double& z) { TurnAbout(PivotX, PivotY, PivotZ, x, y, z); }

void TurnTablePointAboutPivot(Table<double, 3>& t, int32_t n, int p) {
    TurnAboutPivot(t(n, p, 0), t(n, p, 1), t(n, p, 2));
}

// Frame points first..last of table t turn about t's own point 6.
void TurnFrameAboutOwnCentre(Table<double, 3>& t, int32_t n, int first, int last) {
    // The centre is copied before the loop, so writing frame points cannot shift it midway.
    double cx = t(n, 6, 0), cy = t(n, 6, 1), cz = t(n, 6, 2);
    for (int p = first; p <= last; ++p) TurnAbout(cx, cy, cz, t(n, p, 0), t(n, p, 1), t(n, p, 2));
}

// Lights, the camera and other kinds from KindLight upward are moved instead of having points
// turned: the centre is turned about the pivot and the difference goes to MoveObjectBy through
// MoveDeltaX, Y and Z. Only then do frame points 0 to 5 turn about point 6, which gives the new
// direction at the new place.
void RotateLightLike(int32_t n, bool keepReference) {
    double ox = ObjectCenter(n, 0), oy = ObjectCenter(n, 1), oz = ObjectCenter(n, 2);
    double nx = ox, ny = oy, nz = oz;
    TurnAboutPivot(nx, ny, nz);
    MoveDeltaX = nx - ox;
    MoveDeltaY = ny - oy;
    MoveDeltaZ = nz - oz;
    MoveObjectBy(n, true, keepReference);
    TurnFrameAboutOwnCentre(ObjectFrame, n, 0, 5);
    if (!keepReference) TurnFrameAboutOwnCentre(ObjectReferenceFrame, n, 0, 5);
    // The stored angles have to follow the turned frame. For a light this is left out while
    // TurnLightDirection runs.
    if (ObjectKind[n] == KindCamera)
        DeriveCameraAngles();
    else if (ObjectKind[n] == KindLight && LightKind[n] == 3 && !TurningLightSubtree)
        DeriveLightAngles(n, 0);
    // The deltas are shared with the tools, so the move made here must not remain in them.
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
}

// Turns a mesh or patch object as a whole. A deformed object is turned in its rest points and rest
// boxes, and GeometryMoved then makes RotateSelection apply the deformations again; turning the
// deformed points instead would be lost at the next deformation.
void RotateGeometry(int32_t n, bool keepReference) {
    const bool rest = ObjectDeformed[n] & 1;
    if (rest) GeometryMoved = 1;
    PoolColumn<double>& px = rest ? RestPointX : PointX;
    PoolColumn<double>& py = rest ? RestPointY : PointY;
    PoolColumn<double>& pz = rest ? RestPointZ : PointZ;
    Table<double, 2>& box = rest ? ObjectRestBox : ObjectBox;
    Table<double, 2>& center = rest ? ObjectRestCenter : ObjectCenter;
    Table<double, 3>& oriented = rest ? ObjectRestOrientedBox : ObjectOrientedBox;

    const int32_t first = ObjectFirstPoint[n], last = ObjectLastPoint[n];
    if (last >= first) {
        double lo[3], hi[3];
        for (int32_t i = first; i <= last; ++i) {
            TurnAboutPivot(px[i], py[i], pz[i]);
            const double v[3] = {px[i], py[i], pz[i]};
            for (int a = 0; a < 3; ++a) {
                if (i == first || v[a] < lo[a]) lo[a] = v[a];
                if (i == first || v[a] > hi[a]) hi[a] = v[a];
            }
        }
        // The box holds minimum and maximum in turn for x, y and z: entries 0 and 1 for x, 2 and 3
        // for y, 4 and 5 for z.
        for (int a = 0; a < 3; ++a) box(2 * a, n) = lo[a], box(2 * a + 1, n) = hi[a];
    } else {
        // No points: the box of the old box's eight turned corners.
        double lo[3], hi[3];
        // The bits of c pick the corner: c = 5 (binary 101) takes the largest x, the smallest y
        // and the largest z. The box is written only after all eight corners have been read. A
        // square of side 2 turned by 45 degrees gets a box about 2.83 wide.
        for (int c = 0; c < 8; ++c) {
            double v[3] = {box(c & 1, n), box(2 + ((c >> 1) & 1), n), box(4 + ((c >> 2) & 1), n)};
            TurnAboutPivot(v[0], v[1], v[2]);
            for (int a = 0; a < 3; ++a) {
                if (c == 0 || v[a] < lo[a]) lo[a] = v[a];
                if (c == 0 || v[a] > hi[a]) hi[a] = v[a];
            }
        }
        for (int a = 0; a < 3; ++a) box(2 * a, n) = lo[a], box(2 * a + 1, n) = hi[a];
    }

    TurnAboutPivot(center(n, 0), center(n, 1), center(n, 2));
    // Row 0 of the oriented box is a point and turns about the pivot; rows 1 to 3 are edge
    // vectors, which have no place and take the matrix alone.
    TurnTablePointAboutPivot(oriented, n, 0);
    for (int e = 1; e <= 3; ++e) RotateVectorByCache(oriented(n, e, 0), oriented(n, e, 1), oriented(n, e, 2));

    // Point 6, the frame's origin, turns too, so the frame travels with the geometry.
    for (int p = 0; p <= 6; ++p) {
        TurnTablePointAboutPivot(ObjectFrame, n, p);
        if (!keepReference) TurnTablePointAboutPivot(ObjectReferenceFrame, n, p);
    }

    // The 13 layer frames have the same layout as the oriented box, one point and three vectors.
    // They turn only at frame 0, where the geometry itself is changed.
    if (CurrentFrame == 0 && !TextureLayerFrames.Empty()) {
        for (int layer = 0; layer <= 12; ++layer) {
            Table<double, 4>& f = TextureLayerFrames;
            TurnAboutPivot(f(layer, n, 0, 0), f(layer, n, 0, 1), f(layer, n, 0, 2));
            for (int e = 1; e <= 3; ++e) RotateVectorByCache(f(layer, n, e, 0), f(layer, n, e, 1), f(layer, n, e, 2));
        }
    }
}

// Builds the matrix once (or, for KeyAxis and light turns, takes the one in
// CurrentRotation) and inverts it when turning back.
void MakeMatrix(bool undo, bool& built) {
    // One pass calls this for many objects but may invert only once; a second inversion would give
    // the forward turn again.
    if (built) return;
    built = true;
    // Here the caller has put its own matrix in CurrentRotation, and building one from the tool's
    // angles would overwrite it. When turning back, a flag tells that caller that its turn did not
    // stand.
    if (RotationKeyAxisEdited || TurningLightSubtree) {
        if (undo) {
            InvertMatrix3(CurrentRotation);
            if (RotationKeyAxisEdited)
                KeyAxisTurnUndone = true;
            else
                LightTurnUndone = true;
        }
        return;
    }
    BuildRotationMatrix(ObjectAxesMode, ToolCenterX, ToolCenterY, ToolCenterZ);
    if (undo) InvertMatrix3(CurrentRotation);
}

// Decides whether object o in this tree row takes part. A key-axis turn goes by its row range
// alone. A selected object is taken unless a sub-selection exists and it has no part in it for
// this group (group 3 tests bit 2). An unselected one is taken only as a hidden child of a
// selected object, with no sub-selection, and not if it is the background or a light of kind below
// 2.
bool IsTaken(int32_t o, int row, bool child) {
    const int32_t group = ObjectGroup;
    if (RotationKeyAxisEdited) return row >= KeyAxisFirstRow && row <= KeyAxisLastRow;
    if (ObjectSelected(group, o) == 1) return !(HasSubSelection && !((ObjectSubSelectionBits[o] >> (group - 1)) & 1));
    if (ObjectVisible(group, o) != 0 || HasSubSelection || !child) return false;
    if (ObjectKind[o] == KindBackground) return false;
    if (ObjectKind[o] == KindLight && LightKind[o] < 2) return false;
    return true;
}

// Children get their own keys only under one of the two force options, and not in a key-axis turn.
void RecordKeys(int32_t o, bool child) {
    if (child && (RotationKeyAxisEdited || (ForceTrackChildren != 1 && ForceTrackTree != 1))) return;
    int32_t mask = 2;
    KeyCaptureOptions = 0;
    if (!child) {
        if (CurrentFrame == 0) {
            // A root turned about a point other than its own frame point 6 also changes place, so
            // bit 1 joins the rotation bit 2. The test works after the turn as well, since a point
            // lying on the pivot stays there.
            if (std::fabs(ObjectFrame(o, 6, 0) - PivotX) > 1e-9 || std::fabs(ObjectFrame(o, 6, 1) - PivotY) > 1e-9 ||
                std::fabs(ObjectFrame(o, 6, 2) - PivotZ) > 1e-9)
                mask |= 1;
        } else if (RotateRelativeKeys) {
            mask |= 1;
            KeyCaptureOptions = 2;
        }
    }
    SetKeyAtCurrentFrame(o, mask, !child);
}

// While animating: mark the whole hierarchy of every turned object and let the
// animation carry the points and children along.
void EvaluateTurnedHierarchies() {
    // The evaluation may use CurrentRotation for its own turns. The tool's matrix is put back and
    // cached again, because ApplyRotation still needs it for the corners of the selection box.
    const Matrix3 kept = CurrentRotation;
    int row = 1;
    while (row <= ObjectCount) {
        // One marked row is enough to mark its whole hierarchy, and the walk goes on behind it. If
        // row 5 is marked, its root is row 3 and the subtree ends at row 8, rows 3 to 8 are marked
        // and row 9 is next.
        if (ObjectDirty[TreeObjectAt[row]] == 1) {
            int root = RootRowOf(row);
            int last = LastRowOfSubtree(root);
            for (int r = root; r <= last; ++r) ObjectDirty[TreeObjectAt[r]] = 1;
            row = last + 1;
        } else {
            ++row;
        }
    }
    ToolEvaluation = true;
    ToolEvaluationRedeform = true;
    EvaluateAnimation();
    ToolEvaluation = false;
    ToolEvaluationRedeform = false;
    CurrentRotation = kept;
    CacheRotationMatrix();
}

// Looks only at marked objects, so one that was beyond the limit before and did not turn cannot
// refuse the turn. A coordinate exactly on the limit is accepted.
bool BeyondWorldLimit() {
    for (int32_t o = 1; o <= ObjectCount; ++o) {
        if (ObjectDirty[o] != 1) continue;
        for (int i = 0; i < 6; ++i)
            if (std::fabs(ObjectBox(i, o)) > WorldLimit) return true;
    }
    return false;
}
}  // namespace

// Relies on tree order, where a root's row comes before those of its children: the matrix and
// pivot set for a root stay in the globals and serve the children that follow. The turn back needs
// the same selection, angles and axes mode as the turn itself.
void RotateSelection(bool undo) {
    GeometryMoved = 0;
    bool built = false;
    const int32_t group = ObjectGroup;
    for (int row = 1; row <= ObjectCount; ++row) {
        const int32_t o = TreeObjectAt[row];
        // Cleared for rows that are not taken too, so that the marks describe this pass alone.
        ObjectDirty[o] = 0;
        const bool child = RotationKeyAxisEdited ? row != KeyAxisFirstRow : HasSelectedAncestor(o);
        if (!IsTaken(o, row, child)) {
            // With ForceTrackTree an object that does not turn itself still gets a rotation key at
            // an animation frame if its hierarchy holds a selected object.
            if (ForceTrackTree == 1 && CurrentFrame > 0 && !RotationKeyAxisEdited && !HasSubSelection &&
                HierarchyHasSelection(o)) {
                KeyCaptureOptions = 0;
                SetKeyAtCurrentFrame(o, 2, false);
            }
            continue;
        }
        ObjectDirty[o] = 1;

        // Points, key-axis turns and light turns have one common pivot, so own centres do not
        // apply to them.
        const bool ownCenters = OwnCenters != 0 && !HasSubSelection && !RotationKeyAxisEdited && !TurningLightSubtree;
        if (ownCenters && ObjectAxesMode == 1) {
            // Every root turns in its own axes; children take the matrix and pivot of their root.
            if (KeepRotationMatrix) {
                MakeMatrix(undo, built);  // the caller's own matrix, inverted once when turning back
            } else if (!child) {
                // CurrentObject is set to this root just for the build, so that the axes are taken
                // from it and not from the user's current object.
                const int32_t saved = CurrentObject[group];
                CurrentObject[group] = o;
                BuildRotationMatrix(ObjectAxesMode, ToolCenterX, ToolCenterY, ToolCenterZ);
                if (undo) InvertMatrix3(CurrentRotation);
                CurrentObject[group] = saved;
            }
        } else {
            MakeMatrix(undo, built);
            // All roots share one matrix here, but each puts its own frame origin in the pivot.
            if (ownCenters && !child) {
                PivotX = ObjectFrame(o, 6, 0);
                PivotY = ObjectFrame(o, 6, 1);
                PivotZ = ObjectFrame(o, 6, 2);
            }
        }

        // At an animation frame no points are touched and children are passed over; the evaluation
        // after the loop derives them from the roots' frames and keys.
        if (CurrentFrame > 0) {
            if (!child) {
                CacheRotationMatrix();
                for (int p = 0; p <= 6; ++p) TurnTablePointAboutPivot(ObjectFrame, o, p);
            }
        } else if (!child) {
            // A root keeps its reference frame, while the reference frame of a child turns with
            // it.
            RotateObject(o, true);
        } else if (!RotateWithoutChildren) {
            RotateObject(o, false);
        }

        if (!HasSubSelection) RecordKeys(o, child);
    }

    // Both steps work on the whole scene, so they run once after all rows are done.
    if (CurrentFrame > 0)
        EvaluateTurnedHierarchies();
    else if (GeometryMoved)
        ApplyAllDeformations();
}

void ApplyRotation() {
    if (SelectionExists != 1) return;
    const int32_t current = CurrentObject[ObjectGroup];
    // Only the current object's axes turn, about their own origin: points 0 to 5 move and point 6
    // stays. The geometry, the limit check and the redraw are not involved, and a key is set only
    // at frame 0.
    if (RotateAxesOnly) {
        if (current == 0) return;
        BuildRotationMatrix(ObjectAxesMode, ToolCenterX, ToolCenterY, ToolCenterZ);
        CacheRotationMatrix();
        PivotX = ObjectFrame(current, 6, 0);
        PivotY = ObjectFrame(current, 6, 1);
        PivotZ = ObjectFrame(current, 6, 2);
        for (int p = 0; p <= 5; ++p) TurnTablePointAboutPivot(ObjectFrame, current, p);
        if (CurrentFrame == 0) {
            KeyCaptureOptions = 0;
            SetKeyAtCurrentFrame(current, 2, true);
        }
        return;
    }

    RotateSelection(false);
    // The limit is judged by this turn alone, not by a state left from before.
    const bool beyond = BeyondWorldLimit();
    if (beyond) {
        QueueWorldLimitMessage();
        RotateSelection(true);
    }
    // Put back only after the possible turn back, which has to build its matrix in the same axes
    // mode as the first pass.
    if (AlignAxesMode) ObjectAxesMode = SavedObjectAxesMode;

    if (beyond) {
        MessageState = 0;  // the queued message stays and is shown at the next loop turn
        // TurnLightDirection has replaced the selection for the moment, so the selection box must
        // not be computed from it.
        if (TurningLightSubtree) return;
        RecomputingSelectionBox = true;
        UpdateSelectionBox();
        RecomputingSelectionBox = false;
        RedrawPlaneViewports();
        return;
    }

    if (TurningLightSubtree) return;
    if (SelectionLevel != 0) {
        // The corners turn by the same matrix about the tool's centre, and the orientation flag
        // below lets the box keep this slant. The cache is filled again because the pass may have
        // left another matrix in it.
        CacheRotationMatrix();
        for (auto& c : SelectionBoxCorners) TurnAbout(ToolCenterX, ToolCenterY, ToolCenterZ, c[0], c[1], c[2]);
    }
    RecomputingSelectionBox = true;
    KeepSelectionBoxOrientation = true;
    UpdateSelectionBox();
    RecomputingSelectionBox = false;
    KeepSelectionBoxOrientation = false;
    if (ShowAsBox == 1) {
        RedrawPlaneViewports();
    } else if (DragInProgress) {
        RedrawAfterDragStep();  // a drag's step redraws what it changed
    } else {
        SetAllViewportsDirty(true);
        RedrawAllViewports();
    }
    // The turn may have made a rotation key, which the panel does not show yet; the tool's
    // ReleaseStep brings it up to date once the mouse button is up.
    if (CurrentFrame > 0 && !RotationKeyFieldEnabled) RotationGizmoRedrawPending = true;
}

// Fills the cache itself, so callers only have to provide CurrentRotation and the pivot. A
// sub-selection goes before the object's kind.
void RotateObject(int32_t n, bool keepReference) {
    CacheRotationMatrix();
    if (HasSubSelection) {
        RotateSubSelection(n);
        return;
    }
    if (ObjectKind[n] >= KindLight)
        RotateLightLike(n, keepReference);
    else
        RotateGeometry(n, keepReference);
}

void RotateSubSelection(int32_t n) {
    // Each object group has its own bit in the point's selection byte: group 1 uses 1, group 3
    // uses 4.
    const uint8_t bit = static_cast<uint8_t>(1u << (ObjectGroup - 1));
    const bool rest = ObjectDeformed[n] & 1;
    PoolColumn<double>& px = rest ? RestPointX : PointX;
    PoolColumn<double>& py = rest ? RestPointY : PointY;
    PoolColumn<double>& pz = rest ? RestPointZ : PointZ;
    bool any = false;
    if (ObjectKind[n] == KindPatch) {
        const NurbsRecord& rec = NurbsRecordTable[n];
        for (int u = 1; u <= rec.Columns; ++u)
            for (int v = 1; v <= rec.Rows; ++v) {
                int32_t i = NurbsControlPointIndex(n, u, v);
                if (!(PointSelectionBits[i] & bit)) continue;
                TurnAboutPivot(px[i], py[i], pz[i]);
                any = true;
            }
        if (any) {
            // The surface points are derived from the control points, so they are computed again
            // before the bounds are taken.
            TessellateNurbsPatch(n, rest);
            ComputeObjectBounds(n, rest);
        }
    } else {
        const int32_t first = ObjectFirstPoint[n];
        for (int32_t i = first; i <= ObjectLastPoint[n]; ++i) {
            if (PointSelectionBits[i] & bit) {
                TurnAboutPivot(px[i], py[i], pz[i]);
                any = true;
            }
            // The box takes in every point of the object, turned or not, each after its turn; the
            // first one starts it.
            if (i == first) {
                BoxMinX = BoxMaxX = px[i];
                BoxMinY = BoxMaxY = py[i];
                BoxMinZ = BoxMaxZ = pz[i];
            } else {
                GrowBoxAccumulators(px[i], py[i], pz[i]);
            }
        }
    }
    // An object without a selected point keeps its bounds and asks for no new deformation.
    if (any) {
        if (rest) GeometryMoved = 1;
        UpdateObjectBounds(n, rest);
    }
}

// The matrix leads the old direction back to zero and on to the new one. With stored angles 20 and
// 100, d is 10; an azimuth step of 5 gives 20 and 15, an elevation step 25 and 10. The stored
// angles are only read here.
void TurnLightDirection(int32_t n, bool azimuth, double step) {
    double a1 = LightDirectionAngle1[n];
    double d = LightDirectionAngle2[n] - 90;
    double newA1 = azimuth ? a1 : a1 + step;
    double newD = azimuth ? d + step : d;
    // F(new) F(old)^-1 with F(a1, a2) = E_2(a2 - 90) E_1(a1).
    BuildAxisRotationMatrix(2, -d * DegreesToRadians, ToolRotationX);
    BuildAxisRotationMatrix(1, -a1 * DegreesToRadians, ToolRotationY);
    BuildAxisRotationMatrix(1, newA1 * DegreesToRadians, AxisRotationC);
    BuildAxisRotationMatrix(2, newD * DegreesToRadians, AxisRotationB);
    MultiplyMatrix3(ToolRotationY, ToolRotationX, MatrixProductC);
    MultiplyMatrix3(AxisRotationC, MatrixProductC, WorkMatrixD);
    MultiplyMatrix3(AxisRotationB, WorkMatrixD, CurrentRotation);
    // The pivot is the light's own origin, so the light stays in place and what hangs from it
    // swings around it.
    PivotX = ObjectFrame(n, 6, 0);
    PivotY = ObjectFrame(n, 6, 1);
    PivotZ = ObjectFrame(n, 6, 2);

    const int32_t group = ObjectGroup;
    const int32_t savedSelectionExists = SelectionExists;
    const int16_t savedSubSelection = HasSubSelection;
    const int32_t savedCurrent = CurrentObject[group];
    // ApplyRotation works on the selection, so the subtree is made the selection for one call and
    // the user's own is put back afterwards.
    std::vector<uint8_t> savedSelected(ObjectCount + 1);
    for (int32_t o = 1; o <= ObjectCount; ++o) {
        savedSelected[o] = ObjectSelected(group, o);
        ObjectSelected(group, o) = 0;
    }
    int row = TreeRowOfObject(n);
    if (row == 0) {
        ObjectSelected(group, n) = 1;  // not in the tree: the light alone
    } else {
        int last = LastRowOfSubtree(row);
        // Visible children have to be selected as well, because IsTaken accepts unselected ones
        // only if they are hidden.
        for (int r = row; r <= last; ++r) ObjectSelected(group, TreeObjectAt[r]) = 1;
    }
    CurrentObject[group] = n;

    SelectionExists = 1;
    HasSubSelection = 0;
    // While this is set MakeMatrix keeps the matrix built above, and ApplyRotation leaves out the
    // selection box and the redraw.
    TurningLightSubtree = true;
    ApplyRotation();
    TurningLightSubtree = false;

    SelectionExists = savedSelectionExists;
    HasSubSelection = savedSubSelection;
    CurrentObject[group] = savedCurrent;
    for (int32_t o = 1; o <= ObjectCount; ++o) ObjectSelected(group, o) = savedSelected[o];
}
