#include "viewport/viewport_redraw.h"

#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "generators/profile_drawing.h"
#include "generators/profile_editor.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/ui/window.h"
#include "tools/tool_services.h"
#include "ui/draw_pointer.h"
#include "viewport/viewport_draw.h"

namespace {

template <class F>
void ForEachSlot(F f) {
    for (int s = 1; s <= ViewportCount; ++s) f(s);
}

void SetBit(int slot, bool flag) { ViewportDirty[slot] = flag; }

}  // namespace

int ViewportIndexOfWindow(plat::WindowId window) {
    if (window == 0) return 0;
    for (int s = 1; s <= ViewportCount; ++s)
        if (ViewportRecordTable[s].Window == window) return s;
    return 0;
}

void RedrawViewport(plat::WindowId window) {
    if (SpecialCursorShown == 1 && !InteractiveRedraw) SetMousePointer(0);
    switch (ToolMode) {
    case 1: case 2: case 3: case 4: case 6: case 7: case 9: case 10:
        if (!ViewportRedrawSuspended && !OtherViewportMaximized(window)) DrawViewport(window);
        break;
    case 5: case 8:
        if (window != 0 && window == ProfileWindowHandle) DrawProfileEditor();
        break;
    default:
        break;
    }
}

void RedrawAllViewports() {
    ForEachSlot([](int s) { RedrawViewport(ViewportRecordTable[s].Window); });
}

void RedrawPlaneViewports() {
    ForEachSlot([](int s) {
        if (IsPlaneView(s)) RedrawViewport(ViewportRecordTable[s].Window);
    });
}

void RedrawCleanPlaneViewports() {
    ForEachSlot([](int s) {
        if (IsPlaneView(s) && !ViewportDirty[s]) RedrawViewport(ViewportRecordTable[s].Window);
    });
}

void RedrawAfterCameraChange() {
    ForEachSlot([](int s) {
        if (!IsPlaneView(s)) SetBit(s, true);
    });
    const bool cameraShown = CameraObject > 0 && ObjectVisible(ObjectGroup, CameraObject) == 1;
    ForEachSlot([cameraShown](int s) {
        if (cameraShown || !IsPlaneView(s)) RedrawViewport(ViewportRecordTable[s].Window);
    });
}

void MarkAndRedrawPlaneViewports() {
    ForEachSlot([](int s) {
        if (!IsPlaneView(s)) return;
        SetBit(s, true);
        RedrawViewport(ViewportRecordTable[s].Window);
    });
}

void MarkNormalsViewportsDirty() {
    ForEachSlot([](int s) {
        if (ViewportRecordTable[s].Normals) SetBit(s, true);
    });
}

void PostPaintToDirtyViewports() {
    ForEachSlot([](int s) {
        const plat::WindowId w = ViewportRecordTable[s].Window;
        if (ViewportDirty[s] && plat::WindowExists(w)) plat::InvalidateRect(w, nullptr, false);
    });
}

void SetAllViewportsDirty(bool flag) {
    ForEachSlot([flag](int s) { SetBit(s, flag); });
}

void SetPlaneViewportsDirty(bool flag) {
    ForEachSlot([flag](int s) {
        if (IsPlaneView(s)) SetBit(s, flag);
    });
}

bool AnyViewportDirty() {
    for (int s = 1; s <= ViewportCount; ++s)
        if (ViewportDirty[s]) return true;
    return false;
}

bool OtherViewportMaximized(plat::WindowId window) {
    for (int s = 1; s <= ViewportCount; ++s) {
        const plat::WindowId w = ViewportRecordTable[s].Window;
        if (w != 0 && plat::IsMaximized(w)) return w != window;
    }
    return false;
}
