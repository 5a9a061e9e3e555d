// Times the landscape generation, the preview recompute and the mesh build at the largest grid
// (resolution 1000: 1000 x 1000 points) and prints milliseconds (median and best of several
// runs) and the allocations made inside each. Run by hand: taskset -c 0 build/<dir>/bench_landscape.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench_start.h"
#include "allocation_count.h"
#include "generators/generator_defaults.h"
#include "generators/landscape_generation.h"
#include "generators/landscape_mesh.h"
#include "generators/landscape_preview.h"
#include "generators/landscape_state.h"
#include "materials/material_editor_state.h"
#include "animation/track_services.h"
#include "model/builtin_tables.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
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

// The mesh build into an empty scene with its room reserved (outside the timing), as the build
// command leaves it.
struct MeshCase {
    const char* name;
    int formation, pedestal, clip, division;
};
const MeshCase MeshCases[] = {
    {"build, flat plain", 0, 0, 0, 0},
    {"build, flat, pedestal, clip at mid, division 4", 0, 1, 1, 4},
    {"build, planet, clip at mid, division 4", 1, 0, 1, 4},
};

void EmptyScene() {
    DimSceneTables();
    DimObjectColumns();
    ClearTreeRows();
    EnsureMeshCapacity(-1, -1);
    EnsureAnimationKeyCapacity(50, -1, 29, false);
    SkipObjectNaming = 0;
    NewObjectName.clear();
}

struct MeshResult {
    Timing t;
    int objects = 0;
    std::int32_t points = 0, facets = 0;
};

MeshResult TimeBuild(const MeshCase& c) {
    LandscapeFormation = c.formation;
    LandscapePedestal = c.pedestal;
    LandscapeClip = c.clip;
    LandscapeClipHeight = (LandscapeMinY + LandscapeMaxY) / 2;
    LandscapeDivision = c.division;
    std::vector<double> ms;
    MeshResult r;
    long long allocations = 0;
    for (int k = 0; k <= Runs; ++k) {
        EmptyScene();
        EnsureMeshCapacity(LandscapeGridX * LandscapeGridZ + 1, 2 * (LandscapeGridX - 1) * (LandscapeGridZ - 1));
        const long long before = AllocationCount;
        const auto t0 = std::chrono::steady_clock::now();
        BuildLandscapeObject();
        const double t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (k == 0) continue;  // warm
        ms.push_back(t);
        allocations += AllocationCount - before;
    }
    std::sort(ms.begin(), ms.end());
    r.t = {ms[ms.size() / 2], ms.front(), allocations / Runs};
    r.objects = ObjectCount;
    for (int n = 1; n <= ObjectCount; ++n) r.points += ObjectPointCount[n], r.facets += ObjectFacetCount[n];
    return r;
}

void Defaults() {
    const int r = LandscapeResolution;
    ResetLandscapeParameters();
    LandscapeResolution = r;
    LandscapeIteration = 10;
}

void TimeGenerationAndPreview() {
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
}

}  // namespace

int main(int argc, char** argv) {
    // "mesh": only the mesh builds.
    const bool meshOnly = argc > 1 && std::string(argv[1]) == "mesh";
    if (!StartBenchProgram()) return 1;
    FarDistance = 16777216;
    WorldLimit = FarDistance / 2;
    FillNoiseOctaveAmplitudes();
    FillRandomTables();
    FillBuiltinColorMaps();
    SetLandscapeStartValues();
    LandscapeResolution = 1000;
    ResizeLandscapeGrid();
    std::printf("grid %d x %d\n", LandscapeGridX, LandscapeGridZ);

    if (!meshOnly) TimeGenerationAndPreview();

    // The mesh build over the defaults' field.
    Defaults();
    GenerateLandscapeHeights();
    SetGeneratorDefaults();
    for (const MeshCase& c : MeshCases) {
        const MeshResult r = TimeBuild(c);
        Print(c.name, r.t);
        std::printf("%-46s objects %d   points %d   triangles %d\n", "", r.objects, r.points, r.facets);
    }
    return 0;
}
