// The ray tracer's hierarchy build alone: the program runs headless from its staged folder; scene
// (b) of raytrace_scenes.h (a seeded displaced sphere of 100,000 facets, or --facets=N) is
// ray-traced as a still render traces it, at 16 x 12 pixels so that the image pass costs next to
// nothing, each render building the hierarchies afresh. Prints the build's seconds (median and
// best of the runs, 7 by default or --runs=N) on one thread and on --threads=T (8 by default),
// with the minor page faults of the whole render. With --facet-cuts the build cuts single
// facets, as it did before the runs along a curve. Goal: the median one-thread build under 1 s
// (the goal bench_raytrace sets for (b)'s hierarchies); exits with 2 when it misses. Run it as
//     taskset -c 0-7 build/<dir>/bench_hierarchy_build [--facets=N] [--runs=N] [--threads=T] [--facet-cuts]
// For an instruction count of the build: valgrind --tool=callgrind
// --toggle-collect='*PrepareRayHierarchies*' build/<dir>/bench_hierarchy_build --runs=1 --threads=1
// The work that cannot spread over the threads: the same with --threads=8 --separate-threads=yes;
// the calling thread's instructions outside HierarchyTeam::Run (callgrind_annotate --inclusive=yes
// on its file), less those of the same count on one thread, are those of the 8-thread build.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_program.h"
#include "model/object_naming.h"
#include "raytrace/ray_hierarchy.h"
#include "raytrace_scenes.h"

namespace {

using namespace raytrace_scenes;

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

constexpr double kBuildGoalSeconds = 1.0;  // one thread, median

// Prints the median and best build seconds and the median page faults of `runs` first renders;
// gives the median seconds.
double Measure(int threads, int runs) {
    ::setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1);
    std::vector<double> seconds;
    std::vector<long> faults;
    for (int run = 0; run < runs; ++run) {
        ReleaseRayHierarchies();
        const long before = MinorFaults();
        TraceStill();
        faults.push_back(MinorFaults() - before);
        seconds.push_back(RayHierarchyBuildSeconds);
    }
    std::sort(seconds.begin(), seconds.end());
    std::sort(faults.begin(), faults.end());
    std::printf("%d thread%s: hierarchy built in %.4f s (median of %d), best %.4f s; %ld page faults a render\n",
                threads, threads == 1 ? "" : "s", seconds[seconds.size() / 2], runs, seconds.front(),
                faults[faults.size() / 2]);
    return seconds[seconds.size() / 2];
}

}  // namespace

// Arguments: [--facets=N] [--runs=N] [--threads=T] [--facet-cuts].
int main(int argc, char** argv) {
    int runs = 7, threads = 8;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--facets=", 0) == 0)
            SetMeshFacets(std::max(12.0, std::atof(a.c_str() + 9)));
        else if (a.rfind("--runs=", 0) == 0)
            runs = std::max(1, std::atoi(a.c_str() + 7));
        else if (a.rfind("--threads=", 0) == 0)
            threads = std::max(1, std::atoi(a.c_str() + 10));
        else if (a == "--facet-cuts")
            RayHierarchyFacetCuts = true;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return RunInHeadlessProgram(1280, 1024, [&] {
        const auto [hw, hh] = SetUpCamera(16, 12);
        SkipObjectNaming = 1;
        BuildMeshScene(hw, hh);
        SkipObjectNaming = 0;
        SetRenderSettings(false);
        std::printf("(b) %d-facet mesh at 16 x 12 pixels\n", MeshFacetCount());
        const double oneThread = Measure(1, runs);
        if (threads > 1) Measure(threads, runs);
        const bool met = oneThread < kBuildGoalSeconds;
        std::printf("goal: one-thread build under %.1f s: %.4f s, %s\n", kBuildGoalSeconds, oneThread,
                    met ? "met" : "MISSED");
        return met ? 0 : 2;
    });
}
