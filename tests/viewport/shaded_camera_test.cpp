// The camera view drawn shaded on a small fixture, by the own rasteriser and by OpenGL: which
// facets are drawn, in which colour, through which stipple, with which edges, and the state the
// pass leaves behind. The camera sits at the origin looking along +z; f = 400, so at z = 400 a
// unit is a pixel, and the view's centre is pixel (80, 60).
#include <functional>

#include "camera_fixture.h"
#include "dc_picture.h"
#include "desk/main_window.h"
#include "environment/active_lights.h"
#include "model/builtin_tables.h"
#include "model/key_tables.h"
#include "model/pool_tables.h"
#include "platform/gfx/gdi_objects.h"
#include "render/render_visibility.h"
#include "shell/shell_defaults.h"
#include "viewport/camera_shaded.h"
#include "viewport/camera_view.h"
#include "viewport/opengl_setup.h"
#include "viewport/wire_colors.h"

namespace camera_test {
namespace {

constexpr int W = 160, H = 120;
using Picture = std::vector<Rgb>;

class ShadedCameraTest : public CameraSceneTest {
protected:
    void SetUp() override {
        CameraSceneTest::SetUp();
        BuildTransparencyStipples();
        MakeCameraView(W, H, 2, 0);
        // The slot's own rectangle, as the viewport drawing copies it into slot 0.
        ViewRectLeft[1] = 0, ViewRectTop[1] = 0, ViewRectRight[1] = W - 1, ViewRectBottom[1] = H - 1;
        for (int c = 1; c <= 3; ++c) ViewportColors(4, c) = 64 / 255.0;  // the background bytes' colour
        FacetObjectColor = 1;
        TransparentOn = 0;
        ObjectInterpolationOn = 1;
        ObjectShineOn = 0;
        LuminousObjectCount = 0;
        CurrentFrame = 0;
    }
    void TearDown() override {
        ReleaseOpenGL();
        OpenGLOn = 0;
        OpenGLAvailable = false;
        ToolMode = 1;
        LightCount = 0;
        CurrentFrame = 0;
        InitViewportColors();  // the tests that follow start from the usual colours
    }

    static void Paint(int n, const std::array<double, 3>& c) {
        MaterialColor1R[n] = c[0], MaterialColor1G[n] = c[1], MaterialColor1B[n] = c[2];
        SurfaceRecordTable[n] = SurfaceRecord{};
    }
    // A quad at depth z from (x0, y0) to (x1, y1) facing the camera, its diagonal no real edge.
    static int Quad(double x0, double y0, double x1, double y1, double z, const std::array<double, 3>& colour) {
        const int n = AddMesh({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, {{1, 3, 2}, {1, 4, 3}});
        FacetEdgeFlags[ObjectFirstFacet[n]] = 1;
        FacetEdgeFlags[ObjectFirstFacet[n] + 1] = 4;
        Paint(n, colour);
        return n;
    }
    // A white parallel light shining along (dx, dy, dz), or an ambient light of grey g.
    static int Parallel(double dx, double dy, double dz) {
        const int n = AddLight(1, {0, 0, 0});
        LightRecordTable[n] = LightRecord{};
        LightRecordTable[n].ColorR = LightRecordTable[n].ColorG = LightRecordTable[n].ColorB = 1;
        LightDirectionVector(n, 0) = dx, LightDirectionVector(n, 1) = dy, LightDirectionVector(n, 2) = dz;
        return n;
    }
    static int Ambient(double g) {
        const int n = AddLight(0, {0, 0, 0});
        LightRecordTable[n] = LightRecord{};
        LightRecordTable[n].ColorR = LightRecordTable[n].ColorG = LightRecordTable[n].ColorB = static_cast<float>(g);
        return n;
    }
    static void SwitchOffFrom(int n, int frame) {
        TrackKeyCount(n - 1, 4) = 1;
        KeyFrame(1, n - 1, 4) = frame;
        KeyOff(1, n - 1) = 0;
    }

    // As the viewport drawing runs a shaded camera view.
    static void DrawView(bool gl) {
        ViewportOutputOn = 0;
        ProjectionPassOnly = 255;
        DrawCameraViewports(0);
        ProjectionPassOnly = 0;
        ViewportOutputOn = 255;
        QuickRenderMode = 255;
        HideNonRenderObjects(1);
        if (ViewportRecordTable[1].Shading >= 3) CollectActiveLights();
        ShadedCameraDrawing = 255;
        gl ? DrawObjectsShadedGL() : DrawObjectsShaded();
        TransformSceneToWorld();
        ShadedCameraDrawing = 0;
        HideNonRenderObjects(0);
        QuickRenderMode = 0;
    }
    Picture DrawRaster() {
        OpenGLOn = 0;
        DrawView(false);
        Picture p(W * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) p[y * W + x] = Pixel(x, y);
        return p;
    }
    static Picture DrawGL() {
        const Picture p = DrawIntoGLBitmap(W, H, [] { DrawView(true); });
        OpenGLOn = 0;
        return p;
    }
    void BothWays(const std::function<void(const Picture&, const char*)>& check) {
        check(DrawRaster(), "raster");
        check(DrawGL(), "OpenGL");
    }
    static int Count(const Picture& p, const Rgb& c, int x0 = 0, int y0 = 0, int x1 = W - 1, int y1 = H - 1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += p[y * W + x] == c;
        return n;
    }
    // Pixels within one step per channel of c.
    static int CountNear(const Picture& p, const Rgb& c, int x0 = 0, int y0 = 0, int x1 = W - 1, int y1 = H - 1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Rgb& q = p[y * W + x];
                n += std::abs(q[0] - c[0]) <= 1 && std::abs(q[1] - c[1]) <= 1 && std::abs(q[2] - c[2]) <= 1;
            }
        return n;
    }
    static Rgb At(const Picture& p, int x, int y) { return p[y * W + x]; }
    static Rgb Wire(int n) {
        int r = 0, g = 0, b = 0;
        ObjectWireColorGDI(n, r, g, b);
        return {r, g, b};
    }
};

TEST_F(ShadedCameraTest, AFacetWithNoCornerBeyondTheNearPlaneDrawsNothing) {
    struct Case {
        double za, zb, zc;
        bool drawn;
    };
    // Corners on the near plane would project (the clip keeps z = 1); only z above 1 counts.
    const Case cases[] = {{1, 1, 1, false}, {1, 0.5, 1, false}, {0.2, 0.4, -3, false}, {1.5, 1.5, 1.5, true}};
    View().Lines = 3;
    for (const Case& c : cases) {
        test_scene::FreshScene();
        const double s = 0.05;  // a corner's x and y per unit of depth: around the view's centre
        // A second facet far off in the upper left corner puts the object across the near plane,
        // so that its facets go through the clip.
        const int n = AddMesh({{-s * c.za, -s * c.za, c.za}, {s * c.zb, -s * c.zb, c.zb}, {0, s * c.zc, c.zc},
                               {-75, 55, 400}, {-60, 55, 400}, {-75, 40, 400}},
                              {{1, 2, 3}, {4, 5, 6}});
        ObjectTwoSided[n] = true;
        Paint(n, {1, 0, 0});
        const Rgb wire = Wire(n);
        BothWays([&](const Picture& p, const char* way) {
            EXPECT_GT(Count(p, {255, 0, 0}, 0, 0, 25, 25), 50) << way;  // the far facet
            const int drawn = Count(p, {255, 0, 0}, 50, 30, 110, 90) + Count(p, wire, 50, 30, 110, 90);
            EXPECT_EQ(drawn > 20, c.drawn) << way << " depths " << c.za << " " << c.zb << " " << c.zc;
            if (!c.drawn) {
                EXPECT_EQ(drawn, 0) << way;
            }
        });
    }
}

TEST_F(ShadedCameraTest, FacingDecidesForOneSidedFacetsOnly) {
    struct Case {
        const char* name;
        test_scene::Point a, b, c;
        bool oneSidedDrawn;
    };
    // At z = 400: towards the camera, away from it, and edge-on (in the plane y = 0 through the
    // camera, plane constant 0).
    const Case cases[] = {{"facing", {-50, -40, 400}, {0, 40, 400}, {50, -40, 400}, true},
                          {"away", {-50, -40, 400}, {50, -40, 400}, {0, 40, 400}, false},
                          {"edge-on", {-50, 0, 300}, {50, 0, 300}, {0, 0, 500}, false}};
    View().Lines = 2;
    for (int shading : {2, 3}) {
        View().Shading = static_cast<std::int16_t>(shading);
        for (const Case& c : cases) {
            for (bool twoSided : {false, true}) {
                test_scene::FreshScene();
                LightCount = 0;
                if (shading == 3) Ambient(1);
                const int n = AddMesh({c.a, c.b, c.c}, {{1, 2, 3}});
                FacetEdgeFlags[ObjectFirstFacet[n]] = 0;  // three real edges
                Paint(n, {1, 0, 0});
                ObjectTwoSided[n] = twoSided;
                const Rgb wire = Wire(n);
                BothWays([&](const Picture& p, const char* way) {
                    const int drawn = Count(p, {255, 0, 0}) + Count(p, wire);
                    EXPECT_EQ(drawn > 20, twoSided || c.oneSidedDrawn)
                        << way << " " << c.name << " shading " << shading << " two-sided " << twoSided;
                });
            }
        }
    }
}

TEST_F(ShadedCameraTest, FlatLitFacetTakesTheCosineOfTheLight) {
    const int n = Quad(-40, -30, 40, 30, 400, {1, 0.5, 0.25});
    Parallel(0.6, 0, 0.8);  // the facet's normal is (0, 0, -1): cosine 0.8
    View().Shading = 3;
    const Rgb lit{static_cast<int>(std::nearbyint(0.8 * 255)), static_cast<int>(std::nearbyint(0.4 * 255)),
                  static_cast<int>(std::nearbyint(0.2 * 255))};
    BothWays([&](const Picture& p, const char* way) {
        EXPECT_EQ(CountNear(p, lit, 50, 35, 110, 85), 61 * 51) << way;  // well inside the quad
    });
    EXPECT_EQ(ObjectFacetCount[n], 2);
}

TEST_F(ShadedCameraTest, ShadingThreeDrawsSmoothObjectsFlatAndKeepsInterpolation) {
    // A roof of two slopes meeting at x = 0, nearer in the middle, smooth within 80 degrees.
    const int n = AddMesh({{-60, -40, 400}, {0, -40, 360}, {60, -40, 400}, {-60, 40, 400}, {0, 40, 360}, {60, 40, 400}},
                          {{1, 5, 2}, {1, 4, 5}, {2, 6, 3}, {2, 5, 6}});
    Paint(n, {1, 1, 1});
    ObjectRecordTable[n].Smooth = 1;
    ObjectRecordTable[n].SmoothingAngle = 80;
    Parallel(0.5, -0.2, 0.8);
    auto colours = [](const Picture& p) {
        // Distinct colours along row 60 over the left slope (its projection spans about x 20..80).
        std::vector<Rgb> seen;
        for (int x = 30; x <= 75; ++x)
            if (std::find(seen.begin(), seen.end(), p[60 * W + x]) == seen.end()) seen.push_back(p[60 * W + x]);
        return seen.size();
    };
    for (const std::int16_t interpolation : {std::int16_t{1}, std::int16_t{0}}) {
        ObjectInterpolationOn = interpolation;
        View().Shading = 3;
        BothWays([&](const Picture& p, const char* way) {
            EXPECT_EQ(colours(p), 1u) << way;
            EXPECT_EQ(ObjectInterpolationOn, interpolation) << way;
        });
        View().Shading = 4;
        BothWays([&](const Picture& p, const char* way) {
            EXPECT_EQ(colours(p) > 5, interpolation == 1) << way << " interpolation " << interpolation;
            EXPECT_EQ(ObjectInterpolationOn, interpolation) << way;
            EXPECT_EQ(ClipCarriesValues, 0) << way;
        });
    }
}

TEST_F(ShadedCameraTest, AZeroCornerNormalIsLitWithTheFacetNormal) {
    // Two triangles on the diagonal of a square, the first facing the camera, the second wound
    // the other way; smoothed at any angle, their normals cancel at the diagonal's two corners,
    // whose corner normals in the first triangle are then 0. Its every pixel must still get the
    // facet's colour.
    const int n = AddMesh({{-40, -30, 400}, {40, -30, 400}, {40, 30, 400}, {-40, 30, 400}}, {{1, 3, 2}, {1, 3, 4}});
    Paint(n, {1, 1, 1});
    ObjectRecordTable[n].Smooth = 1;
    ObjectRecordTable[n].SmoothingAngle = 180;
    Parallel(0, -0.6, 0.8);
    View().Shading = 4;
    const int lit = static_cast<int>(std::nearbyint(0.8 * 255));
    BothWays([&](const Picture& p, const char* way) {
        const int f = ObjectFirstFacet[n];
        EXPECT_EQ((std::array<double, 3>{FacetCornerNormalAX[f], FacetCornerNormalAY[f], FacetCornerNormalAZ[f]}),
                  (std::array<double, 3>{0, 0, 0})) << way;
        // Well inside the lower right triangle (40, 90), (120, 30), (120, 90).
        EXPECT_EQ(CountNear(p, {lit, lit, lit}, 90, 70, 117, 87), 28 * 18) << way;
    });
}

TEST_F(ShadedCameraTest, TransparencyGivesTheStippleLevel) {
    struct Case {
        std::array<double, 3> colour;
        double transparency;
        bool seeThroughSkin;
        double share;  // of the fill's pixels: level 0 all, 1 three quarters, 2 half
    };
    const Case cases[] = {{{1, 1, 1}, 0.5, false, 0.5},
                          {{0.2, 0.2, 0.2}, 1, false, 0.75},
                          {{0, 0, 0}, 1, false, 1},
                          {{0, 0, 1}, 0, true, 0.5}};
    TransparentOn = 1;
    const int n = Quad(-50, -40, 50, 40, 400, {1, 1, 1});
    Ambient(1);
    for (int shading : {2, 3}) {
        View().Shading = static_cast<std::int16_t>(shading);
        for (const Case& c : cases) {
            Paint(n, c.colour);
            SurfaceRecordTable[n].TransparentOn = 1;
            SurfaceRecordTable[n].Transparency = static_cast<float>(c.transparency);
            ObjectRecordTable[n].CarriesBones = c.seeThroughSkin ? 1 : 0;
            View().SkinSeeThrough = c.seeThroughSkin ? 1 : 0;
            const Rgb fill{static_cast<int>(c.colour[0] * 255), static_cast<int>(c.colour[1] * 255),
                           static_cast<int>(c.colour[2] * 255)};
            BothWays([&](const Picture& p, const char* way) {
                const double share = Count(p, fill, 40, 30, 119, 89) / (80.0 * 60.0);
                EXPECT_NEAR(share, c.share, 0.02)
                    << way << " shading " << shading << " transparency " << c.transparency;
            });
        }
    }
}

TEST_F(ShadedCameraTest, VisibleEdgesFollowTheHideBitsAndNeverTheCut) {
    // One triangle hiding its edges A-B and B-C: only C-A shows.
    const int n = AddMesh({{-60, -40, 400}, {0, 40, 400}, {60, -40, 400}}, {{1, 2, 3}});
    FacetEdgeFlags[ObjectFirstFacet[n]] = 3;
    Paint(n, {1, 0, 0});
    View().Lines = 2;
    const Rgb wire = Wire(n);
    BothWays([&](const Picture& p, const char* way) {
        // C-A runs along row 100 (y = -40) from x 20 to 140; A-B and B-C rise to the apex (80, 20).
        EXPECT_GT(Count(p, wire, 30, 99, 130, 101), 80) << way;
        EXPECT_EQ(Count(p, wire, 0, 0, W - 1, 97), 0) << way;
    });
}

TEST_F(ShadedCameraTest, TheNearCutIsNoEdgeUnderVisibleEdges) {
    // A floor just below the camera from z = 0.5 to 2000: cut by the near plane, its cut edge
    // lies on row 60 + 0.1 x 400 = 100.
    const int n = AddMesh({{-1000, -0.1, 0.5}, {0, -0.1, 2000}, {1000, -0.1, 0.5}}, {{1, 2, 3}});
    FacetEdgeFlags[ObjectFirstFacet[n]] = 0;  // three real edges; the cut makes the fourth
    Paint(n, {1, 0, 0});
    const Rgb wire = Wire(n);
    struct Case {
        int lines;
        bool cutShown;
    };
    for (const Case c : {Case{2, false}, Case{4, false}, Case{3, true}}) {
        View().Lines = static_cast<std::int16_t>(c.lines);
        BothWays([&](const Picture& p, const char* way) {
            EXPECT_EQ(Count(p, wire, 10, 98, 150, 102) > 100, c.cutShown) << way << " lines " << c.lines;
            EXPECT_GT(Count(p, {255, 0, 0}, 10, 80, 150, 97), 1000) << way;
        });
    }
}

TEST_F(ShadedCameraTest, AnObjectOffAtTheFrameIsADimOutlineOnly) {
    // Red wires over a grey background: no gradient pixel can pass for the dimmed red.
    for (int k : {1, 2, 6}) ViewportColors(k, 1) = 1, ViewportColors(k, 2) = 0, ViewportColors(k, 3) = 0;
    const int n = Quad(-50, -40, 50, 40, 400, {0, 1, 0});
    CurrentFrame = 10;
    SwitchOffFrom(n, 5);
    View().Lines = 1;  // point marks, no outline, for objects that are on
    const Rgb wire = Wire(n);
    const Rgb dim{static_cast<int>(std::nearbyint(0.2 * wire[0] + 0.8 * 64)),
                  static_cast<int>(std::nearbyint(0.2 * wire[1] + 0.8 * 64)),
                  static_cast<int>(std::nearbyint(0.2 * wire[2] + 0.8 * 64))};
    BothWays([&](const Picture& p, const char* way) {
        EXPECT_EQ(Count(p, {0, 255, 0}), 0) << way;
        EXPECT_EQ(Count(p, wire), 0) << way;  // no marks
        EXPECT_GT(CountNear(p, dim), 300) << way;
        EXPECT_EQ(CountNear(p, dim, 60, 50, 100, 70), 0) << way;  // the hidden diagonal, and no fill
    });
    CurrentFrame = 3;  // before the key: on, filled and marked
    BothWays([&](const Picture& p, const char* way) {
        EXPECT_GT(Count(p, {0, 255, 0}), 5000) << way;
        EXPECT_GT(Count(p, wire), 12) << way;
    });
}

TEST_F(ShadedCameraTest, ALightOffAtTheFrameGivesNoLight) {
    const int n = Quad(-40, -30, 40, 30, 400, {1, 1, 1});
    const int light = Parallel(0, 0, 1);
    Ambient(0.2);
    SwitchOffFrom(light, 5);
    View().Shading = 3;
    struct Case {
        int frame;
        bool animationRender;
        int grey;
    };
    // At frame 10 the parallel light is off (only the ambient 0.2 remains), unless an animation
    // render runs, which switches lights itself; before its key it shines.
    const Case cases[] = {{10, false, 51}, {3, false, 255}, {10, true, 255}};
    for (const Case& c : cases) {
        CurrentFrame = c.frame;
        AnimationRenderActive = c.animationRender ? 1 : 0;
        RenderOutputKind = 2;  // rendered to files: the camera pass still boxes the objects
        BothWays([&](const Picture& p, const char* way) {
            EXPECT_EQ(CountNear(p, {c.grey, c.grey, c.grey}, 50, 35, 110, 85), 61 * 51) << way << " frame " << c.frame;
            EXPECT_EQ(LightOn[light], 0) << way << " frame " << c.frame;  // cleared with the lights shown again
        });
        AnimationRenderActive = 0;
        RenderOutputKind = 0;
    }
    EXPECT_EQ(ObjectFacetCount[n], 2);
}

TEST_F(ShadedCameraTest, PointMarksOfAPatchStandOnItsControlPointsOnly) {
    // A patch of 2 x 2 control points with one point between each pair: a 3 x 3 grid, 40 pixels
    // apart, stored column by column. Its control points are the four corners.
    std::vector<test_scene::Point> points;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) points.push_back({-40.0 + 40 * c, -40.0 + 40 * r, 400});
    std::vector<test_scene::Facet> facets;
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) {
            const int a = 1 + 3 * c + r, b = a + 3;  // b: the same row in the next column
            facets.push_back({a, a + 1, b + 1});
            facets.push_back({a, b + 1, b});
        }
    const int n = AddMesh(points, facets, KindPatch);
    NurbsRecordTable[n].Columns = 2, NurbsRecordTable[n].Rows = 2, NurbsRecordTable[n].Resolution = 1;
    Paint(n, {0, 0, 1});
    ObjectTwoSided[n] = true;
    View().Lines = 1;
    const Rgb wire = Wire(n);
    auto marked = [&](const Picture& p, int x, int y) { return Count(p, wire, x - 2, y - 2, x + 2, y + 2) >= 6; };
    BothWays([&](const Picture& p, const char* way) {
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) {
                const bool corner = c != 1 && r != 1;
                EXPECT_EQ(marked(p, 40 + 40 * c, 100 - 40 * r), corner) << way << " point " << c << ", " << r;
            }
    });
}

// The twins on one fixture: overlapping quads, one crossing the view's border, a stippled one.
TEST_F(ShadedCameraTest, BothWaysAgreeWithinAPixel) {
    Quad(-70, -50, 10, 10, 400, {1, 0, 0});
    Quad(-20, -20, 40, 40, 350, {0, 0, 1});  // nearer: covers the red one where they overlap
    Quad(30, -55, 140, 0, 400, {0, 1, 0});   // runs out of the view on the right
    View().Lines = 2;
    const Rgb wire = Wire(1);
    for (int shading : {2, 3}) {
        View().Shading = static_cast<std::int16_t>(shading);
        if (shading == 3) Ambient(1);
        const Picture raster = DrawRaster();
        const Picture gl = DrawGL();
        int unmatched = 0, compared = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Rgb& c = raster[y * W + x];
                if (!(c == Rgb{255, 0, 0} || c == Rgb{0, 0, 255} || c == Rgb{0, 255, 0} || c == wire)) continue;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u >= 0 && v >= 0 && u < W && v < H) found = gl[v * W + u] == c;
                    }
                ++compared;
                unmatched += !found;
            }
        EXPECT_GT(compared, 8000) << "shading " << shading;
        EXPECT_EQ(unmatched, 0) << "shading " << shading;
        for (const Picture* p : {&raster, &gl}) {
            EXPECT_EQ(At(*p, 80, 65), (Rgb{0, 0, 255})) << "shading " << shading;  // the nearer quad wins
            EXPECT_EQ(At(*p, 40, 80), (Rgb{255, 0, 0})) << "shading " << shading;
            EXPECT_EQ(At(*p, 150, 90), (Rgb{0, 255, 0})) << "shading " << shading;
        }
    }
}

}  // namespace
}  // namespace camera_test
