#pragma once
// A scene for the camera-view tests: fresh tables, the camera at a position with its angles and
// matrices built as a loaded project has them, slot 0 (and slot 1 as a camera viewport with a
// picture) of a given size, and the pass flags cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "../model/object_scene.h"
#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "app/startup_defaults.h"
#include "desk/desk_state.h"
#include "desk/viewport_layout.h"
#include "environment/sky_tables.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_objects.h"
#include "project/tree_order.h"
#include "raytrace/raytrace_settings.h"
#include "render/render_settings.h"
#include "shell/shell_defaults.h"
#include "tools/camera_matrix.h"
#include "tools/camera_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "view_pixels.h"
#include "viewport/camera_space.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"

namespace camera_test {

using Vec = std::array<double, 3>;
using Rgb = viewport_test::Rgb;

class CameraSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        InitViewportColors();
        DimWorkTables();
        ViewportRecordTable.assign(11, ViewportRecord{});
        ViewportBackgroundRed = ViewportBackgroundGreen = ViewportBackgroundBlue = 64;
        ToolMode = 1;
        OpenGLOn = 0;
        GridOn = 0;
        RasterLineStyle = 1;
        ShadedCameraDrawing = DimHiddenOverlay = 0;
        QuickRenderMode = 0, ShadeMode = 1, AutostereoRender = 0;
        ShadowOn = ReflectionOn = TransparentOn = PhotonMapOn = 0;
        DepthBufferNeeded = LightEffectsNeeded = ViewportAnimationPass = ProjectionPassOnly = 0;
        AnimationRenderActive = 0, RenderOutputKind = 0;
        ParticlesActive = 0, ParticleSlotExtraPoints = 0;
        VolumetricSpotlightOn = 0;
        ViewportOutputOn = 255;
        CameraZoom = 2000, CameraFocus = 100;
        PlaceCamera({0, 0, 0}, {0, 0, 0});
        SetArea(800, 600);
    }

    // The camera at p with its three angles (degrees), its matrices built as after loading.
    static void PlaceCamera(const Vec& p, const Vec& angles) {
        CameraPositionX = p[0], CameraPositionY = p[1], CameraPositionZ = p[2];
        CameraAngleX = angles[0], CameraAngleY = angles[1], CameraAngleZ = angles[2];
        BuildCameraAxisMatrices();
        BuildCameraMatrix();
    }

    // Slot 0 as a w x h area centred at (w / 2, h / 2), with its projection constants.
    static void SetArea(int w, int h) {
        ViewRectLeft[0] = 0, ViewRectTop[0] = 0, ViewRectRight[0] = w - 1, ViewRectBottom[0] = h - 1;
        ViewCenterX[0] = w / 2, ViewCenterY[0] = h / 2;
        UpdateProjectionConstants();
    }

    // Slot 1 as a camera viewport of w x h with a picture, drawn as the current viewport.
    void MakeCameraView(int w, int h, int shading = 0, int lines = 2) {
        ViewportCount = std::max(ViewportCount, 1);
        ViewportRecord& r = ViewportRecordTable[1];
        r.ClientWidth = w, r.ClientHeight = h;
        r.ColorBuffer.assign(static_cast<std::size_t>(w) * h * 3, 0);
        r.DepthBuffer.assign(static_cast<std::size_t>(w) * h, 0);
        r.ViewType = 0;
        r.Shading = static_cast<std::int16_t>(shading);
        r.Lines = static_cast<std::int16_t>(lines);
        CurrentViewport = 1;
        CurrentViewType = 0;
        SetArea(w, h);
    }
    ViewportRecord& View() { return ViewportRecordTable[1]; }
    Rgb Pixel(int x, int y) { return viewport_test::ViewPixel(View(), x, y); }
    int CountPixels(const Rgb& c) { return viewport_test::CountViewPixels(View(), c); }

    // A mesh with its box from its points, visible in group 1.
    static int AddMesh(const std::vector<test_scene::Point>& points, const std::vector<test_scene::Facet>& facets,
                       int kind = KindMesh) {
        const int n = test_scene::AddObject(points, facets, kind);
        ObjectVisible(1, n) = 1;
        SetBoxFromPoints(n);
        return n;
    }
    // An axis-aligned box mesh from lo to hi with twelve outward facets.
    static int AddBox(const Vec& lo, const Vec& hi) {
        std::vector<test_scene::Point> p;
        for (const auto& c : test_scene::CubePoints())
            p.push_back({lo[0] + c[0] * (hi[0] - lo[0]), lo[1] + c[1] * (hi[1] - lo[1]), lo[2] + c[2] * (hi[2] - lo[2])});
        return AddMesh(p, test_scene::CubeFacets());
    }
    static void SetBoxFromPoints(int n) {
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            const double v[3] = {PointX[p], PointY[p], PointZ[p]};
            for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
        }
        for (int a = 0; a < 3; ++a) ObjectBox(2 * a, n) = lo[a], ObjectBox(2 * a + 1, n) = hi[a];
    }
    static int AddLight(int kind, const Vec& at) {
        const int n = AppendObjectWithoutGeometry(KindLight, "LIGHT");
        ObjectVisible(1, n) = 1;
        LightKind[n] = static_cast<std::int16_t>(kind);
        LightOn[n] = 1;
        for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = at[a];
        LightList.resize(static_cast<std::size_t>(LightCount) + 2);
        LightList[++LightCount] = static_cast<std::int16_t>(n);
        return n;
    }
};

}  // namespace camera_test
