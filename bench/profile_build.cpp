// Times the two profile builders on a 999-point closed profile (a circle): an extrusion of 999
// steps with both caps and a twist of 1 degree per row, and a lathe of 999 steps about a full
// turn. Prints milliseconds (median and best of the runs) with point and facet counts, and
// whether the pools grew inside a timed build beyond the room reserved before it. Goal on one
// core: under one second each, and no growth. Run as `taskset -c 0 build/<dir>/bench_profile_build [runs]`.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_start.h"
#include "animation/animation_settings.h"
#include "generators/builder_state.h"
#include "generators/extrusion_builder.h"
#include "generators/generator_defaults.h"
#include "generators/generator_settings.h"
#include "generators/lathe_builder.h"
#include "generators/profile_buffers.h"
#include "model/capacity.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/table.h"
#include "shell/tool_mode.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr int kPoints = 999, kSteps = 999;

void PrepareProgramState() {
    DimSceneTables();
    DimObjectColumns();
    SetGeneratorDefaults();
    DimVector(PolyPointListA, 1599);
    DimVector(SplineControlX, 3);
    DimVector(SplineControlY, 3);
    FarDistance = 16777216;
    WorldLimit = 8388608;
    LanguageFilePath = ":gb";
    BuildLanguageIndex();
    SkipObjectNaming = 1;  // no name box between the runs
}

// The circle of radius 100 about (cx, 0), clockwise (y upwards), as the only contour.
void SetCircleProfile(double cx) {
    for (int k = 1; k <= kPoints; ++k) {
        const double t = 2 * 3.14159265358979323846 * (k - 1) / kPoints;
        ProfileX[k] = cx + 100 * std::sin(t);
        ProfileY[k] = 100 * std::cos(t);
        ProfileLineFlags[k] = ProfileSplineFlags[k] = 0;
    }
    ProfilePointCount = TemplatePointCount = kPoints;
    ContourCount = CurrentContour = 0;
    ContourFirstPoint[0] = 1;
    ContourLastPoint[0] = kPoints;
    ContourOpen = 0;
}

struct Result {
    std::vector<double> ms;
    int points = 0, facets = 0;
    bool grew = false, built = true;
};

// One build into an empty scene whose pools already hold room for it.
template <class Build>
Result Time(int runs, Build build) {
    Result r;
    for (int run = 0; run < runs; ++run) {
        ObjectCount = 0;
        QueuedMessageCount = 0;
        const std::int32_t points = PointPoolBound(), facets = FacetPoolBound();
        const auto start = std::chrono::steady_clock::now();
        build();
        const auto end = std::chrono::steady_clock::now();
        r.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (ObjectCount != 1) {
            r.built = false;
            return r;
        }
        r.grew = r.grew || PointPoolBound() != points || FacetPoolBound() != facets;
        r.points = ObjectPointCount[1];
        r.facets = ObjectFacetCount[1];
    }
    return r;
}

int Report(const char* name, Result r) {
    if (!r.built) {
        std::printf("%-10s not built (%d messages)\n", name, QueuedMessageCount);
        return 1;
    }
    std::sort(r.ms.begin(), r.ms.end());
    std::printf("%-10s median %8.1f ms  best %8.1f ms  %7d points  %7d facets  pools grown: %s\n", name,
                r.ms[r.ms.size() / 2], r.ms.front(), r.points, r.facets, r.grew ? "yes" : "no");
    return r.grew ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (!StartBenchProgram()) return 1;
    PrepareProgramState();
    // Room for the larger of the two objects, reserved once before any timing.
    EnsureMeshCapacity(-1, -1);
    if (!EnsureMeshCapacity(kPoints * (kSteps + 1), 2 * kPoints * (kSteps + 1))) {
        std::printf("the pools cannot hold the objects\n");
        return 1;
    }

    int failed = 0;
    failed |= Report("extrusion", Time(runs, [] {
                         SetCircleProfile(0);
                         LatheMode = 0;
                         ExtrudeSteps = kSteps;
                         ExtrudeDepth = 1;
                         ExtrudeTwist = 1;
                         PathScale = 1;
                         CapFront = CapBack = 1;
                         CreateExtrudedObject();
                     }));
    failed |= Report("lathe", Time(runs, [] {
                         SetCircleProfile(200);
                         LatheMode = 1;
                         LatheSteps = kSteps;
                         LatheAngle = 360;
                         CapFront = CapBack = 0;
                         CreateLatheObject();
                     }));
    return failed;
}
