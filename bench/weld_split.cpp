// The weld and the split on one core: the program runs headless from its staged folder; once its
// first loop waits, (a) a 100,000-facet sphere whose facets each have their own three corners
// (300,000 points, as an import or a split leaves them) is welded, and (b) two seeded bumpy
// spheres of 100,000 facets, the second offset by a third of the radius, are split along their
// intersection. Prints seconds, the facet counts before and after and the triangle pairs tested.
// Goals on one core: (a) under 0.5 s, (b) under 5 s; exits with 2 when one is missed.
// Run by hand: taskset -c 0 build/<dir>/bench_weld_split
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench_meshes.h"
#include "bench_program.h"
#include "meshops/boolean_ops.h"
#include "meshops/mesh_split.h"
#include "model/capacity.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rings = 251, Segments = 200;  // 2 x 200 x (251 - 1) = 100,000 facets
constexpr double Radius = 100;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Gives every facet of n its own three corners, appended after n's points (n must be last).
void SeparateCorners(int n) {
    const std::int32_t facets = ObjectFacetCount[n], first = ObjectFirstPoint[n];
    const std::int32_t old = ObjectPointCount[n];
    EnsureMeshCapacity(3 * facets, 0);
    std::int32_t p = ObjectLastPoint[n] + 1;
    for (std::int32_t f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
        for (std::int32_t* corner : {&FacetCornerA[f], &FacetCornerB[f], &FacetCornerC[f]}) {
            PointX[p] = RestPointX[p] = BasePointX[p] = PointX[*corner];
            PointY[p] = RestPointY[p] = BasePointY[p] = PointY[*corner];
            PointZ[p] = RestPointZ[p] = BasePointZ[p] = PointZ[*corner];
            *corner = p++ - old;
        }
    // The shared points go: move the per-corner copies down over them.
    for (std::int32_t q = first; q < first + 3 * facets; ++q) {
        PointX[q] = RestPointX[q] = BasePointX[q] = PointX[q + old];
        PointY[q] = RestPointY[q] = BasePointY[q] = PointY[q + old];
        PointZ[q] = RestPointZ[q] = BasePointZ[q] = PointZ[q + old];
    }
    ObjectPointCount[n] = 3 * facets;
    ObjectLastPoint[n] = first + 3 * facets - 1;
}

// Moves every point of n out or in along its direction from c by up to 3 %.
void Bump(int n, double cx, double cy, double cz, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> k(0.97, 1.03);
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        const double s = k(random);
        PointX[p] = RestPointX[p] = BasePointX[p] = cx + (PointX[p] - cx) * s;
        PointY[p] = RestPointY[p] = BasePointY[p] = cy + (PointY[p] - cy) * s;
        PointZ[p] = RestPointZ[p] = BasePointZ[p] = cz + (PointZ[p] - cz) * s;
    }
}

void SelectOnly(int a, int b) {
    for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(ObjectGroup, n) = n == a || n == b ? 1 : 0;
}

int Run() {
    // (a) the weld
    const int w = bench::AddSphere(0, 0, 0, Radius, Rings, Segments);
    SeparateCorners(w);
    SelectOnly(w, w);
    const std::int32_t pointsBefore = ObjectPointCount[w];
    auto start = Clock::now();
    WeldCoincidentPoints(w, w, false);
    const double weld = Seconds(start);
    std::printf("weld: %.3f s, %d facets, %d points before, %d after (goal: under 0.5 s)\n", weld, ObjectFacetCount[w],
                pointsBefore, ObjectPointCount[w]);
    // (b) the split
    const int a = bench::AddSphere(0, 0, 0, Radius, Rings, Segments);
    Bump(a, 0, 0, 0, 1);
    const double offset = Radius / 3;
    const int b = bench::AddSphere(offset, 0, 0, Radius, Rings, Segments);
    Bump(b, offset, 0, 0, 2);
    SelectOnly(a, b);
    const std::int32_t fa = ObjectFacetCount[a], fb = ObjectFacetCount[b];
    start = Clock::now();
    SplitMeshesAlongIntersection(a, b);
    const double split = Seconds(start);
    std::printf("split: %.3f s, facets %d + %d before, %d + %d after, %lld pairs tested%s (goal: under 5 s)\n", split,
                fa, fb, ObjectFacetCount[a], ObjectFacetCount[b], static_cast<long long>(SplitPairsTested),
                BooleanSplitDone ? "" : ", NOT written back");
    return weld < 0.5 && split < 5 && BooleanSplitDone ? 0 : 2;
}

}  // namespace

int main() {
    return RunInHeadlessProgram(640, 480, [] { return Run(); });
}
