#pragma once
// Rows and spans of the screen polygon in PolyPointListA (columns) and PolyPointListB (rows), and
// the point of the current facet's plane seen through a pixel. A span walks the edges from the
// closing edge (n - 1, 0) on; each edge that reaches row y gives the crossing column
// round((1 - t) xa + t xb), halves to even. No span leaves SpanLeft at ImageWidth. The span is cut
// to element 0 of ViewRectLeft / ViewRectRight after its left value and steps are found, so those
// belong to the uncut left end.
#include <cstdint>

// The work values belong to the thread that draws the span: each has its own.

inline thread_local std::int16_t FacetFirstRow = 0, FacetLastRow = 0;
inline thread_local std::int16_t SpanLeft = 0, SpanRight = 0;
inline thread_local double SpanColorStart[3] = {0, 0, 0};  // red, green, blue at the left end
inline thread_local double SpanColorStep[3] = {0, 0, 0};   // per column
inline thread_local double SpanNormalStep[3] = {0, 0, 0};  // per column; the left normal goes to SurfaceNormalX..Z
inline thread_local std::uint8_t PlaneRayHit = 0;
inline thread_local std::int32_t ColumnWork = 0;  // the pixel column being filled

// Lowest and highest vertex row of the first n vertices.
void PolygonRowRange(int n);
// The same and the smallest and largest vertex column in SpanLeft / SpanRight.
void PolygonScreenExtent(int n);
// SpanLeft..SpanRight of the polygon on row y.
void FacetSpanAtRow(std::int16_t y, int n);
// The same with the colours of ScreenPolygonX..Z interpolated: SpanColorStart, SpanColorStep.
void FacetSpanWithColors(std::int16_t y, int n);
// The same with the normals of ClipVertexValuesA: left normal in SurfaceNormalX..Z, SpanNormalStep.
void FacetSpanWithNormals(std::int16_t y, int n);
// The ray (ColumnWork - ProjCenterX, RayDirY, FocalFactor) against the plane N . p =
// SurfacePlaneD: PlaneRayHit, RayParam, RayDirX and, on a hit in front, CurrentPointX..Z.
void PixelRayOnFacetPlane(double nx, double ny, double nz);
