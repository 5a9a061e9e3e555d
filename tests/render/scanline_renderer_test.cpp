// The scan-line renderer over small camera-space scenes: who covers a pixel and at what depth
// (read from the object-id and depth buffers, so the figures hold whatever the lighting gives),
// the one-unit depth test, transparent points kept from the layers, the rows above, between and
// below the objects, the stop after a row and the active list's visits. Focal factor 128 about
// pixel (80, 60): at depth 128 a pixel is one unit wide, and every depth used is exact in binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "../raytrace/lighting_fixture.h"
#include "../raytrace/ray_scene_fixture.h"
#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "model/builtin_tables.h"
#include "render/pixel_layers.h"
#include "render/scanline_renderer.h"
#include "render/scanline_state.h"
#include "shading/picture_blocks.h"
#include "shading/shading_tables.h"
#include "row_tables_fixture.h"
#include "seeded_bitmap_layer.h"

namespace {

using ray_geometry_test::RayScene;

// The render's thread count for one scope (QUORVANE_RENDER_THREADS), put back afterwards.
class RenderThreads {
public:
    explicit RenderThreads(int count) {
        if (const char* old = std::getenv("QUORVANE_RENDER_THREADS")) old_ = old, had_ = true;
        setenv("QUORVANE_RENDER_THREADS", std::to_string(count).c_str(), 1);
    }
    ~RenderThreads() {
        if (had_)
            setenv("QUORVANE_RENDER_THREADS", old_.c_str(), 1);
        else
            unsetenv("QUORVANE_RENDER_THREADS");
    }

private:
    std::string old_;
    bool had_ = false;
};

constexpr int kWidth = ray_geometry_test::Width, kHeight = ray_geometry_test::Height;
constexpr double kFocal = 128;
constexpr std::uint8_t kCleared = 7;
constexpr std::array<int, 3> kBackground{40, 80, 120};

enum class Variant { Vertex, PerPixel };
const char* Name(Variant v) { return v == Variant::Vertex ? "per facet" : "per pixel"; }
constexpr Variant kVariants[] = {Variant::Vertex, Variant::PerPixel};

class ScanlineRenderTest : public RayScene {
protected:
    void SetUp() override {
        RayScene::SetUp();
        SetUpEmptyRow(kWidth, kHeight);
        DepthBufferNeeded = 255, ObjectIdBufferNeeded = 255;
        FocalFactor = kFocal;
        ViewHalfWidthRatio = 80 / kFocal, ViewHalfHeightRatio = 60 / kFocal;
        ShadeMode = 1, ShadeConstReal = 0;
        ReflectionOn = 0, TransparentOn = 0;
        std::fill(ImageBuffer.begin(), ImageBuffer.end(), kCleared);
        ObjectIdBuffer.Fill(0);
        // A colour range of one colour: every background pixel is (40, 80, 120).
        BackgroundType = 0;
        BackgroundColorMap = {};
        BackgroundColorMap.Entries[0] = {2, 40, 80, 120};
        BackgroundColorMap.Entries[1] = {100, 40, 80, 120};
        ScanlineFacetVisitHook = nullptr;
    }
    void TearDown() override {
        ScanlineFacetVisitHook = nullptr;
        CancelMark.clear();
        RenderFlags.assign(2, 0);
        BackgroundColorMap = {};
        BackgroundType = 0;
        TransparentOn = 0;
        ShadeMode = 0;
    }

    static void Render(Variant v) {
        ShadeConstReal = v == Variant::Vertex ? 0 : 1;
        PrepareSceneForRender();
        if (v == Variant::Vertex)
            RenderScanlines();
        else
            RenderScanlinesPerPixel();
    }
    static std::array<int, 3> PixelColour(int c, int r) { return {Pixel(c, r, 0), Pixel(c, r, 1), Pixel(c, r, 2)}; }
    static bool Cleared(int c, int r) { return PixelColour(c, r) == std::array<int, 3>{kCleared, kCleared, kCleared}; }
    // Distance of the point at camera depth z seen through pixel (c, r).
    static double DistanceAt(int c, int r, double z) {
        const double dx = c - 80.0, dy = 60.0 - r;
        return std::sqrt(dx * dx + dy * dy + kFocal * kFocal) * z / kFocal;
    }
    // Picture row of the height y at depth z.
    static double RowOf(double y, double z) { return 60 - y * kFocal / z; }
    static int Plane(double x0, double x1, double y0, double y1, double z) {
        const int n = test_scene::AddObject({{x0, y0, z}, {x0, y1, z}, {x1, y0, z}, {x1, y1, z}},
                                            {{1, 2, 3}, {4, 3, 2}}, KindPlane);
        ObjectFrustumCode[n] = 1;
        return n;
    }
};

// Who covers the middle pixel when a second surface is drawn over a first at the depth given:
// it must lie at least one unit nearer, a plane only strictly nearer.
TEST_F(ScanlineRenderTest, DepthTestKeepsTheFirstUnlessOneUnitNearer) {
    const struct {
        const char* what;
        double nearer;  // how much nearer than the first surface at depth 128
        bool plane;
        bool secondWins;
    } cases[] = {
        {"coplanar: the first visited keeps the column", 0, false, false},
        {"half a unit nearer", 0.5, false, false},
        {"just under a unit nearer", 0.9375, false, false},
        {"one unit nearer", 1, false, true},
        {"two units nearer", 2, false, true},
        {"a plane at the same depth", 0, true, false},
        {"a plane half a unit nearer", 0.5, true, true},
        {"a plane one unit farther", -1, true, false},
    };
    for (Variant v : kVariants) {
        for (const auto& c : cases) {
            SetUp();
            // The first surface starts higher up, so it is visited first on every shared row.
            const int first = Square(-30, 30, -30, 30, 128);
            const double z = 128 - c.nearer;
            const int second = c.plane ? Plane(-10, 10, -10, 10, z) : Square(-10, 10, -10, 10, z);
            Render(v);
            const int winner = c.secondWins ? second : first;
            const double depth = c.secondWins ? z : 128;
            EXPECT_EQ(ObjectIdBuffer(80, 60), winner) << Name(v) << ": " << c.what;
            EXPECT_EQ(DepthBuffer(80, 60), std::lround(DistanceAt(80, 60, depth))) << Name(v) << ": " << c.what;
            EXPECT_EQ(ObjectIdBuffer(62, 60), first) << Name(v) << ": " << c.what << ", outside the second";
            EXPECT_EQ(DepthBuffer(62, 60), std::lround(DistanceAt(62, 60, 128))) << Name(v) << ": " << c.what;
        }
    }
}

// A transparent square drawn after an opaque one, both reaching row 90 (the last rendered row,
// whose buffers stay after the render): only a point at least one unit in front becomes a layer.
TEST_F(ScanlineRenderTest, TransparentPointsBehindOrTooCloseNeverReachTheLayers) {
    const struct {
        const char* what;
        double z;  // the transparent square's depth; the opaque one lies at 128
        bool layered;
    } cases[] = {
        {"behind the opaque point", 140, false}, {"at its depth", 128, false}, {"half a unit in front", 127.5, false},
        {"one unit in front", 127, true},        {"well in front", 100, true},
    };
    const RenderThreads one(1);  // the buffers of the last row are the rendering thread's
    for (Variant v : kVariants) {
        for (const auto& c : cases) {
            SetUp();
            TransparentOn = 1;
            const int opaque = Square(-30, 30, -30, 30, 128);  // rows 30..90
            // Bottom edge on row 90 at any depth; top edge on row 60, so visited after the opaque.
            const double y0 = -30 * c.z / 128;
            const int glass = Square(-10 * c.z / 128, 10 * c.z / 128, y0, 0, c.z);
            Glass(glass, 0.5, 1);
            Render(v);
            ASSERT_EQ(ObjectsBottomRow, 90) << c.what;
            EXPECT_EQ(RowColumnCoverage[80], c.layered ? 3 : 1) << Name(v) << ": " << c.what;
            EXPECT_EQ(PixelLayerCount[80], c.layered ? 1 : 0) << Name(v) << ": " << c.what;
            EXPECT_EQ(ObjectIdBuffer(80, 75), c.layered ? glass : opaque) << Name(v) << ": " << c.what;
        }
    }
}

// Every row of the picture is written: background above, between, beside and below the objects,
// whatever the facets leave for the row loop.
TEST_F(ScanlineRenderTest, BackgroundFillsEveryRowTheFacetsLeave) {
    const struct {
        const char* what;
        std::function<void()> scene;
    } cases[] = {
        {"no facet at all", [] {}},
        {"every facet clipped away",
         [] {
             // An object crossing the view whose facets all lie left of it.
             const int n = Square(-500, -300, -20, 20, 128);
             ObjectFrustumCode[n] = 9;
         }},
        {"a square, background beside it", [] { Square(-20, 20, -20, 20, 128); }},
        {"two squares with untouched rows between",
         [] {
             Square(-20, 20, 10, 40, 128);
             Square(-20, 20, -40, -10, 128);
         }},
    };
    for (Variant v : kVariants) {
        for (const auto& c : cases) {
            SetUp();
            RenderFlags[0] = 1;
            c.scene();
            Render(v);
            int background = 0, covered = 0, cleared = 0;
            for (int r = 0; r < kHeight; ++r)
                for (int col = 0; col < kWidth; ++col) {
                    if (ObjectIdBuffer(col, r) != 0)
                        ++covered;
                    else if (PixelColour(col, r) == kBackground)
                        ++background;
                    else
                        ++cleared;
                }
            EXPECT_EQ(cleared, 0) << Name(v) << ": " << c.what;
            EXPECT_EQ(background + covered, kWidth * kHeight) << Name(v) << ": " << c.what;
        }
    }
}

TEST_F(ScanlineRenderTest, WithoutTheBackgroundOnlyCoveredPixelsChange) {
    for (Variant v : kVariants) {
        SetUp();
        const int n = Square(-20, 20, -20, 20, 128);  // columns 60..100, rows 40..80
        Render(v);
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c) {
                const bool inside = c >= 60 && c <= 100 && r >= 40 && r <= 80;
                ASSERT_EQ(ObjectIdBuffer(c, r), inside ? n : 0) << Name(v) << " " << c << "," << r;
                if (!inside) {
                    ASSERT_TRUE(Cleared(c, r)) << Name(v) << " " << c << "," << r;
                }
            }
        EXPECT_EQ(ObjectsTopRow, 40);
        EXPECT_EQ(ObjectsBottomRow, 80);
        EXPECT_EQ(ObjectsLeftColumn, 60);
        EXPECT_EQ(ObjectsRightColumn, 100);
    }
}

// A stop asked for while row 10 is drawn: that row is finished, the rows below stay as they
// were (no lower background), and the rows above were background. (One thread: the stop is asked
// for from inside the row walk.)
TEST_F(ScanlineRenderTest, StopDuringARowFinishesItAndLeavesTheRest) {
    const RenderThreads one(1);
    for (Variant v : kVariants) {
        SetUp();
        RenderFlags[0] = 1;
        Square(-20, 20, -20, 55, 128);  // rows 5..80
        ScanlineFacetVisitHook = [](std::int32_t, int row) {
            if (row == 10) CancelMark = "Q";
        };
        Render(v);
        for (int r = 0; r < kHeight; ++r) {
            const bool drawn = r <= 10;
            EXPECT_EQ(Cleared(0, r), !drawn) << Name(v) << " row " << r << ", left of the square";
            EXPECT_EQ(Cleared(80, r), !drawn) << Name(v) << " row " << r << ", inside the square";
            if (r < 5) {
                EXPECT_EQ(PixelColour(80, r), kBackground) << Name(v) << " row " << r;
            }
        }
    }
}

// Video fields: in the first field with even rows dominant, odd rows belong to the other pass and
// are left as they were, unless the object ids are needed, when they are drawn for the ids
// without the background.
TEST_F(ScanlineRenderTest, RowsOfTheOtherFieldAreSkippedUnlessIdsAreNeeded) {
    for (Variant v : kVariants) {
        for (const bool ids : {false, true}) {
            SetUp();
            RenderFlags[0] = 1;
            FieldRenderingActive = 255, FieldDominance = 0, RenderedFrameCount = 0;
            CurrentFrame = 1, AnimEndFrame = 5;
            ObjectIdBufferNeeded = ids ? 255 : 0;
            const int n = Square(-20, 20, -20, 20, 128);  // rows 40..80
            Render(v);
            FieldRenderingActive = 0, CurrentFrame = 0, AnimEndFrame = 0;
            const std::string what = std::string(Name(v)) + (ids ? ", ids needed" : "");
            for (int r = 40; r <= 80; ++r) {
                const bool otherField = r % 2 != 0;
                EXPECT_EQ(Cleared(40, r), otherField) << what << " row " << r << ", beside the square";
                EXPECT_EQ(Cleared(80, r), otherField && !ids) << what << " row " << r << ", on the square";
                if (ids) {
                    EXPECT_EQ(ObjectIdBuffer(80, r), n) << what << " row " << r;
                }
            }
            EXPECT_EQ(PixelColour(80, 20), kBackground) << what << ": the rows above are background";
        }
    }
}

// Squares at staggered rows: a facet is visited while it covers the row, once more to leave the
// list, and never again.
TEST_F(ScanlineRenderTest, ActiveListDropsFacetsBelowTheirLastRow) {
    static std::map<std::int32_t, int> lastVisit;
    static std::mutex visits;  // rows are walked on several threads
    for (Variant v : kVariants) {
        SetUp();
        lastVisit.clear();
        std::map<std::int32_t, int> lastRow;
        for (int k = 0; k < 6; ++k) {
            const double top = 50 - 16 * k, bottom = top - 8;  // rows 10 + 16k .. 18 + 16k
            const int n = Square(-40 + 12 * k, -30 + 12 * k, bottom, top, 128);
            for (int f = ObjectFirstFacet[n]; f <= ObjectLastFacet[n]; ++f)
                lastRow[f] = static_cast<int>(std::lround(RowOf(bottom, 128)));
        }
        ScanlineFacetVisitHook = [](std::int32_t f, int row) {
            const std::lock_guard<std::mutex> lock(visits);
            lastVisit[f] = std::max(lastVisit[f], row);
        };
        Render(v);
        ASSERT_EQ(lastVisit.size(), lastRow.size());
        for (const auto& [f, row] : lastRow) EXPECT_LE(lastVisit[f], row + 1) << Name(v) << " facet " << f;
    }
}

// Large triangles each reaching over the view's edges at its own depth, turned at random: every
// one is clipped into a polygon of four to seven vertices, more than seven coordinates a facet.
TEST_F(ScanlineRenderTest, FacetsAllCrossingTheViewEdgesAreClippedAndDrawn) {
    for (Variant v : kVariants) {
        SetUp();
        RenderFlags[0] = 1;
        std::mt19937 random(45);
        std::uniform_real_distribution<double> turn(0, 2 * M_PI);
        constexpr int kFacets = 60;
        std::vector<test_scene::Point> points;
        std::vector<test_scene::Facet> facets;
        for (int k = 0; k < kFacets; ++k) {
            const double z = 256 + 4 * k, a = turn(random), radius = 1.7 * 100 * z / kFocal;
            for (int i = 0; i < 3; ++i) {
                const double t = a - i * 2 * M_PI / 3;  // clockwise on screen: facing the camera
                points.push_back({radius * std::cos(t), radius * std::sin(t), z});
            }
            facets.push_back({3 * k + 1, 3 * k + 2, 3 * k + 3});
        }
        const int n = test_scene::AddObject(points, facets);
        Colour(n, 1, 0, 0);
        PlaceBox(n, {-1000, 1000, 250}, {2000, 0, 0}, {0, -2000, 0}, {0, 0, 300}, {0, 0, 380}, 9);
        Render(v);
        EXPECT_GT(ProjectedVertexStore.size(), 7u * kFacets) << Name(v);
        // The nearest triangle covers the middle (its inner circle reaches 0.85 of the half diagonal).
        EXPECT_EQ(ObjectIdBuffer(80, 60), n) << Name(v);
        EXPECT_EQ(DepthBuffer(80, 60), 256) << Name(v);
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c) ASSERT_FALSE(Cleared(c, r)) << Name(v) << " " << c << "," << r;
    }
}

// Lit scenes: one white parallel light shining from the camera's side, slanted (the unit
// normal facing the camera takes 0.8 of it). Two ways of drawing the same surface must give the
// same pixels whatever the lighting's terms are.
class LitScanlineTest : public ScanlineRenderTest {
protected:
    void SetUp() override {
        ScanlineRenderTest::SetUp();
        FillSoftShadowSamples();
        ShadowFilterColor.Dim(10, 2);
        ShadowOn = 0, SoftShadowOn = 0, ObjectShineOn = 0, ObjectTextureOn = 0;
        PhotonMapsActive = 0, PhotonMapIllumination = 0, CausticPhotonMapOn = 0;
        ObjectInterpolationOn = 1;
    }
    void TearDown() override {
        LightCount = 0;
        ObjectInterpolationOn = 0, ObjectTextureOn = 0;
        ScanlineRenderTest::TearDown();
    }
    static void AddLight() {
        LightCount = 0, LuminousObjectCount = 0;
        const int light = MaxObjects;
        lighting_test::ListLight(light, 1, lighting_test::White);
        const double d[3] = {0.6, 0, 0.8};
        for (int a = 0; a < 3; ++a) LightDirectionCamera(light, a) = d[a], LightPosition(light, a) = -1000 * d[a];
    }
    using Picture = std::vector<std::uint8_t>;
    // The picture of a square (columns 60..100, rows 40..80) made by `scene`, rendered by the
    // variant; `afterPreparation` may change what the scene preparation left.
    static Picture RenderSquare(
        Variant v, const std::function<void()>& scene, const std::function<void()>& afterPreparation = [] {}) {
        std::fill(ImageBuffer.begin(), ImageBuffer.end(), kCleared);
        test_scene::FreshScene();
        DimWorkTables();
        FillCellTables();
        AddLight();
        scene();
        ShadeConstReal = v == Variant::Vertex ? 0 : 1;
        PrepareSceneForRender();
        afterPreparation();
        if (v == Variant::Vertex)
            RenderScanlines();
        else
            RenderScanlinesPerPixel();
        return ImageBuffer;
    }
    static void ExpectSamePixels(const Picture& got, const Picture& want, const std::string& what) {
        ASSERT_EQ(got.size(), want.size());
        int lit = 0;
        for (int r = 40; r <= 80; ++r)
            for (int c = 60; c <= 100; ++c) {
                const std::size_t at = (static_cast<std::size_t>(r) * kWidth + c) * 3;
                for (int k = 0; k < 3; ++k) ASSERT_EQ(got[at + k], want[at + k]) << what << " at " << c << "," << r;
                lit += want[at] > 40 ? 1 : 0;
            }
        EXPECT_GT(lit, 1000) << what << ": the reference is lit";
    }
    static int Grey(bool facingAway) {
        const int n = Square(-20, 20, -20, 20, 128, facingAway);
        Colour(n, 0.8, 0.8, 0.8);
        return n;
    }
};

TEST_F(LitScanlineTest, SmoothFacetWithoutCornerNormalsIsLitWithItsFacetNormal) {
    for (Variant v : kVariants) {
        const Picture flat = RenderSquare(v, [] { Grey(false); });
        const Picture smooth = RenderSquare(
            v, [] { ObjectRecordTable[Grey(false)].Smooth = 1; },
            [] {
                for (auto* t : {&FacetCornerNormalAX, &FacetCornerNormalAY, &FacetCornerNormalAZ, &FacetCornerNormalBX,
                                &FacetCornerNormalBY, &FacetCornerNormalBZ, &FacetCornerNormalCX, &FacetCornerNormalCY,
                                &FacetCornerNormalCZ})
                    std::fill(t->begin(), t->end(), 0.0);
                MarkCornerNormalsWritten();
            });
        ExpectSamePixels(smooth, flat, Name(v));
    }
}

TEST_F(LitScanlineTest, TwoSidedSurfaceSeenFromBehindIsLitLikeItsFront) {
    for (Variant v : kVariants) {
        for (const bool smooth : {false, true}) {
            const std::string what = std::string(Name(v)) + (smooth ? ", smooth" : ", flat");
            const Picture front = RenderSquare(v, [smooth] { ObjectRecordTable[Grey(false)].Smooth = smooth; });
            const Picture back = RenderSquare(v, [smooth] {
                const int n = Grey(true);
                ObjectTwoSided[n] = true;
                ObjectRecordTable[n].Smooth = smooth;
            });
            ExpectSamePixels(back, front, what);
        }
    }
}

// A white spot 40 in front of the square (depth 128, one unit a pixel), aimed at it with a cone of
// 60 degrees whose inner part reaches (1 - 0.25) x 30 = 22.5 degrees off its axis: each pixel
// shaded on its own gets the share of the spot's light worked out at its point.
TEST_F(LitScanlineTest, SoftEdgedSpotLightsItsInnerConeFullyAndLessTowardsItsRim) {
    const ray_geometry_test::V spot{0, 0, 88}, axis{0, 0, 1};
    const Picture picture = RenderSquare(Variant::PerPixel, [&] {
        Grey(false);
        LightCount = 0;
        const int light = MaxObjects;
        lighting_test::ListLight(light, 3, lighting_test::White);
        for (int a = 0; a < 3; ++a) LightPosition(light, a) = spot[a], LightDirectionCamera(light, a) = axis[a];
        SpotAngle[light] = 60;
        LightRecordTable[light].SpotInterpolation = 0.25f;
    });
    int inner = 0, rim = 0;
    for (int r = 41; r <= 79; ++r)
        for (int c = 61; c <= 99; ++c) {
            double offAxis = 0;
            const double w =
                lighting_test::SpotShare(spot, axis, 60, 0.25, {c - 80.0, 60.0 - r, 128}, {0, 0, -1}, offAxis);
            const int want = static_cast<int>(std::nearbyint(255 * 0.8 * w));
            const std::size_t at = (static_cast<std::size_t>(r) * kWidth + c) * 3;
            for (int k = 0; k < 3; ++k) ASSERT_NEAR(picture[at + k], want, 1) << c << "," << r << " channel " << k;
            inner += offAxis > 8 && offAxis < 22;
            rim += offAxis > 23 && offAxis < 29;
        }
    EXPECT_GT(inner, 200);
    EXPECT_GT(rim, 200);
}

// A rough texture changes the normal in texture space and turns it back: on a two-sided surface
// seen from behind the turned normal must still face the camera, as on the same surface facing it.
TEST_F(LitScanlineTest, RoughTextureKeepsTheReversalOfABackFacet) {
    for (const bool smooth : {false, true}) {
        auto rough = [smooth](bool facingAway) {
            ObjectTextureOn = 1;
            const int n = Grey(facingAway);
            ObjectTwoSided[n] = true;
            ObjectRecordTable[n].Smooth = smooth;
            TextureOn[n] = 1;
            TextureScale[n] = 1;
            SurfaceRecordTable[n].Roughness = 0.4f;
            for (int a = 0; a < 3; ++a) TextureLayerFrames(0, n, a + 1, a) = 1;  // texture axes = camera axes
            FillRandomTables();
            for (int i = 0; i <= 255; ++i) ObjectRandomTable(n, i) = static_cast<float>((i * 37 % 256) / 255.0);
        };
        const std::string what = smooth ? "smooth" : "flat";
        const Picture front = RenderSquare(Variant::PerPixel, [&] { rough(false); });
        const Picture back = RenderSquare(Variant::PerPixel, [&] { rough(true); });
        ExpectSamePixels(back, front, "rough back facet, " + what);
        const Picture plain =
            RenderSquare(Variant::PerPixel, [smooth] { ObjectRecordTable[Grey(false)].Smooth = smooth; });
        EXPECT_NE(front, plain) << what << ": the roughness changes the light";
    }
}

// The per-pixel render also lists the back facets of textured transparent objects (here with a
// texture of scale 0, which leaves the shading alone): a flat one is lit from its back, like the
// same surface turned to face the camera.
TEST_F(LitScanlineTest, TransparentFlatBackFacetIsLitFromBehindPerPixel) {
    auto glass = [](bool facingAway) {
        TransparentOn = 1;
        ObjectTextureOn = 1;
        const int n = Grey(facingAway);
        Glass(n, 0.5, 1);
        TextureOn[n] = 1;
        TextureScale[n] = 0;
        ObjectRecordTable[n].Smooth = 0;
    };
    const Picture front = RenderSquare(Variant::PerPixel, [&] { glass(false); });
    const Picture back = RenderSquare(Variant::PerPixel, [&] { glass(true); });
    ExpectSamePixels(back, front, "transparent back facet");
}

// ---- Rows on several threads ----

// Squares and triangles at seeded places, depths and colours, some of them smooth, two-sided or
// turned away; every fourth one glass while transparency renders.
void SeededObjects(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> at(-70, 70), size(4, 40), depth(60, 300), unit(0, 1);
    for (int k = 0; k < count; ++k) {
        const double z = depth(random), x = at(random) * z / 128, y = at(random) * z / 128;
        const double w = size(random) * z / 128, h = size(random) * z / 128;
        const bool away = unit(random) < 0.3;
        const int n = unit(random) < 0.5 ? RayScene::Square(x, x + w, y, y + h, z, away)
                                         : test_scene::AddObject({{x, y, z}, {x + w, y + h / 2, z + 20 * unit(random)},
                                                                  {x, y + h, z - 20 * unit(random)}},
                                                                 {{1, 2, 3}}, KindMesh);
        RayScene::Colour(n, unit(random), unit(random), unit(random));
        ObjectRecordTable[n].Smooth = unit(random) < 0.5;
        ObjectTwoSided[n] = unit(random) < 0.5;
        if (k % 4 == 3) RayScene::Glass(n, 0.3 + 0.6 * unit(random), 1);
    }
}

// Every object gets a procedural texture.
void TextureOnEveryObject() {
    ObjectTextureOn = 1;
    FillRandomTables();
    for (int n = 1; n <= ObjectCount; ++n) {
        TextureOn[n] = 1, TextureScale[n] = 1;
        for (int a = 0; a < 3; ++a) TextureLayerFrames(0, n, a + 1, a) = 1;
        for (int i = 0; i <= 255; ++i) ObjectRandomTable(n, i) = static_cast<float>((i * 37 % 256) / 255.0);
    }
}

// A spot light at the camera shining along the view with a soft edge, in place of the parallel
// light; volumetric, which the scan-line renderer does not draw.
void SpotAtTheCamera() {
    LightCount = 0;
    const int light = MaxObjects;
    lighting_test::ListLight(light, 3, lighting_test::White);
    const double at[3] = {0, 40, -20}, axis[3] = {0, -0.2, 0.98};
    for (int a = 0; a < 3; ++a) LightPosition(light, a) = at[a], LightDirectionCamera(light, a) = axis[a];
    SpotAngle[light] = 50;
    LightRecordTable[light].SpotInterpolation = 0.5f;
    LightRecordTable[light].Volumetric = 1;
    VolumetricSpotlightOn = 1;
}

// Every object gets a colour layer of a seeded 8 x 8 picture.
void BitmapLayerOnEveryObject(unsigned seed) {
    for (int n = 1; n <= ObjectCount; ++n) SeededBitmapLayer(n, seed + static_cast<unsigned>(n), 7);
}

struct RenderedState {
    std::vector<std::uint8_t> picture;
    std::vector<std::int32_t> depth;
    std::vector<std::int16_t> ids;
    std::array<int, 4> extents{};
};

class ScanlineThreadsTest : public LitScanlineTest {
protected:
    // The scene made by `scene` rendered by the variant on `threads` threads.
    static RenderedState RenderOn(int threads, Variant v, const std::function<void()>& scene) {
        const RenderThreads count(threads);
        DepthBuffer.Fill(0);
        ObjectIdBuffer.Fill(0);
        RenderedState s;
        s.picture = RenderSquare(v, scene);
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c) s.depth.push_back(DepthBuffer(c, r)), s.ids.push_back(ObjectIdBuffer(c, r));
        s.extents = {ObjectsTopRow, ObjectsBottomRow, ObjectsLeftColumn, ObjectsRightColumn};
        for (int n = 1; n <= ObjectCount; ++n)
            if (SurfaceRecordTable[n].BitmapLayerCount > 0) DropSeededBitmapLayer(n);
        return s;
    }
    static int DifferingPixels(const RenderedState& a, const RenderedState& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.picture.size(); i += 3)
            n += !std::equal(a.picture.begin() + i, a.picture.begin() + i + 3, b.picture.begin() + i);
        return n;
    }
};

// Every scene gives the same bytes, depths, object ids and extents on four threads as on one.
TEST_F(ScanlineThreadsTest, FourThreadsDrawTheSamePictureAsOne) {
    const struct {
        const char* what;
        std::function<void()> scene;
    } scenes[] = {
        {"seeded opaque objects", [] { SeededObjects(11, 60); }},
        {"seeded objects with glass layers",
         [] {
             TransparentOn = 1;
             SeededObjects(12, 60);
         }},
        {"behind a background",
         [] {
             RenderFlags[0] = 1;
             SeededObjects(13, 30);
         }},
        {"textured, rough",
         [] {
             SeededObjects(14, 30);
             TextureOnEveryObject();
             for (int n = 1; n <= ObjectCount; ++n) SurfaceRecordTable[n].Roughness = 0.4f;
         }},
        {"in atmospheric fog",
         [] {
             RenderFlags[0] = 1;
             AtmosphericFogActive = 255, AtmosphereFogDensity = 0.15, AtmosphereFogGroundHeight = 0;
             AtmosphereFogHeight = 6000, AtmosphereDensity = 0.05;
             FogColorR = FogColorG = FogColorB = 0.9;
             SeededObjects(15, 30);
         }},
        {"one field of a video frame",
         [] {
             FieldRenderingActive = 255, FieldDominance = 0, RenderedFrameCount = 0;
             CurrentFrame = 1, AnimEndFrame = 5, ObjectIdBufferNeeded = 0;
             SeededObjects(16, 30);
         }},
        {"one field, the other's rows drawn whole for the depth of field",
         [] {
             FieldRenderingActive = 255, FieldDominance = 0, RenderedFrameCount = 0;
             CurrentFrame = 1, AnimEndFrame = 5, DepthOfFocusOn = 1;
             SeededObjects(18, 30);
         }},
        {"one field, the other's rows drawn for the object ids",
         [] {
             FieldRenderingActive = 255, FieldDominance = 0, RenderedFrameCount = 0;
             CurrentFrame = 1, AnimEndFrame = 5;
             SeededObjects(17, 30);
         }},
        {"one field, the other's rows drawn for the object ids, with shadows, glass and a background",
         [] {
             FieldRenderingActive = 255, FieldDominance = 1, RenderedFrameCount = 0;
             CurrentFrame = 2, AnimEndFrame = 5;
             ShadowOn = 1, TransparentOn = 1, RenderFlags[0] = 1;
             SeededObjects(19, 80);
         }},
        {"a volumetric spot light in atmospheric fog",
         [] {
             SpotAtTheCamera();
             RenderFlags[0] = 1;
             AtmosphericFogActive = 255, AtmosphereFogDensity = 0.15, AtmosphereFogGroundHeight = 0;
             AtmosphereFogHeight = 6000, AtmosphereDensity = 0.05;
             FogColorR = FogColorG = FogColorB = 0.9;
             SeededObjects(20, 40);
         }},
        {"a motion-blur sub-frame of textures in moving water waves",
         [] {
             MotionBlurActive = 255, MotionBlurInbetweens = 3, CurrentFrame = 6;
             SeededObjects(21, 40);
             TextureOnEveryObject();
             for (int n = 1; n <= ObjectCount; ++n) WaveRecordTable[n] = {0.5f, 2, 0.3f, 40, 1, 1, {}};
         }},
        {"bitmap layers",
         [] {
             ObjectTextureOn = 1;
             SeededObjects(22, 40);
             BitmapLayerOnEveryObject(22);
         }},
    };
    for (Variant v : kVariants) {
        for (const auto& s : scenes) {
            const std::string what = std::string(Name(v)) + ", " + s.what;
            const RenderedState one = RenderOn(1, v, s.scene);
            const RenderedState four = RenderOn(4, v, s.scene);
            FieldRenderingActive = 0, CurrentFrame = 0, AnimEndFrame = 0, AtmosphericFogActive = 0;
            RenderFlags[0] = 0, TransparentOn = 0, ObjectTextureOn = 0, DepthOfFocusOn = 0;
            ObjectIdBufferNeeded = 255, ShadowOn = 0, MotionBlurActive = 0, VolumetricSpotlightOn = 0;
            EXPECT_EQ(DifferingPixels(four, one), 0) << what;
            EXPECT_TRUE(four.picture == one.picture) << what;
            EXPECT_TRUE(four.depth == one.depth) << what;
            EXPECT_TRUE(four.ids == one.ids) << what;
            EXPECT_EQ(four.extents, one.extents) << what;
            EXPECT_GT(kWidth * kHeight * 3 - std::count(one.picture.begin(), one.picture.end(), kCleared), 3000)
                << what << ": the objects are drawn";
        }
    }
}

// A field render that needs the object ids draws the other field's rows for the ids, with
// shadows, reflection, transparency and the background switched off for those rows: the rows of
// the field itself are drawn as when the ids are not needed, on one thread and on four.
TEST_F(ScanlineThreadsTest, RowsDrawnForTheIdsLeaveTheFieldsOwnRowsAsTheyAre) {
    const auto field = [](bool ids) {
        return [ids] {
            FieldRenderingActive = 255, FieldDominance = 0, RenderedFrameCount = 0;
            CurrentFrame = 1, AnimEndFrame = 5, ObjectIdBufferNeeded = ids ? 255 : 0;
            ShadowOn = 1, TransparentOn = 1, RenderFlags[0] = 1;
            SeededObjects(23, 80);
        };
    };
    for (Variant v : kVariants) {
        for (const int threads : {1, 4}) {
            const std::string what = std::string(Name(v)) + ", " + std::to_string(threads) + " threads";
            const RenderedState without = RenderOn(threads, v, field(false));
            const RenderedState with = RenderOn(threads, v, field(true));
            FieldRenderingActive = 0, CurrentFrame = 0, AnimEndFrame = 0, ObjectIdBufferNeeded = 255;
            ShadowOn = 0, TransparentOn = 0, RenderFlags[0] = 0;
            int fieldRows = 0, idRows = 0;
            for (int r = 0; r < kHeight; ++r) {
                const auto row = [r](const RenderedState& s) {
                    const auto at = s.picture.begin() + static_cast<std::ptrdiff_t>(r) * kWidth * 3;
                    return std::vector<std::uint8_t>(at, at + kWidth * 3);
                };
                if (r % 2 == 0) {
                    EXPECT_EQ(row(with), row(without)) << what << ", row " << r;
                    fieldRows += row(with) != std::vector<std::uint8_t>(kWidth * 3, kCleared);
                } else {
                    idRows += std::any_of(with.ids.begin() + r * kWidth, with.ids.begin() + (r + 1) * kWidth,
                                          [](std::int16_t id) { return id != 0; });
                }
            }
            EXPECT_GT(fieldRows, kHeight / 3) << what;
            EXPECT_GT(idRows, kHeight / 4) << what << ": the other field's rows have their ids";
        }
    }
}

}  // namespace
