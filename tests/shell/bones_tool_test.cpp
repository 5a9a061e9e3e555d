// The bones tool as the user reaches it: entered from the menu with the program running, bones
// created from a start point or chained from the current bone, the mode and edit-kind buttons,
// typed radii, weights and cursor values, leaving by the animation button, and skin points bound
// and painted by bands, the envelope button and the wheel.
#include "pick_fixture.h"
#include "staged_shell_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/desk_state.h"
#include "desk/help.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "generators/mesh_primitives.h"
#include "meshops/bones_panel.h"
#include "meshops/bones_tool.h"
#include "meshops/bones_tool_state.h"
#include "meshops/deform_pipeline.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/mesh_tools.h"
#include "meshops/skin_services.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/sub_selection.h"
#include "model/tree_rows.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "project/undo_stack.h"
#include "shell/tree_clicks.h"
#include "shell/tree_drag.h"
#include "shell/tree_drawing.h"
#include "shell/tree_window.h"
#include "tools/rotate_panel.h"
#include "tools/tool_choices.h"
#include "tools/tool_drag.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace shell_test {
namespace {

constexpr int kEditMenu = 1, kObjectsMenu = 4;

class BonesToolTest : public PickTest {
protected:
    void SetUp() override {
        runsModeLoop_ = true;
        programSource_ = StagedProgramFolder();  // the help pages
        PickTest::SetUp();
        SkinMode = 0;
        SkinEditKind = 0;
        LastSkinEditKind = 1;
        CurrentSkinWeight = 32767;
        BoneStartSet = 0;
        BonesSavedLock = 0;
        SnapOn = 0;
        RememberedFrame = 0;
    }
    void TearDown() override {
        SnapOn = 0;
        SelectionLevel = 0;
        SkinMode = 0;
        SkinEditKind = 0;
        PickTest::TearDown();
    }

    void Rest() {
        const plat::Point rest = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
        host_->MouseMove(rest.x, rest.y);
    }
    void Enter() {
        ThenChoose(kEditMenu, CommandModeBones);
        Then([] { ASSERT_EQ(ToolMode, 10); });
    }
    void ClickSlot(int slot) {
        ASSERT_GT(slot, 0);
        const plat::Point p = OnScreen(MainWindow, (ControlLeft[slot] + ControlRight[slot]) / 2,
                                       (ControlTop[slot] + ControlBottom[slot]) / 2);
        host_->Click(p.x, p.y);
        Rest();
    }
    void ClickPanel(int id) {
        ASSERT_GT(Slot(id), 0) << id;
        ClickSlot(Slot(id));
    }
    void ThenType(int id, const std::string& text) { ThenTypeInSlot([id] { return Slot(id); }, text); }
    // A click into the field of the control slot that slotOf names once the click is due, the
    // text typed over its value and Return.
    void ThenTypeInSlot(std::function<int()> slotOf, const std::string& text) {
        Then([this, slotOf] {
            const int s = slotOf();
            ASSERT_GT(s, 0);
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
    // A press at a client pixel of the plane view, moves by the steps, the release.
    void Gesture(plat::Point from, std::vector<plat::Point> steps, int keys = 0) {
        plat::AdvanceTestClock(2000);
        Hold(keys);
        const plat::WindowId w = ViewWindow(kPlaneSlot);
        plat::Point at = OnScreen(w, from.x, from.y);
        host_->MouseDown(plat::kLeftButton, at.x, at.y);
        host_->RunUntilIdle();
        for (const plat::Point& s : steps) {
            at = {at.x + s.x, at.y + s.y};
            host_->MouseMove(at.x, at.y);
            host_->RunUntilIdle();
        }
        host_->MouseUp(plat::kLeftButton, at.x, at.y);
        Let(keys);
        host_->RunUntilIdle();
    }
    // The start point at a, the cursor at b, then the create button: a new bone from a to b.
    void ThenBoneFromTo(std::array<double, 3> a, std::array<double, 3> b) {
        Then([this, a] {
            Cursor3dX = a[0], Cursor3dY = a[1], Cursor3dZ = a[2];
            ClickPanel(7);
        });
        Then([this, b] {
            ASSERT_EQ(BoneStartSet, 1);
            Cursor3dX = b[0], Cursor3dY = b[1], Cursor3dZ = b[2];
            ClickPanel(8);
        });
        ThenAcceptName();
    }
    // The name box of the new bone is open: Return keeps the name it offers.
    void ThenAcceptName() {
        Then([this] { host_->Key(plat::vk::Return, 13); });
        Then([this] { Rest(); });
    }
    // Row r's object linked below object parent's row, as a drag in the tree window does it.
    static void LinkInTree(int n, int parent) {
        const int r = TreeRowOfObject(n), t = TreeRowOfObject(parent);
        HandleTreeRowToggle(8, 1, TreeRowState[r].depth, TreeRowState[r].key);
        LinkDraggedObjects(true, TreeRowState[t].depth, TreeRowState[t].key);
        RebindBoneSkins();
        MarkSkinnedObjects();
    }
    // A flat grid of 3 x 3 points 20 apart around (0, y0) in the xy plane, as a mesh.
    // A flat grid of 3 x 3 points 20 apart around (0, y0) in the xy plane, as a mesh; with
    // `column`, two more points behind and before the middle one (10 and 11, at z -30 and 30).
    static int Grid(double y0, bool column = false) {
        std::vector<test_scene::Point> points;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) points.push_back({20.0 * i, y0 + 20.0 * j, 0});
        std::vector<test_scene::Facet> facets{{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5},
                                              {4, 5, 8}, {4, 8, 7}, {5, 6, 9}, {5, 9, 8}};
        if (column) {
            points.push_back({0, y0, -30});
            points.push_back({0, y0, 30});
            facets.push_back({10, 11, 6});
        }
        const int n = Mesh(points, facets);
        ObjectVisible(ObjectGroup, n) = 1;
        return n;
    }
    static std::vector<int> SkinPoints(int bone) {
        std::vector<int> out;
        const ObjectRecord& r = ObjectRecordTable[bone];
        const std::vector<SkinListEntry>* list = r.SkinListHandle ? SkinListData(r.SkinListHandle) : nullptr;
        if (list == nullptr) return out;
        for (int k = 0; k < r.SkinPointCount; ++k) out.push_back((*list)[k].pointOffset + 1);
        return out;
    }
    static std::vector<int> Weights(int bone) {
        std::vector<int> out;
        const ObjectRecord& r = ObjectRecordTable[bone];
        const std::vector<SkinListEntry>* list = r.SkinListHandle ? SkinListData(r.SkinListHandle) : nullptr;
        if (list == nullptr) return out;
        for (int k = 0; k < r.SkinPointCount; ++k) out.push_back(AssignedWeight((*list)[k]));
        return out;
    }
    // The number shown right of the skin panel's label of line k (22 bound, 23 not bound).
    static std::string CountShown(int k) {
        ReadLanguageSection(277, 1, 23);
        const std::string label = LanguageLine[static_cast<std::size_t>(k)];
        for (int a = 1; a < static_cast<int>(ControlCaption.size()); ++a) {
            if (!ControlSlotUsed[a] || ControlCaption[a] != label) continue;
            for (int b = 1; b < static_cast<int>(ControlCaption.size()); ++b)
                if (b != a && ControlSlotUsed[b] && ControlTop[b] == ControlTop[a] && ControlLeft[b] > ControlLeft[a])
                    return ControlCaption[b];
        }
        return "(none)";
    }
    static int Slot(int id) { return BonesPanelSlot[static_cast<std::size_t>(id)]; }
    static bool Enabled(int id) { return Slot(id) > 0 && ControlEnabled[Slot(id)] != 0; }
    static std::string Text(int id) { return Slot(id) > 0 ? ControlValueText[Slot(id)] : "(none)"; }
    static std::string Common(int k) { return CommonText[static_cast<std::size_t>(k)]; }
    static std::string Newest() { return UndoStepCount > 0 ? UndoStepName[UndoPosition] : ""; }
    static double P(int n, int k, int axis) {
        const std::int32_t p = ObjectFirstPoint[n] + k - 1;
        return axis == 0 ? PointX[p] : axis == 1 ? PointY[p] : PointZ[p];
    }
};

TEST_F(BonesToolTest, HelpKeyOpensTheBonesPage) {
    Enter();
    Then([this] {
        LastHelpPage.clear();
        host_->Key(plat::vk::F1);
    });
    Then([] {
        const std::string page = LastHelpPage;
        EXPECT_TRUE(page.size() > 8 && page.substr(page.size() - 8) == "630.html") << page;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// ---- bone objects ---------------------------------------------------------------------------

// Short and long bones straight down from (5, 50, -7): an end point below 1 unit, the radii
// from the length above it.
TEST_F(BonesToolTest, LengthDecidesKindShapeAndRadii) {
    struct Case {
        double length;
        int kind;
        double r1, r2;
    } cases[] = {{0.5, 2, 15, 20}, {60, 1, 15, 20}, {120, 1, 20, 30}};
    Enter();
    int steps = 0;
    for (const Case& c : cases) {
        Then([&steps] { steps = UndoStepCount; });
        ThenBoneFromTo({5, 50, -7}, {5, 50 - c.length, -7});
        Then([this, c, &steps] {
            const int n = ObjectCount;
            const ObjectRecord& r = ObjectRecordTable[n];
            EXPECT_EQ(r.BoneKind, c.kind) << c.length;
            EXPECT_FLOAT_EQ(r.BoneRadius1, c.r1) << c.length;
            EXPECT_FLOAT_EQ(r.BoneRadius2, c.r2) << c.length;
            EXPECT_EQ(Current(), n);
            EXPECT_EQ(r.Smooth, 0);
            EXPECT_DOUBLE_EQ(MaterialColor1R[n], 0.98);
            EXPECT_DOUBLE_EQ(MaterialColor1G[n], 0.96);
            EXPECT_DOUBLE_EQ(MaterialColor1B[n], 0.8);
            EXPECT_FLOAT_EQ(SurfaceRecordTable[n].SpecularR, 0.98f);
            EXPECT_FLOAT_EQ(SurfaceRecordTable[n].SpecularG, 0.96f);
            EXPECT_FLOAT_EQ(SurfaceRecordTable[n].SpecularB, 0.8f);
            EXPECT_EQ(BoneStartSet, 0);
            EXPECT_EQ(UndoStepCount, steps + 1);
            EXPECT_EQ(Newest(), Common(54) + ObjectName[n]);
            if (c.kind == 2) {
                // A double pyramid of radius 10 around (5, 49.75, -7), not turned.
                EXPECT_NEAR(ObjectBox(0, n), -5, 1e-9);
                EXPECT_NEAR(ObjectBox(1, n), 15, 1e-9);
                EXPECT_NEAR(ObjectBox(2, n), 39.75, 1e-9);
                EXPECT_NEAR(ObjectBox(3, n), 59.75, 1e-9);
                EXPECT_NEAR(ObjectCenter(n, 1), 49.75, 1e-9);
                EXPECT_NEAR(Cursor3dY, 49.75, 1e-9) << "the reference point of an end point is its centre";
            } else {
                EXPECT_NEAR(Cursor3dY, 50 - c.length, 1e-9) << "the cursor moves to the far end";
            }
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Bones in random directions: joint on the start, far end on the cursor, the widest ring L/6
// along the bone and L/12 off its axis, the joint the frame's centre.
TEST_F(BonesToolTest, ABonePointsFromTheStartToTheCursor) {
    std::mt19937 random(104);
    std::uniform_real_distribution<double> coordinate(-300, 300);
    Enter();
    for (int k = 0; k < 8; ++k) {
        const std::array<double, 3> a{coordinate(random), coordinate(random), coordinate(random)};
        std::array<double, 3> b{coordinate(random), coordinate(random), coordinate(random)};
        if (k == 0) b = {a[0], a[1] + 80, a[2]};  // straight up
        if (k == 1) b = {a[0] + 80, a[1], a[2]};  // along x
        ThenBoneFromTo(a, b);
        Then([a, b] {
            const int n = ObjectCount;
            ASSERT_EQ(ObjectRecordTable[n].BoneKind, 1);
            const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(P(n, 1, axis), a[axis], 1e-9) << "joint, axis " << axis;
                EXPECT_NEAR(P(n, 3, axis), b[axis], 1e-9) << "far end, axis " << axis;
                EXPECT_NEAR(ObjectFrame(n, 6, axis), a[axis], 1e-9) << "frame centre, axis " << axis;
            }
            double along = 0, off = 0;
            for (int axis = 0; axis < 3; ++axis) along += (P(n, 2, axis) - a[axis]) * d[axis] / length;
            for (int axis = 0; axis < 3; ++axis) {
                const double q = P(n, 2, axis) - a[axis] - along * d[axis] / length;
                off += q * q;
            }
            EXPECT_NEAR(along, length / 6, 1e-9);
            EXPECT_NEAR(std::sqrt(off), length / 12, 1e-9);
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(BonesToolTest, AtTheObjectLimitNothingIsMade) {
    std::string message;
    Then([&] {
        QueueOutOfMemoryMessage();
        message = QueuedMessage[QueuedMessageCount];
        std::replace(message.begin(), message.end(), '|', '\n');
        QueuedMessageCount = 0;
        MessageState = 0;
    });
    Enter();
    Then([this] {
        Cursor3dX = Cursor3dY = Cursor3dZ = 0;
        ClickPanel(7);
    });
    int steps = 0, count = 0;
    std::size_t boxes = 0;
    Then([&] {
        steps = UndoStepCount;
        count = ObjectCount;
        boxes = boxes_.size();
        ObjectCount = MaxObjects;
        Cursor3dY = 100;
        ClickPanel(8);
    });
    Then([&] {
        EXPECT_EQ(ObjectCount, MaxObjects);
        ObjectCount = count;
        EXPECT_EQ(UndoStepCount, steps);
        ASSERT_EQ(boxes_.size(), boxes + 1);
        EXPECT_EQ(boxes_.back(), message);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// ---- chains ----------------------------------------------------------------------------------

// A bone from the current bone's end hangs below it and shares its skin; one from an explicit
// start point stands alone. Without either the create button is disabled.
TEST_F(BonesToolTest, ChainsGrowFromTheCurrentBone) {
    int mesh = 0, first = 0;
    Then([&] {
        mesh = Grid(0);
        SelectOnly({});
    });
    Enter();
    Then([] {
        EXPECT_EQ(Current(), 0);
        EXPECT_FALSE(Enabled(8));
    });
    ThenBoneFromTo({0, 40, 0}, {0, -40, 0});
    Then([&] {
        first = ObjectCount;
        EXPECT_EQ(ParentObjectOf(first), 0) << "an explicit start links nothing";
        LinkInTree(first, mesh);
        ASSERT_EQ(ObjectRecordTable[first].SkinObject, mesh);
        ToolStateDirty = 255;
        UpdateBonesTool();
        EXPECT_EQ(BoneStartSet, 0);
        EXPECT_TRUE(Enabled(8)) << "a current bone enables it";
        EXPECT_NEAR(Cursor3dY, -40, 1e-9);
        Cursor3dX = 30;
        Cursor3dY = -70;
        ClickPanel(8);
    });
    ThenAcceptName();
    Then([&] {
        const int second = ObjectCount;
        EXPECT_EQ(ParentObjectOf(second), first);
        EXPECT_EQ(ObjectRecordTable[second].SkinObject, mesh);
        EXPECT_NEAR(P(second, 1, 1), -40, 1e-9) << "starts at the first bone's end";
        EXPECT_EQ(Current(), second);
        EXPECT_EQ(ToolSkinObject, mesh);
        EXPECT_TRUE(Selected(first)) << "the skeleton is selected";
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// ---- the tool --------------------------------------------------------------------------------

// Entered at frame 25 from the mesh editor: frame 0 with step 71; the animation button goes back
// to 25 and, since the mesh editor is left by its own animation button, to the move tool.
TEST_F(BonesToolTest, EnteredWhileAnimatingAndLeftByTheAnimationButton) {
    struct Case {
        int from, back;
    } cases[] = {{CommandModeScale, 3}, {CommandModeMeshEdit, 1}};
    int steps = 0;
    for (const Case& c : cases) {
        ThenChoose(kEditMenu, c.from);
        Then([&steps] {
            StepFrame(25 - CurrentFrame);
            ASSERT_EQ(CurrentFrame, 25);
            steps = UndoStepCount;
        });
        Enter();
        Then([this, &steps] {
            EXPECT_EQ(CurrentFrame, 0);
            EXPECT_EQ(RememberedFrame, 25);
            EXPECT_EQ(UndoStepCount, steps + 1);
            EXPECT_EQ(Newest(), Common(71));
            ClickSlot(AnimModeButton);
        });
        Then([this, c] {
            EXPECT_EQ(ToolMode, c.back);
            EXPECT_EQ(CurrentFrame, 25);
            EXPECT_EQ(Newest(), Common(72));
            EXPECT_EQ(Slot(1), 0) << "the panel went with the tool";
            StepFrame(-CurrentFrame);
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Typed radii keep inner <= outer; a typed weight is held within 0.01..1 in steps of 1/32767.
TEST_F(BonesToolTest, TypedRadiiAndWeightsAreHeld) {
    Then([] { Grid(0); });
    Enter();
    ThenBoneFromTo({0, 40, 0}, {0, -40, 0});
    Then([this] { ClickPanel(2); });
    Then([this] {
        ASSERT_EQ(SkinMode, 1);
        EXPECT_EQ(ControlValue[Slot(2)], 1) << "the skin mode button is pressed";
        EXPECT_EQ(ControlValue[Slot(1)], 0);
        EXPECT_FALSE(Enabled(13)) << "no edit kind yet";
        ClickPanel(11);
    });
    Then([] {
        ASSERT_TRUE(Enabled(13));
        SceneModified = 0;
    });
    ThenType(13, "50");
    Then([] {
        const ObjectRecord& r = ObjectRecordTable[ObjectCount];
        EXPECT_FLOAT_EQ(r.BoneRadius1, 50);
        EXPECT_FLOAT_EQ(r.BoneRadius2, 50) << "the outer radius was raised";
        EXPECT_EQ(SceneModified, 1) << "a changed radius is a change of the scene";
        EXPECT_EQ(Text(14), "50.0");
    });
    ThenType(14, "5");
    Then([] {
        const ObjectRecord& r = ObjectRecordTable[ObjectCount];
        EXPECT_FLOAT_EQ(r.BoneRadius2, 5);
        EXPECT_FLOAT_EQ(r.BoneRadius1, 5) << "the inner radius was lowered";
        EXPECT_EQ(Text(13), "5.0");
    });
    struct Case {
        const char* typed;
        int stored;
        const char* shown;
    } cases[] = {{"0", 328, "0.01"}, {"1.7", 32767, "1.00"}, {"0.5", 16384, "0.50"}};
    for (const Case& c : cases) {
        ThenType(56, c.typed);
        Then([c] {
            EXPECT_EQ(CurrentSkinWeight, c.stored) << c.typed;
            EXPECT_EQ(Text(56), c.shown) << c.typed;
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The falloff buttons change the bone and mark the scene changed, recording nothing.
TEST_F(BonesToolTest, FalloffButtonsMarkTheSceneChanged) {
    Then([] { Grid(0); });
    Enter();
    ThenBoneFromTo({0, 40, 0}, {0, -40, 0});
    Then([this] { ClickPanel(2); });
    Then([this] { ClickPanel(11); });
    const int ids[] = {18, 19, 16, 17};
    int steps = 0;
    for (int id : ids) {
        Then([this, id, &steps] {
            SceneModified = 0;
            steps = UndoStepCount;
            ClickPanel(id);
        });
        Then([id, &steps] {
            EXPECT_EQ(ObjectRecordTable[ObjectCount].BoneFalloff, id - 16);
            EXPECT_EQ(SceneModified, 1) << id;
            EXPECT_EQ(UndoStepCount, steps) << id;
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// ---- skin mode -------------------------------------------------------------------------------

// A skeleton of one bone under the 3 x 3 grid, current, in skin mode with assign chosen.
class SkinModeTest : public BonesToolTest {
protected:
    int mesh_ = 0, bone_ = 0;
    void Prepare(bool column = false) {
        Then([this, column] { mesh_ = Grid(0, column); });
        Enter();
        ThenBoneFromTo({-20, 0, 0}, {20, 0, 0});
        Then([this] {
            bone_ = ObjectCount;
            LinkInTree(bone_, mesh_);
            ToolStateDirty = 255;
            UpdateBonesTool();
            ClickPanel(2);
        });
        Then([this] { ClickPanel(11); });
        Then([this] {
            ASSERT_EQ(SkinEditKind, 1);
            ASSERT_EQ(ToolSkinObject, mesh_);
            ASSERT_EQ(Current(), bone_);
        });
    }
};

// A band over the lower row binds its three points with the current weight, counted in the panel.
TEST_F(SkinModeTest, ABandInAssignModeBindsThePoints) {
    Prepare();
    Then([this] {
        CurrentSkinWeight = 20000;
        const int steps = UndoStepCount;
        BandWorld(-30, -30, 30, -10, kCtrl);
        EXPECT_EQ(SkinPoints(bone_), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(Weights(bone_), (std::vector<int>{20000, 20000, 20000}));
        EXPECT_EQ(BoundPointCount, 3);
        EXPECT_EQ(CountShown(22), "3");
        EXPECT_EQ(CountShown(23), "6");
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(Newest(), Common(75));
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// In paint mode a band keeps only the bone's points; a typed weight applies at the release.
TEST_F(SkinModeTest, PaintModeKeepsTheBonesPointsAndAppliesTheWeight) {
    Prepare();
    Then([this] { BandWorld(-30, -30, 30, -10, kCtrl); });
    Then([this] { ClickPanel(64); });
    Then([this] {
        ASSERT_EQ(SkinEditKind, 2);
        BandWorld(-30, -30, 30, 10, kCtrl);  // six points, three of them the bone's
        EXPECT_EQ(SelectedPoints(mesh_), (std::vector<int>{1, 2, 3}));
    });
    int steps = 0;
    Then([&] { steps = UndoStepCount; });
    ThenType(56, "0.25");
    Then([&] {
        EXPECT_EQ(Weights(bone_), (std::vector<int>{8192, 8192, 8192}));
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(Newest(), Common(76));
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Paint chosen again does not reload; assign after paint makes the bone's points the selection.
TEST_F(SkinModeTest, AssignAfterPaintReloadsTheBonesPoints) {
    Prepare();
    Then([this] { BandWorld(-30, -30, 30, -10, kCtrl); });
    Then([this] { ClickPanel(64); });
    Then([this] { ClickPanel(10); });
    Then([this] {
        ASSERT_EQ(SkinEditKind, 0);
        ASSERT_EQ(LastSkinEditKind, 2);
        ClearSubSelections(false);
        ClickPanel(64);
    });
    Then([this] {
        EXPECT_EQ(SkinEditKind, 2);
        EXPECT_TRUE(SelectedPoints(mesh_).empty()) << "paint again: nothing reloaded";
        ClickPanel(11);
    });
    Then([this] { EXPECT_EQ(SelectedPoints(mesh_), (std::vector<int>{1, 2, 3})); });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The envelope button binds the points within the bone's capsule, with their falloff weights.
TEST_F(SkinModeTest, TheEnvelopeBindsThePointsWithinTheCapsule) {
    Prepare();
    ThenType(13, "5");
    ThenType(14, "21");
    Then([this] { ClickPanel(19); });  // linear
    int steps = 0;
    Then([this, &steps] {
        steps = UndoStepCount;
        ClickPanel(24);
    });
    Then([this, &steps] {
        // The bone runs from (-20, 0) to (20, 0): the middle row lies on it (weight 1), the rows
        // at y = +-20 lie 20 from it: linear (21 - 20) / (21 - 5) = 1/16 of 32767.
        EXPECT_EQ(SkinPoints(bone_), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        const int edge = static_cast<int>(std::lround(32767.0 / 16));
        EXPECT_EQ(Weights(bone_), (std::vector<int>{edge, edge, edge, 32767, 32767, 32767, edge, edge, edge}));
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(Newest(), Common(75));
        EXPECT_EQ(BoundPointCount, 9);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Ctrl and the wheel step a point pick along the depth; the point it adds is bound with the
// current weight, never with a missing one.
TEST_F(SkinModeTest, AWheelPickBindsWithTheCurrentWeight) {
    Prepare(true);
    std::vector<int> clicked;
    Then([this, &clicked] {
        CurrentSkinWeight = 12345;
        ClickWorld(0, 0, kCtrl);
        clicked = SkinPoints(bone_);
        ASSERT_EQ(clicked.size(), 1u);
        WheelStep(kAwayNotch);
    });
    Then([this, &clicked] {
        const std::vector<int> bound = SkinPoints(bone_);
        ASSERT_FALSE(bound.empty());
        EXPECT_NE(bound, clicked) << "the wheel moved the pick";
        for (int w : Weights(bone_)) EXPECT_EQ(w, 12345);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Leaving the tool selects the skeleton's visible objects; entering with the mesh current makes
// its first bone current.
TEST_F(SkinModeTest, LeavingSelectsTheSkeletonAndEnteringFindsItsBone) {
    Prepare();
    Then([this] {
        SelectOnly({});
        ObjectSelected(ObjectGroup, bone_) = 1;
        CurrentObject[ObjectGroup] = bone_;
    });
    ThenChoose(kEditMenu, CommandModeScale);
    Then([this] {
        EXPECT_TRUE(Selected(bone_));
        SelectOnly({mesh_});
        CurrentObject[ObjectGroup] = mesh_;
        ASSERT_EQ(ObjectRecordTable[mesh_].CarriesBones, 1);
    });
    Enter();
    Then([this] {
        EXPECT_EQ(Current(), bone_);
        EXPECT_TRUE(Selected(mesh_));
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test

namespace shell_test {
namespace {

// ---- end to end ------------------------------------------------------------------------------

// The cursor dragged in the plane view, the start point taken, the cursor dragged on, a bone
// created and linked below the grid, skin mode, assign, the envelope: all nine points bound and
// marked. Ctrl+Z takes back the binding, then the bone.
TEST_F(BonesToolTest, ASkeletonBuiltAndBoundFromThePanel) {
    int mesh = 0, bone = 0, count = 0;
    Then([&] {
        mesh = Grid(0);
        SelectOnly({});
        count = ObjectCount;
        PushUndoStep("made");
    });
    Enter();
    Then([this] {
        ASSERT_DOUBLE_EQ(Cursor3dX, 0);
        const plat::Point at = PlanePixel(0, 0);
        Gesture(at, {{-10, 0}, {-10, 0}});
        EXPECT_DOUBLE_EQ(Cursor3dX, -20);
        EXPECT_EQ(Text(20), "-20.0");
        ClickPanel(7);
    });
    Then([this] {
        ASSERT_EQ(BoneStartSet, 1);
        const plat::Point at = PlanePixel(-20, 0);
        Gesture(at, {{20, 0}, {20, 0}});
        EXPECT_DOUBLE_EQ(Cursor3dX, 20);
        ClickPanel(8);
    });
    ThenAcceptName();
    Then([&] {
        bone = ObjectCount;
        ASSERT_EQ(bone, count + 1);
        LinkInTree(bone, mesh);
        ToolStateDirty = 255;
        UpdateBonesTool();
        ClickPanel(2);
    });
    Then([this] { ClickPanel(11); });
    ThenType(14, "25");  // the outer rows lie 20 from the bone
    Then([this] { ClickPanel(24); });
    Then([&] {
        EXPECT_EQ(SkinPoints(bone), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(BoundPointCount, 9);
        EXPECT_EQ(CountShown(22), "9");
        EXPECT_EQ(CountShown(23), "0");
        ASSERT_EQ(BonePointMarksOn, 1);
        EXPECT_EQ(std::count(BonePointMarks.begin(), BonePointMarks.end(), 1), 9);
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);
    });
    Then([&] {
        EXPECT_TRUE(SkinPoints(bone).empty()) << "the binding was taken back";
        EXPECT_EQ(ObjectCount, count + 1);
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);
    });
    Then([&] { EXPECT_EQ(ObjectCount, count) << "the bone was taken back"; });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test

namespace shell_test {
namespace {

// ---- a keyed bone moves its skin ---------------------------------------------------------------

// The path of a user's first skeleton: a closed cylinder mesh of 52 points standing on the y axis from -100 to 100;
// in the bones tool a bone from (0, 100, 0) down to the origin, taken from a start point, and a
// second one chained from it down to (0, -100, 0); the first bone's row dragged onto the
// cylinder's row in the object tree; both bound by the envelope. At frame 10 of the animation the
// rotate tool turns the second bone by a typed 45 degrees about z and keys it. The joint stays
// where the chain meets; the lower cap, bound to the second bone alone, swings with its far end
// (part of the way at frame 5), the upper cap, bound to the first, stays; the same once the
// cylinder has a key of its own.
class KeyedBoneTest : public BonesToolTest {
protected:
    using P3 = std::array<double, 3>;
    static P3 Point(int n, int k) {
        const std::int32_t p = ObjectFirstPoint[n] + k;
        return {PointX[p], PointY[p], PointZ[p]};
    }
    static P3 TurnedAboutZ(const P3& p, double degrees) {
        const double a = degrees * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
        return {c * p[0] - s * p[1], s * p[0] + c * p[1], p[2]};
    }
    static int RotateSlot(int id) { return RotatePanelSlot[static_cast<std::size_t>(id)]; }
    void ClickRotatePanel(int id) {
        ASSERT_GT(RotateSlot(id), 0) << id;
        ClickSlot(RotateSlot(id));
    }
    void ThenTypeRotate(int id, const std::string& text) { ThenTypeInSlot([id] { return RotateSlot(id); }, text); }
    // The middle of the name of the object tree's line that shows object o, on the screen.
    plat::Point TreeName(int o) {
        for (int r = 0; r <= TreeLastScreenRow; ++r) {
            const auto& e = TreeScreenRow[static_cast<std::size_t>(r)];
            if (e[TreeColObject] == o)
                return plat::ClientToScreen(TreeFrameWindow,
                                            {(e[TreeColName] + e[TreeColNameEnd]) / 2, e[TreeColTop] + CharHeight / 2});
        }
        ADD_FAILURE() << "object " << o << " is not shown in the tree";
        return {0, 0};
    }
    // In the object tree window: the row of object s dragged onto the name of t's row, then the
    // window closed by its close box.
    void ThenDragTreeRowOnto(const int* s, const int* t) {
        ThenChoose(kObjectsMenu, CommandObjectTree);
        Then([this, s, t] {
            ASSERT_NE(TreeFrameWindow, 0) << "the tree window is open";
            const plat::Point from = TreeName(*s), to = TreeName(*t);
            plat::AdvanceTestClock(1000);
            host_->Drag(from.x, from.y, to.x, to.y, 4);
        });
        Then([this] {
            const plat::Rect r = plat::GetWindowRect(DialogWindowHandle);
            const int f = plat::GetSystemMetric(plat::Metric::FixedFrameWidth);
            const int c = plat::GetSystemMetric(plat::Metric::CaptionHeight);
            host_->Click(r.right - f - 2 - (c - 2) / 2, r.top + f + c / 2);
        });
        Then([this] { Rest(); });
    }
};

TEST_F(KeyedBoneTest, ATurnedAndKeyedBoneOfAChainMovesItsSkinAndKeepsItsJoint) {
    int cylinder = 0, upper = 0, lower = 0;
    std::vector<P3> rest;
    Then([&] {
        PrimitiveDialogKind = PrimitiveClosedCylinder;
        CreateCylinderOrCone(10, 10, 200, 25);
    });
    ThenAcceptName();
    Then([&] {
        cylinder = ObjectCount;
        ASSERT_EQ(ObjectPointCount[cylinder], 52);
        SelectOnly({});
    });
    Enter();
    ThenBoneFromTo({0, 100, 0}, {0, 0, 0});
    Then([&] {
        upper = ObjectCount;
        Cursor3dX = 0, Cursor3dY = -100, Cursor3dZ = 0;
        ClickPanel(8);
    });
    ThenAcceptName();
    Then([&] {
        lower = ObjectCount;
        ASSERT_EQ(ParentObjectOf(lower), upper);
    });
    ThenDragTreeRowOnto(&upper, &cylinder);
    Then([&] {
        ASSERT_EQ(ToolMode, 10);
        ASSERT_EQ(ParentObjectOf(upper), cylinder);
        ASSERT_EQ(ObjectRecordTable[lower].SkinObject, cylinder);
        CurrentObject[ObjectGroup] = lower;
        ToolStateDirty = 255;
        UpdateBonesTool();
        ClickPanel(2);
    });
    Then([this] { ClickPanel(11); });
    Then([this] { ClickPanel(24); });
    Then([&] {
        EXPECT_EQ(SkinPoints(lower).size(), 26u) << "the lower cap is bound to the lower bone";
        if (!ShowDeformations) ThenChoose(kEditMenu, CommandDeformations);
    });
    ThenChoose(kEditMenu, CommandModeRotate);
    Then([&] {
        ASSERT_EQ(ToolMode, 4);
        for (int k = 0; k < ObjectPointCount[cylinder]; ++k) rest.push_back(Point(cylinder, k));
        ClickSlot(AnimModeButton);
    });
    Then([&] {
        StepFrame(10 - CurrentFrame);
        ASSERT_EQ(CurrentFrame, 10);
        SelectOnly({lower});
        CurrentObject[ObjectGroup] = lower;
        ToolStateDirty = 255;
        RefreshToolPanel();
    });
    ThenTypeRotate(37, "45");
    Then([this] { ClickRotatePanel(63); });
    Then([&] {
        ASSERT_GT(TrackKeyCount(lower - 1, 1), 0) << "the turn keyed the bone";
        // The joint: the lower bone's first point stays at the upper bone's far end.
        const P3 joint = Point(lower, 0), end = Point(upper, 2);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(joint[i], end[i], 1e-6) << "the chain came apart, axis " << i;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(joint[i], 0, 1e-6) << i;
        const P3 far = Point(lower, 2);
        EXPECT_NEAR(std::hypot(far[0], far[1]), 100, 1e-6);
        // The skin: the lower cap turned with the bone's far end, the upper cap stayed.
        const double sign = far[0] > 0 ? 1 : -1;
        const P3 expectedFar = TurnedAboutZ({0, -100, 0}, sign * 45);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(far[i], expectedFar[i], 1e-6) << i;
        for (int k = 0; k < ObjectPointCount[cylinder]; ++k) {
            const P3 now = Point(cylinder, k);
            const P3 want = rest[k][1] < 0 ? TurnedAboutZ(rest[k], sign * 45) : rest[k];
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(now[i], want[i], 1e-6) << "point " << k << " axis " << i;
        }
        StepFrame(5 - CurrentFrame);
    });
    Then([&] {
        // Between the keys the bone has turned part of the way (as the key's ease gives it);
        // the lower cap has turned with it, by the angle of its far end.
        ASSERT_EQ(CurrentFrame, 5);
        const P3 joint = Point(lower, 0), far = Point(lower, 2);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(joint[i], 0, 1e-6) << "frame 5, joint axis " << i;
        const double degrees = std::atan2(far[0], -far[1]) * 180 / 3.14159265358979323846;
        EXPECT_GT(std::fabs(degrees), 1) << "the bone has turned at frame 5";
        EXPECT_LT(std::fabs(degrees), 44) << "but not the whole way";
        for (int k = 0; k < ObjectPointCount[cylinder]; ++k) {
            const P3 now = Point(cylinder, k);
            const P3 want = rest[k][1] < 0 ? TurnedAboutZ(rest[k], degrees) : rest[k];
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(now[i], want[i], 1e-6) << "frame 5, point " << k << " axis " << i;
        }
        // The skin keyed too: at frame 10 the cylinder is turned by no angle at all, which
        // records its rotation key there.
        StepFrame(10 - CurrentFrame);
        SelectOnly({cylinder});
        CurrentObject[ObjectGroup] = cylinder;
        ToolStateDirty = 255;
        RefreshToolPanel();
        ClickRotatePanel(61);
    });
    Then([this] { ClickRotatePanel(63); });
    Then([&] {
        ASSERT_GT(TrackKeyCount(cylinder - 1, 1), 0) << "the cylinder has a key of its own";
        const P3 far = Point(lower, 2);
        const double degrees = std::atan2(far[0], -far[1]) * 180 / 3.14159265358979323846;
        EXPECT_NEAR(std::fabs(degrees), 45, 1e-6);
        for (int k = 0; k < ObjectPointCount[cylinder]; ++k) {
            const P3 now = Point(cylinder, k);
            const P3 want = rest[k][1] < 0 ? TurnedAboutZ(rest[k], degrees) : rest[k];
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(now[i], want[i], 1e-6) << "keyed skin, point " << k << " axis " << i;
        }
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test
