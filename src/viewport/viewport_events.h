#pragma once
// The events of the viewport windows Win_11 .. Win_20 and of the profile editor's Win_3:
// painting from the back buffer, a new client size, the focus, the close box and the wheel.
// Presses, moves and releases go to the viewport mouse routing (tools/viewport_mouse_routing.h).
#include <cstdint>

#include "platform/ui/ui_types.h"

inline std::uint8_t ViewportHasFocus = 0;  // a viewport window holds the keyboard focus
inline std::int32_t CurrentCount = 0;      // shared scratch counter; the wheel's wanted zoom entry

// Binds the event procedures of a viewport window (and of Win_3, which has no close, focus or
// wheel events).
void BindViewportWindowEvents(plat::WindowId window);
void BindProfileWindowEvents(plat::WindowId window);

// Redraws the window from its back buffer (nothing while windows are being made).
void RepaintViewport(plat::WindowId window);
// Records the new client size and makes the back buffers again. When memory for them cannot be
// had the slot keeps no buffers and its dirty bit, and the next resize tries again.
void ResizeViewport(plat::WindowId window);
// Makes the window the active viewport.
void ActivateViewport(plat::WindowId window);
// Posts the close-window command for the running loop.
void RequestCloseViewport();
// The wheel (keys: 1 left, 2 right, 4 Shift, 8 Ctrl, 16 middle; delta > 0 away from the user):
// alone it zooms the plane views or changes the camera's focal length; with only the middle
// button held it steps the last point or facet pick along the view.
void ViewportMouseWheel(plat::WindowId window, int keys, int delta);
