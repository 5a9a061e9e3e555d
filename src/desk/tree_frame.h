#pragma once
// The shared frame that shows the object tree: its window and scroll bars, its size and
// off-screen bitmap, the laid-out lines of the shown rows, the selection rectangle, and what a
// click in it leaves for its host. One frame exists at a time; its host (the tree window, the
// picker, the material and animation editors) is told apart by the owner ids of Win_4 and
// Win_8. The shell draws the frame and handles its clicks (shell/tree_drawing.h,
// shell/tree_clicks.h); the hosts in other rooms reach those through DeskHooks.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"

// The frame and its two scroll bars while they exist (0 otherwise).
inline plat::WindowId AusBoxFrame = 0;
inline plat::WindowId AusBoxVScroll = 0;
inline plat::WindowId AusBoxHScroll = 0;
inline plat::WindowId TreeFrameWindow = 0;  // the frame's window (AusBoxFrame)
// Size of the frame's drawing area and of its off-screen bitmap, pixels.
inline std::int16_t TreeFrameWidth = 0;
inline std::int16_t TreeFrameHeight = 0;
// Off-screen bitmap of the frame (a bitmap handle); 0 = draw straight into the frame.
inline std::uint32_t TreeFrameBitmap = 0;
inline std::int16_t TreeContentWidth = 0;  // widest row, pixels (MeasureTreeWidth)

// Columns of a laid-out line of TreeScreenRow.
enum TreeScreenColumn : int {
    TreeColFold = 0,     // x of the fold cell
    TreeColIcon = 1,     // x of the icon
    TreeColName = 2,     // x of the name cell
    TreeColNameEnd = 3,  // right end of the name cell
    TreeColTop = 4,      // y of the line's top
    TreeColObject = 5,
    TreeColRow = 6,  // the tree row
};
inline std::vector<std::array<std::int16_t, 7>> TreeScreenRow = std::vector<std::array<std::int16_t, 7>>(5001);
// Index of the last line drawn inside the frame; -1 = none.
inline std::int16_t TreeLastScreenRow = -1;

// The selection rectangle being dragged, in frame pixels.
struct TreeRect {
    std::int16_t left = 0, right = 0, top = 0, bottom = 0;
};
inline std::uint8_t TreeRectDragActive = 0;
inline TreeRect TreeDragRect;

// A name was double-clicked: the host's loop renames the object on laid-out line TreeClickedRow.
inline std::uint8_t TreeRenamePending = 0;
inline int TreeClickedRow = 0;

// The picker's result and the chosen object of the frame's other hosts; 0 = none.
inline int ListIndexWork = 0;
