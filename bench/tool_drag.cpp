// The move tool's drag of a large selection with its redraw: the program runs headless from a
// copy of its staged folder at 1280 x 1024 in its default viewport layout (three plane views in
// lines, the camera view shaded with shading 4); once its first loop waits, one seeded mesh of
// 225 x 225 points (100,352 facets) is added in front of the camera and selected, and the move
// tool drags it in the front view: a press, 100 mouse moves of 3 pixels and a release, handed
// to the window system as a user's input is. Rows: objects and facets (every facet selected),
// each with ShowAsBox off and on, and both again with every viewport shaded (shading 4); then
// the scale tool's drag of the same objects along the world axes (lock 3) and along the mesh's
// own axes; the rotate tool's drag along the world axes (lock 0, every step the difference
// between the new total turn and the one applied) and about the mesh's own X axis.
// Prints milliseconds per mouse move, redraw included (median and worst); beside them, measured
// within the same moves, the viewports' redraw (the time spent in DrawViewport) and the rest of
// the move, with each viewport's redraw and the number of moves that drew it; and the same drag
// with drawing suspended: the drag's own work alone, which a loaded machine does not hide.
// Goals on one core: the move tool's drag in the default layout under 40 ms, the scale and
// rotate tools' under 60 ms, every viewport shaded under 100 ms, ShowAsBox under 10 ms
// (medians); the drag's own work under 5 ms in every row.
// Run by hand: taskset -c 0 build/<dir>/bench_tool_drag [moves] [row]  (row: 1 the first; all
// rows without it)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench_meshes.h"
#include "bench_program.h"
#include "desk/desk_state.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/host/headless.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "render/render_settings.h"
#include "tools/selection_box.h"
#include "tools/tool_drag.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "viewport/camera_space.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
constexpr int GridPoints = 225;
constexpr double Depth = 2000;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

struct Figures {
    double median = 0, worst = 0;
};

Figures Summary(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

// A seeded sheet of GridPoints x GridPoints points about the origin, Depth in front of the
// camera, tilted so that every view sees its area; two facets a cell.
int AddGrid(double halfWidth, double halfHeight) {
    const int side = GridPoints, points = side * side, facets = 2 * (side - 1) * (side - 1);
    EnsureMeshCapacity(points, facets);
    const int n = ObjectCount + 1;
    ObjectCount = n;
    ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
    ObjectPointCount[n] = points;
    ObjectLastPoint[n] = ObjectFirstPoint[n] + points - 1;
    std::mt19937 random(66);
    std::uniform_real_distribution<double> jitter(-0.01, 0.01);
    const int first = ObjectFirstPoint[n];
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int p = first + j * side + i;
            const double x = (-0.8 + 1.6 * i / (side - 1)) * halfWidth;
            const double y = (-0.8 + 1.6 * j / (side - 1)) * halfHeight;
            const double z = 0.5 * y + jitter(random) * Depth;
            PointX[p] = BasePointX[p] = RestPointX[p] = x;
            PointY[p] = BasePointY[p] = RestPointY[p] = y;
            PointZ[p] = BasePointZ[p] = RestPointZ[p] = z;
        }
    ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
    int f = ObjectFirstFacet[n];
    auto facet = [&](int a, int b, int c, std::uint8_t hidden) {
        FacetCornerA[f] = a, FacetCornerB[f] = b, FacetCornerC[f] = c;
        FacetEdgeFlags[f] = hidden;
        FacetFlatFlag[f] = 0;
        ++f;
    };
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            const int a = first + j * side + i;
            // Wound to face the camera, which looks along +z.
            facet(a, a + side + 1, a + 1, 1);
            facet(a, a + side, a + side + 1, 4);
        }
    ObjectFacetCount[n] = f - ObjectFirstFacet[n];
    ObjectLastFacet[n] = f - 1;
    bench::FinishObject(n, KindMesh);
    return n;
}

// The default layout's view types, shadings and lines, as the program opens them without a
// saved layout; false when the layout has other windows.
bool DefaultLayout() {
    struct Look {
        int viewType, shading, lines;
    };
    constexpr Look looks[4] = {{1, 1, 2}, {2, 1, 2}, {0, 4, 0}, {3, 1, 2}};
    if (ViewportCount != 4) return false;
    for (int s = 1; s <= 4; ++s) {
        ViewportRecord& r = ViewportRecordTable[static_cast<std::size_t>(s)];
        r.ViewType = static_cast<std::int16_t>(looks[s - 1].viewType);
        r.Shading = static_cast<std::int16_t>(looks[s - 1].shading);
        r.Lines = static_cast<std::int16_t>(looks[s - 1].lines);
    }
    return true;
}

void SelectAll(int n, int level) {
    for (int k = 1; k <= ObjectCount; ++k) ObjectSelected(ObjectGroup, k) = k == n;
    ObjectVisible(ObjectGroup, n) = 1;
    CurrentObject[static_cast<std::size_t>(ObjectGroup)] = n;
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (ObjectGroup - 1));
    for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        FacetSelectionBits[static_cast<std::size_t>(f)] =
            level == 2 ? static_cast<std::uint8_t>(FacetSelectionBits[static_cast<std::size_t>(f)] | bit) : 0;
    for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
        PointSelectionBits[static_cast<std::size_t>(p)] = level == 2 ? bit : 0;  // a facet's corners go with it
    ObjectSubSelectionBits[static_cast<std::size_t>(n)] = level == 2 ? bit : 0;
    HasSubSelection = level == 2 ? 1 : 0;
    SelectionLevel = static_cast<std::int16_t>(level);
    PointSelectionActive = 1;
    UpdateSelectionBox();
    OffsetSelectionBox();
}

// The redraw time of every slot so far, in milliseconds.
std::vector<double> DrawnSoFar() {
    std::vector<double> ms(std::size(ViewportDrawNanoseconds));
    for (std::size_t s = 0; s < ms.size(); ++s) ms[s] = ViewportDrawNanoseconds[s] / 1e6;
    return ms;
}

// What the moves of one gesture took: per move the whole move and, measured within it, the
// viewports' redraw, all together and per slot.
struct Gesture {
    std::vector<double> whole, redraw;
    std::vector<std::vector<double>> perView = std::vector<std::vector<double>>(std::size(ViewportDrawNanoseconds));
};

// A press at `origin`, moves of 3 pixels out and back and the release, handed to the window
// system one by one; the first move (which only takes the start) left out.
Gesture DragGesture(plat::HeadlessHost& host, plat::Point origin, int moves) {
    plat::Point at = origin;
    host.MouseDown(plat::kLeftButton, at.x, at.y);
    while (host.ScriptedInputLeft() > 0) plat::DoEvents();
    Gesture g;
    for (int k = 0; k <= moves; ++k) {
        at.x += k <= moves / 2 ? 3 : -3;  // out and back, so the mesh stays in view
        host.MouseMove(at.x, at.y);
        const std::vector<double> before = DrawnSoFar();
        const auto start = Clock::now();
        while (host.ScriptedInputLeft() > 0) plat::DoEvents();
        const double whole = Ms(start);
        const std::vector<double> after = DrawnSoFar();
        if (k == 0) continue;
        g.whole.push_back(whole);
        double redraw = 0;
        for (std::size_t s = 0; s < after.size(); ++s) {
            const double t = after[s] - before[s];
            redraw += t;
            if (t > 0) g.perView[s].push_back(t);
        }
        g.redraw.push_back(redraw);
    }
    host.MouseUp(plat::kLeftButton, at.x, at.y);
    while (host.ScriptedInputLeft() > 0) plat::DoEvents();
    return g;
}

struct Row {
    const char* name;
    int level;
    bool box, allShaded;
    double goal;
    int tool = 1;        // 1 the move tool, 3 the scale tool, 4 the rotate tool
    int objectAxes = 0;  // scale and rotate: 0 world axes, 1 the mesh's own axes
};

int RunRows(plat::HeadlessHost& host, int moves, int only) {
    if (!DefaultLayout()) {
        std::printf("the program did not open the default layout of four viewports\n");
        return 1;
    }
    const int plane = 1, camera = 3;
    const plat::Rect cam = plat::GetClientRect(ViewportRecordTable[camera].Window);
    CurrentViewport = camera;
    ViewRectRight[0] = cam.Width() - 1, ViewRectBottom[0] = cam.Height() - 1;
    CameraPositionX = CameraPositionY = 0, CameraPositionZ = -Depth;
    CameraAngleX = CameraAngleY = CameraAngleZ = 0;
    BuildCameraAxisMatrices();
    BuildCameraMatrix();
    UpdateProjectionConstants();
    const double halfWidth = ViewHalfWidthRatio * Depth, halfHeight = ViewHalfHeightRatio * Depth;
    const int n = AddGrid(halfWidth, halfHeight);
    const plat::Rect front = plat::GetClientRect(ViewportRecordTable[plane].Window);
    Zoom = 0.9 * std::min(front.Width() / (1.6 * halfWidth), front.Height() / (1.6 * halfHeight));
    ViewPanX = ViewPanY = ViewPanZ = 0;
    OpenGLOn = 0;
    ToolMode = 1;
    MoveToolKind = 2;
    TextureMode = 0;
    ObjectAxisEdit = 0;
    KinematicsMode = 0;
    ObjectAxesMode = 0;
    std::printf("one mesh of %d points and %d facets; %d viewports, %d x %d screen, front view %d x %d at zoom %.3f\n",
                ObjectPointCount[n], ObjectFacetCount[n], ViewportCount, kScreenWidth, kScreenHeight, front.Width(),
                front.Height(), Zoom);
    std::printf("%-34s %21s %17s %12s %11s\n", "row", "per move: median/worst", "redraw: median",
                "rest: median", "drag alone");

    const Row rows[] = {
        {"objects, default layout", 0, false, false, 40},
        {"objects, default layout, as boxes", 0, true, false, 10},
        {"facets, default layout", 2, false, false, 40},
        {"facets, default layout, as boxes", 2, true, false, 10},
        {"objects, every view shaded 4", 0, false, true, 100},
        {"facets, every view shaded 4", 2, false, true, 100},
        {"scale, world axes, lock 3", 0, false, false, 60, 3, 0},
        {"scale, object axes, lock 3", 0, false, false, 60, 3, 1},
        {"rotate, world axes, lock 0", 0, false, false, 60, 4, 0},
        {"rotate, object axes, lock 0", 0, false, false, 60, 4, 1},
    };
    int missed = 0;
    for (const Row& row : rows) {
        const int index = static_cast<int>(&row - rows);
        if (only != 0 && only != index + 1) continue;
        DefaultLayout();
        if (row.allShaded)
            for (int s = 1; s <= ViewportCount; ++s) ViewportRecordTable[static_cast<std::size_t>(s)].Shading = 4;
        ShowAsBox = row.box ? 1 : 0;
        ToolMode = static_cast<std::int16_t>(row.tool);
        ObjectAxesMode = static_cast<std::int16_t>(row.objectAxes);
        AxisLockMode = static_cast<std::int16_t>(row.tool == 3 ? 3 : 0);  // the rotate tool: lock 0
        SelectAll(n, row.level);
        SetAllViewportsDirty(true);
        RedrawAllViewports();

        const plat::WindowId window = ViewportRecordTable[plane].Window;
        // Each gesture presses somewhere else, so that no press makes a double click with the last,
        // and away from the view's centre, where the scale tool's centre marker is grabbed.
        const plat::Point origin =
            plat::ClientToScreen(window, {front.Width() / 4 + 20 * (index % 4), front.Height() / 2 - 10 * index});
        const Gesture drawn = DragGesture(host, origin, moves);
        // The same gesture with drawing suspended: the drag's own work alone.
        ViewportRedrawSuspended = true;
        const Gesture own = DragGesture(host, {origin.x + 10, origin.y + 10}, moves);
        ViewportRedrawSuspended = false;

        std::vector<double> rest;
        for (std::size_t k = 0; k < drawn.whole.size(); ++k) rest.push_back(drawn.whole[k] - drawn.redraw[k]);
        const Figures move = Summary(drawn.whole), redraw = Summary(drawn.redraw), other = Summary(rest),
                      alone = Summary(own.whole);
        std::printf("%-34s %9.1f / %7.1f ms %14.1f ms %9.1f ms %8.2f ms   goal: under %.0f ms, drag under 5 ms\n",
                    row.name, move.median, move.worst, redraw.median, other.median, alone.median, row.goal);
        missed += move.median >= row.goal || alone.median >= 5;
        std::printf("%-34s", "  redraw by viewport (medians):");
        for (int v = 1; v <= ViewportCount; ++v) {
            const ViewportRecord& r = ViewportRecordTable[static_cast<std::size_t>(v)];
            const std::vector<double>& t = drawn.perView[static_cast<std::size_t>(v)];
            if (t.empty()) {
                std::printf(" view %d shading %d: not drawn;", r.ViewType, r.Shading);
                continue;
            }
            std::printf(" view %d shading %d: %.1f ms in %zu moves;", r.ViewType, r.Shading, Summary(t).median, t.size());
        }
        std::printf("\n");
    }
    return missed == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int moves = argc > 1 ? std::max(2, std::atoi(argv[1])) : 100;
    const int only = argc > 2 ? std::atoi(argv[2]) : 0;  // one row by its number, 1 the first
    return RunInHeadlessProgram(kScreenWidth, kScreenHeight,
                                [&](plat::HeadlessHost& host) { return RunRows(host, moves, only); });
}
