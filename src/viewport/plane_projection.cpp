/*
 * Turns world positions into client pixels for the six axis-aligned views and decides which
 * objects are in view. ComputeViewOrigin has to run after a change of pan, zoom or view type and
 * before any projection. ComputeViewWorldRect has to run before ProjectPlaneViewPoints, which
 * culls each object's box against that rectangle and projects the points of those that remain.
 * Results go into shared tables: a code per object, and pixel position, outside mark and optional
 * depth per point.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "desk/viewport_layout.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "tools/tool_settings.h"
#include "viewport/plane_view.h"
#include "viewport/viewport_settings.h"

namespace {

bool SlotExists(int n) { return n >= 0 && n < static_cast<int>(ViewCenterX.size()); }

// World axes of a plane view: horizontal and vertical axis (0 x, 1 y, 2 z).
struct ViewAxes {
    int h, v;
};

// Opposite views share their axes; the mirroring lies only in the signs of the origin and
// projection formulas. Callers rule out types beyond 1..6, so the default stands for 3 and 6.
ViewAxes AxesOf(int viewType) {
    switch (viewType) {
    case 1: case 4: return {0, 1};
    case 2: case 5: return {0, 2};
    default: return {2, 1};
    }
}

double PanOf(int axis) { return axis == 0 ? ViewPanX : axis == 1 ? ViewPanY : ViewPanZ; }

// The object's box bounds on one world axis, rounded and widened by a unit.
void BoxRange(int n, int axis, double& lo, double& hi) {
    // Low and high bounds sit in neighbouring rows, 4 and 5 for z. A box from 1.2 to 3.7 becomes 0
    // to 5, and a flat object gets a width of 2, without which the strict overlap test would drop
    // it.
    lo = RoundToInt(ObjectBox(2 * axis, n)) - 1.0;
    hi = RoundToInt(ObjectBox(2 * axis + 1, n)) + 1.0;
}

bool IsViewable(int n) {
    return (ObjectVisible(ObjectGroup, n) & 1) != 0 && ObjectKind[n] < 111;
}

void ProjectObjectPoints(int n) {
    // A missing viewport gives size 0, which makes every point count as outside.
    const int w = SlotExists(CurrentViewport) ? ViewportRecordTable[CurrentViewport].ClientWidth : 0;
    const int h = SlotExists(CurrentViewport) ? ViewportRecordTable[CurrentViewport].ClientHeight : 0;
    // The last point is capped by the shortest of these tables; if one is empty the cap is -1 and
    // the loop does not run.
    const std::int64_t last = std::min<std::int64_t>(
        ObjectLastPoint[n], static_cast<std::int64_t>(std::min({PointX.size(), ScratchIntA.size(), ScratchIntB.size(),
                                                                 MeshMarkByte.size()})) - 1);
    const bool depth = ShadedCameraDrawing != 0 && !ScratchIntC.empty();
    for (std::int64_t p = ObjectFirstPoint[n]; p <= last; ++p) {
        double sx = 0, sy = 0, sz = 0;
        ProjectToViewWithDepth(PointX[p], PointY[p], PointZ[p], sx, sy, sz);
        const std::int32_t x = RoundToInt(sx), y = RoundToInt(sy);
        ScratchIntA[p] = x;
        ScratchIntB[p] = y;
        // The mark is tested on the rounded pixel: at client width 200, x 199 is inside and 200 is
        // marked.
        MeshMarkByte[p] = (x < 0 || x > w - 1 || y < 0 || y > h - 1) ? 1 : 0;
        if (depth && static_cast<std::size_t>(p) < ScratchIntC.size()) ScratchIntC[p] = RoundToInt(sz);
    }
}

}  // namespace

std::int32_t RoundToInt(double v) {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(v);
    // The negated comparison also catches NaN, which becomes 0. Values beyond the int range are
    // clamped, because converting them directly is undefined.
    if (!(r > -2147483648.0)) return r != r ? 0 : INT32_MIN;
    if (r > 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(r);
}

// The origin is the pixel where world 0 falls, chosen so that the pan point lands on the view
// centre. With centre 400, pan 10 and zoom 2, view 1 gets 380 and view 4 gets 420; x = 10 then
// projects to 400 in both. The origin of the axis not shown keeps its old value.
void ComputeViewOrigin(int n) {
    if (!SlotExists(n)) return;
    const double cx = ViewCenterX[n], cy = ViewCenterY[n], z = Zoom;
    switch (CurrentViewType) {
    case 1: ViewOriginX = cx - ViewPanX * z; ViewOriginY = cy + ViewPanY * z; break;
    case 2: ViewOriginX = cx - ViewPanX * z; ViewOriginZ = cy + ViewPanZ * z; break;
    case 3: ViewOriginZ = cx - ViewPanZ * z; ViewOriginY = cy + ViewPanY * z; break;
    case 4: ViewOriginX = cx + ViewPanX * z; ViewOriginY = cy + ViewPanY * z; break;
    case 5: ViewOriginX = cx + ViewPanX * z; ViewOriginZ = cy + ViewPanZ * z; break;
    case 6: ViewOriginZ = cx + ViewPanZ * z; ViewOriginY = cy + ViewPanY * z; break;
    default: break;
    }
}

// Depth is the coordinate along the viewing axis, in world units without Zoom, and changes sign
// between opposite views. For a type outside 1..6 the outputs stay as the caller left them.
void ProjectToViewWithDepth(double x, double y, double z, double& sx, double& sy, double& depth) {
    const double k = Zoom;
    switch (CurrentViewType) {
    case 1: sx = ViewOriginX + x * k; sy = ViewOriginY - y * k; depth = -z; break;
    case 2: sx = ViewOriginX + x * k; sy = ViewOriginZ - z * k; depth = y; break;
    case 3: sx = ViewOriginZ + z * k; sy = ViewOriginY - y * k; depth = x; break;
    case 4: sx = ViewOriginX - x * k; sy = ViewOriginY - y * k; depth = z; break;
    case 5: sx = ViewOriginX - x * k; sy = ViewOriginZ - z * k; depth = -y; break;
    case 6: sx = ViewOriginZ - z * k; sy = ViewOriginY - y * k; depth = -x; break;
    default: break;
    }
}

void ProjectToPlaneView(double x, double y, double z, double& sx, double& sy) {
    if (CurrentViewType < 1 || CurrentViewType > 6) return;
    double depth = 0;
    ProjectToViewWithDepth(x, y, z, sx, sy, depth);
}

void ComputeViewWorldRect() {
    if (CurrentViewType < 1 || CurrentViewType > 6 || !SlotExists(CurrentViewport)) return;
    const int n = CurrentViewport;
    // Half the width in world units, counting both edge pixels: 0..199 at zoom 2 gives 50, so pan
    // 10 yields -40..60.
    const double a = static_cast<double>(ViewRectRight[n] - ViewRectLeft[n] + 1) / (2 * Zoom);
    const double b = static_cast<double>(ViewRectBottom[n] - ViewRectTop[n] + 1) / (2 * Zoom);
    const ViewAxes ax = AxesOf(CurrentViewType);
    ViewWorldRect[0] = PanOf(ax.h) - a;
    ViewWorldRect[1] = PanOf(ax.h) + a;
    ViewWorldRect[2] = PanOf(ax.v) - b;
    ViewWorldRect[3] = PanOf(ax.v) + b;
}

// Only ever sets the code 16 and never clears it, so the caller must zero ObjectFrustumCode first.
void CullObjectToPlaneView(int n, int viewType) {
    if (viewType < 1 || viewType > 6) return;
    const ViewAxes ax = AxesOf(viewType);
    double h0, h1, v0, v1;
    BoxRange(n, ax.h, h0, h1);
    BoxRange(n, ax.v, v0, v1);
    const double r0 = RoundToInt(ViewWorldRect[0]), r1 = RoundToInt(ViewWorldRect[1]);
    const double r2 = RoundToInt(ViewWorldRect[2]), r3 = RoundToInt(ViewWorldRect[3]);
    // Rectangles meet with positive area, edges exclusive.
    if (std::max(h0, r0) < std::min(h1, r1) && std::max(v0, r2) < std::min(v1, r3)) ObjectFrustumCode[n] = 16;
}

// Objects count from 1. Hidden or culled ones end with code 0 and their points keep values from
// earlier calls, so check the code before reading the point tables.
void ProjectPlaneViewPoints() {
    const int last = std::min<int>(ObjectCount, static_cast<int>(ObjectFrustumCode.size()) - 1);
    for (int n = 1; n <= last; ++n) {
        ObjectFrustumCode[n] = 0;
        if (!IsViewable(n)) continue;
        CullObjectToPlaneView(n, CurrentViewType);
        if (ObjectFrustumCode[n] != 0) ProjectObjectPoints(n);
    }
}
