// The file dialogs and the folder chooser, driven by scripted keys and clicks: default
// extension, overwrite prompt, must-exist, write-protected files, filters, folder navigation,
// read-only switch, cancelling, and the owner's modality.
#include <filesystem>
#include <fstream>

#include "platform/sys/paths.h"
#include "platform/ui/controls_edit.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/dialogs_common.h"
#include "platform/ui/dialogs_file.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_class.h"
#include "ui_fixture.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Fixture for dialogs that block until they are closed. Input therefore has to be queued before
// the Run call or pushed from an idle handler that runs while the dialog waits. Every test works
// in its own folder with two .qvo files, one of them in a sub-folder, and a .txt file. Unless
// AnswerBoxes installs a hook, message boxes are real windows that take keys from the same queue.
class FileDialogTest : public uitest::UiTest {
protected:
    void SetUp() override {
        // Paths are compared as text later, so symbolic links in the temporary folder's own path
        // are resolved first. The seed and test name keep different tests out of one another's
        // folders.
        dir = fs::weakly_canonical(fs::temp_directory_path()) /
              ("qv_filedlg_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        Touch("scene.qvo");
        Touch("notes.txt");
        Touch("sub/inner.qvo");
        owner = MakeWindow({50, 50, 750, 550});
    }
    void TearDown() override {
        // The hook captures this, so it has to go before the fixture is destroyed.
        SetMessageBoxHook(nullptr);
        std::error_code ec;
        // Restores the rights taken by the write-protection test. In the other tests locked.qvo
        // does not exist, and the error_code overload turns that into an ignored code instead of
        // an exception.
        fs::permissions(dir / "locked.qvo", fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    // A missing parent folder is not created, which is why SetUp makes sub first.
    void Touch(const std::string& name) { std::ofstream(dir / name) << "x"; }
    std::string Program(const fs::path& p) { return ToProgramPath(p.string()); }
    FileDialogSpec SaveSpec() {
        FileDialogSpec s;
        s.owner = owner;
        s.title = "Save project";
        s.filters = {{"Quorvane  (*.qvo)", "*.qvo"}, {"Text (*.txt)", "*.txt"}};
        s.defaultExtension = "qvo";
        s.initialFolder = dir.string();
        s.flags = kFileOverwritePrompt | kFilePathMustExist | kFileNoReadOnlyReturn | kFileHideReadOnly;
        return s;
    }
    // Answers message boxes with the given results in turn and records their texts.
    void AnswerBoxes(std::vector<int> answers) {
        // answers is copied because the hook outlives this call. The number of boxes seen so far
        // picks the answer: with {No, Yes} the first box has i = 0 and gets No, the second gets
        // Yes, and a third would get OK.
        SetMessageBoxHook([this, answers](const MessageBoxSpec& s) -> std::optional<int> {
            std::size_t i = boxes.size();
            boxes.push_back(s.text);
            ownerEnabledDuringBox = IsEnabled(owner);
            return i < answers.size() ? answers[i] : kIdOk;
        });
    }
    fs::path dir;
    WindowId owner = 0;
    std::vector<std::string> boxes;
    // Starts true so that a test expecting false also fails when no box came up; each box
    // overwrites the value of the one before.
    bool ownerEnabledDuringBox = true;
};

TEST_F(FileDialogTest, SaveByKeysAddsTheDefaultExtension) {
    host.Type("new");
    host.Key(vk::Return);
    FileDialogResult r = RunSaveFileDialog(SaveSpec());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, Program(dir / "new.qvo"));
    EXPECT_EQ(r.filterIndex, 0);
    EXPECT_EQ(ActiveCommonDialog(), 0);
    EXPECT_TRUE(IsEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    // A name with an extension of its own keeps it.
    host.Type("plain.txt");
    host.Key(vk::Return);
    EXPECT_EQ(RunSaveFileDialog(SaveSpec()).path, Program(dir / "plain.txt"));
}

TEST_F(FileDialogTest, SaveAsksBeforeReplacingAnExistingFile) {
    AnswerBoxes({kIdNo, kIdYes});
    host.Type("scene");
    host.Key(vk::Return);  // asked: No keeps the dialog open
    host.Key(vk::Return);  // asked again: Yes
    FileDialogResult r = RunSaveFileDialog(SaveSpec());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, Program(dir / "scene.qvo"));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("scene.qvo"), std::string::npos);
    EXPECT_FALSE(ownerEnabledDuringBox);
}

TEST_F(FileDialogTest, OverwritePromptAnsweredByKeysInTheRealBox) {
    host.Type("scene");
    host.Key(vk::Return);
    // No hook is set here, so the box itself has to take the key. 'N' - 'A' is 13, which counts on
    // from vk::KeyA to the N key; the character goes along as the second argument.
    host.Key(vk::KeyA + 'N' - 'A', 'n');
    host.Key(vk::Escape);  // then the dialog is cancelled
    FileDialogResult r = RunSaveFileDialog(SaveSpec());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.path.empty());
    Run();  // the Esc key's release
    host.Type("scene");
    host.Key(vk::Return);
    host.Key(vk::KeyA + 'Y' - 'A', 'y');
    EXPECT_EQ(RunSaveFileDialog(SaveSpec()).path, Program(dir / "scene.qvo"));
}

TEST_F(FileDialogTest, SaveRefusesAWriteProtectedFileAndAMissingFolder) {
    Touch("locked.qvo");
    fs::permissions(dir / "locked.qvo", fs::perms::owner_read);
    // Asks for the effect rather than the user: where permission bits do not bind the account, the
    // first box would not come up. TearDown still runs after the skip.
    if (!IsWriteProtected((dir / "locked.qvo").string())) GTEST_SKIP() << "running with rights that ignore permissions";
    AnswerBoxes({});
    host.Type("locked");
    host.Key(vk::Return);
    host.KeyWith(kCtrlBit, vk::KeyA);
    host.Type("nofolder/x");
    host.Key(vk::Return);
    host.KeyWith(kCtrlBit, vk::KeyA);
    host.Type("fine");
    host.Key(vk::Return);
    FileDialogResult r = RunSaveFileDialog(SaveSpec());
    EXPECT_EQ(r.path, Program(dir / "fine.qvo"));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("write-protected"), std::string::npos);
    EXPECT_NE(boxes[1].find("does not exist"), std::string::npos);
    // The messages name the places as this system writes them.
    EXPECT_NE(boxes[0].find((dir / "locked.qvo").string()), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find((dir / "nofolder").string()), std::string::npos) << boxes[1];
}

TEST_F(FileDialogTest, OpenNeedsAnExistingFileAndTakesOneByDoubleClick) {
    AnswerBoxes({});
    FileDialogSpec s = SaveSpec();
    s.flags = kFileMustExist | kFileHideReadOnly;
    s.fileName = Program(dir / "start.qvo");
    // Runs again on each idle turn until the Files control exists, then removes itself so the
    // script is played once. Capturing locals by reference works because the modal call returns
    // before they go out of scope.
    host.SetIdleHandler([&] {
        WindowId files = CommonDialogControl("Files");
        if (!files) return;
        host.SetIdleHandler(nullptr);
        ASSERT_EQ(ListCount(files), 1);  // only the *.qvo file, the sub-folder is in the tree
        EXPECT_EQ(ListItem(files, 0), "scene.qvo");
        EXPECT_EQ(GetEditText(CommonDialogControl("FileName")), "start.qvo");
        EXPECT_FALSE(IsEnabled(owner));
        host.Key(vk::Return);  // start.qvo does not exist
        // The row's rectangle is in the list's client coordinates while clicks use the screen's.
        // Two clicks on one point make the double click, which is handled after the Return above
        // and its message box.
        Rect r = ListItemRect(files, 0);
        Point p = ClientToScreen(files, Point{r.left + 4, r.top + 3});
        host.Click(p.x, p.y);
        host.Click(p.x, p.y);
    });
    FileDialogResult r = RunOpenFileDialog(s);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, Program(dir / "scene.qvo"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("File not found"), std::string::npos);
}

// Names are UTF-8 as on disk: typed letters beyond ASCII reach the file of that name, and a name
// picked from the list opens as listed, leading blank included.
TEST_F(FileDialogTest, TypedNamesBeyondAsciiAndListedNamesOpenTheirFiles) {
    Touch("caf\u00E9.qvo");
    Touch(" lead.qvo");
    AnswerBoxes({});
    FileDialogSpec open = SaveSpec();
    open.flags = kFileMustExist | kFileHideReadOnly;
    host.Type("caf\u00E9");
    host.Key(vk::Return);
    FileDialogResult r = RunOpenFileDialog(open);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, Program(dir / "caf\u00E9.qvo"));

    host.Type("Gr\u00F6\u00DFe2");
    host.Key(vk::Return);
    r = RunSaveFileDialog(SaveSpec());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, Program(dir / "Gr\u00F6\u00DFe2.qvo"));

    host.SetIdleHandler([&] {
        WindowId files = CommonDialogControl("Files");
        if (!files) return;
        host.SetIdleHandler(nullptr);
        const int i = ListFind(files, " lead.qvo");
        ASSERT_GE(i, 0);
        Rect item = ListItemRect(files, i);
        Point p = ClientToScreen(files, Point{item.left + 4, item.top + 3});
        host.Click(p.x, p.y);
        host.Click(p.x, p.y);
        // If the double click failed to close the dialog, the next idle turn cancels it, so the
        // test ends with r.ok false instead of waiting forever.
        host.SetIdleHandler([&] { host.Key(vk::Escape); });  // the dialog stayed open: give up
    });
    r = RunOpenFileDialog(open);
    // After a successful double click the Escape handler is still installed and would press the
    // key at a later idle turn.
    host.SetIdleHandler(nullptr);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, Program(dir / " lead.qvo"));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(FileDialogTest, FilterFolderNavigationAndReadOnlySwitch) {
    FileDialogSpec s = SaveSpec();
    // Leaving out kFileHideReadOnly keeps the read-only box in the dialog, which the two Tabs
    // further down count on.
    s.flags = kFileMustExist;
    host.SetIdleHandler([&] {
        WindowId files = CommonDialogControl("Files");
        if (!files) return;
        host.SetIdleHandler(nullptr);
        // Second filter chosen from the type list by keys.
        SetFocus(CommonDialogControl("FileType"));
        host.Key(vk::Down);
        // A second idle turn means the Down key has been processed and the list refilled. files is
        // copied because it is a local of the outer handler, which has returned by then.
        host.SetIdleHandler([&, files] {
            host.SetIdleHandler(nullptr);
            EXPECT_EQ(ListCount(files), 1);
            EXPECT_EQ(ListItem(files, 0), "notes.txt");
            SetFocus(CommonDialogControl("FileName"));
            host.Type("sub");
            host.Key(vk::Return);  // a folder: go there
            // No Ctrl+A is sent here or before "inner": after a folder or a pattern the dialog is
            // expected to let new typing replace the old text.
            host.Type("*.qvo");
            host.Key(vk::Return);  // a pattern: it filters
            host.Type("inner");
            host.Key(vk::Tab);
            host.Key(vk::Tab);
            host.Key(vk::Space);   // the read-only box after the file type list
            host.Key(vk::Return);
        });
    });
    FileDialogResult r = RunOpenFileDialog(s);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, Program(dir / "sub" / "inner.qvo"));
    // The typed *.qvo pattern changed the listing but not the chosen file type, so the index is
    // still that of *.txt.
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_TRUE(r.readOnly);
}

TEST_F(FileDialogTest, CancelByCloseBoxAndClickOnTheOwnerIsIgnored) {
    int ownerClicks = 0;
    Bind(owner, EventKind::MouseDown, [&](Event&) { ++ownerClicks; });
    host.SetIdleHandler([&] {
        WindowId d = ActiveCommonDialog();
        if (!d) return;
        host.SetIdleHandler(nullptr);
        Point o = At(owner, 5, 5);
        host.Click(o.x, o.y);
        Event e;
        e.kind = EventKind::Close;
        PostEvent(d, e);
    });
    FileDialogResult r = RunSaveFileDialog(SaveSpec());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(ownerClicks, 0);
    EXPECT_TRUE(IsEnabled(owner));
}

TEST_F(FileDialogTest, FolderChooserWalksTheTreeAndReturnsTheFolderWithABackslash) {
    std::string shown;
    host.SetIdleHandler([&] {
        WindowId tree = CommonDialogControl("Folders");
        if (!tree) return;
        host.SetIdleHandler(nullptr);
        // Tree rows are indented with blanks, two per level. The selected row is the start folder,
        // so its child is found by its own indent plus two: four blanks in front of the folder
        // mean searching for six blanks and "sub".
        int sub = ListFind(tree, std::string(ListItem(tree, GetListIndex(tree)).find_first_not_of(' ') + 2, ' ') + "sub");
        ASSERT_GE(sub, 0);
        Rect r = ListItemRect(tree, sub);
        Point p = ClientToScreen(tree, Point{r.left + 4, r.top + 3});
        host.Click(p.x, p.y);
        host.SetIdleHandler([&] {
            shown = GetEditText(CommonDialogControl("Path"));
            host.SetIdleHandler(nullptr);
            host.Key(vk::Return);
        });
    });
    std::string got = RunFolderDialog(owner, "Folder", Program(dir));
    EXPECT_EQ(shown, (dir / "sub").string());  // the folder field shows the path as this system writes it
    EXPECT_EQ(got, Program(dir / "sub") + "\\");
    host.Key(vk::Escape);
    EXPECT_EQ(RunFolderDialog(owner, "Folder", Program(dir)), "");
}

TEST_F(FileDialogTest, BackspaceInTheFileListGoesUpOneFolder) {
    FileDialogSpec s = SaveSpec();
    // The folder in fileName wins over initialFolder, as the first listing shows inner.qvo.
    s.fileName = Program(dir / "sub" / "x.qvo");
    host.SetIdleHandler([&] {
        WindowId files = CommonDialogControl("Files");
        if (!files) return;
        host.SetIdleHandler(nullptr);
        EXPECT_EQ(ListItem(files, 0), "inner.qvo");
        // Backspace in the name field would just delete a character, so the list needs the focus
        // first.
        SetFocus(files);
        host.Key(vk::Back);
        host.SetIdleHandler([&, files] {
            host.SetIdleHandler(nullptr);
            EXPECT_EQ(ListItem(files, 0), "scene.qvo");
            host.Key(vk::Down);  // the first file goes into the name field
            host.Key(vk::Return);
        });
    });
    AnswerBoxes({kIdYes});
    FileDialogResult r = RunSaveFileDialog(s);
    EXPECT_EQ(r.path, Program(dir / "scene.qvo"));
    EXPECT_EQ(boxes.size(), 1u);  // replacing it was asked
}

}  // namespace
