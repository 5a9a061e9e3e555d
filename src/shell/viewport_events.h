#pragma once
// The events of the viewport windows Win_11 .. Win_20: painting from the back buffer, a new
// client size, the focus and the close box. Mouse presses, moves, releases and the wheel are
// bound here and forwarded to the viewport mouse routing (shell/viewport_mouse.h).
#include <cstdint>

#include "platform/ui/ui_types.h"

inline std::uint8_t ViewportHasFocus = 0;  // a viewport window holds the keyboard focus

// Binds the event procedures of a viewport window (and of Win_3, which has no close, focus or
// wheel events).
void BindViewportWindowEvents(plat::WindowId window);
void BindProfileWindowEvents(plat::WindowId window);

// Redraws the window from its back buffer (nothing while windows are being made).
void RepaintViewport(plat::WindowId window);
// Records the new client size and makes the back buffers again.
void ResizeViewport(plat::WindowId window);
// Makes the window the active viewport.
void ActivateViewport(plat::WindowId window);
// Posts the close-window command for the running loop.
void RequestCloseViewport();
