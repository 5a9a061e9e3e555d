// The camera view in lines drawn twice, by the own rasteriser and by OpenGL: every wire, point
// and light-symbol pixel of one has a pixel of its colour within one pixel in the other.
// Backgrounds differ by design and are left out.
#include <functional>

#include "camera_fixture.h"
#include "dc_picture.h"
#include "desk/main_window.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "render/render_visibility.h"
#include "viewport/camera_view.h"
#include "viewport/opengl_setup.h"
#include "viewport/wire_colors.h"

namespace camera_test {
namespace {

constexpr int W = 160, H = 120;  // f = 400: at z = 400 a unit is a pixel
using Picture = std::vector<Rgb>;

class CameraTwinsTest : public CameraSceneTest {
protected:
    void SetUp() override {
        CameraSceneTest::SetUp();
        MakeCameraView(W, H, 1, 5);
        // A square facing the camera, split by a hidden diagonal; a box across the right border.
        const int quad = AddMesh({{-60, -40, 400}, {-10, -40, 400}, {-10, 10, 400}, {-60, 10, 400}}, {{1, 3, 2}, {1, 4, 3}});
        FacetEdgeFlags[ObjectFirstFacet[quad]] = 4, FacetEdgeFlags[ObjectFirstFacet[quad] + 1] = 1;
        AddBox({40, -20, 350}, {120, 20, 450});
        const int light = AddLight(2, {20, 30, 400});
        LightRecordTable[light].Radius = 6;
        LightRecordTable[light].HaloRadius = 0;
    }
    void TearDown() override {
        ReleaseOpenGL();
        OpenGLOn = 0;
        OpenGLAvailable = false;
    }
    static void DrawView() {
        ViewportOutputOn = 0;
        ProjectionPassOnly = 255;
        DrawCameraViewports(0);
        ProjectionPassOnly = 0;
        ViewportOutputOn = 255;
        QuickRenderMode = 255;
        HideNonRenderObjects(1);
        DrawObjectsWireframe();
        TransformWireframeSceneToWorld();
        HideNonRenderObjects(0);
        QuickRenderMode = 0;
    }
    Picture DrawRaster() {
        OpenGLOn = 0;
        DrawView();
        Picture p(W * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) p[y * W + x] = Pixel(x, y);
        return p;
    }
    static Picture DrawGL() { return DrawIntoGLBitmap(W, H, [] { DrawView(); }); }
    static int Unmatched(const Picture& a, const Picture& b, const Rgb& c) {
        int misses = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (a[y * W + x] != c) continue;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int u = x + dx, v = y + dy;
                        found = u >= 0 && v >= 0 && u < W && v < H && b[v * W + u] == c;
                    }
                misses += !found;
            }
        return misses;
    }
};

TEST_F(CameraTwinsTest, BothDrawingWaysDrawTheSameWiresWithinAPixel) {
    int r = 0, g = 0, b = 0;
    ObjectWireColorGDI(1, r, g, b);
    const Rgb wire{r, g, b};
    const Picture own = DrawRaster();
    const Picture gl = DrawGL();
    int lit = 0, litGL = 0;
    for (const Rgb& c : own) lit += c == wire;
    for (const Rgb& c : gl) litGL += c == wire;
    EXPECT_GT(lit, 200);
    EXPECT_GT(litGL, 200);
    EXPECT_EQ(Unmatched(own, gl, wire), 0);
    EXPECT_EQ(Unmatched(gl, own, wire), 0);
}

}  // namespace
}  // namespace camera_test
