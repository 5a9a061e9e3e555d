// The camera tool and the camera drag as the user reaches them: the panel's dials, fields and
// buttons, dragging in the camera view in the camera and move tools, keys, undo steps and the
// frame commands.
#include "staged_shell_fixture.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animation/animation_state.h"
#include "animation/track_services.h"
#include "desk/help.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "environment/light_objects.h"
#include "generators/mesh_primitives.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/model_hooks.h"
#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/sys/memory.h"
#include "platform/ui/keys.h"
#include "project/project_state.h"
#include "project/tree_order.h"
#include "project/undo_stack.h"
#include "shell/tree_clicks.h"
#include "tools/camera_drag.h"
#include "tools/camera_services.h"
#include "tools/camera_tool.h"
#include "tools/move_panel.h"
#include "tools/tool_services.h"
#include "tools/tool_settings.h"
#include "tools/tool_state.h"
#include "tools/tree_selection.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "viewport/viewport_settings.h"

namespace shell_test {
namespace {

constexpr int kPlaneSlot = 1, kCameraSlot = 3;  // the front and camera views of the default layout
constexpr double kPi = 3.14159265358979323846;

struct Vec {
    double x, y, z;
};

Vec CameraAt() { return {CameraPositionX, CameraPositionY, CameraPositionZ}; }
// The camera's own axis (0 X, 1 Y, 2 Z, the line of sight) as its object's frame shows it.
Vec CameraAxis(int axis) {
    const int n = CameraObject;
    double v[3];
    for (int a = 0; a < 3; ++a) v[a] = (ObjectFrame(n, 2 * axis + 1, a) - ObjectFrame(n, 6, a)) / 40;
    return {v[0], v[1], v[2]};
}
// A point in the camera's own axes, from the camera.
Vec InCameraSpace(const Vec& p) {
    const Vec at = CameraAt(), d = {p.x - at.x, p.y - at.y, p.z - at.z};
    double q[3];
    for (int axis = 0; axis < 3; ++axis) {
        const Vec e = CameraAxis(axis);
        q[axis] = e.x * d.x + e.y * d.y + e.z * d.z;
    }
    return {q[0], q[1], q[2]};
}
Vec BoxCentre(int n) {
    return {(ObjectBox(0, n) + ObjectBox(1, n)) / 2, (ObjectBox(2, n) + ObjectBox(3, n)) / 2,
            (ObjectBox(4, n) + ObjectBox(5, n)) / 2};
}

class CameraToolTest : public StagedShellTest {
protected:
    void SetUp() override {
        StagedShellTest::SetUp();
        CameraDragMode = 2;
        FocalWheelStep = 5;
        ShowAsBox = 0;
        ForceTrackTree = ForceTrackChildren = 0;
        MoveRelativeOn = 0;
    }
    plat::Point ControlCentre(int slot) {
        return OnScreen(MainWindow, (ControlLeft[slot] + ControlRight[slot]) / 2,
                        (ControlTop[slot] + ControlBottom[slot]) / 2);
    }
    // Off the bars, the panel and the views, so that no tool tip keeps the loop polling.
    void Rest() {
        const plat::Point rest = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
        host_->MouseMove(rest.x, rest.y);
    }
    void ClickTool(int button) {
        const plat::Point p = ControlCentre(ToolButtonControl[button]);
        host_->Click(p.x, p.y);
        Rest();
    }
    void EnterCameraTool() {
        Then([this] { ClickTool(1002); });
        Then([] { ASSERT_EQ(ToolMode, 6); });
    }
    void ClickPanel(int id) {
        ASSERT_GT(CameraPanelSlot[id], 0) << id;
        const plat::Point p = ControlCentre(CameraPanelSlot[id]);
        host_->Click(p.x, p.y);
        Rest();
    }
    void ThenType(int id, const std::string& text) {
        Then([this, id] {
            const int s = CameraPanelSlot[id];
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
    void ClickArrow(int id, bool upper) {
        const int s = CameraPanelSlot[id];
        ASSERT_GT(s, 0) << id;
        const ControlDetailRecord& d = ControlDetailTable[s];
        const int y = upper ? (d.UpArrowTop + d.UpArrowBottom) / 2 : (d.DownArrowTop + d.DownArrowBottom) / 2;
        const plat::Point p = OnScreen(MainWindow, (d.SpinnerLeft + d.SpinnerRight) / 2, y);
        host_->Click(p.x, p.y);
        Rest();
    }
    plat::Point InView(int slot, int x, int y) { return OnScreen(ViewWindow(slot), x, y); }
    // A left drag in the camera view: the press, a first move that takes the start, a move by
    // (dx, up) pixels (up: towards the top), each as the loop waits for it. check runs while the
    // button is still down.
    void ThenDrag(int dx, int up, bool alt, std::function<void()> check = nullptr) {
        // Each drag starts a little further on, so that two presses in a row are no double click.
        const int x = 60 + shift_, y = 100;
        shift_ = (shift_ + 20) % 100;
        Then([this, alt, x, y] {
            if (alt) host_->KeyDown(plat::vk::Menu);
            const plat::Point p = InView(kCameraSlot, x, y);
            host_->MouseDown(plat::kLeftButton, p.x, p.y);
        });
        Then([this, x, y] {
            const plat::Point p = InView(kCameraSlot, x + 1, y);
            host_->MouseMove(p.x, p.y);
        });
        Then([this, dx, up, x, y] {
            const plat::Point p = InView(kCameraSlot, x + 1 + dx, y - up);
            host_->MouseMove(p.x, p.y);
        });
        Then([this, dx, up, alt, check, x, y] {
            if (check) check();
            const plat::Point p = InView(kCameraSlot, x + 1 + dx, y - up);
            host_->MouseUp(plat::kLeftButton, p.x, p.y);
            if (alt) host_->KeyUp(plat::vk::Menu);
            Rest();
        });
    }
    int shift_ = 0;
    // A box mesh, selected alone and current, moved by (x, y, z).
    static int Box(double x, double y, double z) {
        const auto nameBox = ModelHooks.RunObjectNameBox;
        ModelHooks.RunObjectNameBox = nullptr;
        CreateBox(20, 20, 20);
        ModelHooks.RunObjectNameBox = nameBox;
        const int n = ObjectCount;
        MoveObjectAtFrameZero(n, x, y, z);
        SelectHierarchy(2, 0, n);
        PushUndoStep("box");
        return n;
    }
    static void SelectOnly(int n) {
        for (int o = 1; o <= ObjectCount; ++o) ObjectSelected(ObjectGroup, o) = o == n ? 1 : 0;
    }
    static void TurnCamera(double x, double y, double z) {
        CameraAngleX = x, CameraAngleY = y, CameraAngleZ = z;
        SetCameraFrameFromAngles();
        BuildCameraAxisMatrices();
    }
    static std::string Common(int k) { return CommonText[static_cast<std::size_t>(k)]; }
    static std::string Text(int id) { return ControlValueText[static_cast<std::size_t>(CameraPanelSlot[id])]; }
    static bool PanelGone() {
        for (int s : CameraPanelSlot)
            if (s != 0) return false;
        return CameraFocusField == 0;
    }
};

TEST_F(CameraToolTest, ThePanelShowsTheCameraAndGoesWithTheTool) {
    EnterCameraTool();
    Then([this] {
        EXPECT_EQ(Text(5), "-5.7");
        EXPECT_EQ(Text(8), "0.0");
        EXPECT_EQ(ControlValueText[CameraPanelSlot[1]], "-5.7");  // dial 1
        EXPECT_EQ(Text(14), "5.0");
        EXPECT_EQ(Text(18), "0.0");
        EXPECT_EQ(Text(21), "100.0");
        EXPECT_EQ(Text(24), "-1000.0");
        EXPECT_EQ(Text(35), "100");
        EXPECT_EQ(CameraFocusField, CameraPanelSlot[35]);
        EXPECT_EQ(ControlValue[CameraPanelSlot[29]], 1);  // orbit, the default drag kind
        LastHelpPage.clear();
        host_->Key(plat::vk::F1);
    });
    Then([this] {
        const std::string page = LastHelpPage;
        EXPECT_TRUE(page.size() > 7 && page.substr(page.size() - 7) == "46.html") << page;
        ClickTool(1003);
    });
    Then([] {
        EXPECT_EQ(ToolMode, 1);
        EXPECT_TRUE(PanelGone());
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// With focus 100 a pixel is half a unit: along the world axes (kind 0), along the camera's own
// axes (kind 1), and with Alt forward along world z (kind 0) or the line of sight (kinds 1, 2);
// in the move tool as in the camera tool, each drag one "move camera" step.
TEST_F(CameraToolTest, DragsMoveTheCameraByTheKindAndAlt) {
    struct Case {
        const char* name;
        int mode, kind;
        bool alt;
        int dx, up;
        int axis;  // -1 world x, -3 world z, else the camera's own axis
    } cases[] = {
        {"kind 0, right, move tool", 1, 0, false, 10, 0, -1},
        {"kind 2 with Alt, up, move tool", 1, 2, true, 0, 10, 2},
        {"kind 0, right", 6, 0, false, 10, 0, -1},
        {"kind 0 with Alt, up", 6, 0, true, 0, 10, -3},
        {"kind 1, right", 6, 1, false, 10, 0, 0},
        {"kind 1, up", 6, 1, false, 0, 10, 1},
        {"kind 1 with Alt, up", 6, 1, true, 0, 10, 2},
        {"kind 2 with Alt, right", 6, 2, true, 10, 0, 2},
    };
    for (const Case& c : cases) {
        auto before = std::make_shared<Vec>();
        auto direction = std::make_shared<Vec>();
        auto steps = std::make_shared<int>();
        Then([this, c] {
            if (ToolMode != c.mode) ClickTool(c.mode == 6 ? 1002 : 1003);
        });
        Then([=] {
            ASSERT_EQ(ToolMode, c.mode) << c.name;
            CameraDragMode = static_cast<std::int16_t>(c.kind);
            TurnCamera(-20, 30, 10);
            *before = CameraAt();
            *direction = c.axis == -1 ? Vec{1, 0, 0} : c.axis == -3 ? Vec{0, 0, 1} : CameraAxis(c.axis);
            *steps = UndoStepCount;
        });
        ThenDrag(c.dx, c.up, c.alt);
        Then([=] {
            SCOPED_TRACE(c.name);
            const Vec now = CameraAt();
            EXPECT_NEAR(now.x - before->x, 5 * direction->x, 1e-9);
            EXPECT_NEAR(now.y - before->y, 5 * direction->y, 1e-9);
            EXPECT_NEAR(now.z - before->z, 5 * direction->z, 1e-9);
            EXPECT_NEAR(ObjectCenter(CameraObject, 0), now.x, 1e-9);
            EXPECT_NEAR(ObjectCenter(CameraObject, 2), now.z, 1e-9);
            EXPECT_EQ(CameraAngleY, 30);
            EXPECT_EQ(UndoStepCount, *steps + 1);
            EXPECT_EQ(UndoStepName[UndoPosition], Common(19));
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Kind 2 orbits about the selection centre, which stays where the camera sees it: ten pixels to
// the right turn the camera ten degrees about the vertical through the centre (the Y angle
// follows), ten up turn it about its own X axis through the centre. With only the camera
// selected the centre is the origin.
TEST_F(CameraToolTest, OrbitTurnsAboutTheSelectionCentreOrTheOrigin) {
    struct Case {
        const char* name;
        bool box;
        int dx, up;
    } cases[] = {{"right, a box ahead of the camera", true, 10, 0},
                 {"right, only the camera selected", false, 10, 0},
                 {"up, a box ahead of the camera", true, 0, 10}};
    EnterCameraTool();
    for (const Case& c : cases) {
        auto centre = std::make_shared<Vec>();
        auto before = std::make_shared<Vec>();
        auto seen = std::make_shared<Vec>();
        Then([=] {
            TurnCamera(0, 0, 0);
            if (c.box) {
                *centre = BoxCentre(Box(0, 40, 500));
            } else {
                SelectOnly(CameraObject);
                *centre = {0, 0, 0};
            }
            *before = CameraAt();
            *seen = InCameraSpace(*centre);
        });
        ThenDrag(c.dx, c.up, false);
        Then([=] {
            SCOPED_TRACE(c.name);
            const Vec now = CameraAt(), after = InCameraSpace(*centre);
            EXPECT_NEAR(after.x, seen->x, 1e-9);
            EXPECT_NEAR(after.y, seen->y, 1e-9);
            EXPECT_NEAR(after.z, seen->z, 1e-9);
            EXPECT_NEAR(ObjectCenter(CameraObject, 1), now.y, 1e-9);
            if (c.dx == 0) {
                EXPECT_EQ(CameraAngleY, 0);
                // Ten degrees about the camera's X axis, which is the world's x here.
                const double t = 10 * kPi / 180;
                EXPECT_NEAR(std::fabs(std::atan2(now.y - centre->y, centre->z - now.z) -
                                      std::atan2(before->y - centre->y, centre->z - before->z)),
                            t, 1e-9);
                EXPECT_EQ(now.x, before->x);
                return;
            }
            EXPECT_NEAR(CameraAngleY, 10, 1e-12);
            const double t = 10 * kPi / 180;
            const double dx = before->x - centre->x, dz = before->z - centre->z;
            EXPECT_NEAR(now.x, centre->x + std::cos(t) * dx - std::sin(t) * dz, 1e-9);
            EXPECT_NEAR(now.z, centre->z + std::sin(t) * dx + std::cos(t) * dz, 1e-9);
            EXPECT_NEAR(now.y, before->y, 1e-9);
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// With objects drawn as boxes only the camera views follow the drag; the plane views, which show
// the camera, follow at the release. Without, every view follows at once.
TEST_F(CameraToolTest, AsBoxesOnlyTheCameraViewsFollowUntilTheRelease) {
    EnterCameraTool();
    for (int box : {1, 0}) {
        Then([box] {
            ShowAsBox = static_cast<std::int16_t>(box);
            CameraDragMode = 0;
            ASSERT_EQ(ObjectVisible(ObjectGroup, CameraObject), 1);
            ASSERT_TRUE(IsPlaneView(kPlaneSlot));
            ASSERT_FALSE(IsPlaneView(kCameraSlot));
        });
        ThenDrag(10, 0, false, [box] {
            SCOPED_TRACE(box);
            EXPECT_EQ(ViewportDirty[kPlaneSlot], box == 1);
        });
        Then([box] {
            SCOPED_TRACE(box);
            EXPECT_FALSE(ViewportDirty[kPlaneSlot]);
            EXPECT_EQ(RedrawDirtyOnRelease, 0);
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// While animating, a camera whose position track is full and whose key tables cannot grow is
// not moved, and the drag records no step, in the camera tool as in the move tool.
TEST_F(CameraToolTest, WithoutRoomForKeysTheDragChangesNothing) {
    auto before = std::make_shared<Vec>();
    auto steps = std::make_shared<int>();
    for (int button : {1002, 1003}) {
        Then([this, button] { ClickTool(button); });
        Then([before, steps] {
            CameraDragMode = 0;
            const int r = CameraObject - 1;
            CurrentFrame = 500;
            for (int k = 1; k < KeyCapacity; ++k) KeyFrame(k, r, 0) = k;
            TrackKeyCount(r, 0) = static_cast<std::int16_t>(KeyCapacity - 1);
            plat::SetFreeMemoryOverride(MemoryReserve + 1000);
            *before = CameraAt();
            *steps = UndoStepCount;
        });
        ThenDrag(10, 0, false);
        Then([before, steps, button] {
            SCOPED_TRACE(button);
            plat::SetFreeMemoryOverride(1ull << 32);
            QueuedMessageCount = 0;
            EXPECT_EQ(CameraAt().x, before->x);
            EXPECT_EQ(ObjectCenter(CameraObject, 0), before->x);
            EXPECT_EQ(UndoStepCount, *steps);
            CurrentFrame = 0;
        });
    }
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// The step field lowered from 1 by its arrow gives -1, never 0, and becomes the angle fields'
// step; a typed focus is kept within 1..5000; a typed X angle is wrapped, shown and turns the
// dial, as one "tilt" step.
TEST_F(CameraToolTest, TypedValuesAreWrappedAndClamped) {
    int steps = 0;
    EnterCameraTool();
    ThenType(14, "1");
    Then([this] {
        EXPECT_EQ(FocalWheelStep, 1);
        ClickArrow(14, false);
    });
    Then([] {
        EXPECT_EQ(FocalWheelStep, -1);
        EXPECT_EQ(Text(14), "-1.0");
        EXPECT_EQ(ControlDetailTable[CameraPanelSlot[5]].Step, -1);
        EXPECT_EQ(ControlDetailTable[CameraPanelSlot[35]].Step, -1);
    });
    struct Focus {
        const char* typed;
        double focus;
        const char* shown;
    } focus[] = {{"0", 1, "1"}, {"9000", 5000, "5000"}, {"250", 250, "250"}};
    for (const Focus& f : focus) {
        ThenType(35, f.typed);
        Then([f] {
            EXPECT_EQ(CameraFocus, f.focus) << f.typed;
            EXPECT_EQ(Text(35), f.shown);
            EXPECT_EQ(UndoStepName[UndoPosition], Common(20));
        });
    }
    Then([&] { steps = UndoStepCount; });
    ThenType(5, "200");
    Then([&] {
        EXPECT_EQ(CameraAngleX, -160);
        EXPECT_EQ(Text(5), "-160.0");
        EXPECT_EQ(ControlValueText[CameraPanelSlot[1]], "-160.0");
        // The camera's line of sight tilts with it: about its X axis, turned past straight down.
        const Vec ahead = CameraAxis(2);
        EXPECT_NEAR(ahead.y, std::sin(-160 * kPi / 180), 1e-9);
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(UndoStepName[UndoPosition], Common(16));
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Turning a dial with the button held changes the angle at every move and records one step once
// the button is let go.
TEST_F(CameraToolTest, HoldingTheDialRecordsOneStep) {
    int steps = 0;
    double before = 0;
    EnterCameraTool();
    Then([&] {
        steps = UndoStepCount;
        before = CameraAngleZ;
        const int s = CameraPanelSlot[4];
        const int cx = (ControlLeft[s] + ControlRight[s]) / 2, cy = (ControlTop[s] + ControlBottom[s]) / 2 + 5;
        const int r = (ControlRight[s] - ControlLeft[s]) / 4;
        const plat::Point a = OnScreen(MainWindow, cx + r, cy - 2), b = OnScreen(MainWindow, cx, cy - r),
                          c = OnScreen(MainWindow, cx - r, cy - 3);
        host_->MouseDown(plat::kLeftButton, a.x, a.y);
        host_->MouseMove(b.x, b.y);
        host_->MouseMove(c.x, c.y);
        host_->MouseUp(plat::kLeftButton, c.x, c.y);
        Rest();
    });
    Then([&] {
        EXPECT_NE(CameraAngleZ, before);
        EXPECT_EQ(Text(11), CameraPanelNumber(CameraAngleZ));
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(UndoStepName[UndoPosition], Common(18));
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// Aim and move need a selection other than the camera. Aiming at a box straight ahead keeps the
// heading and tilts the line of sight onto it; moving there leaves the selection, the current
// object and the move tool's later-key option as they were.
TEST_F(CameraToolTest, AimAndMoveToTheSelection) {
    int box = 0;
    EnterCameraTool();
    Then([&] {
        SelectOnly(CameraObject);
        CurrentObject[ObjectGroup] = 0;
        SceneChanged = 255;
        DroppedFileOpened = 255;  // the loop refreshes the tool as after an outside change
        Rest();
    });
    Then([&] {
        EXPECT_EQ(ControlEnabled[CameraPanelSlot[38]], 0);
        EXPECT_EQ(ControlEnabled[CameraPanelSlot[39]], 0);
        TurnCamera(0, 0, 0);
        box = Box(0, 300, 2000);
        UpdateOrbitButtons();
        MoveRelativeOn = 1;
    });
    Then([&] {
        EXPECT_EQ(ControlEnabled[CameraPanelSlot[38]], 1);
        ClickPanel(38);
    });
    Then([&] {
        EXPECT_EQ(CameraAngleY, 0);
        const Vec c = BoxCentre(box), at = CameraAt(), ahead = CameraAxis(2);
        const double d = std::hypot(c.y - at.y, c.z - at.z);
        EXPECT_NEAR(ahead.y, (c.y - at.y) / d, 1e-9);
        EXPECT_NEAR(ahead.z, (c.z - at.z) / d, 1e-9);
        EXPECT_EQ(UndoStepName[UndoPosition], Common(21));
        ClickPanel(39);
    });
    Then([&] {
        const Vec c = BoxCentre(box), at = CameraAt();
        EXPECT_NEAR(at.x, c.x, 1e-9);
        EXPECT_NEAR(at.y, c.y, 1e-9);
        EXPECT_NEAR(at.z, c.z, 1e-9);
        EXPECT_NEAR(ObjectCenter(CameraObject, 1), c.y, 1e-9);
        EXPECT_EQ(Text(21), CameraPanelNumber(c.y));
        EXPECT_EQ(ObjectSelected(ObjectGroup, box), 1);
        EXPECT_EQ(ObjectSelected(ObjectGroup, CameraObject), 0);
        EXPECT_EQ(CurrentObject[ObjectGroup], box);
        EXPECT_EQ(MoveRelativeOn, 1);
        EXPECT_EQ(UndoStepName[UndoPosition], Common(22));
        MoveRelativeOn = 0;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// While animating with whole hierarchies keyed, a turn keys every object of the camera's
// hierarchy and a focus change keys the lens of the camera alone (the child light keeps its own
// values unkeyed).
TEST_F(CameraToolTest, KeysReachTheCamerasHierarchyWithoutTheLens) {
    int light = 0;
    EnterCameraTool();
    Then([&] {
        CreateLightObject(2);
        light = ObjectCount;
        // The light hangs from the camera: right below its row, one level deeper.
        std::vector<std::int16_t> order = {static_cast<std::int16_t>(CameraObject), static_cast<std::int16_t>(light)};
        for (int o = 1; o <= ObjectCount; ++o)
            if (o != CameraObject && o != light) order.push_back(static_cast<std::int16_t>(o));
        for (int r = 1; r <= ObjectCount; ++r) {
            TreeObjectAt[r] = order[static_cast<std::size_t>(r - 1)];
            TreeRowState[r].depth = order[static_cast<std::size_t>(r - 1)] == light ? 1 : 0;
        }
        ForceTrackTree = 1;
        CurrentFrame = 10;
    });
    ThenType(8, "25");
    ThenType(35, "80");
    Then([&] {
        const int rc = CameraObject - 1, rl = light - 1;
        EXPECT_EQ(CameraAngleY, 25);
        EXPECT_EQ(TrackKeyCount(rc, 1), 1);
        EXPECT_EQ(KeyFrame(1, rc, 1), 10);
        EXPECT_EQ(TrackKeyCount(rl, 1), 1) << "the child is keyed with the camera";
        EXPECT_EQ(KeyFrame(1, rl, 1), 10);
        EXPECT_EQ(TrackKeyCount(rc, 3), 1);
        EXPECT_EQ(KeyFrame(1, rc, 3), 10);
        EXPECT_EQ(TrackKeyCount(rl, 3), 0) << "the light's own values are not the lens";
        ForceTrackTree = 0;
        CurrentFrame = 0;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

// 1195 at frame 5 goes to frame 0 as one step; 1196 after a load records nothing and keeps the
// frame the file brought.
TEST_F(CameraToolTest, FrameCommandsOfTheCameraTool) {
    int steps = 0;
    EnterCameraTool();
    Then([&] {
        CurrentFrame = 5;
        steps = UndoStepCount;
        const plat::Point p = ControlCentre(ModelModeButton);
        host_->Click(p.x, p.y);
        Rest();
    });
    Then([&] {
        EXPECT_EQ(CurrentFrame, 0);
        EXPECT_EQ(UndoStepCount, steps + 1);
        EXPECT_EQ(UndoStepName[UndoPosition], Common(71));
        steps = UndoStepCount;
        CurrentFrame = 3;
        SceneReloaded = 255;
        SceneChanged = 255;
        DroppedFileOpened = 255;
        Rest();
    });
    Then([&] {
        EXPECT_EQ(CurrentFrame, 3);
        EXPECT_EQ(SceneReloaded, 0);
        EXPECT_EQ(UndoStepCount, steps);
        EXPECT_EQ(ToolMode, 6);
        CurrentFrame = 0;
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

}  // namespace
}  // namespace shell_test
