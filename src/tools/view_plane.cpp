/*
 * Turns viewport pixels and pool points into the coordinates of a plane view, and tests points
 * against projected triangles. The table kViews drives the conversions, and its readers check the
 * view type before indexing it. InsideTriangle builds on EdgeSide and expects coordinates that are
 * already projected.
 */
#include "tools/view_plane.h"

#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "model/scene_tables.h"
#include "shading/shading_state.h"  // ScratchX, ScratchY, ScratchZ
#include "tools/tool_settings.h"
#include "viewport/viewport_redraw.h"

namespace {

// Per view type: the world axis (0 x, 1 y, 2 z) of u, of v and of the depth, whether u is
// mirrored, and the depth sign.
struct ViewAxes {
    int u, v, depth;
    bool mirrored;
    int sign;
};
// Row 0 only keeps the view type usable as an index; PlaneViewType rejects it before a lookup.
constexpr ViewAxes kViews[7] = {
    {0, 0, 0, false, 0}, {0, 1, 2, false, -1}, {0, 2, 1, false, 1}, {2, 1, 0, false, 1},
    {0, 1, 2, true, 1},  {0, 2, 1, true, -1},  {2, 1, 0, true, -1},
};

bool PlaneViewType(int viewType) { return viewType >= 1 && viewType <= 6; }

double Pan(int axis) { return axis == 0 ? ViewPanX : axis == 1 ? ViewPanY : ViewPanZ; }

}  // namespace

PlaneViewAxes ViewAxesOf(int viewType) {
    if (!PlaneViewType(viewType)) return {0, 0, 0};
    return {kViews[viewType].u, kViews[viewType].v, kViews[viewType].depth};
}

int ViewDepthSign(int viewType) { return PlaneViewType(viewType) ? kViews[viewType].sign : 0; }

void MouseToViewPlane(plat::WindowId window, int part, std::int16_t& viewType, double& x, double& y, double& z) {
    const int slot = ViewportIndexOfWindow(window);
    // A slot outside the table gives type 0, and the return below then leaves x, y and z as the
    // caller set them.
    viewType = slot >= 1 && slot < static_cast<int>(ViewportRecordTable.size())
                   ? ViewportRecordTable[static_cast<std::size_t>(slot)].ViewType
                   : std::int16_t{0};
    if (!PlaneViewType(viewType)) return;
    const ViewAxes& a = kViews[viewType];
    const double cx = ViewCenterX[static_cast<std::size_t>(slot)], cy = ViewCenterY[static_cast<std::size_t>(slot)];
    // With cx = 200, MouseX = 250, Zoom 2 and pan 10, u becomes 35, or -15 when mirrored.
    const double du = a.mirrored ? cx - MouseX : MouseX - cx;
    double* out[3] = {&x, &y, &z};
    if (part != 2) *out[a.u] = du / Zoom + Pan(a.u);
    if (part != 1) *out[a.v] = (cy - MouseY) / Zoom + Pan(a.v);
}

void ProjectedPointCoords(std::int32_t p) {
    if (!PlaneViewType(PickViewType)) return;
    const ViewAxes& a = kViews[PickViewType];
    const double w[3] = {PointX[static_cast<std::size_t>(p)], PointY[static_cast<std::size_t>(p)],
                         PointZ[static_cast<std::size_t>(p)]};
    ScratchX = w[a.u];
    ScratchY = w[a.v];
    ScratchZ = w[a.depth];
}

// For the edge from (0, 0) to (1, 0), the point (0, 1) gives 1 and (0, -1) gives -1.
int EdgeSide(double ax, double ay, double bx, double by, double px, double py) {
    const double d = (bx - ax) * (py - by) - (px - bx) * (by - ay);
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

// Comparing with the first edge's sign, not with a fixed one, accepts both windings of the
// triangle.
bool InsideTriangle(const double* u, const double* v, double px, double py) {
    const int s = EdgeSide(u[0], v[0], u[1], v[1], px, py);
    return s != 0 && EdgeSide(u[1], v[1], u[2], v[2], px, py) == s && EdgeSide(u[2], v[2], u[0], v[0], px, py) == s;
}
