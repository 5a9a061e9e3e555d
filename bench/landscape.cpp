// Times the landscape generation and the preview recompute at the largest grid (resolution
// 1000: 1000 x 1000 points) and prints milliseconds (median and best of several runs) and the
// allocations made inside the generation. Run by hand: taskset -c 0 build/<dir>/bench_landscape.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "generators/landscape_generation.h"
#include "generators/landscape_preview.h"
#include "generators/landscape_state.h"
#include "materials/material_editor_state.h"
#include "model/builtin_tables.h"
#include "model/scene_tables.h"
#include "platform/host/headless.h"
#include "platform/ui/window.h"

namespace {

constexpr int Runs = 7;

struct Timing {
    double median = 0, best = 0;
    long long allocations = 0;
};

Timing Time(const std::function<void()>& work) {
    work();  // warm: the tables are in place and the caches filled
    std::vector<double> ms;
    const long long before = AllocationCount;
    for (int k = 0; k < Runs; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), (AllocationCount - before) / Runs};
}

void Print(const char* what, const Timing& t) {
    std::printf("%-46s median %8.1f ms   best %8.1f ms   allocations per run %lld\n", what, t.median, t.best,
                t.allocations);
}

// Each effect at its largest setting: 1000 craters of size 1, 200 cracks of length 1, 100
// terraces, 20 dune rows with turbulence 1, the peak.
struct Effect {
    const char* name;
    void (*on)();
};
const Effect Effects[] = {
    {"+ craters", [] { LandscapeCrater = 1, LandscapeCraterNo = 1000, LandscapeCraterSize = 1; }},
    {"+ cracks", [] { LandscapeCracks = 1, LandscapeCracksNo = 200, LandscapeCracksLength = 1; }},
    {"+ terraces", [] { LandscapeTerrace = 1, LandscapeTerraceNo = 100; }},
    {"+ dunes", [] { LandscapeDunes = 1, LandscapeDunesRows = 20, LandscapeDunesTurb = 1; }},
    {"+ peak", [] { LandscapePeak = 1; }},
};

void Defaults() {
    const int r = LandscapeResolution;
    ResetLandscapeParameters();
    LandscapeResolution = r;
    LandscapeIteration = 10;
}

}  // namespace

int main() {
    plat::HeadlessHost host(1280, 1024);
    FarDistance = 16777216;
    WorldLimit = FarDistance / 2;
    FillNoiseOctaveAmplitudes();
    FillRandomTables();
    FillBuiltinColorMaps();
    SetLandscapeStartValues();
    LandscapeResolution = 1000;
    ResizeLandscapeGrid();
    std::printf("grid %d x %d\n", LandscapeGridX, LandscapeGridZ);

    Defaults();
    Print("generation, defaults at 10 octaves", Time(GenerateLandscapeHeights));
    for (const Effect& e : Effects) {
        Defaults();
        e.on();
        Print((std::string("  generation, defaults ") + e.name).c_str(), Time(GenerateLandscapeHeights));
    }
    Defaults();
    for (const Effect& e : Effects) e.on();
    Print("generation, every effect at its largest", Time(GenerateLandscapeHeights));

    plat::WindowParams p;
    p.style = 0;
    p.rect = {0, 0, 256, 256};
    PreviewWindow = plat::CreateWindow(p);
    PreviewWidth = PreviewHeight = 256;
    PreviewBuffer.assign(256 * 256 * 3, 0);
    LandscapePreviewShaded = 1;
    Print("preview recompute, shaded", Time([] { DrawLandscapePreview(true); }));
    Print("preview redraw", Time([] { DrawLandscapePreview(false); }));
    plat::DestroyWindow(PreviewWindow);
    return 0;
}
