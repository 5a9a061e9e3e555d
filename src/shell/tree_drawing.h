#pragma once
// Drawing the object tree into its shared frame: the layout of the shown rows, their fold boxes,
// connector lines, kind icons and names, the current-object marker, the selection rectangle,
// the scroll bars and the frame's and bars' event procedures. One frame exists at a time; its
// host (the tree window, the picker, the material and animation editors) is told apart by the
// owner ids of Win_4 and Win_8.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/dc.h"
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

// The host's part: creates the frame (outer rectangle in the parent's client coordinates; the
// bars lie inside it, at its right and bottom edge) with its bitmap, binds the procedures below
// and sets TreeFrameWidth and TreeFrameHeight. The host then sets TreeVisibleRows and calls
// UpdateTreeScrollBar(TreeVisibleRows, 0) and MeasureTreeWidth.
void CreateTreeFrame(plat::WindowId parent, int left, int top, int width, int height);
// The animation editor's form: the frame at its outer rectangle, whose size TreeFrameWidth and
// TreeFrameHeight and the bitmap take, the vertical bar at a rectangle of its own (beside the
// editor's sheet) and no horizontal bar.
void CreateTreeFrameWithBar(plat::WindowId parent, const plat::Rect& frame, const plat::Rect& bar);
// Removes the frame and its bars and frees the bitmap.
void DestroyTreeFrame();

// Lays out and paints the shown rows, the vertical bar by TreeVScrollBar, and the tree window's
// counts.
void DrawObjectTree();
// The fold box, connector lines, current-object marker and icon of laid-out line `line`; below:
// the line lies below the frame (only its connectors count).
void DrawTreeRowLines(plat::Dc* dc, int object, int line, bool below);
// The kind icon of the object, 16 x 16, at (x, y) of the device context.
void DrawTreeRowIcon(plat::Dc* dc, int object, int x, int y);
// Measures TreeContentWidth and shows, hides and sets the horizontal bar.
void MeasureTreeWidth();
// True when the name of laid-out line `line` lies under the selection rectangle.
bool TreeLineUnderDragRect(int line);

// Event procedures of the frame and its bars.
void AusBoxFrame_Paint();
void AusBoxFrame_MouseWheel(int delta);
void AusBoxVScroll_VScroll(int value);
void AusBoxVScroll_VScrolling(int value);
void AusBoxHScroll_HScroll(int value);
void AusBoxHScroll_HScrolling(int value);
