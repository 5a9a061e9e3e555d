#pragma once
// The colour-range editor's state while its window is open: the map being edited, the map it
// opened with, what the ruler shows, the cursor and the mouse drags.
#include <cstdint>
#include <string>

#include "ui/colormap_record.h"

inline ColorMapRecord ColorRangeWorkMap{};       // the map being edited; the colour-map bar shows it
inline ColorMapRecord ColorRangeOriginalMap{};   // the caller's map at opening (reset)
inline ColorMapRecord ColorRangeDrawnMap{};      // the map whose entry markers are on the screen
inline double ColorRangeCursor = 0;              // 0..1, a multiple of 0.01
inline double ColorRangeDrawnCursor = 0;         // the cursor position on the screen
inline std::uint8_t ColorRangeDrawn = 0;         // a ruler drawing exists
inline std::int16_t ColorRangeCursorEntry = 0;   // the entry within 0.005 of the cursor, 0 none
inline std::uint32_t ColorRangeCursorColor = 0;  // the map's colour at the cursor (0x00BBGGRR)
inline std::int16_t ColorRangeDraggedEntry = 0;  // the entry picked when an entry drag began
inline std::uint8_t ColorRangePressStarted = 0, ColorRangeCursorDrag = 0, ColorRangeEntryDrag = 0;
inline std::int16_t ColorRangeLastMouseX = -1, ColorRangeLastMouseY = -1;
inline std::uint8_t ColorRangeCursorZoneLit = 0, ColorRangeEntryZoneLit = 0;
// The control slots of the open editor (0 otherwise).
inline int ColorRangeBar = 0;
inline int ColorRangePositionLabel = 0;
inline int ColorRangeActionLabel = 0;
inline int ColorRangeSwatchButton = 0;
inline int ColorRangeDeleteButton = 0;
// The action label's text while no entry is under the cursor.
inline std::string ColorRangeActionText;
