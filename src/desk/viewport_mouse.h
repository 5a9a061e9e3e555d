#pragma once
// Mouse state shared by the viewport and tree mouse routines and the tools' drag handlers: the
// gesture in progress, where it began, and the undo step it names. The routing of presses,
// moves and releases to the running tool is tools/viewport_mouse_routing.h.
#include <cstdint>
#include <string>

#include "ui/mouse_state.h"  // SelectionModifier, MouseCaptured

// The gesture, one for all viewport windows (flags: 255 set, 0 clear).
inline std::uint8_t ObjectDragPending = 0;            // a gesture on whole objects (or a profile point)
inline std::uint8_t SubObjectDragPending = 0;         // a gesture on points or facets
inline std::uint8_t DragInProgress = 0;               // the pointer has moved with the gesture
inline std::uint8_t DragFirstStep = 0;                // the next handler call takes its start values
inline std::uint8_t DragRefused = 0;                  // a handler refused the drag: no undo step
inline std::uint8_t TwoButtonPan = 0;                 // both buttons are down: moves pan the view
inline std::uint8_t ContextMenuBlocked = 0;           // the right release that ends a pan shows no menu
inline float PressPositionX = 0, PressPositionY = 0;  // where the last press was
inline std::uint8_t FirstMoveAfterPress = 0;          // the first move after a press is still to come
inline std::int16_t MouseX = 0, MouseY = 0;           // the cursor in the window handled (client)
inline std::uint8_t UndoCaptionPending = 0;           // a handler named the undo step of its change
inline std::string UndoCaption;                       // ... and this is the name
inline std::uint8_t RedrawDirtyOnRelease = 0;         // a handler drew boxes only: redraw at the release
inline std::uint8_t MagnetDragDone = 0;               // the mesh editor's magnet drag changed points
inline std::uint8_t ClickInMode = 0;                  // a click at point or facet level goes to the handler

// Names the undo step of a change in progress: the release of the drag (or the tool loop, once
// no button is down) records it under this caption.
void SetPendingUndoCaption(const std::string& caption);
