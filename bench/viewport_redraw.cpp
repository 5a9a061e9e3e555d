// Viewport redraws with the own rasteriser: the program runs headless from its staged folder;
// once its first loop waits, a seeded scene of 100,000 facets (spheres spread through the view,
// the default lights plus one point light; --facets=N sets the count, the spheres' rings and
// segments both scaled with the square root of N) is added, one camera viewport and one plane
// viewport are sized to a 1280 x 1024 drawing area, and each is drawn again and again through
// DrawViewport: the camera view shaded (shading 3 and 4) and the front view as wires with point
// marks (shading 0, lines 4). Prints milliseconds per redraw (median and best) for each.
// Goals on one core at 100,000 facets: shading 3 under 50 ms, shading 4 under 35 ms, wireframe
// under 15 ms; above 100,000 facets (1,600,000 is worth a run): each shaded redraw under 300 ms,
// the wireframe without a goal.
// Run by hand: build/<dir>/bench_viewport_redraw [--facets=N] [redraws]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_meshes.h"
#include "bench_program.h"
#include "desk/desk_state.h"
#include "desk/viewport_layout.h"
#include "environment/active_lights.h"
#include "model/capacity.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "platform/sys/memory.h"
#include "platform/ui/window.h"
#include "project/tree_order.h"
#include "render/render_settings.h"
#include "tools/camera_matrix.h"
#include "tools/camera_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "viewport/camera_space.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"
#include "viewport/viewport_windows.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int AreaWidth = 1280, AreaHeight = 1024;
constexpr int Spheres = 100;
constexpr int Rings = 26, Segments = 20;  // 2 x 20 x (26 - 1) = 1,000 facets a sphere
constexpr int DefaultFacets = Spheres * 2 * Segments * (Rings - 1);
constexpr double Depth = 2000;            // distance of the spheres' layer from the camera

// The seeded scene in front of a camera at the origin looking along +z: a 10 x 10 grid of
// spheres over 90 % of the view at about Depth, with jittered depths, sizes and colours.
// `facets` scales the spheres' rings less one and segments with its square root.
int BuildScene(double halfWidth, double halfHeight, int facets) {
    const double scale = std::sqrt(static_cast<double>(facets) / DefaultFacets);
    const int segments = std::max(3, static_cast<int>(std::lround(Segments * scale)));
    const int rings = 1 + std::max(2, static_cast<int>(std::lround((Rings - 1) * scale)));
    facets = bench::AddSphereGrid(Spheres, halfWidth, halfHeight, Depth, rings, segments, 28);
    const int light = AppendObjectWithoutGeometry(KindLight, "POINT");
    LightKind[light] = 2;
    LightOn[light] = 1;
    ObjectCenter(light, 0) = 0, ObjectCenter(light, 1) = halfHeight, ObjectCenter(light, 2) = Depth * 0.5;
    LightRecordTable[light].ColorR = LightRecordTable[light].ColorG = LightRecordTable[light].ColorB = 1;
    LightRecordTable[light].MaxDistance = static_cast<float>(Depth * 4);
    LightList.resize(static_cast<std::size_t>(LightCount) + 2);
    LightList[++LightCount] = static_cast<std::int16_t>(light);
    return facets;
}

// The slot's window moved so that its client area is w x h, and its picture made anew.
bool SizeView(int slot, int w, int h) {
    const plat::WindowId window = ViewportRecordTable[slot].Window;
    const plat::Rect outer = plat::GetWindowRect(window), client = plat::GetClientRect(window);
    plat::MoveWindow(window, 0, 0, w + outer.Width() - client.Width(), h + outer.Height() - client.Height(), false);
    MakeViewportBuffers(slot);
    const plat::Rect now = plat::GetClientRect(window);
    return now.Width() == w && now.Height() == h && ViewportRecordTable[slot].ClientWidth == w;
}

struct Figures {
    double median = 0, best = 0;
};

Figures TimeRedraws(int slot, int redraws) {
    const plat::WindowId window = ViewportRecordTable[slot].Window;
    std::vector<double> ms;
    for (int i = 0; i <= redraws; ++i) {
        ViewportDirty[slot] = true;
        const auto start = Clock::now();
        DrawViewport(window);
        const double t = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (i > 0) ms.push_back(t);  // the first redraw warms the caches
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

int DrawnObjects() {
    int n = 0;
    for (int k = 1; k <= ObjectCount; ++k) n += ObjectKind[k] == KindMesh && ObjectFrustumCode[k] != 0;
    return n;
}

// The goals of a scene of `facets`: the shaded ones by shading, the wireframe's (0: none).
struct Goals {
    double shaded3, shaded4, wires;
};

Goals GoalsFor(int facets) {
    if (facets <= DefaultFacets) return {50, 35, 15};
    return {300, 300, 0};
}

int Run(int wantedFacets, int redraws) {
    int camera = 0, plane = 0;
    for (int s = 1; s <= ViewportCount; ++s) {
        if (ViewportRecordTable[s].ViewType == 0 && camera == 0) camera = s;
        if (ViewportRecordTable[s].ViewType != 0 && plane == 0) plane = s;
    }
    if (camera == 0 || plane == 0) {
        std::printf("no camera and plane viewport in the layout\n");
        return 1;
    }
    if (!SizeView(camera, AreaWidth, AreaHeight) || !SizeView(plane, AreaWidth, AreaHeight)) {
        std::printf("the viewports could not be sized to %d x %d\n", AreaWidth, AreaHeight);
        return 1;
    }
    CurrentViewport = camera;
    ViewRectRight[0] = AreaWidth - 1, ViewRectBottom[0] = AreaHeight - 1;
    UpdateProjectionConstants();
    const double halfWidth = ViewHalfWidthRatio * Depth, halfHeight = ViewHalfHeightRatio * Depth;
    const int facets = BuildScene(halfWidth, halfHeight, wantedFacets);
    const Goals goals = GoalsFor(facets);
    std::printf("scene: %d spheres, %d facets; drawing area %d x %d\n", Spheres, facets, AreaWidth, AreaHeight);

    OpenGLOn = 0;
    ViewportRecord& cam = ViewportRecordTable[camera];
    cam.Lines = 0;
    int failures = 0;
    for (int shading : {3, 4}) {
        cam.Shading = static_cast<std::int16_t>(shading);
        const double goal = shading == 3 ? goals.shaded3 : goals.shaded4;
        const Figures f = TimeRedraws(camera, redraws);
        std::printf("camera view, shading %d: median %.1f ms, best %.1f ms per redraw (goal: under %.0f ms); %d of %d "
                    "spheres in view\n",
                    shading, f.median, f.best, goal, DrawnObjects(), Spheres);
        failures += f.median >= goal;
    }

    ViewportRecord& front = ViewportRecordTable[plane];
    front.ViewType = 1;
    front.Shading = 0;
    front.Lines = 4;
    ViewPanX = ViewPanY = ViewPanZ = 0;
    Zoom = 0.95 * (AreaWidth / 2.0) / (halfWidth * 1.2);  // the grid's width at its farthest spheres
    const Figures f = TimeRedraws(plane, redraws);
    char goal[32] = "no goal at this size";
    if (goals.wires > 0) std::snprintf(goal, sizeof goal, "goal: under %.0f ms", goals.wires);
    std::printf("front view in wires, lines 4: median %.1f ms, best %.1f ms per redraw (%s); %d of %d spheres in "
                "view\n",
                f.median, f.best, goal, DrawnObjects(), Spheres);
    if (goals.wires > 0) failures += f.median >= goals.wires;
    return failures == 0 ? 0 : 2;
}

}  // namespace

// Arguments: [--facets=N] [redraws].
int main(int argc, char** argv) {
    int facets = DefaultFacets, redraws = 15;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--facets=", 0) == 0) {
            facets = std::atoi(a.c_str() + 9);
            if (facets < 1200) {
                std::fprintf(stderr, "--facets wants a count of at least 1200\n");
                return 1;
            }
        } else {
            redraws = std::max(1, std::atoi(a.c_str()));
        }
    }
    return RunInHeadlessProgram(AreaWidth + 400, AreaHeight + 400, [&] { return Run(facets, redraws); });
}
