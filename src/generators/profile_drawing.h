#pragma once
// The profile window of the profile editor: its settings, the whole redraw into the back buffer
// with one copy to the window, the grid and the snapping to it.
//
// Window pixel (wx, wy) is profile point (wx - ProfileOriginX, ProfileOriginY - wy); the origin
// is the middle of the client area. In the lathe editor the left half mirrors the right one:
// every line is drawn twice, the point squares and spline marks once.
#include <cstdint>

// Settings of the editor, kept while the program runs.
inline std::uint8_t ProfileGridOn = 1;
inline std::int32_t ProfileGridStep = 10;   // pixels, 5..100
inline std::uint8_t ProfileSnapOn = 0;      // new and dragged points go to the grid
inline std::uint8_t ProfileShowPoints = 1;  // squares on the points, marks on the spline points
inline std::uint8_t ProfileShowBitmap = 0;  // the tracing picture behind the profile
inline std::uint8_t ProfilePointKind = 0;   // kind of new points: 0 corner, 1 spline
// Size of the loaded tracing picture (ProfileTracingBitmap).
inline std::int32_t ProfileBitmapWidth = 0, ProfileBitmapHeight = 0;

// The start values of the settings above, ProfileSplineSteps and the tracing picture's name.
void SetProfileEditorDefaults();

// Reads the profile window's client size: the origin in its middle, the rectangle and the
// origin into view entry 1, which the profile window borrows while the viewports are closed.
void ReadProfileWindowRect();
// Redraws the whole profile window: background, tracing picture, grid, axes, the contours
// (packed first), the point squares and the current point; into the back buffer when there is
// one, then copied to the window in one piece.
void DrawProfileEditor();
// The grid lines through the origin every ProfileGridStep pixels over the rectangle (while the
// grid is on), each across the whole window.
void DrawProfileGrid(std::uint32_t color, int left, int top, int width, int height);
// Every contour of the packed template.
void DrawAllContours();
// Contour c at template places first..last: its segments in the colours of their roles.
void DrawContour(int c, int first, int last);
// The curve from spline point p of the contour first..last, with 3 x 3 marks on its inner
// points while the points are shown.
void DrawSplineSegment(int first, int last, int p, std::uint32_t color);
// A 5 x 5 square on every template point.
void DrawAllPoints();

// The window position (wx, wy) moved to the nearest grid crossing (half-way goes left or up)
// and kept inside the window, as a profile point.
void SnapToProfileGrid(int wx, int wy, double& px, double& py);
// The window position as a profile point, unsnapped.
void WindowToProfile(int wx, int wy, double& px, double& py);
