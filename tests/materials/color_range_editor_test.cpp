// The colour-range editor opened over the material editor on the edited object's colour map and
// driven by pointer presses in Win_8 and the colour dialog: recolouring and adding at the
// cursor, removing, dragging entries and the cursor, the entry limit, reset, and loading a map
// from its library by a double-click.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "materials/color_map_file.h"
#include "materials/color_range_editor.h"
#include "materials/color_range_state.h"
#include "materials/library_settings.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "platform/ui/dialogs_common.h"
#include "shell/command_ids.h"
#include "shell/menu_commands.h"
#include "shell/tree_window.h"
#include "ui/control_tables.h"
#include "ui/messages.h"
#include "ui/program_windows.h"

namespace {

namespace fs = std::filesystem;

// Drives the editor as a user would: a test queues steps with the Then helpers, Edit opens the
// windows, and the steps run inside their loops. While the editor is open, checks read its working
// copy ColorRangeWorkMap; once Edit has returned, they read the object's own map.
class ColorRangeEditorTest : public shell_test::ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        object_ = test_scene::AddTriangle(0);
        CurrentObject[ObjectGroup] = object_;
        // The slash is needed because file names are appended straight to the root.
        ColorMapLibraryRoot = (programDir_ / "maps").string() + "/";
        ColorMapLibrarySubfolder.clear();
        fs::create_directories(programDir_ / "maps");
        // The grid is global; a scroll position left by an earlier test would change the strip
        // that a click lands on. Selections count from 1.
        ColorMapGrid.TopRow = 0;
        ColorMapGrid.SelectedItem = 1;
    }
    ColorMapRecord& Map() { return TextureColorMap[object_]; }
    // The count is written last, over the first entry's position, so whatever a test gives there
    // is replaced. Slots past the list become zero.
    void SetMap(std::initializer_list<ColorMapRecord::Entry> entries) {
        Map() = ColorMapRecord{};
        int k = 0;
        for (const auto& e : entries) Map().Entries[k++] = e;
        Map().Entries[0].Position = static_cast<std::uint8_t>(entries.size());
    }
    // Inside the material editor: the colour-range editor on the edited object's map with
    // window 4 as owner; the steps run in it, then Enter closes it and the material editor.
    void Edit(const std::function<void()>& steps) {
        // The editor call doesn't return until its window is closed, so the line after it sees the
        // owner as the editor left it.
        Then([this] {
            plat::WindowId owner = DialogWindowHandle;
            RunColorRangeEditor(owner, TextureColorMap[ListIndexWork], changed_);
            ownerEnabledAfter_ = plat::IsEnabled(owner);
        });
        // Runs while the editor is open, ahead of the test's own steps, and so catches the owner
        // in its disabled state.
        ThenCheck([this] { ownerWasDisabled_ = !plat::IsEnabled(DialogWindowHandle); });
        // This only queues; the steps run within RunMenuCommand below. The tests' lambdas may
        // therefore refer to locals, which live until Edit returns. The closing key and click have
        // to be queued after them.
        steps();
        ThenKey(plat::vk::Return, 13);
        ThenClick(&DialogWindowHandle, 54);
        RunMenuCommand(CommandMaterialEditor);
    }
    // The bar's edges in Win_8 (inclusive) and the client column of a position.
    static int L() { return ControlLeft[ColorRangeBar]; }
    static int R() { return ControlRight[ColorRangeBar]; }
    static int T() { return ControlTop[ColorRangeBar]; }
    static int B() { return ControlBottom[ColorRangeBar]; }
    // Spreads 0..1 over the bar less one pixel at either edge: with edges 10 and 212, 0 gives 11,
    // 0.5 gives 111 and 1 gives 211.
    static int X(double p) { return L() + 1 + static_cast<int>(std::lround(p * (R() - L() - 2))); }
    // Press at a client point of Win_8, move through the points, release: one step each, so
    // that the editor's loop sees the button held at every point.
    // The points are worked out when the steps run, once the editor's window is there.
    using Path = std::function<std::vector<plat::Point>()>;
    // points must match the length of the path: steps are queued before the editor's window
    // exists, so the path can't be asked for its size yet. With 1 point it is a plain click.
    void ThenPress(Path path, int points) {
        Then([this, path] {
            const plat::Point s = plat::ClientToScreen(Win8Handle, path().front());
            host_->MouseDown(1, s.x, s.y);
        });
        for (int i = 1; i < points; ++i)
            Then([this, path, i] {
                const plat::Point s = plat::ClientToScreen(Win8Handle, path()[static_cast<std::size_t>(i)]);
                host_->MouseMove(s.x, s.y);
            });
        Then([this, path] {
            const plat::Point s = plat::ClientToScreen(Win8Handle, path().back());
            host_->MouseUp(1, s.x, s.y);
            host_->MouseMove(s.x, s.y + 200);
        });
    }
    void ThenCursorAt(double p) {
        // A press inside the bar, 5 pixels below its top, sets the cursor; entries are dragged in
        // a row below the bar.
        ThenPress([p] { return std::vector<plat::Point>{{X(p), T() + 5}}; }, 1);
    }
    // A click on the swatch, then red, green and blue typed into the colour dialog and OK.
    void ThenSwatchColour(int r, int g, int b) {
        ThenClick(&Win8Handle, 4);
        Then([this, r, g, b] {
            // A failure here ends just this step, not the test.
            ASSERT_NE(plat::ActiveCommonDialog(), 0) << "the colour dialog did not open";
            // Two Shift+Tab steps lead from Blue back to Red, so the values can be typed in the
            // order red, green, blue.
            plat::SetFocus(plat::CommonDialogControl("Blue"));
            host_->KeyWith(plat::kShiftBit, plat::vk::Tab);
            host_->KeyWith(plat::kShiftBit, plat::vk::Tab);
            host_->Type(std::to_string(r));
            host_->Key(plat::vk::Tab, 9);
            host_->Type(std::to_string(g));
            host_->Key(plat::vk::Tab, 9);
            host_->Type(std::to_string(b));
            const plat::Point ok = plat::ClientToScreen(plat::CommonDialogControl("OK"), {10, 10});
            host_->Click(ok.x, ok.y);
            host_->MouseMove(0, 0);
        });
    }
    int object_ = 0;
    bool changed_ = false, ownerWasDisabled_ = false, ownerEnabledAfter_ = false;
};

TEST_F(ColorRangeEditorTest, TheSwatchRecoloursAnEntryUnderTheCursorAndAddsOneAStepAway) {
    SetMap({{0, 0, 0, 0}, {50, 100, 100, 100}, {100, 255, 255, 255}});
    Edit([&] {
        ThenCursorAt(0.50);
        ThenSwatchColour(10, 20, 30);
        // 50 is one step away but no entry lies at 51, so the swatch inserts one, and the entry at
        // 100 moves from index 2 to 3.
        ThenCursorAt(0.51);
        ThenSwatchColour(1, 2, 3);
    });
    EXPECT_TRUE(ownerWasDisabled_);
    EXPECT_TRUE(ownerEnabledAfter_);
    EXPECT_TRUE(changed_);
    ASSERT_EQ(Map().Entries[0].Position, 4);
    EXPECT_EQ(Map().Entries[1].Position, 50);
    EXPECT_EQ(Map().Entries[1].Red, 10);
    EXPECT_EQ(Map().Entries[1].Blue, 30);
    EXPECT_EQ(Map().Entries[2].Position, 51);
    EXPECT_EQ(Map().Entries[2].Green, 2);
    EXPECT_EQ(Map().Entries[3].Position, 100);
}

TEST_F(ColorRangeEditorTest, AddingAtTheEndAppendsAndRemovingTheLastMovesTheCursorToTheNewLast) {
    SetMap({{0, 0, 0, 0}, {40, 9, 9, 9}, {80, 100, 100, 100}});
    double cursorAfterDelete = -1;
    Edit([&] {
        ThenCursorAt(1.00);
        ThenSwatchColour(200, 0, 0);
        ThenCheck([&] { EXPECT_EQ(ColorRangeWorkMap.Entries[3].Position, 100); });
        ThenClick(&Win8Handle, 6);  // the new entry is under the cursor
        ThenCheck([&] { cursorAfterDelete = ColorRangeCursor; });
    });
    EXPECT_DOUBLE_EQ(cursorAfterDelete, 0.80);
    EXPECT_EQ(Map().Entries[0].Position, 3);
    EXPECT_EQ(Map().Entries[3].Position, 0) << "the freed slot is zeroed";
    EXPECT_EQ(Map().Entries[3].Red, 0);
}

TEST_F(ColorRangeEditorTest, EntryDragsStayBetweenTheirNeighboursAndEntryOneOnlyMovesTheCursor) {
    SetMap({{0, 0, 0, 0}, {30, 9, 9, 9}, {60, 100, 100, 100}});
    // A lambda, because the bar's edges are known only once the editor's window is there.
    const auto entryRow = [] { return B() + 18; };
    double cursorAfterFirst = -1;
    int lastDown = -1, lastUp = -1, barOnly = -1;
    Edit([&] {
        // Puts the cursor away from 0 first, so that the 0.0 checked after the press on entry 1
        // proves a move.
        ThenCursorAt(0.5);
        ThenPress([=] { return std::vector<plat::Point>{{X(0) + 1, entryRow()}, {X(0.5), entryRow()}}; }, 2);
        ThenCheck([&] { cursorAfterFirst = ColorRangeCursor; });
        // The last entry down past its neighbour at 30, then up past the end.
        ThenPress(
            [=] {
                // The point near 0.31 is the lowest the entry may take, one step above its
                // neighbour at 30; the move on to 0.2 is ignored, which leaves 31.
                return std::vector<plat::Point>{
                    {X(0.6), entryRow()}, {X(0.4), entryRow()}, {X(0.31) - 1, entryRow()}, {X(0.2), entryRow()}};
            },
            4);
        ThenCheck([&] { lastDown = ColorRangeWorkMap.Entries[2].Position; });
        ThenPress(
            [=] {
                return std::vector<plat::Point>{{X(0.31) + 3, entryRow()}, {X(0.8), entryRow()}, {R() - 1, entryRow()}};
            },
            3);
        ThenCheck([&] { lastUp = ColorRangeWorkMap.Entries[2].Position; });
        // A press on the bar that moves down into the entry row drags only the cursor.
        ThenPress(
            [=] {
                return std::vector<plat::Point>{{X(0.3), T() + 5}, {X(0.3), entryRow()}, {X(0.9), entryRow()}};
            },
            3);
        ThenCheck([&] { barOnly = ColorRangeWorkMap.Entries[1].Position; });
    });
    EXPECT_DOUBLE_EQ(cursorAfterFirst, 0.0);
    EXPECT_EQ(Map().Entries[0].Position, 3);
    EXPECT_EQ(lastDown, 31);
    EXPECT_EQ(lastUp, 100);
    EXPECT_EQ(barOnly, 30);
}

// A move onto a taken place is ignored, not turned into the nearest free one: 60 dragged straight
// to 30 stays 60 and doesn't become 31. In the test above the entry passed through 0.4 and 0.31 on
// its way, and so got down to 31.
TEST_F(ColorRangeEditorTest, AnEntryDraggedOntoItsNeighbourOrOntoZeroStaysWhereItWas) {
    SetMap({{0, 0, 0, 0}, {30, 9, 9, 9}, {60, 100, 100, 100}});
    const auto entryRow = [] { return B() + 18; };
    const struct Case {
        const char* name;
        double from, to;
        int entry, expected;
    } cases[] = {
        {"the middle entry onto 0, where entry 1 lies", 0.3, 0.0, 1, 30},
        {"the middle entry onto its upper neighbour", 0.3, 0.6, 1, 30},
        {"the last entry onto its lower neighbour", 0.6, 0.3, 2, 60},
    };
    std::vector<int> after;
    Edit([&] {
        // The drags share one session of the editor; as each should leave the map as it was, the
        // next starts from the same positions.
        for (const Case& c : cases) {
            ThenPress([=] { return std::vector<plat::Point>{{X(c.from), entryRow()}, {X(c.to), entryRow()}}; }, 2);
            ThenCheck([&after, c] { after.push_back(ColorRangeWorkMap.Entries[c.entry].Position); });
        }
    });
    // Stops before the loop if a step hasn't run, as the two lists are compared index by index.
    ASSERT_EQ(after.size(), std::size(cases));
    for (std::size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k], cases[k].expected) << cases[k].name;
}

TEST_F(ColorRangeEditorTest, AThirtyFirstEntryIsRefusedWithItsMessage) {
    Map() = ColorMapRecord{};
    Map().Entries[0] = {30, 0, 0, 0};
    for (int k = 1; k < 30; ++k) Map().Entries[k] = {static_cast<std::uint8_t>(k * 3), 1, 1, 1};
    const ColorMapRecord before = Map();
    Edit([&] {
        ThenCursorAt(0.50);  // between 48 and 51
        // With the record full, the swatch brings a message box instead of the colour dialog, so
        // there is no colour to type.
        ThenClick(&Win8Handle, 4);
        ThenCheck([] {});
    });
    EXPECT_FALSE(changed_);
    EXPECT_EQ(std::memcmp(&Map(), &before, sizeof before), 0);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_NE(boxes_.back().find("30"), std::string::npos) << boxes_.back();
}

TEST_F(ColorRangeEditorTest, ResetThenCloseReportsUnchangedAndADamagedCountIsReadInsideTheRecord) {
    struct Case {
        const char* name;
        std::uint8_t count;
        bool room;  // an entry can be added (a count of 200 is read as a full map of 30)
    } const cases[] = {{"a map of three", 3, true}, {"a count of 0", 0, true}, {"a count of 200", 200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMap({{0, 0, 0, 0}, {50, 100, 100, 100}, {100, 255, 255, 255}});
        Map().Entries[0].Position = c.count;
        const ColorMapRecord before = Map();
        Edit([&] {
            ThenCursorAt(0.25);
            // A count of 200 leaves no room, so the swatch opens no colour dialog and
            // ThenSwatchColour would fail.
            if (c.room)
                ThenSwatchColour(7, 7, 7);
            else
                ThenClick(&Win8Handle, 4);
            ThenClick(&Win8Handle, 10);
        });
        EXPECT_FALSE(changed_);
        // Compares the count byte as well: 0 and 200 must come back as they were, not as the
        // counts they are read as.
        EXPECT_EQ(std::memcmp(&Map(), &before, sizeof before), 0);
    }
}

TEST_F(ColorRangeEditorTest, ADoubleClickOnALibraryStripLoadsThatMap) {
    ColorMapRecord red{};
    red.Entries[0] = {2, 255, 0, 0};
    red.Entries[1] = {70, 0, 0, 255};
    // The list shows this file as "red", sorted after "a", which makes it the second strip.
    ASSERT_TRUE(WriteColorMapFile(ColorMapLibraryRoot + "Red.QVC", red));
    ColorMapRecord other{};
    other.Entries[0] = {1, 1, 1, 1};
    ASSERT_TRUE(WriteColorMapFile(ColorMapLibraryRoot + "a.qvc", other));
    SetMap({{0, 0, 0, 0}, {100, 255, 255, 255}});
    Edit([&] {
        // Column 1 starts at x 10 + 110 = 120, and the click goes 20 pixels into it and 10 pixels
        // below the top of row 0 at 5.
        Then([this] {
            // The second strip: column 1 of row 0.
            const plat::Point p = plat::ClientToScreen(ColorMapGrid.FrameWindow, {10 + 110 + 20, 5 + 10});
            // Two clicks at one point within the same step count as a double-click.
            host_->Click(p.x, p.y);
            host_->Click(p.x, p.y);
            host_->MouseMove(0, 0);
        });
    });
    EXPECT_EQ(ColorMapFileList, (std::vector<std::string>{"a", "red"}));
    EXPECT_TRUE(changed_);
    // 8 bytes are the two entries the file holds; the slots after a short map are not compared.
    EXPECT_EQ(std::memcmp(&Map(), &red, 8), 0);
    EXPECT_EQ(ColorMapLibraryName, "red");
}

TEST_F(ColorRangeEditorTest, SavingSelectsTheSavedMapAndDeletingAsksAndRemovesTheMixedCaseFile) {
    ColorMapRecord red{};
    red.Entries[0] = {1, 255, 0, 0};
    ASSERT_TRUE(WriteColorMapFile(ColorMapLibraryRoot + "Red.QVC", red));
    for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(WriteColorMapFile(ColorMapLibraryRoot + name + ".qvc", red));
    SetMap({{0, 1, 2, 3}, {100, 4, 5, 6}});
    std::vector<std::string> afterSave;
    int selectedAfterSave = -1, selectedAfterDelete = -1;
    Edit([&] {
        // The answer must be in place before the click, since the file dialog needs it while the
        // click is handled.
        Then([this] { AnswerFolderChooser((programDir_ / "maps" / "Sunset.qvc").string()); });
        ThenClick(&Win8Handle, 13);
        ThenCheck([&] {
            fileDialogAnswer_.reset();
            afterSave = ColorMapFileList;
            selectedAfterSave = ColorMapGrid.SelectedItem;
            // Counted from 1, this is the fourth of a, b, c, red, sunset.
            ColorMapGrid.SelectedItem = 4;  // "red"
        });
        Then([this] { answers_.push_back(plat::kIdYes); });
        ThenClick(&Win8Handle, 15);
        ThenCheck([&] { selectedAfterDelete = ColorMapGrid.SelectedItem; });
        Then([this] { host_->Key(plat::vk::F1); });
        ThenCheck([] {});
    });
    EXPECT_EQ(afterSave, (std::vector<std::string>{"a", "b", "c", "red", "sunset"}));
    EXPECT_EQ(selectedAfterSave, 5);
    // The library name keeps the case given in the dialog, while the list holds names in lower
    // case.
    EXPECT_EQ(ColorMapLibraryName, "Sunset");
    ColorMapRecord saved{};
    ASSERT_EQ(ReadColorMapFile((programDir_ / "maps" / "Sunset.qvc").string(), saved), ColorMapFileRead::Read);
    EXPECT_EQ(std::memcmp(&saved, &Map(), 8), 0);
    // The list knows the file as "red", so deleting has to find the name it bears on disk, where
    // case may matter.
    EXPECT_FALSE(fs::exists(programDir_ / "maps" / "Red.QVC"));
    // With item 4 gone, the selection goes to the one before it, "c".
    EXPECT_EQ(selectedAfterDelete, 3);
    EXPECT_EQ(ColorMapFileList, (std::vector<std::string>{"a", "b", "c", "sunset"}));
    ASSERT_FALSE(boxes_.empty());
    EXPECT_NE(boxes_.back().find("red.qvc"), std::string::npos) << boxes_.back();
    EXPECT_TRUE(HelpOpened(99));
}

TEST_F(ColorRangeEditorTest, SavingUnderNoNameWritesNoFileAndKeepsTheLibraryName) {
    SetMap({{0, 1, 2, 3}, {100, 4, 5, 6}});
    // A name set beforehand shows whether a save without a name leaves it alone.
    ColorMapLibraryName = "sunset";
    Edit([&] {
        Then([this] { AnswerFolderChooser((programDir_ / "maps" / ".qvc").string()); });
        ThenClick(&Win8Handle, 13);
        ThenCheck([this] { fileDialogAnswer_.reset(); });
    });
    EXPECT_FALSE(fs::exists(programDir_ / "maps" / ".qvc"));
    EXPECT_TRUE(fs::is_empty(programDir_ / "maps"));
    EXPECT_EQ(ColorMapLibraryName, "sunset");
}

}  // namespace
