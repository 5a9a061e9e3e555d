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
#include "without_name_box.h"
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

// What the runs came to against the goals: 2 when a goal is missed, 1 when a result is wrong.
int Outcome = 0;

void CheckGoal(bool met, const char* goal) {
    std::printf("goal: %s: %s\n", goal, met ? "met" : "missed");
    if (!met && Outcome == 0) Outcome = 2;
}

void CheckResult(bool right, const char* what) {
    if (right) return;
    std::printf("wrong result: %s\n", what);
    Outcome = 1;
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
// The flat plain build makes one object of every grid point and two triangles a grid cell; the
// divided builds make at most one object a tile (25 tiles) and, on the pedestal, its sides, or
// on the planet its two caps.
struct MeshCase {
    const char* name;
    int formation, pedestal, clip, division;
    int mostObjects;
    bool wholeGrid;
};
const MeshCase MeshCases[] = {
    {"build, flat plain", 0, 0, 0, 0, 1, true},
    {"build, flat, pedestal, clip at mid, division 4", 0, 1, 1, 4, 25, false},
    {"build, planet, clip at mid, division 4", 1, 0, 1, 4, 27, false},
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
    const WithoutObjectNameBox noNameBox;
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

// The shaded preview recompute and the redraw over the field generated last; returns the
// recompute's timing.
Timing TimePreview() {
    plat::WindowParams p;
    p.style = 0;
    p.rect = {0, 0, 256, 256};
    PreviewWindow = plat::CreateWindow(p);
    PreviewWidth = PreviewHeight = 256;
    PreviewBuffer.assign(256 * 256 * 3, 0);
    LandscapePreviewShaded = 1;
    const Timing recompute = Time([] { DrawLandscapePreview(true); });
    Print("preview recompute, shaded", recompute);
    Print("preview redraw", Time([] { DrawLandscapePreview(false); }));
    plat::DestroyWindow(PreviewWindow);
    return recompute;
}

void TimeGenerationAndPreview() {
    Defaults();
    const Timing defaults = Time(GenerateLandscapeHeights);
    Print("generation, defaults at 10 octaves", defaults);
    long long generationAllocations = defaults.allocations;
    for (const Effect& e : Effects) {
        Defaults();
        e.on();
        const Timing t = Time(GenerateLandscapeHeights);
        Print((std::string("  generation, defaults ") + e.name).c_str(), t);
        generationAllocations += t.allocations;
    }
    Defaults();
    for (const Effect& e : Effects) e.on();
    const Timing all = Time(GenerateLandscapeHeights);
    Print("generation, every effect at its largest", all);
    generationAllocations += all.allocations;

    const Timing recompute = TimePreview();
    CheckGoal(defaults.median < 1000, "the generation with the defaults under 1 s");
    CheckGoal(generationAllocations == 0, "no allocation inside a generation");
    CheckGoal(recompute.median < 100, "the shaded preview recompute under 100 ms");
}

}  // namespace

int main(int argc, char** argv) {
    // "mesh": only the mesh builds; "preview": only the preview over the defaults' field.
    const bool meshOnly = argc > 1 && std::string(argv[1]) == "mesh";
    const bool previewOnly = argc > 1 && std::string(argv[1]) == "preview";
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

    if (previewOnly) {
        Defaults();
        GenerateLandscapeHeights();
        CheckGoal(TimePreview().median < 100, "the shaded preview recompute under 100 ms");
        return Outcome;
    }
    if (!meshOnly) TimeGenerationAndPreview();

    // The mesh build over the defaults' field.
    Defaults();
    GenerateLandscapeHeights();
    SetGeneratorDefaults();
    for (const MeshCase& c : MeshCases) {
        const MeshResult r = TimeBuild(c);
        Print(c.name, r.t);
        std::printf("%-46s objects %d   points %d   triangles %d\n", "", r.objects, r.points, r.facets);
        CheckResult(r.objects >= 1 && r.objects <= c.mostObjects, c.name);
        if (c.wholeGrid) {
            const int cells = (LandscapeGridX - 1) * (LandscapeGridZ - 1);
            CheckResult(r.points == LandscapeGridX * LandscapeGridZ && r.facets == 2 * cells, c.name);
            CheckGoal(r.t.median < 1000, "the plain flat build under 1 s");
        }
    }
    return Outcome;
}
