// The mesh editor's shaping commands on one core: the program runs headless from its staged
// folder; a seeded bumpy sphere of 100,000 facets is (a) subdivided whole, every facet selected
// (to 400,000 facets), (b) refined, and (c) extruded on 10,000 selected facets with depth and
// inset, each on a fresh copy of the sphere. Prints milliseconds of each (median and best).
// Goal on one core: each under 1 s; exits with 2 when a median misses it.
// Run by hand: taskset -c 0 build/<dir>/bench_mesh_edit [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "bench_meshes.h"
#include "bench_program.h"
#include "meshops/deform_pipeline.h"
#include "meshops/facet_extrude.h"
#include "meshops/facet_subdivide.h"
#include "meshops/mesh_edit_settings.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "tools/tool_state.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rings = 251, Segments = 200;  // 2 x 200 x (251 - 1) = 100,000 facets

struct Figures {
    double median = 0, best = 0;
};

// A sphere of radius 100 whose points are pushed in or out by up to 5 % (seeded).
int BumpySphere() {
    const int n = bench::AddSphere(0, 0, 0, 100, Rings, Segments);
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> bump(0.95, 1.05);
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        const double s = bump(rng);
        PointX[p] = BasePointX[p] = RestPointX[p] = PointX[p] * s;
        PointY[p] = BasePointY[p] = RestPointY[p] = PointY[p] * s;
        PointZ[p] = BasePointZ[p] = RestPointZ[p] = PointZ[p] * s;
    }
    ObjectSelected(ObjectGroup, n) = 1;
    return n;
}

// Selects every `every`-th facet of n at the facet level.
void SelectFacets(int n, int every) {
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (ObjectGroup - 1));
    SelectionLevel = 2;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        if ((f - ObjectFirstFacet[n]) % every == 0) FacetSelectionBits[f] |= bit;
    ObjectSubSelectionBits[n] |= bit;
    HasSubSelection = 1;
}

// Times `step` on a fresh sphere each round; `check` tells whether the result has its size.
Figures Time(int rounds, const std::function<void(int)>& prepare, const std::function<void()>& step,
             const std::function<bool(int)>& check, bool& sound) {
    const int base = ObjectCount;
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        ObjectCount = base;
        EnsureMeshCapacity(0, 0);
        const int n = BumpySphere();
        prepare(n);
        const auto start = Clock::now();
        step();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        sound = sound && check(n);
    }
    ObjectCount = base;
    EnsureMeshCapacity(0, 0);
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

int Run(int rounds) {
    ShowDeformations = 0;
    bool sound = true;
    const Figures a = Time(
        rounds, [](int n) { SelectFacets(n, 1); }, SubdivideSelectedFacets,
        [](int n) { return ObjectFacetCount[n] == 400000; }, sound);
    std::printf("subdivide 100,000 facets to 400,000: median %.1f ms, best %.1f ms (goal: under 1 s)\n", a.median,
                a.best);
    const Figures b = Time(
        rounds, [](int) {}, RefineSelectedObjects, [](int n) { return ObjectFacetCount[n] == 400000; }, sound);
    std::printf("refine 100,000 facets: median %.1f ms, best %.1f ms (goal: under 1 s)\n", b.median, b.best);
    const Figures c = Time(
        rounds,
        [](int n) {
            SelectFacets(n, 10);
            FacetExtrudeDepth = 5;
            FacetExtrudeInset = 0.5;
        },
        ExtrudeSelectedFacets, [](int n) { return ObjectFacetCount[n] >= 100000 + 4 * 10000; }, sound);
    std::printf("extrude 10,000 facets, depth and inset: median %.1f ms, best %.1f ms (goal: under 1 s)\n", c.median,
                c.best);
    if (!sound) {
        std::printf("a command did not give the mesh it should\n");
        return 1;
    }
    return a.median < 1000 && b.median < 1000 && c.median < 1000 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    return RunInHeadlessProgram(640, 480, [&] { return Run(rounds); });
}
