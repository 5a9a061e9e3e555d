// The deformation pipeline on one core: the program runs headless from its staged folder; once
// its first loop waits, a seeded sphere of 100,000 facets under a deformer that bends, twists
// and curves it is deformed again and again, (a) by ApplyAllDeformations after marking it dirty
// (a re-deformation from its rest copy) and (b) by RestoreUndeformedPoints, marking and
// ApplyAllDeformations as every editor brackets a change. Prints milliseconds per round (median
// and best) for each. Goal on one core: a re-deformation under 50 ms; exits with 2 when a median
// misses it.
// Run by hand: taskset -c 0 build/<dir>/bench_deform [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench_meshes.h"
#include "bench_program.h"
#include "meshops/deform_pipeline.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rings = 251, Segments = 200;  // 2 x 200 x (251 - 1) = 100,000 facets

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

void MarkAllDirty() {
    for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 1;
}

int Run(int rounds) {
    const int n = bench::AddSphere(0, 0, 0, 100, Rings, Segments);
    DeformerRecordTable[n] = {0.6f, 75, 1.7f, 1, 12, 1, 1};  // bend both ends, twist, curve
    ShowDeformations = 255;
    MarkAllDirty();
    ApplyAllDeformations();
    MarkDeformedObjects();
    if (!ObjectDeformed[n]) {
        std::printf("the sphere was not deformed\n");
        return 1;
    }
    std::printf("%d facets, %d points\n", ObjectFacetCount[n], ObjectPointCount[n]);
    const Figures a = Time(rounds, [] {
        MarkAllDirty();
        ApplyAllDeformations();
    });
    std::printf("re-deformation: median %.1f ms, best %.1f ms (goal: under 50 ms)\n", a.median, a.best);
    const Figures b = Time(rounds, [] {
        RestoreUndeformedPoints();
        MarkAllDirty();
        ApplyAllDeformations();
        MarkDeformedObjects();
    });
    std::printf("restore, mark and re-deform: median %.1f ms, best %.1f ms (goal: under 50 ms)\n", b.median, b.best);
    return a.median < 50 && b.median < 50 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    return RunInHeadlessProgram(640, 480, [&] { return Run(rounds); });
}
