#pragma once
// Mouse state shared by the viewport and tree mouse routines, and the routing of presses, moves
// and releases in the viewport windows (and the profile editor's Win_3) to the running tool: a
// press decides the kind of gesture, every move hands it to the mode's drag handler, and the
// release picks on a plain click, redraws what was drawn roughly and records the undo step.
#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"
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

// A press, a move and a release in a viewport window (client coordinates; button 1 left,
// 2 right; shift: 1 Shift, 2 Ctrl, 4 Alt). The release is the left button's, or the loss of
// the focus during a gesture.
void ViewportMouseDown(plat::WindowId window, int button, int shift, float x, float y);
void ViewportMouseMove(plat::WindowId window, int shift, float x, float y);
void ViewportMouseUp(plat::WindowId window);
// Steps of the press and the release: the start of an object gesture, and a click at point or
// facet level handed to the mode's drag handler.
void BeginViewportDrag(plat::WindowId window);
void ClickInToolMode(plat::WindowId window);
// The end of a two-button pan at a release: records the view step when the pointer moved.
// False when no pan was running.
bool EndTwoButtonPan();
// Back to no gesture: the flags cleared, the modifier 0, the first step armed.
void ResetViewportGesture();
// The right-button menu of a viewport window.
void ShowViewportContextMenu(plat::WindowId window);
