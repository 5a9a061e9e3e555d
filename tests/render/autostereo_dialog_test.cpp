// The autostereogram dialog driven from its menu command: the rounding and clamps of its two
// fields, the two lists and the tile switch, the pattern button with its shortened caption and
// its open dialog, and the render buttons that close the dialog with their request.
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "desk/command_ids.h"
#include "desk/main_window.h"
#include "model/scene_tables.h"
#include "platform/sys/paths.h"
#include "project/scene_clear.h"
#include "render/autostereo_dialog.h"
#include "render/render_settings.h"
#include "render_dialog_fixture.h"

namespace render_test {
namespace {

namespace fs = std::filesystem;

// Steps of the user are queued first and the dialog is opened last, because the menu command
// returns only when the dialog has closed. The queued steps and checks run while it is open.
class AutostereoDialogTest : public RenderDialogTest {
protected:
    // The request and the modified mark are cleared after the base set-up, so a value found later
    // comes from the dialog.
    void SetUp() override {
        RenderDialogTest::SetUp();
        RenderRequested = 0;
        RenderCommandKind = 0;
        SceneModified = 0;
    }
    // Runs the dialog from its menu command with the steps given so far, then Close.
    void RunDialog() {
        // The handle is passed by address because the window does not exist yet when the step is
        // queued.
        ThenClick(&DialogWindowHandle, 16);
        RunMenuCommand(CommandAnimationSettings);
    }
};

TEST_F(AutostereoDialogTest, FieldsRoundHalfUpAndClamp) {
    struct Case {
        int field;
        std::string typed, shown;
        // Points at the stored setting, so the loop can compare what the field shows with what is
        // kept.
        const std::int32_t* kept;
        int expected;
    } cases[] = {
        {2, "5", "10", &AutostereoResolution, 10},     {2, "1000", "999", &AutostereoResolution, 999},
        {2, "70.5", "71", &AutostereoResolution, 71},  {2, "70.4", "70", &AutostereoResolution, 70},
        {5, "2.5", "3", &AutostereoPlaneDistance, 3},  {5, "0", "1", &AutostereoPlaneDistance, 1},
        {5, "150", "99", &AutostereoPlaneDistance, 99},
    };
    for (const Case& c : cases) {
        std::string shown;
        ThenType(&DialogWindowHandle, c.field, c.typed);
        // Reads the field after the typing and before the closing click that RunDialog adds; once
        // the dialog is gone there is no field left to read.
        ThenCheck([&] { shown = Shown(c.field); });
        RunDialog();
        EXPECT_EQ(shown, c.shown) << "field " << c.field << " typed " << c.typed;
        EXPECT_EQ(*c.kept, c.expected) << "field " << c.field << " typed " << c.typed;
    }
    // Changing these settings does not mark the scene as modified.
    EXPECT_EQ(SceneModified, 0);
    EXPECT_EQ(RenderRequested, 0);
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
}

TEST_F(AutostereoDialogTest, ListsShowTheStoredEntriesAndStoreTheChosenOnes) {
    AutostereoMode = 1;
    AutostereoTileMode = 2;
    AutostereoTile = 1;
    int modeShown = -1, tileShown = -1;
    // Queued ahead of the choices, so it sees the entries that the dialog set from the stored
    // values.
    ThenCheck([&] {
        modeShown = plat::GetListIndex(plat::FindWindowByName("d39h8Combo"));
        tileShown = plat::GetListIndex(plat::FindWindowByName("d39h11Combo"));
    });
    ThenChooseListEntry("d39h8Combo", 3);
    ThenChooseListEntry("d39h11Combo", 0);
    // Control 10 is the tile switch; one click turns the stored 1 into 0.
    ThenClick(&DialogWindowHandle, 10);
    RunDialog();
    EXPECT_EQ(modeShown, 1);
    EXPECT_EQ(tileShown, 2);
    EXPECT_EQ(AutostereoMode, 3);
    EXPECT_EQ(AutostereoTileMode, 0);
    EXPECT_EQ(AutostereoTile, 0);
    EXPECT_EQ(SceneModified, 0);
}

TEST_F(AutostereoDialogTest, RenderButtonsCloseTheDialogWithTheirRequestAndTheCloseBoxWithNone) {
    struct Case {
        int button;  // 0: the close box
        int request;
    } cases[] = {{15, 903}, {19, 904}, {0, 0}};
    for (const Case& c : cases) {
        RenderRequested = 0;
        RenderCommandKind = 0;
        if (c.button)
            ThenClick(&DialogWindowHandle, c.button);
        else
            ThenCloseBox(&DialogWindowHandle);
        // RunDialog would add a click on Close, but here the step under test has already closed
        // the dialog.
        RunMenuCommand(CommandAnimationSettings);
        EXPECT_EQ(DialogWindowHandle, 0) << c.button;
        // Buttons 15 and 19 leave a request of kind 903 or 904 behind, while the close box leaves
        // both values at 0.
        EXPECT_EQ(RenderRequested != 0, c.request != 0) << c.button;
        EXPECT_EQ(RenderCommandKind, c.request) << c.button;
    }
    EXPECT_EQ(SceneModified, 0);
}

// From the menu bar, the still button's request reaches the render command once the dialog
// has closed.
TEST_F(AutostereoDialogTest, TheStillRequestReachesTheRenderCommandFromTheModeLoop) {
    // Cleared first, so a nonzero value at the end can only come from this run.
    PictureRendered = 0;
    ThenChoose(3, CommandAnimationSettings);
    ThenClick(&DialogWindowHandle, 15);
    ThenStop();
    RunUntilEnd();
    // An autostereogram was rendered into the render window.
    EXPECT_NE(PictureRendered, 0);
    EXPECT_NE(RenderWindowOpen, 0);
    // Both marks are back at 0 after the render, so the request is not carried out a second time.
    EXPECT_EQ(AutostereoRender, 0);
    EXPECT_EQ(RenderRequested, 0);
}

// A name of up to 16 characters is shown whole. A longer one becomes three dots and its last 13
// characters, so the 28 characters of the second name are again shortened to 16.
TEST_F(AutostereoDialogTest, PatternButtonShowsShortNamesWholeAndLongOnesByTheirEnd) {
    struct Case {
        std::string name, caption;
    } cases[] = {
        {"ABCDEFGHIJKL.TGA", "ABCDEFGHIJKL.TGA"},                          // 16 characters
        {"a_rather_long_pattern_12.tga", "...attern_12.tga"},              // 28 characters
        {"STRUCTUR.TGA", "STRUCTUR.TGA"},
    };
    for (const Case& c : cases) {
        AutostereoBitmap = c.name;
        std::string caption;
        // Captions are kept by slot, so the slot of control 13 has to be looked up while the
        // dialog is open.
        ThenCheck([&] { caption = ControlCaption[SlotOf(DialogWindowHandle, 13)]; });
        RunDialog();
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(c.caption.size(), std::min<std::size_t>(c.name.size(), 16)) << c.name;
    }
}

TEST_F(AutostereoDialogTest, ThePatternChosenKeepsItsNameOnlyAndACancelKeepsTheOldOne) {
    // The process number in the folder name keeps test runs at the same time apart.
    const fs::path dir = fs::temp_directory_path() / ("qv_stereo_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string name = "a_rather_long_pattern_12.tga";
    // The content is no picture; the test needs only a file of that name.
    std::ofstream(dir / name) << "x";
    AutostereoBitmap = "STRUCTUR.TGA";
    const std::string projectPath = ProjectFilePath;

    // An empty answer stands for a cancelled chooser, after which both setting and caption must
    // stay as they were.
    AnswerFolderChooser("");
    std::string caption;
    ThenClick(&DialogWindowHandle, 13);
    ThenCheck([&] { caption = ControlCaption[SlotOf(DialogWindowHandle, 13)]; });
    RunDialog();
    EXPECT_TRUE(FolderChooserOpened());
    EXPECT_EQ(AutostereoBitmap, "STRUCTUR.TGA");
    EXPECT_EQ(caption, "STRUCTUR.TGA");

    // The chooser returns a full path in the program's own form, yet only the file name may end up
    // in the setting.
    AnswerFolderChooser(plat::ToProgramPath((dir / name).string()));
    ThenClick(&DialogWindowHandle, 13);
    ThenCheck([&] { caption = ControlCaption[SlotOf(DialogWindowHandle, 13)]; });
    RunDialog();
    EXPECT_EQ(AutostereoBitmap, name);
    EXPECT_EQ(caption, "...attern_12.tga");
    // Picking a pattern from another folder must not move the project path there.
    EXPECT_EQ(ProjectFilePath, projectPath);
    EXPECT_EQ(SceneModified, 0);
    // With an error code the clean-up cannot throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST_F(AutostereoDialogTest, F1OpensItsHelpPage) {
    ThenKey(plat::vk::F1);
    // Checked while the dialog is still open; on failure the page last opened is printed.
    ThenCheck([] { EXPECT_TRUE(HelpOpened(49)) << LastHelpPage; });
    RunDialog();
}

}  // namespace
}  // namespace render_test
