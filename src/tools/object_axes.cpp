// The move of the current object's axis frame by typed values and by dragging.
#include "tools/object_axes.h"

#include <cmath>
#include <cstddef>

#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "desk/tool_bars.h"
#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "model/scene_tables.h"
#include "platform/sys/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "tools/move_drag.h"
#include "tools/rubber_band.h"
#include "tools/selection_box.h"
#include "tools/snapping.h"
#include "tools/tool_choices.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/draw_pointer.h"
#include "ui/messages.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr std::int64_t kAxisDragTurnMs = 5;

bool KeepsItsAxes(int n) {
    const ObjectRecord& r = ObjectRecordTable[static_cast<std::size_t>(n)];
    return r.BoneKind != 0 || r.IsFire != 0 || r.HelperObject != 0 || ObjectKind[n] == KindCamera ||
           ObjectKind[n] == KindLight;
}

bool IsAnimated(int n) {
    if (TrackKeyCount.Empty()) return false;
    for (int t : {0, 1, 2, 4})
        if (TrackKeyCount(n - 1, t) > 0) return true;
    return false;
}

void Refuse() {
    DragRefused = 255;
    ShowSelectionCoordinates(3);
}

void ShiftFrame(int n, const double* d) {
    for (int p = 0; p <= 6; ++p)
        for (int a = 0; a < 3; ++a) ObjectFrame(n, p, a) += d[a];
}

// One turn's mouse step of the axis drag: along the object's axes or the view plane, snapped
// while snapping is on; the whole frame moves.
void AxisDragStep(int n, int viewType, std::int16_t previousX, std::int16_t previousY) {
    if (Zoom == 0) return;
    const double dx = (MouseX - previousX) / Zoom, dy = (previousY - MouseY) / Zoom;
    double d[3];
    MoveStepOffset(viewType, dx, dy, ObjectAxesMode == 1, false, n, d);
    if (SnapOn) {
        SnapDragOffsetX += d[0], SnapDragOffsetY += d[1], SnapDragOffsetZ += d[2];
        SnapReferenceKind = 4;
        SnapDraggedPoint(viewType, d[0], d[1], d[2]);
    }
    ShiftFrame(n, d);
    ShowSelectionCoordinates(3);
    RedrawPlaneViewports();
}

// The axis drag runs in a loop of its own until no mouse button is held, polling the cursor and
// letting the window system handle its events with a short sleep each turn. Meanwhile the
// viewport windows leave the moves and the release to it, as they do for a rubber band; the
// release is handled once the loop has ended.
void DragAxes(plat::WindowId window, int n) {
    CurrentViewport = ViewportIndexOfWindow(window);
    const int viewType =
        IsPlaneView(CurrentViewport) ? ViewportRecordTable[static_cast<std::size_t>(CurrentViewport)].ViewType : 0;
    if (SnapOn) {
        SnapReferenceKind = 4;
        StartSnapReference();
        SnapDragOffsetX = SnapDragOffsetY = SnapDragOffsetZ = 0;
    }
    RubberBandRunning = 255;
    std::int16_t previousX = MouseX, previousY = MouseY;
    bool held = true;
    for (;;) {
        if (MouseX != previousX || MouseY != previousY) AxisDragStep(n, viewType, previousX, previousY);
        previousX = MouseX, previousY = MouseY;
        if (!held) break;
        plat::DoEvents();
        held = plat::MouseButtons() != 0 && plat::WindowExists(window);
        if (held) plat::Sleep(kAxisDragTurnMs);
        if (plat::WindowExists(window)) CursorInWindow(window, MouseX, MouseY);
    }
    RubberBandRunning = 0;
}

void KeyFramePosition(int n) {
    const std::int32_t forced = ForceTracks;
    ForceTracks = 0;
    SetKeyAtCurrentFrame(n, 1, true);
    ForceTracks = forced;
}

}  // namespace

void MoveObjectAxes(plat::WindowId window, int field, double x, double y, double z) {
    const int n = CurrentObject.empty() ? 0 : CurrentObject[static_cast<std::size_t>(ObjectGroup)];
    if (n <= 0) return;
    if (KeepsItsAxes(n)) {
        QueueNotMovableMessage(1);
        Refuse();
        return;
    }
    if (IsAnimated(n) && AxisMoveAnimatedWarning) {
        QueueMessage263();
        AxisMoveAnimatedWarning = 0;
        Refuse();
        return;
    }
    if (window != 0) {
        DragAxes(window, n);
        KeyFramePosition(n);
        return;
    }
    double d[3] = {x - ObjectFrame(n, 6, 0), y - ObjectFrame(n, 6, 1), z - ObjectFrame(n, 6, 2)};
    const int axis = field == 23 ? 0 : field == 25 ? 1 : field == 31 ? 2 : -1;
    if (axis >= 0 && ObjectAxesMode == 1 && (ControlPartHit == 0 || ControlPartHit == 2)) {
        double dir[3];
        double len = 0;
        for (int a = 0; a < 3; ++a) {
            dir[a] = ObjectFrame(n, 6, a) - ObjectFrame(n, 2 * axis, a);
            len += dir[a] * dir[a];
        }
        len = std::sqrt(len);
        const double along = d[axis];
        for (int a = 0; a < 3; ++a) d[a] = len > 0 ? dir[a] / len * along : 0;
    }
    ShiftFrame(n, d);
    ShowSelectionCoordinates(3);
    RedrawPlaneViewports();
    KeyFramePosition(n);
}
