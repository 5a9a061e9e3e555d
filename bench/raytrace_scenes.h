#pragma once
// The seeded scenes of bench/raytrace, shared with the tests that render them: the camera at
// the origin looking along +z with the picture's projection, two scenes in front of it and the
// render settings they are traced with, and a still render's run of the tracer.
//   (a) spheres and planes: mirror, glass and matte spheres on a floor plane before a back wall,
//       a parallel light and a soft point light (16 shadow feelers);
//   (b) a seeded displaced sphere of smoothed facets on the floor beside a mirror sphere, one
//       point light with hard shadows;
//   (c) scene (a) photon-mapped (SetPhotonSettings).
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "desk/viewport_layout.h"
#include "exchange/import_objects.h"
#include "generators/generator_services.h"
#include "model/capacity.h"
#include "model/light_records.h"
#include "model/material_records.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/object_naming.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "project/tree_order.h"
#include "raytrace/image_pass.h"
#include "raytrace/photon_maps.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_visibility.h"
#include "render/render_window.h"
#include "render/scene_preparation.h"
#include "tools/camera_matrix.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "viewport/camera_space.h"
#include "viewport/camera_view.h"
#include "viewport/viewport_settings.h"

namespace raytrace_scenes {

inline constexpr double Depth = 1000;  // distance of the scenes' middle from the camera

// The displaced sphere of (b) has 2 x MeshSegments x (MeshRings - 1) facets: 100,000 by default
// (250 segments, 201 rings), both scaled by the square root of the wanted count for --facets.
inline int MeshRings = 201, MeshSegments = 250;

inline void SetMeshFacets(double facets) {
    const double k = std::sqrt(facets / 100000.0);
    MeshSegments = std::max(3, static_cast<int>(std::lround(250 * k)));
    MeshRings = std::max(3, static_cast<int>(std::lround(200 * k)) + 1);
}

inline int MeshFacetCount() { return 2 * MeshSegments * (MeshRings - 1); }

struct V3 {
    double x = 0, y = 0, z = 0;
};

// A mesh of the given points and facets (corner numbers from 1), registered like an imported one.
inline int AddMesh(const std::vector<V3>& points, const std::vector<std::array<int, 3>>& facets) {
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
inline int AddAnalytic(std::int16_t kind, const std::string& name, V3 lo, V3 hi) {
    const int n = AppendObjectWithoutGeometry(kind, name);
    BoxMinX = lo.x, BoxMinY = lo.y, BoxMinZ = lo.z;
    BoxMaxX = hi.x, BoxMaxY = hi.y, BoxMaxZ = hi.z;
    StoreObjectBoundingBox();
    return n;
}

inline int AddSphere(V3 c, double r) {
    return AddAnalytic(KindSphere, "Sphere", {c.x - r, c.y - r, c.z - r}, {c.x + r, c.y + r, c.z + r});
}

// The floor: the plane y = y0, its normal up.
inline int AddFloor(double y0) {
    const double e = 1e6;
    const int n = AddAnalytic(KindPlane, "Floor", {-e, y0, -e}, {e, y0, e});
    const double rows[4][3] = {{-e, y0, e}, {2 * e, 0, 0}, {0, 0, -2 * e}, {0, 0, 0}};
    for (int r = 0; r < 4; ++r)
        for (int a = 0; a < 3; ++a) ObjectOrientedBox(n, r, a) = rows[r][a];
    return n;
}

// A wall of two facets facing the camera: x in [x0, x1], y in [y0, y1] at depth z.
inline int AddWall(double x0, double x1, double y0, double y1, double z) {
    return AddMesh({{x0, y0, z}, {x0, y1, z}, {x1, y0, z}, {x1, y1, z}}, {{{1, 2, 3}}, {{4, 3, 2}}});
}

// A UV sphere about c of radius r, displaced by a seeded sum of waves (about +-4 %), smoothed.
inline int AddDisplacedSphere(V3 c, double r, std::mt19937& random) {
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

inline void Colour(int n, double r, double g, double b) {
    MaterialColor1R[n] = r, MaterialColor1G[n] = g, MaterialColor1B[n] = b;
}

inline void MakeMirror(int n, double reflection) {
    SurfaceRecord& s = SurfaceRecordTable[n];
    s.ReflectionOn = 1, s.Reflection = static_cast<float>(reflection);
    s.SpecularR = s.SpecularG = s.SpecularB = 1;
}

inline void MakeGlass(int n, double transparency, double density) {
    SurfaceRecord& s = SurfaceRecordTable[n];
    s.TransparentOn = 1, s.Transparency = static_cast<float>(transparency), s.Density = static_cast<float>(density);
}

// A light of the kind (1 parallel, 2 point) added to the light list, switched on.
inline int AddLight(std::int16_t kind, V3 at) {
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
inline void ShowOnly(const Scene& scene, const std::vector<Scene>& all) {
    const int g = ObjectGroup;
    for (const Scene& s : all)
        for (int n : s.objects) ObjectVisible(g, n) = 0;
    for (int n : scene.objects) ObjectVisible(g, n) = 1;
    for (int k = 1; k <= LightCount; ++k) {
        const int L = LightList[k];
        if (LightKind[L] == 1 && ObjectName[L] != "PARALLEL") ObjectVisible(g, L) = 0;  // the default sun
    }
}

inline Scene BuildSpheresScene(double hw, double hh) {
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

inline Scene BuildMeshScene(double hw, double hh) {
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
inline void SetRenderSettings(bool antialias) {
    ShadeMode = 2, ShadeConstReal = 1, QuickRenderMode = 0, AutostereoRender = 0;
    ShadowOn = 1, SoftShadowOn = 1;
    ReflectionOn = 1, ReflectionDepth = 5, TransparentOn = 1, TransparentDepth = 5;
    ObjectShineOn = 1, ObjectTextureOn = 1, ObjectInterpolationOn = 1;
    AntialiasOn = antialias ? 1 : 0, AntialiasDepth = 2, AntialiasThreshold = 0.1;
    PhotonMapOn = 0, PhotonMapStatic = 0, VolumetricSpotlightOn = 0, LensReflectionOn = 0, FieldRenderingActive = 0;
    DepthBufferNeeded = 0, ObjectIdBufferNeeded = 0, SparkleBufferNeeded = 0, LightEffectsNeeded = 0;
    RenderFlags[0] = 0;  // no background
}

// The camera at the origin looking along +z, and a picture of width x height pixels in render
// slot 0; returns the half width and half height of the view at the scenes' depth.
inline std::array<double, 2> SetUpCamera(int width, int height) {
    ImageWidth = static_cast<std::int16_t>(width), ImageHeight = static_cast<std::int16_t>(height);
    ViewRectLeft[0] = 0, ViewRectTop[0] = 0;
    ViewRectRight[0] = static_cast<std::int16_t>(width - 1), ViewRectBottom[0] = static_cast<std::int16_t>(height - 1);
    ViewCenterX[0] = static_cast<std::int16_t>(width / 2), ViewCenterY[0] = static_cast<std::int16_t>(height / 2);
    CameraPositionX = CameraPositionY = CameraPositionZ = 0;
    CameraAngleX = CameraAngleY = CameraAngleZ = 0;
    BuildCameraAxisMatrices();
    BuildCameraMatrix();
    UpdateProjectionConstants();
    return {ViewHalfWidthRatio * Depth, ViewHalfHeightRatio * Depth};
}

// Scene (a) photon-mapped: global and caustic maps with `photons` photons from each light,
// caustic factor 4, its middle glass sphere focusing caustics, the floor in the photon map and
// gathering pools at their defaults (400 and 120).
inline void SetPhotonSettings(const Scene& scene, int photons) {
    SetRenderSettings(false);
    PhotonMapOn = 1, CausticPhotonMapOn = 1, PhotonMapIllumination = 0;
    PhotonMapPoolNo = 400, CausticPhotonMapPoolNo = 120;
    ObjectRecordTable[scene.floor].NoPhotonMap = 0;  // planes start outside the photon map
    ObjectRecordTable[scene.focus].CausticFocus = 1;
    for (int light : scene.lights) {
        LightRecord& r = LightRecordTable[light];
        r.NoPhotonMap = 0, r.PhotonCount = photons, r.CausticPhotons = 1, r.CausticPhotonFactor = 4;
        r.PhotonEnergyCorrection = r.CausticEnergyCorrection = 1;
    }
}

// The tracer run as a still render runs it: the render's hiding, the camera pass, the move into
// camera space, the scene preparation, the image pass and back. `prepared` runs once the scene
// is prepared.
inline void TraceStill(const std::function<void()>& prepared = {}) {
    CancelMark.clear();
    HideNonRenderObjects(1);
    ImageViewPass = 255;
    ViewportOutputOn = 0;
    ProjectionPassOnly = 255;
    DrawCameraViewports(0);
    ProjectionPassOnly = 0;
    TransformSceneToCamera();
    PrepareSceneForRender();
    if (prepared) prepared();
    PrepareRayTraceImage();
    TransformSceneToWorld();
    ImageViewPass = 0;
    HideNonRenderObjects(0);
}

}  // namespace raytrace_scenes
