/*
 * Turns a convex facet's screen polygon into pixel spans, row by row, and finds the point of the
 * facet's plane behind a pixel. The row range comes first, then one span call per row with
 * nothing, colours or normals interpolated, then the plane ray per column. Results travel through
 * thread-local work values rather than return values, so each call overwrites the span left by the
 * one before it.
 */
#include "viewport/facet_spans.h"

#include <algorithm>

#include "desk/viewport_layout.h"
#include "model/facet_fetch.h"
#include "raytrace/ray_state.h"
#include "render/render_settings.h"
#include "viewport/camera_space.h"
#include "viewport/facet_project.h"
#include "viewport/plane_view.h"
#include "viewport/viewport_settings.h"

namespace {

enum class SpanValues { None, Colors, Normals };

// The caller walks colours and normals by the same vertex index k as the columns and rows, so
// these lists must run parallel to the polygon's vertices.
double VertexValue(SpanValues kind, int k, int c) {
    if (kind == SpanValues::Colors) {
        const auto& list = c == 0 ? ScreenPolygonX : c == 1 ? ScreenPolygonY : ScreenPolygonZ;
        return list[k];
    }
    return ClipVertexValuesA(k, c);
}

// The span of row y; left[] and right[] receive the values at its two ends.
void WalkSpan(std::int16_t y, int n, SpanValues kind, double left[3], double right[3]) {
    // Starting with left beyond right makes a row that no edge reaches come out empty, since the
    // loop over its columns then has nothing to run through.
    SpanLeft = static_cast<std::int16_t>(ImageWidth);
    SpanRight = 0;
    for (int e = 0; e < n; ++e) {
        // Edge 0 joins the last vertex to the first, and edge e joins e - 1 to e. With n = 4 the
        // edges are 3-0, 0-1, 1-2 and 2-3.
        const int a = e == 0 ? n - 1 : e - 1, b = e == 0 ? 0 : e;
        const auto ya = static_cast<std::int16_t>(PolyPointListB[a]);
        const auto yb = static_cast<std::int16_t>(PolyPointListB[b]);
        // A level edge would divide by zero below. Its two ends are still found through the
        // sloping edges that meet it, because both end rows count as reached.
        if (ya == yb || y < std::min(ya, yb) || y > std::max(ya, yb)) continue;
        // For an edge from row 10 to row 20 with columns 4 and 9, row 15 gives t = 0.5 and column
        // 6.5, which rounds to 6.
        const double t = static_cast<double>(y - ya) / (yb - ya);
        const auto x = static_cast<std::int16_t>(RoundToInt((1 - t) * PolyPointListA[a] + t * PolyPointListA[b]));
        // One crossing may serve as both ends: where a row touches a single vertex at column 7,
        // left and right both become 7 and take the same values.
        const bool isLeft = x < SpanLeft, isRight = x > SpanRight;
        if (isLeft) SpanLeft = x;
        if (isRight) SpanRight = x;
        if (kind == SpanValues::None || !(isLeft || isRight)) continue;
        for (int c = 0; c < 3; ++c) {
            const double v = (1 - t) * VertexValue(kind, a, c) + t * VertexValue(kind, b, c);
            if (isLeft) left[c] = v;
            if (isRight) right[c] = v;
        }
    }
}

void SpanSteps(const double left[3], const double right[3], double step[3]) {
    // A span one column wide or empty gets step 0 instead of a division by zero. Otherwise, 0.2 at
    // column 10 and 0.7 at column 20 give 0.05 per column.
    for (int c = 0; c < 3; ++c) step[c] = SpanLeft < SpanRight ? (right[c] - left[c]) / (SpanRight - SpanLeft) : 0;
}

void ClampSpan() {
    SpanLeft = static_cast<std::int16_t>(std::max<std::int32_t>(SpanLeft, ViewRectLeft[0]));
    SpanRight = static_cast<std::int16_t>(std::min<std::int32_t>(SpanRight, ViewRectRight[0]));
}

}  // namespace

void PolygonRowRange(int n) {
    // Vertex 0 is read before n is looked at, so the polygon needs at least one vertex.
    std::int32_t lo = PolyPointListB[0], hi = PolyPointListB[0];
    for (int k = 1; k < n; ++k) {
        if (PolyPointListB[k] < lo) lo = PolyPointListB[k];
        if (PolyPointListB[k] > hi) hi = PolyPointListB[k];
    }
    FacetFirstRow = static_cast<std::int16_t>(lo);
    FacetLastRow = static_cast<std::int16_t>(hi);
}

void PolygonScreenExtent(int n) {
    PolygonRowRange(n);
    std::int32_t lo = PolyPointListA[0], hi = PolyPointListA[0];
    for (int k = 1; k < n; ++k) {
        if (PolyPointListA[k] < lo) lo = PolyPointListA[k];
        if (PolyPointListA[k] > hi) hi = PolyPointListA[k];
    }
    // The extent shares SpanLeft and SpanRight with the row spans, so it must be read before the
    // next span call. It is not cut to the view rectangle.
    SpanLeft = static_cast<std::int16_t>(lo);
    SpanRight = static_cast<std::int16_t>(hi);
}

void FacetSpanAtRow(std::int16_t y, int n) {
    double left[3] = {}, right[3] = {};
    WalkSpan(y, n, SpanValues::None, left, right);
    ClampSpan();
}

void FacetSpanWithColors(std::int16_t y, int n) {
    double left[3] = {}, right[3] = {};
    WalkSpan(y, n, SpanValues::Colors, left, right);
    // The steps divide by the uncut width, so they must be taken before ClampSpan narrows the
    // span, or the colour slope would change at the view's edge.
    SpanSteps(left, right, SpanColorStep);
    std::copy(left, left + 3, SpanColorStart);
    ClampSpan();
}

void FacetSpanWithNormals(std::int16_t y, int n) {
    double left[3] = {}, right[3] = {};
    WalkSpan(y, n, SpanValues::Normals, left, right);
    SpanSteps(left, right, SpanNormalStep);
    // The left normal is an interpolated one and is not brought back to unit length here.
    SurfaceNormalX = left[0], SurfaceNormalY = left[1], SurfaceNormalZ = left[2];
    ClampSpan();
}

void PixelRayOnFacetPlane(double nx, double ny, double nz) {
    // RayDirY must already hold the row's value, as this sets the column part alone. FocalFactor
    // stands in for the third component and RayDirZ is not touched.
    RayDirX = ColumnWork - ProjCenterX;
    const double den = RayDirX * nx + RayDirY * ny + FocalFactor * nz;
    if (den == 0) {
        PlaneRayHit = 0;
        return;
    }
    // Putting p = RayParam * ray into N . p = SurfacePlaneD gives this quotient. With normal (0,
    // 0, 1), plane distance 500 and FocalFactor 250 it is 2, and the point lies at z = 500.
    RayParam = SurfacePlaneD / den;
    if (RayParam > 0) {
        PlaneRayHit = 1;
        CurrentPointX = RayParam * RayDirX, CurrentPointY = RayParam * RayDirY, CurrentPointZ = RayParam * FocalFactor;
    } else {
        // The plane is met at or behind the viewer: CurrentPointX..Z keep their earlier values, so
        // PlaneRayHit must be tested before they are used.
        PlaneRayHit = 0;
    }
}
