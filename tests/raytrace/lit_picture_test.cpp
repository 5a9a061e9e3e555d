// Lit and shadowed ray-traced pictures of 160 x 120 pixels, checked pixel by pixel against the
// lighting worked out independently: a sphere under a parallel light, and a sphere throwing its
// hard and soft shadow onto a floor under a point light.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "lighting_fixture.h"
#include "model/builtin_tables.h"
#include "ray_scene_fixture.h"
#include "raytrace/illumination.h"
#include "raytrace/ray_counters.h"

namespace ray_geometry_test {
namespace {

double Dot(V a, V b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V Sub(V a, V b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V Scale(double k, V a) { return {k * a[0], k * a[1], k * a[2]}; }
double Length(V a) { return std::sqrt(Dot(a, a)); }

// Distance along the unit ray d from the origin to the sphere (c, r), or -1 for a miss.
double SphereHit(V d, V c, double r) {
    const double b = Dot(c, d), disc = b * b - Dot(c, c) + r * r;
    return b > 0 && disc >= 0 ? b - std::sqrt(disc) : -1;
}
// Distance from c to the segment from p to q.
double SegmentDistance(V p, V q, V c) {
    const V s = Sub(q, p);
    const double t = std::clamp(Dot(Sub(c, p), s) / Dot(s, s), 0.0, 1.0);
    return Length(Sub(c, Sub(p, Scale(-t, s))));
}
// A lit colour channel as a pixel byte: limited to 1, then rounded.
int Byte(double v) { return static_cast<int>(std::nearbyint(255 * std::min(v, 1.0))); }

class LitPictureTest : public RayScene {
protected:
    void SetUp() override {
        RayScene::SetUp();
        FillSoftShadowSamples();
        ShadowFilterColor.Dim(10, 2);
        ObjectShineOn = 0, SoftShadowOn = 0, ShadowOn = 0;
        LightCount = 0;
    }
    // Light object o (a slot no scene object reaches) of the kind, white, switched on and listed.
    static int AddWhiteLight(int o, int kind) {
        lighting_test::ListLight(o, kind, {1, 1, 1});
        return o;
    }
};

TEST_F(LitPictureTest, SphereUnderAParallelLightAlongTheViewAxis) {
    const V centre{0, 0, 50};
    const double r = 10;
    const double colour[3] = {0.8, 0.4, 0.2};
    const int sphere = Sphere(centre, r);
    Colour(sphere, colour[0], colour[1], colour[2]);
    const int sun = AddWhiteLight(4999, 1);
    LightDirectionCamera(sun, 0) = 0, LightDirectionCamera(sun, 1) = 0, LightDirectionCamera(sun, 2) = 1;
    Render();

    EXPECT_EQ(Pixel(80, 60, 0), 204);
    EXPECT_EQ(Pixel(80, 60, 1), 102);
    EXPECT_EQ(Pixel(80, 60, 2), 51);
    const double silhouette = Focal * r / std::sqrt(Dot(centre, centre) - r * r);  // 20.41 pixels
    int inside = 0, outside = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const double rho = std::hypot(x - 80.0, y - 60.0);
            if (std::fabs(rho - silhouette) < 1.5) continue;
            if (rho > silhouette) {
                ++outside;
                ASSERT_EQ(ObjectIdBuffer(x, y), 0) << x << ", " << y;
                continue;
            }
            ++inside;
            ASSERT_EQ(ObjectIdBuffer(x, y), sphere) << x << ", " << y;
            const V d = PixelRay(x, y);
            const double t = SphereHit(d, centre, r);
            ASSERT_GT(t, 0) << x << ", " << y;
            const V n = Scale(1 / r, Sub(Scale(t, d), centre));
            const double cosine = -n[2];  // N . L with L = (0, 0, -1) towards the light
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(Pixel(x, y, c), Byte(colour[c] * cosine), 1) << x << ", " << y << " channel " << c;
        }
    }
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 15000);
}

// A white spot 50 above the floor y = -20, aimed straight down with a cone of 60 degrees whose
// inner part reaches (1 - 0.25) x 30 = 22.5 degrees off its axis: the floor gets the spot's whole
// light there and less and less out to 30 degrees.
TEST_F(LitPictureTest, SoftEdgedSpotLightsTheFloorInItsInnerConeAndLessTowardsItsRim) {
    const double colour[3] = {0.5, 0.7, 0.9};
    const int floor = PlaneAt(-20);
    Colour(floor, colour[0], colour[1], colour[2]);
    const V spot{0, 30, 60}, axis{0, -1, 0};
    const int light = AddWhiteLight(4999, 3);
    for (int a = 0; a < 3; ++a) LightPosition(light, a) = spot[a], LightDirectionCamera(light, a) = axis[a];
    SpotAngle[light] = 60;
    LightRecordTable[light].SpotInterpolation = 0.25f;
    Render();

    int inner = 0, rim = 0;
    for (int y = 61; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const V d = PixelRay(x, y);
            const V p = Scale(-20 / d[1], d);
            double offAxis = 0;
            const double w = lighting_test::SpotShare(spot, axis, 60, 0.25, p, {0, 1, 0}, offAxis);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(Pixel(x, y, c), Byte(colour[c] * w), 1) << x << ", " << y << " channel " << c;
            inner += offAxis > 10 && offAxis < 22;
            rim += offAxis > 23 && offAxis < 29;
        }
    EXPECT_GT(inner, 200);
    EXPECT_GT(rim, 200);
}

// A sphere of radius 5 hovering over the floor y = -20, a white point light of range 1000 straight
// above it, and an ambient light of 0.2: the floor shows only the ambient term where the sphere
// hides the light, and the ambient plus the diffuse term elsewhere.
class FloorShadowTest : public LitPictureTest {
protected:
    void SetUp() override {
        LitPictureTest::SetUp();
        ShadowOn = 1;
        ambient_ = AddWhiteLight(4998, 0);
        LightRecordTable[ambient_].ColorR = LightRecordTable[ambient_].ColorG = LightRecordTable[ambient_].ColorB =
            0.2f;
        lamp_ = AddWhiteLight(4999, 2);
        for (int a = 0; a < 3; ++a) LightPosition(lamp_, a) = Lamp[a];
        sphere_ = Sphere(Ball, BallRadius);
        Colour(sphere_, 1, 1, 1);
        floor_ = PlaneAt(FloorY);
        Colour(floor_, FloorColour[0], FloorColour[1], FloorColour[2]);
    }

    // Where the camera ray through pixel (x, y) meets the floor; false when the sphere is in front
    // or the ray misses the floor.
    static bool FloorPoint(double x, double y, V& p) {
        const V d = Unit({x - 80.0, 60.0 - y, Focal});
        if (d[1] >= 0 || SphereHit(d, Ball, BallRadius) > 0) return false;
        p = Scale(FloorY / d[1], d);
        return true;
    }
    // The diffuse share w at the floor point p of a point light of range 1000 at `light` (the lamp
    // unless said).
    static double DiffuseWeight(V p, V light = Lamp) {
        const V v = Sub(light, p);
        const double d = Length(v), range = 1000;
        double a = (range / d) * (range / d) * 0.01;
        if (a > 1) a = std::pow(a, 0.15);
        const double f = 0.7 * a + 0.3 * (1 - d / range);
        if (f <= 0.005) return 0;            // out of range
        return std::min(1.0, v[1] / d * f);  // N = (0, 1, 0)
    }
    // The floor point p handed to the lighting as the tracer hands it over.
    void AtFloorPoint(V p) const {
        CurrentPointX = p[0], CurrentPointY = p[1], CurrentPointZ = p[2];
        SurfaceNormalX = 0, SurfaceNormalY = 1, SurfaceNormalZ = 0;
        SurfaceColorR = FloorColour[0], SurfaceColorG = FloorColour[1], SurfaceColorB = FloorColour[2];
        HitObject = static_cast<std::int16_t>(floor_);
        HitSide = 1, RayDepth = 0;
        RayDirX = 0, RayDirY = -1, RayDirZ = 0;
        HitTransparencyMapOn = HitReflectionMapOn = HitLandscapeLayersOn = HitGlowOn = 0;
    }
    // The floor as a mesh of two facets facing up, x in -30..30, z in 40..120 (all in view), in
    // place of the plane, which leaves the scene.
    void UseMeshFloor(bool twoSided) {
        ObjectVisible(ObjectGroup, floor_) = 0, ObjectFrustumCode[floor_] = 0;
        const int n =
            test_scene::AddObject({{-30, FloorY, 40}, {-30, FloorY, 120}, {30, FloorY, 40}, {30, FloorY, 120}},
                                  {{1, 2, 3}, {4, 3, 2}}, KindMesh);
        PlaceBox(n, {-30, FloorY + 0.5, 40}, {0, -1, 0}, {60, 0, 0}, {0, 0, 80}, {0, FloorY, 80});
        ObjectTwoSided[n] = twoSided;
        Colour(n, FloorColour[0], FloorColour[1], FloorColour[2]);
        floor_ = n;
    }
    static bool OnMeshFloor(V p) { return std::fabs(p[0]) < 29.5 && p[2] > 40.5 && p[2] < 119.5; }

    // Every floor pixel whose centre and four neighbours lie on the floor (`onFloor`) and all in
    // the sphere's shadow or all out of it: only the ambient term in the umbra, ambient and
    // diffuse elsewhere. Counts the pixels of each.
    void CheckHardShadow(const std::function<bool(V)>& onFloor, int& shadowed, int& lit) const {
        shadowed = lit = 0;
        for (int y = 61; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                int inShadow = 0, seen = 0;
                for (const auto& o : {std::array<int, 2>{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    V p;
                    if (!FloorPoint(x + o[0], y + o[1], p) || !onFloor(p)) continue;
                    ++seen;
                    inShadow += SegmentDistance(p, Lamp, Ball) < BallRadius;
                }
                if (seen < 5 || (inShadow != 0 && inShadow != 5)) continue;
                if (inShadow == 5) {
                    ++shadowed;
                    ExpectFloorPixel(x, y, 0, "umbra");
                } else {
                    ++lit;
                    ExpectFloorPixel(x, y, 1, "open floor");
                }
            }
        }
    }

    void ExpectFloorPixel(int x, int y, double share, const std::string& what) const {
        V p;
        ASSERT_TRUE(FloorPoint(x, y, p));
        ASSERT_EQ(ObjectIdBuffer(x, y), floor_) << x << ", " << y;
        const double w = DiffuseWeight(p);
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(Pixel(x, y, c), Byte(FloorColour[c] * (0.2 + share * w)), 1)
                << what << " at " << x << ", " << y << " channel " << c;
    }

    static constexpr V Lamp{0, 30, 60};
    static constexpr V Ball{0, -12, 60};
    static constexpr double BallRadius = 5;
    static constexpr double FloorY = -20;
    static constexpr double FloorColour[3] = {0.5, 0.7, 0.9};
    int ambient_ = 0, lamp_ = 0, sphere_ = 0, floor_ = 0;
};

TEST_F(FloorShadowTest, HardShadowShowsOnlyTheAmbientTerm) {
    Render();
    int shadowed = 0, lit = 0;
    CheckHardShadow([](V) { return true; }, shadowed, lit);
    EXPECT_GT(shadowed, 40);
    EXPECT_GT(lit, 5000);
}

// A mesh floor that is two-sided or transparent is not culled as a back face by the shadow rays
// that leave its own facets: they must not find the floor at their very start. One-sided and
// opaque, the cull keeps them off it anyway.
TEST_F(FloorShadowTest, AMeshFloorDoesNotShadowItself) {
    struct Case {
        const char* name;
        bool twoSided, transparent;
    };
    const Case cases[] = {
        {"one-sided", false, false},
        {"two-sided", true, false},
        {"transparent", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // a fresh scene for each floor
        UseMeshFloor(c.twoSided);
        if (!c.transparent) {
            Render();
            int shadowed = 0, lit = 0;
            CheckHardShadow(OnMeshFloor, shadowed, lit);
            EXPECT_GT(shadowed, 40);
            EXPECT_GT(lit, 2500);
            continue;
        }
        // Glass of transparency 0.5 (it lets half of the light through to what lies under it):
        // where the sphere is not in the way the floor looks as it does with shadows off, and
        // under the sphere it is darker.
        Glass(floor_, 0.5, 1);
        ShadowOn = 0;
        Render();
        const std::vector<std::uint8_t> unshadowed = ImageBuffer;
        ShadowOn = 1;
        Render();
        int open = 0, darker = 0;
        for (int y = 61; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                V p;
                if (!FloorPoint(x, y, p) || !OnMeshFloor(p) || ObjectIdBuffer(x, y) != floor_) continue;
                const std::size_t i = (static_cast<std::size_t>(y) * Width + x) * 3;
                if (SegmentDistance(p, Lamp, Ball) > BallRadius + 0.5) {
                    ++open;
                    for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(ImageBuffer[i + ch], unshadowed[i + ch]) << x << ", " << y;
                } else if (SegmentDistance(p, Lamp, Ball) < BallRadius - 0.5) {
                    darker += ImageBuffer[i + 2] < unshadowed[i + 2];
                }
            }
        EXPECT_GT(open, 2500);
        EXPECT_GT(darker, 20);
    }
}

// The sample positions of the light's disc, built from the disc's two axes as seen from p: the
// blocked samples are counted with the sphere test above; all lit or all blocked after 21
// samples ends the sampling.
TEST_F(FloorShadowTest, SoftShadowDimsTheFloorByItsUnblockedSamples) {
    const int feeler = 97;
    const double radius = 5, scale = 1;
    SoftShadowOn = 1;
    LightRecordTable[lamp_].Radius = static_cast<std::int16_t>(radius);
    LightRecordTable[lamp_].GlobalScale = scale;
    LightRecordTable[lamp_].ShadowFeeler = feeler;
    Render();

    int umbra = 0, penumbra = 0, open = 0;
    for (int y = 61; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            V p;
            if (!FloorPoint(x, y, p)) continue;
            const V v = Sub(Lamp, p);
            V u = std::fabs(v[0]) < 0.015625 && std::fabs(v[1]) < 0.015625 ? V{-v[2], 0, v[0]} : V{v[1], -v[0], 0};
            u = Scale(1 / Length(u), u);
            V w{v[1] * u[2] - v[2] * u[1], v[2] * u[0] - v[0] * u[2], v[0] * u[1] - v[1] * u[0]};
            w = Scale(1 / Length(w), w);
            const double step = radius * scale * 0.2;
            int n = feeler, blocked = 0;
            bool grazing = false;
            for (int s = 1; s <= n; ++s) {
                const double a = SoftShadowSamples(s, 0), b = SoftShadowSamples(s, 1);
                const V sample{Lamp[0] + (a * u[0] + b * w[0]) * step, Lamp[1] + (a * u[1] + b * w[1]) * step,
                               Lamp[2] + (a * u[2] + b * w[2]) * step};
                const double gap = SegmentDistance(p, sample, Ball) - BallRadius;
                grazing = grazing || std::fabs(gap) < 1e-6;
                blocked += gap < 0;
                if (s == 21 && (blocked == 0 || blocked == 21)) n = 21;
            }
            if (grazing) continue;
            const double share = double(n - blocked) / n;
            if (share == 0)
                ++umbra;
            else if (share < 1)
                ++penumbra;
            else
                ++open;
            ExpectFloorPixel(x, y, share, "soft shadow");
        }
    }
    EXPECT_GT(umbra, 10);
    EXPECT_GT(penumbra, 40);
    EXPECT_GT(open, 5000);
}

TEST_F(FloorShadowTest, PointInTheUmbraTracesOnly21ShadowRays) {
    SoftShadowOn = 1;
    LightRecordTable[lamp_].Radius = 2;
    LightRecordTable[lamp_].ShadowFeeler = 97;
    Render();
    AtFloorPoint({0, FloorY, 60});  // right under the sphere
    ShadowRayCount = 0;
    IlluminatePoint(false, true);
    EXPECT_EQ(ShadowRayCount, 21u);
    EXPECT_NEAR(ResultColorR, 0.2 * FloorColour[0], 1e-6);
    EXPECT_NEAR(ResultColorB, 0.2 * FloorColour[2], 1e-6);
}

// A glass ball (transparency 0.5, colour (1, 0.5, 0.5)) in place of the opaque one: the light
// reaching the floor under it passes two surfaces, each filtering it by 0.5 x (1, 0.5, 0.5). The
// lit point's own glow stays its own, although the glass is shaded on the way.
TEST_F(FloorShadowTest, GlassBallFiltersTheLightTwiceAndLeavesTheGlow) {
    SurfaceRecord& glass = SurfaceRecordTable[sphere_];
    glass.TransparentOn = 1, glass.Transparency = 0.5f, glass.Density = 1;
    Colour(sphere_, 1, 0.5, 0.5);
    Render();
    const V p{0, FloorY, 60};
    AtFloorPoint(p);
    HitGlowOn = 255, HitGlowFactor = 0.1;
    IlluminatePoint(false, true);
    const double w = DiffuseWeight(p);
    const double filter[3] = {0.25, 0.0625, 0.0625};
    const double got[3] = {ResultColorR, ResultColorG, ResultColorB};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], std::min(1.0, FloorColour[c] * (0.2 + filter[c] * w + 0.1)), 1e-6) << "channel " << c;
}

// A parallel light straight down: its shadow rays have no far end, so the ball shadows the
// floor under it however far the light is.
TEST_F(FloorShadowTest, ParallelLightShadowsAtAnyDistance) {
    LightOn[lamp_] = 0;
    const int sun = AddWhiteLight(4997, 1);
    LightDirectionCamera(sun, 0) = 0, LightDirectionCamera(sun, 1) = -1, LightDirectionCamera(sun, 2) = 0;
    for (int a = 0; a < 3; ++a) LightPosition(sun, a) = -LightDirectionCamera(sun, a) * 536870.912;
    Render();
    struct Case {
        V point;
        double share;
    };
    for (const Case& c : {Case{{0, FloorY, 60}, 0}, Case{{3, FloorY, 62}, 0}, Case{{20, FloorY, 60}, 1}}) {
        AtFloorPoint(c.point);
        IlluminatePoint(false, true);
        const double got[3] = {ResultColorR, ResultColorG, ResultColorB};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], std::min(1.0, FloorColour[k] * (0.2 + c.share)), 1e-6)
                << c.point[0] << ", " << c.point[2] << " channel " << k;
    }
}

// A luminous object of two points in place of the lamp: the ball hides the one straight above
// the floor point under it, not the other; the lit share is the unhidden point's over two.
TEST_F(FloorShadowTest, LuminousObjectPointsAreShadowedOneByOne) {
    LightOn[lamp_] = 0;
    Render();
    const V side{60, 30, 60};
    const int glow = test_scene::AddObject({{Lamp[0], Lamp[1], Lamp[2]}, {side[0], side[1], side[2]}}, {}, KindMesh);
    ObjectRecordTable[glow].AreaLight = 1;
    LuminousObjectList[1] = static_cast<std::int16_t>(glow);
    LuminousObjectCount = 1;
    LightRecord& r = LightRecordTable[glow];
    r = LightRecord{};
    r.ColorR = r.ColorG = r.ColorB = 1;
    r.MaxDistance = 1000;
    const V p{0, FloorY, 60};
    ASSERT_LT(SegmentDistance(p, Lamp, Ball), BallRadius);
    ASSERT_GT(SegmentDistance(p, side, Ball), BallRadius);
    AtFloorPoint(p);
    IlluminatePoint(false, true);
    const double w = DiffuseWeight(p, side) / 2;
    const double got[3] = {ResultColorR, ResultColorG, ResultColorB};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], FloorColour[k] * (0.2 + w), 1e-6) << "channel " << k;
    // With its shadows off both points light the floor.
    r.NoShadow = 1;
    AtFloorPoint(p);
    IlluminatePoint(false, true);
    const double both = (DiffuseWeight(p) + DiffuseWeight(p, side)) / 2;
    EXPECT_NEAR(ResultColorR, FloorColour[0] * (0.2 + both), 1e-6);
}

}  // namespace
}  // namespace ray_geometry_test
