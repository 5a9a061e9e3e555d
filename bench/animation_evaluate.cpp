// The animation's evaluation of a whole scene: the program runs headless from its staged
// folder; once its first loop waits, a seeded scene of 5,000 objects is built (hierarchies three
// deep of 8-point box meshes, each with 20 keys on the position, rotation, scale and material
// tracks, splined and eased, a few point lights and the background keyed on their values) and
// EvaluateAnimation brings it to frames 1..250 again and again: (a) the full evaluation, (b)
// an animation render's evaluation of a render-relevant tenth of the objects, (c) a tool's
// evaluation of one dirty hierarchy. Prints milliseconds per frame (median and best of the
// rounds) for each. Goals on one core: (a) under 25 ms, so that playback at 25 frames a second
// with a wireframe redraw keeps its 40 ms period; (c) under 2 ms. Exits 0 when the medians meet
// both goals, 2 when one is missed. A second argument sets the number of boxes (say 992 for a
// scene of 1,000 objects) to see how the evaluation grows; the goals hold for the 5,000.
// Run by hand: taskset -c 0 build/<dir>/bench_animation_evaluate [rounds] [boxes]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "bench_program.h"
#include "environment/light_objects.h"
#include "environment/sky_values.h"
#include "generators/mesh_primitives.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/model_hooks.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "render/render_settings.h"
#include "tools/tool_state.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int DefaultObjects = 4992;  // with the start-up scene and the lights: 5,000
int Objects = DefaultObjects;
constexpr int Keys = 20;
constexpr int Frames = 250;
constexpr int Lights = 4;

// Turns object n's frame by `degrees` about its z axis and scales its axes by s, about its centre.
void TurnAndScaleFrame(int n, double degrees, double s) {
    const double a = degrees * M_PI / 180, c = std::cos(a), si = std::sin(a);
    double centre[3];
    for (int i = 0; i < 3; ++i) centre[i] = ObjectFrame(n, 6, i);
    for (int p = 0; p < 6; ++p) {
        const double x = ObjectFrame(n, p, 0) - centre[0], y = ObjectFrame(n, p, 1) - centre[1],
                     z = ObjectFrame(n, p, 2) - centre[2];
        ObjectFrame(n, p, 0) = centre[0] + s * (c * x - si * y);
        ObjectFrame(n, p, 1) = centre[1] + s * (si * x + c * y);
        ObjectFrame(n, p, 2) = centre[2] + s * z;
    }
}

void MoveFrame(int n, double dx, double dy, double dz) {
    for (int p = 0; p <= 6; ++p) ObjectFrame(n, p, 0) += dx, ObjectFrame(n, p, 1) += dy, ObjectFrame(n, p, 2) += dz;
}

// The seeded scene; returns the first box.
int BuildScene() {
    std::mt19937 rng(75);
    std::uniform_real_distribution<double> spread(-4000, 4000), step(-60, 60), turn(-20, 20), size(0.9, 1.1);
    const auto nameBox = ModelHooks.RunObjectNameBox;
    ModelHooks.RunObjectNameBox = nullptr;
    CurrentFrame = 0;
    const int first = ObjectCount + 1;
    for (int i = 0; i < Objects; ++i) {
        CreateBox(20, 20, 20);
        const int n = ObjectCount;
        MoveDeltaX = spread(rng), MoveDeltaY = spread(rng), MoveDeltaZ = spread(rng);
        MoveObjectBy(n, true, false);
        TreeRowState[TreeRowOfObject(n)].depth = static_cast<std::int16_t>(i % 3);
    }
    MoveDeltaX = MoveDeltaY = MoveDeltaZ = 0;
    for (int l = 0; l < Lights; ++l) CreateLightObject(2);
    ModelHooks.RunObjectNameBox = nameBox;
    for (int n = 1; n <= ObjectCount; ++n) ResetObjectTracks(n);
    StoreAllAnimationBases();
    EnsureAnimationKeyCapacity(ObjectCount, Keys + 2, 0, false);
    for (int k = 1; k <= Keys; ++k) {
        CurrentFrame = k * Frames / Keys;
        EvaluateAnimation();
        for (int n = first; n < first + Objects; ++n) {
            MoveFrame(n, step(rng), step(rng), step(rng));
            TurnAndScaleFrame(n, turn(rng), size(rng));
            MaterialColor1R[n] = std::clamp(MaterialColor1R[n] + 0.03, 0.0, 1.0);
            SetKeyAtCurrentFrame(n, 1 | 2 | 4 | 64, true);
        }
        for (int n = first + Objects; n <= ObjectCount; ++n) {
            LightRecordTable[n].ColorR = static_cast<float>(k) / Keys;
            SetKeyAtCurrentFrame(n, 8, true);
        }
        HazeColorR = static_cast<double>(k) / Keys;
        SetKeyAtCurrentFrame(BackgroundObject, 8, true);
    }
    // Splines and ease on every key.
    for (int n = first; n < first + Objects; ++n)
        for (int k = 1; k <= Keys; ++k) {
            KeyBsplineOn(k, n - 1) = 1;
            for (int t : {0, 1, 2, 6}) KeyAcceleration(k, n - 1, t, 0) = KeyAcceleration(k, n - 1, t, 1) = 30;
        }
    return first;
}

// Milliseconds per frame of rounds over frames 1..Frames: median and best; returns the median.
template <class F>
double Measure(const char* what, int rounds, F prepare) {
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        for (int f = 1; f <= Frames; ++f) {
            CurrentFrame = f;
            prepare();
            const auto t0 = Clock::now();
            EvaluateAnimation();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %7.3f ms   best %7.3f ms\n", what, ms[ms.size() / 2], ms.front());
    return ms[ms.size() / 2];
}

int Run(int rounds) {
    const int first = BuildScene();
    std::printf("%d objects (%d boxes in hierarchies three deep, %d keys each on 4 tracks), frames 1..%d\n",
                ObjectCount, Objects, Keys, Frames);
    const double full = Measure("full evaluation", rounds, [] {});
    AnimationRenderActive = 1;
    for (int n = 1; n <= ObjectCount; ++n) RenderRelevantObject[n] = n % 10 == 0 ? 1 : 0;
    Measure("animation render, a relevant tenth", rounds, [] {});
    AnimationRenderActive = 0;
    const int mover = first + 3 * (Objects / 6);  // the root of a hierarchy in the middle
    ToolEvaluation = true;
    const double tool = Measure("tool evaluation, one dirty hierarchy", rounds, [mover] {
        std::fill(ObjectDirty.begin(), ObjectDirty.end(), 0);
        for (int n = mover; n < mover + 3; ++n) ObjectDirty[n] = 1;
    });
    ToolEvaluation = false;
    CurrentFrame = 0;
    EvaluateAnimation();
    if (Objects != DefaultObjects) return 0;
    const bool met = full < 25 && tool < 2;
    std::printf("goals: full evaluation under 25 ms, tool evaluation under 2 ms: %s\n", met ? "met" : "missed");
    return met ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (argc > 2) Objects = std::max(6, std::atoi(argv[2]));
    return RunInHeadlessProgram(1280, 1024, [rounds] { return Run(rounds); });
}
