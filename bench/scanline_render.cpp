// The scan-line renderer's own time: the program runs headless from its staged
// folder; once its first loop waits, a seeded scene (100 spheres of 1,000 facets, 60 smooth and
// 40 flat, one of them transparent, over a ground plane; a parallel and a point light; the sky
// as background) is prepared as a still render prepares it (the projection pass into view slot
// 0, camera space, the sky and the scene preparation) and rendered at 640 x 480 again and again
// by RenderScanlines and RenderScanlinesPerPixel, then by PrepareRayTraceImage at the render
// settings' defaults. Prints milliseconds per picture (median and best; the scene preparation
// each picture needs first is timed apart); the ray tracer's time is printed for comparison only.
// Both variants are timed again with their rows on 8 threads, with the ratio to one thread and
// a check that the pictures are the same bytes; so is, per pixel, one field of a video frame
// whose other field's rows are drawn for the object ids (as the object halos need them).
// Goals: RenderScanlines under 80 ms and RenderScanlinesPerPixel under 120 ms (medians, one
// thread); exits with 2 when one misses its goal, with 1 when 8 threads draw another picture.
// Run by hand: build/<dir>/bench_scanline_render [pictures] [ray-traced pictures]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_meshes.h"
#include "bench_program.h"
#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "desk/viewport_layout.h"
#include "environment/light_defaults.h"
#include "environment/sky_values.h"
#include "model/capacity.h"
#include "model/light_direction.h"
#include "model/light_records.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "project/tree_order.h"
#include "raytrace/image_pass.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "render/scanline_renderer.h"
#include "render/scene_preparation.h"
#include "render/sky_preparation.h"
#include "tools/camera_matrix.h"
#include "tools/camera_services.h"
#include "tools/tool_state.h"
#include "viewport/camera_space.h"
#include "viewport/camera_view.h"
#include "viewport/viewport_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Width = 640, Height = 480;
constexpr int Spheres = 100, SmoothSpheres = 60;
constexpr int Rings = 26, Segments = 20;  // 1,000 facets a sphere
constexpr double Depth = 2000;
// Goals for the median picture of each scan-line variant.
constexpr double PlainGoalMs = 80, PerPixelGoalMs = 120;
constexpr int ManyThreads = 8;  // the rows on this many threads, against one

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// A ground plane y = y0 reaching far along x and z, its two facets facing up.
int AddGroundPlane(double y0) {
    EnsureMeshCapacity(4, 2);
    const int n = ObjectCount + 1;
    ObjectCount = n;
    ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
    ObjectPointCount[n] = 4;
    ObjectLastPoint[n] = ObjectFirstPoint[n] + 3;
    const double s = 1e5;
    const double corners[4][3] = {{-s, y0, 0}, {-s, y0, 2 * s}, {s, y0, 0}, {s, y0, 2 * s}};
    for (int k = 0; k < 4; ++k) {
        const int p = ObjectFirstPoint[n] + k;
        PointX[p] = BasePointX[p] = RestPointX[p] = corners[k][0];
        PointY[p] = BasePointY[p] = RestPointY[p] = corners[k][1];
        PointZ[p] = BasePointZ[p] = RestPointZ[p] = corners[k][2];
    }
    ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
    ObjectFacetCount[n] = 2;
    ObjectLastFacet[n] = ObjectFirstFacet[n] + 1;
    const int p = ObjectFirstPoint[n], f = ObjectFirstFacet[n];
    FacetCornerA[f] = p, FacetCornerB[f] = p + 1, FacetCornerC[f] = p + 2;
    FacetCornerA[f + 1] = p + 3, FacetCornerB[f + 1] = p + 2, FacetCornerC[f + 1] = p + 1;
    FacetEdgeFlags[f] = FacetEdgeFlags[f + 1] = 0;
    FacetFlatFlag[f] = FacetFlatFlag[f + 1] = 1;
    bench::FinishObject(n, KindPlane);
    MaterialColor1R[n] = 0.4, MaterialColor1G[n] = 0.5, MaterialColor1B[n] = 0.3;
    return n;
}

int AddLight(int kind) {
    NewLightKind = static_cast<std::int16_t>(kind);
    const int light = AppendObjectWithoutGeometry(KindLight, kind == 1 ? "PARALLEL" : "POINT");
    LightKind[light] = static_cast<std::int16_t>(kind);
    LightOn[light] = 1;
    LightRecordTable[light].ColorR = LightRecordTable[light].ColorG = LightRecordTable[light].ColorB = 1;
    LightList.resize(static_cast<std::size_t>(LightCount) + 2);
    LightList[++LightCount] = static_cast<std::int16_t>(light);
    return light;
}

// The seeded scene in front of a camera at the origin looking along +z: a 10 x 10 grid of
// spheres over 90 % of the view, jittered in depth, size and colour; one sphere in the middle is transparent.
int BuildScene(double halfWidth, double halfHeight) {
    int facets = bench::AddSphereGrid(Spheres, halfWidth, halfHeight, Depth, Rings, Segments, 120, [](int n, int k) {
        ObjectRecordTable[n].Smooth = k % 5 < 3 ? 1 : 0;  // 60 smooth, 40 flat
        if (k == 44) {
            SurfaceRecordTable[n].TransparentOn = 1;
            SurfaceRecordTable[n].Transparency = 0.6f;
        }
    });
    facets += ObjectFacetCount[AddGroundPlane(-halfHeight * 1.05)];
    const int parallel = AddLight(1);
    SetLightDirection(parallel, 45, 30);
    const int point = AddLight(2);
    ObjectCenter(point, 0) = 0, ObjectCenter(point, 1) = halfHeight, ObjectCenter(point, 2) = Depth * 0.5;
    LightRecordTable[point].MaxDistance = static_cast<std::int32_t>(Depth * 4);
    return facets;
}

// View slot 0 as the render picture, and the projection pass a still render runs into it.
void ProjectIntoRenderSlot() {
    ImageWidth = Width, ImageHeight = Height;
    ImageBuffer.assign(static_cast<std::size_t>(Width) * Height * 3, 0);
    SetUpRenderViewSlot();
    UpdateProjectionConstants();
    ViewportOutputOn = 0;
    ImageViewPass = 255;
    ProjectionPassOnly = 1;
    DrawCameraViewports(0);
    ProjectionPassOnly = 0;
    ImageViewPass = 0;
    ViewportOutputOn = 255;
}

struct Figures {
    double median = 0, best = 0, prepare = 0;
    std::vector<std::uint8_t> picture;  // the last one drawn
};

// Each picture starts from a cleared picture and a freshly prepared scene (the renderers use up
// the facet list); only the renderer is timed, the preparation's median is given apart.
Figures TimePictures(int pictures, const std::function<void()>& render, int threads = 1) {
    setenv("QUORVANE_RENDER_THREADS", std::to_string(threads).c_str(), 1);
    std::vector<double> ms, prep;
    for (int i = 0; i <= pictures; ++i) {
        std::fill(ImageBuffer.begin(), ImageBuffer.end(), 0);
        CancelMark.clear();
        ResetRenderProgress();
        auto start = Clock::now();
        PrepareSceneForRender();
        const double p = Milliseconds(start);
        start = Clock::now();
        render();
        const double t = Milliseconds(start);
        if (i > 0 || pictures == 1) ms.push_back(t), prep.push_back(p);  // the first warms the caches
    }
    std::sort(ms.begin(), ms.end());
    std::sort(prep.begin(), prep.end());
    unsetenv("QUORVANE_RENDER_THREADS");
    return {ms[ms.size() / 2], ms.front(), prep[prep.size() / 2], ImageBuffer};
}

// The rows on ManyThreads threads against one: the time, the ratio, and whether the pictures
// are the same bytes.
bool CompareThreads(const char* name, const Figures& one, int pictures, const std::function<void()>& render) {
    const Figures many = TimePictures(pictures, render, ManyThreads);
    const bool same = many.picture == one.picture;
    std::printf("%s on %d threads: median %.1f ms, best %.1f ms per picture, %.2f times as fast as on one; "
                "the picture %s\n",
                name, ManyThreads, many.median, many.best, one.median / many.median,
                same ? "is the same" : "DIFFERS from the one-thread picture");
    return same;
}

int CoveredPixels() {
    int n = 0;
    for (std::size_t i = 0; i < ImageBuffer.size(); i += 3) n += ImageBuffer[i] | ImageBuffer[i + 1] | ImageBuffer[i + 2] ? 1 : 0;
    return n;
}

int Run(int pictures, int traced) {
    ImageWidth = Width, ImageHeight = Height;
    SetUpRenderViewSlot();
    UpdateProjectionConstants();
    const double halfWidth = ViewHalfWidthRatio * Depth, halfHeight = ViewHalfHeightRatio * Depth;
    const int facets = BuildScene(halfWidth, halfHeight);
    ProjectIntoRenderSlot();
    RenderFlags.assign(2, 0);
    RenderFlags[0] = 1;  // the background shown
    BackgroundType = 1;  // the sky
    TransparentOn = 1, ObjectInterpolationOn = 1;
    DepthBufferNeeded = 0, ObjectIdBufferNeeded = 0, SparkleBufferNeeded = 0, LightEffectsNeeded = 0;
    DepthOfFieldRowsNeeded = 0;
    RenderRunning = 1;
    TransformSceneToCamera();
    PrepareSkyForRender();
    std::printf("settings: shadows %d, reflection %d, transparency %d, soft shadows %d, anti-aliasing %d, textures %d\n",
                ShadowOn, ReflectionOn, TransparentOn, SoftShadowOn, AntialiasOn, ObjectTextureOn);
    std::printf("scene: %d spheres (%d smooth, 1 transparent) and a ground plane, %d facets; %d x %d pixels\n",
                Spheres, SmoothSpheres, facets, Width, Height);

    // As the still render does: only the ray tracer casts shadows, and the per-facet variant
    // renders no textures.
    const std::int16_t shadows = ShadowOn, textures = ObjectTextureOn;
    ShadowOn = 0;
    ShadeMode = 1;
    ShadeConstReal = 0;
    ObjectTextureOn = 0;
    const Figures vertex = TimePictures(pictures, [] { RenderScanlines(); });
    std::printf("RenderScanlines (light per facet or corner): median %.1f ms, best %.1f ms per picture "
                "(scene preparation %.1f ms); %d facets listed, %d pixels not black\n",
                vertex.median, vertex.best, vertex.prepare, VisibleFacetCount, CoveredPixels());
    bool same = CompareThreads("RenderScanlines", vertex, pictures, [] { RenderScanlines(); });
    ShadeConstReal = 1;
    ObjectTextureOn = textures;
    const Figures perPixel = TimePictures(pictures, [] { RenderScanlinesPerPixel(); });
    std::printf("RenderScanlinesPerPixel (every pixel lit): median %.1f ms, best %.1f ms per picture "
                "(scene preparation %.1f ms); %d pixels not black\n",
                perPixel.median, perPixel.best, perPixel.prepare, CoveredPixels());
    same = CompareThreads("RenderScanlinesPerPixel", perPixel, pictures, [] { RenderScanlinesPerPixel(); }) && same;

    // The rows drawn for the ids switch the render's settings while they are drawn.
    ObjectIdBuffer.Dim(Width - 1, Height - 1), ObjectIdBufferNeeded = 255;
    FieldRenderingActive = 255, FieldDominance = 0, RenderedFrameCount = 0, CurrentFrame = 1, AnimEndFrame = 2;
    const char* fieldName = "RenderScanlinesPerPixel, one field with the other field's object ids";
    const Figures field = TimePictures(pictures, [] { RenderScanlinesPerPixel(); });
    std::printf("%s: median %.1f ms, best %.1f ms per picture\n", fieldName, field.median, field.best);
    same = CompareThreads(fieldName, field, pictures, [] { RenderScanlinesPerPixel(); }) && same;
    FieldRenderingActive = 0, CurrentFrame = 0, AnimEndFrame = 0, ObjectIdBufferNeeded = 0;
    ObjectIdBuffer.Release();

    ShadeMode = 2;
    ShadowOn = shadows;
    const Figures rays = TimePictures(traced, [] { PrepareRayTraceImage(); });
    std::printf("PrepareRayTraceImage (render settings' defaults): median %.1f ms, best %.1f ms per picture "
                "(scene preparation %.1f ms); %d pixels not black\n",
                rays.median, rays.best, rays.prepare, CoveredPixels());
    std::printf("RenderScanlines: median %.1f ms (goal: under %.0f ms); RenderScanlinesPerPixel: median %.1f ms "
                "(goal: under %.0f ms); the ray tracer takes %.1f and %.1f times as long\n",
                vertex.median, PlainGoalMs, perPixel.median, PerPixelGoalMs, rays.median / vertex.median,
                rays.median / perPixel.median);
    const int result = !same ? 1 : vertex.median < PlainGoalMs && perPixel.median < PerPixelGoalMs ? 0 : 2;
    ShadeMode = 1;
    TransformSceneToWorld();
    RenderRunning = 0;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const int pictures = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int traced = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    return RunInHeadlessProgram(1280, 1024, [&] { return Run(pictures, traced); });
}
