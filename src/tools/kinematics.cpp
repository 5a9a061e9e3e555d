// What both kinematics drags share (angle steps, limits, the grab point and target, the search
// of one joint, the world-limit test and the redraw) and the forward kinematics drag.
#include "tools/kinematics.h"

#include <cmath>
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
#include "tools/kinematics_shared.h"
#include "tools/rotation_apply.h"
#include "tools/selection_box.h"
#include "tools/tool_drag.h"
#include "tools/tool_state.h"
#include "tools/view_plane.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"
#include "viewport/viewport_redraw.h"

namespace {

// Turns one mouse step into a rotation of a joint and its subtree. The mouse target is compared
// with the stored grab point, a search over stepped angles finds the turn that brings the two
// closest, and the result is applied, keyed and redrawn, or undone when a box leaves the world.
// The functions hand the turn on through shared state: the current object, the three rotate
// angles, CurrentRotation, its cache and the pivot. BeginKinematicsSearch must run before a
// search, and the values it saved go back afterwards.
constexpr double kSteps[7] = {0, 1, 2, 3, 5, 7.5, 10};
constexpr std::int32_t kRotationTrack = 2;

// Frame points 0..5 (the axis ends) of object n turn about the pivot by the cache.
void TurnAxisEnds(int n) {
    for (int p = 0; p <= 5; ++p) {
        double x = ObjectFrame(n, p, 0) - PivotX, y = ObjectFrame(n, p, 1) - PivotY, z = ObjectFrame(n, p, 2) - PivotZ;
        RotateVectorByCache(x, y, z);
        ObjectFrame(n, p, 0) = x + PivotX, ObjectFrame(n, p, 1) = y + PivotY, ObjectFrame(n, p, 2) = z + PivotZ;
    }
}

void SetRotationKey(int o, bool moved) {
    KeyCaptureOptions = 0;
    SetKeyAtCurrentFrame(o, kRotationTrack, moved);
}

}  // namespace

KinematicsRows KinematicsRowsOf(int n) {
    KinematicsRows r;
    r.row = TreeRowOfObject(n);
    r.subtreeEnd = LastRowOfSubtree(r.row);
    r.first = RootRowOf(r.row);
    r.last = LastRowOfHierarchy(r.first);
    return r;
}

double KinematicsAngleStep(int index) {
    if (index < -6 || index > 6) return 0;
    return index < 0 ? -kSteps[-index] : kSteps[index];
}

bool LimitJointStep(int j, int a, double step, double& limited) {
    limited = step;
    // Each axis owns two neighbouring columns, lower then upper: axis 2 reads columns 4 and 5.
    const double lower = JointLimits(j, 2 * a), upper = JointLimits(j, 2 * a + 1);
    // A zero step passes even at a limit, so the other axes can still turn. Limits as wide as
    // +-179.99 count as no limit, and the joint's angle is then not looked at.
    if (step == 0 || (upper >= 179.99 && lower <= -179.99)) return true;
    const double angle = JointAngles(j, a);
    if (step > 0) {
        if (!(angle < upper)) return false;
        // With the angle at 43, an upper limit of 45 and a step of 5, the step is cut to 2 and the
        // joint lands on the limit.
        if (angle + step > upper) limited = upper - angle;
    } else {
        if (!(angle > lower)) return false;
        if (angle + step < lower) limited = lower - angle;
    }
    return true;
}

int KinematicsCurrentObject() {
    return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)];
}

void StartKinematicsGrab(plat::WindowId window, int joint) {
    double p[3] = {ObjectFrame(joint, 6, 0), ObjectFrame(joint, 6, 1), ObjectFrame(joint, 6, 2)};
    std::int16_t viewType = 0;
    MouseToViewPlane(window, 0, viewType, p[0], p[1], p[2]);
    KinematicsGrabX = p[0], KinematicsGrabY = p[1], KinematicsGrabZ = p[2];
    DragFirstStep = 0;
}

void KinematicsTarget(plat::WindowId window, double* t) {
    // Starting from the old grab point gives the coordinates that the mouse does not set a defined
    // value.
    t[0] = KinematicsGrabX, t[1] = KinematicsGrabY, t[2] = KinematicsGrabZ;
    // Lock 1 keeps the vertical in-plane coordinate (only u is taken), lock 2 the horizontal one.
    const int part = AxisLockMode == 1 ? 1 : AxisLockMode == 2 ? 2 : 0;
    std::int16_t viewType = 0;
    MouseToViewPlane(window, part, viewType, t[0], t[1], t[2]);
}

double KinematicsDistance(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The caller sets s.best to the distance to beat and restores the current object afterwards,
// because j stays current on return. Up to 13 * 13 * 13 - 1 = 2196 combinations are tried.
void SearchJointTurn(int j, const double* g, const double* t, JointSearch& s,
                     const std::function<void(bool replace)>& onBetter) {
    s.improved = false;
    CurrentObject[static_cast<std::size_t>(ObjectGroup)] = j;
    for (int ix = -6; ix <= 6; ++ix) {
        double sx = 0;
        // An x step refused at its limit skips all 169 y and z combinations below it.
        if (!LimitJointStep(j, 0, KinematicsAngleStep(ix), sx)) continue;
        for (int iy = -6; iy <= 6; ++iy) {
            double sy = 0;
            if (!LimitJointStep(j, 1, KinematicsAngleStep(iy), sy)) continue;
            for (int iz = -6; iz <= 6; ++iz) {
                if (ix == 0 && iy == 0 && iz == 0) continue;
                double sz = 0;
                if (!LimitJointStep(j, 2, KinematicsAngleStep(iz), sz)) continue;
                RotateAngleX = sx, RotateAngleY = sy, RotateAngleZ = sz;
                BuildRotationMatrix(1, PivotX, PivotY, PivotZ);
                CacheRotationMatrix();
                // Each trial turns the original point g, not the result of the trial before. The
                // cache must already hold the new matrix, since RotateVectorByCache works from it.
                double p[3] = {g[0] - PivotX, g[1] - PivotY, g[2] - PivotZ};
                RotateVectorByCache(p[0], p[1], p[2]);
                p[0] += PivotX, p[1] += PivotY, p[2] += PivotZ;
                const double d = KinematicsDistance(p, t);
                // On equal distances the combination found first stays.
                if (!(d < s.best)) continue;
                // Called before s is updated, so the flag is false for the joint's first
                // improvement and true for later ones, which replace it.
                onBetter(s.improved);
                s.improved = true;
                s.best = d;
                s.angles[0] = sx, s.angles[1] = sy, s.angles[2] = sz;
                for (int a = 0; a < 3; ++a) s.point[a] = p[a];
            }
        }
    }
}

void BeginKinematicsSearch(KinematicsSaved& saved) {
    saved.axesMode = ObjectAxesMode;
    saved.matrixReady = KeepRotationMatrix;
    saved.current = KinematicsCurrentObject();
    ObjectAxesMode = 1;
    KeepRotationMatrix = false;
    AlignAxesMode = false;
}

// Relies on the marks RotateJointSubtree has just set; unmarked objects are not tested. A value
// exactly at the limit still passes.
bool DirtyBoxBeyondWorldLimit() {
    for (int o = 1; o <= ObjectCount; ++o) {
        if (ObjectDirty[static_cast<std::size_t>(o)] != 1) continue;
        for (int i = 0; i < 6; ++i)
            if (std::fabs(ObjectBox(i, o)) > WorldLimit) return true;
    }
    return false;
}

void RedrawAfterKinematics(std::int16_t savedAxesMode) {
    InteractiveRedraw = 255;
    // The search forced object axes on, so the user's mode has to return before the selection box
    // is computed and drawn.
    ObjectAxesMode = savedAxesMode;
    UpdateSelectionBox();
    OffsetSelectionBox();
    if (ShowAsBox == 1) {
        RedrawPlaneViewports();
    } else {
        SetAllViewportsDirty(true);
        RedrawAllViewports();
        ShowSelectionCoordinates(3);
    }
    InteractiveRedraw = 0;
}

void TurnJointRow(int o, bool joint) {
    if (CurrentFrame == 0)
        RotateObject(o, joint);
    else if (joint)
        TurnAxisEnds(o);
}

// ApplyForwardKinematicsResult inverts CurrentRotation after this has run, so the matrix must come
// through the evaluation unchanged. The cache is rebuilt to match it.
void EvaluateForKinematics() {
    const Matrix3 kept = CurrentRotation;
    ToolEvaluation = true;
    ToolEvaluationRedeform = true;
    EvaluateAnimation();
    ToolEvaluation = false;
    ToolEvaluationRedeform = false;
    CurrentRotation = kept;
    CacheRotationMatrix();
}

// ---- Forward kinematics ----

void DragForwardKinematics(plat::WindowId window) {
    const int c = KinematicsCurrentObject();
    if (c == 0) {
        SelectionModifier = -1;
        return;
    }
    const KinematicsRows rows = KinematicsRowsOf(c);
    if (rows.first == rows.last || JointLocked[static_cast<std::size_t>(c)] != 0) {
        SelectionModifier = -1;
        return;
    }
    SolveForwardKinematicsStep(window, c, rows);
}

void SolveForwardKinematicsStep(plat::WindowId window, int joint, const KinematicsRows& rows) {
    // The press only stores the grab point; turning starts with the next call during the drag.
    if (!DragInProgress) {
        StartKinematicsGrab(window, joint);
        return;
    }
    double t[3];
    KinematicsTarget(window, t);
    const double g[3] = {KinematicsGrabX, KinematicsGrabY, KinematicsGrabZ};
    KinematicsSaved saved;
    BeginKinematicsSearch(saved);
    JointSearch s;
    // The distance without any turn is the one to beat, so a step that cannot bring the point
    // nearer leaves the joint still.
    s.best = KinematicsDistance(t, g);
    SearchJointTurn(joint, g, t, s, [](bool) {});
    if (s.improved) {
        EnsureKeyRoomForSelection(kRotationTrack, false);
        if (KeyCapacityOk) {
            // The angles are added before the geometry turns; ApplyForwardKinematicsResult
            // subtracts the same amounts if the step is refused.
            for (int a = 0; a < 3; ++a) JointAngles(joint, a) += s.angles[a];
            // After the search the rotate angles hold the last combination tried, not the best
            // one, so the best is loaded again for the matrix build.
            RotateAngleX = s.angles[0], RotateAngleY = s.angles[1], RotateAngleZ = s.angles[2];
            ApplyForwardKinematicsResult(rows, saved.axesMode);
        }
    }
    CurrentObject[static_cast<std::size_t>(ObjectGroup)] = saved.current;
    ObjectAxesMode = saved.axesMode;
    KeepRotationMatrix = saved.matrixReady;
    // The target becomes the next grab point even when nothing turned, so each step answers only
    // the latest mouse movement.
    KinematicsGrabX = t[0], KinematicsGrabY = t[1], KinematicsGrabZ = t[2];
}

void ApplyForwardKinematicsResult(const KinematicsRows& rows, std::int16_t savedAxesMode) {
    BuildRotationMatrix(1, PivotX, PivotY, PivotZ);
    RotateJointSubtree(rows);
    if (DirtyBoxBeyondWorldLimit()) {
        QueueWorldLimitMessage();
        // Turning the subtree by the inverse matrix undoes the step through the same path, which
        // also records the keys again.
        InvertMatrix3(CurrentRotation);
        RotateJointSubtree(rows);
        // The angles go with the geometry: the joint stands where it stood before the step.
        const int joint = TreeObjectAt[static_cast<std::size_t>(rows.row)];
        JointAngles(joint, 0) -= RotateAngleX;
        JointAngles(joint, 1) -= RotateAngleY;
        JointAngles(joint, 2) -= RotateAngleZ;
        MessageState = 0;
        return;
    }
    RedrawAfterKinematics(savedAxesMode);
}

void RotateJointSubtree(const KinematicsRows& rows) {
    GeometryMoved = 0;
    // Cached here because the caller may have just built the matrix or just inverted it.
    CacheRotationMatrix();
    // Without either flag only the joint's own row gets a key.
    const bool children = ForceTrackChildren == 1 || ForceTrackTree == 1;
    for (int p = 1; p <= ObjectCount; ++p) {
        const int o = TreeObjectAt[static_cast<std::size_t>(p)];
        ObjectDirty[static_cast<std::size_t>(o)] = 0;
        if (p >= rows.row && p <= rows.subtreeEnd) {
            ObjectDirty[static_cast<std::size_t>(o)] = 1;
            const bool joint = p == rows.row;
            TurnJointRow(o, joint);
            if (joint || children) SetRotationKey(o, joint);
        } else if (p >= rows.first && p <= rows.last && CurrentFrame > 0) {
            ObjectDirty[static_cast<std::size_t>(o)] = 1;
            if (ForceTrackTree == 1) SetRotationKey(o, false);
        }
    }
    // Above frame 0 the evaluation places the objects, after the loop has set the keys. At frame 0
    // the geometry itself was turned, and deformations are reapplied only if something moved.
    if (CurrentFrame > 0)
        EvaluateForKinematics();
    else if (GeometryMoved)
        ApplyAllDeformations();
}
