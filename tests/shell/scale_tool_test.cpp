// The scale tool as the user reaches it: its panel, typed factors, sizes and centre, the rules
// that keep the panel in step, its undo steps and what it hands on to the next tool.
#include "staged_shell_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "animation/track_services.h"
#include "desk/help.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "generators/analytic_primitives.h"
#include "generators/mesh_primitives.h"
#include "model/model_hooks.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "platform/ui/keys.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "shell/tree_clicks.h"
#include "tools/scale_apply.h"
#include "tools/scale_panel.h"
#include "tools/scale_tool.h"
#include "tools/selection_box.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/tree_selection.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"

namespace shell_test {
namespace {

class ScaleToolTest : public StagedShellTest {
protected:
    void SetUp() override {
        StagedShellTest::SetUp();
        // A fresh program holds no point or facet selection (the flag outlives a test's start).
        HasSubSelection = 0;
        TextureMode = 0;
        SelectionLevel = 0;
        ObjectAxesMode = 0;
        ScaleSavedAxesMode = 0;
        ScaleSavedWorldLock = 3;
        ScaleAxisChoice = 3;
        ScaleOwnCenters = 0;
        ScaleWithoutChildren = 0;
        RelativeScaleKeys = 0;
        ScaleFactorX = ScaleFactorY = ScaleFactorZ = 1;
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
        ASSERT_GT(ScalePanelSlot[id], 0) << id;
        const plat::Point p = ControlCentre(ScalePanelSlot[id]);
        host_->Click(p.x, p.y);
        Rest();
    }
    // A click on the field's value box opens its edit; the text is typed and taken with Enter.
    void ThenType(int id, const std::string& text) {
        Then([this, id] {
            const int s = ScalePanelSlot[id];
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
    // Made as a script would make them: without asking for a name; selected alone and current.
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
    static double Extent(int n, int axis) {
        double lo = 1e300, hi = -1e300;
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            const double v = axis == 0 ? PointX[p] : axis == 1 ? PointY[p] : PointZ[p];
            lo = std::min(lo, v), hi = std::max(hi, v);
        }
        return hi - lo;
    }
    static double MinX(int n) {
        double m = 1e300;
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) m = std::min(m, PointX[p]);
        return m;
    }
    static std::string Common(int k) { return CommonText[static_cast<std::size_t>(k)]; }
    static int Slot(int id) { return ScalePanelSlot[id]; }
    static bool Hidden(int id) { return Slot(id) > 0 && ControlDetailTable[Slot(id)].Hidden != 0; }
    static bool Enabled(int id) { return Slot(id) > 0 && ControlEnabled[Slot(id)] != 0; }
    static bool Pressed(int id) { return Slot(id) > 0 && ControlValue[Slot(id)] != 0; }
    static std::string Text(int id) { return Slot(id) > 0 ? ControlValueText[Slot(id)] : "(none)"; }
};

TEST_F(ScaleToolTest, HelpKeyOpensTheScalePage) {
    Then([this] { ClickTool(1004); });
    Then([this] {
        ASSERT_EQ(ToolMode, 3);
        LastHelpPage.clear();
        host_->Key(plat::vk::F1);
    });
    Then([] {
        const std::string page = LastHelpPage;
        EXPECT_TRUE(page.size() > 7 && page.substr(page.size() - 7) == "20.html") << page;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// A typed factor applied with the button doubles the box along x about the typed centre, as one
// step that Ctrl+Z takes back.
TEST_F(ScaleToolTest, AppliedFactorScalesAboutTheCentreAsOneUndoStep) {
    int n = 0, steps = 0;
    Then([&] { ClickTool(1004); });
    Then([&] { n = Made([] { CreateBox(10, 4, 6); }); });
    ThenType(18, "5");
    ThenType(31, "2");
    Then([&] {
        ASSERT_DOUBLE_EQ(ToolCenterX, 5);
        ASSERT_DOUBLE_EQ(ScaleFactorX, 2);
        steps = UndoStepCount;
        ClickPanel(63);
    });
    Then([&] {
        EXPECT_NEAR(MinX(n), 5 + 2 * (-5 - 5), 1e-9)
            << "frame " << CurrentFrame << ", axes " << ObjectAxesMode << ", sub-selection " << HasSubSelection
            << ", selection " << SelectionExists << ", key room " << int(KeyCapacityOk) << ", boxes "
            << (boxes_.empty() ? std::string() : boxes_.front());
        EXPECT_NEAR(Extent(n, 0), 20, 1e-9);
        EXPECT_NEAR(Extent(n, 1), 4, 1e-9);
        EXPECT_NEAR(Extent(n, 2), 6, 1e-9);
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(UndoStepName[UndoPosition], Common(9));
        EXPECT_EQ(Text(66), "20.0") << "the size follows";
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);
    });
    Then([&] {
        EXPECT_NEAR(MinX(n), -5, 1e-9);
        EXPECT_NEAR(Extent(n, 0), 10, 1e-9);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// A size typed for one axis: spheres keep their shape on all three, a cylinder in its own axes
// its round section, anything else (two objects, say) changes along the typed axis alone.
TEST_F(ScaleToolTest, TypedSizesByShape) {
    struct Case {
        const char* name;
        int make;  // 0 sphere r 10, 1 closed cylinder r 5 h 20, 2 two boxes
        bool objectAxes;
        int field;
        const char* size;
        double want[3];  // extents of the (current) object afterwards
    } cases[] = {
        {"sphere", 0, false, 66, "40", {40, 40, 40}},
        {"cylinder x", 1, true, 66, "30", {30, 20, 30}},
        {"cylinder y", 1, true, 67, "40", {10, 40, 10}},
        {"two boxes", 2, false, 66, "30", {30, 4, 6}},
    };
    int n = 0, other = 0;
    for (const Case& c : cases) {
        Then([this, c, &n, &other] {
            ClickTool(1003);
            ObjectAxesMode = 0;
            ScaleSavedAxesMode = c.objectAxes ? 1 : 0;
            other = 0;
            if (c.make == 0) n = Made([] { CreateAnalyticSphere(10); });
            if (c.make == 1) n = Made([] { CreateAnalyticCylinder(5, 0, 20); });
            if (c.make == 2) {
                other = Made([] { CreateBox(10, 4, 6); });
                n = Made([] { CreateBox(10, 4, 6); });
                ObjectSelected(ObjectGroup, other) = 1;
            }
            ClickTool(1004);
        });
        ThenType(c.field, c.size);
        Then([this, c, &n, &other] {
            EXPECT_EQ(ObjectAxesMode, c.objectAxes ? 1 : 0) << c.name;
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(Extent(n, a), c.want[a], 1e-6) << c.name << " axis " << a;
            if (other != 0) {
                EXPECT_NEAR(Extent(other, 0), 30, 1e-6) << "the other object scales with it";
                EXPECT_NEAR(Extent(other, 1), 4, 1e-6);
            }
            EXPECT_EQ(UndoStepName[UndoPosition], Common(9)) << c.name;
            EXPECT_EQ(ScaleTypedPending, 0) << c.name;
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(ScaleToolTest, TypedValuesAreClampedNeverRefused) {
    struct Case {
        int field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {31, "0", "0.01"}, {34, "150", "99.99"}, {18, "9999999999", "8388608.0"}, {22, "-9999999999", "-8388608.0"}};
    Then([this] { ClickTool(1004); });
    Then([] { Made([] { CreateBox(2, 2, 2); }); });
    for (const Case& c : cases) {
        ThenType(c.field, c.typed);
        Then([c] { EXPECT_EQ(Text(c.field), c.shown) << c.field; });
    }
    Then([] {
        EXPECT_DOUBLE_EQ(ScaleFactorX, 0.01);
        EXPECT_DOUBLE_EQ(ScaleFactorY, 99.99);
        EXPECT_DOUBLE_EQ(ToolCenterX, 8388608);
        EXPECT_DOUBLE_EQ(ToolCenterZ, -8388608);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// With nothing selected the size, centre and apply controls are off, the sizes read "0.0", and
// the X accelerator finds no field to type a size into.
TEST_F(ScaleToolTest, NothingSelectedLeavesTheSizesAlone) {
    int box = 0;
    std::vector<double> before;
    Then([&] {
        box = Made([] { CreateBox(2, 2, 2); });
        ObjectSelected(ObjectGroup, box) = 0;
        CurrentObject[ObjectGroup] = 0;
        for (int p = ObjectFirstPoint[box]; p <= ObjectLastPoint[box]; ++p) before.push_back(PointX[p]);
        ClickTool(1004);
    });
    Then([&] {
        for (int id : {66, 67, 68}) EXPECT_EQ(Text(id), "0.0") << id;
        for (int id : {63, 66, 67, 68, 18, 20, 22}) EXPECT_FALSE(Enabled(id)) << id;
        host_->Type("x");
        host_->KeyWith(plat::kCtrlBit, plat::vk::KeyA);
        host_->Type("40");
        host_->Key(plat::vk::Return, 13);
    });
    Then([&] {
        Rest();
        for (int p = ObjectFirstPoint[box], k = 0; p <= ObjectLastPoint[box]; ++p, ++k)
            EXPECT_EQ(PointX[p], before[static_cast<std::size_t>(k)]);
        EXPECT_EQ(Text(66), "0.0");
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// What a current sphere, disc or cylinder allows: the uniform lock pressed in the set of the
// axes in use, a cylinder in its own axes also Y alone and X with Z.
TEST_F(ScaleToolTest, TheCurrentShapeChoosesTheLocksItAllows) {
    struct Case {
        const char* name;
        int make;  // 0 sphere, 1 closed cylinder
        int objectAxes;
        int lock;  // the remembered lock before entering
        int wantLock;
        int pressed;  // the lock button then pressed
    } cases[] = {
        {"sphere, world axes", 0, 0, 0, 3, 54},      {"sphere, object axes", 0, 1, 1, 3, 43},
        {"cylinder keeps Y", 1, 1, 1, 1, 41},        {"cylinder keeps XZ", 1, 1, 5, 5, 45},
        {"cylinder turns X to all", 1, 1, 0, 3, 43},
    };
    for (const Case& c : cases) {
        Then([this, c] {
            ClickTool(1003);
            ScaleSavedAxesMode = c.objectAxes;
            (c.objectAxes ? ScaleAxisChoice : ScaleSavedWorldLock) = static_cast<std::int16_t>(c.lock);
            if (c.make == 0)
                Made([] { CreateAnalyticSphere(10); });
            else
                Made([] { CreateAnalyticCylinder(5, 0, 20); });
            ClickTool(1004);
        });
        Then([c] {
            EXPECT_EQ(AxisLockMode, c.wantLock) << c.name;
            EXPECT_EQ(c.objectAxes ? ScaleAxisChoice : ScaleSavedWorldLock, c.wantLock) << c.name;
            EXPECT_TRUE(Pressed(c.pressed)) << c.name;
            EXPECT_FALSE(Hidden(c.pressed)) << c.name;
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(ScaleToolTest, PointLevelResetsChildrenAndCentreKind) {
    Then([this] {
        ScaleWithoutChildren = 1;
        ScaleOwnCenters = 1;
        ClickTool(1004);
    });
    Then([this] {
        Made([] { CreateBox(2, 2, 2); });
        ASSERT_TRUE(Pressed(26));
        ASSERT_TRUE(Enabled(19));
        ClickPanel(8);
    });
    Then([] {
        EXPECT_EQ(SelectionLevel, 1);
        EXPECT_EQ(ScaleWithoutChildren, 0);
        EXPECT_EQ(ScaleOwnCenters, 0);
        for (int id : {25, 21}) EXPECT_TRUE(Pressed(id)) << id;
        for (int id : {25, 26, 19}) EXPECT_FALSE(Enabled(id)) << id;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// While a frame is current the tool opens in object axes with its animating look.
TEST_F(ScaleToolTest, AtAFrameTheToolWorksInObjectAxes) {
    Then([this] {
        Made([] { CreateBox(2, 2, 2); });
        CurrentFrame = 5;
        ClickTool(1004);
    });
    Then([] {
        EXPECT_EQ(ObjectAxesMode, 1);
        EXPECT_EQ(ScaleSavedAxesMode, 1);
        ASSERT_GT(Slot(13), 0);
        EXPECT_EQ(ControlLeft[Slot(13)], ControlLeft[Slot(12)]) << "13 stands where 12 stands in modelling";
        for (int id : {4, 8, 12, 25, 26}) EXPECT_TRUE(Hidden(id)) << id;
        for (int id : {28, 29, 13}) EXPECT_FALSE(Hidden(id)) << id;
        CurrentFrame = 0;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Entering animation brings the tool to objects and object axes with one step; going back to
// modelling records its own.
TEST_F(ScaleToolTest, AnimationButtonsResetTheToolAndRecordTheirSteps) {
    Then([this] {
        Made([] { CreateBox(2, 2, 2); });
        ClickTool(1004);
    });
    Then([this] { ClickPanel(8); });
    Then([this] {
        ASSERT_EQ(SelectionLevel, 1);
        ASSERT_EQ(ObjectAxesMode, 0);
        const plat::Point p = ControlCentre(AnimModeButton);
        host_->Click(p.x, p.y);
        Rest();
    });
    Then([this] {
        EXPECT_NE(CurrentFrame, 0);
        EXPECT_EQ(SelectionLevel, 0);
        EXPECT_EQ(ObjectAxesMode, 1);
        EXPECT_EQ(ScaleSavedAxesMode, 1);
        EXPECT_TRUE(Pressed(13));
        EXPECT_TRUE(Pressed(7));
        EXPECT_EQ(UndoStepName[UndoPosition], Common(72));
        const plat::Point p = ControlCentre(ModelModeButton);
        host_->Click(p.x, p.y);
        Rest();
    });
    Then([] {
        EXPECT_EQ(CurrentFrame, 0);
        EXPECT_EQ(UndoStepName[UndoPosition], Common(71));
        EXPECT_FALSE(Hidden(12)) << "the modelling look is back";
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The centre-kind picture of object axes only shows; the keys keep what the key group says.
TEST_F(ScaleToolTest, TheObjectAxesCentreIndicatorChangesNothing) {
    Then([this] {
        Made([] { CreateBox(2, 2, 2); });
        RelativeScaleKeys = 1;
        ClickTool(1004);
    });
    Then([this] { ClickPanel(13); });
    Then([this] {
        ASSERT_FALSE(Hidden(CentreKindIndicator));
        ClickPanel(CentreKindIndicator);
    });
    Then([] {
        EXPECT_EQ(RelativeScaleKeys, 1);
        EXPECT_TRUE(Pressed(29));
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The next tool finds a lock of 0..2: 4 (both view axes by one factor) becomes 1, 6 (X and Y)
// becomes 0. The camera tool keeps the lock it is handed.
TEST_F(ScaleToolTest, LeavingHandsOnTheLockModuloThree) {
    struct Case {
        int axes;  // panel button 12 or 13
        int lock;  // lock button
        int handed;
    } cases[] = {{12, 51, 1}, {13, 46, 0}};
    Then([] { Made([] { CreateBox(2, 2, 2); }); });
    for (const Case& c : cases) {
        Then([this] { ClickTool(1004); });
        Then([this, c] { ClickPanel(c.axes); });
        Then([this, c] { ClickPanel(c.lock); });
        Then([this] { ClickTool(1002); });
        Then([c] {
            ASSERT_EQ(ToolMode, 6);
            EXPECT_EQ(AxisLockMode, c.handed) << c.lock;
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test
