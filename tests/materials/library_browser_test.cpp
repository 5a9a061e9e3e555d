// The libraries' thumbnail browser driven through the material editor's library strip and the
// colour-range editor: listing, the atlas, hit tests, scrolling, roots and recent roots, label
// fitting and the grid's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "desk/command_ids.h"
#include "materials/color_map_file.h"
#include "materials/library_browser.h"
#include "materials/library_settings.h"
#include "materials/material_editor_state.h"
#include "model/call_record.h"
#include "platform/sys/memory.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/menu.h"
#include "shell/menu_commands.h"
#include "ui/char_measures.h"
#include "ui/control_tables.h"
#include "ui/messages.h"
#include "ui/ui_palette.h"

namespace {

namespace fs = std::filesystem;

// Every test gets a library folder of its own under the program folder, set as the only known root
// before the editor opens. Tests fill it with files, queue steps through Run, and read the grid's
// globals either within the steps, where windows are needed, or after the editor has closed.
class LibraryBrowserTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        lib_ = programDir_ / "matlib";
        fs::create_directories(lib_);
        // The root must end in a separator, because file names are appended to it directly.
        MaterialLibraryRoot = lib_.string() + "/";
        MaterialLibrarySubfolder.clear();
        // Entry 0 of the recent roots is the current root, so the list, its count and
        // MaterialLibraryRoot are set together.
        LibraryFolders(0, MaterialLibrary) = MaterialLibraryRoot;
        MaterialLibraryFolderCount = 1;
        // The grid's state is global and would otherwise carry a scroll position or selection over
        // from an earlier test.
        MaterialGrid.TopRow = 0;
        MaterialGrid.SelectedItem = 1;
        test_scene::AddTriangle(0);
    }
    // Creates the folder when it is missing, so tests may delete the library and fill it again.
    // The content "x" is no material: such a file can be listed but is refused when loaded.
    void Touch(const fs::path& folder, const std::string& name) {
        fs::create_directories(folder);
        std::ofstream(folder / name) << "x";
    }
    void Files(int n) {
        // Numbering from 100 keeps three digits in each name, so alphabetical and numeric order
        // agree: item 1 is m100 and item 10 is m109.
        for (int i = 0; i < n; ++i) Touch(lib_, "m" + std::to_string(100 + i) + ".mat");
    }
    // Opens the material editor, runs the steps, closes it.
    void Run(const std::function<void()>& steps) {
        // Steps are queued first, then the click on command 54 that closes the editor; only
        // RunMenuCommand plays them. Windows must be looked up inside steps, as they do not exist
        // yet while queueing.
        steps();
        ThenClick(&DialogWindowHandle, 54);
        RunMenuCommand(CommandMaterialEditor);
    }
    // Reads the handle at each call, since every session of the editor makes its windows anew.
    static plat::WindowId Frame() { return MaterialGrid.FrameWindow; }
    // A click (or double-click) at a point of the grid's frame.
    void ThenFrameClick(int x, int y, bool twice = false) {
        Then([this, x, y, twice] {
            const plat::Point p = plat::ClientToScreen(Frame(), {x, y});
            host_->Click(p.x, p.y);
            // Two clicks at the same point make the double-click. The pointer is then moved away,
            // so it does not rest on the grid during the next step.
            if (twice) host_->Click(p.x, p.y);
            host_->MouseMove(0, 0);
        });
    }
    static plat::WindowId ScrollBar() { return LibraryMemberOf(MaterialLibrary).scrollBar; }
    fs::path lib_;
};

// Two layouts are at work. The atlas holds 10 thumbnails a row and has files / 10 + 1 rows, so 10
// files already take 2. The grid shows 3 columns by 6 rows, 18 cells, so the nineteenth file
// begins a seventh row and the bar can move by 1.
TEST_F(LibraryBrowserTest, TheAtlasHasOneRowMoreThanItsFullRowsAndTheBarShowsFromNineteenFiles) {
    struct Case {
        int files, atlasRows;
        bool bar;
        int barMax;  // the bar's largest value (maxTop)
    } const cases[] = {{10, 2, false, 0}, {11, 2, false, 0}, {18, 2, false, 0}, {19, 2, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        // Removes the previous case's files, which would otherwise be listed along with the new
        // ones; Touch makes the folder again.
        fs::remove_all(lib_);
        Files(c.files);
        int rows = -1, top = -1;
        bool shown = false;
        Run([&] {
            ThenCheck([&] {
                rows = MaterialGrid.AtlasHeight / MaterialGrid.ThumbHeight;
                shown = plat::IsVisible(ScrollBar());
                // A scroll bar's range includes its page, so the largest position it can reach is
                // maximum - page + 1. With a maximum of 6 and a page of 6, for example, that is 1.
                top = plat::GetScrollMax(ScrollBar()) - plat::GetScrollLargeChange(ScrollBar()) + 1;
            });
        });
        EXPECT_EQ(MaterialGrid.ItemCount, c.files);
        EXPECT_EQ(rows, c.atlasRows);
        EXPECT_EQ(shown, c.bar);
        // The position is compared only when the bar is shown; a hidden bar's range is left open.
        if (c.bar) EXPECT_EQ(top, c.barMax);
    }
}

TEST_F(LibraryBrowserTest, RegularFilesListInLowerCaseAndTheMixedCaseFileIsTheOneFound) {
    Touch(lib_, "Wood.MAT");
    Touch(lib_, "a.mat");
    Touch(lib_, "\xC3\x84pfel.MAT");  // "Äpfel": only ASCII letters are lowered
    Touch(lib_, "notes.txt");
    // A folder with the right extension shows that the listing checks for regular files and not
    // just for the name.
    fs::create_directories(lib_ / "x.mat");
    Run([] {});
    // Names come without their extension and in byte order: the first byte of "Ä" is 0xC3, above
    // every ASCII letter, so it follows "wood".
    ASSERT_EQ(LibraryFileList, (std::vector<std::string>{"a", "wood", "\xC3\x84pfel"}));
    EXPECT_EQ(MaterialGrid.ItemCount, 3);
    // The path built from the listed name reaches the file that is there in another case.
    EXPECT_TRUE(plat::IsRegularFile(MaterialLibraryRoot + "wood.mat"));
    EXPECT_TRUE(plat::DeleteFile(MaterialLibraryRoot + "wood.mat"));
    // Checked through std::filesystem with the real spelling, so the lower-case path must have
    // deleted Wood.MAT itself.
    EXPECT_FALSE(fs::exists(lib_ / "Wood.MAT"));
}

TEST_F(LibraryBrowserTest, AnAtlasThatCannotBeHadListsNothingAndSaysMemoryIsShort) {
    Files(25);  // an atlas of 800 x 180 pixels: 432000 bytes
    boxes_.clear();
    // Less than the 800 x 180 x 3 = 432000 bytes the atlas needs, so its allocation is refused.
    plat::SetFreeMemoryOverride(400000);
    Run([] {});
    // The override applies to the whole program, so it is lifted before the checks. The second Run
    // needs the memory too.
    plat::SetFreeMemoryOverride(1ull << 32);
    EXPECT_EQ(MaterialGrid.ItemCount, 0);
    EXPECT_TRUE(LibraryFileList.empty());
    int memoryBoxes = 0;
    // Counts only the boxes about memory, so an unrelated message does not disturb the check that
    // this one appears once.
    for (const std::string& b : boxes_) memoryBoxes += b.find("memory is short") != std::string::npos;
    EXPECT_EQ(memoryBoxes, 1);
    Run([] {});
    EXPECT_EQ(MaterialGrid.ItemCount, 25) << "with the memory back the folder lists again";
}

// Cells start at x = 10 + column * (w + 10) and y = 5 + row * (h + t + 7), both counted from 0.
// With three columns the item is row * 3 + column + 1: second row, third column gives 1 * 3 + 2 +
// 1 = 6.
TEST_F(LibraryBrowserTest, HitsMissTheGapsAndADoubleClickOnTheFourthRowsCaptionLoadsThatItem) {
    Files(20);
    const int w = 80, h = 60, t = CharHeight;
    struct Case {
        const char* name;
        int x, y;
        // The item the click should select, or 0 for a miss.
        int selected;
    } const cases[] = {
        {"the first thumbnail", 10 + 5, 5 + 5, 1},
        {"5 pixels left of the second thumbnail", 10 + (w + 10) - 5, 5 + 5, 0},
        {"the gap below the first caption", 15, 5 + h + t + 5, 0},
        {"the second row, third column", 10 + 2 * (w + 10) + 1, 5 + (h + t + 7) + 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Item 2 is not the target of any case, so a hit always changes the selection and a miss
        // shows by leaving 2 in place.
        MaterialGrid.SelectedItem = 2;
        int selected = -1;
        Run([&] {
            ThenFrameClick(c.x, c.y);
            ThenCheck([&] { selected = MaterialGrid.SelectedItem; });
        });
        EXPECT_EQ(selected, c.selected ? c.selected : 2);
    }
    boxes_.clear();
    int selected = -1;
    Run([&] {
        // The fourth row's first cell is item 3 * 3 + 1 = 10, which is m109 because the names
        // start at m100.
        ThenFrameClick(20, 5 + 3 * (h + t + 7) + h + t + 2, true);  // the caption's lowest row, fourth row
        ThenCheck([&] { selected = MaterialGrid.SelectedItem; });
    });
    EXPECT_EQ(selected, 10);
    // The load of item 10 ran: its file, no material file, was refused by name.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("m109.mat"), std::string::npos) << boxes_[0];
}

TEST_F(LibraryBrowserTest, TheWheelStopsAtTheFirstRowAndScrollsFromTheAtlasAfterTheFilesAreGone) {
    Files(25);  // 9 rows of cells, 6 shown: maxTop 3
    int topAfterUp = -1, topAfterDown = -1;
    std::uint32_t before = 0, after = 0;
    Run([&] {
        Then([&] {
            const plat::Point p = plat::ClientToScreen(Frame(), {50, 50});
            // A positive delta scrolls up. The grid is already at row 0, so TopRow must stay there
            // and not turn negative.
            host_->Wheel(120, p.x, p.y);
        });
        ThenCheck([&] {
            topAfterUp = MaterialGrid.TopRow;
            // The folder goes while the editor is open, so the scroll in the next step can draw
            // its cells only from the atlas built at opening.
            fs::remove_all(lib_);
            before = plat::GetWindowPixel(Frame(), 10 + 5, 5 + 5);
        });
        Then([&] {
            const plat::Point p = plat::ClientToScreen(Frame(), {50, 50});
            // One notch down moves the grid by one row.
            host_->Wheel(-120, p.x, p.y);
        });
        ThenCheck([&] {
            topAfterDown = MaterialGrid.TopRow;
            after = plat::GetWindowPixel(Frame(), 10 + 5, 5 + 5);
        });
    });
    EXPECT_EQ(topAfterUp, 0);
    EXPECT_EQ(topAfterDown, 1);
    EXPECT_EQ(before, 0u);  // black cells: the material reader is not there yet
    EXPECT_EQ(after, 0u);
}

TEST_F(LibraryBrowserTest, TheScrollBarMovesTheRowsAndAPreviewRenderLeavesTheGridAlone) {
    Files(25);  // 9 rows of cells, 6 shown: the bar runs over 0..3
    int afterArrow = -1, afterDrag = -1, selectedWhileRendering = -1, topWhileRendering = -1;
    // Gives a screen point in the scroll bar, with y measured up from its lower edge so that the
    // down arrow is found whatever the bar's height. It is called inside steps, when the bar
    // exists.
    const auto bar = [this](int x, int yFromBottom) {
        const plat::Rect c = plat::GetClientRect(ScrollBar());
        return plat::ClientToScreen(ScrollBar(), {x, c.bottom - yFromBottom});
    };
    Run([&] {
        Then([&] {
            const plat::Point p = bar(5, 4);  // the down arrow
            host_->Click(p.x, p.y);
            host_->MouseMove(0, 0);
        });
        ThenCheck([&] { afterArrow = MaterialGrid.TopRow; });
        Then([&] {
            const plat::Rect t = plat::ScrollThumbRect(ScrollBar());
            const plat::Point from = plat::ClientToScreen(ScrollBar(), {t.left + 3, (t.top + t.bottom) / 2});
            const plat::Point to = bar(5, 1);
            // The drag goes 40 pixels past the bar's lower end, so the position must stop at the
            // largest value, 3, and not overshoot.
            host_->Drag(from.x, from.y, to.x, to.y + 40, 8);
            host_->MouseMove(0, 0);
        });
        ThenCheck([&] {
            afterDrag = MaterialGrid.TopRow;
            // Poses as a running preview for the click and the wheel turn that follow.
            EditorPreviewRender = 1;
        });
        // With row 3 at the top this cell is item 10, so an accepted click would change the
        // selection from 1. An accepted wheel turn would likewise bring TopRow to 2.
        ThenFrameClick(10 + 5, 5 + 5);
        Then([&] {
            const plat::Point p = plat::ClientToScreen(Frame(), {50, 50});
            host_->Wheel(120, p.x, p.y);
        });
        ThenCheck([&] {
            selectedWhileRendering = MaterialGrid.SelectedItem;
            topWhileRendering = MaterialGrid.TopRow;
            // Cleared before the queued Close click, so that the editor no longer counts as
            // rendering when it is closed.
            EditorPreviewRender = 0;
        });
    });
    EXPECT_EQ(afterArrow, 1);
    EXPECT_EQ(afterDrag, 3);
    EXPECT_EQ(selectedWhileRendering, 1);
    EXPECT_EQ(topWhileRendering, 3);
}

TEST_F(LibraryBrowserTest, ASelectedAndAnUnselectedCellAreDrawnWithTheirShadowsAndAPlaceAfterTheLastIsCleared) {
    // Two files leave the third place of the first row empty, which the last probe needs.
    Files(2);
    const int w = 80, h = 60, t = CharHeight;
    std::vector<std::uint32_t> got;
    // Packs a colour as 0xRRGGBB after taking minus from each channel. The clamp at 0 keeps a
    // negative channel from spilling into the others: (200, 190, 30) less 40 becomes (160, 150,
    // 0), or 0xA09600.
    const auto rgb = [](const UiRgb& c, int minus = 0) {
        return static_cast<std::uint32_t>(std::max(c.r - minus, 0) << 16 | std::max(c.g - minus, 0) << 8 |
                                          std::max(c.b - minus, 0));
    };
    // Cell 1 (selected) at x = 10, cell 2 at x = 100, place 3 (empty) at x = 190; y = 5.
    struct Probe {
        const char* what;
        int x, y;
        std::uint32_t want;
    };
    // Beside an unselected cell the shadow fades over three pixels, 60, 40 and 20 below the face
    // colour, from w + 1 on. A selected cell has its border at w and only the 40 and 20 shades
    // after it. Below, the unselected shadow begins right under the thumbnail, the selected one
    // under the caption.
    const std::vector<Probe> probes = {
        {"selected: caption bar", 10 + 40, 5 + h + 1, rgb(UiCaptionRgb)},
        {"selected: raised border left", 9, 5 + 30, rgb(UiHighlightRgb)},
        {"selected: raised border right", 10 + w, 5 + 30, rgb(UiShadowRgb)},
        {"selected: shadow line right of the caption", 10 + w, 5 + h + 2, rgb(UiShadowRgb)},
        {"selected: shade 40 beside", 10 + w + 1, 5 + 10, rgb(UiFaceLightRgb, 40)},
        {"selected: shade 20 beside", 10 + w + 2, 5 + 10, rgb(UiFaceLightRgb, 20)},
        {"selected: shade 20 below", 10 + 20, 5 + h + t + 3, rgb(UiFaceLightRgb, 20)},
        {"other: thumbnail black", 100 + 5, 5 + 5, 0},
        {"other: outline in face", 99, 5 + 30, rgb(UiFaceLightRgb)},
        {"other: shade 60 beside", 100 + w + 1, 5 + 10, rgb(UiFaceLightRgb, 60)},
        {"other: shade 40 beside", 100 + w + 2, 5 + 10, rgb(UiFaceLightRgb, 40)},
        {"other: shade 20 beside", 100 + w + 3, 5 + 10, rgb(UiFaceLightRgb, 20)},
        {"other: shade 60 below", 100 + 30, 5 + h + 1, rgb(UiFaceLightRgb, 60)},
        {"other: shade 20 below", 100 + 30, 5 + h + 3, rgb(UiFaceLightRgb, 20)},
        {"other: face right of the shadow", 100 + w + 4, 5 + 10, rgb(UiFaceLightRgb)},
        {"empty place cleared", 190 + 5, 5 + 5, rgb(UiFaceLightRgb)},
    };
    Run([&] {
        ThenCheck([&] {
            // The pixels are read while the editor is open, as its window is gone once Run
            // returns.
            for (const Probe& p : probes) got.push_back(plat::GetWindowPixel(Frame(), p.x, p.y));
        });
    });
    ASSERT_EQ(got.size(), probes.size());
    for (std::size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ(got[i], probes[i].want) << probes[i].what << std::hex << " got " << got[i];
}

TEST_F(LibraryBrowserTest, ChoosingRootsKeepsTheRecentListNewestFirstAndInTheSettingsFile) {
    // The folder chooser gives program paths, with "\\" between the folders.
    std::vector<std::string> roots;
    for (int i = 0; i < 9; ++i) {
        roots.push_back((programDir_ / ("r" + std::to_string(i))).string() + "/");
        // Each root needs a file, because the chooser is answered with a file's path. Touch comes
        // before the replacement, since std::filesystem does not take "\\" as a separator on every
        // platform.
        Touch(roots.back(), "any.mat");
        std::replace(roots.back().begin(), roots.back().end(), '/', '\\');
    }
    // Three roots chosen, then the one of entry 2 again.
    Run([&] {
        // Choosing 0, 1, 2 and 0 again leaves r0, r2, r1 and then the starting library: four
        // entries, since the repeated root moves to the front and is not added twice.
        for (int i : {0, 1, 2, 0}) {
            // The answer has to be in place before the click on 317 opens the chooser.
            Then([this, i, &roots] { AnswerFolderChooser(roots[i] + "any.mat"); });
            ThenClick(&DialogWindowHandle, 317);
        }
    });
    // Drops the prepared answer, so that no later chooser receives it.
    fileDialogAnswer_.reset();
    EXPECT_EQ(MaterialLibraryRoot, roots[0]);
    EXPECT_EQ(MaterialLibraryFolderCount, 4);
    EXPECT_EQ(LibraryFolders(0, 1), roots[0]);
    EXPECT_EQ(LibraryFolders(1, 1), roots[2]);
    EXPECT_EQ(LibraryFolders(2, 1), roots[1]);
    EXPECT_EQ(SettingsLineCount(roots[0]), 1);
    EXPECT_EQ(SettingsLineCount(roots[2]), 1);
    // Nine distinct roots: the oldest drops off, eight stay.
    Run([&] {
        // Ends with r8 in front and r1 in the eighth place. r0, the oldest of the nine, has
        // dropped out of both the list and the settings file.
        for (int i = 0; i < 9; ++i) {
            Then([this, i, &roots] { AnswerFolderChooser(roots[i] + "any.mat"); });
            ThenClick(&DialogWindowHandle, 317);
        }
    });
    fileDialogAnswer_.reset();
    EXPECT_EQ(MaterialLibraryFolderCount, 8);
    EXPECT_EQ(LibraryFolders(0, 1), roots[8]);
    EXPECT_EQ(LibraryFolders(7, 1), roots[1]);
    EXPECT_EQ(SettingsLineCount(roots[0]), 0);
}

TEST_F(LibraryBrowserTest, TheRecentMenuMakesAnEntryCurrentAndTheCurrentOneRescansNothing) {
    const std::string other = (programDir_ / "other").string() + "/";
    Touch(other, "b.mat");
    Touch(other + "sub", "c.mat");
    Touch(lib_ / "sub", "d.mat");
    // Both roots have a folder "sub", so the subfolder can survive the change of root. The files b
    // and c tell the new root from its subfolder in the listing.
    MaterialLibrarySubfolder = "sub\\";
    // The second entry is written straight into the table, so the count must be raised with it for
    // the menu to show two items.
    LibraryFolders(1, 1) = other;
    MaterialLibraryFolderCount = 2;
    // The click on 318 opens the menu, and a separate step picks the entry while the menu is up.
    // Entries count from 0, the current root first.
    const auto chooseEntry = [this](int entry) {
        ThenClick(&DialogWindowHandle, 318);
        Then([this, entry] {
            const plat::MenuId menu = plat::OpenPopupMenu();
            ASSERT_NE(menu, 0) << "the recent roots did not pop up";
            ASSERT_EQ(plat::MenuItemCount(menu), 2);
            const plat::Point p = shell_test::Centre(plat::PopupItemScreenRect(entry));
            host_->Click(p.x, p.y);
            host_->MouseMove(0, 0);
        });
    };
    int readsAtCurrent = -1;
    std::string comboText;
    Run([&] {
        // Cleared once the editor is open, so the calls made by the opening scan are not charged
        // to the choice of entry 0.
        ThenCheck([] { StandInCalls.clear(); });
        chooseEntry(0);
        ThenCheck([&] { readsAtCurrent = static_cast<int>(StandInCalls.size()); });
        chooseEntry(1);
        ThenCheck([&] { comboText = plat::GetListText(LibraryMemberOf(MaterialLibrary).folderCombo); });
    });
    EXPECT_EQ(readsAtCurrent, 0) << "the current root rescans nothing";
    EXPECT_EQ(MaterialLibraryRoot, other);
    EXPECT_EQ(LibraryFolders(0, 1), other);
    // The former current root moves down to entry 1: the two swap places and the count stays 2.
    EXPECT_EQ(LibraryFolders(1, 1), lib_.string() + "/");
    EXPECT_EQ(MaterialLibraryFolderCount, 2);
    EXPECT_EQ(MaterialLibrarySubfolder, "sub\\") << "the new root has the subfolder too";
    EXPECT_EQ(comboText, "sub");
    EXPECT_EQ(LibraryFileList, (std::vector<std::string>{"c"}));
    EXPECT_EQ(SettingsLineCount(other), 1);
}

TEST_F(LibraryBrowserTest, ANewRootWithoutTheSubfolderShowsTheRoot) {
    const std::string other = (programDir_ / "plain").string() + "/";
    Touch(other, "e.mat");
    Touch(lib_ / "deep", "f.mat");
    // Only the starting library has this subfolder. After the change the browser must fall back to
    // the new root, shown as "/" in the combo box, with an empty subfolder.
    MaterialLibrarySubfolder = "deep\\";
    std::string comboText;
    Run([&] {
        Then([&] { AnswerFolderChooser(other + "e.mat"); });
        ThenClick(&DialogWindowHandle, 317);
        ThenCheck([&] { comboText = plat::GetListText(LibraryMemberOf(MaterialLibrary).folderCombo); });
    });
    fileDialogAnswer_.reset();
    EXPECT_EQ(comboText, "/");
    EXPECT_EQ(MaterialLibrarySubfolder, "");
    EXPECT_EQ(LibraryFileList, (std::vector<std::string>{"e"}));
}

int SevenPixelsEach(const std::string& text) {
    int n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return 7 * n;
}

TEST(FitTextIntoLabel, KeepsTheHeadAndTheLongestTailThatFitsAndNeverShortensSevenCharacters) {
    // Each pass keeps the first 3 characters and "..." and drops one more from the tail's front.
    EXPECT_EQ(ShortenTextToWidth("abcdefghijkl", 9 * 7, SevenPixelsEach), "abc...jkl");
    // 70 pixels hold 10 characters: 3 of the head, 3 dots and the last 4.
    EXPECT_EQ(ShortenTextToWidth("abcdefghijkl", 10 * 7, SevenPixelsEach), "abc...ijkl");
    // Nothing fits into 1 pixel, but the tail keeps at least one character. The result is 7
    // characters long and wider than asked, which is why a text of 7 is returned unchanged.
    EXPECT_EQ(ShortenTextToWidth("abcdefghijkl", 1, SevenPixelsEach), "abc...l");
    EXPECT_EQ(ShortenTextToWidth("abcdefg", 1, SevenPixelsEach), "abcdefg");
    // Head and tail are cut by characters, not bytes: the result has 10 characters in 14 bytes,
    // and no two-byte letter is split.
    EXPECT_EQ(ShortenTextToWidth("äöüßabcdéfgh", 10 * 7, SevenPixelsEach), "äöü...éfgh");
}

}  // namespace
