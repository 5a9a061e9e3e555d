// A glass ball that focuses caustics, over a floor under a point light: the photon-mapped
// picture shows the light gathered below the ball brighter than the floor lit directly beside
// the ball's shadow, and the shadow around the bright spot dark.
#include "photon_scene_fixture.h"

namespace ray_geometry_test {
namespace {

constexpr double Ambient = 0.1;
const V BallCentre{0, 0, 60};
constexpr double BallRadius = 5;
const V LightAt{0, 50, 60};

// The pixel whose camera ray meets the floor at (x, FloorY, z).
std::pair<int, int> FloorPixel(double x, double z) {
    return {static_cast<int>(std::nearbyint(80 + Focal * x / z)), static_cast<int>(std::nearbyint(60 - Focal * FloorY / z))};
}

class CausticPictureTest : public PhotonScene {};

TEST_F(CausticPictureTest, FloorBelowAFocusingBallOutshinesTheFloorBesideItsShadow) {
    LightRecordTable[AmbientLight].ColorR = LightRecordTable[AmbientLight].ColorG =
        LightRecordTable[AmbientLight].ColorB = static_cast<float>(Ambient);
    const int lamp = AddLight(2, LightAt, 20000);
    LightRecordTable[lamp].MaxDistance = 200;
    GlassBall(BallCentre, BallRadius);
    ShadowOn = 1, SoftShadowOn = 0;
    CausticPhotonMapOn = 1, PhotonMapIllumination = 0;
    Render();
    ASSERT_NE(CancelMark, "Q");
    ASSERT_GT(CausticPhotonCount, 50);
    // The shadow of the ball reaches 50 tan(asin(5 / 50)) = 5.03 from the point below it; the
    // ball's focus lies 7.5 below its centre, so the photons crossing there spread over about
    // 1.7 around that point on the floor.
    const auto [cx, cy] = FloorPixel(0, 60);
    const auto [sx, sy] = FloorPixel(3.8, 60);
    const auto [lx, ly] = FloorPixel(9, 60);
    // Beside the shadow the floor takes the light directly: with d the distance to the light,
    // a = (200 / d)^2 / 100 and the fall-off 0.7 a + 0.3 (1 - d / 200) times N . L, plus the
    // ambient light, times the floor's 0.8.
    const V toLight{LightAt[0] - 9, LightAt[1] - FloorY, LightAt[2] - 60};
    const double d = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
    const double a = (200 / d) * (200 / d) / 100;
    const double lit = 0.8 * (Ambient + (0.7 * a + 0.3 * (1 - d / 200)) * toLight[1] / d);
    EXPECT_NEAR(Pixel(lx, ly, 0), lit * 255, 2);
    EXPECT_GT(Pixel(cx, cy, 0), Pixel(lx, ly, 0) + 20) << "the focused light outshines the direct light";
    EXPECT_GT(Pixel(cx, cy, 0), Pixel(sx, sy, 0) + 30) << "the spot is brighter than the shadow around it";
    EXPECT_EQ(Pixel(cx, cy, 0), Pixel(cx, cy, 2)) << "white light on a grey floor";

    // Pools too small to give an estimate gather nothing: the spot keeps only the ambient light
    // in the ball's full shadow.
    for (int pool : {0, 2}) {
        PhotonMapsBuilt = 0;
        ReleasePhotonMaps();
        PhotonMapPoolNo = CausticPhotonMapPoolNo = pool;
        Render();
        EXPECT_EQ(Pixel(cx, cy, 0), static_cast<int>(std::nearbyint(0.8 * Ambient * 255))) << pool;
        EXPECT_NEAR(Pixel(lx, ly, 0), lit * 255, 2) << pool;
    }
}

}  // namespace
}  // namespace ray_geometry_test
