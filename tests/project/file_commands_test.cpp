// The file commands on the program started headless: the question over a changed scene, the
// dialogs, the dispatch by extension, dropped files, and a refused open.
#include <unistd.h>
#include <filesystem>
#include <optional>

#include "../exchange/chunks_3ds.h"
#include "../shell/shell_fixture.h"
#include "merge_dialog_driver.h"
#include "model/call_record.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/sys/disk.h"
#include "platform/ui/controls_edit.h"
#include "platform/ui/dialogs_common.h"
#include "platform/ui/window.h"
#include "project/file_commands.h"
#include "project/file_dialogs.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "project_test_support.h"
#include "shell/command_ids.h"
#include "shell/main_window.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

namespace fs = std::filesystem;
using qvtest::ReadBytes;
using qvtest::WriteBytes;

// Runs the commands through the headless shell. A file command does not return while its dialog is
// open, so a test first queues its steps (Then, ThenTypeFileName) and its answers (answers_) and
// calls RunFileCommand last. boxes_ collects the texts of the message boxes, and a test reads it
// afterwards to see whether something was asked.
class FileCommandTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Process number and test name make the folder unique, so tests running side by side do
        // not share files. What an earlier run with the same number left is removed first.
        dir_ = fs::temp_directory_path() / ("qv_filecmd_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Ten empty entries, since tests read and write RecentProject by index without checking
        // its size.
        RecentProject.assign(10, "");
        SceneModified = 0;
        SceneNeedsFileName = 0;
        QueuedMessageCount = 0;  // the start-up's note on the missing settings file
        boxes_.clear();
        StandInCalls.clear();
    }
    void TearDown() override {
        ClearUndoStack();
        ShellTest::TearDown();
        fs::remove_all(dir_);
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }
    // The scene as it is, saved under the name.
    std::string SaveScene(const std::string& name) {
        // SaveSceneFile takes its target from CurrentFilePath and is called without the
        // dispatcher. The project's name and the recent list are therefore not set here: after
        // three such saves the test with dropped files still finds RecentProject[1] empty. A test
        // that needs the file as its project opens it as well.
        CurrentFilePath = File(name);
        SaveSceneFile(1);
        return File(name);
    }
    // Adds an object without points or facets at the end of the tables. Ranges are inclusive, so
    // an empty one ends one before it begins: if the previous object ends at point 8, this one
    // gets first 9 and last 8, and the next object starts at 9 again. The previous slot must
    // therefore already hold valid ends. AppendTreeRow keeps the tree in step with the object
    // count.
    int AddMesh(const std::string& name) {
        const int n = ++ObjectCount;
        ObjectFirstPoint[n] = ObjectLastPoint[n - 1] + 1;
        ObjectLastPoint[n] = ObjectFirstPoint[n] - 1;
        ObjectFirstFacet[n] = ObjectLastFacet[n - 1] + 1;
        ObjectLastFacet[n] = ObjectFirstFacet[n] - 1;
        ObjectName[n] = name;
        ObjectVisible(ObjectGroup, n) = 1;
        AppendTreeRow();
        return n;
    }
    // The next step fails the test when a file dialog opened, and closes it.
    void ThenNoDialog() {
        Then([this] {
            if (plat::ActiveCommonDialog()) {
                ADD_FAILURE() << "a file dialog opened";
                // Without the Escape the command would go on waiting in its dialog and the test
                // would not end.
                host_->Key(plat::vk::Escape, 27);
            }
        });
    }
    bool Called(const std::string& call) const {
        return std::find(StandInCalls.begin(), StandInCalls.end(), call) != StandInCalls.end();
    }
    fs::path dir_;
};

TEST_F(FileCommandTest, OpeningAModelOverAnUnchangedSceneAsksNothingAndImportsInPlace) {
    WriteBytes(File("ship.3ds"), chunks3ds::File3ds(chunks3ds::Named("Hull", chunks3ds::TriMesh())));
    AddMesh("mine");
    ThenTypeFileName(File("ship.3ds"));
    RunFileCommand(CommandOpenMerge[0]);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(ObjectName[ObjectCount], "Hull");  // replacing the scene
    // The four objects a new scene starts with, plus Hull. Had the model been merged, "mine" would
    // still count and make six.
    EXPECT_EQ(ObjectCount, 5);
    EXPECT_NE(SceneNeedsFileName, 0);
    EXPECT_EQ(ProjectName, "ship.3ds");
    // So the next Save asks for a name.
    bool asked = false;
    Then([&] {
        asked = plat::ActiveCommonDialog() != 0;
        host_->Key(plat::vk::Escape, 27);
    });
    RunFileCommand(CommandSave);
    EXPECT_TRUE(asked);
}

TEST_F(FileCommandTest, OpenOverAChangedSceneAsksAndNoKeepsTheScene) {
    AddMesh("mine");
    const std::string other = SaveScene("other.qvo");
    // The scene in memory now differs from other.qvo by this name: "changed" after No shows that
    // nothing was read, and "mine" after Yes shows that the file was.
    ObjectName[ObjectCount] = "changed";
    SceneModified = 255;
    ProjectName = "mine.qvo";
    answers_.push_back(plat::kIdNo);
    RunFileCommand(CommandOpenMerge[0]);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("'mine.qvo'"), std::string::npos) << boxes_[0];
    EXPECT_EQ(ObjectName[ObjectCount], "changed");
    // Yes goes on to the dialog and reads the file.
    answers_.push_back(plat::kIdYes);
    ThenTypeFileName(other);
    RunFileCommand(CommandOpenMerge[0]);
    EXPECT_EQ(ObjectName[ObjectCount], "mine");
    EXPECT_EQ(ProjectName, "other.qvo");
    EXPECT_EQ(SceneModified, 0);
    EXPECT_EQ(UndoStepName[UndoPosition], CommonText[78]);
}

TEST_F(FileCommandTest, MergingAProjectOverAChangedSceneAsksNothingAndShowsTheOptions) {
    AddMesh("merged mesh");
    const std::string file = SaveScene("part.qvo");
    const int objects = ObjectCount;
    SceneModified = 255;
    ThenTypeFileName(file);
    std::string title;
    Then([&] {
        // Read while the options window is open, as it is gone once the command returns. The
        // assertion below leaves just this step, not the test.
        title = plat::GetTitle(Win8Handle);
        plat::Point ok{};
        ASSERT_TRUE(qvtest::MergeControlAt(10, ok));
        host_->Click(ok.x, ok.y);
    });
    RunFileCommand(CommandOpenMerge[1]);
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    // LanguageLine is a shared buffer that a later read overwrites, so the section is loaded right
    // before the comparison.
    ReadLanguageSection(101, 1, 1);
    EXPECT_EQ(title, LanguageLine[1]);
    EXPECT_EQ(ObjectCount, objects + 1);  // the mesh; the file's singletons and sun stay out
    EXPECT_EQ(UndoStepName[UndoPosition], CommonText[43]);
    EXPECT_NE(ProjectName, "part.qvo");
}

TEST_F(FileCommandTest, AModelFileThatIsRefusedDoesNotBecomeTheProject) {
    // A 3DS file whose first chunk is cut short, and one that is no 3DS file at all.
    const std::string cut = chunks3ds::File3ds(chunks3ds::Named("Hull", chunks3ds::TriMesh())).substr(0, 20);
    for (const std::string& bytes : {cut, std::string("plain text, not a model\n")}) {
        SCOPED_TRACE(bytes.size());
        WriteBytes(File("broken.3ds"), bytes);
        AddMesh("mine");
        ProjectName = "mine.qvo";
        // Taken anew in each pass, because the second pass adds another "mine" to the scene the
        // first one left.
        const int objects = ObjectCount;
        const std::vector<std::string> recent = RecentProject;
        ThenTypeFileName(File("broken.3ds"));
        RunFileCommand(CommandOpenMerge[0]);
        EXPECT_EQ(ObjectCount, objects);
        EXPECT_EQ(ObjectName[ObjectCount], "mine");
        EXPECT_EQ(ProjectName, "mine.qvo");
        EXPECT_EQ(RecentProject, recent);
    }
}

TEST_F(FileCommandTest, A3dsFileOpensMergesAndUndoesAndSaveAsWritesOne) {
    ObjectName[1] = "my camera";  // a change of the user's, with its step
    PushUndoStep("renamed");
    const std::string start = SaveScene("start.qvo");
    const std::string model = chunks3ds::File3ds(chunks3ds::Named("Hull", chunks3ds::TriMesh()) +
                                                 chunks3ds::Named("Mast", chunks3ds::TriMesh()));
    WriteBytes(File("ship.3ds"), model);
    // Saves the scene and returns the bytes of the file, so two scenes count as equal when their
    // files match byte for byte.
    auto sceneNow = [&] { return ReadBytes(SaveScene("now.qvo")); };
    const std::string before = ReadBytes(start);
    struct Case {
        int command;
        std::size_t step;
        int objects;
    } cases[] = {{CommandOpenMerge[0], 78, 6}, {CommandOpenMerge[1], 43, 8}};
    ASSERT_EQ(ObjectCount, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const std::string was = sceneNow();
        ThenTypeFileName(File("ship.3ds"));
        RunFileCommand(c.command);
        EXPECT_TRUE(boxes_.empty());
        ASSERT_EQ(ObjectCount, c.objects);
        EXPECT_EQ(ObjectName[ObjectCount], "Mast");
        EXPECT_EQ(UndoStepName[UndoPosition], CommonText[c.step]);
        StepUndo(-1);
        // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
        EXPECT_TRUE(sceneNow() == was);
        // Undoing the open brings back the user's renamed camera. The redo then restores the
        // opened scene with its default name, so undoing the merge in the second pass finds
        // "CAMERA".
        EXPECT_EQ(ObjectName[1], c.step == 78 ? "my camera" : "CAMERA");
        StepUndo(1);
        EXPECT_EQ(ObjectName[ObjectCount], "Mast");
    }
    EXPECT_NE(before, sceneNow());

    SceneNeedsFileName = 255;
    ThenTypeFileName(File("x.3ds"));
    RunFileCommand(CommandSaveAs);
    const std::string written = ReadBytes(File("x.3ds"));
    ASSERT_GE(written.size(), 6u);
    EXPECT_EQ(written.substr(0, 2), "MM");
    // The two bytes "MM" are followed by the length of the whole file, 4 bytes from offset 2;
    // hence the minimum of 6 bytes.
    EXPECT_EQ(chunks3ds::Get32(written, 2), written.size());
    // The length 5 keeps the terminating zero in the searched text, so "Mast" must end there and
    // not be the start of a longer name.
    EXPECT_NE(written.find(std::string("Mast\0", 5)), std::string::npos);
}

TEST_F(FileCommandTest, SaveRewritesTheRecentProjectWithoutADialog) {
    // The old contents make the rewrite visible: afterwards the first 16 bytes are the signature
    // of a project file.
    WriteBytes(File("known.qvo"), "old");
    RecentProject[0] = File("known.qvo");
    ThenNoDialog();
    RunFileCommand(CommandSave);
    EXPECT_EQ(ReadBytes(File("known.qvo")).substr(0, 16), "BRVK3D-QV-BIN010");
    EXPECT_EQ(SceneModified, 0);
}

TEST_F(FileCommandTest, SavesGoByTheTextAfterTheLastDot) {
    const struct {
        const char* name;
        int command;
        const char* call;  // "" none
        const char* firstLine;  // of the file written; "" none
    } cases[] = {
        {"scene.x", CommandSaveAs, "", "xof 0302txt 0064"},
        {"group.x", CommandSaveGroup, "", "xof 0302txt 0064"},
        {"group.dxf", CommandSaveGroup, "", "  0"},  // written by the DXF export itself
        {"scene.wrl", CommandSaveAs, "", "#VRML V2.0 utf8"},
        {"notes.txt", CommandSaveAs, "", ""},
    };
    AddMesh("mine");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneNeedsFileName = 255;  // as the dispatcher leaves it before Save As and Save Group
        StandInCalls.clear();
        ThenTypeFileName(File(c.name));
        // The VRML export opens a dialog of its own, so one more step has to press Return there.
        if (std::string(c.name).ends_with(".wrl"))  // Export in its dialog
            Then([this] { host_->Key(plat::vk::Return, 13); });
        RunFileCommand(c.command);
        const std::string written = ReadBytes(File(c.name));
        // Cuts at the first carriage return. Without one, find gives npos and substr takes the
        // whole text, so for notes.txt the text read has to be empty.
        EXPECT_EQ(written.substr(0, written.find('\r')), c.firstLine);
        const std::vector<std::string> expected = *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{};
        std::vector<std::string> exports;
        // StandInCalls may hold calls of other kinds; those beginning with Export or RunVrml are
        // the ones compared.
        for (const std::string& call : StandInCalls)
            if (call.rfind("Export", 0) == 0 || call.rfind("RunVrml", 0) == 0) exports.push_back(call);
        EXPECT_EQ(exports, expected);
        EXPECT_NE(SceneNeedsFileName, 0);
    }
    EXPECT_NE(ReadBytes(File("group.dxf")).find("AC1009"), std::string::npos);
}

TEST_F(FileCommandTest, OfSeveralDroppedFilesOnlyTheFirstOpensAndATextFileChangesNothing) {
    AddMesh("first");
    const std::string a = SaveScene("a.qvo");
    // Each file holds a different last name and the scene ends up as "third", so "first"
    // afterwards can come from a.qvo alone.
    ObjectName[ObjectCount] = "second";
    const std::string b = SaveScene("b.qvo");
    ObjectName[ObjectCount] = "third";
    const std::string c = SaveScene("c.qvo");
    const plat::Point p = OnScreen(MainWindow, 300, 300);
    host_->DropFiles(p.x, p.y, {a, b, c});
    host_->RunUntilIdle();
    EXPECT_EQ(ObjectName[ObjectCount], "first");
    EXPECT_EQ(ProjectName, "a.qvo");
    EXPECT_EQ(RecentProject[0], a);
    EXPECT_EQ(DroppedFileOpened, 255);

    WriteBytes(File("notes.txt"), "hello");
    const int steps = UndoStepCount;
    host_->DropFiles(p.x, p.y, {File("notes.txt")});
    host_->RunUntilIdle();
    EXPECT_EQ(ProjectName, "a.qvo");
    EXPECT_EQ(RecentProject[0], a);
    // An empty second entry shows that neither b.qvo and c.qvo nor the text file entered the list.
    EXPECT_EQ(RecentProject[1], "");
    EXPECT_EQ(UndoStepCount, steps);
    EXPECT_EQ(ObjectName[ObjectCount], "first");
}

TEST_F(FileCommandTest, ARefusedOpenKeepsTheProjectAndSaveLeavesTheRefusedFile) {
    AddMesh("kept");
    const std::string good = SaveScene("good.qvo");
    // With DroppedFilePending set, the open command takes its path from DroppedFilePath and shows
    // no dialog. It is cleared right after, so that the next open asks for a name again.
    DroppedFilePath = good;
    DroppedFilePending = 255;
    RunFileCommand(CommandOpenMerge[0]);
    DroppedFilePending = 0;
    ASSERT_EQ(ProjectName, "good.qvo");
    // The signature is the one a saved project begins with, so the refusal has to come from what
    // follows it.
    WriteBytes(File("bad.qvo"), "BRVK3D-QV-BIN010\n\rVERSION\n\r10.05\n\rgarbage");
    ThenTypeFileName(File("bad.qvo"));
    RunFileCommand(CommandOpenMerge[0]);
    EXPECT_EQ(ProjectName, "good.qvo");
    EXPECT_EQ(RecentProject[0], good);
    EXPECT_EQ(ObjectName[ObjectCount], "kept");
    ObjectName[ObjectCount] = "edited";
    ThenNoDialog();
    RunFileCommand(CommandSave);
    EXPECT_EQ(ReadBytes(File("bad.qvo")), "BRVK3D-QV-BIN010\n\rVERSION\n\r10.05\n\rgarbage");
    EXPECT_NE(ReadBytes(good).find("edited"), std::string::npos);
}

// While it lives the test runs without the rights of the super-user, so that a folder without
// write permission refuses the program as it refuses a user (the tests may run as root).
class WithoutSuperUserRights {
public:
    // was_ is initialised before this body runs. The effective user changes while the real one
    // stays root, which is why the destructor may switch back. Under an ordinary user both bodies
    // do nothing.
    WithoutSuperUserRights() {
        if (was_ == 0) EXPECT_EQ(::seteuid(65534), 0);
    }
    ~WithoutSuperUserRights() {
        if (was_ == 0) EXPECT_EQ(::seteuid(0), 0);
    }
    // A copy would restore the rights at its own end, while the original still counts on being
    // without them.
    WithoutSuperUserRights(const WithoutSuperUserRights&) = delete;
    WithoutSuperUserRights& operator=(const WithoutSuperUserRights&) = delete;

private:
    uid_t was_ = ::geteuid();
};

TEST_F(FileCommandTest, AFailedSaveKeepsTheProjectAndNamesTheFileAndTheReason) {
    constexpr int kFileMenu = 0;
    AddMesh("mine");
    const std::string mine = SaveScene("mine.qvo");
    DroppedFilePath = mine;
    DroppedFilePending = 255;
    RunFileCommand(CommandOpenMerge[0]);
    DroppedFilePending = 0;
    ASSERT_EQ(ProjectName, "mine.qvo");
    fs::create_directories(dir_ / "locked");
    fs::permissions(dir_ / "locked", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ReadLanguageSection(143, 1, 5);  // 2: not saved; 3 no room, 4 no permission, 5 no folder
    // Copied out because LanguageLine is overwritten by later reads. Entries 0 to 5 make six, so
    // text[n] keeps the line number n.
    const std::vector<std::string> text(LanguageLine.begin(), LanguageLine.begin() + 6);
    struct Case {
        const char* what;
        int command;
        std::string path;
        bool typed;   // into the save dialog; otherwise the project's own file, saved without one
        bool asUser;  // without the super-user's rights
        bool diskFull;
        int reason;
    };
    const Case cases[] = {
        {"Save As into a folder without write permission", CommandSaveAs, File("locked/new.qvo"), true, true, false, 4},
        {"Save As onto a full disk", CommandSaveAs, File("new.qvo"), true, false, true, 3},
        {"Save into a folder that is gone", CommandSave, File("gone/mine.qvo"), false, false, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Save without a dialog writes to the first recent project, so the path in the vanished
        // folder is put there.
        if (!c.typed) RecentProject[0] = c.path;
        const std::vector<std::string> recent = RecentProject;
        const std::string title = plat::GetTitle(MainWindow);
        const std::string projectPath = ProjectFilePath;
        SceneNeedsFileName = 0;
        // The loop's start records its first undo step; the disk and the rights fail the save only.
        std::optional<WithoutSuperUserRights> user;
        Then([&] {
            boxes_.clear();
            SceneModified = 255;  // the user has changed the scene
            if (c.asUser) user.emplace();
            if (c.diskFull) plat::SetFreeDiskSpaceOverride(0);
        });
        // The order of the queued steps matters: the fault is set, the menu command runs into it,
        // and a later step lifts it before the loop is stopped.
        ThenChoose(kFileMenu, c.command);
        if (c.typed) ThenTypeFileName(c.path);
        Then([&] {
            user.reset();
            plat::ClearFreeDiskSpaceOverride();
        });
        ThenStop();
        EXPECT_EQ(RunUntilEnd(), -1);
        // Repeated for the case that the queued step did not run; resetting an empty optional does
        // nothing.
        user.reset();
        plat::ClearFreeDiskSpaceOverride();
        EXPECT_FALSE(fs::exists(c.path));
        EXPECT_EQ(ProjectName, "mine.qvo");
        EXPECT_EQ(plat::GetTitle(MainWindow), title);
        EXPECT_EQ(RecentProject, recent);
        EXPECT_EQ(ProjectFilePath, projectPath);
        EXPECT_EQ(SceneModified, 255);
        // One box is expected, with the path, the line for a failed save and the reason: for the
        // full disk text[2] and then text[3].
        EXPECT_EQ(boxes_, std::vector<std::string>{"\n" + c.path + "\n" + text[2] + "\n" + text[c.reason] + "\n"});
    }
}

// Save As with a file type chosen in "Files of type": the name offered follows the type, the
// file is written in that format, and the export leaves the project as it was (name, title,
// recent list, path, modified state), so that New still offers to save the project itself.
class SaveAsTypeTest : public FileCommandTest {
protected:
    static constexpr int kFileMenu = 0;
    // The project tour1.qvo opened, then changed by the user.
    void OpenTour() {
        AddMesh("mine");
        const std::string tour = SaveScene("tour1.qvo");
        DroppedFilePath = tour;
        DroppedFilePending = 255;
        RunFileCommand(CommandOpenMerge[0]);
        DroppedFilePending = 0;
        ASSERT_EQ(ProjectName, "tour1.qvo");
    }
    // In the open save dialog: `downs` steps down the type list, then the name typed (unless
    // empty) and Enter; the name field as it stood before Enter goes to `shown`.
    void ThenChooseType(int downs, const std::string& typed, std::string* shown) {
        // Two steps, so that the dialog has taken in the chosen type before the name field is
        // read. The steps run later than this call, hence the captures by value; the string behind
        // shown has to outlive the run.
        Then([this, downs] {
            ASSERT_NE(plat::ActiveCommonDialog(), 0) << "the save dialog is open";
            plat::SetFocus(plat::CommonDialogControl("FileType"));
            for (int k = 0; k < downs; ++k) host_->Key(plat::vk::Down);
        });
        Then([this, typed, shown] {
            const plat::WindowId name = plat::CommonDialogControl("FileName");
            plat::SetFocus(name);
            if (!typed.empty()) {
                host_->KeyWith(plat::kCtrlBit, plat::vk::KeyA);
                host_->Type(typed);
            }
            if (shown) *shown = plat::GetEditText(name);
            host_->Key(plat::vk::Return, 13);
        });
    }
};

TEST_F(SaveAsTypeTest, TheNameFollowsTheChosenTypeAndAnExportKeepsTheProject) {
    OpenTour();
    const struct {
        int downs;  // the types in the list: qvo, 3ds, wrl, dxf, raw, x
        const char* name;
        const char* begins;  // the written file's first bytes
    } cases[] = {
        {1, "tour1.3ds", "MM"}, {3, "tour1.dxf", "  0"}, {4, "tour1.raw", ""}, {5, "tour1.x", "xof 0302txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> recent = RecentProject;
        const std::string title = plat::GetTitle(MainWindow);
        const std::string projectPath = ProjectFilePath;
        std::string shown;
        Then([&] {
            boxes_.clear();
            SceneModified = 255;
        });
        ThenChoose(kFileMenu, CommandSaveAs);
        ThenChooseType(c.downs, "", &shown);
        ThenStop();
        EXPECT_EQ(RunUntilEnd(), -1);
        EXPECT_EQ(shown, c.name);
        ASSERT_TRUE(fs::exists(File(c.name)));
        // Compares as many bytes as begins has. The empty text for tour1.raw matches any content,
        // so there the existence check alone counts.
        EXPECT_EQ(ReadBytes(File(c.name)).substr(0, std::string(c.begins).size()), c.begins);
        EXPECT_TRUE(boxes_.empty()) << boxes_.front();
        EXPECT_EQ(ProjectName, "tour1.qvo");
        EXPECT_EQ(plat::GetTitle(MainWindow), title);
        EXPECT_EQ(RecentProject, recent);
        EXPECT_EQ(ProjectFilePath, projectPath);
        EXPECT_EQ(SceneModified, 255) << "the project's changes are not saved by an export";
    }
    // New asks about the project, not about the last export.
    answers_.push_back(plat::kIdCancel);
    ThenChoose(kFileMenu, CommandNew);
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_NE(boxes_.back().find("tour1.qvo"), std::string::npos) << boxes_.back();
}

TEST_F(SaveAsTypeTest, ATypedNameTakesTheChosenTypeAndAnUnknownExtensionIsNamed) {
    OpenTour();
    ReadLanguageSection(143, 1, 11);
    const std::string notSaved = LanguageLine[2], unwritable = LanguageLine[11];
    ASSERT_FALSE(unwritable.empty());
    struct Case {
        const char* typed;
        int downs;
        const char* written;  // "" none
        bool message;
    } cases[] = {
        {"tour2", 1, "tour2.3ds", false},
        {"tour3", 0, "tour3.qvo", false},
        {"notes.txt", 1, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Then([&] {
            boxes_.clear();
            SceneModified = 255;
        });
        ThenChoose(kFileMenu, CommandSaveAs);
        ThenChooseType(c.downs, File(c.typed), nullptr);
        ThenStop();
        EXPECT_EQ(RunUntilEnd(), -1);
        if (*c.written) EXPECT_TRUE(fs::exists(File(c.written)));
        EXPECT_FALSE(fs::exists(File(c.typed))) << "no file under the name as typed";
        if (c.message) {
            ASSERT_EQ(boxes_.size(), 1u);
            EXPECT_EQ(boxes_[0], "\n" + File(c.typed) + "\n" + notSaved + "\n" + unwritable + "\n");
            // The second case saved a project file, so tour3.qvo became the project; the refused
            // name after it leaves that as it is.
            EXPECT_EQ(ProjectName, "tour3.qvo");
        } else {
            EXPECT_TRUE(boxes_.empty()) << boxes_.front();
        }
    }
}

}  // namespace
