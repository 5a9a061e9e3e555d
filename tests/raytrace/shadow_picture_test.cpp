// Ray-traced pictures with shadows: a sphere between a point light and a floor plane, with a
// hard shadow and with a soft one. Every expected pixel is worked out here from the geometry,
// the lighting formulas and an independent sphere test of the shadow rays.
#include "environment/active_lights.h"
#include "model/builtin_tables.h"
#include "ray_scene_fixture.h"

namespace ray_geometry_test {
namespace {

constexpr double FloorY = -10;
const V SphereCentre{0, -4, 60};
constexpr double SphereRadius = 4;
const V LightAt{10, 25, 100};
constexpr int LightRange = 2000;
const V FloorColour{0.8, 0.6, 0.4};
constexpr double Ambient = 0.2;

V Sub(V a, V b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V Add(V a, V b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V Scale(double s, V a) { return {s * a[0], s * a[1], s * a[2]}; }
double Dot3(V a, V b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Len(V a) { return std::sqrt(Dot3(a, a)); }
V Cross3(V a, V b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }

// Distance from c to the segment from p to p + v.
double SegmentDistance(V p, V v, V c) {
    const double t = std::clamp(Dot3(Sub(c, p), v) / Dot3(v, v), 0.0, 1.0);
    return Len(Sub(Add(p, Scale(t, v)), c));
}

// The point light's weight at a floor point p: fall-off f (a = (range / d)^2 / 100, taken to the
// power 0.15 above 1; f = 0.7 a + 0.3 (1 - d / range)) times N . Ld, at most 1.
double PointLightWeight(V p) {
    const V v = Sub(LightAt, p);
    const double d = Len(v);
    double a = (LightRange / d) * (LightRange / d) * 0.01;
    if (a > 1) a = std::pow(a, 0.15);
    const double f = 0.7 * a + 0.3 * (1 - d / LightRange);
    return std::min(v[1] / d * f, 1.0);
}

int Level(double c) { return static_cast<int>(std::nearbyint(std::min(c, 1.0) * 255)); }

class ShadowPictureTest : public RayScene {
protected:
    void SetUp() override {
        RayScene::SetUp();
        ShadowFilterColor.Dim(10, 2);
        FillSoftShadowSamples();
        LightRecordTable[AmbientLight].ColorR = LightRecordTable[AmbientLight].ColorG =
            LightRecordTable[AmbientLight].ColorB = static_cast<float>(Ambient);
        AddPointLight(LightAt, LightRange);
        ShadowOn = 1, SoftShadowOn = 0, ObjectShineOn = 0;
        for (int i = 0; i <= RayIndexLast; ++i)
            ShadowCacheObject(PointLight, i) = 0, ShadowCacheFacet(PointLight, i) = 0;
        Floor = PlaneAt(FloorY);
        Colour(Floor, FloorColour[0], FloorColour[1], FloorColour[2]);
        Ball = Sphere(SphereCentre, SphereRadius);
        Colour(Ball, 0.1, 0.9, 0.1);
    }

    // The floor point that pixel (x, y) shows, when its camera ray meets the floor before (and
    // clear of) the sphere.
    static bool FloorPoint(int x, int y, V& p) {
        const V d = PixelRay(x, y);
        if (d[1] >= 0) return false;
        if (SegmentDistance({0, 0, 0}, Scale(1e4, d), SphereCentre) < SphereRadius + 0.5) return false;
        p = Scale(FloorY / d[1], d);
        return true;
    }

    static int Floor, Ball;
};
int ShadowPictureTest::Floor = 0, ShadowPictureTest::Ball = 0;

TEST_F(ShadowPictureTest, HardShadowOfASphereOnTheFloor) {
    Render();
    int inside = 0, outside = 0;
    for (int y = 61; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            V p;
            if (!FloorPoint(x, y, p)) continue;
            // The shadow disc: floor points whose ray to the light passes the sphere. One pixel
            // in from its edge is about a fifth of a unit here.
            const double clearance = SegmentDistance(p, Sub(LightAt, p), SphereCentre) - SphereRadius;
            if (std::fabs(clearance) < 0.25) continue;
            const bool shadowed = clearance < 0;
            (shadowed ? inside : outside) += 1;
            const double lit = shadowed ? Ambient : Ambient + PointLightWeight(p);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(Pixel(x, y, c), Level(lit * FloorColour[c]), 1)
                    << "pixel " << x << ", " << y << " channel " << c << (shadowed ? " in shadow" : " lit");
        }
    }
    EXPECT_GT(inside, 50) << "the picture shows the shadow";
    EXPECT_GT(outside, 500);
}

// The soft-shadow sample positions of the light seen from p: v = L - p moved by (a u + b w) r,
// r = Radius x GlobalScale / 5, u perpendicular to v in the x-y plane (or (-z, 0, x) when v runs
// nearly along z), w = v x u.
V SampleVector(V p, int s, double radius) {
    V v = Sub(LightAt, p);
    V u = (std::fabs(v[0]) < 0.015625 && std::fabs(v[1]) < 0.015625) ? V{-v[2], 0, v[0]} : V{v[1], -v[0], 0};
    u = Scale(1 / Len(u), u);
    V w = Cross3(v, u);
    w = Scale(1 / Len(w), w);
    const double r = radius * 0.2;
    return Add(v, Scale(r, Add(Scale(SoftShadowSamples(s, 0), u), Scale(SoftShadowSamples(s, 1), w))));
}

TEST_F(ShadowPictureTest, SoftShadowDiffuseIsTheShareOfUnblockedSamples) {
    constexpr int Feeler = 60;
    constexpr double Radius = 30;
    LightRecordTable[PointLight].Radius = static_cast<std::int16_t>(Radius);
    LightRecordTable[PointLight].ShadowFeeler = Feeler;
    SoftShadowOn = 1;
    // The table as written: the 97 points a^2 + b^2 <= 29, starting at the centre.
    ASSERT_EQ(SoftShadowSamples(1, 0), 0);
    ASSERT_EQ(SoftShadowSamples(97, 1), -1);
    Render();
    int partial = 0, checked = 0;
    for (int y = 61; y < Height; y += 2) {
        for (int x = 0; x < Width; x += 3) {
            V p;
            if (!FloorPoint(x, y, p)) continue;
            // Count the blocked samples; after 21 all lit or all blocked end the sampling.
            int blocked = 0, n = Feeler;
            for (int s = 1; s <= Feeler; ++s) {
                if (SegmentDistance(p, SampleVector(p, s, Radius), SphereCentre) < SphereRadius) ++blocked;
                if (s == 21 && (blocked == 0 || blocked == 21)) {
                    n = 21;
                    break;
                }
            }
            const double share = static_cast<double>(n - blocked) / n;
            if (share > 0 && share < 1) ++partial;
            ++checked;
            const double lit = Ambient + share * PointLightWeight(p);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(Pixel(x, y, c), Level(lit * FloorColour[c]), 1)
                    << "pixel " << x << ", " << y << " channel " << c << ": " << n - blocked << " of " << n << " lit";
        }
    }
    EXPECT_GT(partial, 20) << "the picture shows a penumbra";
    EXPECT_GT(checked, 300);
}

}  // namespace
}  // namespace ray_geometry_test
