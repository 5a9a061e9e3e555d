#include "render/pixel_layers.h"

#include <cmath>

#include "model/object_columns.h"
#include "raytrace/ray_state.h"
#include "shading/star_field.h"  // PixelRed..Blue
#include "viewport/facet_spans.h"  // ColumnWork

namespace {

// A 0..1 value as a byte: x 255 rounded half to even, kept to 0..255.
std::uint8_t UnitByte(double v) {
    const double b = std::nearbyint(v * 255);
    if (!(b > 0)) return 0;
    return b >= 255 ? 255 : static_cast<std::uint8_t>(b);
}

// The farthest of the layers 0..count-1 of column c (the first of equal depths).
int FarthestLayer(int c, int count) {
    int far = 0;
    for (int k = 1; k < count; ++k)
        if (PixelLayerDepth(c, k) > PixelLayerDepth(c, far)) far = k;
    return far;
}

void MoveLayer(int c, int from, int to) {
    PixelLayerObject(c, to) = PixelLayerObject(c, from);
    PixelLayerX(c, to) = PixelLayerX(c, from);
    PixelLayerY(c, to) = PixelLayerY(c, from);
    PixelLayerDepth(c, to) = PixelLayerDepth(c, from);
    for (int i = 0; i < 3; ++i) {
        PixelLayerColor(c, to, i) = PixelLayerColor(c, from, i);
        PixelLayerSurfaceColor(c, to, i) = PixelLayerSurfaceColor(c, from, i);
    }
    PixelLayerTransparency(c, to) = PixelLayerTransparency(c, from);
}

bool SameObjectLayerNear(int c, int count, double z) {
    for (int k = 0; k < count; ++k)
        if (PixelLayerObject(c, k) == HitObject && std::fabs(PixelLayerDepth(c, k) - z) < 1) return true;
    return false;
}

void StoreLayer(int c, int k) {
    PixelLayerObject(c, k) = HitObject;
    PixelLayerX(c, k) = CurrentPointX;
    PixelLayerY(c, k) = CurrentPointY;
    PixelLayerDepth(c, k) = CurrentPointZ;
    PixelLayerColor(c, k, 0) = PixelRed;
    PixelLayerColor(c, k, 1) = PixelGreen;
    PixelLayerColor(c, k, 2) = PixelBlue;
    PixelLayerSurfaceColor(c, k, 0) = UnitByte(SurfaceColorR);
    PixelLayerSurfaceColor(c, k, 1) = UnitByte(SurfaceColorG);
    PixelLayerSurfaceColor(c, k, 2) = UnitByte(SurfaceColorB);
    const double t = (HitTransparencyMapOn & 1) ? HitTransparency : SurfaceRecordTable[HitObject].Transparency;
    PixelLayerTransparency(c, k) = UnitByte(t);
}

}  // namespace

void DimPixelLayerTables() {
    PixelLayerX.Dim(MaxImageSize, PixelLayerLast);
    PixelLayerY.Dim(MaxImageSize, PixelLayerLast);
    PixelLayerSurfaceColor.Dim(MaxImageSize, PixelLayerLast, 2);
    PixelLayerTransparency.Dim(MaxImageSize, PixelLayerLast);
}

void ResolvePixelLayers() {
    const int c = ColumnWork;
    const double z = CurrentPointZ;
    PixelLayered = 0;
    int count = PixelLayerCount[c];
    if (count >= PixelLayerLast) {
        count = PixelLayerLast;
        const int far = FarthestLayer(c, count);
        if (!(PixelLayerDepth(c, far) > z)) return;
        for (int k = far + 1; k < count; ++k) MoveLayer(c, k, k - 1);
        PixelLayerCount[c] = static_cast<std::int16_t>(--count);
    }
    if (SameObjectLayerNear(c, count, z)) return;
    StoreLayer(c, count);
    PixelLayerCount[c] = static_cast<std::int16_t>(count + 1);
    std::uint8_t& coverage = RowColumnCoverage[c];
    if (coverage == 0) coverage = 2;
    else if (coverage == 1) coverage = 3;
    PixelLayered = 255;
}
