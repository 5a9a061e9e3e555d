#pragma once
// Drawing the object tree into its shared frame (desk/tree_frame.h): the layout of the shown
// rows, their fold boxes, connector lines, kind icons and names, the current-object marker, the
// selection rectangle, the scroll bars and the frame's and bars' event procedures.
#include "platform/gfx/dc.h"
#include "platform/ui/ui_types.h"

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
