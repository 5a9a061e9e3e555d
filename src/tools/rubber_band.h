#pragma once
// The rubber bands of the picks: a dotted rectangle dragged from the press point in a viewport
// window while a mouse button is held, turned into view coordinates in a plane view
// (DragSelectionRect) or kept in pixels in the camera view (DragCameraRubberBand).
//
// The band loops poll the cursor and the buttons and let the window system handle its events
// on every turn. Meanwhile the viewport windows leave the moves to the loop, and a release that
// arrives is kept in RubberBandReleasePending and handled once the loop has ended.
#include <cstdint>

#include "platform/ui/ui_types.h"

inline std::uint8_t RubberBandRunning = 0;
inline std::uint8_t RubberBandReleasePending = 0;

// The view-coordinate rectangle of the last object band in a plane view.
inline double PickRectUMin = 0, PickRectUMax = 0, PickRectVMin = 0, PickRectVMax = 0;
// The pixel rectangle of the last band in a camera view, left <= right, top <= bottom.
inline std::int32_t WorkRectLeft = 0, WorkRectTop = 0, WorkRectRight = 0, WorkRectBottom = 0;

// The band in a plane viewport, then the pick of the level: 0 objects (only the rectangle is
// stored in PickRect...), 1 points, 2 facets (SelectSubElementsInRect). With ClickInMode set the
// button is already up and the band is the click's point. A camera viewport picks nothing.
// DialogModified tells whether the selection changed.
void DragSelectionRect(plat::WindowId window, int level);
// The band in a camera viewport, stored in WorkRect....
void DragCameraRubberBand(plat::WindowId window);
