#include "viewport/scanline_fills.h"

#include <cstdint>

#include "model/facet_fetch.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "raytrace/ray_state.h"
#include "render/render_settings.h"
#include "render/scanline_points.h"
#include "viewport/facet_spans.h"
#include "viewport/viewport_settings.h"

namespace {

// The columns of the span that the row buffers hold.
bool SpanColumns(int& left, int& right) {
    left = SpanLeft < 0 ? 0 : SpanLeft;
    right = SpanRight;
    const int last = static_cast<int>(RowCacheA.size()) - 1;
    if (right > last) right = last;
    return left <= right;
}

// The facet's plane as the span starts: Nx, and q = RayDirY Ny + F Nz, which stays along the row.
struct SpanPlane {
    double nx, q;
};

SpanPlane StartSpan() { return {SurfaceNormalX, RayDirY * SurfaceNormalY + FocalFactor * SurfaceNormalZ}; }

// The plane point seen through column c: false when the ray runs along the plane, the plane lies
// behind the camera there, or the point is not strictly nearer than the column's opaque point.
bool PlanePointAt(int c, const SpanPlane& plane) {
    ColumnWork = c;
    RayDirX = c - ProjCenterX;
    const double den = RayDirX * plane.nx + plane.q;
    if (den == 0) return false;
    RayParam = SurfacePlaneD / den;
    if (RayParam <= 0) return false;
    const double z = RayParam * FocalFactor;
    if (!(RowCacheA[c] > z)) return false;
    CurrentPointZ = z;
    CurrentPointX = RayParam * RayDirX;
    CurrentPointY = RayParam * RayDirY;
    return true;
}

}  // namespace

void FillScanlineSpanFlat() {
    int left = 0, right = 0;
    if (!SpanColumns(left, right)) return;
    const int object = HitObject;
    const SpanPlane plane = StartSpan();
    SurfaceColorR = MaterialColor1R[object];
    SurfaceColorG = MaterialColor1G[object];
    SurfaceColorB = MaterialColor1B[object];
    const bool transparent = MaterialDrawnTransparent(object);
    const std::uint8_t r = FacetFlatRed[CurrentFacet], g = FacetFlatGreen[CurrentFacet],
                       b = FacetFlatBlue[CurrentFacet];
    for (int c = left; c <= right; ++c) {
        if (!PlanePointAt(c, plane)) continue;
        if (transparent)
            StoreTransparentRowPoint(c, r, g, b);
        else
            StoreOpaqueRowPoint(c, r, g, b);
    }
}

void FillScanlineSpanShaded() {
    int left = 0, right = 0;
    if (!SpanColumns(left, right)) return;
    const SpanPlane plane = StartSpan();
    for (int c = left; c <= right; ++c)
        if (PlanePointAt(c, plane)) ShadeAndStoreRowPoint(c);
}
