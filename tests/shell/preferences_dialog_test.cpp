// The preferences dialog driven through its menu command: the clamps of every field, the recent
// list and the undo stack trimmed on closing, the temporary folder and its chooser, the pages and
// the position kept between openings.
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <string>

#include "desk/command_ids.h"
#include "desk/menu_bar.h"
#include "dialog_fixture.h"
#include "model/program_paths.h"
#include "platform/ui/dialogs_file.h"
#include "platform/ui/menu.h"
#include "project/project_state.h"
#include "project/undo_history.h"
#include "render/render_settings.h"
#include "shell/main_menu.h"
#include "shell/menu_commands.h"
#include "shell/preferences_dialog.h"
#include "ui/dialog_loop.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        PreferencesPage = 0;
        AnswerFolderChooser("");
        dir_ = fs::temp_directory_path() / ("qv_prefs_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "chosen");
        fs::create_directories(dir_ / "old");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        ShellDialogTest::TearDown();
    }
    // Runs the dialog from its menu command with the steps given so far, then OK.
    void RunDialog() {
        ThenClick(&DialogWindowHandle, 50);
        RunMenuCommand(CommandPreferences);
    }
    static int RecentMenuItems() {
        int n = 0;
        for (int i = 0; i < plat::MenuItemCount(FileMenu); ++i) {
            const int c = plat::GetMenuItemAt(FileMenu, i).command;
            if (c >= CommandRecentProject && c <= CommandRecentProject + 9) ++n;
        }
        return n;
    }
    std::string Folder(const std::string& name) const { return plat::ToProgramPath((dir_ / name).string()) + "\\"; }
    fs::path dir_;
};

TEST_F(PreferencesTest, EveryFieldIsClampedAndShowsWhatItKeeps) {
    struct Case {
        int tab;  // 0 none, else the tab's command
        int field;
        std::string typed, shown;
        std::function<int()> kept;
        int expected;
    } cases[] = {
        {0, 6, "0", "1", [] { return int{RecentProjectMaxIndex}; }, 0},
        {0, 6, "50", "10", [] { return int{RecentProjectMaxIndex}; }, 9},
        {0, 6, "3.9", "3", [] { return int{RecentProjectMaxIndex}; }, 2},
        {0, 7, "99", "98", [] { return UndoMax; }, 99},
        {0, 7, "3", "5", [] { return UndoMax; }, 6},
        {0, 8, "100", "128", [] { return UndoMemMax; }, 128},
        {0, 8, "4000", "2047", [] { return UndoMemMax; }, 2047},
        {4, 1, "0.6", "1", [] { return JpgCompression; }, 1},
        {4, 1, "99.5", "100", [] { return JpgCompression; }, 100},
        {4, 1, "-7", "1", [] { return JpgCompression; }, 1},
    };
    for (const Case& c : cases) {
        PreferencesPage = 0;
        std::string shown;
        if (c.tab) ThenClick(&DialogWindowHandle, c.tab);
        ThenType(&DialogWindowHandle, c.field, c.typed);
        ThenCheck([&] { shown = ControlValueText[SlotOf(DialogWindowHandle, c.field)]; });
        RunDialog();
        EXPECT_EQ(shown, c.shown) << "field " << c.field << " typed " << c.typed;
        EXPECT_EQ(c.kept(), c.expected) << "field " << c.field << " typed " << c.typed;
    }
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
}

TEST_F(PreferencesTest, FewerRecentProjectsDropTheSurplusForGood) {
    for (int i = 0; i <= 5; ++i) RecentProject[i] = "/p/scene" + std::to_string(i) + ".qvo";
    RecentProjectMaxIndex = 5;
    BuildRecentProjectsMenu(5);
    ASSERT_EQ(RecentMenuItems(), 6);
    ThenType(&DialogWindowHandle, 6, "2");
    RunDialog();
    EXPECT_EQ(RecentProjectMaxIndex, 1);
    EXPECT_EQ(RecentMenuItems(), 2);
    EXPECT_EQ(RecentProject[1], "/p/scene1.qvo");
    for (int i = 2; i <= 9; ++i) EXPECT_TRUE(RecentProject[i].empty()) << i;
    // Raising the count again brings nothing back.
    ThenType(&DialogWindowHandle, 6, "6");
    RunDialog();
    EXPECT_EQ(RecentMenuItems(), 2);
    EXPECT_TRUE(SettingsWritten());
}

// After two Undos on ten steps, a lower undo count trims the oldest steps at closing and keeps
// the position on the state shown: the two newer states stay above it, so Undo still goes back
// and Redo forward.
TEST_F(PreferencesTest, FewerUndoStepsTrimTheOldestAndKeepThePositionOnTheStateShown) {
    UndoMax = 20;
    UndoStepCount = 10;
    UndoPosition = 8;
    for (int i = 1; i <= 10; ++i) UndoStepName[i] = "step " + std::to_string(i);
    ThenType(&DialogWindowHandle, 7, "5");
    StandInCalls.clear();
    RunDialog();
    EXPECT_EQ(UndoMax, 6);
    EXPECT_EQ(UndoStepCount, 6);
    EXPECT_EQ(UndoStepName[UndoPosition], "step 8");  // the state on show
    EXPECT_TRUE(SettingsWritten());
    EXPECT_EQ(UndoStepCount - UndoPosition, 2);
    EXPECT_GE(UndoPosition, 1);

    // Without a lower limit nothing is dropped.
    StandInCalls.clear();
    UndoStepCount = 4;
    UndoPosition = 2;
    RunDialog();
    EXPECT_EQ(UndoStepCount, 4);
    EXPECT_EQ(UndoPosition, 2);
}

TEST_F(PreferencesTest, TheTemporaryFolderFallsBackToTheSystemsWhenUnusable) {
    struct Case {
        std::string folder;  // TempFolder before
        std::string chosen;  // the chooser's answer ("" cancels)
        bool chooserOpens;
        int mode;
        std::string after;
    } cases[] = {
        // An empty folder: the chooser opens at once; cancelled, the mode falls back.
        {"", "", true, 0, ""},
        // A folder that does not exist: the same, and a chosen folder is kept but not used yet.
        {"/no/such/qv_folder\\", "CHOSEN", true, 0, "CHOSEN"},
        // A usable folder is taken at once.
        {"USABLE", "", false, 1, "USABLE"},
    };
    for (const Case& c : cases) {
        const std::string usable = Folder("chosen");
        const auto fill = [&](const std::string& s) { return s == "CHOSEN" || s == "USABLE" ? usable : s; };
        TempFolder = fill(c.folder);
        TempFolderMode = 0;
        AnswerFolderChooser(c.chosen.empty() ? "" : usable + "path");
        StandInCalls.clear();
        int optionOn = -1;
        ThenClick(&DialogWindowHandle, 10);
        ThenCheck([&] { optionOn = ControlValue[SlotOf(DialogWindowHandle, 10)]; });
        RunDialog();
        EXPECT_EQ(FolderChooserOpened(), c.chooserOpens) << c.folder;
        EXPECT_EQ(TempFolderMode, c.mode) << c.folder;
        EXPECT_EQ(optionOn, c.mode) << c.folder;
        EXPECT_EQ(TempFolder, fill(c.after)) << c.folder;
    }
}

TEST_F(PreferencesTest, TheFolderButtonsKeepTheOldPathWhenTheChooserIsCancelled) {
    const std::string old = Folder("old");
    TempFolder = old;
    BitmapSearchPaths[2] = old;
    const std::string keptProjectPath = ProjectFilePath;
    // Cancelled on page 0 and on page 1.
    AnswerFolderChooser("");
    ThenClick(&DialogWindowHandle, 12);
    ThenClick(&DialogWindowHandle, 3);
    ThenClick(&DialogWindowHandle, 15);
    RunDialog();
    EXPECT_EQ(TempFolder, old);
    EXPECT_EQ(BitmapSearchPaths[2], old);
    // Chosen: the folder of the chosen path, shown on the button shortened to fit.
    PreferencesPage = 1;
    AnswerFolderChooser(Folder("chosen") + "path");
    std::string caption;
    ThenClick(&DialogWindowHandle, 15);
    ThenCheck([&] { caption = ControlCaption[SlotOf(DialogWindowHandle, 15)]; });
    RunDialog();
    EXPECT_EQ(BitmapSearchPaths[2], Folder("chosen"));
    ASSERT_GE(caption.size(), 7u);
    EXPECT_EQ(caption.substr(caption.size() - 7), "chosen/");
    EXPECT_EQ(ProjectFilePath, keptProjectPath);
}

TEST_F(PreferencesTest, FoldersShowAsThisSystemWritesPathsAndAreKeptAsStored) {
    // The folders as the settings file keeps them: with "\\" separators, the last one closing them.
    TempFolder = "/qv/TEMP\\";
    TempFolderMode = 1;
    const std::vector<std::string> pictures = {"/qv/BITMAP\\", "/srv/pictures\\sky\\", "\\mnt\\shared\\", "/plain/"};
    for (std::size_t k = 0; k < pictures.size(); ++k) BitmapSearchPaths[k] = pictures[k];
    const struct {
        int page;
        int button;
        std::string shown;
    } cases[] = {
        {0, 12, "/qv/TEMP/"},    {1, 13, "/qv/BITMAP/"}, {1, 14, "/srv/pictures/sky/"},
        {1, 15, "/mnt/shared/"}, {1, 16, "/plain/"},
    };
    for (const auto& c : cases) {
        PreferencesPage = static_cast<std::int16_t>(c.page);
        std::string caption;
        ThenCheck([&] { caption = ControlCaption[SlotOf(DialogWindowHandle, c.button)]; });
        RunDialog();
        EXPECT_EQ(caption, c.shown) << "button " << c.button;
    }
    EXPECT_EQ(TempFolder, "/qv/TEMP\\");
    for (std::size_t k = 0; k < pictures.size(); ++k) EXPECT_EQ(BitmapSearchPaths[k], pictures[k]) << k;
}

TEST_F(PreferencesTest, ReopensOnItsLastPageWhereItWasClosedAndF1OpensItsHelp) {
    plat::Rect closedAt{};
    ThenClick(&DialogWindowHandle, 4);
    ThenDragCaption(&DialogWindowHandle, 60, 40);
    ThenKey(plat::vk::F1);
    ThenCheck([&] {
        EXPECT_TRUE(HelpOpened(660)) << LastHelpPage;
        closedAt = plat::GetWindowRect(DialogWindowHandle);
    });
    RunDialog();
    ASSERT_EQ(PreferencesPage, 2);
    bool jpgShown = false, generalShown = true;
    plat::Rect reopenedAt{};
    ThenCheck([&] {
        jpgShown = SlotOf(DialogWindowHandle, 1) != 0;
        generalShown = SlotOf(DialogWindowHandle, 6) != 0;
        reopenedAt = plat::GetWindowRect(DialogWindowHandle);
    });
    RunDialog();
    EXPECT_TRUE(jpgShown);
    EXPECT_FALSE(generalShown);
    EXPECT_EQ(reopenedAt.left, closedAt.left);
    EXPECT_EQ(reopenedAt.top, closedAt.top);
}

}  // namespace
}  // namespace shell_test
