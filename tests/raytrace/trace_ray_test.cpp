// Tracing a ray: reflected and refracted directions, the Fresnel weight of glass, the per-sample
// limits of reflection and transparency rays, and fire volumes.
#include <cmath>

#include "ray_scene_fixture.h"

namespace ray_geometry_test {
namespace {

class TraceRayTest : public RayScene {
protected:
    // One secondary sample from the camera along +z with fresh per-sample counters.
    static void TraceFromCamera() {
        RayDepth = 0, HitObject = 0;
        ReflectionCount = 0, TransparencyCount = 0;
        PixelSparkle = 0, PixelObjectId = 0, PixelDepth = FarDistance;
        TraceRay(0, 0, 0, 0, 0, 1, 1.0, 0, false, 0);
    }
};

TEST(RayDirectionTest, ReflectAndRefract) {
    const double s = std::sqrt(0.5);
    double x = s, y = -s, z = 0;
    ReflectDirection(0, 1, 0, x, y, z);
    ExpectNear({x, y, z}, {s, s, 0}, "mirrored at (0, 1, 0)");

    // Glass from (sin 45, 0, cos 45) into the surface with normal (0, 0, -1): sin ratio 1.5.
    x = s, y = 0, z = s;
    EXPECT_TRUE(RefractDirection(1.5, 0, 0, -1, x, y, z, 0, 0, -1));
    ExpectNear({x, y, z}, {0.4714045, 0, 0.8819171}, "bent", 1e-6);
    EXPECT_NEAR(s / x, 1.5, 1e-9);

    x = 0, y = 0, z = 1;
    EXPECT_TRUE(RefractDirection(1.5, 0, 0, -1, x, y, z, 0, 0, -1));
    ExpectNear({x, y, z}, {0, 0, 1}, "head-on stays unbent");

    // Leaving glass at 45 degrees: beyond the critical angle, d stays.
    x = s, y = 0, z = s;
    EXPECT_FALSE(RefractDirection(1 / 1.5, 0, 0, -1, x, y, z, 0, 0, -1));
    ExpectNear({x, y, z}, {s, 0, s}, "total internal reflection");
}

TEST_F(TraceRayTest, GlassHeadOnReflectsWithItsFresnelBase) {
    // Glass square in front, a red square behind the camera that the reflection sees.
    const int glass = Square(-2, 2, -2, 2, 10);
    Colour(glass, 0, 0.9, 0.9);
    Glass(glass, 1, 1.5);
    Mirror(glass, 1);
    const int red = Square(-20, 20, -20, 20, -5, true);
    Colour(red, 1, 0, 0);
    ObjectFrustumCode[red] = 0;
    Render();
    EXPECT_NEAR(SurfaceRecordTable[glass].FresnelBase, 0.04, 1e-12);
    // a = (0 + 0.9 + 0.9) / 3 x 1 = 0.6; F = 0.04 head-on; weight_r = F a + 1 - a = 0.424.
    EXPECT_EQ(Pixel(80, 60, 0), 108);  // 0.424 x 255 = 108.1
    // Fully transparent: the pane's own ambient share (1 - t) is 0, and it sees the black background.
    EXPECT_EQ(Pixel(80, 60, 1), 0);
    EXPECT_EQ(ObjectIdBuffer(80, 60), glass);
    EXPECT_EQ(DepthBuffer(80, 60), 10);
}

TEST_F(TraceRayTest, ReflectionRaysPerSampleFollowTheClampedDepth) {
    const int front = Square(-2, 2, -2, 2, 10);
    const int back = Square(-2, 2, -2, 2, -5, true);
    ObjectFrustumCode[back] = 0;
    struct Case {
        int stored;
        double reflection;
        int rays;
    };
    const Case cases[] = {{1, 1.0, 1}, {5, 1.0, 5}, {25, 1.0, 25}, {40, 1.0, 25}, {5, 0.02, 0}, {5, 0.021, 1}};
    for (const Case& c : cases) {
        Mirror(front, c.reflection), Mirror(back, c.reflection);
        ReflectionDepth = static_cast<std::int16_t>(c.stored);
        PrepareSceneForRender();
        TraceFromCamera();
        EXPECT_EQ(ReflectionCount, c.rays) << c.stored << " / " << c.reflection;
        EXPECT_EQ(RayDepth, c.rays + 1) << c.stored << " / " << c.reflection;
    }
}

TEST_F(TraceRayTest, RayIndexStaysWithinTheTablesWithBothDepthsTooLarge) {
    // Two-sided reflecting glass facing each other: reflection and transparency rays alike.
    const int front = Square(-2, 2, -2, 2, 10);
    const int back = Square(-2, 2, -2, 2, -5);
    ObjectFrustumCode[back] = 0;
    for (int n : {front, back}) {
        ObjectTwoSided[n] = true;
        Colour(n, 1, 1, 1);
        Glass(n, 0.5, 1.0);
        Mirror(n, 1);
    }
    for (int stored : {25, 40, 32767}) {
        ReflectionDepth = TransparentDepth = static_cast<std::int16_t>(stored);
        PrepareSceneForRender();
        PrepareRayTraceImage();
        TraceFromCamera();
        EXPECT_LE(ReflectionCount, 25) << stored;
        EXPECT_LE(TransparencyCount, 25) << stored;
        EXPECT_LE(RayDepth, 50) << stored;
        EXPECT_GT(ReflectionCount, 1) << stored;
    }
}

TEST_F(TraceRayTest, FireOverNothingShowsItsFlameOverBlack) {
    // Upright fire cylinder: base centre (0, -2, 10), axis (0, 4, 0), radius 1.
    const int fire = test_scene::AddObject({{0, 0, 0}, {0, 0, 0}}, {}, KindClosedCylinder);
    PlaceBox(fire, {-1, -2, 9}, {0, 4, 0}, {2, 0, 0}, {0, 0, 2}, {0, 0, 10});
    ObjectRecordTable[fire].IsFire = 1;
    SurfaceRecord& m = SurfaceRecordTable[fire];
    m.FireShape = 4, m.FireTurbulence = 0, m.FireScale = 0, m.FireQ = 0, m.FireCluster = 0.5, m.FireVelocity = 0;
    TextureColorMap[fire] = ColorMapRecord{};
    TextureColorMap[fire].Entries[0] = {2, 255, 128, 0};
    TextureColorMap[fire].Entries[1] = {100, 255, 128, 0};
    if (TextureAxes.Upper(1) < fire) TextureAxes.Dim(12, fire, 17);
    for (int i = 0; i < 3; ++i) {
        TextureAxes(0, fire, 4 * i) = 1;  // world-to-texture rows: the identity
        ObjectFrame(fire, 6, i) = ObjectCenter(fire, i);
    }
    Render();
    EXPECT_EQ(Pixel(80, 60, 0), 255);
    EXPECT_EQ(Pixel(80, 60, 1), 128);
    EXPECT_EQ(Pixel(80, 60, 2), 0);
    EXPECT_EQ(DepthBuffer(80, 60), FarDistance);
    EXPECT_EQ(ObjectIdBuffer(80, 60), 0);
    // Beside the flame nothing is drawn.
    EXPECT_EQ(Pixel(20, 60, 0), 0);
}

}  // namespace
}  // namespace ray_geometry_test
