// The shaded camera view of seeded scenes, drawn by the own rasteriser, kept byte for byte: each
// picture and depth buffer is compared with a digest of the same scene drawn by the plain
// per-polygon fill that the faster fill replaced. The scenes hold what the fills must get exactly
// right: facets crossing the view's borders and the near plane, facets behind the camera, facets
// smaller than a pixel, degenerate facets, coplanar facets whose depths tie, stippled and
// two-sided objects, smooth objects with flat facets among them.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "environment/active_lights.h"
#include "meshops/facet_marks.h"
#include "model/builtin_tables.h"
#include "model/pool_tables.h"
#include "model/sub_selection.h"
#include "render/facet_preparation.h"
#include "render/render_visibility.h"
#include "viewport/camera_shaded.h"
#include "viewport/camera_view.h"
#include "viewport/facet_shading.h"

namespace camera_test {
namespace {

constexpr int W = 320, H = 240;

// Uniform reals from a seeded source, the same on every library.
class Seeded {
public:
    explicit Seeded(unsigned seed) : source_(seed) {}
    double Next(double lo, double hi) { return lo + (hi - lo) * (source_() / 4294967296.0); }

private:
    std::mt19937 source_;
};

std::uint64_t Digest(const std::vector<std::uint8_t>& rgb, const std::vector<std::int32_t>& depth) {
    std::uint64_t h = 1469598103934665603ull;
    auto add = [&h](std::uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    for (std::uint8_t b : rgb) add(b);
    for (std::int32_t d : depth)
        for (int k = 0; k < 4; ++k) add(static_cast<std::uint8_t>(static_cast<std::uint32_t>(d) >> (8 * k)));
    return h;
}

class ShadedCameraPicturesTest : public CameraSceneTest {
protected:
    void SetUp() override {
        CameraSceneTest::SetUp();
        BuildTransparencyStipples();
        MakeCameraView(W, H, 4, 0);
        ViewRectLeft[1] = 0, ViewRectTop[1] = 0, ViewRectRight[1] = W - 1, ViewRectBottom[1] = H - 1;
        for (int c = 1; c <= 3; ++c) ViewportColors(4, c) = 64 / 255.0;
        FacetObjectColor = 1;
        TransparentOn = 1;
        ObjectInterpolationOn = 1;
        ObjectShineOn = 1;
        LuminousObjectCount = 0;
        CurrentFrame = 0;
    }
    void TearDown() override {
        LightCount = 0;
        ObjectShineOn = 0;
        TransparentOn = 0;
        InitViewportColors();
    }

    static void Paint(int n, double r, double g, double b) {
        MaterialColor1R[n] = r, MaterialColor1G[n] = g, MaterialColor1B[n] = b;
        SurfaceRecordTable[n] = SurfaceRecord{};
    }
    // A UV sphere about c, stretched along z, smoothed at 60 degrees, its quads split along hidden
    // diagonals.
    static int Sphere(const Vec& c, double radius, int rings, int segments, double stretch = 1) {
        std::vector<test_scene::Point> p{{c[0], c[1] + radius, c[2]}};
        for (int i = 1; i < rings; ++i)
            for (int j = 0; j < segments; ++j) {
                const double t = M_PI * i / rings, u = 2 * M_PI * j / segments;
                p.push_back({c[0] + radius * std::sin(t) * std::cos(u), c[1] + radius * std::cos(t),
                             c[2] + stretch * radius * std::sin(t) * std::sin(u)});
            }
        p.push_back({c[0], c[1] - radius, c[2]});
        const int last = static_cast<int>(p.size());
        auto at = [segments](int ring, int j) { return 2 + (ring - 1) * segments + (j % segments); };
        std::vector<test_scene::Facet> f;
        std::vector<int> hiddenDiagonal;
        for (int j = 0; j < segments; ++j) f.push_back({1, at(1, j + 1), at(1, j)}), hiddenDiagonal.push_back(0);
        for (int i = 1; i + 1 < rings; ++i)
            for (int j = 0; j < segments; ++j) {
                f.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)}), hiddenDiagonal.push_back(4);
                f.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)}), hiddenDiagonal.push_back(1);
            }
        for (int j = 0; j < segments; ++j)
            f.push_back({last, at(rings - 1, j), at(rings - 1, j + 1)}), hiddenDiagonal.push_back(0);
        const int n = AddMesh(p, f);
        for (std::size_t k = 0; k < hiddenDiagonal.size(); ++k)
            FacetEdgeFlags[ObjectFirstFacet[n] + static_cast<int>(k)] = static_cast<std::uint8_t>(hiddenDiagonal[k]);
        ObjectRecordTable[n].Smooth = 1;
        ObjectRecordTable[n].SmoothingAngle = 60;
        return n;
    }
    static int Light(int kind, const Vec& at, const Vec& direction, double grey) {
        const int n = AddLight(kind, at);
        LightRecordTable[n] = LightRecord{};
        LightRecordTable[n].ColorR = LightRecordTable[n].ColorG = LightRecordTable[n].ColorB = static_cast<float>(grey);
        LightRecordTable[n].MaxDistance = 3000;
        for (int a = 0; a < 3; ++a) LightDirectionVector(n, a) = direction[a];
        return n;
    }
    static void Lights() {
        Light(0, {0, 0, 0}, {0, 0, 1}, 0.15);
        Light(1, {0, 0, 0}, {0.4, -0.5, 0.77}, 0.6);
        Light(2, {-150, 120, 200}, {0, 0, 1}, 0.8);
        const int spot = Light(3, {200, -100, 100}, {-0.5, 0.3, 0.8}, 0.9);
        SpotAngle[spot] = 50;
        LightRecordTable[spot].SpotInterpolation = 0.5;
    }

    // Spheres of every size: crossing the four borders, through the near plane, far and smaller
    // than a pixel a facet, shiny, transparent; and one facet of a smooth sphere kept flat.
    static void SeededSpheres(unsigned seed) {
        Seeded s(seed);
        const Vec borders[] = {{-160, 0, 800}, {160, 20, 840}, {10, -120, 860}, {-20, 120, 820}};
        for (const Vec& c : borders) Paint(Sphere(c, s.Next(40, 70), 14, 18), s.Next(0.3, 1), s.Next(0.3, 1), 0.8);
        Paint(Sphere({-70, -55, 500}, 40, 12, 16, 25), 0.9, 0.6, 0.3);  // from behind the camera into view
        for (int k = 0; k < 10; ++k) {
            const double z = s.Next(3000, 5000);
            const int n = Sphere({s.Next(-0.18, 0.18) * z, s.Next(-0.13, 0.13) * z, z}, s.Next(6, 30), 18, 24);
            Paint(n, s.Next(0.2, 1), s.Next(0.2, 1), s.Next(0.2, 1));
            SurfaceRecordTable[n].Reflection = static_cast<float>(s.Next(0, 1));
            SurfaceRecordTable[n].Shininess = static_cast<float>(s.Next(0, 1));
        }
        const int glass = Sphere({-60, 30, 1200}, 90, 16, 20);
        Paint(glass, 0.5, 0.8, 1);
        SurfaceRecordTable[glass].TransparentOn = 1;
        SurfaceRecordTable[glass].Transparency = 0.7f;
        const int shiny = Sphere({70, 10, 1040}, 80, 20, 24);
        Paint(shiny, 1, 0.9, 0.7);
        SurfaceRecordTable[shiny].Reflection = 0.8f;
        SurfaceRecordTable[shiny].Shininess = 0.7f;
        FacetFlatFlag[ObjectFirstFacet[shiny] + 100] = 1;
    }
    // A smooth two-sided open tube, its gap towards the camera: the outside of its lips and the
    // inside of its far wall are seen.
    static void OpenTube(unsigned seed) {
        Seeded s(seed);
        std::vector<test_scene::Point> p;
        std::vector<test_scene::Facet> f;
        constexpr int N = 16;
        for (int i = 0; i <= N; ++i)
            for (int j = 0; j <= N; ++j) {
                const double t = M_PI * (-0.3 + 1.6 * j / N), y = -150 + 300.0 * i / N;
                p.push_back({150 * std::cos(t) + s.Next(-3, 3), y, 1000 + 150 * std::sin(t) + 0.3 * y});
            }
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j) {
                const int a = 1 + i * (N + 1) + j, b = a + 1, c = a + N + 1, d = c + 1;
                f.push_back({a, b, d}), f.push_back({a, d, c});
            }
        const int n = AddMesh(p, f);
        Paint(n, 0.7, 0.9, 0.4);
        ObjectTwoSided[n] = 1;
        ObjectRecordTable[n].Smooth = 1;
        ObjectRecordTable[n].SmoothingAngle = 89;
    }
    // Triangles of under a pixel, slivers along rows and columns, facets with repeated or
    // collinear corners, a far sphere of facets mostly under a pixel, and coplanar quads of two objects whose depths tie.
    static void Slivers(unsigned seed) {
        Seeded s(seed);
        std::vector<test_scene::Point> p;
        std::vector<test_scene::Facet> f;
        for (int k = 0; k < 300; ++k) {
            const double x = s.Next(-170, 170), y = s.Next(-130, 130), z = s.Next(780, 820);
            const int kind = k % 5;
            const double d = kind == 0 ? s.Next(0.05, 0.6) : s.Next(1, 12);
            const int b = static_cast<int>(p.size()) + 1;
            if (kind == 0) p.push_back({x, y, z}), p.push_back({x + d, y, z}), p.push_back({x, y + d, z});
            if (kind == 1) p.push_back({x, y, z}), p.push_back({x + 4 * d, y + 0.3, z}), p.push_back({x, y + 0.2, z});
            if (kind == 2) p.push_back({x, y, z}), p.push_back({x + 0.3, y + 4 * d, z}), p.push_back({x - 0.2, y, z});
            if (kind == 3) p.push_back({x, y, z}), p.push_back({x + d, y + d, z}), p.push_back({x + 2 * d, y + 2 * d, z});
            if (kind == 4) p.push_back({x, y, z}), p.push_back({x, y, z}), p.push_back({x + d, y - d, z + d});
            f.push_back({b, b + 2, b + 1});
        }
        Paint(AddMesh(p, f), 0.95, 0.95, 0.95);
        Paint(Sphere({100, 80, 2400}, 120, 60, 80), 0.8, 0.5, 0.9);  // most facets under a pixel
        for (const double shade : {0.3, 0.9}) {
            const int n = AddMesh({{-120, -40, 900}, {40, -40, 900}, {40, 60, 900}, {-120, 60, 900}},
                                  {{1, 3, 2}, {1, 4, 3}});
            Paint(n, shade, 1 - shade, 0.5);
            ObjectRecordTable[n].Smooth = 1;
            ObjectRecordTable[n].SmoothingAngle = 30;
        }
    }

    // Smooth spheres lit by a luminous sphere of more points than the lighting takes, so that it
    // draws a seeded random sample of them for every point lit.
    static void Glow() {
        Paint(Sphere({-60, 0, 900}, 80, 14, 18), 0.9, 0.9, 0.9);
        Paint(Sphere({90, 30, 1000}, 70, 14, 18), 0.6, 0.9, 0.7);
        const int lamp = Sphere({20, 120, 700}, 25, 16, 20);
        ObjectRecordTable[lamp].AreaLight = true;
        LightRecordTable[lamp] = LightRecord{};
        LightRecordTable[lamp].ColorR = LightRecordTable[lamp].ColorG = 0.9f, LightRecordTable[lamp].ColorB = 0.5f;
        LightRecordTable[lamp].MaxDistance = 2000;
        SeedLuminousSamples(5);
    }

    // Draws the camera view, leaving the scene in camera space.
    void DrawInCameraSpace(int shading, int lines) {
        View().Shading = static_cast<std::int16_t>(shading);
        View().Lines = static_cast<std::int16_t>(lines);
        ViewportOutputOn = 0;
        ProjectionPassOnly = 255;
        DrawCameraViewports(0);
        ProjectionPassOnly = 0;
        ViewportOutputOn = 255;
        QuickRenderMode = 255;
        HideNonRenderObjects(1);
        if (shading >= 3) CollectActiveLights();
        ShadedCameraDrawing = 255;
        DrawObjectsShaded();
    }
    static void BackToWorld() {
        TransformSceneToWorld();
        ShadedCameraDrawing = 0;
        HideNonRenderObjects(0);
        QuickRenderMode = 0;
    }

    std::uint64_t Draw(int shading, int lines) {
        DrawInCameraSpace(shading, lines);
        BackToWorld();
        return Digest(View().ColorBuffer, View().DepthBuffer);
    }
};

struct PictureCase {
    std::string scene;
    int shading, lines;
    std::uint64_t digest;
};

TEST_F(ShadedCameraPicturesTest, SeededScenesDrawAsThePlainFillDrewThem) {
    const PictureCase cases[] = {
        {"spheres", 4, 0, 0x9f59094a93e56c04ull},
        {"spheres", 4, 5, 0x83374565da916ff9ull},
        {"spheres", 4, 2, 0xa46bdbecd6265b74ull},
        {"spheres", 3, 0, 0x1b53ee65ad1825c9ull},
        {"spheres", 2, 4, 0xbf2bf3e752bd6563ull},
        {"tube", 4, 0, 0xa99c55eb1f5c2377ull},
        {"tube", 4, 3, 0x77dec9b866647b7aull},
        {"tube", 3, 2, 0x224ec383e6924dc0ull},
        {"slivers", 4, 0, 0x421e0140c9d9549full},
        {"slivers", 4, 5, 0x8e23dd6d21a71de8ull},
        {"slivers", 3, 0, 0x4137646e4eabeb95ull},
        {"slivers", 2, 0, 0x97f6d54f965884d7ull},
        {"glow", 4, 0, 0x4b50bf55f9a53741ull},
    };
    for (const PictureCase& c : cases) {
        test_scene::FreshScene();
        ObjectShineOn = 1;
        Lights();
        if (c.scene == "spheres") SeededSpheres(7);
        if (c.scene == "tube") OpenTube(11);
        if (c.scene == "slivers") Slivers(13);
        if (c.scene == "glow") Glow();
        EXPECT_EQ(Draw(c.shading, c.lines), c.digest) << c.scene << ", shading " << c.shading << ", lines " << c.lines;
    }
}

// The smooth drawing keeps which facets meet at which point from one drawing to the next. After
// each mesh command that changes the facets but neither their number nor their points (flat,
// smooth, flip) the picture is the one drawn with nothing kept.
// The tube is two-sided, so flipped facets stay in view with their corners in a new order.
TEST_F(ShadedCameraPicturesTest, ChangedFacetsAreSmoothedAnew) {
    const struct {
        const char* name;
        void (*command)();
    } commands[] = {
        {"flat", [] { SetSelectedFacetsFlat(1); }}, {"flip", FlipSelectedFacets},
        {"smooth", [] { SetSelectedFacetsFlat(0); }}, {"flip back", FlipSelectedFacets},
    };
    test_scene::FreshScene();
    ObjectShineOn = 1;
    Lights();
    OpenTube(11);
    const int tube = ObjectCount;
    ObjectSelected(ObjectGroup, tube) = 1;
    ObjectSubSelectionBits[tube] = 1;
    HasSubSelection = 1;
    for (int p = ObjectFirstPoint[tube] + 40; p < ObjectFirstPoint[tube] + 120; ++p) PointSelectionBits[p] |= 1;
    std::uint64_t before = Draw(4, 0);
    for (const auto& c : commands) {
        c.command();
        const std::uint64_t kept = Draw(4, 0);
        ForgetPreparedFacets();
        EXPECT_EQ(kept, Draw(4, 0)) << c.name;
        EXPECT_NE(kept, before) << c.name << " changed nothing in view";
        before = kept;
    }
    HasSubSelection = 0;
}

// The lighting's view direction: a highlight is lit towards its own point; and the direction is
// left as lighting the walk's last point left it, whether or not the last object has a highlight
// (the only use the lighting makes of it): towards the last corner of the last facet, in camera
// space. The shiny quad's first corner pixel is checked against the lighting of that corner.
TEST_F(ShadedCameraPicturesTest, HighlightsAndTheLastPointLitTakeTheirOwnViewDirection) {
    auto quad = [](double x0, double y0, double x1, double y1, double z, double tilt, float reflection) {
        const int n = AddMesh({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z + tilt}}, {{1, 3, 2}, {1, 4, 3}});
        Paint(n, 0.2, 0.15, 0.1);
        SurfaceRecordTable[n].Reflection = reflection;
        SurfaceRecordTable[n].Shininess = 0.9f;
        SurfaceRecordTable[n].SpecularR = SurfaceRecordTable[n].SpecularG = SurfaceRecordTable[n].SpecularB = 0.3f;
        ObjectRecordTable[n].Smooth = 1;
        ObjectRecordTable[n].SmoothingAngle = 60;
        return n;
    };
    for (const float lastReflection : {0.0f, 0.6f}) {
        test_scene::FreshScene();
        ObjectShineOn = 1;
        Lights();
        const int shiny = quad(-100, -80, -10, 20, 800, 0, 1.0f);
        const int last = quad(20, -30, 120, 70, 820, 30, lastReflection);
        DrawInCameraSpace(4, 0);
        const int q = ObjectFirstPoint[last] + 2;
        const double x = PointX[q], y = PointY[q], z = PointZ[q], d = std::sqrt(x * x + y * y + z * z);
        EXPECT_EQ(RayDirX, x / d) << "reflection " << lastReflection;
        EXPECT_EQ(RayDirY, y / d) << "reflection " << lastReflection;
        EXPECT_EQ(RayDirZ, z / d) << "reflection " << lastReflection;

        // The shiny quad's first corner, lit on its own with the plane's normal towards the camera.
        const int c = ObjectFirstPoint[shiny];
        const double cx = PointX[c], cy = PointY[c], cz = PointZ[c], cd = std::sqrt(cx * cx + cy * cy + cz * cz);
        const int column = static_cast<int>(std::lround(cx * FocalFactor / cz)) + ProjCenterX;
        const int row = ProjCenterY - static_cast<int>(std::lround(cy * FocalFactor / cz));
        HitObject = static_cast<std::int16_t>(shiny);
        SurfaceColorR = 0.2, SurfaceColorG = 0.15, SurfaceColorB = 0.1;
        CurrentPointX = cx, CurrentPointY = cy, CurrentPointZ = cz;
        SurfaceNormalX = 0, SurfaceNormalY = 0, SurfaceNormalZ = -1;
        RayDirX = cx / cd, RayDirY = cy / cd, RayDirZ = cz / cd;
        ShadeFacetWith(GatherViewLights(), ViewSurfaceOf(HitObject));
        const double expected[3] = {ResultColorR * 255, ResultColorG * 255, ResultColorB * 255};
        RayDirX = 0, RayDirY = 0, RayDirZ = 1;  // the view's centre: its highlight is another
        ShadeFacetWith(GatherViewLights(), ViewSurfaceOf(HitObject));
        ASSERT_GT(std::fabs(ResultColorG * 255 - expected[1]), 8) << "the corner's highlight follows its direction";
        ASSERT_TRUE(column >= 0 && column < W && row >= 0 && row < H) << column << ", " << row;
        const std::size_t at = 3 * (static_cast<std::size_t>(row) * W + static_cast<std::size_t>(column));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(View().ColorBuffer[at + k], expected[k], 1.0) << "channel " << k;

        BackToWorld();
    }
}

}  // namespace
}  // namespace camera_test
