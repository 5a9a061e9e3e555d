// The RAW import dialog reached from the File menu's commands on the headless program: its
// title, file line and buttons, the options as the user sets them, the import, Cancel and the
// close box, help, its kept place, the full scene on a merge, and Save As of a .raw file.
#include "desk/command_ids.h"
#include "exchange/raw_import_dialog.h"
#include "exchange_fixture.h"
#include "project/file_commands.h"
#include "ui/fields.h"
#include "ui/language_text.h"

namespace exchange_test {
namespace {

// Two triangles with a common edge: six corners but four different points, so the point count
// tells whether merging was on.
const std::string kSharedEdge = "0 0 0 1 0 0 0 1 0\r\n1 0 0 1 1 0 0 1 0\r\n";

// The steps of each test are queued with the Then calls before RunFileCommand, and act while that
// command runs its dialogs. They take the address of DialogWindowHandle because the window does
// not exist yet when they are queued.
class RawDialog : public ExchangeTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since dir_ is used on the next line.
        ExchangeTest::SetUp();
        fs::create_directories(dir_ / "a_folder_with_a_rather_long_name");
        // The folder name is long on purpose: the path has to exceed what the dialog's file line
        // can show, so that its shortening is seen.
        path_ = Write("a_folder_with_a_rather_long_name/shared.raw", kSharedEdge);
    }
    // Expected texts come from the program's own language section, so the tests do not spell them
    // out. The section is read up to line k and that line is returned.
    static std::string Line(int k) {
        ReadLanguageSection(RawImportSection, 1, k);
        return LanguageLine[static_cast<std::size_t>(k)];
    }
    // The caption of the dialog's control with the command.
    static std::string Caption(int command) { return ControlCaption[SlotOf(DialogWindowHandle, command)]; }
    std::string path_;
};

TEST_F(RawDialog, OpenShowsTheFileAndImportsWithTheOptionsTheUserSet) {
    // Merging starts switched on, so that the click below is sure to switch it off.
    ImportMergePoints = 1;
    std::string title, fileLine, importCaption, shownTolerance;
    bool mergeShownOn = false;
    ThenTypeFileName(path_);
    // What the dialog shows is copied into locals while it is open; after the command the handle
    // is 0 and its controls can no longer be asked. A failing ASSERT in here leaves the lambda,
    // not the test.
    ThenCheck([&] {
        ASSERT_NE(DialogWindowHandle, 0);
        title = plat::GetTitle(DialogWindowHandle);
        // Of the group boxes, the last one with a caption is taken as the file line.
        for (const std::string& caption : Captions(DialogWindowHandle, KindGroupBox))
            if (!caption.empty()) fileLine = caption;
        importCaption = Caption(RawImportCommand);
        mergeShownOn = ControlValue[SlotOf(DialogWindowHandle, ImportMergeCommand)] != 0;
    });
    ThenClick(&DialogWindowHandle, ImportMergeCommand);  // untick "merge points"
    // 20 is above the limit: both the box and the stored tolerance must end at 9.99999. The box is
    // read before the import button is pressed, so the cut is visible to the user.
    ThenType(&DialogWindowHandle, ImportToleranceCommand, "20");
    ThenCheck([&] { shownTolerance = ControlValueText[SlotOf(DialogWindowHandle, ImportToleranceCommand)]; });
    ThenClick(&DialogWindowHandle, RawImportCommand);
    // Entry 0 of CommandOpenMerge opens a file in place of the scene, entry 1 merges it into the
    // scene.
    RunFileCommand(CommandOpenMerge[0]);

    EXPECT_EQ(title, Line(1));
    // The first 6 characters, three dots and the last 33. The file name with its slash takes 11 of
    // those 33, so the end of the folder name shows too.
    const std::string cut = path_.substr(0, 6) + "..." + path_.substr(path_.size() - 33);
    EXPECT_EQ(fileLine, Line(6) + cut);
    EXPECT_EQ(importCaption, Line(7));
    EXPECT_TRUE(mergeShownOn);
    EXPECT_EQ(shownTolerance, "9.99999");
    EXPECT_EQ(ImportMergeTolerance, 9.99999);
    EXPECT_EQ(ImportMergePoints, 0);
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_EQ(ObjectName[ObjectCount], "shared");
    EXPECT_EQ(ObjectPointCount[ObjectCount], 6);  // not merged
    EXPECT_EQ(ObjectFacetCount[ObjectCount], 2);
    EXPECT_EQ(ImportStatusText, "Reading Elements For Object(1): shared");
    // The main window has to take input again once the dialog is gone.
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
}

TEST_F(RawDialog, TheOptionsOfTheCheckBoxesAreKeptForTheNextImport) {
    struct Case {
        int command;
        std::int16_t* option;
    } cases[] = {{ImportScaleCommand, &ImportScaleToWindow},
                 {ImportMergeCommand, &ImportMergePoints},
                 {ImportNormalsCommand, &AdjustNormalsOn}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The test works from whatever value the option has, and expects the opposite after one
        // click.
        const std::int16_t before = *c.option;
        ThenTypeFileName(path_);
        ThenClick(&DialogWindowHandle, c.command);
        // The dialog is left with Cancel, so the option must change at the click itself and not at
        // the import.
        ThenClick(&DialogWindowHandle, RawCancelCommand);
        RunFileCommand(CommandOpenMerge[1]);
        EXPECT_EQ(*c.option, before ? 0 : 1);
        // A second opening shows that the check box is filled from the kept option.
        bool shown = false;
        ThenTypeFileName(path_);
        ThenCheck([&] { shown = ControlValue[SlotOf(DialogWindowHandle, c.command)] != 0; });
        ThenClick(&DialogWindowHandle, RawCancelCommand);
        RunFileCommand(CommandOpenMerge[1]);
        EXPECT_EQ(shown, *c.option != 0);
    }
}

TEST_F(RawDialog, CancelAndTheCloseBoxImportNothing) {
    AddMesh("kept", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    ProjectName = "kept.qvo";
    // A copy, to compare with the list after the command.
    const std::vector<std::string> recent = RecentProject;
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        // Taken anew for each way out, so both are measured against the state just before them.
        const int steps = UndoStepCount, objects = ObjectCount;
        ThenTypeFileName(path_);
        if (closeBox)
            ThenCloseBox(&DialogWindowHandle);
        else
            ThenClick(&DialogWindowHandle, RawCancelCommand);
        // This is the command that replaces the scene, so the old objects may not be cleared
        // before the user confirms the import.
        RunFileCommand(CommandOpenMerge[0]);
        EXPECT_EQ(DialogWindowHandle, 0);
        EXPECT_EQ(UndoStepCount, steps);
        EXPECT_EQ(ObjectCount, objects);
        EXPECT_EQ(ObjectName[ObjectCount], "kept");
        EXPECT_EQ(ObjectPointCount[ObjectCount], 3);
        // The file read nothing, so it does not become the project that Save writes to.
        EXPECT_EQ(ProjectName, "kept.qvo");
        EXPECT_EQ(RecentProject, recent);
    }
}

TEST_F(RawDialog, AnOpenedFileThatIsRefusedDoesNotBecomeTheProject) {
    AddMesh("kept", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    ProjectName = "kept.qvo";
    const std::vector<std::string> recent = RecentProject;
    // The first triangle is good and the nan stands in the second, so one bad number must refuse
    // the whole file.
    const std::string bad = Write("nan.raw", "A\r\n0 0 0 1 0 0 0 1 0\r\n0 0 nan 1 0 0 0 1 0\r\n");
    ThenTypeFileName(bad);
    ThenClick(&DialogWindowHandle, RawImportCommand);
    RunFileCommand(CommandOpenMerge[0]);
    EXPECT_EQ(ObjectName[ObjectCount], "kept");
    EXPECT_EQ(ProjectName, "kept.qvo");
    EXPECT_EQ(RecentProject, recent);

    // The counterpart: a good file does change the project name and the recent list, so the checks
    // above do not hold merely because nothing ever updates them.
    ThenTypeFileName(path_);
    ThenClick(&DialogWindowHandle, RawImportCommand);
    RunFileCommand(CommandOpenMerge[0]);
    EXPECT_EQ(ObjectName[ObjectCount], "shared");
    EXPECT_EQ(ProjectName, "shared.raw");
    EXPECT_NE(RecentProject, recent);
}

// A file that holds no triangle of three corners brings no object: the user is told so, and the
// scene and the project stay as they were, whether the file is opened or merged.
TEST_F(RawDialog, AFileWithoutTrianglesSaysItHoldsNoObjects) {
    AddMesh("kept", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    ProjectName = "kept.qvo";
    const std::vector<std::string> recent = RecentProject;
    const int steps = UndoStepCount, objects = ObjectCount;
    ReadLanguageSection(143, 1, 12);
    // Copied out, because LanguageLine is shared and filled again by later section reads.
    const std::string noObjects = LanguageLine[12];
    struct Case {
        const char* what;
        std::string name, bytes;
    } cases[] = {
        {"an empty file", "empty.raw", ""},
        {"names only", "names_only.raw", ReadAll(std::string(QV_FIXTURES) + "/exchange/names_only.raw")},
        {"triangles with a corner twice", "flat.raw", ReadAll(std::string(QV_FIXTURES) + "/exchange/flat_triangles.raw")},
    };
    for (const Case& c : cases)
        for (const int which : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (which == 0 ? " opened" : " merged"));
            // Emptied for each run, so that message 1 belongs to this file; the queue counts from
            // 1.
            QueuedMessageCount = 0;
            ThenTypeFileName(Write(c.name, c.bytes));
            ThenClick(&DialogWindowHandle, RawImportCommand);
            RunFileCommand(CommandOpenMerge[which]);
            EXPECT_EQ(DialogWindowHandle, 0);
            // An ASSERT, as the next lines read message 1.
            ASSERT_EQ(QueuedMessageCount, 1);
            EXPECT_NE(QueuedMessage[1].find(c.name), std::string::npos) << QueuedMessage[1];
            EXPECT_NE(QueuedMessage[1].find(noObjects), std::string::npos) << QueuedMessage[1];
            EXPECT_EQ(UndoStepCount, steps);
            EXPECT_EQ(ObjectCount, objects);
            EXPECT_EQ(ObjectName[ObjectCount], "kept");
            EXPECT_EQ(ObjectFacetCount[ObjectCount], 1);
            EXPECT_EQ(ProjectName, "kept.qvo");
            EXPECT_EQ(RecentProject, recent);
        }
}

TEST_F(RawDialog, F1ShowsTheHelpPageAndTheDialogReopensWhereItWasLeft) {
    plat::Rect moved{};
    ThenTypeFileName(path_);
    ThenKey(plat::vk::F1);
    ThenDragCaption(&DialogWindowHandle, 37, 23);
    // The place is read from the window after the drag instead of being worked out from 37 and 23,
    // so the test holds even if the window could not move the full distance.
    ThenCheck([&] { moved = plat::GetWindowRect(DialogWindowHandle); });
    // Leaving by Cancel must keep the place as well.
    ThenClick(&DialogWindowHandle, RawCancelCommand);
    RunFileCommand(CommandOpenMerge[1]);
    EXPECT_TRUE(HelpOpened(RawImportHelpTopic)) << LastHelpPage;

    plat::Rect again{};
    ThenTypeFileName(path_);
    ThenCheck([&] { again = plat::GetWindowRect(DialogWindowHandle); });
    ThenClick(&DialogWindowHandle, RawCancelCommand);
    RunFileCommand(CommandOpenMerge[1]);
    EXPECT_EQ(again.left, moved.left);
    EXPECT_EQ(again.top, moved.top);
}

TEST_F(RawDialog, MergingIntoAFullSceneTellsSoAndClosesTheDialog) {
    while (ObjectCount < MaxObjects) AddMesh("filler", {});
    std::string importCaption;
    ThenTypeFileName(path_);
    ThenCheck([&] { importCaption = Caption(RawImportCommand); });
    ThenClick(&DialogWindowHandle, RawImportCommand);
    RunFileCommand(CommandOpenMerge[1]);
    EXPECT_EQ(importCaption, Line(8));
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_EQ(ObjectCount, MaxObjects);
    ASSERT_EQ(QueuedMessageCount, 1);
    ReadLanguageSection(137, 1, 1);
    EXPECT_NE(QueuedMessage[1].find(LanguageLine[1]), std::string::npos);
}

TEST_F(RawDialog, SaveAsWritesTheSceneAsARawFile) {
    AddMesh("Saved Mesh", {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}});
    // A file name is all that is queued: the .raw ending picks the format and no options dialog
    // has to be answered.
    ThenTypeFileName(File("saved.raw"));
    RunFileCommand(CommandSaveAs);
    EXPECT_EQ(ReadAll(File("saved.raw")), "Saved Mesh\r\n0 0 0 1 0 0 0 1 0\r\n");
}

}  // namespace
}  // namespace exchange_test
