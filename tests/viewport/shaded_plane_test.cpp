// The plane views drawn shaded on a small fixture, by the own rasteriser and by OpenGL: which
// facets fill, in which colour, through which stipple, with which edges and marks, and the state
// the drawing leaves behind.
#include <functional>
#include <random>

#include "dc_picture.h"
#include "desk/main_window.h"
#include "environment/active_lights.h"
#include "lines_fixture.h"
#include "model/builtin_tables.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/pool_tables.h"
#include "plain_lighting.h"
#include "platform/gl/gl_surface.h"
#include "render/render_settings.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "viewport/opengl_setup.h"
#include "viewport/viewport_later.h"
#include "viewport/wire_colors.h"

namespace lines_test {
namespace {

constexpr int W = 80, H = 60;

using Picture = std::vector<Rgb>;

class ShadedPlaneTest : public PlaneViewTest {
protected:
    void SetUp() override {
        PlaneViewTest::SetUp();
        BuildTransparencyStipples();
        MakeView(1, W, H, 1);  // origin at (40, 30)
        View().Shading = 2;
        View().Lines = 0;
        TransparentOn = 0;
        ObjectInterpolationOn = 1;
        ObjectShineOn = 0;
        FacetObjectColor = 1;
        LuminousObjectCount = 0;
        CurrentFrame = 0;
        SelectionLevel = 0;
        TextureMode = 0;
    }
    void TearDown() override {
        ReleaseOpenGL();
        OpenGLOn = 0;
        OpenGLAvailable = false;
        ToolMode = 1;
        LightCount = 0;
    }

    // A quad from (x0, y0) to (x1, y1) at depth z facing view 1, its diagonal no real edge, in the
    // material colour.
    int Quad(double x0, double y0, double x1, double y1, const std::array<double, 3>& colour, double z = 0) {
        const int n = test_scene::AddObject({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, {{1, 3, 2}, {1, 4, 3}});
        FacetEdgeFlags[ObjectFirstFacet[n]] = 1;
        FacetEdgeFlags[ObjectFirstFacet[n] + 1] = 4;
        Paint(n, colour);
        SetBoxFromPoints(n);
        return n;
    }
    static void Paint(int n, const std::array<double, 3>& c) {
        MaterialColor1R[n] = c[0], MaterialColor1G[n] = c[1], MaterialColor1B[n] = c[2];
        SurfaceRecordTable[n] = SurfaceRecord{};
    }
    // A white light of the kind shining along (dx, dy, dz) (parallel) or ambient.
    static int Light(int kind, double dx = 0, double dy = 0, double dz = 1) {
        const int n = AppendObjectWithoutGeometry(KindLight, "LIGHT");
        ObjectVisible(1, n) = 1;
        LightKind[n] = static_cast<std::int16_t>(kind);
        LightRecordTable[n] = LightRecord{};
        LightRecordTable[n].ColorR = LightRecordTable[n].ColorG = LightRecordTable[n].ColorB = 1;
        LightDirectionVector(n, 0) = dx, LightDirectionVector(n, 1) = dy, LightDirectionVector(n, 2) = dz;
        LightList[++LightCount] = static_cast<std::int16_t>(n);
        return n;
    }

    Picture Read() {
        Picture p(W * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) p[y * W + x] = Pixel(x, y);
        return p;
    }
    Picture DrawRaster() {
        OpenGLOn = 0;
        CollectActiveLights();
        ShadedCameraDrawing = 255;
        ProjectPlaneViewPoints();
        DrawPlaneSolid();
        ShadedCameraDrawing = 0;
        return Read();
    }
    Picture DrawGL() {
        OpenGLAvailable = true;
        OpenGLOn = 1;
        MakeMainWindowDcs();
        InitOpenGL();
        EXPECT_EQ(OpenGLOn, 1);
        const plat::GdiHandle bitmap = plat::CreateCompatibleBitmap(W, H);
        const plat::GdiHandle previous = MainWindowDC->Select(bitmap);
        DrawDC = MainWindowDC;
        CollectActiveLights();
        ShadedCameraDrawing = 255;
        ProjectPlaneViewPoints();
        GLSetDepthTest(true);
        DrawPlaneSolidGL();
        GLSetDepthTest(false);
        GLFinish();
        ShadedCameraDrawing = 0;
        EXPECT_EQ(GLGetError(), 0);
        const Picture p = ReadDcPicture(*MainWindowDC, W, H);
        MainWindowDC->Select(previous);
        plat::DeleteObject(bitmap);
        DrawDC = nullptr;
        return p;
    }
    // Both back ends, each picture handed to the check with the back end's name.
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
    static Rgb At(const Picture& p, int x, int y) { return p[y * W + x]; }
};

TEST_F(ShadedPlaneTest, ClosedCubeShowsItsFrontAndMarksNoFarPoint) {
    // The unit cube x 20 about the origin; view 1 looks along +z, so the face at z = -10 is seen.
    std::vector<test_scene::Point> points = test_scene::CubePoints();
    for (auto& p : points)
        for (double& v : p) v = v * 20 - 10;
    const int n = test_scene::AddObject(points, test_scene::CubeFacets());
    Paint(n, {1, 0, 0});
    SetBoxFromPoints(n);
    View().Lines = 1;
    BothWays([&](const Picture& p, const char* way) {
        EXPECT_EQ(At(p, 40, 30), (Rgb{255, 0, 0})) << way;
        EXPECT_GT(Count(p, {255, 0, 0}), 300) << way;
        const int first = ObjectFirstPoint[n];
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(ScratchByteA[first + k], points[k][2] < 0 ? 2 : 1) << way << " point " << k;
    });
}

TEST_F(ShadedPlaneTest, TwoSidedPlaneSeenFromBehindIsLitWithItsNormalReversed) {
    // Wound to face away from view 1; the light shines along the view, into the scene.
    const int n = test_scene::AddObject({{-20, -15, 0}, {20, -15, 0}, {20, 15, 0}, {-20, 15, 0}}, {{1, 2, 3}, {1, 3, 4}});
    Paint(n, {0.5, 1, 0.25});
    SetBoxFromPoints(n);
    Light(1, 0, 0, 1);
    View().Shading = 3;
    BothWays([&](const Picture& p, const char* way) { EXPECT_EQ(Count(p, {128, 255, 64}), 0) << way; });
    ObjectTwoSided[n] = true;
    BothWays([&](const Picture& p, const char* way) { EXPECT_EQ(At(p, 40, 30), (Rgb{128, 255, 64})) << way; });
}

TEST_F(ShadedPlaneTest, TransparentMaterialsDrawThroughTheirMask) {
    struct Case {
        std::array<double, 3> colour;
        double transparency;
        bool seeThroughSkin;
        double share;
    };
    // White at 1: level 5 (12.5 %); white at 0.5: 2.5 -> 2 (50 %); black stays solid; a skin in
    // the bones tool: the checkerboard.
    const Case cases[] = {{{1, 1, 1}, 1, false, 0.125},
                          {{1, 1, 1}, 0.5, false, 0.5},
                          {{0, 0, 0}, 1, false, 1},
                          {{0, 0, 1}, 0, true, 0.5}};
    TransparentOn = 1;
    const int n = Quad(-30, -20, 30, 20, {1, 1, 1});
    for (const Case& c : cases) {
        Paint(n, c.colour);
        SurfaceRecordTable[n].TransparentOn = 1;
        SurfaceRecordTable[n].Transparency = static_cast<float>(c.transparency);
        ObjectRecordTable[n].CarriesBones = c.seeThroughSkin ? 1 : 0;
        ToolMode = c.seeThroughSkin ? 10 : 1;
        const Rgb fill{static_cast<int>(c.colour[0] * 255), static_cast<int>(c.colour[1] * 255),
                       static_cast<int>(c.colour[2] * 255)};
        BothWays([&](const Picture& p, const char* way) {
            const double share = Count(p, fill, 15, 15, 64, 44) / (50.0 * 30.0);
            EXPECT_NEAR(share, c.share, 0.02) << way << " transparency " << c.transparency;
        });
    }
}

TEST_F(ShadedPlaneTest, ObjectOffAtTheFrameShowsOnlyDimmedEdges) {
    const int n = Quad(-30, -20, 30, 20, {1, 0, 0});
    CurrentFrame = 10;
    TrackKeyCount(n - 1, 4) = 1;
    KeyFrame(1, n - 1, 4) = 5;
    KeyOff(1, n - 1) = 0;
    int r = 0, g = 0, b = 0;
    ObjectWireColorGDI(n, r, g, b);
    const Rgb dim{static_cast<int>(0.2 * r + 0.8 * 64), static_cast<int>(0.2 * g + 0.8 * 64),
                  static_cast<int>(0.2 * b + 0.8 * 64)};
    BothWays([&](const Picture& p, const char* way) {
        EXPECT_EQ(Count(p, {255, 0, 0}), 0) << way;
        EXPECT_NE(At(p, 40, 30), dim) << way;  // no fill
        EXPECT_GT(Count(p, dim), 150) << way;                 // the outline
        EXPECT_NE(At(p, 40, 29), dim) << way;                 // the diagonal is no real edge
    });
}

TEST_F(ShadedPlaneTest, LinesChooseTheEdgesOverTheFill) {
    const int n = Quad(-30, -20, 30, 20, {1, 0, 0});
    int r = 0, g = 0, b = 0;
    ObjectWireColorGDI(n, r, g, b);
    const Rgb wire{r, g, b};
    struct Case {
        int lines;
        bool outline, diagonal;
    };
    for (Case c : {Case{0, false, false}, Case{2, true, false}, Case{3, true, true}, Case{5, true, true}}) {
        View().Lines = c.lines;
        BothWays([&](const Picture& p, const char* way) {
            // The diagonal from (10, 50) to (70, 10) passes (40, 30); the top edge lies on row 10.
            const bool diagonal = At(p, 40, 30) == wire || At(p, 41, 30) == wire || At(p, 39, 30) == wire;
            EXPECT_EQ(diagonal, c.diagonal) << way << " lines " << c.lines;
            EXPECT_EQ(Count(p, wire, 20, 9, 60, 11) > 30, c.outline) << way << " lines " << c.lines;
            EXPECT_EQ(At(p, 30, 40), (Rgb{255, 0, 0})) << way << " lines " << c.lines;
        });
    }
}

TEST_F(ShadedPlaneTest, SelectedFacetNeverFallsBelowItsFloor) {
    const int n = Quad(-30, -20, 30, 20, {0.1, 0.1, 0.1});
    ObjectSelected(1, n) = 1;
    ObjectSubSelectionBits[n] = 1;
    SelectionLevel = 2;
    FacetSelectionBits[ObjectFirstFacet[n]] = 1;  // the lower right triangle
    Light(1, 0, 0, -1);                            // shining away: no light reaches the facets
    View().Shading = 3;
    const Rgb floor{static_cast<int>(std::nearbyint(0.6 * ViewportColors(7, 1) * 255)),
                    static_cast<int>(std::nearbyint(0.6 * ViewportColors(7, 2) * 255)),
                    static_cast<int>(std::nearbyint(0.6 * ViewportColors(7, 3) * 255))};
    BothWays([&](const Picture& p, const char* way) {
        EXPECT_EQ(At(p, 60, 40), floor) << way;
        EXPECT_EQ(At(p, 20, 15), (Rgb{0, 0, 0})) << way;
    });
}

// A lit plane view colours a flat facet by the lighting at its centre with its own normal, seen
// along the view: held against the plain computation under ambient, parallel, point and spot
// lights, on a shiny surface and a gleaming one, and again after the lights change between two
// redraws.
TEST_F(ShadedPlaneTest, LitFlatFacetsTakeThePlainLighting) {
    // Two planar quads tilted in depth, x0..x1 by -20..20, their diagonals from the lower left.
    auto tilted = [&](double x0, double x1, double sx, double sy, const std::array<double, 3>& colour) {
        auto at = [&](double x, double y) { return test_scene::Point{x, y, sx * x + sy * y}; };
        const int n = test_scene::AddObject({at(x0, -20), at(x1, -20), at(x1, 20), at(x0, 20)}, {{1, 3, 2}, {1, 4, 3}});
        Paint(n, colour);
        SetBoxFromPoints(n);
        return n;
    };
    const int shiny = tilted(-38, -2, 0.4, -0.3, {0.7, 0.5, 0.3});
    const int gleaming = tilted(2, 38, -0.5, 0.2, {0.2, 0.6, 0.9});
    ObjectShineOn = 1;
    SurfaceRecord& s = SurfaceRecordTable[shiny];
    s.Reflection = 0.8f, s.Shininess = 0.3f, s.SpecularR = 1, s.SpecularG = 0.5f, s.SpecularB = 0.2f;
    SurfaceRecordTable[gleaming].GleamOn = 1, SurfaceRecordTable[gleaming].Gleaming = 0.15f;

    auto colour = [](int n, float r, float g, float b) {
        LightRecordTable[n].ColorR = r, LightRecordTable[n].ColorG = g, LightRecordTable[n].ColorB = b;
    };
    const int ambient = Light(0);
    colour(ambient, 0.1f, 0.15f, 0.1f);
    const int parallel = Light(1, 0.3, -0.2, 0.93);
    colour(parallel, 0.4f, 0.25f, 0.3f);
    const int point = Light(2);
    colour(point, 0.3f, 0.3f, 0.2f);
    LightRecordTable[point].MaxDistance = 150;
    const int spot = Light(3, 0.1, 0.1, 1);
    colour(spot, 0.2f, 0.25f, 0.3f);
    LightRecordTable[spot].MaxDistance = 200;
    LightRecordTable[spot].SpotInterpolation = 0.5f;
    SpotAngle[spot] = 120;
    auto place = [](int n, double x, double y, double z) {
        ObjectCenter(n, 0) = x, ObjectCenter(n, 1) = y, ObjectCenter(n, 2) = z;
    };
    place(point, -10, 15, -40);
    place(spot, 5, -5, -60);
    View().Shading = 3;

    // Each facet's centre pixel against the plain lighting of its centre: the lights where the
    // view puts them, the view looking along +z.
    auto check = [&](const char* what) {
        const Picture p = DrawRaster();
        for (int k = 1; k <= LightCount; ++k) {
            const int L = LightList[k];
            LightOn[L] = 1;
            for (int c = 0; c < 3; ++c)
                LightPosition(L, c) = ObjectCenter(L, c), LightDirectionCamera(L, c) = LightDirectionVector(L, c);
        }
        std::minstd_rand unused(1);
        for (int n : {shiny, gleaming})
            for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
                const int corners[3] = {FacetCornerA[f], FacetCornerB[f], FacetCornerC[f]};
                plain_lighting::Vec c[3];
                for (int k = 0; k < 3; ++k) c[k] = {PointX[corners[k]], PointY[corners[k]], PointZ[corners[k]]};
                plain_lighting::Point q;
                q.object = n;
                q.colour = {MaterialColor1R[n], MaterialColor1G[n], MaterialColor1B[n]};
                for (int i = 0; i < 3; ++i) q.at[i] = (c[0][i] + c[1][i] + c[2][i]) / 3;
                const plain_lighting::Vec u{c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
                const plain_lighting::Vec v{c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2]};
                q.normal = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
                q.ray = {0, 0, 1};
                const plain_lighting::Vec lit = plain_lighting::Light(q, unused).colour;
                const Rgb want{static_cast<int>(std::nearbyint(lit[0] * 255)),
                               static_cast<int>(std::nearbyint(lit[1] * 255)),
                               static_cast<int>(std::nearbyint(lit[2] * 255))};
                const int x = 40 + static_cast<int>(std::lround(q.at[0])),
                          y = 30 - static_cast<int>(std::lround(q.at[1]));
                EXPECT_EQ(At(p, x, y), want) << what << ", object " << n << ", facet " << f;
            }
        for (int k = 1; k <= LightCount; ++k) LightOn[LightList[k]] = 0;
    };
    check("first redraw");
    LightRecordTable[parallel].ColorB = 0.2f;
    place(point, 20, -10, -30);
    LightDirectionVector(spot, 0) = -0.2;
    check("lights changed");
}

TEST_F(ShadedPlaneTest, SmoothWithoutInterpolationEqualsFlatAndStateIsRestored) {
    // A roof of two slopes meeting at x = 0, smooth, lit from the upper left.
    const int n = test_scene::AddObject({{-30, -20, 0}, {0, -20, -10}, {30, -20, 0}, {-30, 20, 0}, {0, 20, -10}, {30, 20, 0}},
                                        {{1, 5, 2}, {1, 4, 5}, {2, 6, 3}, {2, 5, 6}});
    Paint(n, {1, 1, 1});
    SetBoxFromPoints(n);
    ObjectRecordTable[n].Smooth = 1;
    ObjectRecordTable[n].SmoothingAngle = 80;
    const int light = Light(1, 0.6, -0.3, 0.6);
    View().Shading = 3;
    const Picture flat = DrawRaster();
    View().Shading = 4;
    const Picture smooth = DrawRaster();
    EXPECT_NE(flat, smooth);
    ObjectInterpolationOn = 0;
    EXPECT_EQ(DrawRaster(), flat);
    EXPECT_EQ(ObjectInterpolationOn, 0);
    ObjectInterpolationOn = 1;
    View().Shading = 3;
    DrawRaster();
    EXPECT_EQ(ObjectInterpolationOn, 1);
    EXPECT_EQ(ClipCarriesValues, 0);
    EXPECT_EQ(LightOn[light], 0);
    EXPECT_EQ(QuickRenderMode, 0);
}

// A seeded smooth sheet of 10 x 10 points reaching past the view, every other facet selected:
// filled smooth with its visible edges, point marks, the selection's marks and normals, some
// of them clipped at the view's sides.
void SeededSheet(std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-3, 3);
    std::vector<test_scene::Point> points;
    std::vector<test_scene::Facet> facets;
    constexpr int Side = 10;
    for (int j = 0; j < Side; ++j)
        for (int i = 0; i < Side; ++i)
            points.push_back({-50 + 11.0 * i + jitter(random), -35 + 8.0 * j + jitter(random), 4 * jitter(random)});
    for (int j = 0; j + 1 < Side; ++j)
        for (int i = 0; i + 1 < Side; ++i) {
            const int a = 1 + j * Side + i;
            facets.push_back({a, a + Side + 1, a + 1});  // facing the front view
            facets.push_back({a, a + Side, a + Side + 1});
        }
    const int n = test_scene::AddObject(points, facets);
    for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f) {
        FacetEdgeFlags[f] = static_cast<std::uint8_t>(f % 2 == 0 ? 4 : 1);
        FacetSelectionBits[f] = static_cast<std::uint8_t>(f % 2);
    }
    for (int q = ObjectFirstPoint[n]; q <= ObjectLastPoint[n]; ++q)
        PointSelectionBits[q] = static_cast<std::uint8_t>(q % 3 == 0);
    MaterialColor1R[n] = 0.9, MaterialColor1G[n] = 0.6, MaterialColor1B[n] = 0.3;
    SurfaceRecordTable[n] = SurfaceRecord{};
    SetBoxFromPoints(n);
    ObjectRecordTable[n].Smooth = 1;
    ObjectRecordTable[n].SmoothingAngle = 60;
    ObjectSelected(1, n) = 1;
    ObjectSubSelectionBits[n] = 1;
}

// The raster back end keeps the picture of the view it draws for the whole walk, and only that
// walk: views of two sizes drawn one after the other into fresh buffers, either way round, come
// out the same each time, and seeded sheets (a second over the first) with edges, marks and
// normals cover most of each.
TEST_F(ShadedPlaneTest, ViewsOfTwoSizesDrawTheSameInEitherOrder) {
    for (std::uint32_t seed : {3u, 17u}) {
        SeededSheet(seed);
        SelectionLevel = 2;
        Light(0);
        Light(1, 0.5, -0.4, 0.7);
        // Each drawing in buffers of its own: the ones before stay allocated, so that a picture
        // kept from an earlier walk would draw into them and leave the new one empty.
        std::vector<std::vector<std::uint8_t>> oldColours;
        std::vector<std::vector<std::int32_t>> oldDepths;
        auto drawAt = [&](int w, int h) {
            oldColours.push_back(std::move(View().ColorBuffer));
            oldDepths.push_back(std::move(View().DepthBuffer));
            View().ColorBuffer.clear(), View().DepthBuffer.clear();
            MakeView(1, w, h, 1);
            View().Shading = 4, View().Lines = 4, View().Normals = 1;
            DrawRaster();
            Picture p(static_cast<std::size_t>(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) p[static_cast<std::size_t>(y) * w + x] = Pixel(x, y);
            return p;
        };
        const Picture wide = drawAt(80, 60), tall = drawAt(50, 70);
        EXPECT_EQ(drawAt(50, 70), tall) << "seed " << seed;
        EXPECT_EQ(drawAt(80, 60), wide) << "seed " << seed;
        for (const Picture* p : {&wide, &tall}) {  // the sheet's colours over most of the grey background
            const auto coloured =
                std::count_if(p->begin(), p->end(), [](const Rgb& c) { return c[0] != c[1] || c[1] != c[2]; });
            EXPECT_GT(coloured, static_cast<long>(p->size()) / 2) << "seed " << seed;
        }
    }
}

// The twins on one fixture: overlapping opaque quads, a stippled one and one leaving the view.
TEST_F(ShadedPlaneTest, BothWaysAgreeOnTheFixture) {
    Quad(-35, -25, 5, 5, {1, 0, 0}, 0);
    Quad(-10, -10, 25, 20, {0, 0, 1}, -5);  // nearer: covers the red one where they overlap
    Quad(20, -28, 60, 0, {0, 1, 0}, 0);     // runs out of the view on the right
    View().Lines = 2;
    int r = 0, g = 0, b = 0;
    ObjectWireColorGDI(1, r, g, b);
    const Rgb wire{r, g, b};
    // Backgrounds differ by design; the facets' colours and the wires are compared.
    auto drawn = [&](const Rgb& c) { return c == Rgb{255, 0, 0} || c == Rgb{0, 0, 255} || c == Rgb{0, 255, 0} || c == wire; };
    for (int shading : {2, 3}) {
        View().Shading = static_cast<std::int16_t>(shading);
        if (shading == 3) Light(0);
        const Picture raster = DrawRaster();
        const Picture gl = DrawGL();
        int unmatched = 0, compared = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Rgb& c = raster[y * W + x];
                if (!drawn(c)) continue;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u < 0 || v < 0 || u >= W || v >= H) continue;
                        const Rgb& o = gl[v * W + u];
                        found = std::abs(o[0] - c[0]) <= 1 && std::abs(o[1] - c[1]) <= 1 && std::abs(o[2] - c[2]) <= 1;
                    }
                ++compared;
                if (!found) ++unmatched, ADD_FAILURE() << c[0] << " " << c[1] << " " << c[2] << " at " << x << ", " << y;
            }
        EXPECT_GT(compared, 1500) << "shading " << shading;
        EXPECT_EQ(unmatched, 0) << "shading " << shading;
        EXPECT_EQ(At(raster, 38, 33), (Rgb{0, 0, 255}));  // the nearer quad wins in both
        EXPECT_EQ(At(gl, 38, 33), (Rgb{0, 0, 255}));
        EXPECT_EQ(At(raster, 75, 45), (Rgb{0, 255, 0}));
        EXPECT_EQ(At(gl, 75, 45), (Rgb{0, 255, 0}));
    }
}

}  // namespace
}  // namespace lines_test
