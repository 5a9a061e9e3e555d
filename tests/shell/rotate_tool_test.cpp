// The rotate tool as the user reaches it: its panel, typed angles and centre, apply, align and
// reset, the rules that keep the panel in step with the frame and the options, the key angle at
// an animation frame, its undo steps and what it hands on to the next tool. Expected positions
// come from the angle convention: the angles (x, y, z) turn about the world x axis by x, then
// the y axis by y, then the z axis by -z (right-handed).
#include "staged_shell_fixture.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "animation/track_services.h"
#include "desk/help.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "generators/analytic_primitives.h"
#include "generators/mesh_primitives.h"
#include "model/key_tables.h"
#include "model/model_hooks.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/keys.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "shell/tree_clicks.h"
#include "tools/move_panel.h"
#include "tools/rotate_panel.h"
#include "tools/rotate_tool.h"
#include "tools/selection_box.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"
#include "tools/tree_selection.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace shell_test {
namespace {

using P3 = std::array<double, 3>;
constexpr double Pi = 3.14159265358979323846;

class RotateToolTest : public StagedShellTest {
protected:
    void SetUp() override {
        StagedShellTest::SetUp();
        HasSubSelection = 0;
        TextureMode = 0;
        SelectionLevel = 0;
        ObjectAxisEdit = 0;
        ObjectAxesMode = 0;
        RotateSavedAxesMode = 0;
        RotateSavedWorldLock = 0;
        RotateAxisChoice = 0;
        OwnCenters = 0;
        RotateWithoutChildren = false;
        RotateRelativeKeys = false;
        SavedRotateAngleX = SavedRotateAngleY = SavedRotateAngleZ = 0;
        CurrentFrame = 0;
    }
    void TearDown() override {
        CurrentFrame = 0;
        ObjectAxisEdit = 0;
        StagedShellTest::TearDown();
    }
    plat::Point ControlCentre(int slot) {
        return OnScreen(MainWindow, (ControlLeft[slot] + ControlRight[slot]) / 2,
                        (ControlTop[slot] + ControlBottom[slot]) / 2);
    }
    void ClickTool(int button) {
        const plat::Point p = ControlCentre(ToolButtonControl[button]);
        host_->Click(p.x, p.y);
        Rest();
    }
    void Rest() {
        const plat::Point rest = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
        host_->MouseMove(rest.x, rest.y);
    }
    void ClickPanel(int id) {
        ASSERT_GT(Slot(id), 0) << id;
        const plat::Point p = ControlCentre(Slot(id));
        host_->Click(p.x, p.y);
        Rest();
    }
    // A click on the field's value box opens its edit; the text is typed and taken with Enter.
    void ThenType(int id, const std::string& text) {
        Then([this, id] {
            const int s = Slot(id);
            ASSERT_GT(s, 0) << id;
            const plat::Point p = OnScreen(MainWindow, (ControlValueLeft[s] + ControlValueRight[s]) / 2,
                                           (ControlTop[s] + ControlBottom[s]) / 2);
            host_->Click(p.x, p.y);
        });
        Then([this, text] {
            host_->KeyWith(plat::kCtrlBit, plat::vk::KeyA);
            host_->Type(text);
            host_->Key(plat::vk::Return, 13);
        });
        Then([this] { Rest(); });
    }
    // Made without asking for a name; selected alone and current.
    template <class Make>
    static int Made(Make make) {
        const auto nameBox = ModelHooks.RunObjectNameBox;
        ModelHooks.RunObjectNameBox = nullptr;
        make();
        ModelHooks.RunObjectNameBox = nameBox;
        const int n = ObjectCount;
        SelectHierarchy(2, 0, n);
        PushUndoStep("made");
        ToolStateDirty = 255;
        RefreshToolPanel();
        return n;
    }
    static std::vector<P3> Points(int n) {
        std::vector<P3> all;
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            all.push_back({PointX[p], PointY[p], PointZ[p]});
        return all;
    }
    static std::string Common(int k) { return CommonText[static_cast<std::size_t>(k)]; }
    static int Slot(int id) { return RotatePanelSlot[static_cast<std::size_t>(id)]; }
    static bool Hidden(int id) { return Slot(id) > 0 && ControlDetailTable[Slot(id)].Hidden != 0; }
    static bool Enabled(int id) { return Slot(id) > 0 && ControlEnabled[Slot(id)] != 0; }
    static bool Pressed(int id) { return Slot(id) > 0 && ControlValue[Slot(id)] != 0; }
    static std::string Text(int id) { return Slot(id) > 0 ? ControlValueText[Slot(id)] : "(none)"; }
};

TEST_F(RotateToolTest, HelpKeyOpensTheRotatePage) {
    Then([this] { ClickTool(1005); });
    Then([this] {
        ASSERT_EQ(ToolMode, 4);
        ASSERT_GT(Slot(63), 0) << "the panel is built";
        LastHelpPage.clear();
        host_->Key(plat::vk::F1);
    });
    Then([] {
        const std::string page = LastHelpPage;
        EXPECT_TRUE(page.size() > 7 && page.substr(page.size() - 7) == "21.html") << page;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// 90 about y takes a point 10 right of the centre to 10 along -z, as one step that Ctrl+Z takes
// back.
TEST_F(RotateToolTest, ATypedAngleAppliedTurnsAboutTheCentreAsOneUndoStep) {
    int n = 0, steps = 0;
    std::vector<P3> before;
    Then([&] { ClickTool(1005); });
    Then([&] {
        n = Made([] { CreateBox(20, 8, 6); });
        before = Points(n);
    });
    ThenType(34, "90");
    Then([&] {
        ASSERT_DOUBLE_EQ(RotateAngleY, 90);
        steps = UndoStepCount;
        ClickPanel(63);
    });
    Then([&] {
        const std::vector<P3> after = Points(n);
        ASSERT_EQ(after.size(), before.size());
        const P3 c{ToolCenterX, ToolCenterY, ToolCenterZ};
        for (std::size_t k = 0; k < before.size(); ++k) {
            // x' = z, z' = -x about the centre.
            const P3 want{c[0] + (before[k][2] - c[2]), before[k][1], c[2] - (before[k][0] - c[0])};
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(after[k][a], want[a], 1e-9) << k << ", " << a;
            if (std::fabs(before[k][0] - c[0] - 10) < 1e-9 && std::fabs(before[k][2] - c[2]) < 1e-9)
                EXPECT_NEAR(after[k][2], c[2] - 10, 1e-9);
        }
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(UndoStepName[UndoPosition], Common(13));
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);
    });
    Then([&] {
        const std::vector<P3> back = Points(n);
        for (std::size_t k = 0; k < before.size(); ++k)
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(back[k][a], before[k][a], 1e-9);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Typed values are kept in range, never refused; reset changes only the fields; apply in axis
// editing with no angle records nothing.
TEST_F(RotateToolTest, TypedValuesWrapOrClampAndResetAndEmptyApplyChangeNothing) {
    int n = 0, steps = 0;
    std::vector<P3> before;
    Then([&] { ClickTool(1005); });
    Then([&] { n = Made([] { CreateBox(4, 4, 4); }); });
    ThenType(34, "190");
    ThenType(37, "-540");
    ThenType(18, "9000000");
    ThenType(20, "-9000000");
    Then([&] {
        EXPECT_DOUBLE_EQ(RotateAngleY, -170);
        EXPECT_EQ(Text(34), "-170.00");
        EXPECT_DOUBLE_EQ(RotateAngleZ, 180);
        EXPECT_DOUBLE_EQ(ToolCenterX, WorldLimit);
        EXPECT_DOUBLE_EQ(ToolCenterY, -WorldLimit);
        EXPECT_EQ(Text(18), "8388608.0");
        before = Points(n);
        steps = UndoStepCount;
        ClickPanel(61);
    });
    Then([&] {
        EXPECT_EQ(RotateAngleY, 0);
        EXPECT_EQ(RotateAngleZ, 0);
        for (int id : {31, 34, 37}) EXPECT_EQ(Text(id), "0.00") << id;
        const std::vector<P3> after = Points(n);
        for (std::size_t k = 0; k < before.size(); ++k)
            for (int a = 0; a < 3; ++a) EXPECT_EQ(after[k][a], before[k][a]);
        EXPECT_EQ(UndoStepCount, steps);
        ClickPanel(17);  // axis editing
    });
    Then([&] {
        EXPECT_EQ(ObjectAxisEdit, 1);
        EXPECT_EQ(ObjectAxesMode, 1) << "axis frames turn in their own axes";
        EXPECT_TRUE(Pressed(13));
        steps = UndoStepCount;
        ClickPanel(63);
    });
    Then([&] { EXPECT_EQ(UndoStepCount, steps); });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The panel's look by frame, level, axis editing and axes.
TEST_F(RotateToolTest, PanelStatesFollowFrameLevelAxisEditingAndAxes) {
    int box = 0, cylinder = 0;
    Then([&] {
        box = Made([] { CreateBox(4, 4, 4); });
        ClickTool(1005);
    });
    Then([&] {
        for (int id : {2, 4, 8, 17, 66, 67, 46, 47}) EXPECT_FALSE(Hidden(id)) << id;
        for (int id : {69, 70, 54, 55}) EXPECT_TRUE(Hidden(id)) << id;
        EXPECT_FALSE(Hidden(2));
        EXPECT_EQ(ControlTop[Slot(60)] - ControlTop[Slot(63)] > 0, true);
        // Going to frame 5.
        CurrentFrame = 5;
        ToolStateDirty = 255;
        RefreshToolPanel();
    });
    Then([&] {
        for (int id : {4, 8, 17, 66, 67, 46}) EXPECT_TRUE(Hidden(id)) << id;
        EXPECT_TRUE(ControlDetailTable[TextureModeButton].Hidden != 0);
        for (int id : {69, 70, 54, 55, 47}) EXPECT_FALSE(Hidden(id)) << id;
        EXPECT_EQ(ControlLeft[Slot(47)], ControlLeft[Slot(46)]) << "own centres in the first place";
        EXPECT_GT(ControlTop[Slot(60)], ControlBottom[Slot(55)]) << "align below the key group";
        EXPECT_FALSE(Enabled(54)) << "no rotation key at this frame";
        EXPECT_FALSE(Enabled(55));
        EXPECT_FALSE(RotationKeyFieldEnabled);
        CurrentFrame = 0;
        ToolStateDirty = 255;
        RefreshToolPanel();
    });
    Then([&] {
        EXPECT_FALSE(Hidden(46));
        EXPECT_EQ(ControlLeft[Slot(47)], ControlLeft[Slot(46)] + 32);
        OwnCenters = 1;
        ClickPanel(8);  // points: the common centre
    });
    Then([&] {
        EXPECT_EQ(SelectionLevel, 1);
        EXPECT_EQ(OwnCenters, 0);
        EXPECT_TRUE(Pressed(46));
        EXPECT_FALSE(Enabled(47));
        EXPECT_FALSE(Enabled(66));
        EXPECT_EQ(RotateWithoutChildren, false);
        ClickPanel(7);
    });
    Then([&] {
        cylinder = Made([] { CreateAnalyticCylinder(5, 0, 20); });
        RotateAngleX = 30, RotateAngleY = 40, RotateAngleZ = 50;
        ClickPanel(17);
    });
    Then([&] {
        EXPECT_EQ(AxisLockMode, 1);
        EXPECT_EQ(RotateAxisChoice, 1);
        EXPECT_TRUE(Pressed(41));
        EXPECT_FALSE(Enabled(40));
        EXPECT_FALSE(Enabled(42));
        EXPECT_EQ(RotateAngleX, 0);
        EXPECT_EQ(RotateAngleZ, 0);
        EXPECT_EQ(RotateAngleY, 40);
        EXPECT_EQ(Text(31), "0.00");
        EXPECT_FALSE(Enabled(31));
        EXPECT_FALSE(Enabled(37));
        for (int id : {12, 46, 47}) EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_TRUE(Hidden(50)) << "object axes show their own drag row";
        EXPECT_FALSE(Hidden(40));
        ClickPanel(7);
    });
    Then([&] {
        // A point of the box selected: align off, apply on.
        SelectHierarchy(2, 0, box);
        SelectionLevel = 1;
        ObjectSubSelectionBits[static_cast<std::size_t>(box)] = 1;
        PointSelectionBits[static_cast<std::size_t>(ObjectFirstPoint[box])] = 1;
        HasSubSelection = 1;
        ToolStateDirty = 255;
        RefreshToolPanel();
        EXPECT_FALSE(Enabled(60));
        EXPECT_TRUE(Enabled(63));
        ClearSubSelections(false);
        SelectionLevel = 0;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Leaving with the lock across the view hands 0 on; coming back restores it. Entering in axis
// editing switches to object axes, at a frame to own centres; the angles survive another tool
// using them; without a selection the fields read zero.
TEST_F(RotateToolTest, EntryAndExitKeepTheToolsOwnChoices) {
    Then([&] { ClickTool(1005); });
    Then([&] {
        for (int id : {31, 34, 37}) EXPECT_EQ(Text(id), "0.00") << id;
        for (int id : {18, 20, 22}) EXPECT_EQ(Text(id), "0.0") << id;
        Made([] { CreateBox(4, 4, 4); });
        ClickPanel(43);
    });
    ThenType(31, "25");
    Then([&] {
        EXPECT_EQ(AxisLockMode, 3);
        EXPECT_EQ(RotateSavedWorldLock, 3);
        ClickTool(1003);
    });
    Then([&] {
        EXPECT_EQ(ToolMode, 1);
        EXPECT_EQ(AxisLockMode, 0) << "the move tool never sees 3";
        RotateAngleX = -77;  // the kinematics use the same angles
        ClickTool(1005);
    });
    Then([&] {
        EXPECT_EQ(AxisLockMode, 3);
        EXPECT_EQ(RotateAngleX, 25);
        EXPECT_EQ(Text(31), "25.00");
        ClickTool(1003);
    });
    Then([&] {
        ObjectAxisEdit = 1;
        RotateSavedAxesMode = 0;
        RotateAxisChoice = 2;
        CurrentFrame = 5;
        OwnCenters = 0;
        ClickTool(1005);
    });
    Then([&] {
        EXPECT_EQ(ObjectAxesMode, 1);
        EXPECT_EQ(RotateSavedAxesMode, 1);
        EXPECT_EQ(AxisLockMode, 2);
        EXPECT_EQ(OwnCenters, 1);
        CurrentFrame = 0;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST(RotationKeyTurn, ReversingKeepsTheEndOrientationTheOtherWayRound) {
    struct Case {
        double degrees, reversed;
    } cases[] = {{30, -330}, {390, -690}, {-330, 30}, {0, 360}, {360, -720}};
    for (const Case& c : cases)
        EXPECT_NEAR(ReversedKeyTurn(c.degrees * Pi / 180), c.reversed * Pi / 180, 1e-12) << c.degrees;
}

// At frame 5 the box has a rotation key of 30 degrees about y. The key field shows it; 45 typed
// turns the box by 15 more about y and stores 45; reversing stores -315. A key of two and a
// half turns shows 900.
TEST_F(RotateToolTest, TheKeyAngleShowsTurnsAndTurnsTheObjectByTheDifference) {
    int n = 0, steps = 0;
    std::vector<P3> before;
    P3 centre{};
    Then([&] {
        n = Made([] { CreateBox(20, 4, 4); });
        ClickTool(1005);
    });
    Then([&] {
        CurrentFrame = 5;
        ToolStateDirty = 255;
        RefreshToolPanel();
        EXPECT_FALSE(Enabled(54)) << "no key at this frame yet";
    });
    // A turn of 30 degrees about y at frame 5 makes the key; the field follows once the mouse
    // is up.
    ThenType(34, "30");
    Then([&] { ClickPanel(63); });
    Then([&] {
        ASSERT_GE(RotationKeyIndex, 1);
        ASSERT_TRUE(Enabled(54)) << "the turn made a key";
        EXPECT_NEAR(std::fabs(KeyRotationAngle(RotationKeyIndex, n - 1)), 30 * Pi / 180, 1e-9);
        before = Points(n);
        centre = {ObjectFrame(n, 6, 0), ObjectFrame(n, 6, 1), ObjectFrame(n, 6, 2)};
        steps = UndoStepCount;
        KeyRotationAngle(RotationKeyIndex, n - 1) = 30 * Pi / 180;
    });
    ThenType(54, "45");
    Then([&] {
        EXPECT_NEAR(KeyRotationAngle(RotationKeyIndex, n - 1), 45 * Pi / 180, 1e-12);
        EXPECT_EQ(Text(54), "45.00");
        // Every point keeps its distance to the centre and turns by 15 degrees about the key's
        // axis, which is y here: y stays, the angle in the xz plane changes by 15.
        const std::vector<P3> after = Points(n);
        for (std::size_t k = 0; k < before.size(); ++k) {
            EXPECT_NEAR(after[k][1], before[k][1], 1e-9);
            const double a0 = std::atan2(before[k][2] - centre[2], before[k][0] - centre[0]);
            const double a1 = std::atan2(after[k][2] - centre[2], after[k][0] - centre[0]);
            double d = std::fabs(a1 - a0) * 180 / Pi;
            if (d > 180) d = 360 - d;
            EXPECT_NEAR(d, 15, 1e-6) << k;
        }
        EXPECT_EQ(UndoStepCount, steps + 1) << "one key-angle step once the mouse is up";
        EXPECT_EQ(UndoStepName[UndoPosition], Common(73));
        // The spinner's up arrow held down while the mouse wanders on it: the key follows at
        // once, and the release makes one step.
        steps = UndoStepCount;
        const ControlDetailRecord& d = ControlDetailTable[Slot(54)];
        const plat::Point a =
            OnScreen(MainWindow, (d.SpinnerLeft + d.SpinnerRight) / 2, (d.UpArrowTop + d.UpArrowBottom) / 2);
        host_->MouseMove(a.x, a.y);
        host_->MouseDown(plat::kLeftButton, a.x, a.y);
        host_->MouseMove(a.x + 1, a.y);
        host_->MouseMove(a.x, a.y);
        host_->MouseUp(plat::kLeftButton, a.x, a.y);
        Rest();
    });
    Then([&] {
        const double degrees = KeyRotationAngle(RotationKeyIndex, n - 1) * 180 / Pi;
        EXPECT_GE(degrees, 46 - 1e-9);
        EXPECT_NEAR(degrees, std::round(degrees), 1e-9) << "whole steps of 1";
        EXPECT_EQ(UndoStepCount, steps + 1) << "one step for the whole hold";
        EXPECT_EQ(UndoStepName[UndoPosition], Common(73));
        KeyRotationAngle(RotationKeyIndex, n - 1) = 45 * Pi / 180;
        ClickPanel(55);
    });
    Then([&] {
        EXPECT_NEAR(KeyRotationAngle(RotationKeyIndex, n - 1), -315 * Pi / 180, 1e-12);
        EXPECT_EQ(Text(54), "-315.00");
        EXPECT_EQ(UndoStepName[UndoPosition], Common(74));
        KeyRotationAngle(RotationKeyIndex, n - 1) = 5 * Pi;
        ShowRotationKeyTurns();
        EXPECT_EQ(Text(54), "900.00");
        CurrentFrame = 0;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The animation button brings the tool to objects and own centres with one step; the model
// button goes back with its own.
TEST_F(RotateToolTest, AnimationButtonsResetTheToolAndRecordTheirSteps) {
    Then([this] {
        Made([] { CreateBox(2, 2, 2); });
        ClickTool(1005);
    });
    Then([this] { ClickPanel(17); });
    Then([this] {
        ASSERT_EQ(ObjectAxisEdit, 1);
        ASSERT_EQ(OwnCenters, 0);
        const plat::Point p = ControlCentre(AnimModeButton);
        host_->Click(p.x, p.y);
        Rest();
    });
    Then([this] {
        EXPECT_NE(CurrentFrame, 0);
        EXPECT_EQ(ObjectAxisEdit, 0);
        EXPECT_EQ(SelectionLevel, 0);
        EXPECT_EQ(OwnCenters, 1);
        EXPECT_TRUE(Pressed(7));
        EXPECT_TRUE(Pressed(47));
        EXPECT_TRUE(Hidden(17));
        EXPECT_EQ(UndoStepName[UndoPosition], Common(72));
        const plat::Point p = ControlCentre(ModelModeButton);
        host_->Click(p.x, p.y);
        Rest();
    });
    Then([this] {
        EXPECT_EQ(CurrentFrame, 0);
        EXPECT_EQ(UndoStepName[UndoPosition], Common(71));
        EXPECT_FALSE(Hidden(17)) << "the modelling look is back";
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// A box of 20 x 20 reaches 10 units to the right of its centre, and 14.1 once turned 45
// degrees about z. Standing 12 units left of the world limit, a key angle of 5 degrees fits and
// one of 45 would carry it over: that turn is taken back and the key keeps its 5 degrees.
TEST_F(RotateToolTest, AKeyAngleTurnUndoneAtTheWorldLimitKeepsTheOldAngle) {
    int n = 0;
    double kept = 0;
    Then([&] {
        n = Made([] { CreateBox(20, 20, 4); });
        MoveObjectAtFrameZero(n, WorldLimit - 12, 0, 0);
        StoreAnimationBase(n);
        ClickTool(1005);
    });
    Then([&] {
        CurrentFrame = 5;
        ToolStateDirty = 255;
        RefreshToolPanel();
    });
    ThenType(37, "5");
    Then([&] { ClickPanel(63); });
    Then([&] {
        ASSERT_GE(RotationKeyIndex, 1);
        ASSERT_TRUE(Enabled(54));
        kept = KeyRotationAngle(RotationKeyIndex, n - 1);
        ASSERT_NEAR(std::fabs(kept), 5 * Pi / 180, 1e-9);
        ASSERT_LT(ObjectBox(1, n), WorldLimit);
        QueuedMessageCount = 0;
    });
    ThenType(54, "45");  // 45 about the key axis, from 5 either way round: 14.1 to the right
    Then([&] {
        EXPECT_EQ(KeyRotationAngle(RotationKeyIndex, n - 1), kept);
        EXPECT_LE(ObjectBox(1, n), WorldLimit);
        EXPECT_FALSE(KeyAxisTurnUndone);
        CurrentFrame = 0;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// A scene read anew while the tool runs: the tool resets to objects and own centres without an
// undo step and without changing the frame.
TEST_F(RotateToolTest, AReloadedSceneResetsTheToolWithoutAStep) {
    int steps = 0;
    Then([&] {
        Made([] { CreateBox(4, 4, 4); });
        ClickTool(1005);
    });
    Then([&] { ClickPanel(8); });
    Then([&] {
        ASSERT_EQ(SelectionLevel, 1);
        CurrentFrame = 7;
        SceneReloaded = 255;
        SceneChanged = 255;
        steps = UndoStepCount;
        DroppedFileOpened = 255;  // the loop's next turn acts on the flags
        Rest();
    });
    Then([&] {
        EXPECT_EQ(CurrentFrame, 7);
        EXPECT_EQ(SelectionLevel, 0);
        EXPECT_EQ(OwnCenters, 1);
        EXPECT_EQ(SceneReloaded, 0);
        EXPECT_EQ(UndoStepCount, steps);
        CurrentFrame = 0;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test
