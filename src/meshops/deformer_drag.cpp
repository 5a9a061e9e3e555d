// The deformer's drag in a plane viewport: the mouse step changes the value of the page shown.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "animation/track_services.h"
#include "desk/viewport_mouse.h"
#include "meshops/deformer_panel.h"
#include "meshops/deformer_tool.h"
#include "meshops/mesh_drag.h"
#include "model/object_columns.h"
#include "tools/selection_box.h"
#include "tools/tool_drag.h"
#include "ui/draw_pointer.h"
#include "ui/vector_angles.h"

namespace {

constexpr std::int32_t DeformTrack = 32;
// A drag of 100 pixels changes bend or curve by 1.0; twist takes one whole degree per pixel
// instead.
constexpr double ValuePerPixel = 0.01;

// The step in pixels: the horizontal one (right positive) when it is the larger, else the
// vertical one (up positive).
int DominantStep() {
    const int dx = MouseX - DragPreviousX;
    const int dy = DragPreviousY - MouseY;
    // Equal distances go to the vertical step: dx 3 with dy -3 gives -3.
    return std::abs(dy) < std::abs(dx) ? dx : dy;
}

void ChangeValue(DeformerRecord& d, int step) {
    switch (DeformDragKind) {
        case 0:
            // Held at the limits: 0.98 with a step of 5 would be 1.03 and becomes 1.0.
            d.BendScale = static_cast<float>(std::clamp(d.BendScale + ValuePerPixel * step, -1.0, 1.0));
            break;
        case 1:
            d.TwistAngle = static_cast<float>(WrapAngleDegrees(d.TwistAngle + static_cast<double>(step)));
            break;
        case 2:
            d.CurveScale = static_cast<float>(std::clamp(d.CurveScale + ValuePerPixel * step, 0.01, 99.99));
            break;
        default:
            break;
    }
}

}  // namespace

void DragInDeformerTool(plat::WindowId) {
    if (DeformerObject == 0 || !ObjectDragPending || SelectionExists == 0) return;
    // The first call of a drag only notes the mouse position below; values change from the second
    // call on, when there is a previous position to measure from.
    if (DragInProgress) {
        const int step = DominantStep();
        // Saved once per drag and before the change, so a world-limit failure at any later step
        // goes back to the value from before the drag.
        if (DragFirstStep) SaveDeformerValues();
        ChangeValue(DeformerRecordTable[static_cast<std::size_t>(DeformerObject)], step);
        ShowDeformerValue();
        if (DragFirstStep) {
            DragFirstStep = 0;
            EnsureKeyRoomForObject(DeformerObject, DeformTrack);
        }
        // Tested at each step, although room is asked for only at the first.
        if (KeyCapacityOk) {
            ShowDeformationsAgain();
            InteractiveRedraw = 1;
            RedeformCurrentHierarchy(true);
            InteractiveRedraw = 0;
        }
    }
    DragInProgress = 255;
    DragPreviousX = MouseX;
    DragPreviousY = MouseY;
}
