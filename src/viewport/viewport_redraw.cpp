/*
 * Decides which viewports are drawn, and whether at once or through a paint message. A dirty bit
 * marks a view whose kept picture is out of date; the routines here set the bits and draw through
 * RedrawViewport, which picks the viewport or the profile drawing by ToolMode. A drag step may
 * spare plane views: the moved objects are gathered and tested, the plane views are culled against
 * them, and MoversShown carries the result to the next step. StartDragRedraw has to clear that
 * memory when a drag begins.
 */
#include "viewport/viewport_redraw.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "generators/profile_drawing.h"
#include "generators/profile_editor.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "platform/ui/window.h"
#include "tools/rotation_apply.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/draw_pointer.h"
#include "viewport/plane_view.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"

namespace {

template <class F>
void ForEachSlot(F f) {
    for (int s = 1; s <= ViewportCount; ++s) f(s);
}

void SetBit(int slot, bool flag) { ViewportDirty[slot] = flag; }

// The objects a drag step moved: the first of them (0 when none) and whether all are plain meshes.
struct Movers {
    int first = 0;
    // Meaningful only when first is not 0: with no mover it stays true, so PlainStep tests first
    // as well.
    bool plain = true;
};

bool PlainMover(int n) {
    const ObjectRecord& rec = ObjectRecordTable[static_cast<std::size_t>(n)];
    const bool deformed = static_cast<std::size_t>(n) < ObjectDeformed.size() && ObjectDeformed[static_cast<std::size_t>(n)] != 0;
    return ObjectKind[n] == KindMesh && rec.BoneKind == 0 && rec.CarriesBones == 0 && n != CameraObject && !deformed;
}

Movers StepMovers() {
    Movers m;
    // ObjectDirty may be shorter than the object count; when it is empty, last is -1 and no object
    // is looked at.
    const int last = std::min<int>(ObjectCount, static_cast<int>(ObjectDirty.size()) - 1);
    for (int n = 1; n <= last; ++n) {
        if (ObjectDirty[static_cast<std::size_t>(n)] == 0) continue;
        if (m.first == 0) m.first = n;
        m.plain = m.plain && PlainMover(n);
    }
    return m;
}

bool PlainStep(const Movers& m) {
    return m.first != 0 && m.plain && CurrentFrame == 0 && GeometryMoved == 0 && !CameraMoveActive && OpenGLOn == 0;
}

// Per slot, whether a mover was in view at the drag's last step (unknown before its first).
bool MoversShownKnown[11] = {};
bool MoversShown[11] = {};

// True when the view's own cull puts a mover in plane view slot s.
bool MoverInPlaneView(int s) {
    const ViewportRecord& r = ViewportRecordTable[static_cast<std::size_t>(s)];
    const plat::WindowId w = r.Window;
    // Without a window nothing can be ruled out, so the answer that makes the caller redraw is
    // given.
    if (w == 0 || !plat::WindowExists(w)) return true;
    const plat::Rect c = plat::GetClientRect(w);
    const int savedViewport = CurrentViewport, savedType = CurrentViewType;
    const int savedRect[4] = {ViewRectLeft[s], ViewRectTop[s], ViewRectRight[s], ViewRectBottom[s]};
    double savedWorld[4];
    std::copy(std::begin(ViewWorldRect), std::end(ViewWorldRect), savedWorld);
    // The shared rectangle is inclusive: a client area 800 wide gives a right edge of 799.
    // ComputeViewWorldRect takes no arguments, so rectangle, slot and view type must be set before
    // it runs.
    ViewRectLeft[s] = c.left, ViewRectTop[s] = c.top, ViewRectRight[s] = c.right - 1, ViewRectBottom[s] = c.bottom - 1;
    CurrentViewport = s;
    CurrentViewType = r.ViewType;
    ComputeViewWorldRect();
    bool shown = false;
    const int last = std::min<int>({ObjectCount, static_cast<int>(ObjectDirty.size()) - 1,
                                    static_cast<int>(ObjectFrustumCode.size()) - 1});
    for (int n = 1; n <= last && !shown; ++n) {
        if (ObjectDirty[static_cast<std::size_t>(n)] == 0) continue;
        const std::uint8_t code = ObjectFrustumCode[static_cast<std::size_t>(n)];
        // The code is zeroed before the cull, so a non-zero value afterwards comes from this view.
        // The old code is put back before the loop can stop.
        ObjectFrustumCode[static_cast<std::size_t>(n)] = 0;
        CullObjectToPlaneView(n, r.ViewType);
        shown = ObjectFrustumCode[static_cast<std::size_t>(n)] != 0;
        ObjectFrustumCode[static_cast<std::size_t>(n)] = code;
    }
    ViewRectLeft[s] = savedRect[0], ViewRectTop[s] = savedRect[1], ViewRectRight[s] = savedRect[2];
    ViewRectBottom[s] = savedRect[3];
    std::copy(std::begin(savedWorld), std::end(savedWorld), std::begin(ViewWorldRect));
    CurrentViewport = savedViewport;
    CurrentViewType = static_cast<std::int16_t>(savedType);
    return shown;
}

}  // namespace

int ViewportIndexOfWindow(plat::WindowId window) {
    // Zero stands for no window in the table, so it must not be searched for.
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

void StartDragRedraw() {
    std::fill(std::begin(MoversShownKnown), std::end(MoversShownKnown), false);
    DropKeptViewPictures();
}

void RedrawAfterDragStep() {
    const Movers m = StepMovers();
    if (!DragStepShortcuts || !PlainStep(m)) {
        // A step that is not plain also forgets what earlier steps remembered, so the next plain
        // one starts with every view unknown.
        StartDragRedraw();
        SetAllViewportsDirty(true);
        RedrawAllViewports();
        return;
    }
    ForEachSlot([](int s) {
        // Camera views and slots beyond the arrays' last index, 10, are marked at each step.
        if (!IsPlaneView(s) || s >= static_cast<int>(std::size(MoversShown))) {
            SetBit(s, true);
            return;
        }
        const bool shown = MoverInPlaneView(s);
        // A view is marked when its state is unknown, when a mover must be erased from it or when
        // one must be drawn. If a mover leaves after step 1, step 2 still marks the view to wipe
        // it out, and step 3 finds both flags false and leaves the bit alone.
        if (!MoversShownKnown[s] || MoversShown[s] || shown) SetBit(s, true);
        MoversShownKnown[s] = true;
        MoversShown[s] = shown;
    });
    DragRedrawFirstObject = m.first;
    RedrawAllViewports();
    DragRedrawFirstObject = 0;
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
        // The bit goes up before the draw, because a clean view may be shown from its kept
        // picture.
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
        // The window's paint handler, RepaintViewport, does the drawing when the message arrives.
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
        // The first maximised slot decides. With slots 2 and 5 maximised, the window of slot 5
        // gets true and that of slot 2 false.
        if (w != 0 && plat::IsMaximized(w)) return w != window;
    }
    return false;
}
