#include "render/scanline_renderer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "desk/viewport_layout.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "raytrace/field_rows.h"
#include "raytrace/hit_search.h"
#include "raytrace/illumination.h"
#include "raytrace/ray_state.h"
#include "raytrace/ray_thread_state.h"
#include "render/pixel_layers.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "render/row_finishing.h"
#include "render/row_workers.h"
#include "render/scanline_points.h"
#include "render/scanline_spans.h"
#include "render/scanline_state.h"
#include "render/scene_preparation.h"
#include "shading/light_effects.h"
#include "shading/point_shading.h"
#include "shading/post_effects.h"
#include "shading/precipitation.h"
#include "shading/shading_tables.h"
#include "shading/star_field.h"
#include "shading/star_layer.h"
#include "viewport/facet_project.h"
#include "viewport/facet_spans.h"
#include "viewport/raster_picture.h"
#include "viewport/viewport_defaults.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr double NoOpaquePoint = 2e13;

bool Stopped() { return CancelMark == "Q"; }
bool BackgroundShown() { return (RenderFlags[0] & 1) != 0; }

template <typename T>
void GrowTo(std::vector<T>& v, std::size_t size) {
    if (v.size() < size) v.resize(size);
}

void StartRender() {
    if (DepthBufferNeeded != 0) DepthBuffer.Fill(FarDistance);
    std::fill(PixelLayerCount.begin(), PixelLayerCount.end(), 0);
    if ((StarFieldBusy & 1) != 0) DrawStarField();
}

// The flat colour of facet f, lit once at its centroid (light per facet).
void ComputeFlatColour(std::int32_t f) {
    const int o = FacetObject[f];
    const bool reversed = ObjectTwoSided[o] && FacetPlaneD[f] > 0;
    const double s = reversed ? -1 : 1;
    SurfaceNormalX = s * FacetNormalX[f], SurfaceNormalY = s * FacetNormalY[f], SurfaceNormalZ = s * FacetNormalZ[f];
    const std::int32_t a = FacetCornerA[f], b = FacetCornerB[f], c = FacetCornerC[f];
    CurrentPointX = (PointX[a] + PointX[b] + PointX[c]) / 3;
    CurrentPointY = (PointY[a] + PointY[b] + PointY[c]) / 3;
    CurrentPointZ = (PointZ[a] + PointZ[b] + PointZ[c]) / 3;
    ShadedFacet = f;
    HitObject = static_cast<std::int16_t>(o);
    ShadePoint(static_cast<std::int16_t>(o), -1);
    IlluminatePoint(MaterialDrawnTransparent(o), false);
    FacetFlatRed[f] = RasterByte(ResultColorR * 255);
    FacetFlatGreen[f] = RasterByte(ResultColorG * 255);
    FacetFlatBlue[f] = RasterByte(ResultColorB * 255);
}

// Projects list entry i (facet f) and keeps its polygon; the sort key goes to MeshWorkIndex[i].
void ProjectListedFacet(std::int32_t i, std::int32_t f) {
    int n = 0;
    if (FacetDrawnClipped(f))
        ProjectFacetClipped(f, n);
    else
        ProjectFacet(f, n);
    if (n <= 2) {
        ScratchByteA[f] = 0, ScratchIntA[f] = 0, ScratchIntB[f] = 0, MeshWorkIndex[i] = 0;
        return;
    }
    ScratchByteA[f] = static_cast<std::uint8_t>(n);
    PolygonRowRange(n);
    ScratchIntA[f] = FacetFirstRow, ScratchIntB[f] = FacetLastRow;
    ObjectsTopRow = std::min(ObjectsTopRow, FacetFirstRow);
    ObjectsBottomRow = std::max(ObjectsBottomRow, FacetLastRow);
    MeshWorkIndex[i] = FacetFirstRow;
    ProjectedVertexOffset[f] = static_cast<std::int32_t>(ProjectedVertexStore.size());
    for (int k = 0; k < n; ++k) {
        ProjectedVertexStore.push_back(PolyPointListA[k]);
        ProjectedVertexStore.push_back(PolyPointListB[k]);
    }
}

// List entries 0..count - 1 ordered by their key MeshWorkIndex, rising; equal keys keep their
// order. Keys are picture rows (0 for facets not drawn), so they are counted into place.
void SortListByFirstRow(std::int32_t count) {
    if (count <= 1) return;
    const auto [lo, hi] = std::minmax_element(MeshWorkIndex.begin(), MeshWorkIndex.begin() + count);
    const std::int32_t low = *lo, span = *hi - *lo + 1;
    static std::vector<std::int32_t> start, facets, keys;
    start.assign(static_cast<std::size_t>(span) + 1, 0);
    for (std::int32_t i = 0; i < count; ++i) ++start[static_cast<std::size_t>(MeshWorkIndex[i] - low) + 1];
    for (std::int32_t k = 1; k <= span; ++k) start[k] += start[k - 1];
    facets.resize(count), keys.resize(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t at = start[static_cast<std::size_t>(MeshWorkIndex[i] - low)]++;
        facets[at] = VisibleFacetList[i];
        keys[at] = MeshWorkIndex[i];
    }
    std::copy(facets.begin(), facets.end(), VisibleFacetList.begin());
    std::copy(keys.begin(), keys.end(), MeshWorkIndex.begin());
}

void LinkActiveList(std::int32_t count) {
    ActiveFacetHead = count > 0 ? VisibleFacetList[0] : -1;
    for (std::int32_t i = 0; i < count; ++i) ScratchIntC[VisibleFacetList[i]] = i + 1 < count ? VisibleFacetList[i + 1] : -1;
}

void SizeFacetTables(std::int32_t count) {
    std::size_t facets = FacetCornerA.size();
    for (std::int32_t i = 0; i < count; ++i) facets = std::max(facets, static_cast<std::size_t>(VisibleFacetList[i]) + 1);
    GrowTo(ScratchByteA, facets), GrowTo(ScratchIntA, facets), GrowTo(ScratchIntB, facets);
    GrowTo(ScratchIntC, facets), GrowTo(ProjectedVertexOffset, facets);
    GrowTo(FacetFlatRed, facets), GrowTo(FacetFlatGreen, facets), GrowTo(FacetFlatBlue, facets);
    GrowTo(MeshWorkIndex, static_cast<std::size_t>(count));
    ProjectedVertexStore.clear();
    StartScanlineSpans(facets);
}

// Projects the listed facets, sorts them by first row and links the active list; sets the
// rows the objects cover (inside the picture).
void ProjectionPass(ScanlineVariant variant) {
    ObjectsTopRow = static_cast<std::int16_t>(ViewRectBottom[0]);
    ObjectsBottomRow = static_cast<std::int16_t>(ViewRectTop[0]);
    ObjectsLeftColumn = static_cast<std::int16_t>(ViewRectRight[0]);
    ObjectsRightColumn = static_cast<std::int16_t>(ViewRectLeft[0]);
    const std::int32_t count = VisibleFacetCount;
    SizeFacetTables(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t f = VisibleFacetList[i];
        if (variant == ScanlineVariant::Vertex && !FacetDrawnSmooth(f)) ComputeFlatColour(f);
        ProjectListedFacet(i, f);
    }
    SortListByFirstRow(count);
    LinkActiveList(count);
    // Rounding may put a polygon's vertex a row outside the picture; rows outside it are not drawn.
    ObjectsTopRow = static_cast<std::int16_t>(std::max<std::int32_t>(ObjectsTopRow, ViewRectTop[0]));
    ObjectsBottomRow = static_cast<std::int16_t>(std::min<std::int32_t>(ObjectsBottomRow, ViewRectBottom[0]));
}

// Row r's buffers empty: no coverage, no opaque point, no layers while transparency renders.
void ClearRowBuffers() {
    const auto columns = static_cast<std::ptrdiff_t>(std::min<std::size_t>(RowCacheA.size(), ImageWidth + 1));
    std::fill(RowCoverage->begin(), RowCoverage->begin() + columns, 0);
    std::fill(RowCacheA.begin(), RowCacheA.begin() + columns, NoOpaquePoint);
    if (TransparentOn != 0) std::fill(PixelLayerCount.begin(), PixelLayerCount.begin() + columns, 0);
}

// Loads facet f's polygon and plane and draws its span of the row.
void DrawListedFacet(ScanlineVariant variant, std::int32_t f) {
    const int n = ScratchByteA[f];
    const std::int32_t at = ProjectedVertexOffset[f];
    for (int k = 0; k < n; ++k) {
        PolyPointListA[k] = ProjectedVertexStore[at + 2 * k];
        PolyPointListB[k] = ProjectedVertexStore[at + 2 * k + 1];
    }
    PolygonVertexCount = static_cast<std::int16_t>(n);
    HitObject = FacetObject[f];
    CurrentFacet = f;
    ShadedFacet = f;
    SurfaceNormalX = FacetNormalX[f], SurfaceNormalY = FacetNormalY[f], SurfaceNormalZ = FacetNormalZ[f];
    SurfacePlaneD = FacetPlaneD[f];
    DrawFacetSpan(variant, f);
}

// The window events are polled through UpdateRenderProgress on every 64th facet the walks visit
// and where a row's walk ends: a poll (input, timers, paints, the screen) costs far more than a
// facet's span, and after every facet it took most of a picture's time.
constexpr int VisitsPerProgressCall = 64;
int VisitsSinceProgress = 0;

void FacetVisited(int r) {
    if (++VisitsSinceProgress < VisitsPerProgressCall) return;
    VisitsSinceProgress = 0;
    UpdateRenderProgress(r);
}

// The active list walked for row r: facets that started draw their span, facets that ended
// leave the list, and the walk ends at the first facet that starts lower.
void WalkActiveList(ScanlineVariant variant, int r) {
    std::int32_t previous = -1;
    for (std::int32_t f = ActiveFacetHead; f != -1;) {
        if (ScanlineFacetVisitHook) ScanlineFacetVisitHook(f, r);
        if (r < ScratchIntA[f]) break;
        const std::int32_t next = ScratchIntC[f];
        if (ScratchIntB[f] >= r && ScratchByteA[f] > 2) {
            RowTouched = 255;
            DrawListedFacet(variant, f);
            previous = f;
        } else if (previous == -1) {
            ActiveFacetHead = next;
        } else {
            ScratchIntC[previous] = next;
        }
        FacetVisited(r);
        f = next;
    }
    VisitsSinceProgress = 0;
    UpdateRenderProgress(r);
}

void RenderRow(ScanlineVariant variant, int r) {
    StartScanlineRow(r);
    RayDirY = ProjCenterY - r;
    ClearRowBuffers();
    WalkActiveList(variant, r);
    ObjectsLeftColumn = static_cast<std::int16_t>(std::min<std::int32_t>(ObjectsLeftColumn, RowLeftColumn));
    ObjectsRightColumn = static_cast<std::int16_t>(std::max<std::int32_t>(ObjectsRightColumn, RowRightColumn));
    PostProcessScanline(r);
    DrawRenderImage(r);
    UpdateRenderProgress(r);
    RestoreFieldRowSettings();
}

// ---- rows on several threads ----
// Each worker keeps its own active list, carried from one of its rows to its next (the workers
// take rows in increasing order): the facets of the sorted list that started at or above the row
// and have not yet been seen to end, in list order. A row draws the same facets in the same
// order as the one list of a render on one thread.
struct WorkerList {
    std::vector<std::int32_t> active;
    std::int32_t joined = 0;  // entries of VisibleFacetList taken into `active` so far
};

// What a worker leaves for a row: whether it drew it to the end, and its columns written.
struct RowOutcome {
    bool started = false, complete = false;
    std::int32_t left = 0, right = 0;
};

// The pixels a row writes, kept before a worker draws it, so that a row drawn after the stop
// point can be put back: the picture then holds the rows up to that point and nothing more.
struct RowBackup {
    std::vector<std::uint8_t> image, sparkle;
    std::vector<std::int32_t> depth;
    std::vector<std::int16_t> ids;
};

template <typename T>
void SaveTableRow(const Table<T, 2>& table, int r, std::vector<T>& out) {
    out.clear();
    if (r > table.Upper(1)) return;
    for (int c = 0; c <= table.Upper(0); ++c) out.push_back(table(c, r));
}

template <typename T>
void RestoreTableRow(Table<T, 2>& table, int r, const std::vector<T>& saved) {
    if (r > table.Upper(1)) return;
    for (int c = 0; c <= table.Upper(0) && c < static_cast<int>(saved.size()); ++c) table(c, r) = saved[c];
}

std::size_t ImageRowBytes() { return static_cast<std::size_t>(ImageWidth) * 3; }

void SaveRow(int r, RowBackup& b) {
    const std::size_t at = static_cast<std::size_t>(r) * ImageRowBytes();
    b.image.clear();
    if (r >= 0 && at + ImageRowBytes() <= ImageBuffer.size())
        b.image.assign(ImageBuffer.begin() + at, ImageBuffer.begin() + at + ImageRowBytes());
    SaveTableRow(DepthBuffer, r, b.depth);
    SaveTableRow(ObjectIdBuffer, r, b.ids);
    SaveTableRow(SparkleBuffer, r, b.sparkle);
}

void RestoreRow(int r, const RowBackup& b) {
    const std::size_t at = static_cast<std::size_t>(r) * ImageRowBytes();
    if (!b.image.empty()) std::copy(b.image.begin(), b.image.end(), ImageBuffer.begin() + at);
    RestoreTableRow(DepthBuffer, r, b.depth);
    RestoreTableRow(ObjectIdBuffer, r, b.ids);
    RestoreTableRow(SparkleBuffer, r, b.sparkle);
}

// The worker's list brought to row r: facets starting at or above r join it, facets that ended
// above r (or were not drawn) leave it.
void AdvanceWorkerList(WorkerList& list, int r) {
    const std::int32_t count = VisibleFacetCount;
    while (list.joined < count && ScratchIntA[VisibleFacetList[list.joined]] <= r)
        list.active.push_back(VisibleFacetList[list.joined++]);
    std::erase_if(list.active, [r](std::int32_t f) { return ScratchIntB[f] < r || ScratchByteA[f] <= 2; });
}

// Row r drawn and finished into the picture on a worker; false when the render stopped first.
bool DrawRowOnWorker(ScanlineVariant variant, int r, WorkerList& list, const RowWorkers& workers) {
    StartScanlineRow(r);
    RayDirY = ProjCenterY - r;
    ClearRowBuffers();
    AdvanceWorkerList(list, r);
    for (const std::int32_t f : list.active) {
        if (workers.Stopping()) return false;
        if (ScanlineFacetVisitHook) ScanlineFacetVisitHook(f, r);
        RowTouched = 255;
        DrawListedFacet(variant, f);
    }
    if (workers.Stopping()) return false;
    PostProcessScanline(r);
    return true;
}

// A field render that needs the object ids draws the other field's rows too, for the ids alone,
// with shadows, reflection, transparency and the background switched off while such a row is
// drawn (RowInCurrentField).
bool RowsSwitchSettings() {
    return FieldRenderingActive != 0 && CurrentFrame != AnimEndFrame && ObjectIdBufferNeeded != 0 &&
           DepthOfFocusOn == 0;
}

// The rows to draw, in the order the loop on one thread visits them (the first row always asked,
// then every row down to ObjectsBottomRow), and which of them are drawn for the object ids alone.
struct RowPlan {
    std::vector<int> rows;
    std::vector<bool> idOnly;
    std::vector<RowOutcome> outcome;
    std::vector<RowBackup> backups;
    std::vector<bool> done;  // drawn to the end and seen so by the calling thread
    std::size_t shown = 0;   // rows shown in order so far
    int lastShown = 0;

    std::size_t IndexOf(int r) const {
        return static_cast<std::size_t>(std::lower_bound(rows.begin(), rows.end(), r) - rows.begin());
    }
};

RowPlan PlanRows() {
    RowPlan plan;
    const bool ids = RowsSwitchSettings();
    int r = ObjectsTopRow;
    do {
        if (ids) {
            plan.rows.push_back(r);
            plan.idOnly.push_back(!RowInCurrentField(r, -1));
        } else if (RowInCurrentField(r, 0)) {  // switches nothing without the ids
            plan.rows.push_back(r);
            plan.idOnly.push_back(false);
        }
        ++r;
    } while (r <= ObjectsBottomRow);
    plan.outcome.resize(plan.rows.size());
    plan.backups.resize(plan.rows.size());
    plan.done.assign(plan.rows.size(), false);
    if (!plan.rows.empty()) plan.lastShown = plan.rows.front();
    return plan;
}

// The settings of a row drawn for the object ids, switched on the calling thread for as long as
// the workers draw such rows, and back afterwards (also when a worker failed).
class IdOnlySettings {
public:
    explicit IdOnlySettings(int row) { RowInCurrentField(row, 0); }
    ~IdOnlySettings() { RestoreFieldRowSettings(); }
    IdOnlySettings(const IdOnlySettings&) = delete;
    IdOnlySettings& operator=(const IdOnlySettings&) = delete;
};

// Waits for the row at `index` while keeping the program alive; false when the render stopped.
bool AwaitRow(RowWorkers& workers, std::size_t index, int shownRow) {
    while (!workers.WaitFor(index, 20)) {
        if (workers.Stopping()) return false;
        UpdateRenderProgress(shownRow);
        if (Stopped()) return false;
    }
    return true;
}

// Shows the rows done, in order, up to the first that is not; false when the render stopped
// after a row shown.
bool ShowDoneRows(RowPlan& plan) {
    for (; plan.shown < plan.rows.size() && plan.done[plan.shown]; ++plan.shown) {
        const RowOutcome& out = plan.outcome[plan.shown];
        const int r = plan.rows[plan.shown];
        ObjectsLeftColumn = static_cast<std::int16_t>(std::min<std::int32_t>(ObjectsLeftColumn, out.left));
        ObjectsRightColumn = static_cast<std::int16_t>(std::max<std::int32_t>(ObjectsRightColumn, out.right));
        DrawRenderImage(r);
        UpdateRenderProgress(r);
        plan.lastShown = r;
        if (Stopped()) {
            ++plan.shown;
            return false;
        }
    }
    return true;
}

// The rows of the plan at `indices` (rising) drawn on `threads` workers, which start from the
// thread state `state` and carry their active lists in `lists`; the calling thread shows the
// plan's rows in order as they are done, moves the progress and takes the stop. False when the
// render stopped.
bool DrawRowsOnWorkers(ScanlineVariant variant, RowPlan& plan, const std::vector<std::size_t>& indices,
                       std::vector<WorkerList>& lists, const RayThreadState& state, int threads) {
    std::vector<int> rows;
    for (const std::size_t i : indices) rows.push_back(plan.rows[i]);
    threads = std::min<int>(threads, static_cast<int>(rows.size()));
    const std::size_t facets = ScratchIntA.size();
    std::vector<RayCounts> counts(static_cast<std::size_t>(threads));
    std::vector<char> ready(static_cast<std::size_t>(threads), 0);
    RowWorkers workers;
    workers.Start(rows, threads, [&](int r, int worker) {
        if (!ready[static_cast<std::size_t>(worker)]) {
            GiveRayThreadState(state);
            TakeRayCounts();
            DimRowBuffersOfThread();
            DimViewportWorkTables();
            StartScanlineSpans(facets);
            ready[static_cast<std::size_t>(worker)] = 1;
        }
        const std::size_t index = plan.IndexOf(r);
        RowOutcome& out = plan.outcome[index];
        out.started = true;
        SaveRow(r, plan.backups[index]);
        out.complete = DrawRowOnWorker(variant, r, lists[static_cast<std::size_t>(worker)], workers);
        out.left = RowLeftColumn, out.right = RowRightColumn;
        counts[static_cast<std::size_t>(worker)] += TakeRayCounts();
    });
    bool going = true;
    for (std::size_t k = 0; k < indices.size() && going; ++k) {
        going = AwaitRow(workers, k, plan.lastShown) && plan.outcome[indices[k]].complete;
        if (going) plan.done[indices[k]] = true, going = ShowDoneRows(plan);
    }
    workers.Stop();
    workers.Join();
    for (const RayCounts& c : counts) AddRayCounts(c);
    return going;
}

// Rows drawn for the object ids switch the render's settings, which every thread reads: such a
// render goes in bands of rows, each band's rows of the current field first, then, with the
// settings switched, its rows of the other field. Each kind of row keeps its own active lists,
// whose rows rise from band to band. A band is a third of the picture's rows, so that the picture
// shows in steps, and at least 16 rows for each thread, so that the threads rarely wait for the
// last rows of a band.
std::size_t BandRows(std::size_t rows, int threads) {
    return std::max<std::size_t>(rows / 3, 16 * static_cast<std::size_t>(threads));
}

bool DrawBandsOnWorkers(ScanlineVariant variant, RowPlan& plan, int threads) {
    const RayThreadStatePointer fieldState = TakeRayThreadState();
    const auto firstIdRow = std::find(plan.idOnly.begin(), plan.idOnly.end(), true);
    if (firstIdRow == plan.idOnly.end()) {
        std::vector<WorkerList> lists(static_cast<std::size_t>(threads));
        std::vector<std::size_t> all(plan.rows.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
        return DrawRowsOnWorkers(variant, plan, all, lists, *fieldState, threads);
    }
    RayThreadStatePointer idState;
    {
        const IdOnlySettings ids(plan.rows[static_cast<std::size_t>(firstIdRow - plan.idOnly.begin())]);
        idState = TakeRayThreadState();
    }
    std::vector<WorkerList> fieldLists(static_cast<std::size_t>(threads)), idLists(static_cast<std::size_t>(threads));
    const std::size_t band = BandRows(plan.rows.size(), threads);
    for (std::size_t first = 0; first < plan.rows.size(); first += band) {
        std::vector<std::size_t> field, other;
        for (std::size_t i = first; i < std::min(first + band, plan.rows.size()); ++i)
            (plan.idOnly[i] ? other : field).push_back(i);
        if (!field.empty() && !DrawRowsOnWorkers(variant, plan, field, fieldLists, *fieldState, threads)) return false;
        if (Stopped()) return false;
        if (other.empty()) continue;
        const IdOnlySettings ids(plan.rows[other.front()]);
        if (!DrawRowsOnWorkers(variant, plan, other, idLists, *idState, threads)) return false;
    }
    return true;
}

// The rows drawn on `threads` workers; the calling thread shows them in row order as they are
// done, moves the progress and takes the stop, after which rows drawn beyond the last one shown
// are put back as they were.
void RenderRowsOnWorkers(ScanlineVariant variant, RowPlan& plan, int threads) {
    DrawBandsOnWorkers(variant, plan, threads);
    for (std::size_t i = plan.shown; i < plan.rows.size(); ++i)
        if (plan.outcome[i].started) RestoreRow(plan.rows[i], plan.backups[i]);
}

// The rows from ObjectsTopRow to ObjectsBottomRow, on one thread or on several.
void RenderObjectRows(ScanlineVariant variant) {
    const int threads = RenderThreadCount();
    if (threads > 1) {
        RowPlan plan = PlanRows();
        if (!plan.rows.empty()) RenderRowsOnWorkers(variant, plan, threads);
        return;
    }
    int r = ObjectsTopRow;
    do {
        if (RowInCurrentField(r, 0)) RenderRow(variant, r);
        ++r;
    } while (r <= ObjectsBottomRow && !Stopped());
}

void RunPostEffects(ScanlineVariant variant) {
    PostEffectsRunning = 255;
    const bool depth = DepthBufferNeeded != 0;
    if (!Stopped() && depth && ObjectIdBufferNeeded != 0) ApplyObjectHalos();
    if (!Stopped() && depth && DepthOfFieldRowsNeeded != 0) ApplyDepthOfField();
    if (!Stopped() && depth && SparkleBufferNeeded != 0 && variant == ScanlineVariant::PerPixel) ApplySparkle();
    if (!Stopped() && depth && LightEffectsNeeded != 0) DrawLightEffects();
    if (!Stopped() && (PrecipitationActive & 1) != 0) DrawPrecipitation();
    PostEffectsRunning = 0;
}

// The renderer both variants share; they differ only in how a facet's span is lit.
void RenderScanlineImage(ScanlineVariant variant) {
    StartRender();
    const bool facets = VisibleFacetCount > 0;
    if (facets) {
        ProjectionPass(variant);
    } else {
        ObjectsTopRow = static_cast<std::int16_t>(ViewRectBottom[0] + 1);
        ObjectsBottomRow = static_cast<std::int16_t>(ViewRectTop[0]);
        ObjectsLeftColumn = static_cast<std::int16_t>(ViewRectRight[0]);
        ObjectsRightColumn = static_cast<std::int16_t>(ViewRectLeft[0]);
        ActiveFacetHead = -1;
    }
    if (BackgroundShown() && ViewRectTop[0] < ObjectsTopRow) FillScanlineBackgroundRows(ViewRectTop[0], ObjectsTopRow - 1);
    if (facets && !Stopped()) RenderObjectRows(variant);
    if (BackgroundShown() && ObjectsBottomRow + 1 <= ViewRectBottom[0] && !Stopped() && facets)
        FillScanlineBackgroundRows(ObjectsBottomRow + 1, ViewRectBottom[0]);
    RunPostEffects(variant);
}

}  // namespace

void RenderScanlines() { RenderScanlineImage(ScanlineVariant::Vertex); }

void RenderScanlinesPerPixel() { RenderScanlineImage(ScanlineVariant::PerPixel); }
