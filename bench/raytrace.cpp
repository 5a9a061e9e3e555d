// The ray tracer's speed: the program runs headless from its staged folder; once its first loop
// waits, the seeded scenes of raytrace_scenes.h are added in front of the camera (at the origin,
// looking along +z) and each is ray-traced at 640 x 480 the way a still render runs the tracer
// (the render's hiding, the camera pass, the move into camera space, the scene preparation with
// the meshes' hierarchies, the image pass), once plainly and once with adaptive anti-aliasing of
// depth 2:
//   (a) spheres and planes: mirror, glass and matte spheres on a floor plane before a back
//       wall, the ambient light, a parallel light and a soft point light (16 shadow feelers),
//       shadows, reflection and transparency depth 5;
//   (b) a seeded displaced sphere of 100,000 smoothed facets (--facets=N) on the floor beside a
//       mirror sphere, the ambient light and one point light with hard shadows;
//   (c) scene (a) photon-mapped: global and caustic maps, 100,000 photons from each of its two
//       lights with caustic factor 4, its middle glass sphere focusing caustics, the floor in
//       the photon map, gathering pools at their defaults (400 and 120).
// Prints the seconds of each render, the camera, secondary (reflected and refracted rays, each
// search inside a solid included) and shadow rays with rays per second, the seconds spent
// building the hierarchies (each render but the second still builds them afresh, with the
// meshes' cell indexes and shared corner normals) with their bytes per facet, the
// facets and hierarchy nodes tested per secondary and per shadow ray, and for (c) the seconds of
// shooting, balancing and tracing with the photon counts. Scene (b) is also rendered a second
// time over what the first render kept, as a second still of an unchanged scene is,
// and measured against a first render of (b) at 100,000 facets (rendered first). Goals on one
// core: (c) under 3.9 s; the first render of (b) within 3 times and its second still within 2
// times the 100,000-facet first render; fewer than 50 facets tested per shadow ray; the
// hierarchies of (b) built in under 1 s. Every render runs on one thread (QUORVANE_RENDER_THREADS
// 1), except that the renders of (a) and (b), plain and anti-aliased, and (c) are made again on 8
// threads: both times, the 8-thread render's hierarchy seconds and the ratio are printed, with the
// goal of at least 6 times, and the pictures must be the same byte for byte. The first renders
// of each scene, the second stills of (b) and the 8-thread renders are each timed as the best of
// three (a render of (a) or (b) lasts hundredths of a second, its second still little more); a process allowed fewer than two cores prints the thread
// ratio as not judged. Exits with 1 when the pictures differ, with 2 when a goal is missed.
// Run by hand, on one core for the one-core goals, on eight for the threads' goal:
//     taskset -c 0 build/<dir>/bench_raytrace [--facets=N] [--photons | --mesh] [folder for the pictures (PPM)]
//     taskset -c 0-7 build/<dir>/bench_raytrace ...
// (--photons renders scene (c) alone, --mesh scene (b) alone.)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_program.h"
#include "raytrace/photon_maps.h"
#include "raytrace/photon_records.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_hierarchy.h"
#include "render/facet_preparation.h"
#include "render/row_workers.h"
#include "viewport/cell_masks.h"
#include "raytrace_scenes.h"

namespace {

using namespace raytrace_scenes;
using Clock = std::chrono::steady_clock;

constexpr int Width = 640, Height = 480;
// Goals on one core: scene (c) in seconds; the first render of (b) at --facets=N and a second
// still of it over the kept hierarchies, each as a multiple of the first render of (b) at 100,000
// facets; facets tested per shadow ray; seconds to build the hierarchies of (b).
constexpr double PhotonSceneGoal = 3.9, FirstRenderGoal = 3, SecondStillGoal = 2;
constexpr double ShadowFacetsGoal = 50, HierarchyGoal = 1;
// Rows traced side by side: (a), (b) and (c) at least this many times faster on ManyThreads
// threads than on one.
constexpr int ManyThreads = 8;
constexpr double ThreadsGoal = 6;
bool GoalMissed = false, ResultWrong = false;

void SetThreads(int threads) { ::setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1); }

// Whether this process may run on at least two cores: a thread ratio taken on one core says
// nothing about the rows on several threads.
bool SeveralCores() { return UsableCoreCount() >= 2; }

// Prints what was measured against its goal (a limit from above) and notes a miss.
void Goal(const char* what, double value, double limit, const char* unit) {
    const bool met = value < limit;
    GoalMissed = GoalMissed || !met;
    std::printf("    goal: %s %.2f%s, under %.2f%s: %s\n", what, value, unit, limit, unit, met ? "met" : "MISSED");
}
// Prints a figure that must reach its goal (a limit from below) and notes a miss.
void GoalAtLeast(const char* what, double value, double limit, const char* unit) {
    const bool met = value >= limit;
    GoalMissed = GoalMissed || !met;
    std::printf("    goal: %s %.2f%s, at least %.2f%s: %s\n", what, value, unit, limit, unit, met ? "met" : "MISSED");
}

struct Figures {
    double seconds = 0;
    std::uint64_t camera = 0, secondary = 0, shadow = 0, secondaryFacets = 0, shadowFacets = 0;
    std::uint64_t secondaryNodes = 0, shadowNodes = 0, photonEstimates = 0, photonCandidates = 0;
    double hierarchySeconds = 0;  // building the hierarchies, within `seconds`
    std::uint64_t hierarchyFacets = 0, hierarchyBytes = 0;
};

// `photonSeconds`, when given, receives the seconds of a photon pass run on its own once the
// scene is prepared; the image pass then finds the maps built and only balances them again.
// A first render builds the hierarchies, the meshes' cell indexes and their shared corner normals
// afresh, as the first still of a scene does; `again` renders with what the render before kept,
// as a second still of an unchanged scene does.
Figures RenderOnce(double* photonSeconds = nullptr, bool again = false) {
    if (!again) ReleaseRayHierarchies(), ForgetCellMasks(), ForgetPreparedFacets();
    CameraRayCount = SecondaryRayCount = ShadowRayCount = SecondaryFacetTests = ShadowFacetTests = 0;
    SecondaryNodeTests = ShadowNodeTests = PhotonEstimateCount = PhotonCandidateTests = 0;
    ImageBuffer.assign(static_cast<std::size_t>(Width) * Height * 3, 0);
    ShadowCacheObject.Fill(0);
    ShadowCacheFacet.Fill(0);
    Figures f;
    const auto start = Clock::now();
    TraceStill([&] {
        f.hierarchySeconds = RayHierarchyBuildSeconds;
        f.hierarchyFacets = RayHierarchyFacets, f.hierarchyBytes = RayHierarchyBytes;
        if (photonSeconds) {
            const auto photonStart = Clock::now();
            BuildPhotonMaps();
            *photonSeconds = std::chrono::duration<double>(Clock::now() - photonStart).count();
        }
    });
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    f.camera = CameraRayCount, f.secondary = SecondaryRayCount, f.shadow = ShadowRayCount;
    f.secondaryFacets = SecondaryFacetTests, f.shadowFacets = ShadowFacetTests;
    f.secondaryNodes = SecondaryNodeTests, f.shadowNodes = ShadowNodeTests;
    f.photonEstimates = PhotonEstimateCount, f.photonCandidates = PhotonCandidateTests;
    return f;
}

// Each timed figure is the best of this many renders: one render of (a) or (b) lasts some
// hundredths of a second, and a single one swings with the machine's other work.
constexpr int Runs = 3;

// The figures of the fastest of Runs calls of `render`; the picture is the last one's (every run
// draws the same).
Figures BestOf(const std::function<Figures()>& render) {
    Figures best = render();
    for (int run = 1; run < Runs; ++run) {
        const Figures f = render();
        if (f.seconds < best.seconds) best = f;
    }
    return best;
}

// Share of picture bytes that are not black: a check that the scene is in view and lit.
double LitShare() {
    std::size_t lit = 0;
    for (std::size_t i = 0; i + 2 < ImageBuffer.size(); i += 3)
        lit += ImageBuffer[i] + ImageBuffer[i + 1] + ImageBuffer[i + 2] > 0;
    return 100.0 * static_cast<double>(lit) / (static_cast<double>(Width) * Height);
}

// The render just made (on one thread, in `seconds`) again on ManyThreads threads: both times,
// their ratio against its goal, and the pictures compared (a difference is a wrong result).
// `again` renders as the one-thread render did; both times are the best of Runs renders. On one
// core the ratio is printed but not judged.
void CompareThreads(const char* name, double seconds, const std::function<Figures()>& again) {
    const std::vector<std::uint8_t> one = ImageBuffer;
    SetThreads(ManyThreads);
    const Figures many = BestOf(again);
    SetThreads(1);
    const bool same = ImageBuffer == one;
    ResultWrong = ResultWrong || !same;
    std::printf("    %s on 1 thread %.3f s, on %d threads %.3f s, each the best of %d (hierarchies built in %.3f s): "
                "%.1f times%s\n",
                name, seconds, ManyThreads, many.seconds, Runs, many.hierarchySeconds, seconds / many.seconds,
                same ? "" : "; the PICTURES DIFFER");
    if (SeveralCores())
        GoalAtLeast("rows on several threads", seconds / many.seconds, ThreadsGoal, " x");
    else
        std::printf("    goal: rows on several threads %.2f x: not judged: one core\n", seconds / many.seconds);
    ImageBuffer = one;
}

// The hierarchies of the render and the tests a secondary and a shadow ray cost on average.
void PrintSearchFigures(const Figures& f) {
    const auto per = [](std::uint64_t tests, std::uint64_t rays) {
        return rays ? static_cast<double>(tests) / static_cast<double>(rays) : 0.0;
    };
    std::printf(
        "    hierarchy: built in %.3f s over %llu facets, %.1f bytes per facet\n", f.hierarchySeconds,
        static_cast<unsigned long long>(f.hierarchyFacets),
        f.hierarchyFacets ? static_cast<double>(f.hierarchyBytes) / static_cast<double>(f.hierarchyFacets) : 0.0);
    std::printf("    tested per secondary ray: %.1f facets, %.1f nodes; per shadow ray: %.1f facets, %.1f nodes\n",
                per(f.secondaryFacets, f.secondary), per(f.secondaryNodes, f.secondary), per(f.shadowFacets, f.shadow),
                per(f.shadowNodes, f.shadow));
}

// `plainCamera`: the camera rays of the same scene without anti-aliasing.
void Print(const Scene& scene, bool antialias, const Figures& f, std::uint64_t plainCamera) {
    const double rays = static_cast<double>(f.camera + f.secondary + f.shadow);
    std::printf(
        "%s%s: %.3f s (best of %d); %llu camera, %llu secondary, %llu shadow rays; %.0f rays per second; %.0f %% of "
        "pixels lit\n",
        scene.name, antialias ? ", adaptive anti-aliasing depth 2" : "", f.seconds, Runs,
        static_cast<unsigned long long>(f.camera), static_cast<unsigned long long>(f.secondary),
        static_cast<unsigned long long>(f.shadow), rays / f.seconds, LitShare());
    PrintSearchFigures(f);
    if (antialias && f.camera <= plainCamera)
        std::printf("    (no extra camera samples: adaptive anti-aliasing is not built into the image pass yet)\n");
}

// The picture as a binary PPM file.
void WritePicture(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::printf("    (cannot write %s)\n", path.c_str());
        return;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", Width, Height);
    std::fwrite(ImageBuffer.data(), 1, ImageBuffer.size(), f);
    std::fclose(f);
}

// (c): scene (a) with both photon maps. The first picture runs its photon pass (shooting and
// balancing) timed on its own once the scene is prepared, then traces; the balancing alone is then
// timed on the maps it left (the trees are rebuilt from their present order, as the next frame of
// an animation with kept maps does), and a second picture over the kept maps re-balances and
// traces. Shooting is the photon pass less the balancing; tracing (with the scene preparation) the
// second picture less the balancing. The pass run ahead stores the same photons as the one the
// image pass runs itself.
void RunPhotonScene(const Scene& scene, const std::string& pictureFolder) {
    SetPhotonSettings(scene, 100000);
    PhotonMapsBuilt = 0;
    double photonPass = 0;
    Figures first;
    for (int run = 0; run < Runs; ++run) {
        PhotonMapsBuilt = 0;
        double pass = 0;
        const Figures f = RenderOnce(&pass);
        if (run == 0 || f.seconds < first.seconds) first = f, photonPass = pass;
    }
    const std::int32_t global = GlobalPhotonCount, caustic = CausticPhotonCount;
    const auto start = Clock::now();
    BuildPhotonMaps();
    const double balancing = std::chrono::duration<double>(Clock::now() - start).count();
    const Figures second = RenderOnce();
    std::printf(
        "(c) (a) photon-mapped, 100,000 photons per light, caustic factor 4: %.2f s (best of %d); shooting %.2f s, "
        "balancing %.2f s, tracing %.2f s; %d global and %d caustic photons stored; %llu camera, %llu "
        "secondary, %llu shadow rays; %.0f %% of pixels lit%s\n",
        first.seconds, Runs, photonPass - balancing, balancing, second.seconds - balancing, global, caustic,
        static_cast<unsigned long long>(first.camera), static_cast<unsigned long long>(first.secondary),
        static_cast<unsigned long long>(first.shadow), LitShare(), CancelMark == "Q" ? " (stopped)" : "");
    PrintSearchFigures(first);
    CompareThreads("(c)", first.seconds, [] {
        PhotonMapsBuilt = 0;
        double photonPass = 0;
        return RenderOnce(&photonPass);
    });
    std::printf("    photon estimates: %llu, %.1f photons measured per estimate\n",
                static_cast<unsigned long long>(first.photonEstimates),
                first.photonEstimates ? double(first.photonCandidates) / double(first.photonEstimates) : 0.0);
    Goal("scene (c)", first.seconds, PhotonSceneGoal, " s");
    if (!pictureFolder.empty()) WritePicture(pictureFolder + "/raytrace_c.ppm");
    PhotonMapsBuilt = 0;
    ReleasePhotonMaps();
    PhotonMapOn = 0, CausticPhotonMapOn = 0;
}

// (b) at 100,000 facets, first render, plain: the measure of the first-render goals. Built,
// rendered and removed from view again when --facets asks for another size.
double ReferenceMeshSeconds(double hw, double hh, std::vector<Scene>& scenes) {
    if (MeshFacetCount() != 100000) {
        const int rings = MeshRings, segments = MeshSegments;
        SetMeshFacets(100000);
        SkipObjectNaming = 1;
        scenes.push_back(BuildMeshScene(hw, hh));
        SkipObjectNaming = 0;
        MeshRings = rings, MeshSegments = segments;
    }
    ShowOnly(scenes.back(), scenes);
    SetRenderSettings(false);
    return BestOf([] { return RenderOnce(); }).seconds;
}

int Run(const std::string& pictureFolder, bool photonsOnly, bool meshOnly) {
    const auto [hw, hh] = SetUpCamera(Width, Height);
    std::vector<Scene> scenes;
    SkipObjectNaming = 1;  // no name box for the objects made here
    scenes.push_back(BuildSpheresScene(hw, hh));
    scenes.push_back(BuildMeshScene(hw, hh));
    SkipObjectNaming = 0;
    const int facets = MeshFacetCount();
    static const std::string meshName = scenes[1].name;  // the next mesh scene renames its own
    scenes[1].name = meshName.c_str();
    std::printf("picture %d x %d, focal factor %.1f; %d objects in all\n", Width, Height, FocalFactor, ObjectCount);
    std::vector<Scene> all = scenes;
    const double reference = photonsOnly ? 0 : ReferenceMeshSeconds(hw, hh, all);
    for (const Scene& scene : scenes) {
        if (photonsOnly) break;
        if (meshOnly && !scene.mesh) continue;
        ShowOnly(scene, all);
        std::uint64_t plainCamera = 0;
        for (bool antialias : {false, true}) {
            SetRenderSettings(antialias);
            const Figures f = BestOf([] { return RenderOnce(); });
            if (!antialias) plainCamera = f.camera;
            Print(scene, antialias, f, plainCamera);
            const char* name = scene.mesh ? (antialias ? "(b) anti-aliased" : "(b)") : (antialias ? "(a) anti-aliased" : "(a)");
            CompareThreads(name, f.seconds, [] { return RenderOnce(); });
            if (!pictureFolder.empty())
                WritePicture(pictureFolder + "/raytrace_" + (scene.mesh ? "b" : "a") + (antialias ? "_aa" : "") +
                             ".ppm");
            if (!scene.mesh) continue;
            Goal("facets tested per shadow ray", f.shadow ? double(f.shadowFacets) / double(f.shadow) : 0,
                 ShadowFacetsGoal, "");
            if (antialias) continue;
            Goal("hierarchy build", f.hierarchySeconds, HierarchyGoal, " s");
            Goal("first render over the 100,000-facet one's", f.seconds / reference, FirstRenderGoal, " x");
            const Figures again = BestOf([] { return RenderOnce(nullptr, true); });
            std::printf("(b) %d-facet mesh, a second still of the unchanged scene: %.3f s (best of %d), hierarchies "
                        "built in %.3f s\n",
                        facets, again.seconds, Runs, again.hierarchySeconds);
            Goal("second still over the 100,000-facet first render", again.seconds / reference, SecondStillGoal, " x");
        }
    }
    if (meshOnly) return ResultWrong ? 1 : GoalMissed ? 2 : 0;
    ShowOnly(scenes[0], all);
    if (photonsOnly) {
        // The photon pass finds the scene as the renders before (c) leave it.
        SetRenderSettings(true);
        RenderOnce();
    }
    RunPhotonScene(scenes[0], pictureFolder);
    return ResultWrong ? 1 : GoalMissed ? 2 : 0;
}

}  // namespace

// Arguments: [--facets=N] [--photons | --mesh] [folder for the pictures].
int main(int argc, char** argv) {
    std::string pictureFolder;
    bool photonsOnly = false, meshOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--facets=", 0) == 0) {
            const double n = std::atof(a.c_str() + 9);
            if (!(n >= 12)) {
                std::fprintf(stderr, "--facets wants a count of at least 12\n");
                return 1;
            }
            SetMeshFacets(n);
        } else if (a == "--photons") {
            photonsOnly = true;
        } else if (a == "--mesh") {
            meshOnly = true;
        } else {
            pictureFolder = a;
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SetThreads(1);  // the figures on one core, unless a line says otherwise
    return RunInHeadlessProgram(1280, 1024, [&] { return Run(pictureFolder, photonsOnly, meshOnly); });
}
