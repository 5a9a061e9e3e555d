#pragma once
// Mouse state shared by the viewport and tree mouse routines, and the routing of presses, moves
// and releases in the viewport windows to the running tool.
// Stand-in: the routing routines do nothing yet; the two flags are kept.
#include <cstdint>

#include "platform/ui/ui_types.h"

// Kind of the current mouse gesture from the modifier keys: 0 none, 1 Shift, 4 Ctrl,
// 2 Shift with Ctrl (or Ctrl with Alt on points), 6 Alt.
inline std::int16_t SelectionModifier = 0;
// A window of the program holds the mouse capture; the release events give it back.
inline std::uint8_t MouseCaptured = 0;

// A press, a move and a release in a viewport window (client coordinates; shift: 1 Shift,
// 2 Ctrl, 4 Alt).
void ViewportMouseDown(plat::WindowId window, int button, int shift, int x, int y);
void ViewportMouseMove(plat::WindowId window, int shift, int x, int y);
void ViewportMouseUp(plat::WindowId window);
// The wheel in a viewport window: zoom, focal length or a pick step (keys: 1 left, 2 right,
// 4 Shift, 8 Ctrl, 16 middle).
void ViewportMouseWheel(plat::WindowId window, int keys, int delta);
// The right-button menu of a viewport window.
void ShowViewportContextMenu(plat::WindowId window);
