// The deformer tool as the user reaches it: chosen by its tool-bar button with the program
// running, its values typed and dragged and held in their ranges, its buttons with their undo
// steps, the choice of the object it works on, the world limit, keys while animating, key room
// refused, boxes while transforming, the subdivision, and a tall mesh bent by typing and
// dragging and taken back with Ctrl+Z.
#include "pick_fixture.h"
#include "staged_shell_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "desk/desk_state.h"
#include "desk/help.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "meshops/deform_commands.h"
#include "meshops/deform_pipeline.h"
#include "meshops/deformer_panel.h"
#include "meshops/mesh_drag.h"
#include "meshops/mesh_edit_settings.h"
#include "meshops/mesh_tools.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/keys.h"
#include "project/undo_stack.h"
#include "tools/tool_choices.h"
#include "tools/tool_state.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace shell_test {
namespace {

constexpr int kDeformTrack = 5;

// The record a new object starts with: nothing bent, twisted or curved, along y, both ends
// bending towards z.
constexpr DeformerRecord kNeutral{0, 0, 1, 1, 12, 1, 1};

class DeformerToolTest : public PickTest {
protected:
    void SetUp() override {
        runsModeLoop_ = true;
        programSource_ = StagedProgramFolder();  // the button pictures and the help pages
        PickTest::SetUp();
        DeformDragKind = 0;
        ShowAsBox = 0;
        ForceTracks = 0;
        ForceTrackChildren = ForceTrackTree = 0;
        RememberedFrame = 0;
        if (!ShowDeformations) ToggleDeformations(false);
    }
    void TearDown() override {
        ShowAsBox = 0;
        PickTest::TearDown();
    }

    void Rest() {
        const plat::Point rest = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
        host_->MouseMove(rest.x, rest.y);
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
    // The deformer's button on the tool bar.
    void Enter() {
        Then([this] { ClickSlot(ToolButtonControl[1038]); });
        Then([] { ASSERT_EQ(ToolMode, 9); });
    }
    // Types into a field and presses Return; `before` runs at the loop's next wait, before the
    // loop's turn that follows the command (the release of a pending change).
    void ThenType(int id, const std::string& text, std::function<void()> before = {}) {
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
        Then([this, before] {
            if (before) before();
            Rest();
        });
    }
    // A press in the plane view, moves by the steps (the first one only starts the drag), the
    // release.
    void Gesture(std::vector<plat::Point> steps) {
        plat::AdvanceTestClock(2000);
        plat::Point at = OnScreen(ViewWindow(kPlaneSlot), 60, 60);
        host_->MouseDown(plat::kLeftButton, at.x, at.y);
        host_->RunUntilIdle();
        for (const plat::Point& s : steps) {
            at = {at.x + s.x, at.y + s.y};
            host_->MouseMove(at.x, at.y);
            host_->RunUntilIdle();
        }
        host_->MouseUp(plat::kLeftButton, at.x, at.y);
        host_->RunUntilIdle();
    }
    static void Refresh() {
        ToolStateDirty = 255;
        UpdateDeformerTool();
    }

    // A column along y from y0 to y0 + height, 2 * half wide in x and z, with a ring of four
    // points every tenth of its height, closed at both ends.
    static int Column(double height = 200, double half = 10, double y0 = -100, double x0 = 0) {
        std::vector<test_scene::Point> points;
        std::vector<test_scene::Facet> facets;
        const double corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int j = 0; j <= 10; ++j)
            for (const auto& c : corner) points.push_back({x0 + half * c[0], y0 + height * j / 10, half * c[1]});
        for (int j = 0; j < 10; ++j)
            for (int k = 0; k < 4; ++k) {
                const int a = 4 * j + k + 1, b = 4 * j + (k + 1) % 4 + 1;
                facets.push_back({a, b, b + 4});
                facets.push_back({a, b + 4, a + 4});
            }
        facets.push_back({1, 3, 2});
        facets.push_back({1, 4, 3});
        facets.push_back({41, 42, 43});
        facets.push_back({41, 43, 44});
        const int n = Mesh(points, facets);
        ObjectVisible(ObjectGroup, n) = 1;
        return n;
    }
    // Makes object n a child of the object in the row above its own.
    static void BelowPrevious(int n) { TreeRowState[static_cast<std::size_t>(TreeRowOfObject(n))].depth = 1; }

    struct Shape {
        std::vector<double> x, y, z;
    };
    static Shape ShapeOf(int n) {
        Shape s;
        for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            s.x.push_back(PointX[p]);
            s.y.push_back(PointY[p]);
            s.z.push_back(PointZ[p]);
        }
        return s;
    }
    // The largest distance of a point of n from where it stands in the shape.
    static double Deviation(int n, const Shape& from) {
        double most = 0;
        for (std::int32_t p = ObjectFirstPoint[n], i = 0; p <= ObjectLastPoint[n]; ++p, ++i)
            most = std::max(most, std::hypot(PointX[p] - from.x[i], PointY[p] - from.y[i], PointZ[p] - from.z[i]));
        return most;
    }

    static DeformerRecord& Record(int n) { return DeformerRecordTable[static_cast<std::size_t>(n)]; }
    static int Slot(int id) { return DeformerPanelSlot[static_cast<std::size_t>(id)]; }
    static bool Enabled(int id) { return Slot(id) > 0 && ControlEnabled[Slot(id)] != 0; }
    static bool On(int id) { return Slot(id) > 0 && ControlValue[Slot(id)] == 1; }
    static std::string Text(int id) { return Slot(id) > 0 ? ControlValueText[Slot(id)] : "(none)"; }
    static std::string Common(int k) { return CommonText[static_cast<std::size_t>(k)]; }
    static std::string Newest() { return UndoStepCount > 0 ? UndoStepName[UndoPosition] : ""; }
    static std::string Two(double v) {
        char t[32];
        std::snprintf(t, sizeof t, "%.2f", v);
        return t;
    }
    // The deformation key of n at the frame: its slot, or -1.
    static int KeyAtFrame(int n, int frame) {
        for (int k = 1; k <= TrackKeyCount(n - 1, kDeformTrack); ++k)
            if (KeyFrame(k, n - 1, kDeformTrack) == frame) return k;
        return -1;
    }
    // The message text of a numbered message, as a box shows it.
    static std::string MessageText(void (*queue)()) {
        const int before = QueuedMessageCount;
        queue();
        std::string text = QueuedMessage[QueuedMessageCount];
        std::replace(text.begin(), text.end(), '|', '\n');
        QueuedMessageCount = before;
        MessageState = 0;
        return text;
    }
};

TEST_F(DeformerToolTest, HelpKeyOpensTheDeformerPage) {
    Enter();
    Then([this] {
        LastHelpPage.clear();
        host_->Key(plat::vk::F1);
    });
    Then([] {
        const std::string page = LastHelpPage;
        EXPECT_TRUE(page.size() > 7 && page.substr(page.size() - 7) == "80.html") << page;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// ---- values --------------------------------------------------------------------------------

// Typed values are held in their ranges, shown with two decimals and recorded as one step each.
TEST_F(DeformerToolTest, TypedValuesAreHeldInTheirRanges) {
    struct Case {
        int tab, field;
        const char* typed;
        double stored;
        const char* shown;
        int text;
    } cases[] = {
        {15, 5, "2", 1, "1.00", 26},          {15, 5, "-3", -1, "-1.00", 26},        {15, 5, "0.25", 0.25, "0.25", 26},
        {21, 22, "400", 40, "40.00", 28},     {21, 22, "-190", 170, "170.00", 28},   {21, 22, "180", 180, "180.00", 28},
        {23, 24, "0", 0.01, "0.01", 30},      {23, 24, "150", 99.99, "99.99", 30},   {23, 24, "2.5", 2.5, "2.50", 30},
    };
    int n = 0, steps = 0;
    Then([&] {
        n = Column();
        SelectOnly({n});
    });
    Enter();
    for (const Case& c : cases) {
        Then([this, c, &n, &steps] {
            Record(n) = kNeutral;
            steps = UndoStepCount;
            ClickPanel(c.tab);
        });
        ThenType(c.field, c.typed);
        Then([&, c] {
            const DeformerRecord& d = Record(n);
            const double value = c.field == 5 ? d.BendScale : c.field == 22 ? d.TwistAngle : d.CurveScale;
            EXPECT_NEAR(value, c.stored, 1e-5) << c.typed;  // kept in single precision
            EXPECT_EQ(Text(c.field), c.shown) << c.typed;
            EXPECT_EQ(UndoStepCount, steps + 1) << c.typed;
            EXPECT_EQ(Newest(), Common(c.text)) << c.typed;
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// A drag step takes the larger of the two movements (the vertical one when they are equal), up
// and right positive: 0.01 of bend or curve or one degree of twist per pixel.
TEST_F(DeformerToolTest, DragStepsFollowTheDominantMovement) {
    struct Case {
        const char* name;
        int tab;
        float start;
        plat::Point step;
        double expected;
    } cases[] = {
        {"10 right, 3 up", 15, 0, {10, -3}, 0.10},
        {"3 right, 10 up", 15, 0, {3, -10}, 0.10},
        {"10 left, 3 down", 15, 0, {-10, 3}, -0.10},
        {"6 left, 6 up: the vertical one", 15, 0, {-6, -6}, 0.06},
        {"6 right, 6 down: the vertical one", 15, 0.5f, {6, 6}, 0.44},
        {"bend stops at 1", 15, 0.95f, {0, -20}, 1},
        {"bend stops at -1", 15, -0.95f, {0, 20}, -1},
        {"twist, one degree per pixel", 21, 10, {-30, 5}, -20},
        {"twist past 180 goes on from -180", 21, 170, {0, -20}, -170},
        {"curve stops at 0.01", 23, 0.05f, {0, 10}, 0.01},
        {"curve stops at 99.99", 23, 99.95f, {0, -10}, 99.99},
    };
    int n = 0;
    Then([&] {
        n = Column();
        SelectOnly({n});
    });
    Enter();
    for (const Case& c : cases) {
        Then([this, c, &n] { ClickPanel(c.tab); });
        Then([this, c, &n] {
            SCOPED_TRACE(c.name);
            DeformerRecord& d = Record(n);
            d = kNeutral;
            (c.tab == 15 ? d.BendScale : c.tab == 21 ? d.TwistAngle : d.CurveScale) = c.start;
            Refresh();
            const int steps = UndoStepCount;
            Gesture({{0, -1}, c.step});
            const double value = c.tab == 15 ? d.BendScale : c.tab == 21 ? d.TwistAngle : d.CurveScale;
            EXPECT_NEAR(value, c.expected, 1e-5);
            const int field = c.tab == 15 ? 5 : c.tab == 21 ? 22 : 24;
            EXPECT_EQ(Text(field), Two(c.expected));
            EXPECT_EQ(UndoStepCount, steps + 1) << "the release records the drag";
            EXPECT_EQ(Newest(), Common(c.tab == 15 ? 26 : c.tab == 21 ? 28 : 30));
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// ---- commands ------------------------------------------------------------------------------

// An axis along the bend direction moves the direction (X to Y, Y and Z to X), keeps the end
// bits and disables the direction button of the axis.
TEST_F(DeformerToolTest, AnAxisAlongTheBendDirectionMovesIt) {
    struct Case {
        int button, direction, moved;
    } cases[] = {{2, 1, 2}, {3, 2, 1}, {4, 4, 1}};
    int n = 0;
    Then([&] {
        n = Column();
        SelectOnly({n});
    });
    Enter();
    int steps = 0;
    for (const Case& c : cases) {
        Then([this, c, &n, &steps] {
            DeformerRecord& d = Record(n);
            d = kNeutral;
            d.Axis = static_cast<std::uint8_t>(c.button == 2 ? 1 : 0);
            d.BendMode = static_cast<std::uint8_t>(16 | c.direction);
            d.BendScale = 0.5f;
            Refresh();
            steps = UndoStepCount;
            ClickPanel(c.button);
        });
        Then([this, c, &n, &steps] {
            const DeformerRecord& d = Record(n);
            EXPECT_EQ(d.Axis, c.button - 2);
            EXPECT_EQ(d.BendMode, 16 | c.moved) << "the ends stay";
            const int axisButton = 12 + (c.button - 2), movedButton = c.moved == 1 ? 12 : c.moved == 2 ? 13 : 14;
            for (int b = 12; b <= 14; ++b) EXPECT_EQ(Enabled(b), b != axisButton) << c.button << ", button " << b;
            EXPECT_TRUE(On(movedButton)) << c.button;
            EXPECT_EQ(UndoStepCount, steps + 1);
            EXPECT_EQ(Newest(), Common(23));
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Each button changes its part of the record and records its step; a page change records none.
// With the deformations hidden any change shows them and releases the tool-bar button.
TEST_F(DeformerToolTest, ButtonsChangeTheRecordAndShowHiddenDeformations) {
    struct Case {
        int tab, button, text;
        bool (*holds)(const DeformerRecord&);
    } cases[] = {
        {15, 8, 24, [](const DeformerRecord& d) { return d.BendMode == (16 | 4); }},
        {15, 9, 24, [](const DeformerRecord& d) { return d.BendMode == (32 | 4); }},
        {15, 12, 25, [](const DeformerRecord& d) { return d.BendMode == (8 | 1); }},
        {21, 31, 27, [](const DeformerRecord& d) { return d.TwistMode == 2; }},
        {21, 32, 27, [](const DeformerRecord& d) { return d.TwistMode == 4; }},
        {23, 26, 29, [](const DeformerRecord& d) { return d.CurveMode == 2; }},
        {23, 29, 29, [](const DeformerRecord& d) { return d.CurveMode == 16; }},
    };
    int n = 0;
    Then([&] {
        n = Column();
        SelectOnly({n});
    });
    Enter();
    int steps = 0;
    for (const Case& c : cases) {
        Then([this, c, &n, &steps] {
            Record(n) = kNeutral;
            Record(n).BendScale = 0.3f;
            Record(n).TwistAngle = 20;
            steps = UndoStepCount;
            ClickPanel(c.tab);
        });
        Then([this, c, &n, &steps] {
            EXPECT_EQ(UndoStepCount, steps) << "a page change records nothing";
            // Hidden deformations and the tool-bar button pressed.
            ToggleDeformations(false);
            ControlValue[ToolButtonControl[1039]] = 1;
            ClickPanel(c.button);
        });
        Then([this, c, &n, &steps] {
            EXPECT_TRUE(c.holds(Record(n))) << c.button;
            EXPECT_EQ(UndoStepCount, steps + 1) << c.button;
            EXPECT_EQ(Newest(), Common(c.text)) << c.button;
            EXPECT_NE(ShowDeformations, 0) << c.button;
            EXPECT_EQ(ControlValue[ToolButtonControl[1039]], 0) << c.button;
            EXPECT_NE(ObjectDeformed[n], 0) << c.button << ": the column is shown deformed";
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// ---- the object ----------------------------------------------------------------------------

// The current mesh or patch with objects below it qualifies; anything outside its hierarchy, a
// plane, a light without a place or the background among the selection leaves the tool without
// an object and every value control disabled; a helper object only keeps the subdivision off.
TEST_F(DeformerToolTest, TheObjectIsTheCurrentMeshWithItsHierarchy) {
    enum Extra { None, Outside, Plane, Ambient, Parallel, PointLight, Background, Bone, Patch, Helper, NotSelected };
    struct Case {
        const char* name;
        Extra extra;
        bool qualifies, subdivide;
    } cases[] = {
        {"a mesh with a selected child", None, true, true},
        {"and an object outside its hierarchy", Outside, false, false},
        {"and a plane below it", Plane, false, false},
        {"and an ambient light below it", Ambient, false, false},
        {"and a parallel light below it", Parallel, false, false},
        {"and a point light below it", PointLight, true, true},
        {"and the background", Background, false, false},
        {"a bone", Bone, false, false},
        {"a patch", Patch, true, true},
        {"a helper object", Helper, true, false},
        {"the current object not selected", NotSelected, false, false},
    };
    Enter();
    for (const Case& c : cases) {
        Then([this, c] {
            SCOPED_TRACE(c.name);
            const int m = Column();
            const int child = Column(20, 5, 120);
            BelowPrevious(child);
            std::vector<int> selected{m, child};
            int changed = 0, kind = KindMesh;
            switch (c.extra) {
                case Outside: selected.push_back(Column(20, 5, 300)); break;
                case Plane: changed = child, kind = KindPlane; break;
                case Ambient: changed = child, kind = KindLight, LightKind[child] = 0; break;
                case Parallel: changed = child, kind = KindLight, LightKind[child] = 1; break;
                case PointLight: changed = child, kind = KindLight, LightKind[child] = 2; break;
                case Background: selected.push_back(BackgroundObject); break;
                case Bone: ObjectRecordTable[m].BoneKind = 1; break;
                case Patch: changed = m, kind = KindPatch; break;
                case Helper: ObjectRecordTable[m].HelperObject = 1; break;
                default: break;
            }
            if (changed != 0) {
                ObjectKind[changed] = static_cast<std::int16_t>(kind);
                ObjectVisible(ObjectGroup, changed) = 0;  // not drawn as what it is not
            }
            SelectOnly(selected);
            if (c.extra == NotSelected) ObjectSelected(ObjectGroup, m) = 0;
            Refresh();
            EXPECT_EQ(DeformerObject, c.qualifies ? m : 0);
            for (int id : {2, 3, 4, 7, 8, 9, 12, 14, 5}) EXPECT_EQ(Enabled(id), c.qualifies) << id;
            EXPECT_FALSE(Enabled(13)) << "never the direction along the axis (Y)";
            EXPECT_EQ(Enabled(34), c.subdivide);
            // Back to plain meshes for the views.
            if (changed != 0) ObjectKind[changed] = KindMesh;
            ObjectRecordTable[m].BoneKind = 0;
            ObjectRecordTable[m].HelperObject = 0;
            for (int o : selected) ObjectVisible(ObjectGroup, o) = 0;
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// ---- limits, keys and undo -------------------------------------------------------------------

// A change that takes a box of the hierarchy beyond the world limit is taken back: message 141,
// the record, the field and the shape as they were.
TEST_F(DeformerToolTest, AChangeBeyondTheWorldLimitIsTakenBack) {
    struct Case {
        const char* name;
        int tab, field;
        double height, half, y0, x0;
        const char* typed;
        const char* shown;
    } cases[] = {
        // 0.75 of the full width reaches mid-height: 200000 * (0.25 + 0.75 * 99.99) > 8388608.
        {"curved too wide", 23, 24, 200, 200000, -100, 0, "150", "1.00"},
        // A full bend of both ends turns the outer layers of the lattice by a right angle about
        // the inner ones, a third of the height (5.3 million) away: the ends swing towards +x.
        {"bent beyond", 15, 5, 16000000, 10, -8000000, 4000000, "1", "0.00"},
    };
    const std::string message = MessageText(QueueWorldLimitMessage);
    // Shared by the cases, whose steps run one after the other.
    int n = 0;
    std::size_t boxes = 0;
    Shape before;
    Enter();
    for (const Case& c : cases) {
        Then([&, c] {
            n = Column(c.height, c.half, c.y0, c.x0);
            SelectOnly({n});
            Record(n) = kNeutral;  // both ends bending about z, in the x-y plane
            Refresh();
            before = ShapeOf(n);
            boxes = boxes_.size();
            ClickPanel(c.tab);
        });
        ThenType(c.field, c.typed);
        Then([&, c] {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Record(n).BendScale, 0);
            EXPECT_EQ(Record(n).CurveScale, 1);
            EXPECT_EQ(Text(c.field), c.shown);
            EXPECT_LT(Deviation(n, before), 1e-6);
            ASSERT_EQ(boxes_.size(), boxes + 1);
            EXPECT_EQ(boxes_.back(), message);
            for (int k = 0; k < 6; ++k) EXPECT_LE(std::fabs(ObjectBox(k, n)), WorldLimit);
            ObjectVisible(ObjectGroup, n) = 0;
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// At frame 10 every step of a drag keys the deformation track at frame 10: the current object
// (no selected ancestor) always; its selected child, a hidden child and a visible unselected
// child only by the forced-track options. The axis buttons key nothing.
TEST_F(DeformerToolTest, ADragKeysTheHierarchyAtTheCurrentFrameOnEveryStep) {
    struct Case {
        const char* name;
        int children, tree;
        bool selectedChild, hiddenChild, otherChild;
    } cases[] = {
        {"no options", 0, 0, false, false, false},
        {"children", 1, 0, true, true, false},
        {"the whole tree", 0, 1, true, true, true},
    };
    int root = 0, selected = 0, hidden = 0, other = 0;  // shared by the cases, run one after the other
    Enter();
    for (const Case& c : cases) {
        Then([&] {
            StepFrame(-CurrentFrame);
            for (int o = 1; o <= ObjectCount; ++o) ObjectVisible(ObjectGroup, o) = 0;
            root = Column();
            selected = Column(20, 5, 120);
            hidden = Column(20, 5, 160);
            other = Column(20, 5, 200);
            for (int o : {selected, hidden, other}) BelowPrevious(o);
            ObjectVisible(ObjectGroup, hidden) = 0;
            SelectOnly({root, selected});
            StoreAllAnimationBases();
            StepFrame(10);
            Refresh();
            ClickPanel(2);
        });
        Then([&, c] {
            SCOPED_TRACE(c.name);
            ASSERT_EQ(CurrentFrame, 10);
            ASSERT_EQ(DeformerObject, root);
            EXPECT_EQ(Record(root).Axis, 0);
            EXPECT_EQ(KeyAtFrame(root, 10), -1) << "the axis buttons key nothing";
            ForceTrackChildren = static_cast<std::int16_t>(c.children);
            ForceTrackTree = static_cast<std::int16_t>(c.tree);
            plat::AdvanceTestClock(2000);
            plat::Point at = OnScreen(ViewWindow(kPlaneSlot), 60, 60);
            host_->MouseDown(plat::kLeftButton, at.x, at.y);
            host_->RunUntilIdle();
            at.y -= 1;
            host_->MouseMove(at.x, at.y);
            host_->RunUntilIdle();
            for (int step = 1; step <= 3; ++step) {
                at.y -= 5;
                host_->MouseMove(at.x, at.y);
                host_->RunUntilIdle();
                EXPECT_NEAR(Record(root).BendScale, 0.05 * step, 1e-6) << step;
                const int k = KeyAtFrame(root, 10);
                ASSERT_GE(k, 1) << step;
                EXPECT_EQ(TrackKeyCount(root - 1, kDeformTrack), 1) << "the key at frame 10 is taken again";
                EXPECT_NEAR(KeyDeformData(k, root - 1, 0), 0.05 * step, 1e-6) << step;
                EXPECT_EQ(KeyAtFrame(selected, 10) >= 1, c.selectedChild) << step;
                EXPECT_EQ(KeyAtFrame(hidden, 10) >= 1, c.hiddenChild) << step;
                EXPECT_EQ(KeyAtFrame(other, 10) >= 1, c.otherChild) << step;
            }
            host_->MouseUp(plat::kLeftButton, at.x, at.y);
            host_->RunUntilIdle();
            EXPECT_EQ(Newest(), Common(26));
            ForceTrackChildren = ForceTrackTree = 0;
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Without room for a key a typed value is not taken; a drag still changes the record and its
// field but leaves the shape alone.
TEST_F(DeformerToolTest, WithoutKeyRoomATypedValueIsRefusedAndADragDoesNotDeform) {
    int n = 0, steps = 0;
    Shape before;
    Then([&] {
        n = Column();
        SelectOnly({n});
        StoreAllAnimationBases();
        StepFrame(50);
        // A deformation track full up to its last slot, its keys after frame 50.
        const int r = n - 1, last = KeyCapacity - 1;
        for (int k = 1; k <= last; ++k) {
            KeyFrame(k, r, kDeformTrack) = 100 + k;
            KeyDeformData(k, r, 0) = 0, KeyDeformData(k, r, 1) = 0, KeyDeformData(k, r, 2) = 1;
        }
        TrackKeyCount(r, kDeformTrack) = static_cast<std::int16_t>(last);
        plat::SetFreeMemoryOverride(MemoryReserve + 1000);
    });
    Enter();
    Then([&] {
        before = ShapeOf(n);
        steps = UndoStepCount;
    });
    ThenType(5, "0.5");
    Then([&] {
        EXPECT_EQ(Record(n).BendScale, 0);
        EXPECT_EQ(Text(5), "0.00");
        EXPECT_EQ(UndoStepCount, steps);
        Gesture({{0, -1}, {0, -20}});
        EXPECT_NEAR(Record(n).BendScale, 0.2, 1e-6);
        EXPECT_EQ(Text(5), "0.20");
        EXPECT_LT(Deviation(n, before), 1e-9) << "not deformed";
        EXPECT_EQ(KeyAtFrame(n, 50), -1);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// With boxes shown while transforming, a typed value deforms only once the mouse button is up
// (here the press off the panel that ends the typing is held), and becomes one step; Ctrl+Z
// takes record and shape back.
TEST_F(DeformerToolTest, WithBoxesATypedValueDeformsAtTheRelease) {
    int n = 0, steps = 0;
    Shape before;
    plat::Point away;
    Then([&] {
        n = Column();
        SelectOnly({n});
        ShowAsBox = 1;
        PushUndoStep("made");
    });
    Enter();
    Then([&] {
        before = ShapeOf(n);
        steps = UndoStepCount;
        const int s = Slot(5);
        ASSERT_GT(s, 0);
        const plat::Point p = OnScreen(MainWindow, (ControlValueLeft[s] + ControlValueRight[s]) / 2,
                                       (ControlTop[s] + ControlBottom[s]) / 2);
        host_->Click(p.x, p.y);
    });
    Then([&] {
        host_->KeyWith(plat::kCtrlBit, plat::vk::KeyA);
        host_->Type("0.4");
        // A press off the panel ends the edit, and is held.
        away = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
        host_->MouseDown(plat::kLeftButton, away.x, away.y);
    });
    Then([&] {
        EXPECT_NEAR(Record(n).BendScale, 0.4, 1e-6);
        EXPECT_EQ(Text(5), "0.40");
        EXPECT_LT(Deviation(n, before), 1e-9) << "nothing deformed while the button is down";
        EXPECT_EQ(UndoStepCount, steps);
        host_->MouseUp(plat::kLeftButton, away.x, away.y);
        Rest();
    });
    Then([] {});  // the loop's turn after the release
    Then([&] {
        EXPECT_GT(Deviation(n, before), 1) << "deformed at the release";
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(Newest(), Common(26));
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);
    });
    Then([&] {
        EXPECT_EQ(Record(n).BendScale, 0);
        EXPECT_LT(Deviation(n, before), 1e-9);
        EXPECT_EQ(Text(5), "0.00");
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// ---- subdivision ---------------------------------------------------------------------------

// The selected meshes are split 1:4, a selected patch is left as it is with message 240; while
// animating the split happens at frame 0, the bases are stored and the frame comes back.
TEST_F(DeformerToolTest, SubdivideSplitsMeshesAtFrameZero) {
    struct Case {
        const char* name;
        int frame;
        bool patch;
    } cases[] = {{"a mesh", 0, false}, {"a mesh and a patch below it", 0, true}, {"at frame 12", 12, false}};
    const std::string message = MessageText(QueueMessage240);
    int n = 0, patch = 0, steps = 0;  // shared by the cases, run one after the other
    std::size_t boxes = 0;
    Enter();
    for (const Case& c : cases) {
        Then([&, c] {
            StepFrame(-CurrentFrame);
            for (int o = 1; o <= ObjectCount; ++o) ObjectVisible(ObjectGroup, o) = 0;
            n = Column();
            patch = Column(20, 5, 120);
            BelowPrevious(patch);
            ObjectKind[patch] = KindPatch;
            ObjectVisible(ObjectGroup, patch) = 0;
            SelectOnly(c.patch ? std::vector<int>{n, patch} : std::vector<int>{n});
            StoreAllAnimationBases();
            if (c.frame != 0) {
                // At frame 12 the column stands 100 further along x.
                CurrentFrame = c.frame;
                EvaluateAnimation();
                MoveDeltaX = 100;
                MoveDeltaY = MoveDeltaZ = 0;
                MoveObjectBy(n, true, true);
                MoveDeltaX = 0;
                EnsureKeyRoomForObject(n, 1);
                SetKeyAtCurrentFrame(n, 1, true);
            }
            Refresh();
        });
        Then([&] {
            steps = UndoStepCount;
            boxes = boxes_.size();
            ASSERT_TRUE(Enabled(34));
            ClickPanel(34);
        });
        Then([&, c] {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(ObjectFacetCount[n], 4 * 84);
            EXPECT_EQ(ObjectFacetCount[patch], 84) << "the patch stays";
            EXPECT_EQ(boxes_.size(), boxes + (c.patch ? 1 : 0));
            if (c.patch && boxes_.size() > boxes) {
                EXPECT_EQ(boxes_.back(), message);
            }
            EXPECT_EQ(UndoStepCount, steps + 1);
            EXPECT_EQ(Newest(), Common(31));
            EXPECT_EQ(HasSubSelection, 0);
            EXPECT_EQ(SelectionLevel, 0);
            EXPECT_EQ(CurrentFrame, c.frame);
            EXPECT_NEAR(ObjectBox(0, n), -10 + (c.frame != 0 ? 100 : 0), 1e-9);
            if (c.frame != 0) {
                StepFrame(-c.frame);
                // A closed mesh of 44 points and 84 facets has 44 + 84 - 2 edges, each split once.
                EXPECT_EQ(ObjectPointCount[n], 44 + 126) << "the new points at frame 0";
                EXPECT_NEAR(ObjectBox(0, n), -10, 1e-9) << "the bases hold the frame-0 shape";
                EXPECT_NEAR(ObjectBox(1, n), 10, 1e-9);
            }
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// ---- end to end ----------------------------------------------------------------------------

// The deformer from the tool bar, a tall mesh picked in the front view, bent (about z, in the
// view's plane) by typing 0.5, then further by dragging 30 pixels upwards: the mesh bends
// further and the field follows; Ctrl+Z takes the drag and then the typed bend back.
TEST_F(DeformerToolTest, ATallMeshBentByTypingAndDraggingAndTakenBack) {
    int n = 0;
    Shape straight, typed;
    auto width = [&n] { return ObjectBox(1, n) - ObjectBox(0, n); };
    Then([&] {
        n = Column(200, 10, -100);
        Record(n) = kNeutral;
        PushUndoStep("made");
    });
    Enter();
    Then([&] {
        EXPECT_EQ(DeformerObject, 0);
        EXPECT_FALSE(Enabled(5));
        ClickWorld(0, 50);
    });
    Then([&] {
        ASSERT_EQ(Current(), n);
        ASSERT_EQ(DeformerObject, n);
        ASSERT_TRUE(Enabled(5));
        straight = ShapeOf(n);
    });
    ThenType(5, "0.5");
    double typedWidth = 0;
    Then([&] {
        EXPECT_FLOAT_EQ(Record(n).BendScale, 0.5f);
        EXPECT_EQ(Text(5), "0.50");
        typed = ShapeOf(n);
        typedWidth = width();
        EXPECT_GT(typedWidth, 20 + 10) << "the ends went sideways in the front view";
        Gesture({{0, -1}, {0, -10}, {0, -20}});
        EXPECT_FLOAT_EQ(Record(n).BendScale, 0.8f);
        EXPECT_EQ(Text(5), "0.80");
        EXPECT_GT(width(), typedWidth + 5) << "bent further";
        EXPECT_GT(Deviation(n, straight), Deviation(n, typed));
        EXPECT_EQ(Newest(), Common(26));
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);
    });
    Then([&] {
        EXPECT_FLOAT_EQ(Record(n).BendScale, 0.5f);
        EXPECT_EQ(Text(5), "0.50");
        EXPECT_LT(Deviation(n, typed), 1e-6);
        host_->KeyWith(plat::kCtrlBit, 'Z', 26);
    });
    Then([&] {
        EXPECT_EQ(Record(n).BendScale, 0);
        EXPECT_EQ(Text(5), "0.00");
        EXPECT_LT(Deviation(n, straight), 1e-6);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test
