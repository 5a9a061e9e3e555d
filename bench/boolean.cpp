// The boolean operations on one core: the program runs headless from its staged folder; once its
// first loop waits, two pairs of 100,000-facet meshes, (a) two spheres of radius 100 and (b) two
// seeded bumpy spheres (each point moved out or in along its direction by up to 3 %), the second
// of each pair 133.3 along x so that they overlap by a third of their diameter, go through the
// union, the difference and the intersection, each on a fresh pair: the split, the weld, the
// classification and the keeping as the boolean command runs them. Prints the seconds of each
// step, the facet counts before and after, and the crossing tests the classification made.
// Goal on one core: each whole operation under 10 s; exits with 2 when one is missed, with 1
// when an operation did not end with facets of both meshes.
// Run by hand: taskset -c 0 build/<dir>/bench_boolean
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "../tests/meshops/boolean_result_checks.h"
#include "bench_meshes.h"
#include "bench_program.h"
#include "meshops/boolean_classify.h"
#include "meshops/boolean_ops.h"
#include "meshops/boolean_progress.h"
#include "model/capacity.h"
#include "model/scene_tables.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rings = 251, Segments = 200;  // 2 x 200 x (251 - 1) = 100,000 facets
constexpr double Radius = 100, Apart = 2 * Radius * 2 / 3;
constexpr double Goal = 10;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Moves every point of n out or in along its direction from its centre by up to 3 %.
void Bump(int n, double cx, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> k(0.97, 1.03);
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        const double s = k(random);
        PointX[p] = RestPointX[p] = BasePointX[p] = cx + (PointX[p] - cx) * s;
        PointY[p] = RestPointY[p] = BasePointY[p] = PointY[p] * s;
        PointZ[p] = RestPointZ[p] = BasePointZ[p] = PointZ[p] * s;
    }
}

struct Operation {
    const char* name;
    int command;
    void (*keep)(int, int);
    double (*volume)(double a, double b, double both);
};

test_scene::TriangleList TrianglesOfObject(int n) { return test_scene::Triangles({n}); }

// The checks of a result: "" when it is closed, outward, uncrossed and within the sampled volume.
std::string Unsound(const test_scene::TriangleList& result, double expected, double error, double& volume) {
    volume = test_scene::SignedVolume(result);
    if (volume <= 0) return "not outward";
    if (std::fabs(volume - expected) > error) return "volume off";
    if (std::string cross = test_scene::FacetsCrossing(result); !cross.empty()) return cross;
    if (std::string open = test_scene::NotClosed(result); !open.empty()) return "open: " + open;
    return "";
}

// Runs one operation on a fresh pair; gives false when it did not end as it should.
bool RunOperation(bool bumpy, const Operation& op, double& whole) {
    const int base = ObjectCount;
    const int a = bench::AddSphere(0, 0, 0, Radius, Rings, Segments);
    const int b = bench::AddSphere(Apart, 0, 0, Radius, Rings, Segments);
    if (bumpy) Bump(a, 0, 1), Bump(b, Apart, 2);
    const test_scene::TriangleList ta = TrianglesOfObject(a), tb = TrianglesOfObject(b);
    const double va = test_scene::SignedVolume(ta), vb = test_scene::SignedVolume(tb);
    const test_scene::VolumeEstimate both = test_scene::SampledCommonVolume(ta, tb, 12, 5);
    for (int n = 1; n <= ObjectCount; ++n) ObjectSelected(ObjectGroup, n) = n == a || n == b ? 1 : 0;
    const std::int32_t fa = ObjectFacetCount[a], fb = ObjectFacetCount[b];
    ShowBooleanProgress(op.command, a, b);
    auto start = Clock::now();
    SplitMeshesAlongIntersection(a, b);
    const double split = Seconds(start);
    const std::int32_t ca = ObjectFacetCount[a], cb = ObjectFacetCount[b];
    start = Clock::now();
    WeldCoincidentPoints(a, b, true);
    const double weld = Seconds(start);
    start = Clock::now();
    ClassifyBooleanFacets(a, b);
    const double classify = Seconds(start);
    start = Clock::now();
    op.keep(a, b);
    const double keep = Seconds(start);
    CloseBooleanProgressForm();
    whole = split + weld + classify + keep;
    const double expected = op.volume(va, vb, both.volume);
    double volume = 0;
    std::string unsound = BooleanSplitDone && ObjectCount == base + 2 ? "" : "not both meshes";
    if (unsound.empty()) {
        auto result = TrianglesOfObject(a);
        for (const auto& t : TrianglesOfObject(b)) result.push_back(t);
        unsound = Unsound(result, expected, both.error, volume);
    }
    const bool sound = unsound.empty();
    std::printf("%s %s: %.3f s (split %.3f, weld %.3f, classification %.3f, keeping %.3f); facets %d + %d, "
                "split %d + %d, kept %d + %d; %lld crossing tests; volume %.4g, sampled %.4g (error %.2f %%, "
                "sampling within %.2f %%)%s%s\n",
                bumpy ? "bumpy spheres" : "spheres", op.name, whole, split, weld, classify, keep, fa, fb, ca, cb,
                ObjectCount >= a ? ObjectFacetCount[a] : 0, ObjectCount >= b ? ObjectFacetCount[b] : 0,
                static_cast<long long>(ClassifyCrossingTests), volume, expected,
                100 * (volume - expected) / expected, 100 * both.error / expected, sound ? "" : ", NOT SOUND: ",
                unsound.c_str());
    ObjectCount = base;
    EnsureMeshCapacity(0, 0);
    return sound;
}

int Run() {
    const Operation ops[] = {
        {"union", 221, KeepUnionFacets, [](double a, double b, double both) { return a + b - both; }},
        {"difference", 222, KeepDifferenceFacets, [](double a, double, double both) { return a - both; }},
        {"intersection", 224, KeepIntersectionFacets, [](double, double, double both) { return both; }}};
    bool sound = true, fast = true;
    for (bool bumpy : {false, true})
        for (const Operation& op : ops) {
            double whole = 0;
            sound = RunOperation(bumpy, op, whole) && sound;
            fast = fast && whole < Goal;
        }
    std::printf("goal: each operation under %.0f s\n", Goal);
    return !sound ? 1 : (fast ? 0 : 2);
}

}  // namespace

int main() {
    return RunInHeadlessProgram(640, 480, [] { return Run(); });
}
