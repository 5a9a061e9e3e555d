// The extrusion and lathe editors run from the main menu the way a user works them: the panel's
// fields with their ranges and the coupling of caps, bevels and the open path; drawing in the
// profile window, Create with its object, selection and undo step; the template commands of the
// File menu; help; leaving the editor with the viewports given back; and the close box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../shell/dialog_fixture.h"
#include "desk/command_ids.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "generators/builder_state.h"
#include "generators/generator_settings.h"
#include "generators/profile_buffers.h"
#include "generators/profile_drawing.h"
#include "generators/profile_editor.h"
#include "generators/profile_panel.h"
#include "generators/profile_tools.h"
#include "model/call_record.h"
#include "model/scene_tables.h"
#include "platform/ui/message_box.h"
#include "project/project_state.h"
#include "shell/main_menu.h"
#include "ui/control_tables.h"
#include "ui/tooltips.h"
#include "viewport/viewport_events.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr int kObjectsMenu = 4;
// These are positions in the editor's own menu bar, which replaces the main one while the editor
// is open. kObjectsMenu counts in the main bar, so it fits only before entering or after leaving
// the editor.
constexpr int kEditorFileMenu = 0, kEditorMenu = 1;
const std::string kPointLimit = "No point can be inserted.";

// The Then calls queue steps that run one after another inside RunUntilEnd. Whatever a test needs
// from the running program has to be read within a step, and locals captured by reference must
// live until RunUntilEnd returns.
class ProfileEditorTest : public shell_test::ShellDialogTest {
protected:
    void ThenPanelClick(int command) { ThenClick(&MainWindow, command); }
    void ThenPanelType(int command, const std::string& text) { ThenType(&MainWindow, command, text); }
    // A click in the profile window at profile point (x, y).
    void ThenDraw(int x, int y) {
        // The screen position is worked out when the step runs, because the profile window does
        // not exist before the editor opens. Window y grows downwards, hence the subtraction.
        // Afterwards the pointer is parked near the lower left corner of the main window, away
        // from the point just drawn.
        Then([this, x, y] {
            const plat::Point p = OnScreen(ProfileWindowHandle, ProfileOriginX + x, ProfileOriginY - y);
            host_->Click(p.x, p.y);
            const plat::Point rest = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
            host_->MouseMove(rest.x, rest.y);
        });
    }
    void ThenDrawSquare() {
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-40, -40}, {-40, 40}, {40, 40}, {40, -40}})
            ThenDraw(x, y);
    }
    // Create, then Enter in the name box of the new object.
    void ThenCreate() {
        ThenPanelClick(52);
        ThenKey(plat::vk::Return, 13);
    }
    // Slot 0 means that the panel has no such control. That fails the test and returns false
    // without reading the table, so a test that expects a control to be missing asks
    // ProfilePanelSlot itself.
    static bool Enabled(int command) {
        const int slot = ProfilePanelSlot(command);
        EXPECT_NE(slot, 0) << command;
        return slot != 0 && ControlEnabled[slot] != 0;
    }
    static bool On(int command) { return ProfilePanelCheck(command); }
    static std::string Shown(int command) { return ControlValueText[ProfilePanelSlot(command)]; }
    // A match at the start of the text is enough, so tests can give just the first words. The list
    // keeps earlier boxes; clear it before checking that a later step shows none.
    bool BoxShown(const std::string& start) const {
        return std::any_of(boxes_.begin(), boxes_.end(), [&](const std::string& b) { return b.rfind(start, 0) == 0; });
    }
    // The profile as a test sets it: one work contour, its last point current.
    static void SetWorkContour(const std::vector<std::array<int, 4>>& points) {
        int k = 0;
        for (const auto& p : points) {
            ++k;
            TemplateX[k] = ProfileX[k] = p[0];
            TemplateY[k] = ProfileY[k] = p[1];
            TemplateLineFlags[k] = ProfileLineFlags[k] = static_cast<std::uint8_t>(p[2]);
            TemplateSplineFlags[k] = ProfileSplineFlags[k] = static_cast<std::uint8_t>(p[3]);
        }
        ContourCount = CurrentContour = 0;
        ContourFirstPoint[0] = 1;
        ContourLastPoint[0] = static_cast<std::int16_t>(k);
        TemplatePointCount = ProfilePointCount = ProfileCurrentPoint = k;
        // Writing the arrays bypasses the editor, so the drawing and the point fields have to be
        // brought up to date by hand, or the panel would go on showing the former point.
        DrawProfileEditor();
        ShowProfilePointFields();
    }
};

TEST_F(ProfileEditorTest, ExtrusionPanelKeepsItsRangesAndCouplesCapsBevelsAndTheOpenPath) {
    ThenChoose(kObjectsMenu, CommandExtrude);
    ThenCheck([] {
        ASSERT_EQ(ToolMode, 5);
        EXPECT_EQ(ExtrudeSteps, 1);
        EXPECT_TRUE(Enabled(51));
    });
    ThenPanelClick(51);  // the open path on switches caps and bevels off
    ThenCheck([] {
        EXPECT_EQ(ContourOpen, 1);
        EXPECT_EQ(CapFront, 0);
        EXPECT_EQ(CapBack, 0);
        EXPECT_FALSE(On(31));
        EXPECT_FALSE(Enabled(14));
    });
    ThenPanelType(18, "0");  // a flat object: closed, both caps, no bevels, the buttons disabled
    // Zero steps overrides the open path chosen just before: the profile closes and both caps,
    // which the open path had switched off, come back on. Command 14, the new contour, depends on
    // the profile being closed and not on the steps, so it is available again although the five
    // buttons are not.
    ThenCheck([] {
        EXPECT_EQ(ExtrudeSteps, 0);
        EXPECT_EQ(ContourOpen, 0);
        EXPECT_EQ(CapFront, 1);
        EXPECT_EQ(CapBack, 1);
        EXPECT_EQ(ExtrudeBevelFront, 0);
        EXPECT_EQ(ExtrudeBevelBack, 0);
        EXPECT_TRUE(On(31) && On(32));
        EXPECT_FALSE(On(51));
        for (int c : {31, 32, 43, 44, 51}) EXPECT_FALSE(Enabled(c)) << c;
        EXPECT_TRUE(Enabled(14));
    });
    ThenPanelType(18, "1");
    ThenCheck([] {
        EXPECT_EQ(ExtrudeSteps, 1);
        for (int c : {31, 32, 43, 44, 51}) EXPECT_TRUE(Enabled(c)) << c;
    });
    // 10 is in range and stays, while the depth of 5000 is cut to the upper limit of 999.99, in
    // the variable and in the field.
    ThenPanelType(18, "10");
    ThenPanelType(21, "5000");
    ThenCheck([] {
        EXPECT_EQ(ExtrudeSteps, 10);
        EXPECT_DOUBLE_EQ(ExtrudeDepth, 999.99);
        EXPECT_EQ(Shown(21), "999.99");
    });
    ThenPanelType(18, "2.6");  // whole numbers are rounded before the range
    ThenCheck([] { EXPECT_EQ(ExtrudeSteps, 3); });
    ThenPanelClick(43);  // a bevel on keeps its cap on
    ThenPanelClick(31);  // the cap off takes its bevel with it
    ThenCheck([] {
        EXPECT_EQ(CapFront, 0);
        EXPECT_EQ(ExtrudeBevelFront, 0);
        EXPECT_FALSE(On(43));
    });
    // The bevel is switched on from the open state on purpose: one click then has to undo the open
    // path, put the cap back and free the new contour command.
    ThenPanelClick(51);  // open again
    ThenPanelClick(44);  // a bevel on switches its cap on and closes the profile
    ThenCheck([] {
        EXPECT_EQ(ExtrudeBevelBack, 1);
        EXPECT_EQ(CapBack, 1);
        EXPECT_TRUE(On(32));
        EXPECT_EQ(ContourOpen, 0);
        EXPECT_FALSE(On(51));
        EXPECT_TRUE(Enabled(14));
    });
    ThenChoose(kEditorMenu, 105);
    ThenCheck([] {
        EXPECT_EQ(ToolMode, 1);
        EXPECT_EQ(ExtrudeBevelBack, 0);  // bevels never outlast the editor
    });
    ThenStop();
    // A return of -1 means that the steps ran out with the program still going; the test of the
    // close box expects another value.
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(ProfileEditorTest, APointKindOrStepsPastTheLimitIsRefused) {
    ThenChoose(kObjectsMenu, CommandExtrude);
    // 255 + 255 + 255 expanded points and a corner point: 766.
    ThenCheck([] {
        // The step count is set before the contour, as the click on 41 is to ask for a spline
        // point of 255 steps: 765 + 255 = 1020, above the limit of 999.
        ProfileSplineSteps = 255;
        SetWorkContour({{-50, -50, 1, 255}, {-50, 50, 1, 255}, {50, 50, 1, 255}, {50, -50, 0, 0}});
    });
    ThenPanelClick(41);  // the corner point as a spline point: 1020
    // A refusal must leave nothing half changed: the point's flags, the kind, the pressed button
    // and the expanded count are all as before the click.
    ThenCheck([&] {
        EXPECT_TRUE(BoxShown(kPointLimit));
        EXPECT_EQ(ProfileLineFlags[4], 0);
        EXPECT_EQ(ProfileSplineFlags[4], 0);
        EXPECT_EQ(ProfilePointKind, 0);
        EXPECT_TRUE(On(40));
        EXPECT_EQ(CountProfileOutputPoints(), 766);
        // Without this, the next check would find this box and pass even if its own refusal were
        // missing.
        boxes_.clear();
    });
    ThenCheck([] { SetWorkContour({{-50, -50, 1, 255}, {-50, 50, 1, 255}, {50, 50, 1, 255}, {50, -50, 1, 3}}); });
    ThenPanelType(42, "255");  // 768 would become 1020
    ThenCheck([&] {
        EXPECT_TRUE(BoxShown(kPointLimit));
        EXPECT_EQ(ProfileSplineFlags[4], 3);
        EXPECT_EQ(Shown(42), "3");
        boxes_.clear();
    });
    ThenPanelType(42, "200");  // 965 fits
    ThenCheck([&] {
        EXPECT_FALSE(BoxShown(kPointLimit));
        EXPECT_EQ(ProfileSplineFlags[4], 200);
    });
    ThenChoose(kEditorMenu, 105);
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(ProfileEditorTest, LatheStepsAndAngleKeepTheirRanges) {
    struct Case {
        int command;
        const char* typed;
        double want;
        const char* shown;
        bool capsEnabled;
    };
    // Steps are held between 3 and 999, while angles wrap round: -30 becomes 330 and 400 becomes
    // 40. Both 0 and 720 end as the full turn, 360, where caps are unavailable. Full and partial
    // turns alternate for a reason: the click on 31 toggles the cap, and the full turn in between
    // switches it off again, so each click starts from off. The capsEnabled value of the two rows
    // for command 35 is not read.
    const Case cases[] = {
        {35, "1000", 999, "999", false},  {35, "2", 3, "3", false},        {38, "90", 90, "90.0", true},
        {38, "720", 360, "360.0", false}, {38, "-30", 330, "330.0", true}, {38, "0", 360, "360.0", false},
        {38, "400", 40, "40.0", true},
    };
    ThenChoose(kObjectsMenu, CommandLathe);
    ThenCheck([] {
        ASSERT_EQ(ToolMode, 8);
        EXPECT_EQ(LatheAngle, 360);
        EXPECT_FALSE(Enabled(31));
        EXPECT_EQ(ProfilePanelSlot(43), 0);  // no bevels in the lathe editor
    });
    for (const Case& c : cases) {
        ThenPanelType(c.command, c.typed);
        if (c.command == 38 && c.want != 360) {
            ThenPanelClick(31);  // a cap can be switched on now
        }
        ThenCheck([c] {
            SCOPED_TRACE(c.typed);
            EXPECT_DOUBLE_EQ(c.command == 35 ? LatheSteps : LatheAngle, c.want);
            EXPECT_EQ(Shown(c.command), c.shown);
            if (c.command != 38) return;
            EXPECT_EQ(Enabled(31), c.capsEnabled);
            EXPECT_EQ(Enabled(32), c.capsEnabled);
            if (c.capsEnabled) EXPECT_EQ(CapFront, 1);
            if (!c.capsEnabled) EXPECT_TRUE(CapFront == 0 && CapBack == 0);
        });
    }
    ThenChoose(kEditorMenu, 105);
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(ProfileEditorTest, TheExtrusionEditorDrawsCreatesAndGivesTheViewportsBack) {
    // The rectangle is taken while the viewport is still in its normal state. The check at the end
    // compares it with the restored rectangle of the maximized window, so coming back maximized
    // but with a lost normal size would fail.
    const plat::Rect normal2 = plat::GetWindowRect(ViewWindow(2));
    plat::SetShowState(ViewWindow(2), plat::ShowState::Maximized);
    plat::SetShowState(ViewWindow(4), plat::ShowState::Minimized);
    // Viewport 3 is made active while 2 is maximized and 4 minimized, so state and activation can
    // be told apart when the editor gives them back.
    ActivateViewport(ViewWindow(3));
    const int objects = ObjectCount;
    const std::string templatePath = (programDir_ / "square.tmp").string();
    ThenChoose(kObjectsMenu, CommandExtrude);
    ThenCheck([] {
        EXPECT_EQ(ToolMode, 5);
        EXPECT_TRUE(plat::WindowExists(ProfileWindowHandle));
        EXPECT_TRUE(plat::IsVisible(ProfileWindowHandle));
        // The viewports are gone while the editor is open; their records hold no window until it
        // is left.
        for (int s = 1; s <= 4; ++s) EXPECT_EQ(ViewportRecordTable[s].Window, 0u) << s;
        EXPECT_EQ(plat::GetWindowMenu(MainWindow), ExtrudeMenuBar);
        EXPECT_NE(ProfilePanelSlot(52), 0);
        EXPECT_NE(ProfilePanelSlot(18), 0);
        EXPECT_EQ(ProfilePanelSlot(35), 0);
    });
    ThenDrawSquare();
    ThenCheck([] {
        EXPECT_EQ(ProfilePointCount, 4);
        EXPECT_EQ(ProfileY[2], 40);
        // The square's last point is (40, -40), and fields 2 and 5 show its x and y.
        EXPECT_EQ(Shown(2), "40.0");  // the current point, last drawn
        EXPECT_EQ(Shown(5), "-40.0");
    });
    ThenPanelType(18, "3");
    ThenPanelType(21, "25");
    ThenCreate();
    ThenCheck([&] {
        ASSERT_EQ(ObjectCount, objects + 1);
        const int n = ObjectCount;
        EXPECT_EQ(ObjectRowCount[n], 3);
        // The start values lie far outside the object, so the first point replaces both. The depth
        // typed is per step, so 3 steps of 25 must span 75.
        double zmin = 1e9, zmax = -1e9;
        for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p)
            zmin = std::min(zmin, PointZ[p]), zmax = std::max(zmax, PointZ[p]);
        EXPECT_NEAR(zmax - zmin, 3 * 25, 1e-9);  // the depth of each of the 3 steps
        EXPECT_EQ(ProfileEditorBuild, 0);
    });
    // The template commands of the File menu: save, clear with the Delete key, load.
    Then([this, templatePath] { fileDialogAnswer_ = templatePath; });
    ThenChoose(kEditorFileMenu, 100);
    ThenKey(plat::vk::Delete);
    // The emptied template proves that the four points found after loading come from the file and
    // were not simply left over.
    ThenCheck([] { EXPECT_EQ(TemplatePointCount, 0); });
    ThenChoose(kEditorFileMenu, 101);
    ThenCheck([this] {
        // The prepared answer served both saving and loading; it is withdrawn here so that it
        // cannot answer a later dialog.
        fileDialogAnswer_.reset();
        EXPECT_TRUE(fileDialogOpened_);
        EXPECT_EQ(ProfilePointCount, 4);
        EXPECT_EQ(ProfileCurrentPoint, 4);
    });
    ThenKey(plat::vk::F1);
    ThenCheck([this] { EXPECT_TRUE(HelpOpened(22)); });
    ThenChoose(kEditorMenu, 105);
    // The object count is read again at this point, after leaving, and the newest object must
    // still be the current and selected one.
    ThenCheck([&] {
        const int n = ObjectCount;
        EXPECT_EQ(ToolMode, 1);
        EXPECT_EQ(plat::GetWindowMenu(MainWindow), MainMenuBar);
        EXPECT_FALSE(plat::WindowExists(ProfileWindowHandle));
        EXPECT_EQ(ProfilePanelSlot(52), 0);
        ASSERT_EQ(ViewportCount, 4);
        EXPECT_EQ(plat::GetShowState(ViewWindow(2)), plat::ShowState::Maximized);
        EXPECT_EQ(plat::GetShowState(ViewWindow(4)), plat::ShowState::Minimized);
        EXPECT_EQ(plat::GetRestoredRect(ViewWindow(2)), normal2);
        EXPECT_EQ(ActiveViewportWindow, ViewWindow(3));
        EXPECT_EQ(UndoStepName[UndoStepCount], "Extrusion");
        EXPECT_EQ(CurrentObject[ObjectGroup], n);
        EXPECT_NE(ObjectSelected(ObjectGroup, n), 0);
        EXPECT_EQ(ToolButtonControl[1015], 0);  // the editor's tool bar is gone
        EXPECT_NE(ToolButtonControl[1003], 0);
        EXPECT_TRUE(plat::IsRegularFile(templatePath));
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(ProfileEditorTest, TheLatheEditorBuildsFromTheFirstContourWhenTheSecondIsEmpty) {
    const int objects = ObjectCount;
    ThenChoose(kObjectsMenu, CommandLathe);
    ThenDraw(20, -40);
    ThenDraw(45, 0);
    ThenDraw(20, 40);
    ThenCreate();
    ThenCheck([&] {
        EXPECT_EQ(ObjectCount, objects + 1);
        EXPECT_EQ(ObjectRowCount[ObjectCount], LatheSteps);
    });
    ThenPanelClick(14);  // a new, empty contour
    ThenCheck([] {
        EXPECT_EQ(ContourCount, 1);
        EXPECT_EQ(ProfilePointCount, 0);
    });
    ThenCreate();
    // The empty contour neither blocks the command nor enters the object: it is dropped, and
    // contour 0 is the work contour again with its 3 points.
    ThenCheck([&] {
        EXPECT_EQ(ObjectCount, objects + 2);
        EXPECT_EQ(ContourCount, 0);
        EXPECT_EQ(CurrentContour, 0);
        EXPECT_EQ(ProfilePointCount, 3);
    });
    ThenKey(plat::vk::F1);
    ThenCheck([this] { EXPECT_TRUE(HelpOpened(29)); });
    ThenChoose(kEditorMenu, 105);
    ThenCheck([] {
        EXPECT_EQ(UndoStepName[UndoStepCount], "Lathe");
        EXPECT_EQ(ToolMode, 1);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(ProfileEditorTest, CreateWithTooFewPointsMakesNothing) {
    const int objects = ObjectCount;
    ThenChoose(kObjectsMenu, CommandExtrude);
    ThenDraw(0, 0);
    ThenDraw(30, 0);
    // Create is clicked directly and not through ThenCreate, because a refused command makes no
    // object and there is no name box for the Enter key.
    ThenPanelClick(52);
    ThenCheck([&] {
        EXPECT_EQ(ObjectCount, objects);
        EXPECT_TRUE(BoxShown("The profile has too few points for this command."));
    });
    ThenChoose(kEditorMenu, 105);
    // Leaving without having built anything must not add an undo step under the editor's name.
    ThenCheck([&] { EXPECT_NE(UndoStepName[UndoStepCount], "Extrusion"); });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
}

TEST_F(ProfileEditorTest, TheCloseBoxAsksToSaveAndEndsTheProgram) {
    ThenChoose(kObjectsMenu, CommandExtrude);
    ThenDrawSquare();
    ThenCreate();
    // The answer is laid ready before the close box is used, as the question about saving comes up
    // during closing. The object just created is what makes the scene count as changed. No
    // ThenStop is needed, since the program ends by itself.
    answers_.push_back(plat::kIdNo);
    ThenCloseMainWindow();
    const int code = RunUntilEnd();
    EXPECT_NE(code, -1);  // the program ended
    EXPECT_TRUE(BoxShown("The scene has changed."));
}

TEST_F(ProfileEditorTest, TheToolCommandsReachTheirToolsOrAreRefused) {
    std::vector<std::string> titles;
    // A tool that fails to open leaves an empty title in the list, so the comparison at the end
    // reveals it. The close button has a different number from dialog to dialog and is therefore
    // passed in.
    auto noteAndClose = [this, &titles](int close) {
        ThenCheck(
            [&titles] { titles.push_back(DialogWindowHandle ? plat::GetTitle(DialogWindowHandle) : std::string()); });
        ThenClick(&DialogWindowHandle, close);
    };
    ThenChoose(kObjectsMenu, CommandExtrude);
    ThenChoose(kEditorMenu, 102);  // the helix sweep needs a contour of 3 points
    ThenCheck([&] {
        EXPECT_TRUE(BoxShown("The profile has too few points for this command."));
        EXPECT_EQ(DialogWindowHandle, 0);
        boxes_.clear();
    });
    ThenDrawSquare();
    ThenChoose(kEditorMenu, 102);
    noteAndClose(30);
    ThenChoose(kEditorMenu, 103);  // the tube along the path
    noteAndClose(30);
    // Closing a tool dialog without using it must return to the plain extrusion editor: no tool
    // mode left on and no message shown.
    ThenCheck([&] {
        EXPECT_EQ(ProfileToolMode, 0);
        EXPECT_TRUE(boxes_.empty());
        EXPECT_EQ(ToolMode, 5);
    });
    ThenPanelClick(14);
    ThenDraw(-10, -10);
    ThenDraw(-10, 10);
    ThenDraw(10, 10);
    ThenChoose(kEditorMenu, 103);  // not with two contours
    ThenCheck([&] {
        EXPECT_TRUE(BoxShown("This command needs one single contour"));
        EXPECT_EQ(DialogWindowHandle, 0);
    });
    ThenChoose(kEditorMenu, 105);

    ThenChoose(kObjectsMenu, CommandLathe);
    // The ellipse needs an empty profile, so this clears whatever the lathe editor starts with.
    ThenPanelClick(13);  // clear all
    ThenChoose(kEditorMenu, 108);
    noteAndClose(26);
    // Command 102 opens another tool here than in the extrusion editor: the spring, which accepts
    // the empty profile, whereas the helix sweep was refused without points.
    ThenChoose(kEditorMenu, 102);
    noteAndClose(26);
    ThenDraw(20, -40);
    ThenDraw(45, 0);
    ThenDraw(20, 40);
    ThenChoose(kEditorMenu, 108);  // the ellipse replaces the profile: only an empty one
    ThenCheck([&] {
        EXPECT_TRUE(BoxShown("Please clear the profile before using this command."));
        EXPECT_EQ(DialogWindowHandle, 0);
    });
    ThenChoose(kEditorMenu, 104);
    noteAndClose(18);
    ThenChoose(kEditorMenu, 105);
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    // The titles stand in the order in which the dialogs opened. The three refused commands leave
    // no entry, so five titles remain.
    EXPECT_EQ(titles, (std::vector<std::string>{"Sweep along a helix", "Tube along the path", "Ellipse", "Spring",
                                                "Lathe with waves"}));
}

}  // namespace
