// File > New, Exit, the close box, the end of the program and the help.
#include "shell_fixture.h"

#include <unistd.h>
#include <cstdio>

#include "desk/command_ids.h"
#include "desk/help.h"
#include "desk/menu_bar.h"
#include "desk/tool_mode.h"
#include "generators/generator_settings.h"
#include "generators/landscape_undo.h"
#include "generators/profile_editor.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/sys/paths.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "project/project_state.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace shell_test {
namespace {

// Tests of how the program ends and starts over, run on the whole shell with scripted steps. A
// test sets globals such as SceneModified, queues steps and menu choices, and then RunUntilEnd
// plays them in that order. The result is 0 when the program ended itself and -1 when the queued
// stop ended the run. Message box texts gather in boxes_, and answers_ holds the replies to give.
// Tests that loop over cases tear the shell down and set it up again for a fresh start.
constexpr int kFileMenu = 0, kObjectsMenu = 4, kHelpMenu = 7;

class ExitTest : public ShellTest {
protected:
    // The first turn shows the message about the missing settings file; what follows is ours.
    void ThenForgetBoxes() {
        Then([this] { boxes_.clear(); });
    }
    // Reads ProjectName when it is called, so after a run it matches the box only while the run
    // has left the name alone.
    std::string Question() const { return "The scene has changed.\nSave the changes to " + ProjectName + "?"; }
};

TEST_F(ExitTest, AnUnchangedSceneExitsWithoutAQuestion) {
    ThenForgetBoxes();
    ThenChoose(kFileMenu, CommandExit);
    EXPECT_EQ(RunUntilEnd(), 0);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(MainWindow, 0);
}

TEST_F(ExitTest, TheCloseBoxEndsTheProgramToo) {
    ThenForgetBoxes();
    Then([this] {
        const plat::Rect r = plat::GetWindowRect(MainWindow);
        const int f = plat::GetSystemMetric(plat::Metric::SizingFrameWidth);
        const int c = plat::GetSystemMetric(plat::Metric::CaptionHeight);
        // The point is half a button in from the right edge and half a caption down. With a frame
        // of 4 and a caption of 20 it lies 4 + 2 + 9 = 15 left of the right edge and 4 + 10 = 14
        // below the top.
        host_->Click(r.right - f - 2 - (c - 2) / 2, r.top + f + c / 2);  // the close box
    });
    EXPECT_EQ(RunUntilEnd(), 0);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ExitTest, TheAnswerToTheQuestionDecides) {
    // The process number keeps test runs that go on at the same time from sharing a file.
    const std::string good = "/tmp/qv-exit-test-" + std::to_string(::getpid()) + ".qvo";
    // The folder is never created, so writing the scene there has to fail.
    const std::string badFolder = "/tmp/qv-no-such-folder-" + std::to_string(::getpid()) + "/scene.qvo";
    struct Case {
        int answer;
        std::string savePath;  // the scene's file; empty: the save dialog asks and is cancelled
        bool ends;
        bool written;
    } cases[] = {
        {plat::kIdNo, good, true, false},         // No: nothing is written
        {plat::kIdYes, good, true, true},         // Yes and a save
        {plat::kIdYes, "", false, false},         // Yes, no path given
        {plat::kIdYes, badFolder, false, false},  // Yes, the save failed
        {plat::kIdCancel, good, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer) + " " + c.savePath);
        // The framework has already called SetUp once and will call TearDown once more, so this
        // order keeps the calls paired. It also means that settings made before this point would
        // not belong to the new shell.
        TearDown();
        SetUp();
        // A file left by an earlier run would spoil the check of whether this case wrote one.
        std::remove(good.c_str());
        SceneModified = 255;
        // This is the path a Yes saves to. With SceneNeedsFileName at 0 an empty path still brings
        // up the save dialog.
        RecentProject[0] = c.savePath;
        SceneNeedsFileName = 0;
        ThenForgetBoxes();
        // Queued behind the first turn, so that the answer is there for the exit question and not
        // for the settings message.
        Then([this, &c] { answers_.push_back(c.answer); });
        ThenChoose(kFileMenu, CommandExit);
        // The save dialog is open when this step runs, and Escape cancels it.
        if (c.answer == plat::kIdYes && c.savePath.empty()) Then([this] { host_->Key(plat::vk::Escape, 27); });
        // Queued for all cases: where the program exits, it does so before the stop is reached and
        // the result is 0 instead of -1.
        ThenStop();
        EXPECT_EQ(RunUntilEnd(), c.ends ? 0 : -1);
        // Stops here if no box came up, since the next line reads the first one. More boxes may
        // follow it.
        ASSERT_GE(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0], Question());
        EXPECT_EQ(plat::IsRegularFile(good), c.written);
        std::remove(good.c_str());
        if (!c.ends) {
            EXPECT_NE(SceneModified, 0);  // the scene and its name are as they were
            EXPECT_EQ(ProjectName, "Project1.qvo");
            EXPECT_TRUE(plat::WindowExists(MainWindow));
        }
    }
}

TEST_F(ExitTest, TheQuestionOffersYesNoAndCancelWithNoAsDefault) {
    plat::MessageBoxSpec seen;
    // The hook receives the whole specification, while boxes_ keeps the text alone. A later box
    // overwrites an earlier one in seen, so the exit question is what remains. The Cancel answer
    // keeps the program running until the stop.
    plat::SetMessageBoxHook([&](const plat::MessageBoxSpec& spec) -> std::optional<int> {
        seen = spec;
        return plat::kIdCancel;
    });
    SceneModified = 255;
    ThenChoose(kFileMenu, CommandExit);
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    EXPECT_EQ(seen.results, (std::vector<int>{plat::kIdYes, plat::kIdNo, plat::kIdCancel}));
    // The index counts from 0, so 1 is the second button in the list above, No.
    EXPECT_EQ(seen.defaultButton, 1);
    EXPECT_EQ(seen.title, ProgramTitle);
    EXPECT_EQ(seen.icon, plat::BoxIcon::Warning);
}

TEST_F(ExitTest, TheLayoutIsWrittenAtTheEndOnlyWhenAskedFor) {
    for (int save : {255, 0}) {
        TearDown();
        SetUp();
        SaveViewports = static_cast<std::uint8_t>(save);
        // A real file on disk, so that its removal at exit can be observed.
        const std::string landscapeStep = plat::MakeTempFile(plat::SystemTempFolder(), "QV");
        // The one step sits in entry 1, matching the count and position of 1; entry 0 stays empty.
        LandscapeUndoFiles.assign(11, "");
        LandscapeUndoFiles[1] = landscapeStep;
        LandscapeUndoCount = LandscapeUndoPosition = 1;
        ThenChoose(kFileMenu, CommandExit);
        EXPECT_EQ(RunUntilEnd(), 0);
        // Four viewport blocks when the layout is kept; no settings file was written otherwise.
        EXPECT_EQ(SettingsLineCount(">SET_VIEWPORT"), save ? 4 : 0) << save;
        EXPECT_EQ(SettingsLineCount(">EOF"), save ? 1 : 0) << save;
        EXPECT_EQ(UndoStepCount, 0);  // the snapshot files went with the stack
        EXPECT_EQ(LandscapeUndoCount, 0);  // and the landscape's history with its file
        EXPECT_FALSE(plat::FileExists(landscapeStep)) << landscapeStep;
    }
}

TEST_F(ExitTest, ExitInTheProfileEditorClosesItsWindow) {
    plat::WindowId editor = 0;
    plat::GdiHandle buffer = 0;
    ThenChoose(kObjectsMenu, CommandExtrude);
    Then([&] {
        EXPECT_EQ(ToolMode, 5);
        EXPECT_EQ(plat::GetWindowMenu(MainWindow), ExtrudeMenuBar);
        // The handle is copied here because ProfileWindowHandle is 0 by the end of the run, when
        // the window itself is checked. The same holds for the bitmap below.
        editor = ProfileWindowHandle;
        EXPECT_TRUE(plat::WindowExists(editor));
        EXPECT_EQ(ViewportRecordTable[1].Window, 0);  // the views are closed while it runs
        // Its back buffer is a bitmap of its client size.
        buffer = ProfileEditorBitmap;
        const plat::Bitmap* b = plat::BitmapOf(buffer);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Width(), plat::GetClientRect(editor).Width());
        EXPECT_EQ(b->Height(), plat::GetClientRect(editor).Height());
    });
    // Menu 0 is now counted in the profile editor's own bar, which has replaced the main one.
    ThenChoose(0, CommandExitProfileEditor);
    ThenStop();
    // The result 0 comes from the program ending itself; had just the editor closed, the stop
    // would have given -1.
    EXPECT_EQ(RunUntilEnd(), 0);
    EXPECT_FALSE(plat::WindowExists(editor));
    EXPECT_EQ(ProfileWindowHandle, 0);
    EXPECT_EQ(ProfileEditorBitmap, 0u);
    EXPECT_EQ(plat::KindOf(buffer), plat::GdiKind::None) << "the back buffer is freed";
    EXPECT_EQ(MainWindow, 0);
}

TEST_F(ExitTest, TheEndOfTheSessionExits) {
    Then([this] { host_->EndSession(); });
    EXPECT_EQ(RunUntilEnd(), 0);
}

TEST_F(ExitTest, NewMakesTheStartSceneUnderTheFirstNameInTheSameFolder) {
    struct Case {
        std::string before, after;
    } cases[] = {
        {"C:\\A\\B\\mine.qvo", "C:\\A\\B\\Project1.qvo"},
        {"mine.qvo", "mine.qvo"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Set after SetUp, so that New finds this path. The folder part is kept and the file name
        // replaced; a bare name without a folder stays as it is, though ProjectName changes in
        // both cases.
        DefaultProjectPath = c.before;
        ProjectName = "mine.qvo";
        ThenForgetBoxes();
        ThenChoose(kFileMenu, CommandNew);
        Then([&] {
            EXPECT_TRUE(boxes_.empty());  // an unchanged scene is not asked about
            EXPECT_EQ(DefaultProjectPath, c.after);
            EXPECT_EQ(ProjectName, "Project1.qvo");
            EXPECT_EQ(plat::GetTitle(MainWindow), " " + ProgramTitle + "  -  Project1.qvo");
            EXPECT_EQ(ObjectCount, 4);
            EXPECT_EQ(ObjectName[1], "CAMERA");
            EXPECT_EQ(SceneModified, 0);
            EXPECT_EQ(UndoStepName[UndoPosition], CommonText[79]);
            // The start scene's step is the newest one, so there is nothing to redo.
            EXPECT_EQ(UndoPosition, UndoStepCount);
        });
        ThenStop();
        EXPECT_EQ(RunUntilEnd(), -1);
    }
}

TEST_F(ExitTest, NewAfterCancelKeepsTheChangedScene) {
    SceneModified = 255;
    ProjectName = "mine.qvo";
    // No box may take this answer before the question of New, hence a step and not a direct push.
    Then([this] { answers_.push_back(plat::kIdCancel); });
    ThenChoose(kFileMenu, CommandNew);
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    EXPECT_EQ(ProjectName, "mine.qvo");
    // The exact value is compared, so the mark was neither cleared nor set anew to another value.
    EXPECT_EQ(SceneModified, 255);
}

TEST_F(ExitTest, TheHelpOpensThePageOfItsTopicOrTheStartPage) {
    // Points at the data folder, where the help pages checked at the end exist.
    ProgramFolderPath = std::string(QV_DATA) + "/";
    ThenChoose(kHelpMenu, CommandHelp);
    Then([&] {
        EXPECT_EQ(LastHelpPage, ProgramFolderPath + "help\\index.html");
        // Cleared after each check, so that the next one cannot pass on the page opened before.
        LastHelpPage.clear();
    });
    ThenChoose(kHelpMenu, CommandHelpTopic);
    Then([&] {
        EXPECT_EQ(LastHelpPage, ProgramFolderPath + "help\\250.html");
        LastHelpPage.clear();
        // The key is handled after this step returns, so its page is checked in the next step.
        host_->KeyDown(plat::vk::F1);  // the move tool's help key: its own page
        host_->KeyUp(plat::vk::F1);
    });
    Then([&] { EXPECT_EQ(LastHelpPage, ProgramFolderPath + "help\\18.html"); });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    EXPECT_TRUE(plat::IsRegularFile(ProgramFolderPath + "help\\250.html"));
    EXPECT_TRUE(plat::IsRegularFile(ProgramFolderPath + "help\\index.html"));
    // The close-all kind opens nothing.
    LastHelpPage.clear();
    ShowHelpTopic(0, 0);
    EXPECT_TRUE(LastHelpPage.empty());
}

}  // namespace
}  // namespace shell_test
