#pragma once
// What the point and facet picks keep between a click and the mouse-wheel steps that follow it,
// and the once-per-run flags of the objects whose points or facets cannot be picked. The picked
// point and facet themselves are the scene model's (LastPickedPoint, LastPickedFacet in
// model/sub_selection.h), since every routine that renumbers points forgets them.
#include <cstdint>

inline std::int32_t LastPickedObject = 0;    // the object of the last picked point or facet
inline std::int32_t LastPickSelects = 0;     // 1: the last click selected (plain or Ctrl); 0: it removed (Shift)
inline std::int16_t LastPickDepthSign = 0;   // depth sign s of the view of the last click
inline std::int16_t LastPickViewType = 0;    // view type of the viewport of the last click
inline double LastPickU = 0, LastPickV = 0;  // view coordinates of the last facet click
// A wheel step: +1 one candidate deeper (away from the viewer), -1 one nearer.
inline std::int32_t WheelStepDirection = 0;
inline std::uint8_t PickStepByWheel = 0;  // set by the wheel procedure around a step
// Message 207 (points of analytic objects) and 239 (facets of patch surfaces) were shown; such
// objects are skipped silently from then on, until the program ends.
inline std::uint8_t NotSelectableReported = 0;
inline std::uint8_t NurbsFacetReported = 0;
