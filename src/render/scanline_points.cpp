/*
 * Shades the current hit point and files the result under its column in the row being rendered.
 * ShadeAndStoreRowPoint computes the colour, then sends an opaque point to the row buffers and a
 * transparent one to the pixel layers. Point, normal, colour and hit data pass through shared
 * variables, so the order of the steps matters.
 */
#include "render/scanline_points.h"

#include <cmath>

#include "model/object_columns.h"
#include "raytrace/hit_search.h"  // RowCoverage
#include "raytrace/illumination.h"
#include "raytrace/ray_state.h"
#include "render/pixel_layers.h"
#include "render/render_buffers.h"
#include "render/render_settings.h"
#include "render/scanline_state.h"
#include "shading/point_shading.h"
#include "shading/star_field.h"  // PixelRed..Blue
#include "viewport/facet_spans.h"  // ColumnWork
#include "viewport/raster_picture.h"

namespace {

// Upper gives the last valid index, so a column or row equal to it is still inside.
bool InPicture(const auto& table, int c, int row) {
    return c >= 0 && row >= 0 && c <= table.Upper(0) && row <= table.Upper(1);
}

// Transparent unless the shading switched it off here or a transparency map leaves the point
// (nearly) opaque.
bool ShadedPointTransparent(int object) {
    if (!MaterialDrawnTransparent(object) || (HitTransparencyOff & 1)) return false;
    // The map value counts only while a map is on: 0.005 then makes the point opaque, 0.01 keeps
    // it transparent.
    return !((HitTransparencyMapOn & 1) && HitTransparency < 0.01);
}

}  // namespace

bool MaterialDrawnTransparent(int object) {
    return TransparentOn != 0 && SurfaceRecordTable[object].TransparentOn != 0;
}

void StoreOpaqueRowPoint(int c, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    RowCacheC[c] = CurrentPointX;
    RowCacheB[c] = CurrentPointY;
    RowCacheA[c] = CurrentPointZ;
    RowBufferR[c] = red;
    RowBufferG[c] = green;
    RowBufferB[c] = blue;
    std::uint8_t& coverage = (*RowCoverage)[c];
    // An opaque point turns 0 into 1 and 2 into 3; codes 1 and 3 stay, so a mark left by layers is
    // not lost.
    if (coverage == 0)
        coverage = 1;
    else if (coverage == 2)
        coverage = 3;
    if (ObjectIdBufferNeeded != 0 && InPicture(ObjectIdBuffer, c, ScanlineRow))
        ObjectIdBuffer(c, ScanlineRow) = HitObject;
}

void StoreTransparentRowPoint(int c, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // ResolvePixelLayers takes no arguments, so colour and column are set in shared variables
    // before the call.
    PixelRed = red, PixelGreen = green, PixelBlue = blue;
    ColumnWork = c;
    ResolvePixelLayers();
}

void ShadeAndStoreRowPoint(int c) {
    const auto object = static_cast<std::int16_t>(HitObject);
    const double x = CurrentPointX, y = CurrentPointY, z = CurrentPointZ;
    ShadePoint(object, std::sqrt(x * x + y * y + z * z));
    const bool transparent = ShadedPointTransparent(object);
    // Set before IlluminatePoint runs, from the decision that also chooses the store below.
    ScanlineTransparentPoint = transparent ? 255 : 0;
    IlluminatePoint(transparent, true);
    if (SparkleBufferNeeded != 0 && InPicture(SparkleBuffer, c, ScanlineRow))
        SparkleBuffer(c, ScanlineRow) = RasterByte(HitSparkle * 255);
    // Normal and position are put back after shading, because StoreOpaqueRowPoint copies the
    // current point into the row caches, from which the depth and fog distance is later taken.
    SurfaceNormalX = SavedNormalX, SurfaceNormalY = SavedNormalY, SurfaceNormalZ = SavedNormalZ;
    CurrentPointX = x, CurrentPointY = y, CurrentPointZ = z;
    const std::uint8_t r = RasterByte(ResultColorR * 255), g = RasterByte(ResultColorG * 255),
                       b = RasterByte(ResultColorB * 255);
    if (transparent)
        StoreTransparentRowPoint(c, r, g, b);
    else
        StoreOpaqueRowPoint(c, r, g, b);
}
