// The light editor's preview: the program runs headless from its staged folder; once its first
// loop waits, (a) the lens-effect preview of a lamp with glow, ring, 60 star rays over 4 passes
// and 99 flare spots at 240 x 180, drawn again and again as the editor draws it after every
// slider step, and (b) the fire lamp's rendered test scene at each quality. Prints milliseconds
// per preview (median and best). Goals on one core: the lens preview under 50 ms, the fire test
// scene under 0.5 s at qualities 0 to 2 (quality 3 is reported only); exits with 2 when a median
// misses its goal.
// Run by hand: taskset -c 0 build/<dir>/bench_light_preview [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench_program.h"
#include "environment/light_editor_state.h"
#include "environment/light_objects.h"
#include "environment/light_preview.h"
#include "generators/analytic_primitives.h"
#include "materials/library_settings.h"
#include "materials/material_editor_state.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double median = 0, best = 0;
};

Figures Time(int rounds, const std::function<void()>& round) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        round();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

bool Lit() {
    return std::any_of(PreviewBuffer.begin(), PreviewBuffer.end(), [](std::uint8_t b) { return b != 0; });
}

// A lamp with every lens effect at the largest the page allows for rays and spots.
int EffectLamp() {
    CreateLightObject(2);
    const int n = ObjectCount;
    LightRecord& r = LightRecordTable[n];
    r.Visible = 1, r.Radius = 10, r.HaloRadius = 60;
    r.RingOn = 1, r.RingRadius = 45, r.RingWidth = 8;
    r.StarOn = 1, r.StarCount = 60, r.StarIterations = 4, r.StarSize = 80, r.StarWidth = 5;
    r.LensFlareIntensity = 100;
    LightSpots(n, 0) = 1, LightSpots(n, 1) = 99, LightSpots(n, 2) = 37, LightSpots(n, 3) = 50;
    r.SpotsSize = 30, r.SpotsType = 2;
    return n;
}

// A fire object of radius 20 and height 100 with its lamp as its child.
int FireLamp() {
    FireLampMode = 1;
    SkipObjectNaming = 1;
    CreateAnalyticCylinder(20, 0, 100);
    CreateLightObject(2);
    SkipObjectNaming = 0;
    FireLampMode = 0;
    const int lamp = ObjectCount;
    TreeRowState[static_cast<std::size_t>(TreeRowOfObject(lamp))].depth = 1;
    return lamp;
}

int Run(int rounds) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    PreviewWidth = 240, PreviewHeight = 180;
    PreviewBuffer.assign(240 * 180 * 3, 0);
    int missed = 0;
    EditedLight = static_cast<std::int16_t>(EffectLamp());
    LightPreviewMode = 0;
    DrawLensEffectPreview();
    if (!Lit()) {
        std::printf("the lens preview stayed black\n");
        return 1;
    }
    const Figures lens = Time(rounds, [] { DrawLensEffectPreview(); });
    const bool lensOk = lens.median < 50;
    missed += !lensOk;
    std::printf("lens preview: median %.2f ms, best %.2f ms (goal 50 ms)%s\n", lens.median, lens.best,
                lensOk ? "" : " MISSED");
    EditedLight = static_cast<std::int16_t>(FireLamp());
    const std::int16_t userQuality = PreviewQuality;
    for (int q = 0; q <= 3; ++q) {
        PreviewQuality = static_cast<std::int16_t>(q);
        RenderLightTestScene();  // the first render of a quality fills its caches
        const Figures f = Time(rounds, [] { RenderLightTestScene(); });
        const bool ok = q == 3 || f.median < 500;
        missed += !ok;
        std::printf("fire test scene, quality %d: median %.1f ms, best %.1f ms%s%s\n", q, f.median, f.best,
                    q == 3 ? " (no goal)" : " (goal 500 ms)", ok ? "" : " MISSED");
    }
    PreviewQuality = userQuality;
    if (!Lit()) {
        std::printf("the fire test scene stayed black\n");
        return 1;
    }
    return missed ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    return RunInHeadlessProgram(1280, 1024, [rounds] { return Run(rounds); });
}
