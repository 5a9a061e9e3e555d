// The hierarchy pass: placement along the tree from the keys, scaling of subtrees, the kinds
// the pass places or leaves, repeatability and the objects it skips.
#include <gtest/gtest.h>

#include "hierarchy_scene.h"

namespace {

using hierarchy_scene::Add;
using hierarchy_scene::Sub;
using hierarchy_scene::Times;
using hierarchy_scene::TurnZ;
using key_scene::ExpectVec;
using key_scene::Vec;

constexpr double Tol = 1e-9;

// A parent mesh at the origin with a child mesh centred at (10, 0, 0).
class HierarchyPassTest : public hierarchy_scene::HierarchyScene {
protected:
    void SetUp() override {
        HierarchyScene::SetUp();
        parent = ObjectAt({0, 0, 0}, 0);
        child = ObjectAt({10, 0, 0}, 1);
    }
    // Every point of n is its base point turned by `degrees` about z through the origin, then
    // moved by d.
    void ExpectTurned(int n, double degrees, const Vec& d, const char* what) {
        for (int i = 0; i < 4; ++i) ExpectVec(PointOf(n, i), Add(TurnZ(BaseOf(n, i), degrees), d), Tol, what);
    }
    void ExpectAxesTurned(int n, double degrees, const char* what) {
        const Vec rest[3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
        for (int a = 0; a < 3; ++a) ExpectVec(FrameAxis(n, a), TurnZ(rest[a], degrees), Tol, what);
    }
    int parent = 0, child = 0;
};

// The parent turns by 90 degrees about z from frame 1 to frame 11; the child turns with it
// about the parent's centre.
TEST_F(HierarchyPassTest, AChildTurnsWithItsParentBetweenKeys) {
    TakeBases();
    TurnKey(parent, 90);
    struct Case {
        int frame;
        double degrees;
    };
    for (const Case c : {Case{1, 0}, Case{6, 45}, Case{11, 90}, Case{30, 90}}) {
        SCOPED_TRACE(c.frame);
        Evaluate(c.frame);
        ExpectTurned(parent, c.degrees, {0, 0, 0}, "parent points");
        ExpectTurned(child, c.degrees, {0, 0, 0}, "child points");
        ExpectVec(Centre(child), TurnZ({10, 0, 0}, c.degrees), Tol, "child centre on the circle of radius 10");
        ExpectAxesTurned(parent, c.degrees, "parent axes");
        ExpectAxesTurned(child, c.degrees, "child axes");
        ExpectVec(ReferencePoint(child, 6), TurnZ({10, 0, 0}, c.degrees), Tol, "child reference centre");
        EXPECT_EQ(ObjectDirty[parent], 1);
        EXPECT_EQ(ObjectDirty[child], 1);
    }
}

// A child key one unit along the child's own x moves it along that axis as the parent has
// turned it.
TEST_F(HierarchyPassTest, AChildKeyMovesAlongTheTurnedAxis) {
    TakeBases();
    TurnKey(parent, 90);
    MoveKey(child, {1, 0, 0});
    Evaluate(11);
    ExpectVec(Centre(child), {0, 11, 0}, Tol, "frame 11");
    ExpectTurned(child, 90, {0, 1, 0}, "frame 11 points");
    Evaluate(6);
    ExpectVec(Centre(child), TurnZ({10.5, 0, 0}, 45), Tol, "frame 6");
    ExpectTurned(child, 45, TurnZ({0.5, 0, 0}, 45), "frame 6 points");
    ExpectVec(ReferencePoint(child, 6), TurnZ({10, 0, 0}, 45), Tol, "the key moves the child, not its reference");
}

// Without a turn the placement is a pure translation: the points are base + offset to the bit.
TEST_F(HierarchyPassTest, ATranslatedParentCarriesItsChildByTheSameOffset) {
    TakeBases();
    MoveKey(parent, {4, -2, 8});
    struct Case {
        int frame;
        Vec d;
    };
    for (const Case& c : {Case{6, {2, -1, 4}}, Case{11, {4, -2, 8}}}) {
        SCOPED_TRACE(c.frame);
        Evaluate(c.frame);
        for (int n : {parent, child})
            for (int i = 0; i < 4; ++i)
                for (int a = 0; a < 3; ++a) EXPECT_EQ(PointOf(n, i)[a], BaseOf(n, i)[a] + c.d[a]) << n << " " << i;
        for (int k = 0; k < 7; ++k)
            for (int a = 0; a < 3; ++a)
                EXPECT_EQ(ObjectFrame(child, k, a), ObjectBaseFrame(child, k, a) + c.d[a]) << "frame point " << k;
    }
}

// With coordinates that binary fractions do not hold, the translation still moves every point
// and frame point by one and the same offset (target - origin), added to the base in one step.
TEST_F(HierarchyPassTest, ATranslationAddsOneOffsetToEveryBasePoint) {
    const int top = ObjectAt({0.1, 0.7, 0.3}, 0);
    // Placed last, so its offset stays in the registers; forty points of uneven coordinates.
    std::vector<test_scene::Point> points;
    for (int i = 0; i < 40; ++i) points.push_back({10.1 + 0.37 * i, 0.7 - 0.13 * i, 0.3 + 0.071 * i});
    const int below = test_scene::AddObject(points, {{1, 2, 3}});
    PlaceFrame(below, {10.1, 0.7, 0.3});
    PlaceReference(below, {10.1, 0.7, 0.3});
    TreeRowState[TreeRowOfObject(below)].depth = 1;
    TakeBases();
    MoveKey(top, {0.4, -0.2, 0.8});
    Evaluate(11);
    const Vec d = {TransformTargetX - TransformOriginX, TransformTargetY - TransformOriginY,
                   TransformTargetZ - TransformOriginZ};
    ExpectVec(d, {0.4, -0.2, 0.8}, 1e-12, "the offset");
    for (int i = 0; i < 40; ++i)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(PointOf(below, i)[a], BaseOf(below, i)[a] + d[a]) << i;
    for (int k = 0; k < 7; ++k)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(ObjectFrame(below, k, a), ObjectBaseFrame(below, k, a) + d[a]) << k;
}

// Scaling a mesh parent to twice its rest size doubles the child's distance from the parent's
// centre and scales the child's points; the child's frame moves with its centre and keeps its
// axes, the parent's frame axes double about its centre.
TEST_F(HierarchyPassTest, AScaledParentScalesItsSubtreeAboutItsCentre) {
    TakeBases();
    ScaleKey(parent, {2, 2, 2});
    Evaluate(11);
    for (int n : {parent, child})
        for (int i = 0; i < 4; ++i) ExpectVec(PointOf(n, i), Times(2, BaseOf(n, i)), Tol, "points doubled");
    ExpectVec(Centre(child), {20, 0, 0}, Tol, "child centre");
    ExpectVec(FrameAxis(child, 0), {2, 0, 0}, Tol, "child axis kept");
    ExpectVec(ReferencePoint(child, 6), {20, 0, 0}, Tol, "child reference centre follows");
    ExpectVec(Centre(parent), {0, 0, 0}, Tol, "parent centre");
    ExpectVec(FrameAxis(parent, 0), {4, 0, 0}, Tol, "parent axis doubled");
    Evaluate(6);
    ExpectVec(Centre(child), {15, 0, 0}, Tol, "half-way: 1.5 times");
}

// A sphere parent scaled unevenly keeps its points and oriented box and only stretches its frame
// axes; the mesh child below it is scaled point by point along the sphere's axes.
class HierarchySphereTest : public hierarchy_scene::HierarchyScene {};

TEST_F(HierarchySphereTest, UnevenScaleStretchesOnlyTheSpheresFrame) {
    const int sphere = ObjectAt({0, 0, 0}, 0, KindSphere);
    const double box[4][3] = {{-1, 1, -1}, {0, -2, 0}, {2, 0, 0}, {0, 0, 2}};
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) ObjectOrientedBox(sphere, e, a) = box[e][a];
    const int mesh = ObjectAt({10, 0, 0}, 1);
    TakeBases();
    ScaleKey(sphere, {2, 1, 1});
    Evaluate(11);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(PointOf(sphere, i), BaseOf(sphere, i)) << "sphere point " << i;
        const Vec b = BaseOf(mesh, i);
        ExpectVec(PointOf(mesh, i), {2 * b[0], b[1], b[2]}, Tol, "mesh point");
    }
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(ObjectOrientedBox(sphere, e, a), box[e][a]);
    ExpectVec(FrameAxis(sphere, 0), {4, 0, 0}, Tol, "sphere X stretched");
    ExpectVec(FrameAxis(sphere, 1), {0, 2, 0}, Tol, "sphere Y kept");
    ExpectVec(Centre(mesh), {20, 0, 0}, Tol, "mesh centre");
    ExpectVec(FrameAxis(mesh, 0), {2, 0, 0}, Tol, "mesh frame only moves");
}

// Scales the pass must ignore: one equal to the rest within 1e-9 (nothing changes and nothing
// is marked, not even the child that the animation render passes over) and one whose rest
// length is 0 on an axis.
TEST_F(HierarchyPassTest, ScalesAtTheRestOrFromAZeroRestChangeNothing) {
    AnimationRenderActive = 1;
    RenderRelevantObject[parent] = 1;
    RenderRelevantObject[child] = 0;
    TakeBases();
    struct Case {
        const char* name;
        Vec rest, factor;
        bool scales;
    };
    const Case cases[] = {
        {"twice the rest", {2, 2, 2}, {2, 2, 2}, true},
        {"the rest within 1e-9", {2, 2, 2}, {1 + 4e-10, 1, 1 - 4e-10}, false},
        {"a rest length of 0", {0, 2, 2}, {2, 2, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int a = 0; a < 3; ++a) KeyScale(0, parent - 1, a) = c.rest[a];
        ScaleKey(parent, c.factor);
        if (c.rest[0] == 0) KeyScale(1, parent - 1, 0) = 4;
        ObjectDirty[child] = 0;
        Evaluate(11);
        EXPECT_EQ(ObjectDirty[child], c.scales ? 1 : 0) << "the skipped child marked by a scale only";
        EXPECT_EQ(FrameAxis(parent, 0)[0], c.scales ? 4.0 : 2.0);
        EXPECT_EQ(PointOf(parent, 1)[1], c.scales ? 4.0 : 2.0);
    }
}

// A spot light or the camera that turns (and moves) keeps its drawn points unturned while its
// frame turns.
TEST_F(HierarchyPassTest, LightsAndTheCameraTurnTheirFrameButNotTheirPoints) {
    const int spot = ObjectAt({0, 20, 0}, 0, KindLight);
    LightKind[spot] = 3;
    const int camera = ObjectAt({0, -20, 0}, 0, KindCamera);
    TakeBases();
    for (int n : {spot, camera}) {
        TurnKey(n, 90);
        MoveKey(n, {5, 0, 0});
    }
    Evaluate(11);
    for (int n : {spot, camera}) {
        for (int i = 0; i < 4; ++i) ExpectVec(PointOf(n, i), Add(BaseOf(n, i), {5, 0, 0}), Tol, "points moved only");
        ExpectVec(FrameAxis(n, 0), {0, 2, 0}, Tol, "frame X turned");
        ExpectVec(FrameAxis(n, 1), {-2, 0, 0}, Tol, "frame Y turned");
    }
}

// Ambient and parallel lights and the background are never placed, but their reference frames
// are reset from the base; a plane and a fire lamp, whose tracks the user cannot key, follow
// their parent from their rest keys.
TEST_F(HierarchyPassTest, WhichKindsThePassPlaces) {
    const int ambient = ObjectAt({5, 5, 5}, 0, KindLight);
    LightKind[ambient] = 0;
    const int sun = ObjectAt({6, 6, 6}, 0, KindLight);
    LightKind[sun] = 1;
    const int background = ObjectAt({7, 7, 7}, 0, KindBackground);
    const int turning = ObjectAt({0, 0, 0}, 0);
    const int plane = ObjectAt({10, 0, 0}, 1, KindPlane);
    const int fire = ObjectAt({0, 10, 0}, 1, KindLight);
    LightKind[fire] = 2;
    ObjectRecordTable[fire].FireChild = 1;
    TakeBases();
    TurnKey(turning, 90);
    for (int n : {ambient, sun, background})
        for (int k = 0; k < 7; ++k)
            for (int a = 0; a < 3; ++a) {
                ObjectBaseReferenceFrame(n, k, a) = 100 + k;
                ObjectReferenceFrame(n, k, a) = -1;
                ObjectFrame(n, k, a) = 50;
            }
    Evaluate(11);
    for (int n : {ambient, sun, background}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ObjectFrame(n, 6, 0), 50) << "not placed";
        EXPECT_EQ(ObjectReferenceFrame(n, 3, 1), 103) << "reference frame reset";
        EXPECT_EQ(ObjectDirty[n], 0);
    }
    ExpectVec(Centre(plane), {0, 10, 0}, Tol, "plane follows");
    ExpectVec(Centre(fire), {-10, 0, 0}, Tol, "fire lamp follows");
    ExpectVec(FrameAxis(plane, 0), {0, 2, 0}, Tol, "plane turned");
}

// The link vectors of a top-level object: its base reference centre and its placed centre.
TEST_F(HierarchyPassTest, LinkVectorsHoldTheReferenceAndThePlacedCentre) {
    TakeBases();
    MoveKey(parent, {3, 0, 0});
    TurnKey(parent, 90);
    Evaluate(11);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(AnimLinkVectorA(parent, a), ObjectBaseReferenceFrame(parent, 6, a));
        EXPECT_EQ(AnimLinkVectorB(parent, a), ObjectFrame(parent, 6, a));
        EXPECT_EQ(AnimLinkVectorA(child, a), ObjectReferenceFrame(child, 6, a));
    }
    ExpectVec({AnimLinkVectorB(parent, 0), AnimLinkVectorB(parent, 1), AnimLinkVectorB(parent, 2)}, {3, 0, 0}, Tol,
              "placed centre");
    ExpectVec({AnimLinkVectorA(child, 0), AnimLinkVectorA(child, 1), AnimLinkVectorA(child, 2)}, {3, 10, 0}, Tol,
              "child's carried reference centre");
}

// Everything is rebuilt from the bases: frame 7, then 19, then 7 again gives frame 7 bit for bit.
TEST_F(HierarchyPassTest, AFrameEvaluatedAgainIsTheSameToTheBit) {
    const int grandchild = ObjectAt({10, 5, 0}, 2);
    TakeBases();
    TurnKey(parent, 120, 21);
    MoveKey(parent, {1, 2, 3}, 15);
    ScaleKey(child, {1.5, 1, 0.5}, 17);
    TurnKey(grandchild, -30, 9);
    MoveKey(child, {0, 0, 2}, 25);
    Evaluate(7);
    const std::vector<double> first = Snapshot();
    Evaluate(19);
    EXPECT_NE(Snapshot(), first);
    Evaluate(7);
    EXPECT_EQ(Snapshot(), first);
}

// Objects a tool evaluation did not change, or that an animation render does not need, keep
// their frames, reference frames and points from the evaluation before.
TEST_F(HierarchyPassTest, SkippedObjectsKeepTheirPreviousState) {
    const int other = ObjectAt({0, 30, 0}, 0);
    const int otherChild = ObjectAt({10, 30, 0}, 1);
    TakeBases();
    for (int n : {parent, other}) TurnKey(n, 90);
    struct Case {
        const char* name;
        bool tool;
    };
    for (const Case c : {Case{"tool evaluation", true}, Case{"animation render", false}}) {
        SCOPED_TRACE(c.name);
        Evaluate(6);
        const std::vector<double> before = Snapshot();
        for (int n = 1; n <= ObjectCount; ++n) {
            const bool kept = n == other || n == otherChild;
            ObjectDirty[n] = kept ? 0 : 1;
            RenderRelevantObject[n] = kept ? 0 : 1;
        }
        ToolEvaluation = c.tool;
        AnimationRenderActive = c.tool ? 0 : 1;
        Evaluate(11);
        Clear();
        const std::vector<double> after = Snapshot();
        // The kept objects' points and frames are exactly as before; the others moved on.
        for (int n : {other, otherChild})
            for (int i = 0; i < 4; ++i) ExpectVec(PointOf(n, i), TurnZ(BaseOf(n, i), 45, {0, 30, 0}), Tol, "kept");
        ExpectVec(ReferencePoint(otherChild, 6), TurnZ({10, 30, 0}, 45, {0, 30, 0}), Tol, "kept reference frame");
        ExpectTurned(child, 90, {0, 0, 0}, "evaluated");
        EXPECT_NE(after, before);
    }
}

// The bounds after a pass, from the present points: box, centre and, for meshes, the camera and
// lights, the axis-aligned oriented box; a sphere keeps the oriented box the pass carried.
TEST_F(HierarchyPassTest, MovedObjectsGetTheirBoundsFromTheirPoints) {
    const int camera = ObjectAt({0, -20, 0}, 0, KindCamera);
    const int sphere = ObjectAt({0, 40, 0}, 0, KindSphere);
    const double box[4][3] = {{-1, 41, -1}, {0, -2, 0}, {2, 0, 0}, {0, 0, 2}};
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) ObjectOrientedBox(sphere, e, a) = box[e][a];
    TakeBases();
    TurnKey(parent, 90);
    MoveKey(camera, {5, 0, 0});
    Evaluate(11);
    for (int n : {parent, camera, sphere}) RefreshMovedObjectBounds(n);
    // The parent's points (1, 0, 0), (0, 2, 0), (0, 0, 3), (-1, -1, -1) turned by 90 degrees.
    const double want[6] = {-2, 1, -1, 1, -1, 3};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(ObjectBox(i, parent), want[i], Tol) << "box value " << i;
    const Vec rows[4] = {{-2, 1, -1}, {0, -2, 0}, {3, 0, 0}, {0, 0, 4}};
    for (int e = 0; e < 4; ++e)
        ExpectVec({ObjectOrientedBox(parent, e, 0), ObjectOrientedBox(parent, e, 1), ObjectOrientedBox(parent, e, 2)},
                  rows[e], Tol, "oriented box row");
    ExpectVec({ObjectCenter(parent, 0), ObjectCenter(parent, 1), ObjectCenter(parent, 2)}, {-0.5, 0, 1}, Tol, "centre");
    ExpectVec({CameraPositionX, CameraPositionY, CameraPositionZ}, {5, -19.5, 1}, Tol, "camera position");
    for (int e = 0; e < 4; ++e)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(ObjectOrientedBox(sphere, e, a), box[e][a]) << "sphere row " << e;
    EXPECT_EQ(ObjectBox(3, sphere), 42);
}

}  // namespace
