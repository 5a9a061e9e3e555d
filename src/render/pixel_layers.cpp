#include "render/pixel_layers.h"

#include <cmath>
#include <vector>

#include "environment/sky_values.h"  // BackgroundType
#include "model/object_columns.h"
#include "raytrace/hit_search.h"  // RowCoverage
#include "raytrace/ray_state.h"
#include "render/render_buffers.h"
#include "render/row_finishing.h"
#include "render/sky_frame.h"
#include "shading/fog.h"
#include "shading/sky.h"
#include "shading/star_field.h"       // PixelRed..Blue
#include "viewport/facet_spans.h"     // ColumnWork
#include "viewport/raster_picture.h"  // RasterByte
#include "viewport/viewport_settings.h"

namespace {

// The order of a column's entries while it is resolved, one per thread that resolves columns.
thread_local std::vector<std::int32_t> SortStack;

// A 0..1 value as a byte: x 255 rounded half to even, kept to 0..255.
std::uint8_t UnitByte(double v) { return RasterByte(v * 255); }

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

// A layer of HitObject within a depth of 1 of z among layers 0..count-1, leaving out `skip`.
bool SameObjectLayerNear(int c, int count, int skip, double z) {
    for (int k = 0; k < count; ++k)
        if (k != skip && PixelLayerObject(c, k) == HitObject && std::fabs(PixelLayerDepth(c, k) - z) < 1) return true;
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

struct Point {
    double x, y, z;
};

// The point of the entry at sorted position i of column c; the camera for position -1.
Point EntryPoint(int c, int i) {
    if (i < 0) return {0, 0, 0};
    const int l = SortStack[i];
    return {PixelLayerX(c, l), PixelLayerY(c, l), PixelLayerDepth(c, l)};
}

double Length(const Point& a, const Point& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

bool FogOn() { return (GroundFogActive & 1) || (AtmosphericFogActive & 1); }

// Fogs ResultColorR.. over the stretch from sorted position `far` to the one in front of it.
void FogInFrontOf(int c, int far) {
    const Point n = EntryPoint(c, far - 1), f = EntryPoint(c, far);
    ApplyFogToScanlinePixel(Length(n, f), n.x, n.y, n.z, f.x, f.y, f.z);
}

// Entries 0..m-1 of column c in SortStack, nearest first; equal depths keep their order.
void SortEntries(int c, int m) {
    if (SortStack.size() < static_cast<std::size_t>(m)) SortStack.resize(m);
    for (int i = 0; i < m; ++i) {
        int j = i;
        for (; j > 0 && PixelLayerDepth(c, SortStack[j - 1]) > PixelLayerDepth(c, i); --j)
            SortStack[j] = SortStack[j - 1];
        SortStack[j] = i;
    }
}

// The background behind the farthest entry (sorted position m - 1) of a column without an opaque
// point, into ResultColorR..: a sky or fog along the pixel's ray from that entry, another
// background through the pixel, black while the background is not shown.
void BackgroundBehind(int c, int r, int m) {
    if (!(RenderFlags[0] & 1)) {
        ResultColorR = ResultColorG = ResultColorB = 0;
        return;
    }
    if (m == 0 || !(BackgroundType == 1 || BackgroundType == 2 || FogOn())) {
        BackgroundColorAt(static_cast<std::int16_t>(c), static_cast<std::int16_t>(r));
        return;
    }
    const Point p = EntryPoint(c, m - 1);
    CurrentPointX = p.x, CurrentPointY = p.y, CurrentPointZ = p.z;
    const double saved[] = {RayDirX, RayDirY, RayDirZ};
    const double dx = c - ProjCenterX, dy = ProjCenterY - r, dz = FocalFactor;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    RayDirX = dx / len, RayDirY = dy / len, RayDirZ = dz / len;
    BackgroundColorAt(-1, -1);
    RayDirX = saved[0], RayDirY = saved[1], RayDirZ = saved[2];
}

// The sorted position of the opaque entry `opaque` (searched from the farthest) with its colour,
// fogged from it to the entry in front, in ResultColorR..
int StartAtOpaque(int c, int m, int opaque) {
    int p = m - 1;
    while (p > 0 && SortStack[p] != opaque) --p;
    ResultColorR = RowBufferR[c] / 255.0;
    ResultColorG = RowBufferG[c] / 255.0;
    ResultColorB = RowBufferB[c] / 255.0;
    if (FogOn()) FogInFrontOf(c, p);
    return p;
}

// Filters ResultColorR.. through layer l and adds the layer's own light.
void BlendLayer(int c, int l) {
    const double t = PixelLayerTransparency(c, l) / 255.0;
    double* channel[] = {&ResultColorR, &ResultColorG, &ResultColorB};
    for (int i = 0; i < 3; ++i)
        *channel[i] = *channel[i] * (PixelLayerSurfaceColor(c, l, i) / 255.0) * t + PixelLayerColor(c, l, i) / 255.0;
}

}  // namespace

void DimPixelLayerTables() {
    PixelLayerX.Dim(MaxImageSize, PixelLayerLast);
    PixelLayerY.Dim(MaxImageSize, PixelLayerLast);
    PixelLayerSurfaceColor.Dim(MaxImageSize, PixelLayerLast, 2);
    PixelLayerTransparency.Dim(MaxImageSize, PixelLayerLast);
}

void DimRowBuffersOfThread() {
    const int columns = MaxImageSize;
    for (auto* v : {&RowBufferR, &RowBufferG, &RowBufferB}) v->assign(columns + 1, 0);
    thread_local std::vector<std::uint8_t> coverage;
    coverage.assign(columns + 1, 0);
    RowCoverage = &coverage;
    for (auto* v : {&RowCacheA, &RowCacheB, &RowCacheC}) v->assign(columns + 1, 0);
    PixelLayerCount.assign(columns + 1, 0);
    PixelLayerObject.Dim(columns, PixelLayerLast);
    PixelLayerDepth.Dim(columns, PixelLayerLast);
    PixelLayerColor.Dim(columns, PixelLayerLast, 2);
    DimPixelLayerTables();
}

void ResolvePixelLayers() {
    const int c = ColumnWork;
    const double z = CurrentPointZ;
    PixelLayered = 0;
    int count = PixelLayerCount[c];
    // A full column makes room by dropping its farthest layer, but only for a point that is
    // nearer than that layer and not refused by one of the layers that stay.
    int far = -1;
    if (count >= PixelLayerLast) {
        count = PixelLayerLast;
        far = FarthestLayer(c, count);
        if (!(PixelLayerDepth(c, far) > z)) return;
    }
    if (SameObjectLayerNear(c, count, far, z)) return;
    if (far >= 0) {
        for (int k = far + 1; k < count; ++k) MoveLayer(c, k, k - 1);
        PixelLayerCount[c] = static_cast<std::int16_t>(--count);
    }
    StoreLayer(c, count);
    PixelLayerCount[c] = static_cast<std::int16_t>(count + 1);
    std::uint8_t& coverage = (*RowCoverage)[c];
    if (coverage == 0)
        coverage = 2;
    else if (coverage == 1)
        coverage = 3;
    PixelLayered = 255;
}

void ResolvePixelColumn(int c, int r) {
    const int n = PixelLayerCount[c];
    const bool opaque = (*RowCoverage)[c] == 3;
    if (opaque) {
        PixelLayerObject(c, n) = 0;
        PixelLayerX(c, n) = RowCacheC[c];
        PixelLayerY(c, n) = RowCacheB[c];
        PixelLayerDepth(c, n) = RowCacheA[c];
    }
    const int m = opaque ? n + 1 : n;
    SortEntries(c, m);
    const bool inPicture = c <= ObjectIdBuffer.Upper(0) && r >= 0 && r <= ObjectIdBuffer.Upper(1);
    if ((ObjectIdBufferNeeded & 1) && m > 0 && SortStack[0] != n && inPicture)
        ObjectIdBuffer(c, r) = PixelLayerObject(c, SortStack[0]);

    int start = m - 1;
    if (opaque) {
        start = StartAtOpaque(c, m, n) - 1;
    } else {
        BackgroundBehind(c, r, m);
    }
    for (int i = start; i >= 0; --i) {
        BlendLayer(c, SortStack[i]);
        if (FogOn()) FogInFrontOf(c, i);
    }
    PixelRed = UnitByte(ResultColorR);
    PixelGreen = UnitByte(ResultColorG);
    PixelBlue = UnitByte(ResultColorB);
    if ((DepthBufferNeeded & 1) && m > 0) {
        const Point p = EntryPoint(c, 0);
        StoreDepth(c, r, Length({0, 0, 0}, p));
    }
}
