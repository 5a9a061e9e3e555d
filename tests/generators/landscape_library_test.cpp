// The landscape editor's library column driven the way a user works it, from the menu command
// through the editor's loop: the listing with its thumbnails, the hit test and scrolling of the
// grid, the root folders with their recent list and the settings file, and Save, Load and
// Delete. The fixture folders hold landscape files made by the landscape file writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../shell/dialog_fixture.h"
#include "desk/command_ids.h"
#include "generators/landscape_editor.h"
#include "generators/landscape_file.h"
#include "generators/landscape_library.h"
#include "generators/landscape_state.h"
#include "generators/landscape_undo.h"
#include "materials/library_browser.h"
#include "materials/library_settings.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "project/line_layer.h"
#include "shell/menu_commands.h"
#include "ui/char_measures.h"
#include "ui/control_tables.h"

namespace {

namespace fs = std::filesystem;

// Each Then… helper queues a step that runs inside the editor's own loop while Open is under way.
// A test therefore queues its whole session first, then calls Open. Whatever lives only as long as
// the window has to be copied out by a step, and the plain state is checked after Open returns.
class LandscapeLibraryTest : public shell_test::ShellDialogTest {
protected:
    // The base SetUp has to come first, because the library folder is laid out under its
    // programDir_.
    void SetUp() override {
        ShellDialogTest::SetUp();
        // CharHeight is a global that other suites share, so the old value is kept for TearDown.
        // The click positions in the tests below are worked out from the value set here.
        savedCharHeight_ = CharHeight;
        CharHeight = 16;  // a row of cells is 80 + 16 + 7 = 103 pixels high
        SetLandscapeStartValues();
        LandscapeGenerated = 0;
        LandscapePage = 0;
        DeleteLandscapeUndoFiles();
        lib_ = programDir_ / "Landscape Lib";
        fs::create_directories(lib_);
        LandscapeLibraryFolder = lib_.string() + "/";
        LandscapeLibrarySubfolder.clear();
        CurrentLandscapeName.clear();
        // Entry 0 is the newest recent root. The count set next has to agree with the entries
        // filled in, so the list starts out holding just the current root.
        LibraryFolders(0, LandscapeLibrary) = LandscapeLibraryFolder;
        LandscapeLibraryFolderCount = 1;
        // The grid state is global too. Without this reset a test could start with the scroll
        // position and selection that the one before it left behind.
        LandscapeGrid.TopRow = 0;
        LandscapeGrid.SelectedItem = 1;
    }
    void TearDown() override {
        fileDialogAnswer_.reset();
        DeleteLandscapeUndoFiles();
        CharHeight = savedCharHeight_;
        ShellDialogTest::TearDown();
    }

    // A 25 x 25 landscape whose picture, and so its thumbnail, is grey `shade`, written by the
    // landscape file writer; its width tells the files apart after a load.
    static void WriteLandscape(const fs::path& path, int shade, double width = 1000) {
        // Lets a test name a file in a folder that does not exist yet, or one it has just removed.
        fs::create_directories(path.parent_path());
        SetLandscapeStartValues();
        LandscapeResolution = 25;
        LandscapeWidth = LandscapeDepth = width;
        ResizeLandscapeGrid();
        // Three bytes per grid point, all of the same value, so the shade survives whatever
        // scaling turns the picture into a thumbnail.
        LandscapeImage.assign(static_cast<std::size_t>(LandscapeGridX) * LandscapeGridZ * 3,
                              static_cast<std::uint8_t>(shade));
        // The writer takes its target from this global and reports success through its argument.
        CurrentFilePath = path.string();
        bool written = false;
        SaveLandscapeFile(written);
        // A failed ASSERT leaves just this helper, not the test that called it; the test is still
        // marked as failed and runs on.
        ASSERT_TRUE(written && fs::exists(path)) << path;
        // Puts the start width back, so a width such as 1008 seen later can only come from loading
        // a file, not from having written it.
        SetLandscapeStartValues();
        LandscapeImage.clear();
    }
    // Files "f01.qvf" .. with shades 10, 20, ... and widths 1001, 1002, ...
    void Landscapes(int n, const fs::path& folder) {
        // The two-digit number keeps name order equal to file order, so file i is item i in the
        // grid. The shade is stored in a byte, so 25 files (shade 250) is the limit before it
        // wraps.
        for (int i = 1; i <= n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%02d.qvf", i);
            WriteLandscape(folder / name, 10 * i, 1000 + i);
        }
    }
    void Landscapes(int n) { Landscapes(n, lib_); }
    static std::string FileBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Opens the editor from the menu, plays the steps queued before and closes it with Esc.
    void Open() {
        // Queued last, so Esc reaches the editor after the steps of the test have run. A step
        // queued after Open has started this way would come too late.
        ThenKey(plat::vk::Escape, 27);
        RunMenuCommand(CommandLandscape);
    }
    static plat::WindowId Frame() { return dFracThumbFrame; }
    void ThenFrameClick(int x, int y, bool twice = false) {
        // The frame does not exist while the steps are being queued, so its client coordinates are
        // turned into screen coordinates when the step runs.
        Then([this, x, y, twice] {
            const plat::Point p = plat::ClientToScreen(Frame(), {x, y});
            host_->Click(p.x, p.y);
            if (twice) host_->Click(p.x, p.y);
            host_->MouseMove(0, 0);
        });
    }
    void ThenWheel(int delta) {
        Then([this, delta] {
            const plat::Point p = plat::ClientToScreen(Frame(), {50, 50});
            host_->Wheel(delta, p.x, p.y);
            host_->MouseMove(0, 0);
        });
    }
    void ThenCommand(int command) {
        Then([this, command] {
            // The slot of a command's control is looked up when the step runs, since the controls
            // are made when the editor opens.
            ClickSlot(LandscapeControl(command));
            host_->MouseMove(0, 0);
        });
    }
    static bool Enabled(int command) { return ControlEnabled[LandscapeControl(command)] != 0; }
    // The atlas is freed with the window: a copy taken while the editor is open.
    void ThenKeepAtlas() {
        Then([this] { atlas_ = LandscapeGrid.AtlasPixels; });
    }
    // The red of pixel (x, y) of atlas cell n (1-based) in the copy; -1 outside it.
    int CellRed(int n, int x = 40, int y = 40) const {
        // The atlas is ten cells of 80 pixels wide, with three bytes per pixel. Cell 13 is in cell
        // row 1, column 2, so its pixel (40, 40) starts at ((80 + 40) * 800 + 160 + 40) * 3 =
        // 288600.
        const std::size_t at = ((static_cast<std::size_t>((n - 1) / 10) * 80 + y) * 800 +
                                static_cast<std::size_t>((n - 1) % 10) * 80 + x) *
                               3;
        // A cell beyond the copied atlas gives -1, which matches no shade and is not black either,
        // so a missing cell fails the checks.
        return at < atlas_.size() ? atlas_[at] : -1;
    }
    int CellShade(int n) const { return CellRed(n); }
    // The recent roots as the settings file holds them under ">LSCVBPATHS".
    std::vector<std::string> SettingsRoots() const {
        const std::string bytes = SettingsBytes();
        std::vector<std::string> lines;
        // Cuts the file at each "\n\r", in that byte order. A last piece without a separator is
        // kept as a line, and setting `at` to the size then ends the loop.
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t end = bytes.find("\n\r", at);
            lines.push_back(bytes.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? bytes.size() : end + 2;
        }
        // The key line is followed by a line with the count and then one root per line. A missing
        // key, or a key with nothing after it, gives an empty list.
        const auto key = std::find(lines.begin(), lines.end(), ">LSCVBPATHS");
        if (key == lines.end() || key + 1 == lines.end()) return {};
        const int count = std::stoi(*(key + 1));
        // The stored count is capped by the lines that are left, so a count that is too large
        // cannot run past the end.
        return {key + 2, key + 2 + std::min<long>(count, lines.end() - key - 2)};
    }

    fs::path lib_;
    int savedCharHeight_ = 0;
    std::vector<std::uint8_t> atlas_;
};

// The grid shows four rows of three. Twelve files fill it exactly; the thirteenth opens a fifth
// row, so the bar appears and the first row can go up to 5 - 4 = 1.
TEST_F(LandscapeLibraryTest, ListingSortsLowerCaseNamesAndShowsTheBarFromThirteenFiles) {
    struct Case {
        int files;
        bool bar;
        int barTop;  // the largest first row the bar reaches
    } const cases[] = {{12, false, 0}, {13, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        // Clears the files of the previous case; the writer makes the folder again.
        fs::remove_all(lib_);
        Landscapes(c.files);
        bool shown = false, load = false, del = false;
        int top = -1;
        Then([&] {
            const plat::WindowId bar = dFracThumbScroll;
            shown = plat::IsVisible(bar);
            // A scroll bar's thumb covers one page, so the largest position it reaches is max -
            // page + 1, not max.
            top = plat::GetScrollMax(bar) - plat::GetScrollLargeChange(bar) + 1;
            load = Enabled(85);
            del = Enabled(86);
        });
        ThenKeepAtlas();
        Open();
        EXPECT_EQ(LandscapeGrid.ItemCount, c.files);
        EXPECT_EQ(shown, c.bar);
        if (c.bar) {
            EXPECT_EQ(top, c.barTop);
        }
        EXPECT_TRUE(load && del);
        // Thumbnail n lies in atlas cell ((n - 1) mod 10, (n - 1) div 10).
        EXPECT_EQ(atlas_.size(), static_cast<std::size_t>(800 * (c.files / 10 + 1) * 80 * 3));
        for (int n = 1; n <= c.files; ++n) EXPECT_EQ(CellShade(n), 10 * n) << "file " << n;
    }
    // Sorted by raw bytes, "HILL" would come before "a" and "b". In lower case it comes last,
    // which makes it item 3. The text file must not be listed.
    fs::remove_all(lib_);
    WriteLandscape(lib_ / "b.qvf", 50);
    WriteLandscape(lib_ / "HILL.QVF", 60);
    WriteLandscape(lib_ / "a.qvf", 70);
    std::ofstream(lib_ / "notes.txt") << "x";
    ThenKeepAtlas();
    Open();
    EXPECT_EQ(LibraryFileList, (std::vector<std::string>{"a", "b", "hill"}));
    EXPECT_EQ(CellShade(3), 60) << "the upper-case file's thumbnail is found";
}

TEST_F(LandscapeLibraryTest, FilesWithoutAWholeThumbnailAreListedWithABlackCell) {
    WriteLandscape(lib_ / "a_good.qvf", 200);
    const std::string good = FileBytes(lib_ / "a_good.qvf");
    const std::size_t thumb = good.find(">THUMBNAIL_RGB");
    ASSERT_NE(thumb, std::string::npos);
    // Everything before the thumbnail tag comes from a real file, so the files built on it differ
    // from a good one just in what follows.
    const std::string head = good.substr(0, thumb);
    // The bad files use byte 0xC8, the same 200 as the good file, so any pixel wrongly taken from
    // them would show up as lit. This one is complete but 40 x 40 instead of 80 x 80.
    std::string small = head + ">THUMBNAIL_RGB\n\r40;40\n\r" + std::string(40 * 40 * 3, '\xC8') + ">EOF\n\r";
    struct Case {
        const char* name;
        std::string bytes;
    } const cases[] = {
        {"b_small.qvf", small},
        {"c_cut.qvf", good.substr(0, thumb + 40 + 80 * 80)},  // ends inside the pixels
        {"d_other.qvf", "BRVK3D-QV-MATERIAL\n\r>THUMBNAIL_RGB\n\r80;80\n\r" + std::string(80 * 80 * 3, '\xC8')},
        {"e_noend.qvf", head + ">WIDTH\n\r500\n\r"},  // neither thumbnail nor ">EOF"
        {"f_empty.qvf", ""},
    };
    // The first letters of the names fix the order: the good file is item 1 and cases[k] is item k
    // + 2.
    for (const Case& c : cases) WriteBytes(lib_ / c.name, c.bytes);
    ThenKeepAtlas();
    Open();
    ASSERT_EQ(LandscapeGrid.ItemCount, 6);
    EXPECT_EQ(CellShade(1), 200);
    // Each of the 6400 pixels is looked at, so a thumbnail copied in part fails as well.
    for (int n = 2; n <= 6; ++n) {
        SCOPED_TRACE(cases[n - 2].name);
        int lit = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) lit += CellRed(n, x, y) != 0;
        EXPECT_EQ(lit, 0);
    }
    // Loading the file of another kind leaves the landscape as it was.
    const double width = LandscapeWidth;
    ThenFrameClick(10 + 40, 5 + 103 + 40);  // item 4, "d_other"
    ThenCommand(85);
    Open();
    EXPECT_EQ(LandscapeGrid.SelectedItem, 4);
    EXPECT_EQ(LandscapeWidth, width);
}

TEST_F(LandscapeLibraryTest, AFolderBesideAFileOfTheSameNameInAnotherCaseIsTheOneRead) {
    const fs::path root = programDir_ / "Terrain";
    // The two names can exist side by side only where the file system tells upper and lower case
    // apart.
    std::ofstream(programDir_ / "terrain") << "not the folder";
    WriteLandscape(root / "f01.qvf", 90);
    LandscapeLibraryFolder = root.string() + "/";
    // Boxes from opening the editor are dropped first, so the count of one below is the delete
    // question alone. The atlas is copied before the delete, while the thumbnail is still there.
    Then([this] {
        boxes_.clear();
        answers_ = {plat::kIdYes};
    });
    ThenKeepAtlas();
    ThenCommand(86);
    Open();
    EXPECT_EQ(CellShade(1), 90);
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_FALSE(fs::exists(root / "f01.qvf"));
}

TEST_F(LandscapeLibraryTest, AMissingRootListsNothingAndDisablesLoadAndDelete) {
    // These two files lie in the usual root and must not turn up when the current root is missing.
    Landscapes(2);
    LandscapeLibraryFolder = (programDir_ / "gone").string() + "/";
    std::vector<std::string> entries;
    // Both start as true, so the test also fails if the step that reads them does not run.
    bool load = true, del = true;
    Then([&] {
        for (int i = 0; i < plat::ListCount(ComboLandscapeVBpath); ++i)
            entries.push_back(plat::ListItem(ComboLandscapeVBpath, i));
        load = Enabled(85);
        del = Enabled(86);
    });
    Open();
    EXPECT_EQ(LandscapeGrid.ItemCount, 0);
    EXPECT_EQ(entries, (std::vector<std::string>{"/"}));
    EXPECT_FALSE(load);
    EXPECT_FALSE(del);
}

TEST_F(LandscapeLibraryTest, ClicksMissTheGapsAndADoubleClickLoadsTheFileDrawnThere) {
    Landscapes(15);  // five rows: the grid scrolls by one
    // Columns start every 90 pixels from x = 10 and rows every 103 from y = 5. Counted from a
    // row's start, the cases put offsets 1 and 98 inside the cell and 0, 99 and 102 outside it.
    struct Case {
        const char* what;
        int x, y;
        int selected;  // 0: the selection stays
    } const cases[] = {
        {"first thumbnail", 10 + 5, 5 + 5, 1},
        {"in the gap left of the first cell", 5, 5 + 40, 0},
        {"in the gap left of the second cell", 90 + 5, 5 + 40, 0},
        {"third column", 190 + 10, 5 + 40, 3},
        {"last row of the caption", 100 + 10, 5 + 98, 2},
        {"the 4 rows before the next row", 10 + 10, 5 + 99, 0},
        {"the last of those rows", 10 + 10, 5 + 102, 0},
        {"first pixel row of the next row", 100 + 10, 5 + 103 + 1, 5},
        {"above the first row", 100 + 10, 5, 0},
    };
    std::vector<int> got;
    for (const Case& c : cases) {
        // No case aims at item 15, so finding it still selected means that the click hit nothing.
        Then([] { LandscapeGrid.SelectedItem = 15; });
        ThenFrameClick(c.x, c.y);
        Then([&got] { got.push_back(LandscapeGrid.SelectedItem); });
    }
    int wheelDown = -1, topAfterLoad = -1, singleClick = -1;
    // Five rows with four in view leave one row to scroll; the second turn has to stop there.
    ThenWheel(-120);
    ThenWheel(-120);  // clamped at the last first row
    Then([&] { wheelDown = LandscapeGrid.TopRow; });
    // With the first row at 1, the second visible row is row 2, and its first column is item 2 * 3
    // + 1 = 7. Without the scroll offset the click would give 4.
    ThenFrameClick(10 + 40, 5 + 103 + 40);  // second visible row, first column
    Then([&] { singleClick = LandscapeGrid.SelectedItem; });
    ThenFrameClick(100 + 40, 5 + 103 + 40, true);  // the same row, second column, twice
    Then([&] { topAfterLoad = LandscapeGrid.TopRow; });
    Open();
    ASSERT_EQ(got.size(), std::size(cases));
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(got[k], cases[k].selected ? cases[k].selected : 15) << cases[k].what;
    EXPECT_EQ(wheelDown, 1);
    EXPECT_EQ(singleClick, 7);
    EXPECT_EQ(LandscapeGrid.SelectedItem, 8);
    EXPECT_EQ(CurrentLandscapeName, "f08");
    EXPECT_DOUBLE_EQ(LandscapeWidth, 1008) << "the file drawn there was loaded";
    EXPECT_EQ(topAfterLoad, 1);

    // Three turns up are more than the grid can scroll, so it has to stop at 0.
    int top = -1;
    for (int k = 0; k < 3; ++k) ThenWheel(120);
    Then([&] { top = LandscapeGrid.TopRow; });
    Open();
    EXPECT_EQ(top, 0);
}

TEST_F(LandscapeLibraryTest, RootsKeepANewestFirstListOfEightInTheSettingsFile) {
    std::vector<std::string> roots;
    for (int i = 0; i < 9; ++i) {
        const fs::path folder = programDir_ / ("root" + std::to_string(i));
        WriteLandscape(folder / "x.qvf", 30);
        roots.push_back(folder.string() + "/");
        std::replace(roots.back().begin(), roots.back().end(), '/', '\\');  // as the chooser gives them
    }
    // The answer is set in a step of its own before the command, because the chooser asks for it
    // while the command runs. The step holds `roots` by reference, so the vector must outlive
    // Open.
    const auto choose = [this, &roots](int i) {
        Then([this, i, &roots] { AnswerFolderChooser(roots[static_cast<std::size_t>(i)] + "x.qvf"); });
        ThenCommand(50);
    };
    // Together with the starting root this makes ten candidates for eight places, so the starting
    // root and roots[0], the two oldest, drop out.
    for (int i = 0; i < 9; ++i) choose(i);
    std::vector<std::string> afterNine;
    Then([&] { afterNine = SettingsRoots(); });
    choose(3);  // remembered: moves to the top, none dropped
    std::vector<std::string> afterRemembered;
    Then([&] { afterRemembered = SettingsRoots(); });
    // With the file gone, any later write would bring it back, which is how the test sees that
    // choosing the current root writes nothing.
    Then([this] { fs::remove(SettingsFile); });
    choose(3);  // the current one: nothing
    Open();
    fileDialogAnswer_.reset();
    const std::vector<std::string> nine = {roots[8], roots[7], roots[6], roots[5],
                                           roots[4], roots[3], roots[2], roots[1]};
    EXPECT_EQ(afterNine, nine);
    const std::vector<std::string> remembered = {roots[3], roots[8], roots[7], roots[6],
                                                 roots[5], roots[4], roots[2], roots[1]};
    EXPECT_EQ(afterRemembered, remembered);
    EXPECT_EQ(LandscapeLibraryFolderCount, 8);
    EXPECT_EQ(LandscapeLibraryFolder, roots[3]);
    EXPECT_FALSE(fs::exists(SettingsFile)) << "choosing the current root writes nothing";
    EXPECT_EQ(LibraryFileList, (std::vector<std::string>{"x"}));
}

TEST_F(LandscapeLibraryTest, TheRecentMenuMakesAnEntryCurrentAndTheLabelShowsTheRootsTail) {
    const fs::path deep = programDir_ / "a very long folder name for landscapes" / "and a second long one";
    Landscapes(1, deep);
    // Two files here against one in the deep folder, so an item count of 1 shows which root was
    // listed.
    Landscapes(2);
    const std::string other = deep.string() + "/";
    // Placed second in the list, with the count raised to match, so it becomes the menu's second
    // item.
    LibraryFolders(1, LandscapeLibrary) = other;
    LandscapeLibraryFolderCount = 2;
    std::string label;
    ThenCommand(51);
    Then([this] {
        // Reads the menu in a separate step, while it is open. Items are counted from 0, so index
        // 1 is the deep folder.
        const plat::MenuId menu = plat::OpenPopupMenu();
        ASSERT_NE(menu, 0) << "the recent roots did not pop up";
        ASSERT_EQ(plat::MenuItemCount(menu), 2);
        const plat::Point p = shell_test::Centre(plat::PopupItemScreenRect(1));
        host_->Click(p.x, p.y);
        host_->MouseMove(0, 0);
    });
    // Looks for the shortened form, which is the first three characters of the root and then
    // "...". A root "/tmp/x" would start with "/tm...".
    Then([&] {
        for (int e = 1; e <= ControlCount; ++e)
            if (ControlCaption[e].rfind(other.substr(0, 3) + "...", 0) == 0) label = ControlCaption[e];
    });
    Open();
    EXPECT_EQ(LandscapeLibraryFolder, other);
    // The chosen entry moves to the front and the former current root slides down to second;
    // nothing is added or lost.
    EXPECT_EQ(LibraryFolders(0, LandscapeLibrary), other);
    EXPECT_EQ(LibraryFolders(1, LandscapeLibrary), lib_.string() + "/");
    EXPECT_EQ(SettingsRoots(), (std::vector<std::string>{other, lib_.string() + "/"}));
    EXPECT_EQ(LandscapeGrid.ItemCount, 1);
    // The root is shown as the file dialogs show a folder: no "/" at its end.
    const std::string shown = deep.string();
    ASSERT_GE(label.size(), 7u) << "the long root is shortened in its label";
    EXPECT_EQ(label.substr(0, 6), shown.substr(0, 3) + "...");
    // What follows the dots must be the exact end of the root, so it is the middle of the path
    // that was left out.
    const std::string tail = label.substr(6);
    EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
    EXPECT_LT(label.size(), shown.size());
}

// A root kept the way the program keeps folders ("\\" between the names and at the end) is
// shown as the file dialogs show a folder: "/" between the names, none at the end; the folder
// list names the root "/", its subfolders by their names.
TEST_F(LandscapeLibraryTest, TheRootAndItsFoldersAreShownAsTheFileDialogsShowThem) {
    const fs::path root = programDir_ / "LANDSCAPES";
    fs::create_directories(root / "Hills");
    std::string kept = root.string() + "\\";
    // Only the part below programDir_ is turned to "\\"; the folder above it keeps its own
    // separators, so the root mixes both kinds.
    std::replace(kept.begin() + static_cast<long>(programDir_.string().size()), kept.end() - 1, '/', '\\');
    LandscapeLibraryFolder = kept;
    LibraryFolders(0, LandscapeLibrary) = kept;
    std::vector<std::string> labels, entries;
    // A registry row gives a control's window, kind and slot, and the caption is stored under the
    // slot rather than the row number.
    Then([&] {
        for (int e = 1; e <= ControlCount; ++e)
            if (ControlRegistry[e][RegistryWindow] == DialogWindowHandle &&
                ControlRegistry[e][RegistryKind] == KindLabel)
                labels.push_back(ControlCaption[ControlRegistry[e][RegistrySlot]]);
        for (int i = 0; i < plat::ListCount(ComboLandscapeVBpath); ++i)
            entries.push_back(plat::ListItem(ComboLandscapeVBpath, i));
    });
    Open();
    EXPECT_EQ(entries, (std::vector<std::string>{"/", "Hills"}));
    bool shown = false;
    for (const std::string& l : labels) {
        EXPECT_EQ(l.find('\\'), std::string::npos) << l;
        // The length is tested first because size() - 10 would wrap round for a shorter label.
        if (l.size() >= 10 && l.substr(l.size() - 10) == "LANDSCAPES") shown = true;
    }
    EXPECT_TRUE(shown) << "no label ends in the root's name";
}

TEST_F(LandscapeLibraryTest, SavingUnderAnExistingNameSelectsItAndScrollsItIntoView) {
    Landscapes(15);
    Then([this] {
        // Both answers must be in place before the Save command, which asks for them as it runs.
        answers_ = {plat::kIdYes};  // replace the existing file
        fileDialogAnswer_ = (lib_ / "f14.qvf").string();
    });
    ThenCommand(84);
    int selected = 0, top = -1;
    Then([&] {
        fileDialogAnswer_.reset();
        selected = LandscapeGrid.SelectedItem;
        top = LandscapeGrid.TopRow;
    });
    Open();
    EXPECT_EQ(selected, 14);
    EXPECT_EQ(top, 1);  // ceil(14 / 3) - 4
    EXPECT_EQ(CurrentLandscapeName, "f14");
    EXPECT_EQ(LandscapeGrid.ItemCount, 15);

    // A new name adds a file; a cancelled dialog saves nothing.
    Then([this] { fileDialogAnswer_ = (lib_ / "new").string(); });
    ThenCommand(84);
    Then([this] { fileDialogAnswer_ = ""; });
    ThenCommand(84);
    Open();
    fileDialogAnswer_.reset();
    EXPECT_EQ(LandscapeGrid.ItemCount, 16);
    EXPECT_EQ(LibraryFileList.back(), "new");
    EXPECT_EQ(LandscapeGrid.SelectedItem, 16);
    EXPECT_EQ(CurrentLandscapeName, "new");
    // Counts the files on disk, not the list: 15 at the start plus "new". Saving over "f14" and
    // the cancelled save must not have added one.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(lib_)) ++files;
    EXPECT_EQ(files, 16);
}

TEST_F(LandscapeLibraryTest, DeleteAsksFirstAndMovesTheSelectionOneUp) {
    Landscapes(4);
    Then([this] {
        boxes_.clear();  // after the boxes of the start
        // One answer for each of the five delete commands, used up in order.
        answers_ = {plat::kIdNo, plat::kIdYes, plat::kIdYes, plat::kIdYes, plat::kIdYes};
    });
    std::vector<int> selected;
    std::vector<int> counts;
    // Copies of this step share the two vectors by reference, so each look appends one entry and
    // the vectors end up in the order of the steps.
    const auto look = [&] {
        selected.push_back(LandscapeGrid.SelectedItem);
        counts.push_back(LandscapeGrid.ItemCount);
    };
    ThenCommand(86);  // No: nothing goes
    Then(look);
    ThenCommand(86);  // Yes: the first file goes, file 1 stays selected
    Then(look);
    ThenFrameClick(100 + 40, 5 + 40);  // the second of the three left, "f03"
    ThenCommand(86);                   // Yes: the selection moves one up, to "f02"
    Then(look);
    ThenCommand(86);  // Yes
    Then(look);
    bool load = true, del = true;
    ThenCommand(86);  // Yes: the last file of the folder goes
    Then([&] {
        look();
        load = Enabled(85);
        del = Enabled(86);
    });
    Open();
    // Checked with ASSERT, since the loop below indexes five boxes.
    ASSERT_EQ(boxes_.size(), 5u);
    const char* asked[] = {"f01.qvf", "f01.qvf", "f03.qvf", "f02.qvf", "f04.qvf"};
    for (std::size_t k = 0; k < 5; ++k) EXPECT_NE(boxes_[k].find(asked[k]), std::string::npos) << boxes_[k];
    EXPECT_EQ(counts, (std::vector<int>{4, 3, 2, 1, 0}));
    // Deleting item 2 moves the selection to 1, deleting item 1 leaves it at 1, and it stays 1
    // even when the folder is empty. Load and Delete therefore have to be disabled by the item
    // count, not by the selection.
    EXPECT_EQ(selected, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(fs::is_empty(lib_));
    EXPECT_FALSE(load);
    EXPECT_FALSE(del);
}

}  // namespace
