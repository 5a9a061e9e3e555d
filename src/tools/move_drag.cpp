// The move and view tools' drag handler and the move drag of the selection or a texture layer.
#include "tools/move_drag.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "desk/tool_bars.h"
#include "desk/viewport_mouse.h"
#include "model/object_columns.h"
#include "model/object_naming.h"  // DialogModified
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "project/undo_stack.h"
#include "tools/kinematics.h"
#include "tools/move_panel.h"
#include "tools/object_axes.h"
#include "tools/rubber_band.h"
#include "tools/snapping.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/view_pan.h"
#include "tools/view_plane.h"
#include "ui/draw_pointer.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr int kSelectionStepText = 77;

// The selection box as the drag found it: a snapped drag limits its whole offset against it.
double StartBoxMin[3] = {0, 0, 0}, StartBoxMax[3] = {0, 0, 0};

int Current() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }
bool Snapping() { return Current() != 0 && SnapOn != 0; }

double& Pending(int k) { return k == 0 ? MoveDeltaX : k == 1 ? MoveDeltaY : MoveDeltaZ; }
double& SnapOffset(int k) { return k == 0 ? SnapDragOffsetX : k == 1 ? SnapDragOffsetY : SnapDragOffsetZ; }

// The unit direction from frame point `end` (0, 2, 4: the -X, -Y, -Z ends) to the frame centre.
void FrameDirection(int c, int end, double* dir) {
    double len = 0;
    for (int k = 0; k < 3; ++k) {
        dir[k] = ObjectFrame(c, 6, k) - ObjectFrame(c, end, k);
        len += dir[k] * dir[k];
    }
    len = std::sqrt(len);
    for (int k = 0; k < 3; ++k) dir[k] = len > 0 ? dir[k] / len : 0;
}

// Adds a times u plus b times w to out.
void AddAlong(double* out, const double* u, double a, const double* w = nullptr, double b = 0) {
    for (int k = 0; k < 3; ++k) out[k] += u[k] * a + (w ? w[k] * b : 0);
}

// Per view type: the world axis of the horizontal and of the vertical mouse step, and the
// horizontal step's sign (views 4 to 6 are mirrored).
struct PlaneStep {
    int horizontal, sign, vertical;
};
constexpr PlaneStep kPlaneSteps[7] = {{-1, 0, -1}, {0, 1, 1}, {0, 1, 2}, {2, 1, 1}, {0, -1, 1}, {0, -1, 2}, {2, -1, 1}};

// The move's limits: per axis, the offset cut so that [lo, hi] moved by it stays within
// +-WorldLimit, the upper bound tested first.
void LimitOffset(double* offset, const double* lo, const double* hi) {
    const double limit = WorldLimit;
    for (int k = 0; k < 3; ++k) {
        if (hi[k] + offset[k] > limit) offset[k] = limit - hi[k];
        if (lo[k] + offset[k] < -limit) offset[k] = -limit - lo[k];
    }
}

void TakeSnapped(int viewType) {
    double x = 0, y = 0, z = 0;
    SnapDraggedPoint(viewType, x, y, z);
    MoveDeltaX = x, MoveDeltaY = y, MoveDeltaZ = z;
}

// The first call of a drag: its view type and, while snapping, its reference.
void StartMoveDrag(plat::WindowId window) {
    double x = 0, y = 0, z = 0;
    MouseToViewPlane(window, 0, DragViewType, x, y, z);
    for (int k = 0; k < 3; ++k) StartBoxMin[k] = SelectionBoxMin[k], StartBoxMax[k] = SelectionBoxMax[k];
    StartDragRedraw();
    if (!Snapping()) return;
    SnapReferenceKind = static_cast<std::int16_t>(TextureMode == 1 ? 2 : HasSubSelection ? 1 : 0);
    StartSnapReference();
    SnapDragOffsetX = SnapDragOffsetY = SnapDragOffsetZ = 0;
}

void LimitObjectMove() {
    if (Snapping()) {
        double snap[3] = {SnapDragOffsetX, SnapDragOffsetY, SnapDragOffsetZ};
        LimitOffset(snap, StartBoxMin, StartBoxMax);
        for (int k = 0; k < 3; ++k) SnapOffset(k) = snap[k];
        SnapReferenceKind = static_cast<std::int16_t>(HasSubSelection ? 1 : 0);
        TakeSnapped(DragViewType);
        return;
    }
    double pending[3] = {MoveDeltaX, MoveDeltaY, MoveDeltaZ};
    LimitOffset(pending, SelectionBoxMin, SelectionBoxMax);
    for (int k = 0; k < 3; ++k) Pending(k) = pending[k];
}

// The layer's origin, measured from the object's base centre, stays within +-WorldLimit.
void LimitTextureMove(int c) {
    if (TextureLayerFrames.Empty()) return;
    double origin[3];
    for (int k = 0; k < 3; ++k) origin[k] = TextureLayerFrames(TextureLayerIndex, c, 0, k) - ObjectBaseCenter(c, k);
    const bool snapping = Snapping();
    double offset[3];
    for (int k = 0; k < 3; ++k) offset[k] = snapping ? SnapOffset(k) : Pending(k);
    LimitOffset(offset, origin, origin);
    for (int k = 0; k < 3; ++k) (snapping ? SnapOffset(k) : Pending(k)) = offset[k];
    if (!snapping) return;
    SnapReferenceKind = 2;
    TakeSnapped(DragViewType);
}

// The move tool's click or band at point or facet level: the points or facets picked, one undo
// step when the selection changed, the selection box and the panel following it.
void PickInMoveTool(plat::WindowId window) {
    SuppressViewOverlay = 255;
    RedrawPlaneViewports();
    SuppressViewOverlay = 0;
    DragSelectionRect(window, SelectionLevel);
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
    if (DialogModified) {
        PushUndoStep(CommonText.size() > kSelectionStepText ? CommonText[kSelectionStepText] : std::string());
        UpdateSelectionBox();
        OffsetSelectionBox();
        ShowSelectionCoordinates(3);
        UpdateMoveToolButtons();
    }
    if (AnyViewportDirty())
        MarkAndRedrawPlaneViewports();
    else
        RedrawPlaneViewports();
}

// An object drag of the move tool: kinematics, the selection or layer, or the axis frame.
void DragObjectsInMoveTool(plat::WindowId window) {
    if (TextureMode == 0 && KinematicsMode == 1) {
        DragForwardKinematics(window);
    } else if (TextureMode == 0 && KinematicsMode == 2) {
        DragInverseKinematics(window);
    } else if (ObjectAxisEdit == 0 || TextureMode == 1) {
        if (Current() != 0 || TextureMode == 0) DragMoveSelection(window);
    } else if (Current() != 0) {
        MoveObjectAxes(window, 0, 0, 0, 0);
    }
}

}  // namespace

void MoveStepOffset(int viewType, double dx, double dy, bool alongAxes, bool textureLayer, int c, double* offset) {
    offset[0] = offset[1] = offset[2] = 0;
    if (alongAxes) {
        double ax[3][3];
        for (int k = 0; k < 3; ++k) {
            if (textureLayer)
                for (int j = 0; j < 3; ++j) ax[k][j] = TextureLayerFrames(TextureLayerIndex, c, k + 1, j);
            else
                FrameDirection(c, 2 * k, ax[k]);
        }
        const double dom = std::fabs(dx) > std::fabs(dy) ? dx : dy;
        switch (AxisLockMode) {
            case 0:
            case 1:
            case 2:
                AddAlong(offset, ax[AxisLockMode], dom);
                break;
            case 3:
                // Objects take the horizontal step along Z, a layer along its Y axis.
                if (textureLayer)
                    AddAlong(offset, ax[1], dx, ax[2], dy);
                else
                    AddAlong(offset, ax[1], dy, ax[2], dx);
                break;
            case 4:
                AddAlong(offset, ax[0], dx, ax[2], dy);
                break;
            case 5:
                AddAlong(offset, ax[0], dx, ax[1], dy);
                break;
            default:
                break;
        }
        return;
    }
    if (viewType < 1 || viewType > 6) return;
    const PlaneStep& row = kPlaneSteps[viewType];
    if (AxisLockMode != 2) offset[row.horizontal] += row.sign * dx;
    if (AxisLockMode != 1) offset[row.vertical] += dy;
}

void DragInMoveTool(plat::WindowId window) {
    if (MoveToolKind == 1) {
        PanViewByMouse(window);
    } else if (!ObjectDragPending || !SelectionExists) {
        if (!(ClickInMode || SubObjectDragPending) || TextureMode != 0) return;
        PickInMoveTool(window);
    } else {
        DragObjectsInMoveTool(window);
    }
    DragInProgress = 255;
}

void DragMoveSelection(plat::WindowId window) {
    CurrentViewport = ViewportIndexOfWindow(window);
    if (!DragInProgress) {
        StartMoveDrag(window);
    } else {
        DragFirstStep = 0;
        const int c = Current();
        const bool texture = TextureMode == 1;
        if (Zoom != 0) {
            const double dx = (MouseX - DragPreviousX) / Zoom, dy = (DragPreviousY - MouseY) / Zoom;
            double step[3];
            MoveStepOffset(DragViewType, dx, dy, c != 0 && ObjectAxesMode == 1, texture, c, step);
            for (int k = 0; k < 3; ++k) {
                Pending(k) += step[k];
                SnapOffset(k) += step[k];
            }
        }
        if (!texture) {
            LimitObjectMove();
            MoveSelection();
            if (ShowAsBox == 1) {
                RedrawPlaneViewports();
            } else {
                InteractiveRedraw = 255;
                RedrawAfterDragStep();
                InteractiveRedraw = 0;
            }
        } else if (c != 0) {
            LimitTextureMove(c);
            RedrawPlaneViewports();
            ShowSelectionCoordinates(3);
        }
    }
    DragPreviousX = MouseX;
    DragPreviousY = MouseY;
}
