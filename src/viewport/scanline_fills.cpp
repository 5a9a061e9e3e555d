#include "viewport/scanline_fills.h"

#include <cmath>
#include <cstdint>

#include "materials/material_records.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "raytrace/illumination.h"
#include "raytrace/ray_state.h"
#include "render/pixel_layers.h"
#include "render/render_buffers.h"
#include "render/render_settings.h"
#include "render/scanline_state.h"
#include "shading/point_shading.h"
#include "shading/star_field.h"  // PixelRed..Blue
#include "viewport/facet_fetch.h"
#include "viewport/facet_spans.h"
#include "viewport/raster_picture.h"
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

SpanPlane StartSpan() {
    return {SurfaceNormalX, RayDirY * SurfaceNormalY + FocalFactor * SurfaceNormalZ};
}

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

bool MaterialTransparent(int object) { return TransparentOn != 0 && SurfaceRecordTable[object].TransparentOn != 0; }

bool InPicture(const auto& table, int c, int row) {
    return c >= 0 && row >= 0 && c <= table.Upper(0) && row <= table.Upper(1);
}

void StoreOpaque(int c, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    RowCacheC[c] = CurrentPointX;
    RowCacheB[c] = CurrentPointY;
    RowCacheA[c] = CurrentPointZ;
    RowBufferR[c] = r;
    RowBufferG[c] = g;
    RowBufferB[c] = b;
    std::uint8_t& coverage = RowColumnCoverage[c];
    if (coverage == 0) coverage = 1;
    else if (coverage == 2) coverage = 3;
    if (ObjectIdBufferNeeded != 0 && InPicture(ObjectIdBuffer, c, ScanlineRow))
        ObjectIdBuffer(c, ScanlineRow) = HitObject;
}

void AddLayer(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    PixelRed = r, PixelGreen = g, PixelBlue = b;
    ResolvePixelLayers();
}

// The per-pixel transparency decision: the material and the render switch, unless a bitmap layer
// switched it off here or a transparency map makes the point (nearly) opaque.
bool ShadedPointTransparent(int object) {
    if (!MaterialTransparent(object) || (HitTransparencyOff & 1)) return false;
    return !((HitTransparencyMapOn & 1) && HitTransparency < 0.01);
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
    const bool transparent = MaterialTransparent(object);
    const std::uint8_t r = FacetFlatRed[CurrentFacet], g = FacetFlatGreen[CurrentFacet], b = FacetFlatBlue[CurrentFacet];
    for (int c = left; c <= right; ++c) {
        if (!PlanePointAt(c, plane)) continue;
        if (transparent)
            AddLayer(r, g, b);
        else
            StoreOpaque(c, r, g, b);
    }
}

void FillScanlineSpanShaded() {
    int left = 0, right = 0;
    if (!SpanColumns(left, right)) return;
    const auto object = static_cast<std::int16_t>(HitObject);
    const SpanPlane plane = StartSpan();
    for (int c = left; c <= right; ++c) {
        if (!PlanePointAt(c, plane)) continue;
        const double x = CurrentPointX, y = CurrentPointY, z = CurrentPointZ;
        ShadePoint(object, std::sqrt(x * x + y * y + z * z));
        const bool transparent = ShadedPointTransparent(object);
        ScanlineTransparentPoint = transparent ? 255 : 0;
        IlluminatePoint(transparent, true);
        if (SparkleBufferNeeded != 0 && InPicture(SparkleBuffer, c, ScanlineRow))
            SparkleBuffer(c, ScanlineRow) = RasterByte(HitSparkle * 255);
        SurfaceNormalX = SavedNormalX, SurfaceNormalY = SavedNormalY, SurfaceNormalZ = SavedNormalZ;
        CurrentPointX = x, CurrentPointY = y, CurrentPointZ = z;
        const std::uint8_t r = RasterByte(ResultColorR * 255), g = RasterByte(ResultColorG * 255),
                           b = RasterByte(ResultColorB * 255);
        if (transparent)
            AddLayer(r, g, b);
        else
            StoreOpaque(c, r, g, b);
    }
}
