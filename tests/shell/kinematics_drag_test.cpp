// The move tool's kinematics drags as the user makes them in plane viewport 1 (view 1: x right,
// y up, Zoom 1): a press on the grabbed point, a first move that only takes it, the steps and the
// release. The scene is a chain of two flat links in the x-y plane, the child hanging from the
// parent: the parent turns about (0, 0, 0), the child about (10, 0, 0), and the child's third
// point is its tip at (20, 0, 0). Expected turns come from the Euler rotation written out here.
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "animation/animation_state.h"
#include "animation/track_services.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "pick_fixture.h"
#include "tools/kinematics.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"

namespace shell_test {
namespace {

using P3 = std::array<double, 3>;
using Step = std::pair<int, int>;  // pixels right and down

constexpr double kPi = 3.14159265358979323846;

// The turn of the rotate angles (degrees) in a frame whose axes are the world's: about x by x,
// then about y by y, then about z by -z, each right-handed.
P3 EulerTurn(const P3& angles, const P3& v) {
    const double ax = angles[0] * kPi / 180, ay = angles[1] * kPi / 180, az = -angles[2] * kPi / 180;
    P3 p = v;
    p = {p[0], p[1] * std::cos(ax) - p[2] * std::sin(ax), p[1] * std::sin(ax) + p[2] * std::cos(ax)};
    p = {p[0] * std::cos(ay) + p[2] * std::sin(ay), p[1], -p[0] * std::sin(ay) + p[2] * std::cos(ay)};
    p = {p[0] * std::cos(az) - p[1] * std::sin(az), p[0] * std::sin(az) + p[1] * std::cos(az), p[2]};
    return p;
}

double Distance(const P3& a, const P3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

class KinematicsDragTest : public PickTest {
protected:
    void SetUp() override {
        PickTest::SetUp();
        ObjectAxesMode = 0;
        AxisLockMode = 0;
        ObjectAxisEdit = 0;
        ShowAsBox = 0;
        CurrentFrame = 0;
        ForceTrackChildren = ForceTrackTree = 0;
        QueuedMessageCount = 0;
    }
    void TearDown() override {
        KinematicsMode = 0;
        CurrentFrame = 0;
        ForceTrackChildren = ForceTrackTree = 0;
        ViewportRecordTable[kPlaneSlot].ViewType = 1;
        ViewPanX = ViewPanY = ViewPanZ = 0;
        PickTest::TearDown();
    }

    // A flat link from (x0, y) to (x0 + 10, y), turning about its start; its frame's axes are
    // the world's.
    static int Link(double x0, double y) {
        const int n = Mesh({{x0, y - 0.5, 0}, {x0, y + 0.5, 0}, {x0 + 10, y, 0}}, {{1, 2, 3}});
        ObjectVisible(ObjectGroup, n) = 1;
        const double c[3] = {x0, y, 0};
        for (int a = 0; a < 3; ++a) {
            for (int p = 0; p <= 6; ++p) ObjectFrame(n, p, a) = c[a];
            ObjectFrame(n, 2 * a, a) -= 1;
            ObjectFrame(n, 2 * a + 1, a) += 1;
        }
        return n;
    }
    // The parent link at the origin (raised by y) and the child hanging from it; the child current.
    void Chain(double y = 0) {
        parent_ = Link(0, y);
        child_ = Link(10, y);
        TreeRowState[static_cast<std::size_t>(TreeRowOfObject(child_))].depth = 1;
        TreeRowState[static_cast<std::size_t>(TreeRowOfObject(parent_))].fold = 1;
        SelectOnly({child_, parent_});
        SelectionExists = 1;
        UpdateSelectionBox();
        OffsetSelectionBox();
    }
    static P3 PointOf(int n, int k) {
        const auto p = static_cast<std::size_t>(ObjectFirstPoint[n] + k - 1);
        return {PointX[p], PointY[p], PointZ[p]};
    }
    static std::vector<P3> PointsOf(int n) {
        std::vector<P3> out;
        for (int k = 1; k <= ObjectPointCount[n]; ++k) out.push_back(PointOf(n, k));
        return out;
    }
    static P3 Angles(int n) { return {JointAngles(n, 0), JointAngles(n, 1), JointAngles(n, 2)}; }

    // Presses one pixel before world (x, y), whose pixel the first move then reaches, so that
    // the grab point lies on (x, y); then the steps and the release.
    void Drag(double x, double y, const std::vector<Step>& steps) {
        plat::AdvanceTestClock(2000);
        const plat::Point grab = PlanePixel(x, y);
        at_ = OnScreen(ViewWindow(kPlaneSlot), grab.x - 1, grab.y);
        host_->MouseDown(plat::kLeftButton, at_.x, at_.y);
        host_->RunUntilIdle();
        Move({1, 0});
        for (const Step& s : steps) Move(s);
        host_->MouseUp(plat::kLeftButton, at_.x, at_.y);
        host_->RunUntilIdle();
    }
    void Move(Step s) {
        at_.x += s.first;
        at_.y += s.second;
        host_->MouseMove(at_.x, at_.y);
        host_->RunUntilIdle();
    }

    int parent_ = 0, child_ = 0;
    plat::Point at_{};
};

void ExpectNear(const P3& got, const P3& want, double tolerance = 1e-9) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << "coordinate " << k;
}

TEST_F(KinematicsDragTest, ForwardStepTurnsTheJointsSubtreeAboutItsFrameCentre) {
    Chain();
    KinematicsMode = 1;
    SelectOnly({parent_, child_});  // the parent is the joint
    const std::vector<P3> parentBefore = PointsOf(parent_), childBefore = PointsOf(child_);
    const int steps = UndoPosition;
    Drag(20, 0, {{0, -6}});
    const P3 turned = Angles(parent_);
    EXPECT_GT(std::fabs(turned[2]), 0.5);  // the tip went up: a turn about z
    ExpectNear(Angles(child_), {0, 0, 0});
    // Every point of the joint and its child turned by the joint's angles about (0, 0, 0).
    for (std::size_t k = 0; k < parentBefore.size(); ++k)
        ExpectNear(PointOf(parent_, k + 1), EulerTurn(turned, parentBefore[k]), 1e-7);
    for (std::size_t k = 0; k < childBefore.size(); ++k)
        ExpectNear(PointOf(child_, k + 1), EulerTurn(turned, childBefore[k]), 1e-7);
    // The tip came nearer to the mouse at (20, 6).
    EXPECT_LT(Distance(PointOf(child_, 3), {20, 6, 0}), 6);
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_EQ(TopStep(), Common(69));
}

TEST_F(KinematicsDragTest, ForwardRefusesALockedJointAndAOneRowHierarchy) {
    Chain();
    const int single = Link(50, 0);
    KinematicsMode = 1;
    struct Case {
        const char* name;
        int joint;
        bool lock;
    };
    const Case cases[] = {{"locked joint", child_, true}, {"one row", single, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JointLocked[static_cast<std::size_t>(c.joint)] = c.lock ? 1 : 0;
        SelectOnly({c.joint});
        const std::vector<P3> before = PointsOf(c.joint);
        const int steps = UndoPosition;
        Drag(ObjectFrame(c.joint, 6, 0) + 10, 0, {{0, -6}, {0, -6}});
        for (std::size_t k = 0; k < before.size(); ++k) ExpectNear(PointOf(c.joint, k + 1), before[k]);
        ExpectNear(Angles(c.joint), {0, 0, 0});
        EXPECT_EQ(UndoPosition, steps);
        JointLocked[static_cast<std::size_t>(c.joint)] = 0;
    }
}

// Above frame 0 the joint's axes alone turn directly; the joint is keyed as the moved object and
// its child only when children or whole trees are keyed along.
TEST_F(KinematicsDragTest, ForwardAtAFrameKeysTheJointAndItsChildOnlyWhenAsked) {
    struct Case {
        const char* name;
        int children, tree;
        int childKeys;
    };
    const Case cases[] = {{"joint alone", 0, 0, 0}, {"children", 1, 0, 1}, {"tree", 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chain();
        KinematicsMode = 1;
        SelectOnly({parent_, child_});
        for (int n : {parent_, child_}) StoreAnimationBase(n);
        CurrentFrame = 5;
        ForceTrackChildren = static_cast<std::int16_t>(c.children);
        ForceTrackTree = static_cast<std::int16_t>(c.tree);
        const P3 axisEnd = {ObjectFrame(parent_, 1, 0), ObjectFrame(parent_, 1, 1), ObjectFrame(parent_, 1, 2)};
        Drag(20, 0, {{0, -6}});
        const P3 moved = {ObjectFrame(parent_, 1, 0), ObjectFrame(parent_, 1, 1), ObjectFrame(parent_, 1, 2)};
        ExpectNear(moved, EulerTurn(Angles(parent_), axisEnd), 1e-7);
        EXPECT_EQ(TrackKeyCount(parent_ - 1, 1), 1);
        EXPECT_EQ(TrackKeyCount(child_ - 1, 1), c.childKeys);
        CurrentFrame = 0;
        ForceTrackChildren = ForceTrackTree = 0;
    }
}

TEST_F(KinematicsDragTest, InverseFirstStepBringsTheTipNoFartherFromTheMouse) {
    Chain();
    KinematicsMode = 2;
    const int steps = UndoPosition;
    const P3 target = {16, 7, 0};
    const double before = Distance(PointOf(child_, 3), target);
    Drag(20, 0, {{-4, -7}});
    EXPECT_LE(Distance(PointOf(child_, 3), target), before);
    // Both joints of the chain searched: the child first, then its selected parent.
    EXPECT_NE(Angles(child_), (P3{0, 0, 0}));
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_EQ(TopStep(), Common(70));
}

// One unit above the tip, 10 from the child's pivot, the mouse is met best by a turn of 5 degrees
// about z (0.13 off); 3 and 7.5 degrees leave the tip 0.48 and 0.32 off, and 4 degrees 0.30.
// Turns about x leave the tip, which lies on the pivot's x axis, where it is.
TEST_F(KinematicsDragTest, InverseStepTakesTheNearestOfTheAngleSteps) {
    Chain();
    KinematicsMode = 2;
    SelectOnly({child_});
    Drag(20, 0, {{0, -1}});
    ExpectNear({KinematicsGrabX, KinematicsGrabY, KinematicsGrabZ}, {20, 1, 0});
    EXPECT_EQ(std::fabs(Angles(child_)[2]), 5);
    EXPECT_EQ(Angles(child_)[1], 0);
    const double a = 5 * kPi / 180;
    ExpectNear(PointOf(child_, 3), {10 + 10 * std::cos(a), 10 * std::sin(a), 0}, 1e-7);
}

TEST_F(KinematicsDragTest, InverseLockedCurrentObjectLeavesTheTurnToItsParent) {
    Chain();
    KinematicsMode = 2;
    JointLocked[static_cast<std::size_t>(child_)] = 1;
    const std::vector<P3> childBefore = PointsOf(child_);
    Drag(20, 0, {{0, -6}});
    ExpectNear(Angles(child_), {0, 0, 0});
    const P3 turned = Angles(parent_);
    EXPECT_NE(turned, (P3{0, 0, 0}));
    // The child only follows its parent's turn about (0, 0, 0).
    for (std::size_t k = 0; k < childBefore.size(); ++k)
        ExpectNear(PointOf(child_, k + 1), EulerTurn(turned, childBefore[k]), 1e-7);
    JointLocked[static_cast<std::size_t>(child_)] = 0;
}

TEST_F(KinematicsDragTest, InverseWithoutABetterTurnMovesOnlyTheGrabPoint) {
    Chain();
    KinematicsMode = 2;
    SelectOnly({child_});  // the chain is the child alone
    const std::vector<P3> before = PointsOf(child_);
    const int steps = UndoPosition;
    Drag(20, 0, {{5, 0}});  // straight away from the pivot: every turn moves the tip off the line
    for (std::size_t k = 0; k < before.size(); ++k) ExpectNear(PointOf(child_, k + 1), before[k]);
    ExpectNear(Angles(child_), {0, 0, 0});
    EXPECT_EQ(IkStackCount, 0);
    ExpectNear({KinematicsGrabX, KinematicsGrabY, KinematicsGrabZ}, {25, 0, 0});
    EXPECT_EQ(UndoPosition, steps + 1);  // the gesture was taken, even without a turn
}

TEST_F(KinematicsDragTest, InverseHorizontalLockInViewTwoKeepsTheGrabPointsDepth) {
    ViewportRecordTable[kPlaneSlot].ViewType = 2;  // x right, z up
    Chain();
    KinematicsMode = 2;
    AxisLockMode = 1;
    Drag(20, 3, {{-3, -4}});  // grabbed at z 3 (pixel row of "y" 3 is z in this view)
    EXPECT_DOUBLE_EQ(KinematicsGrabZ, 3);
    EXPECT_DOUBLE_EQ(KinematicsGrabX, 17);
    EXPECT_DOUBLE_EQ(KinematicsGrabY, 0);  // the depth of the current object's centre
    AxisLockMode = 0;
}

TEST_F(KinematicsDragTest, AStepBeyondTheWorldLimitIsTakenBackWithItsAngles) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        QueuedMessageCount = 0;
        const double y = WorldLimit - 0.75;  // the tip can only go far up by passing the limit
        ViewPanY = y;
        Chain(y);
        KinematicsMode = static_cast<std::int16_t>(mode);
        if (mode == 1) SelectOnly({child_, parent_});
        const std::vector<P3> parentBefore = PointsOf(parent_), childBefore = PointsOf(child_);
        const std::int16_t keys = TrackKeyCount(child_ - 1, 1);
        Drag(20, y, {{0, -8}});
        EXPECT_EQ(QueuedMessageCount, 1);
        for (std::size_t k = 0; k < parentBefore.size(); ++k)
            ExpectNear(PointOf(parent_, k + 1), parentBefore[k], 1e-6);
        for (std::size_t k = 0; k < childBefore.size(); ++k) ExpectNear(PointOf(child_, k + 1), childBefore[k], 1e-6);
        ExpectNear(Angles(parent_), {0, 0, 0}, 1e-12);
        ExpectNear(Angles(child_), {0, 0, 0}, 1e-12);
        EXPECT_EQ(TrackKeyCount(child_ - 1, 1), keys);
        EXPECT_EQ(MessageState, 0u);
    }
}

}  // namespace
}  // namespace shell_test
