// The plane views in lines drawn twice, by the own rasteriser and by OpenGL, on one fixture:
// every wire, point and fill pixel of one has a pixel of its colour within one pixel in the
// other (OpenGL's vertices fall on pixel borders under the views' projection), and stippled
// facets cover the same share of their area. Backgrounds differ by design and are left out.
#include <functional>
#include <set>

#include "dc_picture.h"
#include "desk/main_window.h"
#include "lines_fixture.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/sub_selection.h"
#include "platform/gl/gl_surface.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "ui/ui_palette.h"
#include "viewport/opengl_setup.h"
#include "viewport/plane_layers.h"

namespace lines_test {
namespace {

constexpr int W = 120, H = 80;

using Picture = std::vector<Rgb>;

class TwinsTest : public PlaneViewTest {
protected:
    void SetUp() override {
        PlaneViewTest::SetUp();
        MakeView(1, W, H, 1);  // origin at (60, 40)
        BuildScene();
    }
    void TearDown() override {
        ReleaseOpenGL();
        OpenGLOn = 0;
        OpenGLAvailable = false;
    }

    int Mesh(const std::vector<test_scene::Point>& points, const std::vector<test_scene::Facet>& facets,
             std::uint8_t flags, int kind = KindMesh) {
        const int n = test_scene::AddObject(points, facets, kind);
        for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) FacetEdgeFlags[f] = flags;
        SetBoxFromPoints(n);
        return n;
    }
    // A quad from (x0, y0) to (x1, y1) in z = 0 facing view 1, its diagonal no real edge.
    int Quad(double x0, double y0, double x1, double y1) {
        const int n = Mesh({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}, {{1, 3, 2}, {1, 4, 3}}, 0);
        FacetEdgeFlags[ObjectFirstFacet[n]] = 1;
        FacetEdgeFlags[ObjectFirstFacet[n] + 1] = 4;
        return n;
    }
    void BuildScene() {
        Quad(-55, -30, -25, 0);                           // plain wires and points
        selected_ = Quad(-15, -30, 25, 10);               // current object with a selected facet
        CurrentObject[1] = selected_;
        ObjectSelected(1, selected_) = 1;
        HasSubSelection = 1;
        SelectionLevel = 2;
        ObjectSubSelectionBits[selected_] = 1;
        FacetSelectionBits[ObjectFirstFacet[selected_]] = 1;
        const int patch = Mesh({{30, 10, 0}, {30, 30, 0}, {50, 10, 0}, {50, 30, 0}}, {{1, 2, 4}, {1, 4, 3}}, 0,
                               KindPatch);
        NurbsRecordTable[patch] = {2, 2, 0, 0};
        const int hidden = Quad(-55, 10, -35, 30);        // switched off at the frame: dimmed
        ObjectSelected(1, hidden) = 1;
        CurrentFrame = 10;
        TrackKeyCount(hidden - 1, 4) = 1;
        KeyFrame(1, hidden - 1, 4) = 5;
        KeyOff(1, hidden - 1) = 0;
        Mesh({{40, -10, 0}, {90, -35, 0}, {45, -35, 0}}, {{1, 2, 3}}, 0);  // leaves the view
        View().Lines = 5;
        View().Shading = 1;
        View().Normals = 1;
    }

    Picture DrawRaster(const std::function<void()>& draw = [] {
        ProjectPlaneViewPoints();
        DrawPlaneWireframe();
    }) {
        OpenGLOn = 0;
        draw();
        Picture p(W * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) p[y * W + x] = Pixel(x, y);
        return p;
    }
    Picture DrawGL(const std::function<void()>& draw = [] {
        ProjectPlaneViewPoints();
        DrawPlaneWireframeGL();
    }) {
        OpenGLAvailable = true;
        OpenGLOn = 1;
        MakeMainWindowDcs();
        InitOpenGL();
        EXPECT_EQ(OpenGLOn, 1);
        const plat::GdiHandle bitmap = plat::CreateCompatibleBitmap(W, H);
        const plat::GdiHandle previous = MainWindowDC->Select(bitmap);
        DrawDC = MainWindowDC;
        SetPlaneViewProjectionGL(W, H);
        draw();
        GLFinish();
        EXPECT_EQ(GLGetError(), 0);
        const Picture p = ReadDcPicture(*MainWindowDC, W, H);
        MainWindowDC->Select(previous);
        plat::DeleteObject(bitmap);
        DrawDC = nullptr;
        return p;
    }
    // The colours the fixture draws in: wires (1, 6), selected facet (6), control points (7),
    // the dimmed selected object, and none of the backgrounds' greys.
    static bool Drawn(const Rgb& c) {
        static const std::set<Rgb> colours = {{255, 255, 255}, {255, 255, 0}, {255, 128, 0}, {102, 51, 51}};
        return colours.count(c) != 0;
    }
    // Inside the selected facet short of its edge pixels: the stippled area.
    static bool InStipple(int x, int y) {
        // Facet (1, 3, 2) of the selected quad: (45, 70), (85, 30), (85, 70) on the screen.
        return y <= 69 && x <= 84 && y >= 115 - x + 1;
    }
    // A vertex pixel wholly inside its point square: OpenGL leaves a line's last pixel out.
    static bool EnclosedVertex(const Picture& p, int x, int y) {
        const Rgb& c = p[y * W + x];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int u = x + dx, v = y + dy;
                if ((dx || dy) && (u < 0 || v < 0 || u >= W || v >= H || !Drawn(p[v * W + u]) || p[v * W + u] == c))
                    return false;
            }
        return true;
    }
    // Pixels drawn in one picture without a pixel of their colour within one pixel in the other.
    static int Unmatched(const Picture& a, const Picture& b) {
        int misses = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Rgb& c = a[y * W + x];
                if (!Drawn(c) || InStipple(x, y) || EnclosedVertex(a, x, y)) continue;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int u = x + dx, v = y + dy;
                        found = u >= 0 && v >= 0 && u < W && v < H && b[v * W + u] == c;
                    }
                if (!found) {
                    ++misses;
                    ADD_FAILURE() << "(" << c[0] << ", " << c[1] << ", " << c[2] << ") at " << x << ", " << y;
                }
            }
        return misses;
    }
    // The share of dots two pixels and more inside the facet's edges.
    static double StippleShare(const Picture& p) {
        int area = 0, dots = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (y <= 67 && x <= 82 && y >= 115 - x + 3) ++area, dots += p[y * W + x] == Rgb{255, 255, 0};
        return static_cast<double>(dots) / area;
    }

    int selected_ = 0;
};

TEST_F(TwinsTest, BothWaysDrawTheSameWiresPointsAndFills) {
    const Picture raster = DrawRaster();
    const Picture gl = DrawGL();
    int drawn = 0;
    for (const Rgb& c : raster) drawn += Drawn(c);
    ASSERT_GT(drawn, 300);  // the fixture really draws
    EXPECT_EQ(Unmatched(raster, gl), 0);
    EXPECT_EQ(Unmatched(gl, raster), 0);
    EXPECT_NEAR(StippleShare(raster), 0.125, 0.02);
    EXPECT_NEAR(StippleShare(gl), 0.125, 0.02);
}

TEST_F(TwinsTest, BothWaysDrawTheSameBoxes) {
    const Picture raster = DrawRaster([] { DrawObjectBoxes(); });
    const Picture gl = DrawGL([] { DrawObjectBoxes(); });
    EXPECT_EQ(Unmatched(raster, gl), 0);
    EXPECT_EQ(Unmatched(gl, raster), 0);
}

// A point light's solid cross and radius circle and a spot light's cone, over the boxes (the
// gizmos draw over whatever the view holds; the dashed halo and axis differ in their dashes).
TEST_F(TwinsTest, BothWaysDrawTheSameLightGizmos) {
    auto light = [](int kind, double x, double y) {
        const int n = AppendObjectWithoutGeometry(KindLight, "LIGHT");
        ObjectVisible(1, n) = 1;
        LightKind[n] = static_cast<std::int16_t>(kind);
        ObjectCenter(n, 0) = x, ObjectCenter(n, 1) = y, ObjectCenter(n, 2) = 0;
        LightRecordTable[n].Radius = 12;
        LightRecordTable[n].HaloRadius = 0;
        LightDirectionAngle1[n] = 0, LightDirectionAngle2[n] = 0;
        SpotAngle[n] = 90;
        LightList.resize(static_cast<std::size_t>(LightCount) + 2);
        LightList[++LightCount] = static_cast<std::int16_t>(n);
    };
    light(2, -30, 20);
    light(3, 10, 25);
    auto draw = [] {
        DrawObjectBoxes();
        DrawLightGizmos();
    };
    const Picture raster = DrawRaster(draw);
    const Picture gl = DrawGL(draw);
    int drawn = 0;
    for (const Rgb& c : raster) drawn += c == White;
    ASSERT_GT(drawn, 200);
    EXPECT_EQ(Unmatched(raster, gl), 0);
    EXPECT_EQ(Unmatched(gl, raster), 0);
}

// The strips beyond the world limit: GDI fills on the OpenGL bitmap, raster fills otherwise.
TEST_F(TwinsTest, BothWaysShadeBeyondTheWorldLimitAlike) {
    ViewPanX = 8388608 - 20;
    ViewPanY = 8388608 - 10;
    ComputeViewOrigin(1);
    const Picture raster = DrawRaster([] { DrawWorldLimitShading(); });
    const Picture gl = DrawGL([] { DrawWorldLimitShading(); });
    const Rgb shadow{UiShadowRgb.r, UiShadowRgb.g, UiShadowRgb.b}, face{UiFaceRgb.r, UiFaceRgb.g, UiFaceRgb.b};
    // Fills alike; the limit lines alike within a pixel (GDI's lines leave their end point out).
    auto near = [](const Picture& p, int x, int y, const Rgb& c) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int u = x + dx, v = y + dy;
                if (u >= 0 && v >= 0 && u < W && v < H && p[v * W + u] == c) return true;
            }
        return false;
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Rgb& r = raster[y * W + x];
            const Rgb& g = gl[y * W + x];
            if (r == shadow) {
                EXPECT_TRUE(g == shadow || g == face) << x << ", " << y;
            }
            if (g == shadow) {
                EXPECT_TRUE(r == shadow || r == face) << x << ", " << y;
            }
            if (r == face) {
                EXPECT_TRUE(near(gl, x, y, face)) << x << ", " << y;
            }
            if (g == face) {
                EXPECT_TRUE(near(raster, x, y, face)) << x << ", " << y;
            }
        }
    EXPECT_EQ(raster[5 * W + 100], shadow);  // right of x = 80 and above y = 30
    EXPECT_EQ(raster[50 * W + 90], shadow);
    EXPECT_EQ(raster[50 * W + 50], Rgb({0, 0, 0}));
}

}  // namespace
}  // namespace lines_test
