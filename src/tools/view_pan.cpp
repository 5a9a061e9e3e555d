// Panning the plane viewports by dragging and by typed values.
#include "tools/view_pan.h"

#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "model/scene_tables.h"
#include "tools/selection_box.h"
#include "tools/tool_drag.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/draw_pointer.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

// Returns a reference, so callers change the shared pending offset in place.
double& Pending(int axis) { return axis == 0 ? MoveDeltaX : axis == 1 ? MoveDeltaY : MoveDeltaZ; }
double Centre(int axis) { return axis == 0 ? ViewPanX : axis == 1 ? ViewPanY : ViewPanZ; }

// Per view type: the world axis the mouse's horizontal and vertical steps pan, and whether the
// horizontal step is mirrored (views 4 to 6).
struct PanAxes {
    int horizontal, vertical;
    bool mirrored;
};

// Row 0 belongs to a view that pans nothing; its -1 makes PanStep return before an axis is used.
constexpr PanAxes PanTable[7] = {{-1, -1, false}, {0, 1, false}, {0, 2, false}, {2, 1, false},
                                 {0, 1, true},    {0, 2, true},  {2, 1, true}};

// With Zoom 2, a drag 20 pixels right gives dh = 10: away from the limits, view 1 lowers ViewPanX
// by 10 and mirrored view 4 raises it by 10. dv is positive upwards, because pixel rows grow
// downwards.
void PanStep(int viewType) {
    const double dh = (MouseX - DragPreviousX) / Zoom;
    const double dv = (DragPreviousY - MouseY) / Zoom;
    const PanAxes& row = PanTable[viewType];
    if (row.horizontal < 0) return;
    if (AxisLockMode != 2) {
        Pending(row.horizontal) += row.mirrored ? dh : -dh;
        ClampViewCenterOffset(row.horizontal);
    }
    if (AxisLockMode != 1) {
        Pending(row.vertical) -= dv;
        ClampViewCenterOffset(row.vertical);
    }
    if (ShowAsBox == 1) BoxesWhilePanning = 255;
    InteractiveRedraw = 255;
    // The clamp measured the offset against the old centre, so the sum stays within the limit.
    // Zeroing the offset afterwards keeps the next step from adding it again.
    ViewPanX += MoveDeltaX;
    ViewPanY += MoveDeltaY;
    ViewPanZ += MoveDeltaZ;
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
    MarkAndRedrawPlaneViewports();
    InteractiveRedraw = 0;
    BoxesWhilePanning = 0;
}

}  // namespace

void PanViewByMouse(plat::WindowId window) {
    // Without a drag in progress only the position is stored, which gives the first real step its
    // starting point.
    if (DragInProgress) {
        DragFirstStep = 0;
        const int slot = ViewportIndexOfWindow(window);
        const int viewType = slot >= 1 ? ViewportRecordTable[static_cast<std::size_t>(slot)].ViewType : 0;
        if (Zoom != 0 && viewType >= 1 && viewType <= 6) PanStep(viewType);
    }
    DragPreviousX = MouseX;
    DragPreviousY = MouseY;
}

void AddViewCenterOffset(int axis, double amount) {
    if (axis < 0 || axis > 2) return;
    Pending(axis) += amount;
    ClampViewCenterOffset(axis);
}

void ClampViewCenterOffset(int axis) {
    if (axis < 0 || axis > 2) return;
    const double limit = WorldLimit, c = Centre(axis);
    // With limit 100 and centre 90, a pending 15 becomes 10, so the centre stops on the limit.
    if (c + Pending(axis) > limit) Pending(axis) = limit - c;
    if (c + Pending(axis) < -limit) Pending(axis) = -limit - c;
    if (ToolMode == 2) ShowViewCenterCoordinates(axis);
}
