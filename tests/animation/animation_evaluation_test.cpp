// The whole scene brought to a frame in one call: keyed objects move, lights follow their keys,
// frame 0 restores the modelling state, an animation render and a tool evaluate only their part.
#include <gtest/gtest.h>

#include "animation/key_recording.h"
#include "hierarchy_scene.h"
#include "render/render_services.h"
#include "tools/tool_services.h"

namespace {

using hierarchy_scene::Add;
using hierarchy_scene::Vec;
using key_scene::ExpectVec;

class AnimationEvaluationTest : public hierarchy_scene::HierarchyScene {
protected:
    void TearDown() override {
        DepthOfFocusAnimOn = 0;
        DepthOfFocusObject = 0;
        DepthOfFocus = 0;
        RenderRelevantObject.assign(RenderRelevantObject.size(), 0);
        HierarchyScene::TearDown();
    }
    static void EvaluateAt(int frame) {
        CurrentFrame = frame;
        EvaluateAnimation();
    }
    static int KeyedLight() { return Light(2); }  // a point light
    // Track 3 of light n: the rest key and keys at 10 and 20, its light scale 1, 2 and 4.
    static void KeyLightScales(int n) {
        SetKeyFrames(n, 3, {10, 20});
        const double scales[3] = {1, 2, 4};
        for (int k = 0; k < 3; ++k) KeyLightValues(k, n - 1, 3) = scales[k];
    }
    static double LightScale(int n) { return LightRecordTable[n].GlobalScale; }
};

TEST_F(AnimationEvaluationTest, KeyedObjectsMoveBetweenFramesWithTheirParents) {
    const Vec pc{0, 0, 0}, cc{5, 0, 0};
    const int parent = ObjectAt(pc, 0);
    const int child = ObjectAt(cc, 1);
    TakeBases();
    MoveKey(parent, {10, 0, 0});  // key at 11: frame 6 lies half-way
    MoveKey(child, {0, 4, 0});
    struct Case {
        int frame;
        Vec parentMove, childMove;
    };
    // The child adds its own move to its parent's.
    const Case cases[] = {{6, {5, 0, 0}, {5, 2, 0}},
                          {11, {10, 0, 0}, {10, 4, 0}},
                          {30, {10, 0, 0}, {10, 4, 0}},
                          {1, {0, 0, 0}, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        EvaluateAt(c.frame);
        for (int i = 0; i < 4; ++i) {
            ExpectVec(PointOf(parent, i), Add(Add(pc, Offsets()[i]), c.parentMove), 1e-9, "parent point");
            ExpectVec(PointOf(child, i), Add(Add(cc, Offsets()[i]), c.childMove), 1e-9, "child point");
        }
        // Boxes and centres follow the points: x -1..1, y -1..2, z -1..3 about the centre.
        EXPECT_NEAR(ObjectBox(0, child), cc[0] - 1 + c.childMove[0], 1e-9);
        EXPECT_NEAR(ObjectBox(3, child), cc[1] + 2 + c.childMove[1], 1e-9);
        ExpectVec({ObjectCenter(child, 0), ObjectCenter(child, 1), ObjectCenter(child, 2)},
                  Add(Add(cc, {0, 0.5, 1}), c.childMove), 1e-9, "child centre");
    }
}

// An object without points (the camera before its gizmo exists) has nothing to bound: a moved
// frame puts it at its frame's centre, never where the object bounded before it stood.
TEST_F(AnimationEvaluationTest, AnObjectWithoutPointsStandsAtItsFrameCentre) {
    const int far = ObjectAt({100, 100, 100}, 0);
    const int bare = test_scene::AddObject({}, {});
    const Vec c{5, 0, 0};
    PlaceFrame(bare, c);
    PlaceReference(bare, c);
    for (int i = 0; i < 3; ++i) ObjectCenter(bare, i) = c[i];
    TakeBases();
    MoveKey(far, {1, 0, 0});
    MoveKey(bare, {10, 0, 0});
    EvaluateAt(11);
    ExpectVec({ObjectCenter(bare, 0), ObjectCenter(bare, 1), ObjectCenter(bare, 2)}, {15, 0, 0}, 1e-9, "centre");
    EXPECT_NEAR(ObjectBox(0, bare), 15, 1e-9);
    EXPECT_NEAR(ObjectBox(1, bare), 15, 1e-9);
}

TEST_F(AnimationEvaluationTest, ALightTakesItsKeyedValuesFrameByFrame) {
    const int n = KeyedLight();
    TakeBases();
    KeyLightScales(n);
    // The rest key stands for frame 1: frame 5 is 4 of the 9 frames from 1 to 10; frame 15 is
    // 5 of the 10 frames from 10 to 20; beyond the last key its value stays.
    const struct {
        int frame;
        double scale;
    } cases[] = {{5, 1 + 4.0 / 9}, {10, 2}, {15, 3}, {30, 4}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        EvaluateAt(c.frame);
        EXPECT_NEAR(LightScale(n), c.scale, 1e-9);
    }
}

TEST_F(AnimationEvaluationTest, FrameZeroRestoresTheBasesAndMarksEveryObjectDirty) {
    const Vec c{2, 0, 0};
    const int mesh = ObjectAt(c, 0);
    const int light = KeyedLight();
    TakeBases();
    MoveKey(mesh, {10, 0, 0});
    KeyLightScales(light);
    EvaluateAt(15);
    ASSERT_NEAR(PointOf(mesh, 0)[0], c[0] + 1 + 10, 1e-9);
    for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 0;
    EvaluateAt(0);
    for (int i = 0; i < 4; ++i) ExpectVec(PointOf(mesh, i), BaseOf(mesh, i), 0, "point");
    ExpectVec(Centre(mesh), c, 0, "centre");
    EXPECT_EQ(LightScale(light), 1);
    for (int n = 1; n <= ObjectCount; ++n) EXPECT_EQ(ObjectDirty[n], 1) << n;
}

TEST_F(AnimationEvaluationTest, AnAnimationRenderLeavesObjectsItDoesNotRenderAsTheyWere) {
    const Vec c{0, 0, 0};
    const int shown = ObjectAt(c, 0);
    const int hidden = ObjectAt(c, 0);
    const int light = KeyedLight();
    TakeBases();
    MoveKey(shown, {10, 0, 0});
    MoveKey(hidden, {10, 0, 0});
    KeyLightScales(light);
    EvaluateAt(6);
    RenderRelevantObject[shown] = 1;
    AnimationRenderActive = 1;
    EvaluateAt(11);
    EXPECT_NEAR(PointOf(shown, 0)[0], 1 + 10, 1e-9);
    EXPECT_NEAR(PointOf(hidden, 0)[0], 1 + 5, 1e-9) << "keeps frame 6";
    EXPECT_NEAR(LightScale(light), 1 + 5.0 / 9, 1e-9) << "keeps frame 6";
}

TEST_F(AnimationEvaluationTest, AToolEvaluationMovesOnlyDirtyObjectsAndLeavesTheValueTracks) {
    const Vec c{0, 0, 0};
    const int moved = ObjectAt(c, 0);
    const int still = ObjectAt(c, 0);
    const int light = KeyedLight();
    TakeBases();
    MoveKey(moved, {10, 0, 0});
    MoveKey(still, {10, 0, 0});
    KeyLightScales(light);
    EvaluateAt(6);
    for (int n = 1; n <= ObjectCount; ++n) ObjectDirty[n] = 0;
    ObjectDirty[moved] = 1;
    ToolEvaluation = true;
    EvaluateAt(11);
    EXPECT_NEAR(PointOf(moved, 0)[0], 1 + 10, 1e-9);
    EXPECT_NEAR(ObjectBox(1, moved), 1 + 10, 1e-9) << "its box is refreshed";
    EXPECT_NEAR(PointOf(still, 0)[0], 1 + 5, 1e-9);
    EXPECT_NEAR(LightScale(light), 1 + 5.0 / 9, 1e-9);
}

TEST_F(AnimationEvaluationTest, TheAnimatedFocusFollowsItsObjectRounded) {
    // The centre is the box's middle: c + (0, 0.5, 1) = (3, 4, 0) at rest.
    const int n = ObjectAt({3, 3.5, -1}, 0);
    TakeBases();
    MoveKey(n, {1.4, 0, 0});
    CameraPositionX = CameraPositionY = CameraPositionZ = 0;
    DepthOfFocusObject = static_cast<int16_t>(n);
    DepthOfFocusAnimOn = 1;
    const struct {
        int frame;
        double focus;  // |(3 + move, 4, 0)|
    } cases[] = {{6, 5} /* 5.449 */, {11, 6} /* 5.946 */};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        EvaluateAt(c.frame);
        EXPECT_EQ(DepthOfFocus, c.focus);
    }
    DepthOfFocusAnimOn = 0;
    DepthOfFocus = 0;
    EvaluateAt(6);
    EXPECT_EQ(DepthOfFocus, 0) << "a fixed focus stays";
}

}  // namespace
