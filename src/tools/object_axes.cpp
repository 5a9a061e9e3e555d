// The move of the current object's axis frame by typed values.
#include "tools/object_axes.h"

#include <cmath>

#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "model/call_record.h"
#include "model/scene_tables.h"
#include "shell/viewport_mouse.h"
#include "shell/viewport_redraw.h"
#include "tools/selection_box.h"
#include "tools/tool_choices.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/messages.h"

namespace {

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
        RecordStandInCall("MoveObjectAxes", field);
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
    for (int p = 0; p <= 6; ++p)
        for (int a = 0; a < 3; ++a) ObjectFrame(n, p, a) += d[a];
    ShowSelectionCoordinates(3);
    RedrawPlaneViewports();
    const std::int32_t forced = ForceTracks;
    ForceTracks = 0;
    SetKeyAtCurrentFrame(n, 1, true);
    ForceTracks = forced;
}
