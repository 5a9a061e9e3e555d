#pragma once
// The own rasteriser: every picture of a viewport drawn without OpenGL.
//
// Each primitive draws into the picture (ColorBuffer, three bytes red, green, blue per pixel, top
// row first) and, where it tests depth, the depth buffer (DepthBuffer, one signed 32-bit depth per
// pixel, larger is nearer) of the viewport slot CurrentViewport; the picture of slot 0, the render
// picture, is ImageBuffer. Coordinates are integer pixels,
// origin top-left, x to the right, y downward. The raster state (RasterColor, RasterTransparency,
// RasterShadeFrom/To, RasterLineStyle, StippleOn/StippleLevel, DimHiddenOverlay) lives in
// viewport/viewport_settings.h; callers set it right before each call.
//
// Whatever they are given, the primitives write only inside the picture and the depth buffer: a
// slot without a picture (or, for depth primitives, without a depth buffer) draws nothing, spans
// and fills are cut to the picture, line ends are clamped or clipped. No primitive allocates.
//
// Depth rules: flat (points, depth lines, flat spans, rectangles with depth) draws when z >= the
// stored depth and writes z, except while DimHiddenOverlay is set: then a passing pixel keeps its
// depth and a failing one is drawn at a quarter of RasterColor. Stippled draws where the mask bit
// is set and z >= stored, writing z. Gouraud draws when stored < z, writing z.
#include <cstdint>

// Clip modes of the three lines: 1 clamps each end into the picture on its own; 2 clips the
// segment to the picture and draws nothing when nothing (or a single point) is left; 0 draws as
// given when both ends are inside and clips like 2 otherwise; any other value acts as 1.
enum RasterClipMode : int { ClipAsGiven = 0, ClipClampEnds = 1, ClipToPicture = 2 };

void SetRasterColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Each byte becomes t x old + (1 - t) x colour, t = RasterTransparency, rounded half to even.
void BlendPixel(int x, int y);

// The 3 x 3 square around (x, y) without its centre; nothing when (x, y) is outside.
void PlotThickPoint(int x, int y);
void PlotThickPointDepth(int x, int y, int z);

// Lines, both ends drawn; RasterLineStyle 2 draws 3 pixels and skips 3.
void DrawLine2D(int x1, int y1, int x2, int y2, int clipMode);
// Colour and transparency run from RasterShadeFrom / RasterTransparency at (x1, y1) to
// RasterShadeTo / RasterTransparencyTo at (x2, y2); a pixel blends with the root of the
// transparency. The start values are advanced by the call.
void DrawLine2DBlended(int x1, int y1, int x2, int y2, int clipMode);
void DrawLineDepth(int x1, int y1, int z1, int x2, int y2, int z2, int clipMode);

// Rectangle outlines and fills; corners inclusive.
void DrawRect2D(int x1, int y1, int x2, int y2);
void DrawRectDepth(int left, int top, int right, int bottom, int z);
void FillRect2D(int x1, int y1, int x2, int y2);

// Spans of row y from x1 to x2 (columns from y1 to y2), both ends included; nothing when the
// first end lies after the second. Depth (and Gouraud colour) step from the first end.
void FillSpan2D(int y, int x1, int x2);
void FillSpanDotted2D(int y, int x1, int x2);  // only pixels with x + y a multiple of 8
void FillSpanDepth(int y, int x1, int z1, int x2, int z2);
void FillColumnDepth(int x, int y1, int z1, int y2, int z2);
void FillSpanDepthStippled(int y, int x1, int z1, int x2, int z2);
// Colour from RasterShadeFrom to RasterShadeTo; every pixel drawn is also left in RasterColor.
void FillSpanGouraud(int y, int x1, int z1, int x2, int z2);
void FillSpanGouraudStippled(int y, int x1, int z1, int x2, int z2);

// Scan fills of the convex polygon of vertices 0..n-1 in PolyPointListA (x), PolyPointListB (y),
// PolyPointListC (depth) and, for the Gouraud fill, ScreenPolygonX/Y/Z (red, green, blue on the
// 0..255 scale). Rows are bounded by ViewRectTop..ViewRectBottom of the slot, the 2-D fills'
// columns by ViewRectLeft..ViewRectRight. n beyond the lists draws nothing.
void FillPolygon2D(int n);
void FillPolygonDotted2D(int n);
void FillPolygonDepth(int n);    // stippled when StippleOn
void FillPolygonGouraud(int n);  // stippled when StippleOn

// The first letter of the text, "X", "Y" or "Z", as a 7 x 9 line glyph with its top-left at (x, y).
void DrawAxisLetter(int x, int y, const char* text);
