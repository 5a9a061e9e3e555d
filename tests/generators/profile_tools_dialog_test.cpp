// The profile editor's tools as a user works them: each tool's dialog opened from the editor's
// menu, its fields typed with their ranges, and Create with the profile or object it makes; the
// editor runs on after every tool has closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../shell/dialog_fixture.h"
#include "desk/command_ids.h"
#include "desk/dialog_windows.h"
#include "desk/help.h"
#include "desk/tool_mode.h"
#include "generators/builder_state.h"
#include "generators/generator_settings.h"
#include "generators/lathe_builder.h"
#include "generators/profile_buffers.h"
#include "generators/profile_drawing.h"
#include "generators/profile_editor.h"
#include "generators/profile_panel.h"
#include "generators/profile_tools.h"
#include "model/scene_tables.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"

namespace {

constexpr int kObjectsMenu = 4;
constexpr int kEditorMenu = 1;
constexpr double kPi = 3.14159265358979323846;

class ProfileToolsDialogTest : public shell_test::ShellDialogTest {
protected:
    void ThenField(int command, const std::string& text) { ThenType(&DialogWindowHandle, command, text); }
    // Types a value and notes what the field shows afterwards.
    void ThenFieldShows(int command, const std::string& text, std::string* shown) {
        ThenField(command, text);
        ThenCheck([command, shown] { *shown = Shown(command); });
    }
    void ThenButton(int command) { ThenClick(&DialogWindowHandle, command); }
    static std::string Shown(int command) { return ControlValueText[SlotOf(DialogWindowHandle, command)]; }
    static std::string Title() { return DialogWindowHandle ? plat::GetTitle(DialogWindowHandle) : std::string(); }
    // The profile as a test sets it: one closed work contour, its last point current.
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
        ContourOpen = 0;
        ContourFirstPoint[0] = 1;
        ContourLastPoint[0] = static_cast<std::int16_t>(k);
        TemplatePointCount = ProfilePointCount = ProfileCurrentPoint = k;
        DrawProfileEditor();
        ShowProfilePointFields();
    }
    bool BoxShown(const std::string& start) const {
        return std::any_of(boxes_.begin(), boxes_.end(), [&](const std::string& b) { return b.rfind(start, 0) == 0; });
    }
    // F1, and whether the help page of the topic opened.
    void ThenHelp(int topic, bool* opened) {
        ThenCheck([] { LastHelpPage.clear(); });
        ThenKey(plat::vk::F1);
        ThenCheck([topic, opened] { *opened = HelpOpened(topic); });
    }
    // Leaves the editor and the script.
    int Finish() {
        ThenChoose(kEditorMenu, 105);
        ThenStop();
        return RunUntilEnd();
    }
};

// The lathe tool's ranges follow the lathe's steps and the profile's points; waves lathe the
// whole profile with radii that rise and fall by the sine of whole-degree angles.
TEST_F(ProfileToolsDialogTest, LatheToolKeepsItsRangesAndLathesAWave) {
    std::string title, opened, one, fifty, firstAbove, lastBelow, lastAbove;
    bool pictures = false, help = false;
    ThenChoose(kObjectsMenu, CommandLathe);
    ThenCheck([] {
        SetWorkContour({{20, -40, 0, 0}, {45, 0, 0, 0}, {20, 40, 0, 0}});
        LatheWaveRings = 12;
    });
    ThenChoose(kEditorMenu, 104);
    ThenCheck([&] {
        title = Title();
        opened = Shown(10) + " " + Shown(13) + " " + Shown(16);
        EXPECT_EQ(Win4DialogId, OwnerProfileToolDialog);
        // The mode pictures are red arcs in the three framed panels.
        for (int n = 1; n <= 3; ++n) {
            const auto& p = PanelRect[static_cast<std::size_t>(n)];
            bool red = false;
            for (int y = p[1]; y <= p[3]; ++y)
                for (int x = p[0]; x <= p[2]; ++x) red |= plat::GetWindowPixel(DialogWindowHandle, x, y) == 0xFF0000u;
            pictures = n == 1 ? red : pictures && red;
        }
    });
    ThenFieldShows(10, "1", &one);
    ThenFieldShows(10, "50", &fifty);
    ThenFieldShows(13, "5", &firstAbove);
    ThenField(13, "2");
    ThenFieldShows(16, "1", &lastBelow);
    ThenFieldShows(16, "99", &lastAbove);
    ThenField(13, "1");
    ThenField(10, "3");
    ThenButton(3);
    ThenField(6, "20");
    ThenHelp(32, &help);
    ThenButton(19);
    ThenKey(plat::vk::Return, 13);  // the name box
    const int before = ObjectCount;
    ThenCheck([&] {
        EXPECT_EQ(DialogWindowHandle, 0);
        EXPECT_EQ(Win4DialogId, 0);
        EXPECT_EQ(ToolMode, 8);  // the editor goes on
        EXPECT_EQ(LatheWaveMode, 0);
        EXPECT_EQ(ProfileEditorBuild, 0);
    });
    EXPECT_EQ(Finish(), -1);

    EXPECT_EQ(title, "Lathe with waves");
    EXPECT_EQ(opened, "10 1 3");
    EXPECT_TRUE(pictures);
    EXPECT_EQ(one, "2");
    EXPECT_EQ(fifty, "10");
    EXPECT_EQ(firstAbove, "3");
    EXPECT_EQ(lastBelow, "2");
    EXPECT_EQ(lastAbove, "3");
    EXPECT_TRUE(help);
    EXPECT_EQ(LatheWaveKind, 2);
    ASSERT_EQ(ObjectCount, before + 1);
    const int n = ObjectCount;
    ASSERT_EQ(ObjectPointCount[n], 30);
    for (int i = 0; i < 10; ++i) {
        const double w = 20 * std::sin(std::fmod(std::nearbyint(60.0 * i), 360.0) * kPi / 180);
        std::vector<double> radii;
        for (int k = 0; k < 3; ++k) {
            const int p = ObjectFirstPoint[n] + 3 * i + k;
            radii.push_back(std::hypot(PointX[p], PointZ[p]));
            EXPECT_NEAR(std::remainder(std::atan2(PointZ[p], PointX[p]) - 36.0 * i * kPi / 180, 2 * kPi), 0, 1e-9);
        }
        std::sort(radii.begin(), radii.end());
        const std::vector<double> expected = {std::fabs(20 + w), std::fabs(20 + w), std::fabs(45 + w)};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(radii[static_cast<std::size_t>(k)], expected[static_cast<std::size_t>(k)], 1e-9) << i;
    }
}

// A half circle of radius 40 from pole to pole, in whole numbers.
const std::vector<std::array<int, 4>> half_ = {{0, 40, 0, 0},   {20, 35, 0, 0},  {35, 20, 0, 0}, {40, 0, 0, 0},
                                               {35, -20, 0, 0}, {20, -35, 0, 0}, {0, -40, 0, 0}};

// Bumps of three rings and size 10: the chosen points move out by |sin| of 0, 60 and 120
// degrees and again; the poles of a half circle on the axis stay and are welded.
TEST_F(ProfileToolsDialogTest, LatheToolBumpsLeaveTheAxisPointsWhereTheyAre) {
    ThenChoose(kObjectsMenu, CommandLathe);
    ThenCheck([] {
        SetWorkContour(half_);
        LatheSteps = 12;
    });
    ThenChoose(kEditorMenu, 104);
    ThenButton(1);
    ThenField(6, "10");
    ThenField(10, "3");
    ThenButton(19);
    ThenKey(plat::vk::Return, 13);
    const int before = ObjectCount;
    EXPECT_EQ(Finish(), -1);
    ASSERT_EQ(ObjectCount, before + 1);
    const int n = ObjectCount;
    // 5 points off the axis in 12 rings, and the two poles once each.
    ASSERT_EQ(ObjectPointCount[n], 12 * 5 + 2);
    const double bump[] = {0, 10 * std::sin(kPi / 3), 10 * std::sin(2 * kPi / 3)};
    int poles = 0;
    for (int p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        const double r = std::hypot(PointX[p], PointZ[p]);
        if (r < 1e-9) {
            ++poles;
            EXPECT_NEAR(std::fabs(PointY[p]), 40, 1e-9);
            continue;
        }
        const double angle = std::atan2(PointZ[p], PointX[p]) * 180 / kPi;
        const int ring = static_cast<int>(std::lround(std::fmod(angle + 360, 360) / 30)) % 12;
        const auto at = std::find_if(half_.begin(), half_.end(), [&](const auto& q) { return std::fabs(q[1] - PointY[p]) < 1e-9; });
        ASSERT_NE(at, half_.end()) << PointY[p];
        EXPECT_NEAR(r - (*at)[0], bump[ring % 3], 1e-9) << "ring " << ring << " y " << PointY[p];
    }
    EXPECT_EQ(poles, 2);
}

// The helix sweep and the tube from the extrusion editor's menu: the fields' ranges, the objects
// they make, the bevels kept aside while the dialog is open, and the profile left as it was.
TEST_F(ProfileToolsDialogTest, HelixSweepAndTubeFromTheExtrusionEditor) {
    std::string helixTitle, tubeTitle, stepsLow, pitchLow, radiusHigh, capsOnAtFirst;
    std::int16_t bevelInside = -1;
    bool helixHelp = false, tubeHelp = false;
    int before = 0, helix = 0, expandedPoints = 0;
    ThenChoose(kObjectsMenu, CommandExtrude);
    ThenCheck([&] {
        SetWorkContour({{10, -10, 0, 0}, {10, 10, 0, 0}, {30, 10, 0, 0}, {30, -10, 0, 0}});
        ExtrudeBevelFront = 1;
        CapFront = CapBack = 1;
        before = ObjectCount;
    });
    ThenChoose(kEditorMenu, 102);
    ThenCheck([&] {
        helixTitle = Title();
        bevelInside = ExtrudeBevelFront;
    });
    ThenFieldShows(8, "2", &stepsLow);
    ThenField(8, "6");
    ThenField(11, "2");
    ThenFieldShows(14, "0", &pitchLow);
    ThenField(14, "40");
    ThenHelp(27, &helixHelp);
    ThenButton(31);
    ThenKey(plat::vk::Return, 13);
    ThenCheck([&] {
        EXPECT_EQ(DialogWindowHandle, 0);
        EXPECT_EQ(ToolMode, 5);
        EXPECT_EQ(ExtrudeBevelFront, 1);
        EXPECT_EQ(SpringExtrusion, 0);
        EXPECT_EQ(ProfileToolMode, 0);
        helix = ObjectCount;
        ExtrudeBevelFront = 0;
        // One spline point with four steps: the tube follows the curve's points.
        SetWorkContour({{10, -10, 0, 0}, {10, 10, 1, 4}, {30, 10, 0, 0}, {30, -10, 0, 0}});
        PackProfileContours();
        expandedPoints = CountProfileOutputPoints();
    });
    ThenChoose(kEditorMenu, 103);
    ThenCheck([&] {
        tubeTitle = Title();
        capsOnAtFirst = ControlValue[SlotOf(DialogWindowHandle, 27)] ? "on" : "off";
    });
    ThenFieldShows(22, "12345", &radiusHigh);
    ThenField(22, "4");
    ThenField(25, "8");
    ThenButton(28);
    ThenHelp(28, &tubeHelp);
    ThenButton(31);
    ThenKey(plat::vk::Return, 13);
    ThenCheck([] {
        EXPECT_EQ(DialogWindowHandle, 0);
        EXPECT_EQ(ToolMode, 5);
        // The editor's profile is as it was: four points, the spline point with its steps.
        EXPECT_EQ(ProfilePointCount, 4);
        EXPECT_EQ(ProfileLineFlags[2], 1);
        EXPECT_EQ(ProfileSplineFlags[2], 4);
    });
    EXPECT_EQ(Finish(), -1);

    EXPECT_EQ(helixTitle, "Sweep along a helix");
    EXPECT_EQ(bevelInside, 0);
    EXPECT_EQ(stepsLow, "3");
    EXPECT_EQ(pitchLow, "1.0");
    EXPECT_TRUE(helixHelp);
    ASSERT_EQ(helix, before + 1);
    EXPECT_EQ(ObjectPointCount[helix], 4 * (2 * 6 + 1));
    EXPECT_EQ(ObjectRowCount[helix], 12);
    EXPECT_NEAR(ObjectBox(3, helix) - ObjectBox(2, helix), 2 * 40 - 40.0 / 6 + 20, 1e-6);

    EXPECT_EQ(tubeTitle, "Tube along the path");
    EXPECT_EQ(capsOnAtFirst, "on");
    EXPECT_EQ(radiusHigh, "9999.9");
    EXPECT_TRUE(tubeHelp);
    EXPECT_EQ(TubeCaps, 0);
    EXPECT_EQ(TubeRadius, 4);
    ASSERT_EQ(ObjectCount, before + 2);
    ASSERT_GT(expandedPoints, 4);
    EXPECT_EQ(ObjectPointCount[ObjectCount], 8 * expandedPoints);
    EXPECT_EQ(ObjectRowCount[ObjectCount], expandedPoints);  // closed: the last row back to ring 0
    EXPECT_FALSE(ObjectTwoSided[ObjectCount]);
}

// The lathe editor's ellipse fills the empty profile and shows it; its spring is a new object;
// with a profile the ellipse is refused.
TEST_F(ProfileToolsDialogTest, EllipseAndSpringFromTheLatheEditor) {
    std::string ellipseTitle, springTitle, wireHigh;
    std::vector<std::string> ellipseRows, springRows;
    int drawnAt8 = -1;
    bool ellipseHelp = false, springHelp = false;
    std::vector<std::uint32_t> blank;
    // The pixels about the widest point of the ellipse on both sides of the axis.
    auto around = [] {
        std::vector<std::uint32_t> px;
        for (int side : {-1, 1})
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    px.push_back(plat::GetWindowPixel(ProfileWindowHandle, ProfileOriginX + side * 100 + dx,
                                                      ProfileOriginY + dy));
        return px;
    };
    const int before = ObjectCount;
    ThenChoose(kObjectsMenu, CommandLathe);
    ThenClick(&MainWindow, 13);  // clear the profile
    ThenCheck([&] { blank = around(); });
    ThenChoose(kEditorMenu, 108);
    ThenCheck([&] {
        ellipseTitle = Title();
        ellipseRows = Captions(DialogWindowHandle, KindSpinField);
    });
    ThenField(11, "15");
    ThenHelp(31, &ellipseHelp);
    ThenButton(27);
    ThenCheck([&] {
        EXPECT_EQ(DialogWindowHandle, 0);
        EXPECT_EQ(ToolMode, 8);
        EXPECT_EQ(ProfilePointCount, 15);
        EXPECT_NEAR(ProfileX[8], 100, 1e-9);
        EXPECT_NEAR(ProfileY[8], 0, 1e-9);
        // The widest point is drawn in the profile window.
        drawnAt8 = around() != blank ? 1 : 0;
    });
    ThenChoose(kEditorMenu, 108);  // not over a profile
    ThenCheck([&] { EXPECT_EQ(DialogWindowHandle, 0); });
    ThenClick(&MainWindow, 13);
    ThenChoose(kEditorMenu, 102);
    ThenCheck([&] {
        springTitle = Title();
        springRows = Captions(DialogWindowHandle, KindSpinField);
    });
    ThenFieldShows(15, "60", &wireHigh);
    ThenField(15, "6");
    ThenField(11, "4");
    ThenHelp(100, &springHelp);
    ThenButton(27);
    ThenKey(plat::vk::Return, 13);
    ThenCheck([] {
        EXPECT_EQ(DialogWindowHandle, 0);
        EXPECT_EQ(ToolMode, 8);
        EXPECT_EQ(ProfileToolMode, 0);
    });
    EXPECT_EQ(Finish(), -1);

    EXPECT_EQ(ellipseTitle, "Ellipse");
    EXPECT_EQ(ellipseRows,
              (std::vector<std::string>{"Radius in x", "Radius in y / z", "Points", "Centre in x (0: a half)"}));
    EXPECT_EQ(drawnAt8, 1);
    EXPECT_TRUE(ellipseHelp);
    EXPECT_TRUE(BoxShown("Please clear the profile before using this command."));
    EXPECT_EQ(springTitle, "Spring");
    EXPECT_EQ(springRows.size(), 7u);
    EXPECT_EQ(wireHigh, "50");
    EXPECT_TRUE(springHelp);
    ASSERT_EQ(ObjectCount, before + 1);
    EXPECT_EQ(ObjectPointCount[ObjectCount], (4 + 1) * 6);
    EXPECT_EQ(ObjectRecordTable[ObjectCount].SmoothingAngle, 80.0f);
}

}  // namespace
