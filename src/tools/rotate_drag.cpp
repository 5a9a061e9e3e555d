// The rotate tool's drag: turning along the world axes or the object's own axes, the axis
// frame alone, the texture layer's frame, the centre marker and the band at point or facet
// level.
#include "tools/rotate_drag.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "animation/key_capture.h"
#include "animation/track_services.h"
#include "desk/viewport_mouse.h"
#include "meshops/deform_pipeline.h"
#include "model/matrix_inverse.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "tools/move_drag.h"  // DragViewType
#include "tools/rotate_panel.h"
#include "tools/rotate_tool.h"
#include "tools/rotation_apply.h"
#include "tools/scale_drag.h"  // DragCenterMarker, PickAtSelectionLevel
#include "tools/selection_box.h"
#include "tools/tool_center_fields.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "tools/view_plane.h"
#include "ui/draw_pointer.h"
#include "ui/fields.h"
#include "ui/messages.h"
#include "ui/vector_angles.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr std::int32_t RotationTrack = 2;

int Current() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }

double& Angle(int axis) { return axis == 0 ? RotateAngleX : axis == 1 ? RotateAngleY : RotateAngleZ; }

void ZeroAngles() { RotateAngleX = RotateAngleY = RotateAngleZ = 0; }

// The mouse step in pixels, right and up positive, and the dominant one of the two.
void MouseStep(double& dx, double& dy) {
    dx = MouseX - DragPreviousX;
    dy = DragPreviousY - MouseY;
}

double Dominant(double dx, double dy) { return std::fabs(dy) < std::fabs(dx) ? dx : dy; }

void RememberMouse() {
    DragPreviousX = MouseX;
    DragPreviousY = MouseY;
}

// The angle fields whose angle this step changed; all three when `all`.
void ShowChangedAngles(const double* step, bool all) {
    static constexpr int ids[3] = {31, 34, 37};
    for (int a = 0; a < 3; ++a) {
        if (!all && step[a] == 0) continue;
        const int slot = RotatePanelSlot[static_cast<std::size_t>(ids[a])];
        if (slot <= 0) continue;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", Angle(a));
        SetFieldText(slot, std::string(text) == "-0.00" ? "0.00" : text);
    }
}

void ShowFieldsAfterStep(const double* step, bool all) {
    if (TextureMode == 1) {
        ShowRotationAngleFields();
        RedrawPlaneViewports();
        return;
    }
    ShowChangedAngles(step, all);
    ShowRotationKeyTurns();
}

// The world-axes step angles (x, y, z) by the view type and the lock, one degree per pixel.
void WorldStepAngles(int viewType, double dx, double dy, double* step) {
    struct Row {
        int horizontalAxis;  // turned by the horizontal movement (locks 0 and 1)
        double horizontalSign;
        int verticalAxis;  // turned by the vertical movement (locks 0 and 2)
        double verticalSign;
        int acrossAxis;  // turned by the dominant movement (lock 3)
        double acrossSign;
    };
    static constexpr Row rows[7] = {
        {-1, 0, -1, 0, -1, 0}, {1, -1, 0, 1, 2, -1}, {2, 1, 0, 1, 1, -1}, {1, -1, 2, -1, 0, -1},
        {1, -1, 0, -1, 2, 1},  {2, 1, 0, -1, 1, 1},  {1, -1, 2, 1, 0, 1},
    };
    if (viewType < 1 || viewType > 6) return;
    const Row& r = rows[viewType];
    if (AxisLockMode == 3) {
        step[r.acrossAxis] = r.acrossSign * Dominant(dx, dy);
        return;
    }
    if (AxisLockMode == 0 || AxisLockMode == 1) step[r.horizontalAxis] = r.horizontalSign * dx;
    if (AxisLockMode == 0 || AxisLockMode == 2) step[r.verticalAxis] = r.verticalSign * dy;
}

// The drag has turned nothing and will turn nothing: its angles read 0 again.
void RefuseDrag() {
    DragRefused = 255;
    ZeroAngles();
}

// Sets the angles to one step about the axis of the lock, runs `turn`, and adds the step to
// the angles as they were (wrapped unless told otherwise).
template <class Turn>
void TurnOneAxisStep(double* step, bool wrapTotals, Turn turn) {
    double dx = 0, dy = 0;
    MouseStep(dx, dy);
    const int axis = AxisLockMode >= 0 && AxisLockMode <= 2 ? AxisLockMode : 0;
    step[axis] = Dominant(dx, dy);
    const double saved[3] = {RotateAngleX, RotateAngleY, RotateAngleZ};
    for (int a = 0; a < 3; ++a) Angle(a) = WrapAngleDegrees(step[a]);
    turn();
    for (int a = 0; a < 3; ++a) Angle(a) = wrapTotals ? WrapAngleDegrees(saved[a] + step[a]) : saved[a] + step[a];
}

bool IsAnimated(int n) {
    if (TrackKeyCount.Empty()) return false;
    for (int t : {0, 1, 2, 4})
        if (TrackKeyCount(n - 1, t) > 0) return true;
    return false;
}

// Steps 1 and 2 of an axis turn: false (with the message queued) when the turn is refused.
bool AxisTurnAllowed(int n) {
    if (ObjectKind[n] == KindCamera || ObjectKind[n] == KindLight) {
        QueueNotMovableMessage(2);
        return false;
    }
    if (IsAnimated(n) && AxesTurnWarningPending) {
        QueueMessage263();
        AxesTurnWarningPending = 0;
        return false;
    }
    return true;
}

void TurnAxesOnly() {
    RotateAxesOnly = true;
    KeepRotationMatrix = false;
    ApplyRotation();
    RotateAxesOnly = false;
}

// After an axis turn: the frame is the object's rest orientation (key 0 of its rotation track),
// and a deformed object is deformed again.
void FinishAxisTurn(int n, int c) {
    // At frame 0 ApplyRotation has already stored key 0.
    if (CurrentFrame != 0 && !TrackKeyCount.Empty()) CaptureRotationKey(n, 0, RotationTrack, true, false);
    if (n < static_cast<int>(ObjectDeformed.size()) && ObjectDeformed[static_cast<std::size_t>(n)] != 0) {
        for (int o = 1; o <= ObjectCount; ++o) ObjectDirty[o] = 0;
        ObjectDirty[n] = 1;
        ApplyAllDeformations();
        if (ShowDeformations && (c != 0 || ShowAsBox == 0)) {
            SetAllViewportsDirty(true);
            InteractiveRedraw = 255;
            RedrawAllViewports();
            InteractiveRedraw = 0;
            return;
        }
    }
    RedrawPlaneViewports();
}

void RefreshRotatePanelAfterPick() {
    UpdateRotateToolButtons();
    ShowToolCenterFields();
}

// Applies CurrentRotation to the three axis vectors of the current object's texture layer.
void TurnLayerAxes(int n) {
    CacheRotationMatrix();
    for (int e = 1; e <= 3; ++e) {
        Table<double, 4>& f = TextureLayerFrames;
        RotateVectorByCache(f(TextureLayerIndex, n, e, 0), f(TextureLayerIndex, n, e, 1),
                            f(TextureLayerIndex, n, e, 2));
    }
}

}  // namespace

void DragInRotateTool(plat::WindowId window) {
    if (!DragInProgress) StartDragRedraw();
    if (!ObjectDragPending || SelectionExists != 1) {
        if ((SubObjectDragPending || ClickInMode) && TextureMode == 0) {
            PickAtSelectionLevel(window, RefreshRotatePanelAfterPick);
            DragInProgress = 255;
        }
        return;
    }
    const bool ownAxes = ObjectAxesMode == 1 && Current() != 0;
    if (TextureMode == 1) {
        if (ownAxes)
            DragRotateInObjectAxes();
        else
            DragRotateInWorldAxes(window);
    } else if (RubberBoxDrawn != 0) {
        DragCenterMarker(window, AxisLockMode == 1 || AxisLockMode == 2 ? AxisLockMode : 0);
    } else if (ObjectAxisEdit == 0) {
        if (ownAxes)
            DragRotateInObjectAxes();
        else
            DragRotateInWorldAxes(window);
    } else if (ownAxes) {
        TurnObjectAxes(0);
    }
    DragInProgress = 255;
}

void DragRotateInWorldAxes(plat::WindowId window) {
    if (DragFirstStep) ZeroAngles();
    double step[3] = {0, 0, 0};
    const bool first = DragInProgress == 0;
    if (first) {
        double x = 0, y = 0, z = 0;
        MouseToViewPlane(window, 0, DragViewType, x, y, z);
    } else if (!DragRefused) {
        double dx = 0, dy = 0;
        MouseStep(dx, dy);
        WorldStepAngles(DragViewType, dx, dy, step);
        for (int a = 0; a < 3; ++a) Angle(a) = WrapAngleDegrees(Angle(a) + step[a]);
        if (TextureMode == 1)
            RotateTextureLayerFrame();
        else
            ApplyDragRotation(0);
    }
    RememberMouse();
    ShowFieldsAfterStep(step, first || DragRefused);
}

void DragRotateInObjectAxes() {
    if (DragFirstStep) ZeroAngles();
    double step[3] = {0, 0, 0};
    const bool first = DragInProgress == 0;
    if (!first && !DragRefused) {
        TurnOneAxisStep(step, true, [] {
            if (TextureMode == 1)
                RotateTextureLayerFrame();
            else
                ApplyDragRotation(-1);
        });
    }
    RememberMouse();
    ShowFieldsAfterStep(step, first || DragRefused);
}

void ApplyDragRotation(int k) {
    if (k == 0) {
        KeepRotationMatrix = false;
        BuildRotationMatrix(ObjectAxesMode, ToolCenterX, ToolCenterY, ToolCenterZ);
    }
    InteractiveRedraw = 255;
    if (DragFirstStep) {
        DragFirstStep = 0;
        if (k == 0) {
            WorkMatrixI = CurrentRotation;
            InvertMatrix3(WorkMatrixI);
        }
        // Without key room, or with a plane in the way, the drag turns nothing at all.
        if (!ApplyTypedRotation()) RefuseDrag();
        InteractiveRedraw = 0;
        return;
    }
    if (k == 0) {
        WorkMatrixK = CurrentRotation;
        MultiplyMatrix3(WorkMatrixK, WorkMatrixI, CurrentRotation);
        KeepRotationMatrix = true;
    }
    PivotX = ToolCenterX;
    PivotY = ToolCenterY;
    PivotZ = ToolCenterZ;
    ApplyRotation();
    InteractiveRedraw = 0;
    if (k == 0) {
        KeepRotationMatrix = false;
        WorkMatrixI = WorkMatrixK;
        InvertMatrix3(WorkMatrixI);
    }
}

void RotateTextureLayerFrame() {
    const int n = Current();
    BuildTextureRotationMatrix(ObjectAxesMode, TextureLayerIndex);
    const bool worldAxes = !(ObjectAxesMode == 1 && n != 0);
    const bool firstStep = DragFirstStep != 0;
    DragFirstStep = 0;
    if (n == 0 || TextureLayerFrames.Empty()) return;
    if (worldAxes) {
        if (firstStep) {
            WorkMatrixI = CurrentRotation;
            InvertMatrix3(WorkMatrixI);
        } else {
            WorkMatrixK = CurrentRotation;
            MultiplyMatrix3(WorkMatrixK, WorkMatrixI, CurrentRotation);
            WorkMatrixI = WorkMatrixK;
            InvertMatrix3(WorkMatrixI);
        }
    }
    TurnLayerAxes(n);
}

void TurnObjectAxes(int c) {
    const int n = Current();
    if (c != 0) AxisMoveRefused = false;
    if (n == 0 || (c == 0 && DragRefused)) return;
    if (!AxisTurnAllowed(n)) {
        AxisMoveRefused = true;
        if (c == 0) DragRefused = 255;  // the release records no step
        return;
    }
    if (c == 63 || c == 60) {
        AlignAxesMode = c == 60;
        TurnAxesOnly();
        AlignAxesMode = false;
        FinishAxisTurn(n, c);
        return;
    }
    if (DragFirstStep) ZeroAngles();
    double step[3] = {0, 0, 0};
    const bool first = DragInProgress == 0;
    if (!first) {
        DragFirstStep = 0;
        TurnOneAxisStep(step, false, TurnAxesOnly);
    }
    RememberMouse();
    ShowChangedAngles(step, first);
    if (!first) FinishAxisTurn(n, c);
}
