#pragma once
// One facet's span on the scan-line renderer's current row (ScanlineRow, RayDirY set), for both
// variants: the polygon of PolygonVertexCount vertices stands in PolyPointListA / B, HitObject,
// CurrentFacet and ShadedFacet name the facet's object and the facet, and SurfaceNormalX..Z with
// SurfacePlaneD hold its plane. Points pass the depth test when they lie at least one unit in
// front of the column's nearest opaque point (planes: strictly in front, exactly on each ray).
#include <cstddef>
#include <cstdint>

// Which of the two renderers draws: light per facet or corner with colours carried along the
// span, or every covered pixel shaded and lit.
enum class ScanlineVariant { Vertex, PerPixel };

// A render starts with facets 0..facets - 1 on the calling thread: nothing kept from an earlier
// one. Every thread that draws the render's rows starts so.
void StartScanlineSpans(std::size_t facets);

// The facet is drawn smooth: the render and its object smooth, the facet not flat, not a plane.
bool FacetDrawnSmooth(std::int32_t facet);
// The facet was clipped against the view when it was projected (and is clipped again to carry
// its corner values).
bool FacetDrawnClipped(std::int32_t facet);

// Draws the facet's span of the current row; widens RowLeftColumn / RowRightColumn by it.
void DrawFacetSpan(ScanlineVariant variant, std::int32_t facet);
