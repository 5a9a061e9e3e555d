/*
 * Starts the program from the staged folder and checks the tool bars of the main window: where
 * buttons and lists lie, which pictures they carry, and what clicks, list choices and typed
 * characters set off. Most cases queue steps with Then, end them with ThenStop and let RunUntilEnd
 * work through them in the main loop, so a queued step has no effect before that call. Others take
 * a bar away and build it again directly with BuildModeToolBar, whose second argument is 0 or 1.
 * Buttons are found through the control tables by slot. Settings such as the loop mode or the
 * language are globals, so several cases put them back at their end.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "animation/animation_state.h"
#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/dialog_windows.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "desk/tool_mode.h"
#include "generators/mesh_primitives.h"
#include "meshops/skin_services.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "shell/menu_commands.h"
#include "shell/tool_bar_building.h"
#include "staged_shell_fixture.h"
#include "tools/shortcut_keys.h"
#include "tools/tool_settings.h"
#include "ui/control_tables.h"
#include "ui/program_windows.h"

namespace {

namespace fs = std::filesystem;
using shell_test::StagedShellTest;

class ToolBarTest : public StagedShellTest {
protected:
    // Runs the main mode loop once round: it builds the tool bar of the first mode.
    void BuildBars() {
        ThenStop();
        ASSERT_EQ(RunUntilEnd(), -1);
    }
    // Gives 0 for a button that is not on the bar, which the profile editor case relies on. It is
    // asked anew each time, so no slot is kept across a rebuild.
    int Slot(int button) { return ToolButtonControl[button]; }
    int Left(int button) { return ControlLeft[Slot(button)]; }
    int Top(int button) { return ControlTop[Slot(button)]; }
    // The right edge is the button's last pixel, hence the 1: edges 98 and 125 make a width of 28.
    int Width(int button) { return ControlRight[Slot(button)] - ControlLeft[Slot(button)] + 1; }
    void ClickButton(int button) {
        const int s = Slot(button);
        const plat::Point p =
            OnScreen(MainWindow, (ControlLeft[s] + ControlRight[s]) / 2, (ControlTop[s] + ControlBottom[s]) / 2);
        host_->Click(p.x, p.y);
        // The pointer leaves the button, so that it does not rest there during the following
        // steps.
        host_->MouseMove(600, 1000);
    }
};

TEST_F(ToolBarTest, ButtonsLieWhereTheBandsLeaveRoom) {
    BuildBars();
    const int L = ToolPanelWidth;
    // Button, left edge relative to the tool panel's width, top, width.
    const int cases[][4] = {
        {1036, 8, 3, 28},    {1001, 98, 3, 28},   {1025, 128, 3, 28},  {1008, 170, 3, 28},
        {1009, 212, 3, 28},  {1030, 302, 3, 28},  {1012, 344, 3, 28},  {1013, 374, 3, 28},
        {1037, 416, 3, 40},  {1021, 458, 3, 40},  {1019, 500, 3, 28},  {1026, 650, 3, 28},
        {1014, 692, 3, 28},  {1002, 8, 35, 28},   {1038, 158, 35, 28}, {1039, 186, 35, 14},
        {1028, 212, 35, 28}, {1047, 242, 35, 28}, {1032, 284, 35, 28}, {1044, 374, 35, 28},
        {1029, 416, 35, 28}, {1041, 444, 35, 13}, {1040, 457, 35, 28}, {1042, 485, 35, 13},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Left(c[0]) - L, c[1]) << "button " << c[0];
        EXPECT_EQ(Top(c[0]), c[2]) << "button " << c[0];
        EXPECT_EQ(Width(c[0]), c[3]) << "button " << c[0];
    }
    // From here each control is measured from its left neighbour, partly in character widths. With
    // characters 8 pixels wide the grid button stands 512 + 72 + 56 + 22 + 112 = 774 pixels right
    // of the panel's width.
    EXPECT_EQ(plat::GetWindowRect(ZoomCombo).left - L, 512);
    EXPECT_EQ(plat::GetWindowRect(SetCombo).left - plat::GetWindowRect(ZoomCombo).left, 9 * CharWidth);
    EXPECT_EQ(ControlLeft[SnapButtonControl] - plat::GetWindowRect(SetCombo).left, 7 * CharWidth);
    EXPECT_EQ(plat::GetWindowRect(VPSnapCombo).left - ControlLeft[SnapButtonControl], 22);
    EXPECT_EQ(ControlLeft[GridButtonControl] - plat::GetWindowRect(VPSnapCombo).left, 14 * CharWidth);
    // The two mode buttons hold their slots directly, so they do not go through Slot.
    EXPECT_EQ(ControlLeft[ModelModeButton], 2);
    EXPECT_EQ(ControlTop[AnimModeButton], 35);
    EXPECT_EQ(plat::ListCount(VPSnapCombo), 10);
    EXPECT_EQ(plat::ListCount(SetCombo), 8);
    // Entries count from 0, so the last of the eight is number 7.
    EXPECT_EQ(plat::ListItem(SetCombo, 7), "S7");
}

TEST_F(ToolBarTest, ZoomListShowsTheFirstEntryNotBelowTheZoom) {
    BuildBars();
    struct Case {
        double zoom;
        const char* shown;
        double after;
    } cases[] = {
        {0.3, "50%", 0.5}, {100, "4000%", 40}, {0.75, "75%", 0.75}, {0, "1%", 0.01}, {40, "4000%", 40}, {10.5, "2000%", 20},
    };
    for (const Case& c : cases) {
        // The zoom is taken up while the bar is built, so the old bar goes first, then the zoom is
        // set, then the bar comes back. Building also writes the entry's value into Zoom: 0.3
        // becomes 0.5 and 10.5 becomes 20. A zoom above the whole list takes the last entry, so
        // 100 becomes 40.
        BuildModeToolBar(1, 0);
        Zoom = c.zoom;
        BuildModeToolBar(1, 1);
        EXPECT_EQ(plat::GetListText(ZoomCombo), c.shown) << c.zoom;
        EXPECT_DOUBLE_EQ(Zoom, c.after) << c.zoom;
    }
}

TEST_F(ToolBarTest, TheRunningModesButtonIsOn) {
    BuildBars();
    // Mode, its button.
    const int cases[][2] = {{1, 1003}, {2, 1006}, {3, 1004}, {4, 1005}, {6, 1002}, {7, 1028}, {9, 1038}, {10, 1047}};
    const int group[] = {1002, 1003, 1004, 1005, 1006, 1038, 1028, 1047};
    for (const auto& c : cases) {
        BuildModeToolBar(1, 0);
        BuildModeToolBar(c[0], 1);
        // The whole group is looked at, so a button left on from another mode fails as well as a
        // missing one.
        for (int b : group) EXPECT_EQ(ControlValue[Slot(b)], b == c[1] ? 1 : 0) << "mode " << c[0] << " button " << b;
    }
}

TEST_F(ToolBarTest, TheSliderTakesTheSpareWidthAndTheGroupsFollowOnResize) {
    // The slider keeps 100 pixels and adds what the client area has left over. With a panel of
    // 100, characters of 8 and a client width of 1200 the rest needs 743, so the slider gets 100 +
    // 457 = 557. It is computed anew on each call, before and after the resize.
    auto sliderWidth = [] {
        const int cw = plat::GetClientRect(MainWindow).Width();
        return 100 + std::max(0, cw - (ToolPanelWidth + 9 * CharWidth + 571));
    };
    // Filled by the first step inside the loop and compared after it, so they have to outlive the
    // steps.
    int sw = 0, left1011 = 0, left1100 = 0, left1119 = 0, fieldLeft = 0;
    plat::Rect r;
    Then([&] {
        const int L = ToolPanelWidth;
        sw = sliderWidth();
        EXPECT_GT(sw, 100);
        EXPECT_EQ(plat::GetWindowRect(NaviFrameSlider).Width(), sw - 2);
        EXPECT_EQ(BottomBarFrames[0].left, L + 26);
        // From L + 26 to L + sw + 25, both counted, are sw pixels; the slider is two less and fits
        // inside with one pixel free on either side.
        EXPECT_EQ(BottomBarFrames[0].right, L + sw + 25);
        left1011 = Left(1011);
        left1100 = Left(1100);
        left1119 = Left(1119);
        fieldLeft = ControlLeft[FrameFieldControl];
        EXPECT_EQ(left1100, BottomBarFrames[1].left + 1);
        // Four buttons of 22 pixels, then a gap of five characters and 6 pixels: with characters
        // of 8 the button stands 135 pixels right of the frame's edge.
        EXPECT_EQ(Left(1104), BottomBarFrames[1].left + 1 + 4 * 22 + 5 * CharWidth + 6);
        EXPECT_EQ(Left(1113), BottomBarFrames[3].left + 1 + 22 + 9);
        EXPECT_EQ(Width(1110), 14);
        r = plat::GetWindowRect(MainWindow);
        // The window first goes to the normal state at the size it has, so the next step changes
        // nothing but the size.
        plat::SetShowState(MainWindow, plat::ShowState::Normal);
        plat::MoveWindow(MainWindow, 0, 0, r.Width(), r.Height());
    });
    // 200 pixels narrower: the slider gives up the width and everything right of it moves.
    Then([&] { plat::MoveWindow(MainWindow, 0, 0, r.Width() - 200, r.Height() - 50); });
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    const int dx = sliderWidth() - sw;
    // Without a real change the comparisons below would hold even if nothing moved. The shift is
    // 200 only while the slider has that much to give; at its least width of 100 it stops.
    ASSERT_LT(dx, 0);
    EXPECT_EQ(plat::GetWindowRect(NaviFrameSlider).Width(), sw - 2 + dx);
    EXPECT_EQ(Left(1100), left1100 + dx);
    EXPECT_EQ(Left(1119), left1119 + dx);
    EXPECT_EQ(ControlLeft[FrameFieldControl], fieldLeft + dx);
    EXPECT_EQ(Left(1011), left1011);
    // Everything moved up with the bottom edge, inside its frames.
    EXPECT_GE(Top(1100), BottomBarFrames[0].top);
    EXPECT_LE(ControlBottom[Slot(1100)], BottomBarFrames[0].bottom + 1);
    EXPECT_EQ(Top(1011), Top(1100));
}

TEST_F(ToolBarTest, LoopButtonsExcludeEachOtherWhileTheOthersSwitchAlone) {
    // The bar's buttons work in the animation, above frame 0.
    Then([this] {
        const int s = AnimModeButton;
        const plat::Point p =
            OnScreen(MainWindow, (ControlLeft[s] + ControlRight[s]) / 2, (ControlTop[s] + ControlBottom[s]) / 2);
        host_->Click(p.x, p.y);
        host_->MouseMove(600, 1000);
    });
    Then([this] { ClickButton(1110); });
    // Comes after 1110 on purpose: switching this one on has to switch the other off, while 1113
    // and 1115 stay on together.
    Then([this] { ClickButton(1111); });
    Then([this] { ClickButton(1113); });
    Then([this] { ClickButton(1115); });
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    // Entering the animation has moved the program off frame 0.
    EXPECT_GT(CurrentFrame, 0);
    EXPECT_EQ(ControlValue[Slot(1110)], 0);
    EXPECT_EQ(ControlValue[Slot(1111)], 1);
    EXPECT_EQ(ControlValue[Slot(1113)], 1);
    EXPECT_EQ(ControlValue[Slot(1115)], 1);
    // The bottom bar's buttons reach the frame commands.
    EXPECT_EQ(PlaybackLoopMode, 2);
    EXPECT_EQ(ForceTracks, 1 | 2);
    PlaybackLoopMode = 0;
    ForceTracks = 0;
    CurrentFrame = 0;
}

TEST_F(ToolBarTest, KeyOptionsStartFromTheirSettings) {
    // Set before the bars are built, because the buttons take their first state from these values.
    ForceTracks = 4 | 32;
    ForceTrackTree = -1;
    PlaybackLoopMode = 2;
    BuildBars();
    // Rows 14..20: position, scale, rotation, deformation, values, children, hierarchy.
    const int expected[] = {0, 1, 0, 1, 0, 0, 1};
    // Row 14 is button 1113 and row 20 is 1119. The two bits in ForceTracks light scale and
    // deformation, and ForceTrackTree lights the hierarchy.
    for (int row = 14; row <= 20; ++row) EXPECT_EQ(ControlValue[Slot(1099 + row)], expected[row - 14]) << row;
    EXPECT_EQ(ControlValue[Slot(1110)], 0);
    EXPECT_EQ(ControlValue[Slot(1111)], 1);
    ForceTracks = 0;
    ForceTrackTree = 0;
    PlaybackLoopMode = 0;
}

TEST_F(ToolBarTest, TypingIntoAListNeverMovesIt) {
    BuildBars();
    Then([this] {
        plat::SetFocus(ZoomCombo);
        // The list has an entry "4000%", so a list that followed typed characters would jump to it
        // on the 4.
        host_->Type("A4");
    });
    ThenStop();
    // The typing is only queued at this point, so this is still the text from before it.
    const std::string before = plat::GetListText(ZoomCombo);
    ASSERT_EQ(RunUntilEnd(), -1);
    EXPECT_EQ(plat::GetListText(ZoomCombo), before);
}

TEST_F(ToolBarTest, ProfileEditorBarsStandInTheirPlaces) {
    BuildBars();
    BuildModeToolBar(1, 0);
    // With the bar gone its buttons have slot 0 and its lists and slider have no window.
    EXPECT_EQ(Slot(1036), 0);
    EXPECT_EQ(ZoomCombo, 0);
    EXPECT_EQ(NaviFrameSlider, 0);
    BuildModeToolBar(5, 1);
    const int extrude[][3] = {{1015, 2, 3}, {1016, 32, 3}, {1014, 76, 3}, {1018, 14, 35}};
    for (const auto& c : extrude) {
        // These bars are measured from the window's own left edge, without the panel's width. The
        // same button may stand elsewhere in the other editor: 1015 is at 2 here and at 32 in mode
        // 8.
        EXPECT_EQ(Left(c[0]), c[1]) << c[0];
        EXPECT_EQ(Top(c[0]), c[2]) << c[0];
    }
    BuildModeToolBar(5, 0);
    for (const auto& c : extrude) EXPECT_EQ(Slot(c[0]), 0);
    BuildModeToolBar(8, 1);
    const int lathe[][3] = {{1045, 2, 3}, {1015, 32, 3}, {1017, 62, 3}, {1014, 106, 3}, {1018, 14, 35}};
    for (const auto& c : lathe) {
        EXPECT_EQ(Left(c[0]), c[1]) << c[0];
        EXPECT_EQ(Top(c[0]), c[2]) << c[0];
    }
    BuildModeToolBar(8, 0);
    for (const auto& c : lathe) EXPECT_EQ(Slot(c[0]), 0);
}

// A program folder whose ICONS lack the pictures of button 1012.
class MissingPictureTest : public ToolBarTest {
protected:
    void SetUp() override {
        // The process number keeps test programs that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("qv_icons_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "ICONS");
        for (const auto& e : fs::directory_iterator(QV_ICONS)) {
            const std::string name = e.path().filename().string();
            // Both files of the button are held back, so neither of them can give it a picture.
            if (name != "B12.BMP" && name != "DB12.BMP") fs::copy_file(e.path(), dir_ / "ICONS" / name);
        }
        // Has to be set before the base set-up, which chooses the folder to start from; the
        // closing slash matches what StagedProgramFolder returns.
        folder_ = dir_.string() + "/";
        ToolBarTest::SetUp();
    }
    void TearDown() override {
        // The program is taken down before the folder it was started from is removed.
        ToolBarTest::TearDown();
        std::error_code ec;
        // With the error code a folder that cannot be removed does not throw out of the tear-down.
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(MissingPictureTest, AButtonWithoutItsPictureStillWorks) {
    BuildBars();
    EXPECT_EQ(ControlBitmaps[Slot(1012)][0], 0);
    // The neighbouring button shows that only the one picture is lacking and the folder itself was
    // read.
    EXPECT_NE(ControlBitmaps[Slot(1013)][0], 0);
    EXPECT_NE(ControlBitmaps[Slot(1013)][1], 0);
    bool treeWindowOpen = false;
    Then([this] { ClickButton(1012); });
    Then([this, &treeWindowOpen] {
        // Looked at one step after the click, when the loop has had its turn to open the window.
        // The result is kept, since the window is closed again before the checks.
        treeWindowOpen = Win4DialogId == OwnerTreeWindow;
        host_->KeyWith(plat::kAltBit, plat::vk::F1 + 3);  // Alt+F4: the close box's request
    });
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    EXPECT_TRUE(treeWindowOpen);
    EXPECT_EQ(Win4DialogId, 0);
}

}  // namespace

namespace {

TEST_F(ToolBarTest, StartUpShowsEveryButtonWithItsPicture) {
    BuildBars();
    for (int slot : {ModelModeButton, AnimModeButton}) {
        ASSERT_GT(slot, 0);
        EXPECT_NE(ControlBitmaps[slot][0], 0);
        EXPECT_NE(ControlBitmaps[slot][1], 0);
    }
    std::vector<int> buttons = {1011, CommandSnapSwitch, CommandGridSwitch};
    // The layout table gives the button numbers by row; together with the three above and the
    // twenty of the bottom bar that makes 61 entries.
    for (int row = 1; row <= 38; ++row) buttons.push_back(ModeToolBarLayout(0, row));
    for (int n = 1100; n <= 1119; ++n) buttons.push_back(n);
    for (int n : buttons) {
        ASSERT_GT(Slot(n), 0) << n;
        EXPECT_NE(ControlBitmaps[Slot(n)][0], 0) << "picture of " << n;
        EXPECT_NE(ControlBitmaps[Slot(n)][1], 0) << "mask of " << n;
    }
    // The material editor's button shows its red ball on the screen.
    host_->RunUntilIdle();
    const int s = Slot(1013);
    int reddish = 0;
    for (int y = ControlTop[s]; y <= ControlBottom[s]; ++y)
        for (int x = ControlLeft[s]; x <= ControlRight[s]; ++x) {
            const std::uint32_t p = plat::GetWindowPixel(MainWindow, x, y);
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // Red must stand out from both other parts: (200, 60, 60) counts, while a light grey
            // of (200, 200, 200) does not.
            if (r > 150 && g < 120 && b < 120) ++reddish;
        }
    EXPECT_GT(reddish, 40);
}

}  // namespace

namespace {

TEST_F(ToolBarTest, ChoosingFromTheListsSetsZoomGroupAndSnapMode) {
    // The start values decide what one key press means: 1 is the entry 100%, and group 1 is the
    // entry S0. They are set before the loop builds the bar.
    Zoom = 1;
    ObjectGroup = 1;
    SnapMode = 0;
    Then([this] {
        plat::SetFocus(ZoomCombo);
        host_->Key(plat::vk::Down);  // 100% -> 200%
    });
    // Each choice gives the focus back to the viewport: the second step takes the list again.
    for (int step = 0; step < 2; ++step)
        Then([this] {
            plat::SetFocus(SetCombo);
            host_->Key(plat::vk::Down);  // S0 -> S1 -> S2
        });
    Then([this] {
        plat::SetFocus(VPSnapCombo);
        host_->Key(plat::vk::Down);  // entry 1
    });
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    EXPECT_DOUBLE_EQ(Zoom, 2.0);
    // Groups count from 1 and entries from 0, so two steps down from S0 reach S2, which is group
    // 3.
    EXPECT_EQ(ObjectGroup, 3);
    EXPECT_EQ(SnapMode, 1);
    // The focus went back to the active viewport.
    EXPECT_EQ(plat::GetFocus(), ActiveViewportWindow);
}

// Needs no window, only the language and the frame. The numbers below 32 are Ctrl with a letter,
// counted through the alphabet: 14 is Ctrl+N and 26 is Ctrl+Z. The case of a letter matters, so L
// gives 42 and l nothing. A works only above frame 0, and the language moves letters: B is 43 in
// English but 41 in German.
TEST(ShortcutTable, TypedCharactersBecomeCommands) {
    struct Case {
        const char* language;
        int character;
        int frame;
        int command;  // 0: none
    } cases[] = {
        {"GB", 14, 0, 8},  {"GB", 15, 0, 3},  {"GB", 19, 0, 5},  {"GB", 26, 0, 13}, {"GB", 25, 0, 15},
        {"GB", 'A', 0, 0}, {"GB", 'A', 7, 45}, {"GB", 'O', 0, 48}, {"GB", 'L', 0, 42}, {"GB", 'M', 0, 59},
        {"GB", 'B', 0, 43}, {"GB", 'R', 0, 41}, {"GB", 'H', 0, 0}, {"GB", 'l', 0, 0}, {"GB", 'Z', 0, 0},
        {"D", 'H', 0, 43}, {"D", 'B', 0, 41},  {"D", 'R', 0, 0},  {"D", 'L', 0, 42},
    };
    for (const Case& c : cases) {
        LanguageCode = c.language;
        CurrentFrame = c.frame;
        EXPECT_EQ(ShortcutCommand(c.character), c.command) << c.language << " " << c.character << " frame " << c.frame;
    }
    LanguageCode = "GB";
    CurrentFrame = 0;
}

TEST_F(ToolBarTest, ATypedShortcutOpensItsEditor) {
    bool opened = false;
    Then([this] {
        // Typed characters go to the window with the focus, so the viewport has to have it first.
        plat::SetFocus(ActiveViewportWindow);
        host_->Type("L");
    });
    Then([&opened, this] {
        // Noted before the click on the close box, which clears the handle that the last check
        // expects to be 0.
        opened = DialogWindowHandle != 0 && Win4DialogId == OwnerLightEditor;
        const plat::Rect r = plat::GetWindowRect(DialogWindowHandle);
        const int f = plat::GetSystemMetric(plat::Metric::FixedFrameWidth);
        const int c = plat::GetSystemMetric(plat::Metric::CaptionHeight);
        host_->Click(r.right - f - 2 - (c - 2) / 2, r.top + f + c / 2);
    });
    // An empty step gives the loop one more round between the click and the stop.
    Then([] {});
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    EXPECT_TRUE(opened);
    EXPECT_EQ(DialogWindowHandle, 0);
}

}  // namespace

namespace {

TEST_F(ToolBarTest, PrimitiveButtonOpensItsPicturesBelowAndTheChoiceComesBack) {
    StandInCalls.clear();
    Then([this] { ClickButton(1037); });
    Then([this] {
        ASSERT_EQ(plat::OpenPopupMenu(), MeshPrimitiveMenu);
        // Its top-left corner lies at the button's left edge, one pixel below the button.
        const plat::Rect popup = plat::GetWindowRect(plat::OpenPopupWindow());
        // ControlBottom is the button's last row, so one more is the first row below it. OnScreen
        // turns the point into screen coordinates, in which the popup's rectangle is given.
        const plat::Point corner = OnScreen(MainWindow, Left(1037), ControlBottom[Slot(1037)] + 1);
        EXPECT_EQ(popup.left, corner.x);
        EXPECT_EQ(popup.top, corner.y);
        for (int i = 0; i < plat::MenuItemCount(MeshPrimitiveMenu); ++i)
            if (plat::GetMenuItemAt(MeshPrimitiveMenu, i).command == 126) {
                const plat::Point p = shell_test::Centre(plat::PopupItemScreenRect(i));
                host_->Click(p.x, p.y);
            }
    });
    int kind = 0;
    Then([&, this] {
        // Stays 0 unless the open dialog is the one for primitives, so the single check at the end
        // covers both the window and the kind chosen.
        kind = DialogWindowHandle != 0 && Win4DialogId == OwnerPrimitiveDialog ? PrimitiveDialogKind : 0;
        const plat::Rect r = plat::GetWindowRect(DialogWindowHandle);
        const int f = plat::GetSystemMetric(plat::Metric::FixedFrameWidth);
        const int c = plat::GetSystemMetric(plat::Metric::CaptionHeight);
        host_->Click(r.right - f - 2 - (c - 2) / 2, r.top + f + c / 2);
    });
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    // The hyperboloid's dialog opened.
    EXPECT_EQ(kind, 126);
}

}  // namespace
