#pragma once
// The drawing conventions of the tool overlays on a plane view's window (DrawDC): lines through
// DrawClippedWorldLine with a pen made for the one line and deleted after it, the DC's pen, mix
// mode and background mode as they were afterwards; dotted lines on a transparent background,
// inverted lines, halos under coloured lines, the axis colours and labels, and the axis length
// relative to the view.
#include <cstdint>
#include <vector>

struct OverlayPoint {
    int x = 0, y = 0;
};

struct OverlayColor {
    int r = 0, g = 0, b = 0;
};

// The rounded projection of a world point in the current plane view.
OverlayPoint OverlayProject(double x, double y, double z);

enum class OverlayPen { Solid, Dotted };
// A line of the given style, width and colour.
void OverlayLine(OverlayPen style, int width, OverlayColor c, OverlayPoint a, OverlayPoint b);
// A line that inverts the pixels under it.
void OverlayInvertedLine(int width, OverlayPoint a, OverlayPoint b);
// A 3-pixel line in the viewport background colour, under a 1-pixel line drawn next.
void OverlayHalo(OverlayPoint a, OverlayPoint b);

// Axis colours by axis 0 x, 1 y, 2 z.
OverlayColor AxisColor(int axis);
inline constexpr OverlayColor InactiveAxisColor{128, 128, 128};
inline constexpr OverlayColor MarkerShadowColor{164, 164, 164};
OverlayColor ViewportBackgroundColor();
OverlayColor SelectedObjectGridColor();
OverlayColor SelectedPointerColor();
OverlayColor ObjectGridColor();

// "X", "Y" or "Z" at the + end of its axis, first in the background colour one pixel right and
// down, then in the axis colour; to the right of the end when the - end lies left of it.
void OverlayAxisLabel(int axis, OverlayPoint plusEnd, OverlayPoint minusEnd);

// S: the smaller side of the current view rectangle, inclusive, in pixels.
int OverlayViewLength();

// The current object of the group, 0 for none.
int OverlayCurrentObject();
// The selected objects in tree order, the rows below each left out.
std::vector<int> SelectedObjectsInTree();
