#pragma once
// A 160 x 120 ray-traced picture of a camera-space scene: focal factor 100 about pixel (80, 60),
// no fog or effects, one white ambient light (so an opaque point's lit colour is its material
// colour 1), every object visible and in view unless a test says otherwise. Meshes are squares or boxes of
// facets; analytic objects are placed by their box as the camera pass leaves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../model/object_scene.h"
#include "desk/viewport_layout.h"
#include "environment/active_lights.h"
#include "environment/sky_values.h"
#include "geometry_fixture.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "model/scene_tables.h"
#include "raytrace/analytic_objects.h"
#include "raytrace/hit_search.h"
#include "raytrace/image_pass.h"
#include "raytrace/ray_state.h"
#include "raytrace/raytrace_settings.h"
#include "raytrace/trace_ray.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "render/scene_preparation.h"
#include "render/sky_frame.h"
#include "shading/precipitation.h"
#include "shading/shading_tables.h"
#include "shading/star_layer.h"
#include "viewport/camera_space.h"
#include "viewport/cell_masks.h"
#include "viewport/viewport_settings.h"

namespace ray_geometry_test {

constexpr int Width = 160, Height = 120;
constexpr double Focal = 100;
// The ambient light lives in the last object slot, which no test scene reaches.
constexpr int AmbientLight = 5000;

// The only light of the scene: white ambient light, no luminous objects.
inline void SetWhiteAmbientLight() {
    LightCount = 1;
    LightList[1] = AmbientLight;
    LightOn[AmbientLight] = 1;
    LightKind[AmbientLight] = 0;
    LightRecordTable[AmbientLight].ColorR = LightRecordTable[AmbientLight].ColorG =
        LightRecordTable[AmbientLight].ColorB = 1;
    LuminousObjectCount = 0;
}

// A white point light at `at` reaching `range`, after the ambient light in the light list; the
// slot below the ambient light's, which no test scene reaches either.
constexpr int PointLight = 4999;
inline void AddPointLight(const V& at, int range = 2000) {
    LightCount = 2;
    LightList[2] = PointLight;
    LightOn[PointLight] = 1, LightKind[PointLight] = 2;
    LightRecord& rec = LightRecordTable[PointLight];
    rec.ColorR = rec.ColorG = rec.ColorB = 1;
    rec.MaxDistance = range, rec.GlobalScale = 1;
    for (int a = 0; a < 3; ++a) LightPosition(PointLight, a) = at[a];
}

// The picture, settings and switches of the scene (the scene tables themselves are the caller's).
inline void SetRayPicture() {
    ImageWidth = Width, ImageHeight = Height;
    ViewRectLeft[0] = 0, ViewRectRight[0] = Width - 1, ViewRectTop[0] = 0, ViewRectBottom[0] = Height - 1;
    FocalFactor = Focal, ProjCenterX = 80, ProjCenterY = 60;
    ViewHalfWidthRatio = 80 / Focal, ViewHalfHeightRatio = 60 / Focal;
    ImageBuffer.assign(Width * Height * 3, 0);
    DepthBuffer.Dim(Width - 1, Height - 1);
    ObjectIdBuffer.Dim(Width - 1, Height - 1);
    SparkleBuffer.Dim(Width - 1, Height - 1);
    BackgroundImageR.Dim(Width - 1, Height - 1);
    BackgroundImageG.Dim(Width - 1, Height - 1);
    BackgroundImageB.Dim(Width - 1, Height - 1);
    DepthBufferNeeded = 255, ObjectIdBufferNeeded = 255, SparkleBufferNeeded = 0, LightEffectsNeeded = 0;
    ShadeMode = 2, ShadeConstReal = 0, ObjectInterpolationOn = 0;
    ReflectionOn = 1, ReflectionDepth = 5, TransparentOn = 1, TransparentDepth = 5;
    ShadowOn = 0, LensReflectionOn = 0, PhotonMapOn = 0, AntialiasOn = 0, AutostereoRender = 0;
    RenderFlags.assign(2, 0);
    BackgroundType = 0;
    CancelMark.clear();
    GroundFogActive = AtmosphericFogActive = 0;
    VolumetricSpotlightOn = 0, StarFieldBusy = 0, PrecipitationActive = 0, DepthOfFocusOn = 0;
    FieldRenderingActive = 0, MotionBlurActive = 0, QuickRenderMode = 0, ParticlesActive = 0;
    PhotonPassActive = ParticleHitFlag = HitCountMode = 0;
    SupersamplingActive = 0, IdOnlyRow = 0, ReflectedRayActive = 0;
    VolumeObjectsPresent = 0;
    VolumeHitList.clear();
    RowFacetCount = 0, RenderObjectCount = 0, VisibleFacetCount = 0;
    SetWhiteAmbientLight();
}

using Points = std::vector<test_scene::Point>;
using Facets = std::vector<test_scene::Facet>;

class RayScene : public GeometryTest {
public:
    void SetUp() override {
        GeometryTest::SetUp();
        SetRayPicture();
    }

    // Object n's material colour 1 (the lit colour of an opaque point under the ambient light).
    static void Colour(int n, double r, double g, double b) {
        MaterialColor1R[n] = r, MaterialColor1G[n] = g, MaterialColor1B[n] = b;
    }
    static void Mirror(int n, double reflection) {
        SurfaceRecord& s = SurfaceRecordTable[n];
        s.ReflectionOn = 1, s.Reflection = static_cast<float>(reflection);
        s.SpecularR = s.SpecularG = s.SpecularB = 1;
    }
    static void Glass(int n, double transparency, double density) {
        SurfaceRecord& s = SurfaceRecordTable[n];
        s.TransparentOn = 1, s.Transparency = static_cast<float>(transparency), s.Density = static_cast<float>(density);
    }

    // Places n's camera-space box and centre as the camera pass does, in view.
    static void PlaceBox(int n, V p0, V e1, V e2, V e3, V centre, int frustumCode = 1) {
        const V rows[4] = {p0, e1, e2, e3};
        for (int r = 0; r < 4; ++r)
            for (int a = 0; a < 3; ++a) ObjectBoxCorners(n, r, a) = rows[r][a];
        for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = centre[a];
        ComputeObjectBoundingSphere(n, centre[0], centre[1], centre[2]);
        ObjectFrustumCode[n] = static_cast<std::uint8_t>(frustumCode);
    }

    // A mesh of the points and facets given, in view, placed by its box widened by 1 about its
    // points (the camera-space box its sectors are cut from too).
    static int PlacedMesh(const Points& pts, const Facets& fs) {
        const int n = test_scene::AddObject(pts, fs, KindMesh);
        V lo = {1e300, 1e300, 1e300}, hi = {-1e300, -1e300, -1e300};
        for (const auto& p : pts)
            for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
        for (int a = 0; a < 3; ++a) ObjectBox(2 * a, n) = lo[a], ObjectBox(2 * a + 1, n) = hi[a];
        PlaceBox(n, {lo[0] - 1, hi[1] + 1, lo[2] - 1}, {0, lo[1] - hi[1] - 2, 0}, {hi[0] - lo[0] + 2, 0, 0},
                 {0, 0, hi[2] - lo[2] + 2}, {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2});
        return n;
    }

    // A square of two facets in the plane z, x in x0..x1, y in y0..y1, facing the camera
    // (-z) or, with `facingAway`, facing +z.
    static int Square(double x0, double x1, double y0, double y1, double z, bool facingAway = false) {
        std::vector<test_scene::Point> pts = {{x0, y0, z}, {x0, y1, z}, {x1, y0, z}, {x1, y1, z}};
        std::vector<test_scene::Facet> fs = facingAway ? std::vector<test_scene::Facet>{{1, 3, 2}, {4, 2, 3}}
                                                       : std::vector<test_scene::Facet>{{1, 2, 3}, {4, 3, 2}};
        const int n = test_scene::AddObject(pts, fs, KindMesh);
        PlaceBox(n, {x0, y1, z - 0.5}, {0, y0 - y1, 0}, {x1 - x0, 0, 0}, {0, 0, 1}, {(x0 + x1) / 2, (y0 + y1) / 2, z});
        return n;
    }

    static int Sphere(V c, double r, int frustumCode = 1) {
        const int n = test_scene::AddObject({{0, 0, 0}}, {}, KindSphere);
        PlaceBox(n, {c[0] - r, c[1] + r, c[2] - r}, {2 * r, 0, 0}, {0, -2 * r, 0}, {0, 0, 2 * r}, c, frustumCode);
        return n;
    }

    // A closed cylinder (or another cylinder kind) with its base centre b, axis along +z of
    // length h and radius r.
    static int CylinderAlongZ(int kind, V b, double h, double r) {
        const int n = test_scene::AddObject({{0, 0, 0}, {0, 0, 0}}, {}, kind);
        PlaceBox(n, {b[0] - r, b[1] - r, b[2]}, {0, 0, h}, {2 * r, 0, 0}, {0, 2 * r, 0}, {b[0], b[1], b[2] + h / 2});
        return n;
    }

    // The plane y = y0 with its normal up, as a large square box.
    static int PlaneAt(double y0) {
        const int n = test_scene::AddObject({{0, 0, 0}}, {}, KindPlane);
        const double s = 1e6;
        PlaceBox(n, {-s, y0, -s}, {0, 0, 2 * s}, {2 * s, 0, 0}, {0, 0, 0}, {0, y0, 0});
        BoxPlaneNormalX(n, 0) = 0, BoxPlaneNormalY(n, 0) = 1, BoxPlaneNormalZ(n, 0) = 0;
        BoxPlaneD(n, 0) = y0;
        return n;
    }

    // A mesh of 40 facets, indexed by sectors: 39 small facets near the low-x, high-y corner of
    // its box at z = 10, and its last facet, the triangle (8, -9), (8, -8.5), (8.5, -9) at
    // z = 28, alone in the opposite sector.
    static int LoneFarFacetMesh() {
        std::vector<test_scene::Point> pts;
        std::vector<test_scene::Facet> fs;
        for (int i = 0; i < 39; ++i) {
            const double x = -9 + 0.01 * i;
            pts.push_back({x, 9.0, 10}), pts.push_back({x, 9.005, 10}), pts.push_back({x + 0.005, 9.0, 10});
            fs.push_back({3 * i + 1, 3 * i + 2, 3 * i + 3});
        }
        pts.push_back({8, -9, 28}), pts.push_back({8, -8.5, 28}), pts.push_back({8.5, -9, 28});
        fs.push_back({118, 119, 120});
        const int n = test_scene::AddObject(pts, fs, KindMesh);
        // The object's box and the camera-space box it is cut from, both widened by 1.
        ObjectBox(0, n) = -9, ObjectBox(1, n) = 8.5, ObjectBox(2, n) = -9, ObjectBox(3, n) = 9.005;
        ObjectBox(4, n) = 10, ObjectBox(5, n) = 28;
        PlaceBox(n, {-10, 10.005, 9}, {0, -20.005, 0}, {19.5, 0, 0}, {0, 0, 20}, {0, 0, 19});
        BuildFacetCellMasks(n);
        return n;
    }

    // The scene preparation and the pass, as a ray-traced still runs them.
    static void Render() {
        PrepareSceneForRender();
        PrepareRayTraceImage();
    }

    static int Pixel(int x, int y, int c) { return ImageBuffer[(static_cast<std::size_t>(y) * Width + x) * 3 + c]; }

    // Unit direction of the camera ray through pixel (x, y).
    static V PixelRay(int x, int y) { return Unit({x - 80.0, 60.0 - y, Focal}); }
};

}  // namespace ray_geometry_test
