// List boxes and drop-down combo boxes: choosing by mouse and keys, the Click events with their
// list index, the drop-down list's opening and closing, scrolling and the KeyPress filter.
#include "platform/ui/controls_list.h"
#include "ui_fixture.h"

using namespace plat;

namespace {

// The combo tests share one click log; gtest makes a new fixture for each test, so it starts
// empty.
class ListTest : public uitest::ControlsTest {
protected:
    // The Click handler logs the event's value and the combo's own index at that moment, as "1/1".
    // The two agree only if the index is updated before the event is raised.
    WindowId MakeCombo(int count, int rows = 8) {
        WindowId c = CreateComboBox(Spec({20, 20, 140, 42}), rows);
        for (int i = 0; i < count; ++i) ListAddItem(c, "item" + std::to_string(i));
        Bind(c, EventKind::Click, [this, c](Event& e) {
            clicks.push_back(std::to_string(e.value) + "/" + std::to_string(GetListIndex(c)));
        });
        return c;
    }
    // An open combo shows its entries in a separate window, so the rectangle is taken relative to
    // that window; a list box has none and is clicked itself. An entry scrolled out of view has an
    // empty rectangle. The assertion then leaves this helper without clicking, but the calling
    // test goes on.
    void ClickItem(WindowId list, int index) {
        WindowId surface = ComboListWindow(list) ? ComboListWindow(list) : list;
        Rect r = ListItemRect(list, index);
        ASSERT_FALSE(r.Empty()) << index;
        Point p = At(surface, r.left + 5, (r.top + r.bottom) / 2);
        host.Click(p.x, p.y);
    }
    std::vector<std::string> clicks;
};

TEST_F(ListTest, ChoosingTheSecondComboEntryRaisesClickWithListIndexOne) {
    WindowId c = MakeCombo(3);
    // An index set by the program raises no Click, so the log stays empty until the user chooses.
    SetListIndex(c, 0);
    EXPECT_TRUE(clicks.empty());
    Point p = At(c, 30, 10);
    host.Click(p.x, p.y);
    Run();
    ASSERT_TRUE(ComboDroppedDown(c));
    EXPECT_EQ(GetFocus(), c);
    ClickItem(c, 1);
    Run();
    EXPECT_FALSE(ComboDroppedDown(c));
    EXPECT_EQ(clicks, (std::vector<std::string>{"1/1"}));
    EXPECT_EQ(GetListText(c), "item1");
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ListTest, ComboClosesWithoutChoiceOnAPressOutsideOrEsc) {
    WindowId c = MakeCombo(3);
    SetListIndex(c, 2);
    Point p = At(c, 30, 10);
    host.Click(p.x, p.y);
    Run();
    ASSERT_TRUE(ComboDroppedDown(c));
    Point away = At(form, 400, 300);
    host.Click(away.x, away.y);
    Run();
    EXPECT_FALSE(ComboDroppedDown(c));
    host.Click(p.x, p.y);
    // The first click opens the list and the second closes it, both without a choice.
    host.Click(p.x, p.y);  // a second click on the combo closes it again
    Run();
    EXPECT_FALSE(ComboDroppedDown(c));
    SetFocus(c);
    host.KeyWith(kAltBit, vk::Down);
    Run();
    ASSERT_TRUE(ComboDroppedDown(c));
    // Moving in the open list is not yet a choice: Esc closes it with the index still at 2 and no
    // Click logged.
    host.Key(vk::Up);
    host.Key(vk::Escape);
    Run();
    EXPECT_FALSE(ComboDroppedDown(c));
    EXPECT_EQ(GetListIndex(c), 2);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ListTest, ComboKeysMoveTheIndexAndEnterChoosesFromTheOpenList) {
    WindowId c = MakeCombo(5);
    SetFocus(c);
    host.Key(vk::Down);  // from none to the first
    host.Key(vk::Down);
    host.Key(vk::End);
    host.Key(vk::Down);  // already last: nothing
    Run();
    EXPECT_EQ(clicks, (std::vector<std::string>{"0/0", "1/1", "4/4"}));
    clicks.clear();
    // F1 + 3 is F4, which opens the list. Home and Down then move from entry 4 to 0 and on to 1
    // without a Click; Return raises the single "1/1".
    host.Key(vk::F1 + 3);
    host.Key(vk::Home);
    host.Key(vk::Down);
    host.Key(vk::Return);
    Run();
    EXPECT_FALSE(ComboDroppedDown(c));
    EXPECT_EQ(clicks, (std::vector<std::string>{"1/1"}));
}

TEST_F(ListTest, KeyPressProcedureThatBlanksTheKeyKeepsTheListStill) {
    WindowId c = MakeCombo(0);
    for (const char* s : {"apple", "banana", "blue"}) ListAddItem(c, s);
    SetListIndex(c, 0);
    SetFocus(c);
    host.Type("b");
    Run();
    EXPECT_EQ(GetListIndex(c), 1);  // the first letter jumps
    host.Type("b");
    Run();
    EXPECT_EQ(GetListIndex(c), 2);  // and the next one with that letter
    // The handler turns the letter into a blank, with which no entry begins; unchanged, the "a"
    // would have jumped to "apple".
    Bind(c, EventKind::KeyPress, [](Event& e) { e.character = 32; });
    host.Type("a");
    Run();
    EXPECT_EQ(GetListIndex(c), 2);
}

TEST_F(ListTest, LongDropDownListScrollsToShowTheChosenEntry) {
    WindowId c = MakeCombo(30, 5);
    // With 30 entries and five rows, entry 20 is in view only if opening the list scrolls to the
    // current index; entry 0 is then hidden and has an empty rectangle.
    SetListIndex(c, 20);
    SetComboDroppedDown(c, true);
    ASSERT_TRUE(ComboDroppedDown(c));
    EXPECT_EQ(ListVisibleRows(c), 5);
    EXPECT_FALSE(ListItemRect(c, 20).Empty());
    EXPECT_TRUE(ListItemRect(c, 0).Empty());
    // The wheel scrolls the open list; then an entry near the top is chosen.
    WindowId drop = ComboListWindow(c);
    Point mid = At(drop, 20, 10);
    // Positive wheel turns scroll towards the start. Entry 2 has to be in view before ClickItem
    // can press on it.
    for (int i = 0; i < 10; ++i) host.Wheel(120, mid.x, mid.y);
    Run();
    ClickItem(c, 2);
    Run();
    EXPECT_EQ(clicks, (std::vector<std::string>{"2/2"}));
}

TEST_F(ListTest, ListBoxClicksOnEveryPressAndFollowsKeysAndItsBar) {
    WindowId l = CreateListBox(Spec({200, 20, 330, 20 + 4 + 6 * 15}));
    for (int i = 0; i < 20; ++i) ListAddItem(l, "line" + std::to_string(i));
    std::vector<int> got;
    Bind(l, EventKind::Click, [&](Event& e) { got.push_back(e.value); });
    // The row count is asked for, not worked out from the height, so the checks below hold for any
    // row height that shows at least three.
    int rows = ListVisibleRows(l);
    ASSERT_GE(rows, 3);
    ClickItem(l, 1);
    Run();
    // Without this step the second press could count as the second half of a double-click.
    AdvanceTestClock(1000);
    ClickItem(l, 1);  // the same entry again still reports
    Run();
    EXPECT_EQ(got, (std::vector<int>{1, 1}));
    EXPECT_EQ(GetFocus(), l);
    got.clear();
    host.Key(vk::Down);
    host.Key(vk::End);
    Run();
    // The keys go on from the clicked entry: Down moves from 1 to 2, End to 19, the last of
    // twenty.
    EXPECT_EQ(got, (std::vector<int>{2, 19}));
    EXPECT_EQ(GetListTopIndex(l), 20 - rows);  // scrolled to show the last entry
    SetListTopIndex(l, 0);
    Rect c = GetClientRect(l);
    Point down = At(l, c.right - 4, c.bottom - 4);  // the bar's lower arrow
    host.Click(down.x, down.y);
    Run();
    EXPECT_EQ(GetListTopIndex(l), 1);
    // Entry 19 is the current one, so removing it leaves no choice, index -1, instead of moving to
    // a neighbour.
    ListRemoveItem(l, 19);
    EXPECT_EQ(GetListIndex(l), -1);
    // The insertion at 0 moves the later entries down by one, so "line3" is found at 4.
    ListInsertItem(l, 0, "first");
    EXPECT_EQ(ListItem(l, 0), "first");
    EXPECT_EQ(ListFind(l, "line3"), 4);
    ListClear(l);
    EXPECT_EQ(ListCount(l), 0);
    EXPECT_EQ(GetListIndex(l), -1);
}

TEST_F(ListTest, ClosingTheFormWithTheListOpenTakesTheListAndItsCaptureAlong) {
    WindowId c = MakeCombo(3);
    SetComboDroppedDown(c, true);
    WindowId drop = ComboListWindow(c);
    ASSERT_NE(drop, 0);
    // The open list holds the mouse capture, which is how a press outside reaches it.
    EXPECT_EQ(GetCapture(), drop);
    DestroyWindow(form);
    EXPECT_FALSE(WindowExists(drop));
    EXPECT_EQ(GetCapture(), 0);
    Point p{300, 300};
    // Were the capture left with the destroyed list, this click would go to a window that is gone.
    host.Click(p.x, p.y);  // input goes on without the list
    Run();
    EXPECT_TRUE(clicks.empty());
}

}  // namespace
