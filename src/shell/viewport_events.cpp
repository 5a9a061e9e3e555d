/*
 * Connects viewport and profile windows to their handlers. Mouse events pass on to the mouse
 * routing, while paint, resize and focus are handled here through the shared viewport table and
 * flags. Resizing replaces a viewport's buffers and marks it dirty, and closing only posts a
 * command, so the window outlives its own event.
 */
#include "shell/viewport_events.h"

#include "generators/profile_editor.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "render/render_settings.h"
#include "shell/command_ids.h"
#include "shell/main_menu.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/tool_mode.h"
#include "shell/viewport_layout.h"
#include "shell/viewport_mouse.h"
#include "shell/viewport_redraw.h"

namespace {

void ReleaseMouseCapture() {
    if (!MouseCaptured) return;
    plat::ReleaseCapture();
    MouseCaptured = 0;
}

void BindCommon(plat::WindowId window) {
    plat::Bind(window, plat::EventKind::Paint, [window](plat::Event&) {
        // A paint may be delivered after its window has gone.
        if (plat::WindowExists(window)) RepaintViewport(window);
    });
    plat::Bind(window, plat::EventKind::Resize, [window](plat::Event&) { ResizeViewport(window); });
}

void BindViewportMouseMove(plat::WindowId window) {
    plat::Bind(window, plat::EventKind::MouseMove,
               [window](plat::Event& e) { ViewportMouseMove(window, e.shift, e.x, e.y); });
}

}  // namespace

void BindViewportWindowEvents(plat::WindowId window) {
    BindCommon(window);
    BindViewportMouseMove(window);
    plat::Bind(window, plat::EventKind::Close, [](plat::Event& e) {
        // Cancelling keeps the window alive until the posted command is carried out.
        e.cancel = true;
        RequestCloseViewport();
    });
    plat::Bind(window, plat::EventKind::GotFocus, [window](plat::Event&) { ActivateViewport(window); });
    plat::Bind(window, plat::EventKind::LostFocus, [](plat::Event&) { ViewportHasFocus = 0; });
    plat::Bind(window, plat::EventKind::MouseDown, [window](plat::Event& e) {
        // Asking for the focus leads through GotFocus to ActivateViewport, so a click also
        // activates the viewport.
        if (!ViewportHasFocus) plat::SetFocus(window);
        ViewportMouseDown(window, e.button, e.shift, e.x, e.y);
    });
    plat::Bind(window, plat::EventKind::MouseUp, [window](plat::Event& e) {
        // Capture ends for any button, before the release is handled or the context menu opens.
        ReleaseMouseCapture();
        if (e.button == plat::kLeftButton) ViewportMouseUp(window);
        if (e.button == plat::kRightButton) ShowViewportContextMenu(window);
    });
    plat::Bind(window, plat::EventKind::MouseWheel,
               [window](plat::Event& e) { ViewportMouseWheel(window, e.keys, e.delta); });
}

// A right-button release opens no menu here, unlike in a viewport window.
void BindProfileWindowEvents(plat::WindowId window) {
    BindCommon(window);
    plat::Bind(window, plat::EventKind::MouseDown,
               [window](plat::Event& e) { ViewportMouseDown(window, e.button, e.shift, e.x, e.y); });
    plat::Bind(window, plat::EventKind::MouseUp, [window](plat::Event& e) {
        ReleaseMouseCapture();
        if (e.button == plat::kLeftButton) ViewportMouseUp(window);
    });
    plat::Bind(window, plat::EventKind::MouseMove,
               [window](plat::Event& e) { ViewportMouseMove(window, e.shift, e.x, e.y); });
}

void RepaintViewport(plat::WindowId window) {
    if (ViewportWindowsOpening) return;
    RedrawViewport(window);
    // A paint during a render is also noted in this flag.
    if (RenderRunning) ViewportRepaintPending = 255;
}

void ResizeViewport(plat::WindowId window) {
    if (IsProfileEditorMode(ToolMode)) return;  // the profile editor keeps no buffer of its own here
    const int s = ViewportIndexOfWindow(window);
    // Slot 0 means the window is not in the viewport table.
    if (s == 0) return;
    ViewportRecord& r = ViewportRecordTable[s];
    const plat::Rect client = plat::GetClientRect(window);
    r.ClientWidth = client.Width();
    r.ClientHeight = client.Height();
    // Three values per pixel: 800 x 600 needs 1,440,000. The cast comes first so that the product
    // is computed in size_t and not in int.
    r.ColorBuffer.assign(static_cast<std::size_t>(r.ClientWidth) * r.ClientHeight * 3, 0);
    r.DepthBuffer.assign(static_cast<std::size_t>(r.ClientWidth) * r.ClientHeight, 0);
    // Both buffers were just zeroed, so the scene has to be drawn again.
    ViewportDirty[s] = true;
}

void ActivateViewport(plat::WindowId window) {
    // Set before the early return, because the active viewport can regain the focus without any
    // change of window.
    ViewportHasFocus = 255;
    if (IsProfileEditorMode(ToolMode) || window == ActiveViewportWindow) return;
    CheckViewportMenuItems(window);
    ActiveViewportWindow = window;
}

void RequestCloseViewport() {
    // The flag and the command belong together: the running loop picks up the close later.
    MenuCommandWaiting = 255;
    PendingCommand = CommandCloseViewport;
}
