// The scale tool's drag: scaling along the world or the object's axes, moving the centre
// marker, and the band at point or facet level; the marker's grab at a press.
#include "tools/scale_drag.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "animation/track_services.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "meshops/mesh_edit_settings.h"
#include "model/object_naming.h"  // DialogModified
#include "model/scene_tables.h"
#include "project/undo_stack.h"
#include "tools/move_drag.h"  // DragViewType
#include "tools/rubber_band.h"
#include "tools/scale_apply.h"
#include "tools/scale_panel.h"
#include "tools/scale_texture.h"
#include "tools/scale_tool.h"
#include "tools/selection_box.h"
#include "tools/snapping.h"
#include "tools/tool_center_fields.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/view_plane.h"
#include "ui/draw_pointer.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "viewport/plane_view.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr double RunningMin = 0.01, RunningMax = 99.99;
constexpr double SmallExtent = 0.1;
constexpr int GrabReach = 16;  // pixels either way around the projected marker
constexpr int SelectionStepText = 77;

int Current() { return CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)]; }

double& Running(int axis) { return axis == 0 ? ScaleFactorX : axis == 1 ? ScaleFactorY : ScaleFactorZ; }

void ShowFactorField(int axis) {
    static constexpr int ids[3] = {31, 34, 37};
    const int id = ids[axis];
    const int slot = id < static_cast<int>(ScalePanelSlot.size()) ? ScalePanelSlot[id] : 0;
    if (slot <= 0) return;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", Running(axis));
    SetFieldText(slot, text);
}

// The running factors whose step changed them; all three on the drag's first call.
void ShowRunningFactors(const double* step, bool all) {
    for (int a = 0; a < 3; ++a)
        if (all || step[a] != 1) ShowFactorField(a);
}

// An extent below 0.1 counts as its running factor x 10 / Zoom, so that a flat selection still
// grows along that axis.
double Extent(double lo, double hi, int axis) {
    const double e = hi - lo;
    return e < SmallExtent ? Running(axis) * 10 / Zoom : e;
}

// The step factor bounded so that the running factor stays within 0.01..99.99; then the
// running factor takes it.
void ClampAndRun(double* step) {
    for (int a = 0; a < 3; ++a) {
        double& r = Running(a);
        if (r * step[a] < RunningMin) step[a] = RunningMin / r;
        if (r * step[a] > RunningMax) step[a] = RunningMax / r;
        r *= step[a];
    }
}

// The one factor of several: the smallest when growing, the largest when shrinking, so that
// the one nearest to 1 wins.
double Uniform(const double* f, bool useX, bool useY, bool useZ, double d) {
    double u = d > 0 ? 1e300 : -1e300;
    const bool use[3] = {useX, useY, useZ};
    for (int a = 0; a < 3; ++a)
        if (use[a]) u = d > 0 ? std::min(u, f[a]) : std::max(u, f[a]);
    return u;
}

// The mouse step in world units: right and up are positive.
void MouseStep(double& dx, double& dy) {
    dx = (MouseX - DragPreviousX) / Zoom;
    dy = (DragPreviousY - MouseY) / Zoom;
}

double Dominant(double dx, double dy) { return std::fabs(dy) < std::fabs(dx) ? dx : dy; }

// The world axes of a view type's horizontal and vertical screen axes; -1 for another type.
void ScreenAxes(int viewType, int& horizontal, int& vertical) {
    static constexpr int h[7] = {-1, 0, 0, 2, 0, 0, 2}, v[7] = {-1, 1, 2, 1, 1, 2, 1};
    const bool plane = viewType >= 1 && viewType <= 6;
    horizontal = plane ? h[viewType] : -1;
    vertical = plane ? v[viewType] : -1;
}

// The world-axes step factors by the lock.
void WorldStepFactors(double dx, double dy, double* step) {
    const double lo[3] = {SelectionBoxMin[0], SelectionBoxMin[1], SelectionBoxMin[2]};
    const double hi[3] = {SelectionBoxMax[0], SelectionBoxMax[1], SelectionBoxMax[2]};
    double e[3];
    for (int a = 0; a < 3; ++a) e[a] = Extent(lo[a], hi[a], a);
    int horizontal = -1, vertical = -1;
    ScreenAxes(DragViewType, horizontal, vertical);
    if (AxisLockMode == 3 || AxisLockMode == 4) {
        const double d = Dominant(dx, dy);
        double f[3];
        for (int a = 0; a < 3; ++a) f[a] = (e[a] + d) / e[a];
        const double u = Uniform(f, true, true, true, d);
        for (int a = 0; a < 3; ++a) step[a] = u;
        // Lock 4 keeps the axis along the view.
        if (AxisLockMode == 4 && horizontal >= 0) step[3 - horizontal - vertical] = 1;
        return;
    }
    if (horizontal < 0) return;
    if (AxisLockMode == 0 || AxisLockMode == 1) step[horizontal] = (e[horizontal] + dx) / e[horizontal];
    if (AxisLockMode == 0 || AxisLockMode == 2) step[vertical] = (e[vertical] + dy) / e[vertical];
}

// The object-axes step factors by the lock: which of the axes take the one factor, or the
// axis that alone takes its own.
void ObjectStepFactors(double d, double* step) {
    const double lo[3] = {AxesBoxMinX, AxesBoxMinY, AxesBoxMinZ};
    const double hi[3] = {AxesBoxMaxX, AxesBoxMaxY, AxesBoxMaxZ};
    double f[3];
    for (int a = 0; a < 3; ++a) {
        const double e = Extent(lo[a], hi[a], a);
        f[a] = (e + d) / e;
    }
    struct Lock {
        bool x, y, z;
    };
    static constexpr Lock locks[7] = {{true, false, false}, {false, true, false}, {false, false, true},
                                      {true, true, true},   {false, true, true},  {true, false, true},
                                      {true, true, false}};
    if (AxisLockMode < 0 || AxisLockMode > 6) return;
    const Lock& l = locks[AxisLockMode];
    const bool alone = (l.x ? 1 : 0) + (l.y ? 1 : 0) + (l.z ? 1 : 0) == 1;
    const double u = alone ? 0 : Uniform(f, l.x, l.y, l.z, d);
    const bool use[3] = {l.x, l.y, l.z};
    for (int a = 0; a < 3; ++a)
        if (use[a]) step[a] = alone ? f[a] : u;
}

// Applies the step factors through the key-room check (ScaleFactorX.. hold them meanwhile);
// false when the key tables had no room.
bool ApplyCheckedStep(const double* step) {
    const double running[3] = {ScaleFactorX, ScaleFactorY, ScaleFactorZ};
    ScaleFactorX = step[0], ScaleFactorY = step[1], ScaleFactorZ = step[2];
    KeyCapacityOk = 1;
    ApplyScaleIfAllowed();
    const bool applied = KeyCapacityOk != 0;
    ScaleFactorX = running[0], ScaleFactorY = running[1], ScaleFactorZ = running[2];
    return applied;
}

// The drag has scaled nothing and will scale nothing: its factors read 1 again.
void RefuseDrag() {
    DragRefused = 255;
    ScaleFactorX = ScaleFactorY = ScaleFactorZ = 1;
}

void RefreshScalePanelAfterPick() {
    UpdateScaleToolButtons();
    ShowToolCenterFields();
    ShowSelectionSize();
}

}  // namespace

void DragCenterMarker(plat::WindowId window, int part) {
    double p[3] = {ToolCenterX, ToolCenterY, ToolCenterZ};
    MouseToViewPlane(window, part, DragViewType, p[0], p[1], p[2]);
    if (SnapOn) {
        CurrentViewport = ViewportIndexOfWindow(window);
        SnapDragOffsetX = p[0] - SnapReferenceX;
        SnapDragOffsetY = p[1] - SnapReferenceY;
        SnapDragOffsetZ = p[2] - SnapReferenceZ;
        SnapReferenceKind = 3;
        SnapDraggedPoint(DragViewType, p[0], p[1], p[2]);
    }
    ToolCenterX = p[0], ToolCenterY = p[1], ToolCenterZ = p[2];
    ShowToolCenterFields();
    RedrawPlaneViewports();
}

void PickAtSelectionLevel(plat::WindowId window, void (*refreshPanel)()) {
    SuppressViewOverlay = 255;
    RedrawPlaneViewports();
    SuppressViewOverlay = 0;
    DragSelectionRect(window, SelectionLevel);
    if (DialogModified) {
        PushUndoStep(CommonText.size() > SelectionStepText ? CommonText[SelectionStepText] : std::string());
        refreshPanel();
    }
    SetMousePointer(3);
    if (AnyViewportDirty())
        MarkAndRedrawPlaneViewports();
    else
        RedrawPlaneViewports();
}

bool CenterMarkerPoint(double& x, double& y, double& z) {
    switch (ToolMode) {
        case 3:
        case 4: {
            if (SelectionExists != 1 || TextureMode != 0 || ObjectAxesMode != 0) return false;
            if (ToolMode == 3 && ScaleOwnCenters != 0) return false;
            if (ToolMode == 4 && (ObjectAxisEdit != 0 || OwnCenters != 0)) return false;
            x = ToolCenterX, y = ToolCenterY, z = ToolCenterZ;
            return true;
        }
        case 7:
        case 10:
            if (ToolMode == 7 ? CurrentObjectOnly == 0 : SkinMode != 0) return false;
            x = Cursor3dX, y = Cursor3dY, z = Cursor3dZ;
            return true;
        default:
            return false;
    }
}

// The grab of the centre marker (or the 3-D cursor) at a press without keys.
void DrawScaleRubberBox(plat::WindowId window) {
    const int slot = ViewportIndexOfWindow(window);
    if (!IsPlaneView(slot)) return;  // the camera view draws no marker
    double x = 0, y = 0, z = 0;
    if (!CenterMarkerPoint(x, y, z)) return;
    CurrentViewport = slot;
    CurrentViewType = ViewportRecordTable[static_cast<std::size_t>(slot)].ViewType;
    ComputeViewOrigin(slot);
    double sx = 0, sy = 0;
    ProjectToPlaneView(x, y, z, sx, sy);
    CursorInWindow(window, MouseX, MouseY);
    const long px = RoundToInt(sx), py = RoundToInt(sy);
    if (std::labs(MouseX - px) > GrabReach || std::labs(MouseY - py) > GrabReach) return;
    RubberBoxDrawn = 1;
    if (!SnapOn) return;
    SnapReferenceX = x, SnapReferenceY = y, SnapReferenceZ = z;
    SnapReferenceKind = 3;
    SnapDragOffsetX = SnapDragOffsetY = SnapDragOffsetZ = 0;
}

void DragInScaleTool(plat::WindowId window) {
    if (!DragInProgress) StartDragRedraw();
    if (ObjectDragPending && SelectionExists == 1) {
        if (TextureMode == 1)
            DragTextureScale();
        else if (RubberBoxDrawn != 0)
            DragCenterMarker(window, 0);
        else if (ObjectAxesMode == 1 && Current() != 0)
            DragScaleInObjectAxes(window);
        else
            DragScaleInWorldAxes(window);
        DragInProgress = 255;
    } else if ((SubObjectDragPending || ClickInMode) && TextureMode == 0) {
        PickAtSelectionLevel(window, RefreshScalePanelAfterPick);
        DragInProgress = 255;
    }
}

void DragScaleInWorldAxes(plat::WindowId window) {
    if (DragFirstStep) ScaleFactorX = ScaleFactorY = ScaleFactorZ = 1;
    double step[3] = {1, 1, 1};
    const bool first = DragInProgress == 0;
    bool firstScaling = false;
    if (first) {
        double x = 0, y = 0, z = 0;
        MouseToViewPlane(window, 0, DragViewType, x, y, z);
    } else if (!DragRefused && Zoom > 0) {
        firstScaling = DragFirstStep != 0;
        DragFirstStep = 0;
        double dx = 0, dy = 0;
        MouseStep(dx, dy);
        WorldStepFactors(dx, dy, step);
        ClampAndRun(step);
    }
    DragPreviousX = MouseX;
    DragPreviousY = MouseY;
    ShowRunningFactors(step, first);
    if (first || DragRefused) return;
    InteractiveRedraw = 255;
    // A first step without key room ends the drag's scaling: nothing later is keyed unchecked.
    if (!ApplyCheckedStep(step) && firstScaling) RefuseDrag();
    InteractiveRedraw = 0;
}

void DragScaleInObjectAxes(plat::WindowId) {
    if (DragFirstStep) ScaleFactorX = ScaleFactorY = ScaleFactorZ = 1;
    double step[3] = {1, 1, 1};
    const bool first = DragInProgress == 0;
    if (!first && !DragRefused && Zoom > 0) {
        double dx = 0, dy = 0;
        MouseStep(dx, dy);
        ObjectStepFactors(Dominant(dx, dy), step);
        ClampAndRun(step);
        ApplyDragScaleStep(step[0], step[1], step[2]);
    }
    DragPreviousX = MouseX;
    DragPreviousY = MouseY;
    ShowRunningFactors(step, first);
    ShowSelectionSize();
}

void ApplyDragScaleStep(double fx, double fy, double fz) {
    InteractiveRedraw = 255;
    const double step[3] = {fx, fy, fz};
    if (DragFirstStep) {
        DragFirstStep = 0;
        // Without key room on the first step the drag scales nothing more.
        if (!ApplyCheckedStep(step)) RefuseDrag();
    } else if (!DragRefused) {
        const double running[3] = {ScaleFactorX, ScaleFactorY, ScaleFactorZ};
        ScaleFactorX = fx, ScaleFactorY = fy, ScaleFactorZ = fz;
        ApplyScale();
        ScaleFactorX = running[0], ScaleFactorY = running[1], ScaleFactorZ = running[2];
    }
    InteractiveRedraw = 0;
}
