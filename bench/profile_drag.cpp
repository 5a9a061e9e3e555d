// Dragging a point in the profile editor: the program runs headless from its staged folder; once
// its first loop waits, the profile window is opened as the extrusion editor opens it and sized
// to 1600 x 1200, a profile of 999 expanded points is laid out (33 contours of 5 spline points
// with 6 steps each and one of 9 corner points), and one point is dragged again and again: each
// move goes through DragProfilePoint, which redraws the whole window into its back buffer and
// copies it in one piece. Prints milliseconds per move (median and best).
// Goal on one core: under 15 ms; exits with 2 when the median misses it.
// Run by hand: taskset -c 0 build/<dir>/bench_profile_drag [moves]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_program.h"
#include "desk/tool_mode.h"
#include "desk/viewport_mouse.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "generators/profile_drawing.h"
#include "generators/profile_editor.h"
#include "generators/profile_points.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WindowWidth = 1600, WindowHeight = 1200;

// 33 pentagons of spline points (steps 6) on a 6 x 6 grid of places and one contour of 9 corner
// points round the window: 33 x 5 x 6 + 9 = 999 points after expansion.
void LayOutProfile() {
    int w = 1;
    auto put = [&w](double x, double y, int kind, int steps) {
        TemplateX[w] = x, TemplateY[w] = y;
        TemplateLineFlags[w] = static_cast<std::uint8_t>(kind),
        TemplateSplineFlags[w] = static_cast<std::uint8_t>(steps);
        ++w;
    };
    int c = 0;
    for (int k = 0; k < 33; ++k, ++c) {
        ContourFirstPoint[c] = static_cast<std::int16_t>(w);
        const double cx = -650 + 260 * (k % 6), cy = -480 + 190 * (k / 6);
        for (int i = 0; i < 5; ++i) {
            const double a = 2 * 3.141592653589793 * i / 5;
            put(cx + 90 * std::cos(a), cy + 70 * std::sin(a), 1, 6);
        }
        ContourLastPoint[c] = static_cast<std::int16_t>(w - 1);
    }
    ContourFirstPoint[c] = static_cast<std::int16_t>(w);
    for (int i = 0; i < 9; ++i) {
        const double a = 2 * 3.141592653589793 * i / 9;
        put(760 * std::cos(a), 570 * std::sin(a), 0, 0);
    }
    ContourLastPoint[c] = static_cast<std::int16_t>(w - 1);
    TemplatePointCount = w - 1;
    ContourCount = static_cast<std::int16_t>(c);
    CurrentContour = 0;
    ProfilePointCount = LoadWorkContour(true);
    ProfileCurrentPoint = 1;
    ContourOpen = 0;
}

int Run(int moves) {
    ToolMode = 5;
    LatheMode = 0;
    EnterProfileEditorWindow();
    plat::MoveWindow(ProfileWindowHandle, 0, 0, WindowWidth, WindowHeight, false);
    RemakeProfileBackBuffer();
    const plat::Rect client = plat::GetClientRect(ProfileWindowHandle);
    const plat::Bitmap* buffer = plat::BitmapOf(ProfileEditorBitmap);
    if (client.Width() != WindowWidth || client.Height() != WindowHeight || !buffer || buffer->Width() != WindowWidth) {
        std::printf("the profile window could not be sized to %d x %d\n", WindowWidth, WindowHeight);
        return 1;
    }
    LayOutProfile();
    DrawProfileEditor();
    std::printf("profile: %d contours, %d points, %d after expansion; window %d x %d\n", ContourCount + 1,
                TemplatePointCount, CountProfileOutputPoints(), WindowWidth, WindowHeight);
    std::vector<double> ms;
    for (int i = 0; i <= moves; ++i) {
        // A path of distinct positions, so that no move is refused.
        MouseX = static_cast<std::int16_t>(200 + (i * 7) % 1200);
        MouseY = static_cast<std::int16_t>(150 + (i * 5) % 900);
        ObjectDragPending = 255;
        const auto start = Clock::now();
        DragProfilePoint();
        const double t = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (i > 0) ms.push_back(t);  // the first move warms the caches
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("drag move with full redraw and copy: median %.2f ms, best %.2f ms over %d moves (goal: under 15 ms)\n",
                median, ms.front(), moves);
    std::fflush(stdout);
    // Back to the scene, so that the program's own loop ends it.
    ObjectDragPending = 0;
    FreeProfileBitmaps();
    plat::DestroyWindow(ProfileWindowHandle);
    ProfileWindowHandle = 0;
    RestoreViewportWindows();
    ToolMode = 1;
    return median < 15 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int moves = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    return RunInHeadlessProgram(WindowWidth + 600, WindowHeight + 400, [&] { return Run(moves); });
}
