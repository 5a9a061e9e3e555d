// The ray tracer's speed: the program runs headless from its staged folder; once its first loop
// waits, two seeded scenes are added in front of the camera (at the origin, looking along +z)
// and each is ray-traced at 640 x 480 the way a still render runs the tracer (the render's
// hiding, the camera pass, the move into camera space, the scene preparation, the image pass),
// once plainly and once with adaptive anti-aliasing of depth 2:
//   (a) spheres and planes: mirror, glass and matte spheres on a floor plane before a back
//       wall, the ambient light, a parallel light and a soft point light (16 shadow feelers),
//       shadows, reflection and transparency depth 5;
//   (b) a seeded displaced sphere of 100,000 smoothed facets on the floor beside a mirror
//       sphere, the ambient light and one point light with hard shadows;
//   (c) scene (a) photon-mapped: global and caustic maps, 100,000 photons from each of its two
//       lights with caustic factor 4, its middle glass sphere focusing caustics, the floor in
//       the photon map, gathering pools at their defaults (400 and 120).
// Prints the seconds of each render, the camera, secondary (reflected and refracted rays, each
// search inside a solid included) and shadow rays with rays per second, for (b) the facets
// tested per secondary and per shadow ray, and for (c) the seconds of shooting, balancing and
// tracing with the photon counts. Goal: seconds, not minutes, on one core.
// Run by hand on one core: taskset -c 0 build/<dir>/bench_raytrace [--facets=N] [folder for the pictures (PPM)]
// (--facets sets the facet count of the displaced sphere of (b), 100,000 by default).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_program.h"
#include "environment/light_records.h"
#include "generators/generator_services.h"
#include "materials/material_records.h"
#include "model/capacity.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "project/tree_order.h"
#include "raytrace/image_pass.h"
#include "raytrace/photon_maps.h"
#include "raytrace/photon_records.h"
#include "raytrace/ray_counters.h"
#include "raytrace/ray_hierarchy.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_visibility.h"
#include "render/render_window.h"
#include "render/scene_preparation.h"
#include "shell/viewport_layout.h"
#include "tools/camera_matrix.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "viewport/camera_space.h"
#include "viewport/camera_view.h"
#include "viewport/viewport_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Width = 640, Height = 480;
constexpr double Depth = 1000;  // distance of the scenes' middle from the camera
// The displaced sphere of (b) has 2 x MeshSegments x (MeshRings - 1) facets: 100,000 by default
// (250 segments, 201 rings), both scaled by the square root of the wanted count for --facets.
int MeshRings = 201, MeshSegments = 250;

void SetMeshFacets(double facets) {
    const double k = std::sqrt(facets / 100000.0);
    MeshSegments = std::max(3, static_cast<int>(std::lround(250 * k)));
    MeshRings = std::max(3, static_cast<int>(std::lround(200 * k)) + 1);
}

int MeshFacetCount() { return 2 * MeshSegments * (MeshRings - 1); }

struct V3 {
    double x = 0, y = 0, z = 0;
};

// A mesh of the given points and facets (corner numbers from 1), registered like an imported one.
int AddMesh(const std::vector<V3>& points, const std::vector<std::array<int, 3>>& facets) {
    EnsureMeshCapacity(static_cast<std::int32_t>(points.size()), static_cast<std::int32_t>(facets.size()));
    const int n = ObjectCount + 1;
    ObjectCount = n;
    ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
    ObjectPointCount[n] = static_cast<std::int32_t>(points.size());
    ObjectLastPoint[n] = ObjectFirstPoint[n] + ObjectPointCount[n] - 1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::int32_t p = ObjectFirstPoint[n] + static_cast<std::int32_t>(i);
        PointX[p] = BasePointX[p] = RestPointX[p] = points[i].x;
        PointY[p] = BasePointY[p] = RestPointY[p] = points[i].y;
        PointZ[p] = BasePointZ[p] = RestPointZ[p] = points[i].z;
    }
    ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
    ObjectFacetCount[n] = static_cast<std::int32_t>(facets.size());
    ObjectLastFacet[n] = ObjectFirstFacet[n] + ObjectFacetCount[n] - 1;
    const std::int32_t base = ObjectFirstPoint[n] - 1;
    for (std::size_t j = 0; j < facets.size(); ++j) {
        const std::int32_t f = ObjectFirstFacet[n] + static_cast<std::int32_t>(j);
        FacetCornerA[f] = base + facets[j][0];
        FacetCornerB[f] = base + facets[j][1];
        FacetCornerC[f] = base + facets[j][2];
        FacetEdgeFlags[f] = 7;
        FacetFlatFlag[f] = 0;
    }
    NewObjectKind = KindMesh;
    FinishNewObject();
    NewObjectKind = 0;
    FinishImportedObject(n);
    return n;
}

// An analytic object of the kind with its box [lo, hi] (its centre and axis frame from it).
int AddAnalytic(std::int16_t kind, const std::string& name, V3 lo, V3 hi) {
    const int n = AppendObjectWithoutGeometry(kind, name);
    BoxMinX = lo.x, BoxMinY = lo.y, BoxMinZ = lo.z;
    BoxMaxX = hi.x, BoxMaxY = hi.y, BoxMaxZ = hi.z;
    StoreObjectBoundingBox();
    return n;
}

int AddSphere(V3 c, double r) {
    return AddAnalytic(KindSphere, "Sphere", {c.x - r, c.y - r, c.z - r}, {c.x + r, c.y + r, c.z + r});
}

// The floor: the plane y = y0, its normal up.
int AddFloor(double y0) {
    const double e = 1e6;
    const int n = AddAnalytic(KindPlane, "Floor", {-e, y0, -e}, {e, y0, e});
    const double rows[4][3] = {{-e, y0, e}, {2 * e, 0, 0}, {0, 0, -2 * e}, {0, 0, 0}};
    for (int r = 0; r < 4; ++r)
        for (int a = 0; a < 3; ++a) ObjectOrientedBox(n, r, a) = rows[r][a];
    return n;
}

// A wall of two facets facing the camera: x in [x0, x1], y in [y0, y1] at depth z.
int AddWall(double x0, double x1, double y0, double y1, double z) {
    return AddMesh({{x0, y0, z}, {x0, y1, z}, {x1, y0, z}, {x1, y1, z}}, {{{1, 2, 3}}, {{4, 3, 2}}});
}

// A UV sphere about c of radius r, displaced by a seeded sum of waves (about +-4 %), smoothed.
int AddDisplacedSphere(V3 c, double r, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(-1, 1);
    struct Wave {
        V3 k;
        double phase, amplitude;
    };
    std::vector<Wave> waves;
    for (int i = 0; i < 12; ++i)
        waves.push_back(
            {{6 * unit(random), 6 * unit(random), 6 * unit(random)}, 3 * unit(random), 0.01 * (1 + unit(random))});
    auto radius = [&](V3 d) {
        double s = 1;
        for (const Wave& w : waves) s += w.amplitude * std::sin(w.k.x * d.x + w.k.y * d.y + w.k.z * d.z + w.phase);
        return r * s;
    };
    std::vector<V3> points;
    auto add = [&](V3 d) {
        const double l = radius(d);
        points.push_back({c.x + l * d.x, c.y + l * d.y, c.z + l * d.z});
    };
    add({0, 1, 0});
    for (int i = 1; i < MeshRings; ++i) {
        const double t = M_PI * i / MeshRings;
        for (int j = 0; j < MeshSegments; ++j) {
            const double u = 2 * M_PI * j / MeshSegments;
            add({std::sin(t) * std::cos(u), std::cos(t), std::sin(t) * std::sin(u)});
        }
    }
    add({0, -1, 0});
    const int last = static_cast<int>(points.size());
    auto ring = [](int i, int j) { return 2 + (i - 1) * MeshSegments + (j % MeshSegments); };
    std::vector<std::array<int, 3>> facets;
    for (int j = 0; j < MeshSegments; ++j) facets.push_back({1, ring(1, j + 1), ring(1, j)});
    for (int i = 1; i + 1 < MeshRings; ++i)
        for (int j = 0; j < MeshSegments; ++j) {
            facets.push_back({ring(i, j), ring(i, j + 1), ring(i + 1, j + 1)});
            facets.push_back({ring(i, j), ring(i + 1, j + 1), ring(i + 1, j)});
        }
    for (int j = 0; j < MeshSegments; ++j) facets.push_back({last, ring(MeshRings - 1, j), ring(MeshRings - 1, j + 1)});
    const int n = AddMesh(points, facets);
    ObjectRecordTable[n].Smooth = 1;
    ObjectRecordTable[n].SmoothingAngle = 60;
    return n;
}

void Colour(int n, double r, double g, double b) {
    MaterialColor1R[n] = r, MaterialColor1G[n] = g, MaterialColor1B[n] = b;
}

void MakeMirror(int n, double reflection) {
    SurfaceRecord& s = SurfaceRecordTable[n];
    s.ReflectionOn = 1, s.Reflection = static_cast<float>(reflection);
    s.SpecularR = s.SpecularG = s.SpecularB = 1;
}

void MakeGlass(int n, double transparency, double density) {
    SurfaceRecord& s = SurfaceRecordTable[n];
    s.TransparentOn = 1, s.Transparency = static_cast<float>(transparency), s.Density = static_cast<float>(density);
}

// A light of the kind (1 parallel, 2 point) added to the light list, switched on.
int AddLight(std::int16_t kind, V3 at) {
    const int n = AppendObjectWithoutGeometry(KindLight, kind == 1 ? "PARALLEL" : "POINT");
    LightKind[n] = kind;
    LightOn[n] = 1;
    ObjectCenter(n, 0) = at.x, ObjectCenter(n, 1) = at.y, ObjectCenter(n, 2) = at.z;
    LightRecord& rec = LightRecordTable[n];
    rec.ColorR = rec.ColorG = rec.ColorB = 1;
    rec.MaxDistance = static_cast<std::int32_t>(Depth * 6);
    rec.NoShadow = 0;
    rec.Radius = 0;
    rec.ShadowFeeler = 1;
    LightList.resize(static_cast<std::size_t>(LightCount) + 2);
    LightList[++LightCount] = static_cast<std::int16_t>(n);
    return n;
}

struct Scene {
    const char* name = "";
    std::vector<int> objects;  // geometry and lights of the scene
    int mesh = 0;              // the large mesh, if any
    int floor = 0, focus = 0;  // (a): its floor and the glass sphere that focuses caustics in (c)
    std::vector<int> lights;
};

// Only the scene's objects and lights (and the ambient lights) are visible in the current group.
void ShowOnly(const Scene& scene, const std::vector<Scene>& all) {
    const int g = ObjectGroup;
    for (const Scene& s : all)
        for (int n : s.objects) ObjectVisible(g, n) = 0;
    for (int n : scene.objects) ObjectVisible(g, n) = 1;
    for (int k = 1; k <= LightCount; ++k) {
        const int L = LightList[k];
        if (LightKind[L] == 1 && ObjectName[L] != "PARALLEL") ObjectVisible(g, L) = 0;  // the default sun
    }
}

Scene BuildSpheresScene(double hw, double hh) {
    std::mt19937 random(41);
    std::uniform_real_distribution<double> unit(0, 1);
    Scene s;
    s.name = "(a) spheres and planes";
    const double floorY = -0.55 * hh;
    const int floor = AddFloor(floorY);
    Colour(floor, 0.7, 0.7, 0.65);
    const int wall = AddWall(-3 * hw, 3 * hw, floorY, 3 * hh, 1.8 * Depth);
    Colour(wall, 0.5, 0.6, 0.8);
    s.objects = {floor, wall};
    // Two rows of spheres: glass and mirror ones in front, mirror and matte ones behind.
    s.floor = floor;
    for (int k = 0; k < 9; ++k) {
        const bool front = k < 5;
        const double r = (front ? 0.14 : 0.18) * hw * (0.85 + 0.3 * unit(random));
        const double x = front ? (-0.72 + 0.36 * k) * hw : (-0.6 + 0.4 * (k - 5)) * hw;
        const double z = (front ? 0.85 : 1.3) * Depth + 0.1 * Depth * unit(random);
        const int n = AddSphere({x + 0.05 * hw * unit(random), floorY + r, z}, r);
        Colour(n, 0.3 + 0.7 * unit(random), 0.3 + 0.7 * unit(random), 0.3 + 0.7 * unit(random));
        if (front && k % 2 == 0) {
            Colour(n, 0.9, 0.95, 1.0);
            MakeGlass(n, 0.9, 1.5);
            MakeMirror(n, 0.2);
            if (k == 2) s.focus = n;
        } else if (k % 2 == 1) {
            MakeMirror(n, 0.75);
        }
        s.objects.push_back(n);
    }
    const int sun = AddLight(1, {0, 0, 0});
    const double l = std::sqrt(0.16 + 1 + 0.36);
    LightDirectionVector(sun, 0) = 0.4 / l, LightDirectionVector(sun, 1) = -1 / l,
                              LightDirectionVector(sun, 2) = 0.6 / l;
    LightRecordTable[sun].ColorR = LightRecordTable[sun].ColorG = LightRecordTable[sun].ColorB = 0.5;
    const int lamp = AddLight(2, {-0.6 * hw, 2.5 * hh, 0.4 * Depth});
    LightRecordTable[lamp].Radius = static_cast<std::int16_t>(0.08 * hw);
    LightRecordTable[lamp].ShadowFeeler = 16;
    s.objects.push_back(sun);
    s.objects.push_back(lamp);
    s.lights = {sun, lamp};
    return s;
}

Scene BuildMeshScene(double hw, double hh) {
    std::mt19937 random(4141);
    Scene s;
    static std::string name;
    name = "(b) " + std::to_string(MeshFacetCount()) + "-facet mesh";
    s.name = name.c_str();
    const double floorY = -0.55 * hh;
    const int floor = AddFloor(floorY);
    Colour(floor, 0.7, 0.7, 0.65);
    const double r = 0.42 * hh;
    s.mesh = AddDisplacedSphere({-0.25 * hw, floorY + r, Depth}, r, random);
    Colour(s.mesh, 0.85, 0.45, 0.2);
    const int mirror = AddSphere({0.45 * hw, floorY + 0.3 * hh, 0.95 * Depth}, 0.3 * hh);
    Colour(mirror, 0.2, 0.2, 0.2);
    MakeMirror(mirror, 0.85);
    const int lamp = AddLight(2, {0.5 * hw, 2.5 * hh, 0.3 * Depth});
    s.objects = {floor, s.mesh, mirror, lamp};
    return s;
}

// The settings of a full-quality ray-traced still.
void SetRenderSettings(bool antialias) {
    ShadeMode = 2, ShadeConstReal = 1, QuickRenderMode = 0, AutostereoRender = 0;
    ShadowOn = 1, SoftShadowOn = 1;
    ReflectionOn = 1, ReflectionDepth = 5, TransparentOn = 1, TransparentDepth = 5;
    ObjectShineOn = 1, ObjectTextureOn = 1, ObjectInterpolationOn = 1;
    AntialiasOn = antialias ? 1 : 0, AntialiasDepth = 2, AntialiasThreshold = 0.1;
    PhotonMapOn = 0, PhotonMapStatic = 0, VolumetricSpotlightOn = 0, LensReflectionOn = 0, FieldRenderingActive = 0;
    DepthBufferNeeded = 0, ObjectIdBufferNeeded = 0, SparkleBufferNeeded = 0, LightEffectsNeeded = 0;
    RenderFlags[0] = 0;  // no background
}

struct Figures {
    double seconds = 0;
    std::uint64_t camera = 0, secondary = 0, shadow = 0, secondaryFacets = 0, shadowFacets = 0;
    std::uint64_t secondaryNodes = 0, shadowNodes = 0;
    double hierarchySeconds = 0;  // building the hierarchies, within `seconds`
    std::uint64_t hierarchyFacets = 0, hierarchyBytes = 0;
};

// `photonSeconds`, when given, receives the seconds of a photon pass run on its own once the
// scene is prepared; the image pass then finds the maps built and only balances them again.
Figures RenderOnce(double* photonSeconds = nullptr) {
    CameraRayCount = SecondaryRayCount = ShadowRayCount = SecondaryFacetTests = ShadowFacetTests = 0;
    SecondaryNodeTests = ShadowNodeTests = 0;
    ImageBuffer.assign(static_cast<std::size_t>(Width) * Height * 3, 0);
    ShadowCacheObject.Fill(0);
    ShadowCacheFacet.Fill(0);
    CancelMark.clear();
    const auto start = Clock::now();
    HideNonRenderObjects(1);
    ImageViewPass = 255;
    ViewportOutputOn = 0;
    ProjectionPassOnly = 255;
    DrawCameraViewports(0);
    ProjectionPassOnly = 0;
    TransformSceneToCamera();
    PrepareSceneForRender();
    const double hierarchySeconds = RayHierarchyBuildSeconds;
    const std::uint64_t hierarchyFacets = RayHierarchyFacets, hierarchyBytes = RayHierarchyBytes;
    if (photonSeconds) {
        const auto photonStart = Clock::now();
        BuildPhotonMaps();
        *photonSeconds = std::chrono::duration<double>(Clock::now() - photonStart).count();
    }
    PrepareRayTraceImage();
    TransformSceneToWorld();
    ReleaseRayHierarchies();  // as a still render does: the next render builds them again
    ImageViewPass = 0;
    HideNonRenderObjects(0);
    Figures f;
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    f.camera = CameraRayCount, f.secondary = SecondaryRayCount, f.shadow = ShadowRayCount;
    f.secondaryFacets = SecondaryFacetTests, f.shadowFacets = ShadowFacetTests;
    f.secondaryNodes = SecondaryNodeTests, f.shadowNodes = ShadowNodeTests;
    f.hierarchySeconds = hierarchySeconds, f.hierarchyFacets = hierarchyFacets, f.hierarchyBytes = hierarchyBytes;
    return f;
}

// Share of picture bytes that are not black: a check that the scene is in view and lit.
double LitShare() {
    std::size_t lit = 0;
    for (std::size_t i = 0; i + 2 < ImageBuffer.size(); i += 3)
        lit += ImageBuffer[i] + ImageBuffer[i + 1] + ImageBuffer[i + 2] > 0;
    return 100.0 * static_cast<double>(lit) / (static_cast<double>(Width) * Height);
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
        "%s%s: %.2f s; %llu camera, %llu secondary, %llu shadow rays; %.0f rays per second; %.0f %% of "
        "pixels lit\n",
        scene.name, antialias ? ", adaptive anti-aliasing depth 2" : "", f.seconds,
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
    SetRenderSettings(false);
    PhotonMapOn = 1, CausticPhotonMapOn = 1, PhotonMapIllumination = 0;
    PhotonMapPoolNo = 400, CausticPhotonMapPoolNo = 120;
    ObjectRecordTable[scene.floor].NoPhotonMap = 0;  // planes start outside the photon map
    ObjectRecordTable[scene.focus].CausticFocus = 1;
    for (int light : scene.lights) {
        LightRecord& r = LightRecordTable[light];
        r.NoPhotonMap = 0, r.PhotonCount = 100000, r.CausticPhotons = 1, r.CausticPhotonFactor = 4;
        r.PhotonEnergyCorrection = r.CausticEnergyCorrection = 1;
    }
    PhotonMapsBuilt = 0;
    double photonPass = 0;
    const Figures first = RenderOnce(&photonPass);
    const std::int32_t global = GlobalPhotonCount, caustic = CausticPhotonCount;
    const auto start = Clock::now();
    BuildPhotonMaps();
    const double balancing = std::chrono::duration<double>(Clock::now() - start).count();
    const Figures second = RenderOnce();
    std::printf(
        "(c) (a) photon-mapped, 100,000 photons per light, caustic factor 4: %.2f s; shooting %.2f s, "
        "balancing %.2f s, tracing %.2f s; %d global and %d caustic photons stored; %llu camera, %llu "
        "secondary, %llu shadow rays; %.0f %% of pixels lit%s\n",
        first.seconds, photonPass - balancing, balancing, second.seconds - balancing, global, caustic,
        static_cast<unsigned long long>(first.camera), static_cast<unsigned long long>(first.secondary),
        static_cast<unsigned long long>(first.shadow), LitShare(), CancelMark == "Q" ? " (stopped)" : "");
    PrintSearchFigures(first);
    if (!pictureFolder.empty()) WritePicture(pictureFolder + "/raytrace_c.ppm");
    PhotonMapsBuilt = 0;
    ReleasePhotonMaps();
    PhotonMapOn = 0, CausticPhotonMapOn = 0;
}

int Run(const std::string& pictureFolder) {
    ImageWidth = Width, ImageHeight = Height;
    ViewRectLeft[0] = 0, ViewRectTop[0] = 0, ViewRectRight[0] = Width - 1, ViewRectBottom[0] = Height - 1;
    ViewCenterX[0] = Width / 2, ViewCenterY[0] = Height / 2;
    CameraPositionX = CameraPositionY = CameraPositionZ = 0;
    CameraAngleX = CameraAngleY = CameraAngleZ = 0;
    BuildCameraAxisMatrices();
    BuildCameraMatrix();
    UpdateProjectionConstants();
    const double hw = ViewHalfWidthRatio * Depth, hh = ViewHalfHeightRatio * Depth;
    std::vector<Scene> scenes;
    SkipObjectNaming = 1;  // no name box for the objects made here
    scenes.push_back(BuildSpheresScene(hw, hh));
    scenes.push_back(BuildMeshScene(hw, hh));
    SkipObjectNaming = 0;
    std::printf("picture %d x %d, focal factor %.1f; %d objects in all\n", Width, Height, FocalFactor, ObjectCount);
    for (const Scene& scene : scenes) {
        ShowOnly(scene, scenes);
        std::uint64_t plainCamera = 0;
        for (bool antialias : {false, true}) {
            SetRenderSettings(antialias);
            const Figures f = RenderOnce();
            if (!antialias) plainCamera = f.camera;
            Print(scene, antialias, f, plainCamera);
            if (!pictureFolder.empty())
                WritePicture(pictureFolder + "/raytrace_" + (scene.mesh ? "b" : "a") + (antialias ? "_aa" : "") +
                             ".ppm");
        }
    }
    ShowOnly(scenes[0], scenes);
    RunPhotonScene(scenes[0], pictureFolder);
    return 0;
}

}  // namespace

// Arguments: [--facets=N] [folder for the pictures].
int main(int argc, char** argv) {
    std::string pictureFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--facets=", 0) == 0) {
            const double n = std::atof(a.c_str() + 9);
            if (!(n >= 12)) {
                std::fprintf(stderr, "--facets wants a count of at least 12\n");
                return 1;
            }
            SetMeshFacets(n);
        } else {
            pictureFolder = a;
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return RunInHeadlessProgram(1280, 1024, [&] { return Run(pictureFolder); });
}
