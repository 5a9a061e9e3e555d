#include "render/scanline_spans.h"

#include <algorithm>
#include <vector>

#include "model/facet_fetch.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "raytrace/illumination.h"
#include "raytrace/ray_state.h"
#include "render/render_settings.h"
#include "render/scanline_points.h"
#include "render/scanline_state.h"
#include "shading/point_shading.h"
#include "viewport/facet_project.h"
#include "viewport/facet_spans.h"
#include "viewport/raster_picture.h"
#include "viewport/scanline_fills.h"
#include "viewport/viewport_settings.h"

namespace {

struct Vec {
    double x, y, z;
};

Vec operator-(Vec a) { return {-a.x, -a.y, -a.z}; }
bool IsZero(Vec a) { return a.x == 0 && a.y == 0 && a.z == 0; }

Vec CurrentNormal() { return {SurfaceNormalX, SurfaceNormalY, SurfaceNormalZ}; }
void SetNormal(Vec n) { SurfaceNormalX = n.x, SurfaceNormalY = n.y, SurfaceNormalZ = n.z; }
void SaveNormal(Vec n) { SavedNormalX = n.x, SavedNormalY = n.y, SavedNormalZ = n.z; }

// The span on the row: its first and last column inside the picture (and the row buffers);
// false when the facet does not cover the row. Widens the row's written range.
bool SpanOnRow(int& left, int& right) {
    if (SpanLeft >= ImageWidth) return false;
    RowRightColumn = std::max<std::int32_t>(RowRightColumn, SpanRight);
    RowLeftColumn = std::min<std::int32_t>(RowLeftColumn, SpanLeft);
    left = std::max(0, static_cast<int>(SpanLeft));
    right = std::min({static_cast<int>(SpanRight), ImageWidth - 1, static_cast<int>(RowCacheA.size()) - 1});
    return left <= right;
}

// The points of the facet's plane (normal n, SurfacePlaneD) seen at the span's two ends: the
// start point in CurrentPointX..Z and the step per column; false when a ray at an end misses
// the plane (runs along it, or meets it behind the camera).
bool SpanEndPoints(Vec n, Vec& step) {
    ColumnWork = SpanRight;
    PixelRayOnFacetPlane(n.x, n.y, n.z);
    if (PlaneRayHit == 0) return false;
    const Vec end{CurrentPointX, CurrentPointY, CurrentPointZ};
    ColumnWork = SpanLeft;
    PixelRayOnFacetPlane(n.x, n.y, n.z);
    if (PlaneRayHit == 0) return false;
    const int columns = SpanRight - SpanLeft;
    step = columns > 0 ? Vec{(end.x - CurrentPointX) / columns, (end.y - CurrentPointY) / columns,
                             (end.z - CurrentPointZ) / columns}
                       : Vec{0, 0, 0};
    return true;
}

// Moves the current point from the span's left end to column `left`.
void StartPointAt(int left, Vec step) {
    const int k = left - SpanLeft;
    CurrentPointX += k * step.x, CurrentPointY += k * step.y, CurrentPointZ += k * step.z;
}

void Advance(Vec step) { CurrentPointX += step.x, CurrentPointY += step.y, CurrentPointZ += step.z; }

// At least one unit in front of the column's nearest opaque point.
bool PassesDepth(int c) { return RowCacheA[c] - CurrentPointZ >= 1; }

void StorePoint(int c, bool transparent, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (transparent)
        StoreTransparentRowPoint(c, r, g, b);
    else
        StoreOpaqueRowPoint(c, r, g, b);
}

std::uint8_t Byte(double channel) { return RasterByte(channel * 255); }

bool SeenFromBehindTwoSided(std::int32_t f) { return ObjectTwoSided[FacetObject[f]] && FacetPlaneD[f] > 0; }

// ---- light per facet or corner ----

void VertexFlatSpan(std::int32_t f) {
    FacetSpanAtRow(ScanlineRow, PolygonVertexCount);
    int left = 0, right = 0;
    if (!SpanOnRow(left, right)) return;
    const int o = FacetObject[f];
    if (ObjectKind[o] == KindPlane) {
        FillScanlineSpanFlat();
        return;
    }
    Vec step{};
    if (!SpanEndPoints(CurrentNormal(), step)) return;
    const bool transparent = MaterialDrawnTransparent(o);
    if (transparent) {
        SurfaceColorR = MaterialColor1R[o], SurfaceColorG = MaterialColor1G[o], SurfaceColorB = MaterialColor1B[o];
        HitTransparencyMapOn = 0;
    }
    const std::uint8_t r = FacetFlatRed[f], g = FacetFlatGreen[f], b = FacetFlatBlue[f];
    StartPointAt(left, step);
    for (int c = left; c <= right; ++c, Advance(step))
        if (PassesDepth(c)) StorePoint(c, transparent, r, g, b);
}

// The corner normals of f into ClipVertexValuesA (vertices 0, 1, 2 = corners A, B, C).
void LoadCornerNormals(std::int32_t f) {
    const double values[3][3] = {{FacetCornerNormalAX[f], FacetCornerNormalAY[f], FacetCornerNormalAZ[f]},
                                 {FacetCornerNormalBX[f], FacetCornerNormalBY[f], FacetCornerNormalBZ[f]},
                                 {FacetCornerNormalCX[f], FacetCornerNormalCY[f], FacetCornerNormalCZ[f]}};
    for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 3; ++k) ClipVertexValuesA(v, k) = values[v][k];
}

// Clips f again with the normals of ClipVertexValuesA carried along; false when the polygon no
// longer pairs vertex for vertex with the stored one.
bool ClipAgainWithNormals(std::int32_t f) {
    CurrentFacetCornerA = FacetCornerA[f], CurrentFacetCornerB = FacetCornerB[f], CurrentFacetCornerC = FacetCornerC[f];
    ClipFacetToView();
    return ClipOutCount == PolygonVertexCount;
}

// Vertex v of the polygon as a camera-space point: the clipper's list, or the corners.
Vec PolygonVertex(std::int32_t f, bool clipped, int v) {
    if (clipped) return {ClipListX[v], ClipListY[v], ClipListZ[v]};
    const std::int32_t p = v == 0 ? FacetCornerA[f] : v == 1 ? FacetCornerB[f] : FacetCornerC[f];
    return {PointX[p], PointY[p], PointZ[p]};
}

// The light of a smooth facet's polygon vertices depends on the facet and the row's settings
// alone: it is computed on the first row the facet covers and kept for its other rows. A row
// drawn for the object ids alone lights without shadows, reflection and transparency: such rows
// keep their own light, apart from the rows drawn whole.
// Each thread that draws rows keeps its own (the light is the same whichever row computes it).
// [2 facet + 1 on a row for the ids]: where the facet's colours start, -1 none yet
thread_local std::vector<std::int32_t> VertexLightAt;
thread_local std::vector<double> VertexLight;  // per vertex red, green, blue; then the transparency flag

std::size_t VertexLightSlot(std::int32_t f) { return 2 * static_cast<std::size_t>(f) + (IdOnlyRow & 1); }

bool RecallVertexLight(std::int32_t f, int n, bool transparent) {
    const std::int32_t at = VertexLightAt[VertexLightSlot(f)];
    if (at < 0 || VertexLight[at + 3 * n] != (transparent ? 1 : 0)) return false;
    for (int v = 0; v < n; ++v)
        ScreenPolygonX[v] = VertexLight[at + 3 * v], ScreenPolygonY[v] = VertexLight[at + 3 * v + 1],
        ScreenPolygonZ[v] = VertexLight[at + 3 * v + 2];
    return true;
}

void KeepVertexLight(std::int32_t f, int n, bool transparent) {
    VertexLightAt[VertexLightSlot(f)] = static_cast<std::int32_t>(VertexLight.size());
    for (int v = 0; v < n; ++v) VertexLight.insert(VertexLight.end(), {ScreenPolygonX[v], ScreenPolygonY[v], ScreenPolygonZ[v]});
    VertexLight.push_back(transparent ? 1 : 0);
}

void VertexSmoothSpan(std::int32_t f) {
    const int o = FacetObject[f];
    const int n = PolygonVertexCount;
    // The surface at the facet's centroid, once for the row.
    const std::int32_t a = FacetCornerA[f], b = FacetCornerB[f], cc = FacetCornerC[f];
    CurrentPointX = (PointX[a] + PointX[b] + PointX[cc]) / 3;
    CurrentPointY = (PointY[a] + PointY[b] + PointY[cc]) / 3;
    CurrentPointZ = (PointZ[a] + PointZ[b] + PointZ[cc]) / 3;
    ShadePoint(static_cast<std::int16_t>(o), -1);
    const bool transparent = MaterialDrawnTransparent(o);
    const bool reversed = SeenFromBehindTwoSided(f);
    Vec facetNormal{FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f]};
    if (reversed) facetNormal = -facetNormal, SurfacePlaneD = -SurfacePlaneD;

    if (!RecallVertexLight(f, n, transparent)) {
        LoadCornerNormals(f);
        const bool clipped = FacetDrawnClipped(f);
        if (clipped && !ClipAgainWithNormals(f)) return;
        for (int v = 0; v < n; ++v) {
            Vec normal{ClipVertexValuesA(v, 0), ClipVertexValuesA(v, 1), ClipVertexValuesA(v, 2)};
            normal = IsZero(normal) ? facetNormal : reversed ? -normal : normal;
            const Vec p = PolygonVertex(f, clipped, v);
            SetNormal(normal);
            CurrentPointX = p.x, CurrentPointY = p.y, CurrentPointZ = p.z;
            IlluminatePoint(transparent, false);
            ScreenPolygonX[v] = ResultColorR, ScreenPolygonY[v] = ResultColorG, ScreenPolygonZ[v] = ResultColorB;
        }
        KeepVertexLight(f, n, transparent);
    }
    SetNormal(facetNormal);

    FacetSpanWithColors(ScanlineRow, n);
    int left = 0, right = 0;
    if (!SpanOnRow(left, right)) return;
    Vec step{};
    if (!SpanEndPoints(facetNormal, step)) return;
    StartPointAt(left, step);
    for (int c = left; c <= right; ++c, Advance(step)) {
        if (!PassesDepth(c)) continue;
        const int k = c - SpanLeft;
        StorePoint(c, transparent, Byte(SpanColorStart[0] + k * SpanColorStep[0]),
                   Byte(SpanColorStart[1] + k * SpanColorStep[1]), Byte(SpanColorStart[2] + k * SpanColorStep[2]));
    }
}

// ---- every pixel shaded and lit ----

void PerPixelFlatSpan(std::int32_t f) {
    const int o = FacetObject[f];
    Vec normal = CurrentNormal();
    if (SeenFromBehindTwoSided(f)) normal = -normal, SurfacePlaneD = -SurfacePlaneD;
    SetNormal(normal);
    SaveNormal(normal);
    FacetSpanAtRow(ScanlineRow, PolygonVertexCount);
    int left = 0, right = 0;
    if (!SpanOnRow(left, right)) return;
    if (ObjectKind[o] == KindPlane) {
        FillScanlineSpanShaded();
        return;
    }
    Vec step{};
    if (!SpanEndPoints(normal, step)) return;
    // A transparent one-sided facet seen from behind is lit from its back.
    const bool backLit = FacetPlaneD[f] > 0 && !ObjectTwoSided[o] && MaterialDrawnTransparent(o);
    StartPointAt(left, step);
    for (int c = left; c <= right; ++c, Advance(step)) {
        if (!PassesDepth(c)) continue;
        if (backLit) SetNormal(-normal);
        ShadeAndStoreRowPoint(c);
    }
}

void PerPixelSmoothSpan(std::int32_t f) {
    const int n = PolygonVertexCount;
    LoadCornerNormals(f);
    Vec fallback{FacetNormalX[f], FacetNormalY[f], FacetNormalZ[f]};
    if (SeenFromBehindTwoSided(f)) {
        for (int v = 0; v < 3; ++v)
            for (int k = 0; k < 3; ++k) ClipVertexValuesA(v, k) = -ClipVertexValuesA(v, k);
        fallback = -fallback, SurfacePlaneD = -SurfacePlaneD;
    }
    if (FacetDrawnClipped(f) && !ClipAgainWithNormals(f)) return;
    for (int v = 0; v < n; ++v)
        if (ClipVertexValuesA(v, 0) == 0 && ClipVertexValuesA(v, 1) == 0 && ClipVertexValuesA(v, 2) == 0)
            ClipVertexValuesA(v, 0) = fallback.x, ClipVertexValuesA(v, 1) = fallback.y, ClipVertexValuesA(v, 2) = fallback.z;

    FacetSpanWithNormals(ScanlineRow, n);
    int left = 0, right = 0;
    if (!SpanOnRow(left, right)) return;
    const Vec normalStep{SpanNormalStep[0], SpanNormalStep[1], SpanNormalStep[2]};
    Vec normal = CurrentNormal();
    Vec step{};
    if (!SpanEndPoints(fallback, step)) return;
    StartPointAt(left, step);
    const int k = left - SpanLeft;
    normal = {normal.x + k * normalStep.x, normal.y + k * normalStep.y, normal.z + k * normalStep.z};
    for (int c = left; c <= right; ++c, Advance(step)) {
        SetNormal(normal);
        SaveNormal(normal);
        if (PassesDepth(c)) ShadeAndStoreRowPoint(c);
        normal = {normal.x + normalStep.x, normal.y + normalStep.y, normal.z + normalStep.z};
    }
}

}  // namespace

void StartScanlineSpans(std::size_t facets) {
    VertexLightAt.assign(2 * facets, -1);
    VertexLight.clear();
}

bool FacetDrawnSmooth(std::int32_t facet) {
    const int o = FacetObject[facet];
    return ObjectInterpolationOn != 0 && ObjectRecordTable[o].Smooth != 0 && FacetFlatFlag[facet] == 0 &&
           ObjectKind[o] != KindPlane;
}

bool FacetDrawnClipped(std::int32_t facet) {
    return ObjectFrustumCode[FacetObject[facet]] > 8 && MeshMarkByte[facet] == 1;
}

void DrawFacetSpan(ScanlineVariant variant, std::int32_t facet) {
    const bool smooth = FacetDrawnSmooth(facet);
    if (variant == ScanlineVariant::Vertex)
        smooth ? VertexSmoothSpan(facet) : VertexFlatSpan(facet);
    else
        smooth ? PerPixelSmoothSpan(facet) : PerPixelFlatSpan(facet);
}
