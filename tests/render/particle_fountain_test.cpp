// A fountain from a project file through the animation render: the saved scene is opened again,
// its system shoots copies of a triangle upwards against the downward acceleration, and every
// rendered frame shows them as ordinary meshes that rise, turn and fall; after the render the
// scene is as it was opened.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "animation/track_services.h"
#include "animation_render_fixture.h"
#include "project/line_layer.h"
#include "project/project_file.h"
#include "tools/tool_settings.h"

namespace render_test {
namespace {

class ParticleFountainTest : public AnimationRenderTest {
protected:
    void SetUp() override {
        AnimationRenderTest::SetUp();
        keptCapacity_ = ParticleSystemCapacity;
        ParticleSystemCapacity = 99;  // as the start-up sizes the particle tables
    }
    void TearDown() override {
        ParticleSystemCapacity = keptCapacity_;
        CoordMapping = 0;
        std::error_code ec;
        std::filesystem::remove(path_, ec);
        AnimationRenderTest::TearDown();
    }
    // The triangle with an upright frame and the fountain: one copy a frame from frame 1, up at
    // stored speed 0.5 (2 units a frame at CoordMapping 0.01) against an acceleration of 1 down
    // (0.16 units a frame slower each frame), living 40 frames.
    void MakeFountain() {
        const int reference = Mesh(true);
        const double frame[7][3] = {{0, 0.5, 0},      {1, 0.5, 0},     {0.5, 0, 0},  {0.5, 1, 0},
                                    {0.5, 0.5, -0.5}, {0.5, 0.5, 0.5}, {0.5, 0.5, 0}};
        for (int k = 0; k < 7; ++k)
            for (int a = 0; a < 3; ++a)
                ObjectFrame(reference, k, a) = ObjectBaseFrame(reference, k, a) =
                    ObjectReferenceFrame(reference, k, a) = ObjectBaseReferenceFrame(reference, k, a) = frame[k][a];
        ResetObjectTracks(reference);  // its rest keys from the upright frame
        StoreAnimationBase(reference);
        ParticleSystemOn = 1;
        ParticleSystemCount = 1;
        InitParticleSystem(1);
        ParticleRefObject[1] = static_cast<std::int16_t>(reference);
        ParticleNo[1] = 1, ParticleNoVar[1] = 0;
        ParticleStartFrame[1] = 1, ParticleEndFrame[1] = 100;
        ParticleGenEveryNFrame[1] = 1, ParticleGenEveryNFrameVar[1] = 0;
        ParticleGenOverNFrame[1] = 0, ParticleLifetime[1] = 40, ParticleLifetimeVar[1] = 0;
        ParticleGenPosition[1] = {0, 0, 0}, ParticleGenRotate[1] = {0, 0, 0};
        ParticleGenScale[1] = 1, ParticleGenScaleVar[1] = 0;
        ParticleVVectorAxis[1] = 1, ParticleVVectorAngle[1] = 0, ParticleAlignToVVector[1] = 0;
        ParticleVVectorVelocity[1] = 0.5, ParticleVVectorVelocityVar[1] = 0;
        ParticleRotation[1] = {0, 0, 20}, ParticleRotationVar[1] = {0, 0, 0};
        ParticleAcceleration[1] = 1, ParticleAccelerationVar[1] = 0, ParticleAVector[1] = 2;
        ParticleFriction[1] = 0, ParticleTurbulenceOn[1] = 0, ParticleWhirlwindOn[1] = 0;
        ParticleIntensityDecreaseOn[1] = 0, ParticleCollisionTestOn[1] = 0, ParticleAddObjectMovement[1] = 0;
        CoordMapping = 0.01;
    }
    std::int16_t keptCapacity_ = 0;
    std::string path_ =
        (std::filesystem::temp_directory_path() / ("qv_fountain_" + std::to_string(::getpid()) + ".qvo")).string();
};

TEST_F(ParticleFountainTest, TheRenderedCopiesRiseAndFallAndTheSceneIsKept) {
    MakeFountain();
    CurrentFilePath = path_;
    SaveSceneFile(1);
    ASSERT_FALSE(WriteFailed);
    test_scene::FreshScene();
    ParticleSystemCount = 0;
    ReplaceScene = 1;
    CurrentFilePath = path_;
    ASSERT_TRUE(LoadSceneFile());
    ASSERT_EQ(ParticleSystemCount, 1);
    const int reference = ParticleRefObject[1];
    ASSERT_GE(reference, 1);
    CoordMapping = 0.01;
    CurrentFrame = 0;
    std::vector<double> points(PointX.begin() + 1, PointX.begin() + ObjectLastPoint[ObjectCount] + 1);
    const int objects = ObjectCount;
    // The world height of the first copy's pivot on each rendered frame, and that the renderer
    // gets the particle objects as visible meshes.
    std::vector<double> heights;
    bool shown = true;
    onFrame_ = [&] {
        if (LiveParticleCount == 0) return;
        const int p = LiveParticle(1, 0);
        shown = shown && ObjectVisible(ObjectGroup, p) == 1 && ObjectKind[p] == KindMesh;
        heights.push_back(PointY[ObjectFirstPoint[p] + ObjectPointCount[reference] + 1]);
    };
    Render(1, 30);
    ASSERT_EQ(heights.size(), 30u);
    EXPECT_TRUE(shown);
    // Launched along the reference's y axis (upright when the scene is, then move k climbs
    // 1.92 - 0.16 (k - 1): 12.48 up to frame 13, and 21.76 down from there by frame 30), pulled
    // down 0.16 more each frame: it rises for the first ten frames and falls for the last ten.
    const double start = heights.front();
    for (double& h : heights) h -= start;
    for (std::size_t f = 1; f < 10; ++f) EXPECT_GT(heights[f], heights[f - 1]) << "frame " << f + 1;
    for (std::size_t f = 20; f < 30; ++f) EXPECT_LT(heights[f], heights[f - 1]) << "frame " << f + 1;
    EXPECT_NEAR(*std::max_element(heights.begin(), heights.end()), 12.48, 0.5);
    EXPECT_NEAR(heights.back(), 12.48 - 21.76, 0.5);
    EXPECT_EQ(LiveParticleCount, 0);
    EXPECT_EQ(ObjectCount, objects);
    const std::vector<double> after(PointX.begin() + 1, PointX.begin() + ObjectLastPoint[ObjectCount] + 1);
    EXPECT_EQ(after, points);
}

}  // namespace
}  // namespace render_test
