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
// Gesture state of the viewport mouse routing, shared with the right-button menu.
// Stand-in: declared here for the menu; the routing that sets them lands with its own work.
inline std::uint8_t ObjectDragPending = 0;     // a left press began a gesture on whole objects
inline std::uint8_t SubObjectDragPending = 0;  // ... on points or facets
inline std::uint8_t DragInProgress = 0;        // the pointer moved with the gesture
inline std::uint8_t DragFirstStep = 0;         // a drag handler takes its start values when set
inline std::uint8_t DragRefused = 0;           // a drag handler refused the drag with a message
inline std::uint8_t TwoButtonPan = 0;          // both buttons are down: moves pan the view
inline std::uint8_t ContextMenuBlocked = 0;    // the right release that ends a pan opens no menu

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
