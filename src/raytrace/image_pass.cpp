#include "raytrace/image_pass.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "desk/viewport_layout.h"
#include "environment/active_lights.h"
#include "materials/material_editor_state.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "platform/sys/clock.h"
#include "platform/ui/events.h"
#include "raytrace/analytic_objects.h"
#include "raytrace/antialiasing.h"
#include "raytrace/shadow_test.h"
#include "raytrace/autostereogram.h"
#include "raytrace/bound_tests.h"
#include "raytrace/field_rows.h"
#include "raytrace/hit_search.h"
#include "raytrace/photon_maps.h"
#include "raytrace/illumination.h"
#include "raytrace/photon_gather.h"
#include "raytrace/point_spheres.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_hierarchy_team.h"
#include "raytrace/ray_state.h"
#include "raytrace/ray_thread_state.h"
#include "raytrace/raytrace_settings.h"
#include "raytrace/trace_ray.h"
#include "render/program_random.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "render/row_workers.h"
#include "render/scene_preparation.h"
#include "shading/light_effects.h"
#include "shading/post_effects.h"
#include "shading/precipitation.h"
#include "shading/shading_tables.h"
#include "shading/sky.h"
#include "shading/star_field.h"
#include "viewport/camera_space.h"
#include "viewport/facet_project.h"
#include "viewport/facet_spans.h"
#include "viewport/viewport_settings.h"

namespace {

// The row lists of the pass: the positions in VisibleFacetList of the facets in the pass,
// grouped by the row they start at (arrivals [start [k]] .. [start [k + 1] - 1] start at row
// firstRow + k).
struct RowFacetArrivalLists {
    std::vector<std::int32_t> arrivals, start;
    int firstRow = 0;
};
// The lists a thread reads: its own, sorted at its first row, or those the thread running the
// pass sorted once for its workers (null until either); the groups taken so far, and the facets
// of the current row.
thread_local RowFacetArrivalLists OwnRowFacetArrivals;
thread_local const RowFacetArrivalLists* RowFacetArrivals = nullptr;
thread_local std::vector<std::int32_t> RowFacetActive, RowFacetBatch, RowFacetMerged;
thread_local std::size_t RowFacetArrivalsNext = 0;

// The work rectangle of the object being projected: top, bottom, left, right.
int WorkTop = 0, WorkBottom = 0, WorkLeft = 0, WorkRight = 0;

int ViewLeft() { return ViewRectLeft[0]; }
int ViewRight() { return ViewRectRight[0]; }
int ViewTop() { return ViewRectTop[0]; }
int ViewBottom() { return ViewRectBottom[0]; }

// The workers of the pass while this thread traces one of their rows; none on the thread that
// runs the pass.
thread_local const RowWorkers* RowWorker = nullptr;

bool Stereogram() { return (AutostereoRender & 1) != 0; }
// A worker sees the stop through its workers, which the thread running the pass stops.
bool Stopped() { return RowWorker ? RowWorker->Stopping() : CancelMark == "Q"; }
bool BackgroundFilled() { return RenderFlags[0] == 1 || Stereogram(); }
bool FastAntialias() { return AntialiasOn == 1 && AntialiasDepth == -1 && !Stereogram(); }
bool AdaptiveAntialias() { return AntialiasOn == 1 && AntialiasDepth != -1 && !Stereogram(); }

void WidenObjectsRect(int top, int bottom, int left, int right) {
    ObjectsTopRow = static_cast<std::int16_t>(std::min<int>(ObjectsTopRow, top));
    ObjectsBottomRow = static_cast<std::int16_t>(std::max<int>(ObjectsBottomRow, bottom));
    ObjectsLeftColumn = static_cast<std::int16_t>(std::min<int>(ObjectsLeftColumn, left));
    ObjectsRightColumn = static_cast<std::int16_t>(std::max<int>(ObjectsRightColumn, right));
}

std::uint8_t ColourByte(double c) { return static_cast<std::uint8_t>(std::clamp(std::nearbyint(c * 255), 0.0, 255.0)); }

// The first column of a row from the edge of the area being filled or traced.
void StartRowAt(int edge) {
    if (FastAntialias() && (CurrentRow & 1) != (edge & 1)) {
        CurrentColumn = static_cast<std::int16_t>(edge + 1);
        PixelsInRow = 1;
    } else {
        CurrentColumn = static_cast<std::int16_t>(edge);
        PixelsInRow = 0;
    }
}

// One background pixel at CurrentColumn, CurrentRow; advances the column.
void FillBackgroundPixel() {
    const int column = CurrentColumn;
    if (Stereogram()) {
        RowBufferR[static_cast<std::size_t>(column)] = 0;
    } else {
        BackgroundColorAt(static_cast<std::int16_t>(column), CurrentRow);
        WriteImagePixel(column, CurrentRow, ResultColorR, ResultColorG, ResultColorB);
    }
}

void AdvanceBackgroundColumn() {
    if (FastAntialias()) {
        PixelColorR = ResultColorR, PixelColorG = ResultColorG, PixelColorB = ResultColorB;
        InterpolateSkippedPixels(false);
    }
    ++CurrentColumn;
}

// The row shown once row CurrentRow is finished: on fields the row itself (none when it belongs
// to the other field), otherwise the row above, which the anti-aliasing of this row may still
// have changed.
std::optional<int> FinishedRowShown() {
    if (FieldRenderingActive != 0) return RowInCurrentField(CurrentRow, -1) ? std::optional<int>(CurrentRow) : std::nullopt;
    return CurrentRow - 1;
}

void DrawFinishedRow() {
    if (const std::optional<int> row = FinishedRowShown()) DrawRenderImage(*row);
}

// A whole background row (above or below the objects' rectangle) at CurrentRow.
void FillBackgroundRow(bool cacheRow) {
    if (RowInCurrentField(CurrentRow, -1)) {
        ++RowsTraced;
        RayScreenY = CurrentRow;
        StartRowAt(ViewLeft());
        while (CurrentColumn <= ViewRight()) {
            FillBackgroundPixel();
            if (cacheRow && AdaptiveAntialias()) StoreInRowCache(CurrentColumn);
            AdvanceBackgroundColumn();
        }
        if (Stereogram()) BuildStereogramRow();
        if (RowsTraced > 1) DrawFinishedRow();
    }
    UpdateRenderProgress(CurrentRow);
    if (Stopped()) RayTraceStopped = 255;
}

void WritePixelBuffers() {
    const int x = CurrentColumn, y = CurrentRow;
    if (SparkleBufferNeeded != 0)
        SparkleBuffer(x, y) = static_cast<std::uint8_t>(std::min(std::nearbyint(PixelSparkle * 255), 255.0));
    if (DepthBufferNeeded != 0) DepthBuffer(x, y) = static_cast<std::int32_t>(std::nearbyint(PixelDepth));
    if (ObjectIdBufferNeeded != 0) ObjectIdBuffer(x, y) = PixelObjectId;
    if ((IdOnlyRow & 1) == 0) WriteImagePixel(x, y, ResultColorR, ResultColorG, ResultColorB);
}

// The camera ray of pixel CurrentColumn, CurrentRow.
void TraceCameraRay() {
    RayScreenX = CurrentColumn;
    RayDepth = -1;
    ReflectionCount = 0, TransparencyCount = 0;
    PixelSparkle = 0, PixelObjectId = 0, PixelDepth = FarDistance;
    TraceRay(0, 0, 0, 0, 0, 1, 1.0, 0, false, 0);
}

// Where a row traced on a worker that may give way stands: the column of the row before from
// which it goes on, its pixels done (the background right of them next), and the column it gave
// way at without waiting (RowsGiveWayEvery), so that it does not give way there again.
struct RowGivingWay {
    int until = std::numeric_limits<int>::min();
    bool pixelsDone = false;
    int givenAt = std::numeric_limits<int>::min();
    // The camera ray of the column it stands at is traced and written: the adaptive mode's rows
    // trace it before they wait for the row before, which only the anti-aliasing of the column
    // needs (the ray reads nothing the row before writes, and writes nothing it reads).
    bool cameraRayTraced = false;
};

// Whether the row gives way before it works column x; with `worked` it has worked the columns
// before x.
bool GiveWayAt(int x, bool worked, RowGivingWay& way) {
    if (const std::optional<int> until = ColumnToAwait(x, worked)) {
        way.until = *until;
        return true;
    }
    if (RowsGiveWayEvery > 0 && x % RowsGiveWayEvery == 0 && way.givenAt != x) {
        way.until = std::numeric_limits<int>::min();
        way.givenAt = x;
        return true;
    }
    return false;
}

// The pixels of the row from CurrentColumn, then the background right of them. With `way` the
// row gives way before a column it may not work yet (false; called again it goes on there).
bool TracePixelsOfRow(int progressStep, RowGivingWay* way = nullptr) {
    const bool rayBeforeWait = way && AdaptiveAntialias();
    while (!way || !way->pixelsDone) {
        if (way && !rayBeforeWait && GiveWayAt(CurrentColumn, true, *way)) return false;
        if (!rayBeforeWait || !way->cameraRayTraced) {
            ++PixelsInRow;
            TraceCameraRay();
            if (!Stereogram()) {
                if (HitFound == 1) WritePixelBuffers();
                PixelColorR = ResultColorR, PixelColorG = ResultColorG, PixelColorB = ResultColorB;
            }
        }
        if (rayBeforeWait) {
            way->cameraRayTraced = true;
            if (GiveWayAt(CurrentColumn, true, *way)) return false;
            way->cameraRayTraced = false;
        }
        if (!Stereogram() && AntialiasOn == 1) {
            if (AntialiasDepth == -1)
                InterpolateSkippedPixels(true);
            else
                AdaptiveAntialiasPixel();
        }
        if (!RowWorker && CurrentColumn % progressStep == 0) UpdateRenderProgressOften(CurrentRow);
        ++CurrentColumn;
        if (CurrentColumn > ObjectsRightColumn || Stopped()) {
            if (!way) break;
            way->pixelsDone = true;
        }
    }
    // The fast mode's background right of the objects reaches every column to the view's right.
    if (way && FastAntialias() && BackgroundFilled() && ObjectsRightColumn < ViewRight() && !Stopped() &&
        GiveWayAt(ViewRight(), false, *way))
        return false;
    FillBackgroundRight();
    if (Stereogram() && !RowWorker) BuildStereogramRow();
    if (!RowWorker && RowsTraced > 1) DrawFinishedRow();
    RestoreFieldRowSettings();
    return true;
}

// A row of objects at CurrentRow (RayScreenY set): the background left of them, the row's facets
// and its pixels.
void TraceObjectRow(int progressStep) {
    FillBackgroundLeft();
    BuildRowFacetList(CurrentRow);
    TracePixelsOfRow(progressStep);
}

void RunPostEffects() {
    if (Stereogram()) return;
    if (!Stopped() && ObjectIdBufferNeeded != 0 && DepthBufferNeeded != 0) ApplyObjectHalos();
    if (!Stopped() && DepthOfFocusOn != 0 && DepthBufferNeeded != 0) ApplyDepthOfField();
    if (!Stopped() && SparkleBufferNeeded != 0 && DepthBufferNeeded != 0) ApplySparkle();
    if (!Stopped() && LightEffectsNeeded != 0 && DepthBufferNeeded != 0) DrawLightEffects();
    if (!Stopped() && (PrecipitationActive & 1) != 0) DrawPrecipitation();
}

// The objects' rectangle a piece of the facets widens: top, bottom, left, right.
struct ScreenRect {
    int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    int left = std::numeric_limits<int>::max(), right = std::numeric_limits<int>::min();
};

// Facet f's place in the pass from its projection's count of vertices and screen box: a
// projection wholly beside the picture covers no column and the facet leaves the pass; else its
// rows and columns go in the pass's tables and widen `rect`.
void TakeProjectedFacet(std::int32_t f, int count, const FacetScreenBox& box, ScreenRect& rect) {
    const int left = ViewLeft(), right = ViewRight();
    if (count <= 2 || box.right + 1 < left || box.left - 1 > right) {
        ScratchByteA[f] = 0;
        return;
    }
    ScratchByteA[f] = static_cast<std::uint8_t>(count);
    if (!PrimaryFacetBoxesOff) KeepPassFacetBox(f);
    ScratchIntA[f] = std::max<int>(box.left - 1, left);
    ScratchIntB[f] = std::min<int>(box.right + 1, right);
    FacetTopRow[f] = static_cast<std::int16_t>(box.firstRow - 1);
    FacetBottomRow[f] = static_cast<std::int16_t>(box.lastRow + 1);
    rect.top = std::min<int>(rect.top, box.firstRow), rect.bottom = std::max<int>(rect.bottom, box.lastRow);
    rect.left = std::min<int>(rect.left, box.left), rect.right = std::max<int>(rect.right, box.right);
}

// Facet f projected (clipped when its object crosses the view's sides and it is marked) into the
// projection's lists, as a thread projecting the facets in turn leaves them, and taken into the
// pass.
void ProjectVisibleFacet(std::int32_t f, ScreenRect& rect) {
    CurrentFacet = f;
    HitObject = FacetObject[f];
    int count = 0;
    if (ObjectFrustumCode[HitObject] > 8 && MeshMarkByte[f] == 1)
        ProjectFacetClipped(f, count);
    else
        ProjectFacet(f, count);
    if (count > 2) PolygonScreenExtent(count);
    TakeProjectedFacet(f, count, {FacetFirstRow, FacetLastRow, SpanLeft, SpanRight}, rect);
}

// An unclipped facet taken into the pass as ProjectVisibleFacet takes it, from its screen box
// alone: the projection's lists and globals are left as they were.
void TakeWholeFacet(std::int32_t f, ScreenRect& rect) { TakeProjectedFacet(f, 3, FacetScreenExtent(f), rect); }

bool ClippedInPass(std::int32_t f) { return ObjectFrustumCode[FacetObject[f]] > 8 && MeshMarkByte[f] == 1; }

void WidenObjectsRect(const ScreenRect& r) {
    if (r.top <= r.bottom) WidenObjectsRect(r.top, r.bottom, r.left, r.right);
}

// The visible facets from this many on are projected on the render threads.
constexpr std::int32_t ThreadedProjection = 8192;
// Facets in the shortest piece of the projection on the team: a facet costs some hundred times
// an item of the team's usual passes, so that its usual pieces would leave the threads too few to
// share.
constexpr std::int64_t ShortestProjectionRun = 1024;

// The team's pieces of the projection of `count` facets.
EvenRuns ProjectionRuns(std::int64_t count, const HierarchyTeam& team) {
    const std::int64_t most = team.Threads() > 1 ? 4 * std::int64_t{team.Threads()} : 1;
    return {count, static_cast<int>(std::clamp<std::int64_t>(count / ShortestProjectionRun, 1, most))};
}

// The facets that are not clipped, in pieces on the team, taken from their screen boxes, each
// piece widening a rectangle of its own (kept on its thread's stack while the piece runs: pieces
// side by side widening rectangles that share a cache line would take the line from each other
// at every facet) and noting its clipped facets in list order; the clipped ones then projected on
// this thread in list order, and the last facet once more, so that this thread ends as one
// projecting every facet in turn does.
void ProjectVisibleFacetsOnTeam(HierarchyTeam& team) {
    const std::int64_t count = VisibleFacetCount;
    const EvenRuns runs = ProjectionRuns(count, team);
    const int pieces = runs.pieces;
    std::vector<ScreenRect> rects(static_cast<std::size_t>(pieces) + 1);
    std::vector<std::vector<std::int32_t>> clippedFacets(static_cast<std::size_t>(pieces));
    team.Run(pieces, [&](int k) {
        const auto begin = static_cast<std::size_t>(runs.Cut(k));
        const auto end = static_cast<std::size_t>(runs.Cut(k + 1));
        std::vector<std::int32_t>& clippedHere = clippedFacets[static_cast<std::size_t>(k)];
        ScreenRect rect;
        for (std::size_t i = begin; i < end; ++i) {
            const std::int32_t f = VisibleFacetList[i];
            if (ClippedInPass(f))
                clippedHere.push_back(f);
            else
                TakeWholeFacet(f, rect);
        }
        rects[static_cast<std::size_t>(k)] = rect;
    });
    ScreenRect& clipped = rects.back();
    for (const std::vector<std::int32_t>& piece : clippedFacets)
        for (const std::int32_t f : piece) ProjectVisibleFacet(f, clipped);
    ProjectVisibleFacet(VisibleFacetList[static_cast<std::size_t>(VisibleFacetCount - 1)], clipped);
    for (const ScreenRect& r : rects) WidenObjectsRect(r);
}

// The unclipped facets taken from their screen boxes, the clipped ones projected in list order,
// and the last facet projected once more: this thread ends as one projecting every facet in turn.
void ProjectVisibleFacetsHere() {
    ScreenRect rect;
    for (std::int32_t i = 0; i < VisibleFacetCount; ++i) {
        const std::int32_t f = VisibleFacetList[static_cast<std::size_t>(i)];
        if (ClippedInPass(f))
            ProjectVisibleFacet(f, rect);
        else
            TakeWholeFacet(f, rect);
    }
    if (VisibleFacetCount > 0)
        ProjectVisibleFacet(VisibleFacetList[static_cast<std::size_t>(VisibleFacetCount - 1)], rect);
    WidenObjectsRect(rect);
}

void ProjectVisibleFacets() {
    const int threads = VisibleFacetCount >= ThreadedProjection ? RenderThreadCount() : 1;
    if (threads > 1) {
        const KeptTeamLease team(threads);
        return ProjectVisibleFacetsOnTeam(*team);
    }
    ProjectVisibleFacetsHere();
}

void ProjectVolumetricCones() {
    for (int i = 1; i <= LightCount; ++i) {
        const int light = LightList[static_cast<std::size_t>(i)];
        if (LightOn[light] == 0 || LightKind[light] != 3 || LightRecordTable[light].Volumetric == 0) continue;
        for (std::int32_t f = ObjectFirstFacet[light]; f <= ObjectLastFacet[light]; ++f) {
            if (f < 1) continue;
            int count = 0;
            ProjectFacetClipped(f, count);
            if (count <= 2) continue;
            PolygonScreenExtent(count);
            WidenObjectsRect(FacetFirstRow, FacetLastRow, SpanLeft, SpanRight);
        }
    }
}

void ListRenderObjects() {
    RenderObjectCount = 0;
    for (int n = 1; n <= ObjectCount; ++n) {
        const bool inView = ObjectFrustumCode[n] > 0;
        const bool indirect = ObjectVisible(ObjectGroup, n) == 1 && !Stereogram() && SomeRayEffectOn();
        if (!inView && !indirect) continue;
        const int kind = ObjectKind[n];
        if ((kind == 0 || kind == 7) && ObjectRecordTable[n].PointsAsSpheres != 1) continue;
        RenderObjectList[static_cast<std::size_t>(++RenderObjectCount)] = static_cast<std::int16_t>(n);
        if (inView) ProjectObjectScreenRect(n);
        if (kind != 0 && kind != 7) PrepareAnalyticObject(n);
    }
}

// Sizes the per-facet and per-object work tables of the pass to the scene.
void DimPassTables() {
    const std::size_t facets = FacetCornerA.size();
    if (FacetTopRow.size() < facets) FacetTopRow.resize(facets), FacetBottomRow.resize(facets);
    if (ScratchByteA.size() < facets) ScratchByteA.resize(facets);
    if (ScratchIntA.size() < facets) ScratchIntA.resize(facets), ScratchIntB.resize(facets);
    const std::size_t objects = static_cast<std::size_t>(ObjectCount) + 1;
    if (RenderObjectList.size() < objects) RenderObjectList.resize(objects);
    if (ObjectScreenRect.Upper(0) < ObjectCount) ObjectScreenRect.Dim(ObjectCount, 3);
    const std::size_t columns = static_cast<std::size_t>(std::max(ViewRight(), 0)) + 2;
    for (auto* row : {&RowColumnCoverage, &RowSupersampled, &RowBufferR})
        if (row->size() < columns) row->resize(columns);
    for (auto* row : {&RowCacheA, &RowCacheB, &RowCacheC})
        if (row->size() < columns) row->resize(columns);
}

}  // namespace

void WriteImagePixel(int column, int row, double r, double g, double b) {
    const std::size_t i =
        (static_cast<std::size_t>(row) * static_cast<std::size_t>(ImageWidth) + static_cast<std::size_t>(column)) * 3;
    if (column < 0 || row < 0 || column >= ImageWidth || i + 2 >= ImageBuffer.size()) return;
    ImageBuffer[i] = ColourByte(r), ImageBuffer[i + 1] = ColourByte(g), ImageBuffer[i + 2] = ColourByte(b);
}

void ClipProjectBoxFace(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                        double z3, double x4, double y4, double z4) {
    const double xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4}, zs[4] = {z1, z2, z3, z4};
    for (int i = 0; i < 4; ++i) ClipListX[i] = xs[i], ClipListY[i] = ys[i], ClipListZ[i] = zs[i];
    const std::uint8_t carries = ClipCarriesValues;
    ClipCarriesValues = 0;
    int count = 4;
    for (int p = 1; p <= 5 && count >= 3; ++p) {
        ClipOutCount = 0;
        for (int i = 0; i < count; ++i) ClipEdgeForBox(p, i, i + 1 < count ? i + 1 : 0);
        count = ClipOutCount;
        for (int k = 0; k < count; ++k)
            ClipListX[k] = ClipListX2[k], ClipListY[k] = ClipListY2[k], ClipListZ[k] = ClipListZ2[k];
    }
    ClipCarriesValues = carries;
    if (count < 3) {
        PolygonVertexCount = 0;
        return;
    }
    const double f = FocalFactor;
    for (int k = 0; k < count; ++k) {
        const double z = ClipListZ[k];
        const int column = ProjCenterX + static_cast<int>(std::nearbyint(ClipListX[k] * f / z));
        const int row = ProjCenterY - static_cast<int>(std::nearbyint(ClipListY[k] * f / z));
        PolyPointListA[k] = std::clamp(column, 0, std::max(ViewRight(), 0));
        PolyPointListB[k] = std::clamp(row, 0, std::max(ViewBottom(), 0));
    }
    PolygonVertexCount = static_cast<std::int16_t>(count);
}

void ExtendObjectScreenRect() {
    if (PolygonVertexCount <= 2) return;
    PolygonScreenExtent(PolygonVertexCount);
    WorkTop = std::min<int>(WorkTop, FacetFirstRow), WorkBottom = std::max<int>(WorkBottom, FacetLastRow);
    WorkLeft = std::min<int>(WorkLeft, SpanLeft), WorkRight = std::max<int>(WorkRight, SpanRight);
}

void ProjectObjectScreenRect(int n) {
    WorkTop = ViewBottom(), WorkBottom = ViewTop(), WorkLeft = ViewRight(), WorkRight = ViewLeft();
    double c[8][3];
    for (int i = 0; i < 3; ++i) {
        const double a = ObjectBoxCorners(n, 0, i), e1 = ObjectBoxCorners(n, 1, i), e2 = ObjectBoxCorners(n, 2, i),
                     e3 = ObjectBoxCorners(n, 3, i);
        c[0][i] = a, c[1][i] = a + e1, c[2][i] = a + e2, c[3][i] = a + e3;
        c[4][i] = a + e1 + e2, c[5][i] = a + e1 + e3, c[6][i] = a + e2 + e3, c[7][i] = a + e1 + e2 + e3;
    }
    // The six faces, each as its four corners in order around it.
    static constexpr int Faces[6][4] = {{0, 1, 4, 2}, {0, 2, 6, 3}, {0, 3, 5, 1},
                                        {3, 5, 7, 6}, {1, 4, 7, 5}, {2, 6, 7, 4}};
    for (const auto& face : Faces) {
        const double* p = c[face[0]];
        const double* q = c[face[1]];
        const double* r = c[face[2]];
        const double* s = c[face[3]];
        ClipProjectBoxFace(p[0], p[1], p[2], q[0], q[1], q[2], r[0], r[1], r[2], s[0], s[1], s[2]);
        ExtendObjectScreenRect();
    }
    --WorkTop, ++WorkBottom, --WorkLeft, ++WorkRight;
    ObjectScreenRect(n, 0) = static_cast<std::int16_t>(WorkTop);
    ObjectScreenRect(n, 1) = static_cast<std::int16_t>(WorkBottom);
    ObjectScreenRect(n, 2) = static_cast<std::int16_t>(WorkLeft);
    ObjectScreenRect(n, 3) = static_cast<std::int16_t>(WorkRight);
    WidenObjectsRect(WorkTop, WorkBottom, WorkLeft, WorkRight);
}

void PrepareRayTraceImage() {
    ObjectsTopRow = static_cast<std::int16_t>(ViewBottom() + 1),
    ObjectsBottomRow = static_cast<std::int16_t>(ViewTop());
    ObjectsLeftColumn = static_cast<std::int16_t>(ViewRight()),
    ObjectsRightColumn = static_cast<std::int16_t>(ViewLeft());
    DimPassTables();
    // The camera rays' facet boxes of this pass, made as the facets are projected.
    struct PassBoxes {
        PassBoxes() { StartPassFacetBoxes(FacetCornerA.size()); }
        ~PassBoxes() { EndPassFacetBoxes(); }
    } boxes;
    if (ObjectCount > 0) {
        ProjectVisibleFacets();
        if (!Stereogram() && VolumetricSpotlightOn != 0) ProjectVolumetricCones();
        if (!Stereogram() && TransparentOn != 0) {
            for (int n = 1; n <= ObjectCount; ++n) {
                SurfaceRecord& s = SurfaceRecordTable[static_cast<std::size_t>(n)];
                if (s.TransparentOn == 0) continue;
                const double d = s.Density;
                s.FresnelBase = ((1 - d) / (1 + d)) * ((1 - d) / (1 + d));
            }
        }
        ListRenderObjects();
        ObjectsTopRow = static_cast<std::int16_t>(std::max<int>(ObjectsTopRow, ViewTop()));
        ObjectsBottomRow = static_cast<std::int16_t>(std::min<int>(ObjectsBottomRow, ViewBottom()));
        ObjectsRightColumn = static_cast<std::int16_t>(std::min<int>(ObjectsRightColumn, ViewRight()));
        ObjectsLeftColumn = static_cast<std::int16_t>(std::max<int>(ObjectsLeftColumn, ViewLeft()));
    }
    RayTraceImage();
}

void StartRowFacetLists() {
    RowFacetArrivals = nullptr;
    RowFacetActive.clear();
    RowFacetArrivalsNext = 0;
}

namespace {

// The pass's first row list: the facets still in the pass sorted by the row they start at
// (first rows above `row` count as `row`), each row's in VisibleFacetList order; counted and
// placed by runs of the list on the team, each run's facets of a row after those of the runs
// before it, so that the lists are those of one pass over the list. A run finds its last first row
// in a local and stores it once: the runs' entries share a cache line.
void SortRowFacetArrivals(int row, RowFacetArrivalLists& lists, HierarchyTeam& team) {
    const auto inPass = [row](std::int32_t f) { return ScratchByteA[f] > 2 && FacetBottomRow[f] >= row; };
    const auto slot = [row](std::int32_t f) { return static_cast<std::size_t>(std::max<int>(FacetTopRow[f], row) - row); };
    const EvenRuns runs = team.RunsOver(VisibleFacetCount);
    const auto pieces = static_cast<std::size_t>(runs.pieces);
    const auto forEachInPass = [&](int piece, auto&& use) {
        for (std::int64_t i = runs.Cut(piece); i < runs.Cut(piece + 1); ++i) {
            const std::int32_t f = VisibleFacetList[static_cast<std::size_t>(i)];
            if (inPass(f)) use(static_cast<std::int32_t>(i), f);
        }
    };
    std::vector<int> lasts(pieces, row);
    team.Run(runs.pieces, [&](int piece) {
        const auto k = static_cast<std::size_t>(piece);
        int last = row;
        forEachInPass(piece, [&](std::int32_t, std::int32_t f) { last = std::max<int>(last, FacetTopRow[f]); });
        lasts[k] = last;
    });
    const std::size_t slots = static_cast<std::size_t>(*std::max_element(lasts.begin(), lasts.end()) - row) + 1;
    // next[k * slots + s]: run k's count of facets starting in slot s, then where its next one goes.
    std::vector<std::int32_t> next(pieces * slots, 0);
    team.Run(runs.pieces, [&](int piece) {
        const auto k = static_cast<std::size_t>(piece);
        forEachInPass(piece, [&](std::int32_t, std::int32_t f) { ++next[k * slots + slot(f)]; });
    });
    lists.start.assign(slots + 1, 0);
    std::int32_t at = 0;
    for (std::size_t s = 0; s < slots; ++s) {
        lists.start[s] = at;
        for (std::size_t k = 0; k < pieces; ++k) at += std::exchange(next[k * slots + s], at);
    }
    lists.start[slots] = at;
    lists.arrivals.resize(static_cast<std::size_t>(at));
    team.Run(runs.pieces, [&](int piece) {
        const auto k = static_cast<std::size_t>(piece);
        forEachInPass(piece, [&](std::int32_t i, std::int32_t f) {
            lists.arrivals[static_cast<std::size_t>(next[k * slots + slot(f)]++)] = i;
        });
    });
    lists.firstRow = row;
}

}  // namespace

void StartRowFacetLists(int firstRow, HierarchyTeam& team) {
    StartRowFacetLists();
    if (VisibleFacetCount <= 0) return;
    SortRowFacetArrivals(firstRow, OwnRowFacetArrivals, team);
    RowFacetArrivals = &OwnRowFacetArrivals;
}

namespace {

// A row's coverage steps by column, on the thread building its lists.
thread_local std::vector<std::int32_t> CoverageSteps;

}  // namespace

// The facets of a row are those that start at or above it and end at or below it, in
// VisibleFacetList order: the active list of the row before, less the facets that ended, merged
// by list position with the facets that start in the rows since.
void BuildRowFacetList(int row) {
    RowFacetCount = 0;
    RowFacetListNew = true;
    if (VisibleFacetCount <= 0) {
        RowFacetIndex.assign(1, 0);
        return;
    }
    std::vector<std::uint8_t>& coverage = *RowCoverage;
    if (!RowFacetArrivals) {
        HierarchyTeam alone(1);
        SortRowFacetArrivals(row, OwnRowFacetArrivals, alone);
        RowFacetArrivals = &OwnRowFacetArrivals;
        RowFacetArrivalsNext = 0;
    }
    const std::vector<std::int32_t>& arrivals = RowFacetArrivals->arrivals;
    const std::vector<std::int32_t>& start = RowFacetArrivals->start;
    const auto ended = [row](std::int32_t i) { return FacetBottomRow[VisibleFacetList[static_cast<std::size_t>(i)]] < row; };
    // The arrivals since the last row, in list order.
    const std::size_t rows = start.size() - 1;
    const std::size_t upTo = std::min(rows, static_cast<std::size_t>(std::max(row - RowFacetArrivals->firstRow + 1, 0)));
    const std::int32_t from = RowFacetArrivalsNext < upTo ? start[RowFacetArrivalsNext] : 0;
    const std::int32_t to = RowFacetArrivalsNext < upTo ? start[upTo] : 0;
    RowFacetBatch.clear();
    for (std::int32_t k = from; k < to; ++k) {
        const std::int32_t i = arrivals[static_cast<std::size_t>(k)];
        if (!ended(i)) RowFacetBatch.push_back(i);
    }
    if (upTo > RowFacetArrivalsNext + 1) std::sort(RowFacetBatch.begin(), RowFacetBatch.end());
    RowFacetArrivalsNext = std::max(RowFacetArrivalsNext, upTo);
    // Merged with the facets still active (the thread's lists taken once: each use of a
    // thread's variable from another file may cost a call).
    std::vector<std::int32_t>& active = RowFacetActive;
    const std::vector<std::int32_t>& batch = RowFacetBatch;
    std::vector<std::int32_t>& merged = RowFacetMerged;
    std::vector<std::int32_t>& index = RowFacetIndex;
    // Written through plain pointers into lists sized for every facet, cut to those kept after:
    // a store through a vector's own pointer would make the compiler read the tables again. The
    // lists keep their length from the row before, so that only the growth is cleared.
    const std::size_t most = active.size() + batch.size();
    merged.resize(most);
    index.resize(most + 1);
    index[0] = 0;
    const std::int32_t* const visible = VisibleFacetList.data();
    const std::int16_t* const bottom = FacetBottomRow.data();
    const std::int32_t* const firstColumn = ScratchIntA.data();
    const std::int32_t* const lastColumn = ScratchIntB.data();
    std::int32_t* const keptAt = merged.data();
    std::int32_t* const kept = index.data() + 1;
    // The coverage by steps: +1 at a facet's first column in the row table, -1 past its last,
    // over the columns lo..hi that some facet reaches (the steps are all 0 between rows).
    const int columns = static_cast<int>(coverage.size());
    std::vector<std::int32_t>& stepList = CoverageSteps;
    if (stepList.size() < coverage.size() + 1) stepList.resize(coverage.size() + 1, 0);
    std::int32_t* const steps = stepList.data();
    int lo = columns, hi = -1;
    std::size_t a = 0, b = 0, m = 0;
    while (a < active.size() || b < batch.size()) {
        std::int32_t i = 0;
        bool fromActive = false;
        if (b >= batch.size() || (a < active.size() && active[a] < batch[b]))
            i = active[a++], fromActive = true;
        else
            i = batch[b++];
        const std::int32_t f = visible[i];
        if (fromActive && bottom[f] < row) continue;  // ended
        keptAt[m] = i, kept[m] = f, ++m;
        const int first = std::max(firstColumn[f], 0), last = std::min(lastColumn[f], columns - 1);
        if (first > last) continue;
        ++steps[first], --steps[last + 1];
        lo = std::min(lo, first), hi = std::max(hi, last);
    }
    std::fill(coverage.begin(), coverage.end(), 0);
    std::uint8_t* const covered = coverage.data();
    std::int32_t spanning = 0;
    for (int c = lo; c <= hi; ++c) {
        spanning += std::exchange(steps[c], 0);
        covered[c] = spanning > 0 ? 1 : 0;
    }
    if (lo <= hi) steps[hi + 1] = 0;
    merged.resize(m);
    index.resize(m + 1);
    RowFacetCount = static_cast<std::int32_t>(m);
    active.swap(merged);
}

void FillBackgroundRowsAbove() {
    if (!BackgroundFilled() || !(ViewTop() < ObjectsTopRow && CurrentRow < ObjectsTopRow)) return;
    RowsTraced = 0;
    while (CurrentRow < ObjectsTopRow && RayTraceStopped == 0) {
        FillBackgroundRow(CurrentRow == ObjectsTopRow - 1);
        ++CurrentRow;
    }
}

void FillBackgroundLeft() {
    if (BackgroundFilled() && ObjectsLeftColumn > 0) {
        StartRowAt(ViewLeft());
        while (CurrentColumn < ObjectsLeftColumn) {
            FillBackgroundPixel();
            if (AdaptiveAntialias() && CurrentColumn == ObjectsLeftColumn - 1) {
                StoreInRowCache(CurrentColumn);
                PrevPixelColorR = ResultColorR, PrevPixelColorG = ResultColorG, PrevPixelColorB = ResultColorB;
            }
            AdvanceBackgroundColumn();
        }
    } else {
        StartRowAt(ObjectsLeftColumn);
    }
}

void FillBackgroundRight() {
    if (!BackgroundFilled() || ObjectsRightColumn >= ViewRight() || Stopped()) return;
    while (CurrentColumn <= ViewRight()) {
        FillBackgroundPixel();
        AdvanceBackgroundColumn();
    }
}

void FillBackgroundRowsBelow() {
    if (!BackgroundFilled() || ViewBottom() < CurrentRow || Stopped()) return;
    while (CurrentRow <= ViewBottom() && RayTraceStopped == 0) {
        FillBackgroundRow(false);
        ++CurrentRow;
    }
}

namespace {

// What a row's tracing starts from, whichever rows its thread traced before: no cached hit, no
// cached shadow occluder of a light, no photons of an earlier estimate to start from, the row's
// own stream of luminous points.
void StartRow(int row) {
    std::fill(std::begin(HitCacheObject), std::end(HitCacheObject), std::int16_t{0});
    std::fill(std::begin(HitCacheFacet), std::end(HitCacheFacet), 0);
    const auto clearShadowCache = [](int light) {
        Table<std::int16_t, 2>& objects = *ShadowCacheObjects;
        Table<std::int32_t, 2>& facets = *ShadowCacheFacets;
        if (light < 0 || light > objects.Upper(0) || light > facets.Upper(0)) return;
        for (int i = 0; i <= objects.Upper(1) && i <= facets.Upper(1); ++i) objects(light, i) = 0, facets(light, i) = 0;
    };
    for (int l = 1; l <= LightCount; ++l) clearShadowCache(LightList[static_cast<std::size_t>(l)]);
    for (int l = 1; l <= LuminousObjectCount; ++l) clearShadowCache(LuminousObjectList[static_cast<std::size_t>(l)]);
    for (int d = 0; d <= PreviousNeighbourCount.Upper(0); ++d)
        for (int m = 0; m <= PreviousNeighbourCount.Upper(1); ++m) PreviousNeighbourCount(d, m) = 0;
    StartRowRandom(row);
}

// Whether a worker traces `row`. Rows of the other video field traced for their object ids switch
// the pass's settings while they are traced: the calling thread traces them once the workers are
// done (TraceRowsForIds).
bool RowOnWorker(int row) { return RowInCurrentField(row, -1) || (RowRendered(row) && !RowsForIdsOnly()); }

// One row on a worker: the background left of the objects, the row's facets and its pixels.
void TraceRowOnWorker(int row) {
    StartRow(row);
    CurrentRow = static_cast<std::int16_t>(row);
    if (!RowOnWorker(row) || !RowInCurrentField(row, 0)) return;
    RayScreenY = row;
    TraceObjectRow(1);
}

// An anti-aliased row on a worker that may give way, and its own values while it is put back.
struct RowPutBack {
    RowThreadStatePointer state;
    AntialiasRowPlace order;
    RowGivingWay way;
    bool entered = false, begun = false;
};
// How often the thread running the pass shows the rows finished, in milliseconds.
constexpr int ShowRowsEvery = 10;
// Rows begun and not finished at a time, of anti-aliased rows on several threads: as many as
// stand one behind the other across a row of `columns`, each two columns behind the row before
// (the least a row waits for), at least 64. A row whose pixels cost much holds up every row
// after it at its column; the rows further behind work on meanwhile until they reach it, and
// with fewer rows begun the threads find every row begun waiting behind it (the seeded spheres
// of bench_raytrace, anti-aliased at 640 columns, their pixels' costs on one thread replayed
// on 8: about a quarter of the threads' time idle with 64 rows, a sixteenth with 320).
std::size_t RowsInFlight(std::size_t columns) { return std::max<std::size_t>(64, columns / 2); }

// Works on anti-aliased `row` (its order in the anti-aliasing current) as far as the row before
// lets it: true when the row is finished; false when it gave way, its values then put aside in
// `row`, the thread's values taken from it (those of another row, or `initial`). `spare` holds
// values the worker's rows put aside before and no longer need, or none.
bool TraceRowGivingWay(int r, std::int32_t rowsTraced, RowPutBack& row, const RayThreadState& initial,
                       RowThreadStatePointer& spare) {
    if (!row.begun) {
        // The background left of the objects reaches the columns up to the one before them.
        if (GiveWayAt(ObjectsLeftColumn - 1, false, row.way)) return false;
        row.begun = true;
        RowsTraced = rowsTraced;
        StartRow(r);
        CurrentRow = static_cast<std::int16_t>(r);
        if (!RowOnWorker(r) || !RowInCurrentField(r, 0)) return true;
        RayScreenY = r;
        FillBackgroundLeft();
        BuildRowFacetList(r);
    } else {
        SwapRowThreadState(*row.state);
    }
    if (TracePixelsOfRow(1, &row.way)) {
        // Values the worker has no room for are freed here, on the workers, rather than with the
        // rows by the thread running the pass once every row is done: some 250 of them in an
        // anti-aliased 640 x 480 picture, most of a millisecond on that thread alone.
        if (!spare)
            spare = std::move(row.state);
        else
            row.state.reset();
        return true;
    }
    if (!row.state) row.state = spare ? std::move(spare) : NewRowThreadState(initial);
    SwapRowThreadState(*row.state);
    return false;
}

// What the calling thread does with a finished row, in row order, as the pass on one thread does
// at the end of the row: builds an autostereogram's row from the depths the worker recorded; the
// row of the picture to show then (FinishedRowShown), or none.
std::optional<int> FinishRow(int row, const std::vector<std::uint8_t>& depths) {
    CurrentRow = static_cast<std::int16_t>(row);
    if (!RowRendered(row)) return std::nullopt;
    ++RowsTraced;
    if (Stereogram()) {
        std::copy(depths.begin(), depths.end(), RowBufferR.begin());
        BuildStereogramRow();
    }
    return RowsTraced > 1 ? FinishedRowShown() : std::nullopt;
}

// Rows of the picture to show, drawn in runs of neighbouring rows.
class RowsToShow {
public:
    void Add(int row) {
        if (first_ && row == last_ + 1) {
            last_ = row;
            return;
        }
        Draw();
        first_ = row, last_ = row;
    }
    void Draw() {
        if (first_) DrawRenderRows(*first_, last_);
        first_.reset();
    }

private:
    std::optional<int> first_;
    int last_ = 0;
};

// The rows of the other video field that the workers left, traced for their object ids, in order,
// each as it would have been among the others; `rowsTraced` holds their counts of rows traced.
void TraceRowsForIds(const std::vector<int>& rows, const std::vector<std::int32_t>& rowsTraced, int progressStep) {
    const std::int32_t traced = RowsTraced;
    StartRowFacetLists();
    for (std::size_t i = 0; i < rows.size() && !Stopped(); ++i) {
        if (RowInCurrentField(rows[i], -1)) continue;
        StartRow(rows[i]);
        CurrentRow = static_cast<std::int16_t>(rows[i]);
        RowsTraced = rowsTraced[i];
        if (!RowInCurrentField(rows[i], 0)) continue;
        RayScreenY = rows[i];
        TraceObjectRow(progressStep);
    }
    EndRowRandom();
    RowsTraced = traced;
}

// The rows CurrentRow..ObjectsBottomRow traced on RenderThreadCount() workers, each starting from
// this thread's state and sharing its anti-aliasing row cache (a row works each column once the
// row above is far enough ahead; until then its worker puts it back and works other rows); this
// thread finishes and shows each row in order, moves the
// progress, answers the window and stops the workers on a stop request.
void TraceRowsOnWorkers(int progressStep) {
    std::vector<int> rows;
    for (int r = CurrentRow; r <= ObjectsBottomRow; ++r) rows.push_back(r);
    const std::size_t n = rows.size();
    // The count of rows traced as each row starts, as the pass on one thread counts them, and the
    // row a worker traces before it (n: none), whose progress it waits for.
    std::vector<std::int32_t> rowsTraced(n);
    std::vector<std::size_t> before(n, n);
    std::int32_t traced = RowsTraced;
    for (std::size_t i = 0, last = n; i < n; ++i) {
        rowsTraced[i] = traced += RowRendered(rows[i]) ? 1 : 0;
        before[i] = last;
        if (RowOnWorker(rows[i])) last = i;
    }
    std::vector<AntialiasRowProgress> progress(n);
    std::vector<std::vector<std::uint8_t>> depths(Stereogram() ? n : 0);
    std::vector<PictureRowBackup> backups(n);
    std::vector<char> rowStarted(n, 0);
    const std::size_t columns = static_cast<std::size_t>(std::max(ViewRight(), 0)) + 1;

    const int threads = RenderThreadCount();
    // The row lists sorted once, on the team for many facets, and read by every worker; this
    // thread leaves its lists alone until the workers are done.
    {
        std::optional<KeptTeamLease> team;
        HierarchyTeam alone(1);
        if (VisibleFacetCount >= ThreadedProjection) team.emplace(threads);
        StartRowFacetLists(rows.front(), team ? **team : alone);
    }
    const RowFacetArrivalLists* const arrivals = RowFacetArrivals;
    // Rows waiting for the row before watch it only while each worker has a core of its own.
    const bool watch = threads <= UsableCoreCount();
    const RayThreadStatePointer state = TakeRayThreadState();
    SharedRowCache cache = ShareRowCache();
    std::vector<RayCounts> counts(static_cast<std::size_t>(threads));
    std::vector<char> started(static_cast<std::size_t>(threads), 0);
    // Anti-aliased rows put back, with their values, and values put aside by each worker's rows.
    std::vector<RowPutBack> putBack(n);
    std::vector<RowThreadStatePointer> spare(static_cast<std::size_t>(threads));
    RowWorkers workers;
    const auto startWorker = [&](std::size_t w) {
        if (started[w]) return;
        GiveRayThreadState(*state);
        UseAntialiasRowCache(&cache);
        RowBufferR.assign(columns + 1, 0);  // an autostereogram's depths
        StartRowFacetLists();
        RowFacetArrivals = arrivals;
        TakeRayCounts();
        RowWorker = &workers;
        started[w] = 1;
    };
    const auto order = [&](std::size_t i, bool givesWay) {
        return AntialiasRowOrder{before[i] < n ? &progress[before[i]] : nullptr, &progress[i], &workers, watch && !givesWay,
                                 givesWay};
    };
    if (AntialiasOn == 1 && !Stereogram()) {
        // Rows that wait for the row before give way instead: a worker puts such a row back and
        // goes on with another. A row put back awaits the progress of the row before alone.
        const auto ready = [&](std::size_t i) {
            return before[i] >= n || workers.Stopping() ||
                   progress[before[i]].column.load(std::memory_order_acquire) >= putBack[i].way.until;
        };
        workers.StartGivingWay(rows, threads, RowsInFlight(columns), [&](std::size_t i, int worker) {
            const auto w = static_cast<std::size_t>(worker);
            startWorker(w);
            RowPutBack& row = putBack[i];
            if (!row.entered) {
                backups[i].Save(rows[i]);
                rowStarted[i] = 1;
                row.entered = true;
                StartAntialiasRow(order(i, true));
            } else {
                ReturnToAntialiasRow(row.order);
            }
            const bool finished = TraceRowGivingWay(rows[i], rowsTraced[i], row, *state, spare[w]);
            if (finished)
                EndAntialiasRow();
            else
                row.order = LeaveAntialiasRow();
            counts[w] += TakeRayCounts();
            return finished;
        }, ready, before);
    } else {
        workers.Start(rows, threads, [&](int row, int worker) {
            const auto w = static_cast<std::size_t>(worker);
            startWorker(w);
            const auto i = static_cast<std::size_t>(row - rows.front());
            backups[i].Save(row);
            rowStarted[i] = 1;
            RowsTraced = rowsTraced[i];
            {
                // Ended however the row ends, so that no row waits for it in vain.
                struct RowInOrder {
                    explicit RowInOrder(const AntialiasRowOrder& order) { StartAntialiasRow(order); }
                    ~RowInOrder() { EndAntialiasRow(); }
                } inOrder(order(i, false));
                TraceRowOnWorker(row);
            }
            if (Stereogram()) depths[i].assign(RowBufferR.begin(), RowBufferR.begin() + static_cast<std::ptrdiff_t>(columns));
            counts[w] += TakeRayCounts();
        });
    }
    // The window's events and the progress, then the rows finished in order since the last look
    // shown in one go, at most every ShowRowsEvery: a look at every row's end would wake this
    // thread hundreds of times a second, each time taking a core from the workers.
    std::size_t done = 0;
    while (done < n) {
        CurrentRow = static_cast<std::int16_t>(rows[done]);
        UpdateRenderProgress(CurrentRow);
        if (Stopped() || workers.Stopping()) {
            workers.Stop();
            break;
        }
        // Input waiting is taken at once, as the pixel loop on one thread takes it.
        if (!plat::InputWaiting()) workers.WaitForAll(ShowRowsEvery);
        RowsToShow shown;
        for (; done < n && workers.Finished(done); ++done)
            if (const std::optional<int> row = FinishRow(rows[done], Stereogram() ? depths[done] : std::vector<std::uint8_t>{}))
                shown.Add(*row);
        shown.Draw();
    }
    if (done == n) UpdateRenderProgress(CurrentRow);
    workers.Join();
    TakeBackRowCache(cache);
    for (const RayCounts& c : counts) AddRayCounts(c);
    // A stop: the rows traced beyond the last one shown are put back (those above it that their
    // anti-aliasing changed stay, as on one thread the row being traced changes the row above).
    for (std::size_t i = done; i < n; ++i)
        if (rowStarted[i]) backups[i].Restore(rows[i]);
    if (RowsForIdsOnly() && done == n) TraceRowsForIds(rows, rowsTraced, progressStep);
    CurrentRow = static_cast<std::int16_t>(done < n ? rows[done] : ObjectsBottomRow + 1);
}

}  // namespace

void RayTraceImage() {
    if (!Stereogram() && PhotonMapOn != 0) PhotonMapsActive = 255;
    int progressStep = 5;
    if ((PhotonMapsActive & 1) != 0) {
        const std::int64_t photonStart = plat::TickCount();
        BuildPhotonMaps();
        EstimateSkippedTime = plat::TickCount() - photonStart;
        // The render window's clock stood still during the pass; a picture stopped in it would
        // otherwise end showing no time spent at all.
        if (!EditorPreviewRender) RenderElapsed = plat::TickCount() - RenderStartTick;
        progressStep = 3;
    }
    if (!Stopped()) {
        DimPassTables();
        RayTraceStopped = 0;
        if (AntialiasOn == 1 && !Stereogram()) {
            for (auto* row : {&RowCacheA, &RowCacheB, &RowCacheC}) std::fill(row->begin(), row->end(), 0.0);
            std::fill(RowSupersampled.begin(), RowSupersampled.end(), 0);
        }
        std::fill(std::begin(HitCacheObject), std::end(HitCacheObject), std::int16_t{0});
        std::fill(std::begin(HitCacheFacet), std::end(HitCacheFacet), 0);
        if (DepthBufferNeeded != 0) DepthBuffer.Fill(FarDistance);

        int fires = 0;
        for (int n = 1; n <= ObjectCount; ++n)
            if (ObjectKind[n] == 3 && ObjectRecordTable[n].IsFire != 0 && ObjectVisible(ObjectGroup, n) == 1) ++fires;
        if (fires > 0) {
            VolumeObjectsPresent = 255;
            VolumeHitList.assign(static_cast<std::size_t>(fires) + 2, VolumeHitRecord{});  // entries 1..fires + 1
        }
        if ((StarFieldBusy & 1) != 0) DrawStarField();

        RowsTraced = 0;
        StartRowFacetLists();
        CurrentRow = static_cast<std::int16_t>(Stereogram() || RenderFlags[0] == 1 ? ViewTop() : ObjectsTopRow);
        FillBackgroundRowsAbove();
        if (CurrentRow <= ObjectsBottomRow && RayTraceStopped == 0) {
            if (RenderThreadCount() > 1) {
                TraceRowsOnWorkers(progressStep);
            } else {
                do {
                    StartRow(CurrentRow);
                    if (RowInCurrentField(CurrentRow, 0)) {
                        RayScreenY = CurrentRow;
                        ++RowsTraced;
                        TraceObjectRow(progressStep);
                    }
                    ++CurrentRow;
                } while (CurrentRow <= ObjectsBottomRow && !Stopped());
                EndRowRandom();
            }
        }
        FillBackgroundRowsBelow();
        if (FieldRenderingActive == 0) DrawRenderImage(CurrentRow - 1);
        if ((VolumeObjectsPresent & 1) != 0) {
            VolumeHitList.clear();
            VolumeHitList.shrink_to_fit();
            VolumeObjectsPresent = 0;
        }
    }
    PhotonMapsActive = 0;
    EstimateSkippedTime = 0;  // a later frame's estimate counts this frame's photon pass in full
    PostEffectsRunning = 255;
    RunPostEffects();
    PostEffectsRunning = 0;
}
