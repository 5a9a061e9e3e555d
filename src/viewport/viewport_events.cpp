/*
 * Turns the window events of the viewports and the profile editor into redraws, new back buffers,
 * tool gestures and wheel steps. Two binding functions attach the handlers; painting, resizing and
 * mouse moves share one set. Presses and releases go on to ViewportMouseDown and ViewportMouseUp.
 * While a rubber band runs, a left release or a lost focus is just noted in
 * RubberBandReleasePending, and the first move handled after the band finishes the gesture. The
 * wheel handler chooses by the held keys between focal length, plane zoom and stepping the last
 * pick.
 */
#include "viewport/viewport_events.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/desk_hooks.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "generators/profile_editor.h"
#include "meshops/mesh_drag.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/mesh_tools.h"
#include "meshops/skin_editing.h"
#include "model/object_naming.h"
#include "model/scene_objects.h"
#include "model/sub_selection.h"
#include "platform/sys/memory.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "project/undo_stack.h"
#include "render/render_settings.h"
#include "tools/camera_drag.h"
#include "tools/camera_services.h"
#include "tools/pick_state.h"
#include "tools/rubber_band.h"
#include "tools/sub_element_pick.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/viewport_mouse_routing.h"
#include "ui/draw_pointer.h"
#include "ui/fields.h"
#include "ui/language_text.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr int kWheelMiddleButton = 16;
constexpr int kCameraDataTrack = 8;  // key mask of the camera's lens track

void ReleaseMouseCapture() {
    if (!MouseCaptured) return;
    plat::ReleaseCapture();
    MouseCaptured = 0;
}

void BindCommon(plat::WindowId window) {
    plat::Bind(window, plat::EventKind::Paint, [window](plat::Event&) {
        if (plat::WindowExists(window)) RepaintViewport(window);
    });
    plat::Bind(window, plat::EventKind::Resize, [window](plat::Event&) { ResizeViewport(window); });
    plat::Bind(window, plat::EventKind::MouseMove, [window](plat::Event& e) {
        // A rubber band polls the cursor itself.
        if (RubberBandRunning) return;
        ViewportMouseMove(window, e.shift, static_cast<float>(e.x), static_cast<float>(e.y));
        // The release that came while a band ran ends the gesture now.
        if (RubberBandReleasePending) {
            // Cleared before the call, so a move event raised inside ViewportMouseUp cannot end
            // the gesture twice.
            RubberBandReleasePending = 0;
            ViewportMouseUp(window);
        }
    });
}

// Both back buffers at the client size (3 bytes and one 32-bit depth a pixel), zero-filled;
// false (and none) when memory is short.
bool MakeBackBuffers(ViewportRecord& r) {
    // The old buffers are given up first, so that old and new need not fit in memory side by side.
    r.ColorBuffer.clear();
    r.ColorBuffer.shrink_to_fit();
    r.DepthBuffer.clear();
    r.DepthBuffer.shrink_to_fit();
    const std::size_t pixels = static_cast<std::size_t>(r.ClientWidth) * static_cast<std::size_t>(r.ClientHeight);
    // Seven bytes a pixel are three of colour and four of depth: a client area of 1000 by 800
    // needs 5,600,000 bytes. An empty client area needs none, passes the test and gets two empty
    // buffers.
    if (pixels * 7 > plat::FreePhysicalMemory()) return false;
    try {
        r.ColorBuffer.assign(pixels * 3, 0);
        r.DepthBuffer.assign(pixels, 0);
    } catch (const std::bad_alloc&) {
        // The depth buffer can fail after the colour buffer succeeded, so both are dropped and a
        // slot is not left with one of the two.
        r.ColorBuffer.clear();
        r.ColorBuffer.shrink_to_fit();
        r.DepthBuffer.clear();
        r.DepthBuffer.shrink_to_fit();
        return false;
    }
    return true;
}

// The focal length of the camera view, one undo step per notch while the key tables have room.
void WheelCameraFocus(int step) {
    // Key room is asked for before the focus changes. Without it the lens, the keys and the undo
    // stack all stay as they were.
    EnsureKeyRoomForHierarchy(CameraObject, kCameraDataTrack);
    if (KeyCapacityOk) {
        CameraFocus += FocalWheelStep * step;
        // The focus is held within 1 to 5000 before it is written into the keys. With a
        // FocalWheelStep of 5, a focus of 3 and a step of -1 give -2, which becomes 1.
        if (CameraFocus < 1) CameraFocus = 1;
        if (CameraFocus > 5000) CameraFocus = 5000;
        SetCameraKeys(kCameraDataTrack);
        InteractiveRedraw = 255;
        RedrawAfterCameraChange();
        InteractiveRedraw = 0;
        PushUndoStep(CommonText.size() > 20 ? CommonText[20] : std::string());
    }
    // Outside the capacity test, so the field shows the focus in force even when the notch was
    // refused.
    if (ToolMode == 6 && CameraFocusField > 0) SetFieldText(CameraFocusField, CameraFocusText(CameraFocus));
}

// The zoom of every plane view: one entry of the zoom list further; nothing at either end.
void WheelPlaneZoom(int step) {
    if (ZoomCombo == 0) return;
    const int index = plat::GetListIndex(ZoomCombo);
    // CurrentCount keeps the wanted entry unclamped, and target is the entry really taken. In a
    // list of 10 with index 9 chosen, a step of 1 wants 10, is held at 9 and ends the call before
    // any redraw.
    CurrentCount = index + step;
    int target = CurrentCount < 0 ? 0 : CurrentCount;
    target = std::min(target, plat::ListCount(ZoomCombo) - 1);
    if (target == index) return;
    plat::SetListIndex(ZoomCombo, target);
    // atof reads the leading number and stops at the first character that does not fit, so an
    // entry reading 150% gives a zoom of 1.5.
    Zoom = std::atof(plat::GetListText(ZoomCombo).c_str()) / 100.0;
    MarkAndRedrawPlaneViewports();
}

// The middle button held alone: the last point or facet pick steps to the next candidate along
// the view.
void WheelPickStep(int delta) {
    const bool pickMode = ToolMode == 1 || ToolMode == 3 || ToolMode == 4 || ToolMode == 7 ||
                          (ToolMode == 10 && SkinMode == 1 && SkinEditKind > 0);
    if (!pickMode || (LastPickedPoint == 0 && LastPickedFacet == 0)) return;
    // The step follows the view type of the last pick, whichever viewport the wheel was turned
    // over.
    PickViewType = LastPickViewType;
    WheelStepDirection = delta > 0 ? 1 : delta < 0 ? -1 : 0;
    PickStepByWheel = 255;
    const int s = LastPickDepthSign;
    if (LastPickSelects == 1) {
        if (LastPickedPoint != 0)
            PickNearestPoint(255, s, 0, 0);
        else
            PickNearestFacet(255, s, LastPickU, LastPickV);
    } else {
        if (LastPickedPoint != 0)
            DeselectNearestPoint(s, 0, 0);
        else
            DeselectNearestFacet(s, LastPickU, LastPickV);
    }
    PickStepByWheel = 0;
    // ViewportMouseWheel cleared DialogModified before coming here, so a zero means the step
    // changed nothing and the tool update and redraw can be skipped.
    if (!DialogModified) return;
    ToolStateDirty = 255;
    switch (ToolMode) {
        case 1:
            UpdateMoveTool();
            break;
        case 3:
            UpdateScaleTool();
            break;
        case 4:
            UpdateRotateTool();
            break;
        case 7:
            UpdateMeshEditTool();
            break;
        case 10:
            // The picked point takes the current weight, as a band gives it.
            SyncNewPointWeights();
            AssignSelectedSkinPoints();
            break;
        default:
            break;
    }
    MarkAndRedrawPlaneViewports();
}

}  // namespace

void BindViewportWindowEvents(plat::WindowId window) {
    BindCommon(window);
    plat::Bind(window, plat::EventKind::Close, [](plat::Event& e) {
        // Cancelling keeps the window alive through its own close event; the closing itself is
        // left to the posted command.
        e.cancel = true;
        RequestCloseViewport();
    });
    plat::Bind(window, plat::EventKind::GotFocus, [window](plat::Event&) { ActivateViewport(window); });
    plat::Bind(window, plat::EventKind::LostFocus, [window](plat::Event&) {
        ViewportHasFocus = 0;
        // A message box or another window took the focus mid-gesture: the gesture ends as if
        // the left button had been released.
        if (RubberBandRunning)
            RubberBandReleasePending = 255;
        else if (ObjectDragPending || SubObjectDragPending)
            ViewportMouseUp(window);
    });
    plat::Bind(window, plat::EventKind::MouseDown, [window](plat::Event& e) {
        // Asked for before the press is handled; the GotFocus handler is what makes this window
        // the active viewport.
        if (!ViewportHasFocus) plat::SetFocus(window);
        ViewportMouseDown(window, e.button, e.shift, static_cast<float>(e.x), static_cast<float>(e.y));
    });
    plat::Bind(window, plat::EventKind::MouseUp, [window](plat::Event& e) {
        ReleaseMouseCapture();
        if (RubberBandRunning) {
            // The band ends with the buttons; the release is handled after it.
            if (e.button == plat::kLeftButton) RubberBandReleasePending = 255;
            return;
        }
        if (e.button == plat::kLeftButton) ViewportMouseUp(window);
        if (e.button == plat::kRightButton) CallDeskHook(DeskHooks.ShowViewportContextMenu, window);
    });
    plat::Bind(window, plat::EventKind::MouseWheel,
               [window](plat::Event& e) { ViewportMouseWheel(window, e.keys, e.delta); });
}

void BindProfileWindowEvents(plat::WindowId window) {
    BindCommon(window);
    plat::Bind(window, plat::EventKind::MouseDown, [window](plat::Event& e) {
        ViewportMouseDown(window, e.button, e.shift, static_cast<float>(e.x), static_cast<float>(e.y));
    });
    plat::Bind(window, plat::EventKind::MouseUp, [window](plat::Event& e) {
        ReleaseMouseCapture();
        if (e.button == plat::kLeftButton) ViewportMouseUp(window);
    });
}

void RepaintViewport(plat::WindowId window) {
    if (ViewportWindowsOpening) return;
    RedrawViewport(window);
    if (RenderRunning) ViewportRepaintPending = 255;
}

void ResizeViewport(plat::WindowId window) {
    // In the profile editor's modes the one buffer to remake is the editor's, and the viewport
    // slots keep their recorded sizes.
    if (IsProfileEditorMode(ToolMode)) {
        RemakeProfileBackBuffer();
        return;
    }
    const int s = ViewportIndexOfWindow(window);
    if (s == 0) return;
    ViewportRecord& r = ViewportRecordTable[static_cast<std::size_t>(s)];
    const plat::Rect client = plat::GetClientRect(window);
    r.ClientWidth = client.Width();
    r.ClientHeight = client.Height();
    MakeBackBuffers(r);
    ViewportDirty[static_cast<std::size_t>(s)] = true;
}

void ActivateViewport(plat::WindowId window) {
    ViewportHasFocus = 255;
    if (IsProfileEditorMode(ToolMode) || window == ActiveViewportWindow) return;
    CallDeskHook(DeskHooks.CheckViewportMenuItems, window);
    ActiveViewportWindow = window;
}

void RequestCloseViewport() {
    MenuCommandWaiting = 255;
    PendingCommand = CommandCloseViewport;
}

void ViewportMouseWheel(plat::WindowId window, int keys, int delta) {
    const int slot = ViewportIndexOfWindow(window);
    DialogModified = 0;
    // Turning the wheel away from the user zooms out.
    const int step = delta > 0 ? -1 : delta < 0 ? 1 : 0;
    if (keys == 0 && !IsProfileEditorMode(ToolMode)) {
        if (slot == 0) return;
        if (ViewportRecordTable[static_cast<std::size_t>(slot)].ViewType == 0)
            WheelCameraFocus(step);
        else
            WheelPlaneZoom(step);
        return;
    }
    // The whole key mask is compared: the middle button with Ctrl gives 24 and does nothing, as
    // does a wheel turned alone in a profile editor mode, which arrives here with 0.
    if (keys == kWheelMiddleButton) WheelPickStep(delta);
}
