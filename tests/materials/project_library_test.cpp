// The project library driven as a user drives it in the headless program: opened from the File
// menu, projects opened by double-click, opening over unsaved changes, merging, saving into the
// library and deleting.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../shell/dialog_fixture.h"
#include "desk/command_ids.h"
#include "desk/dialog_windows.h"
#include "materials/library_browser.h"
#include "materials/library_settings.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "shell/menu_commands.h"
#include "tools/tool_services.h"
#include "ui/char_measures.h"
#include "ui/control_tables.h"
#include "ui/messages.h"
#include "ui/ui_palette.h"
#include "viewport/viewport_settings.h"

namespace {

namespace fs = std::filesystem;

// Drives the project library dialog with queued user actions and checks what it leaves in the
// scene, the library folder and the dialog globals. A test puts project files into the folder,
// queues clicks, keys and checks, and then starts the menu command or the program's loop, which
// plays the queue while the dialog is open. Checks copy grid and window state into locals at that
// moment, and the expectations on them follow once the dialog has closed. Answers to message boxes
// are queued before the dialog starts.
constexpr int Open = 5, Merge = 6, SaveScene = 7, Delete = 9, Close = 99;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// An existing file is truncated, and the stream closes on return, so the bytes are on disk before
// the library lists the folder.
void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}
// The fixture project of one object named "bent".
std::string BentColumn() { return Bytes(fs::path(QV_FIXTURES) / "project" / "bent_column.qvo"); }

// Object numbers start at 1, so slot 0 is left out; an empty scene gives false.
bool HasObjectNamed(const std::string& name) {
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectName[n] == name) return true;
    return false;
}

class ProjectLibraryTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        lib_ = programDir_ / "projlib";
        fs::create_directories(lib_);
        // These globals outlive a test, so folder, subfolder, first row and selection are all put
        // back to a known start.
        ProjectLibraryRoot = lib_.string() + "/";
        ProjectLibrarySubfolder.clear();
        LibraryFolders(0, ProjectLibrary) = ProjectLibraryRoot;
        ProjectLibraryFolderCount = 1;
        ProjectGrid.TopRow = 0;
        ProjectGrid.SelectedItem = 1;
        SceneChanged = ToolStateDirty = 0;
        QueuedMessageCount = 0;  // the start-up's word on the missing settings file
    }
    // Runs the steps in the project library, then closes it with its button.
    void Run(const std::function<void()>& steps) {
        // This call just queues the steps. They run inside RunMenuCommand, so the Close click must
        // be queued before it or the dialog would stay open.
        steps();
        ThenClick(&DialogWindowHandle, Close);
        RunMenuCommand(CommandProjectLibrary);
    }
    // A click (or double-click) on the thumbnail of item i of the first screen.
    void ThenClickItem(int item, bool twice = false) {
        Then([this, item, twice] {
            const ThumbnailGrid& g = ProjectGrid;
            // Worked out when the step runs, because the grid's measures belong to the open
            // dialog. With three columns and TopRow 0, item 5 has place 4: column 1, row 1. An
            // item above the top row would give a negative place.
            const int place = item - 1 - g.TopRow * g.Columns;
            const int x = 10 + (place % g.Columns) * (g.ThumbWidth + 10) + 20;
            const int y = 5 + (place / g.Columns) * (g.ThumbHeight + CharHeight + 7) + 20;
            const plat::Point p = plat::ClientToScreen(ProjectGrid.FrameWindow, {x, y});
            host_->Click(p.x, p.y);
            if (twice) host_->Click(p.x, p.y);
            host_->MouseMove(0, 0);
        });
    }
    fs::path lib_;
};

TEST_F(ProjectLibraryTest, OpensFromTheFileMenuAndADoubleClickOpensAProjectWithTheWindowStayingOpen) {
    Put(lib_ / "bent_column.qvo", BentColumn());
    bool openAfter = false, bentAfter = false, enabled = false, help = false;
    int shadowPixel = -1;
    ThenChoose(0, CommandProjectLibrary);
    // An empty atlas gives -1, which cannot equal a colour value, so a grid without pixels fails
    // the test.
    ThenCheck([&] {
        enabled = ControlEnabled[SlotOf(DialogWindowHandle, Open)] != 0;
        // The fixture keeps no thumbnail: its cell shows the shadow colour.
        shadowPixel = ProjectGrid.AtlasPixels.empty() ? -1 : ProjectGrid.AtlasPixels[0];
    });
    ThenKey(plat::vk::F1);
    ThenClickItem(1, true);
    ThenCheck([&] {
        help = HelpOpened(6);
        openAfter = DialogWindowHandle != 0 && Win4DialogId == OwnerProjectLibrary;
        bentAfter = HasObjectNamed("bent");
    });
    ThenClick(&DialogWindowHandle, Close);
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(help) << "F1 opens help topic 6";
    EXPECT_EQ(shadowPixel, UiShadowRgb.r);
    EXPECT_TRUE(bentAfter) << "the scene holds the project's object";
    EXPECT_TRUE(openAfter) << "the library stays open";
    EXPECT_EQ(Win4DialogId, 0);
    EXPECT_EQ(ProjectLibraryOpen, 0);
    EXPECT_EQ(SuppressViewOverlay, 0);
}

TEST_F(ProjectLibraryTest, OpeningOverUnsavedChangesAsksAndNoLeavesSceneAndLibraryAsTheyWere) {
    Put(lib_ / "a.qvo", BentColumn());
    Put(lib_ / "b.qvo", BentColumn());
    // The unsaved change is what brings up the question; the queued No then has to stop the
    // opening.
    SceneModified = 1;
    const int objects = ObjectCount;
    answers_.push_back(plat::kIdNo);
    int selected = 0, items = 0;
    bool open = false;
    Run([&] {
        // Item 2 is chosen because SetUp selects item 1: a selection that was reset would show.
        ThenClickItem(2);
        ThenClick(&DialogWindowHandle, Open);
        ThenCheck([&] {
            selected = ProjectGrid.SelectedItem;
            items = ProjectGrid.ItemCount;
            open = Win4DialogId == OwnerProjectLibrary;
        });
    });
    EXPECT_EQ(boxes_.size(), 1u) << "the question";
    EXPECT_EQ(ObjectCount, objects);
    EXPECT_FALSE(HasObjectNamed("bent"));
    EXPECT_EQ(SceneModified, 1);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(items, 2);
    EXPECT_TRUE(open);
}

// The current tool takes up the new scene only after a project came in: once, at closing.
TEST_F(ProjectLibraryTest, MergingThenClosingSetsTheToolFlagsOnlyThen) {
    Put(lib_ / "bent_column.qvo", BentColumn());
    // A run without steps is the control: opening and closing alone must leave both flags at 0.
    Run([] {});
    EXPECT_EQ(SceneChanged, 0);
    EXPECT_EQ(ToolStateDirty, 0);
    Run([&] {
        ThenClick(&DialogWindowHandle, Merge);
        ThenClick(&Win8Handle, 10);                            // the merge options' OK
        // Clearing here, after the merge and before the queued Close, means that a 1 found later
        // was set by the closing.
        ThenCheck([] { SceneChanged = ToolStateDirty = 0; });  // what the merge itself set
    });
    EXPECT_TRUE(HasObjectNamed("bent"));
    EXPECT_EQ(SceneChanged, 1);
    EXPECT_EQ(ToolStateDirty, 1);
    EXPECT_EQ(SuppressViewOverlay, 0);
}

TEST_F(ProjectLibraryTest, DeleteAnsweredNoKeepsTheFileAndYesKeepsTheSelectionInTheList) {
    Put(lib_ / "a.qvo", BentColumn());
    struct Step {
        int answer;
        std::vector<std::string> left;
        int selected;
    } const steps[] = {
        {plat::kIdNo, {"a.qvo"}, 1},
        {plat::kIdYes, {}, 1},
    };
    // The order matters: No leaves a.qvo in place for the second round to delete. The selection
    // stays 1 even when the list is empty.
    for (const Step& s : steps) {
        answers_.push_back(s.answer);
        boxes_.clear();
        int selected = 0;
        Run([&] {
            ThenClick(&DialogWindowHandle, Delete);
            ThenCheck([&] { selected = ProjectGrid.SelectedItem; });
        });
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(lib_)) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, s.left);
        EXPECT_EQ(selected, s.selected);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_NE(boxes_[0].find("a.qvo"), std::string::npos) << boxes_[0];
    }
}

TEST_F(ProjectLibraryTest, SavingOverAnExistingNameSelectsItInTheLastVisibleRow) {
    // The files are p100 to p124, so p123 is the 24th item. Their content is a bare "x", which the
    // save must replace.
    for (int i = 0; i < 25; ++i) Put(lib_ / ("p" + std::to_string(100 + i) + ".qvo"), "x");
    const int rows = ProjectGrid.VisibleRows;
    int selected = 0, top = -1;
    answers_.push_back(plat::kIdYes);  // replace the file that is there
    Run([&] {
        // The file dialog's answer is set for this one save and withdrawn in the step after it.
        Then([this] { fileDialogAnswer_ = (lib_ / "P123.qvo").string(); });
        ThenClick(&DialogWindowHandle, SaveScene);
        Then([this] { fileDialogAnswer_.reset(); });
        ThenCheck([&] {
            selected = ProjectGrid.SelectedItem;
            top = ProjectGrid.TopRow;
        });
    });
    EXPECT_EQ(selected, 24);
    // With three columns item 24 has row index 23 / 3 = 7, the eighth row. If 3 rows are visible,
    // TopRow must be 5, which shows the sixth to the eighth.
    EXPECT_EQ(top, 8 - rows) << "item 24 lies in row 8: the last visible row";
    // A result of 0 from rfind at position 0 means the file starts with this signature, so the "x"
    // was overwritten although the name was typed with a capital P.
    EXPECT_EQ(Bytes(lib_ / "p123.qvo").rfind("BRVK3D-QV-BIN010", 0), 0u);
    EXPECT_EQ(std::count_if(boxes_.begin(), boxes_.end(),
                            [](const std::string& b) { return b.find("already exists") != std::string::npos; }),
              1)
        << "the dialog asked before replacing";
}

}  // namespace
