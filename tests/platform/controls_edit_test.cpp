// The one-line edit box: typing with the numeric switch and the maximum length, the caret and
// the selection by keys and mouse, the program's clipboard, and the events it raises.
#include "platform/ui/controls_edit.h"
#include "ui_fixture.h"

using namespace plat;

namespace {

// The fixture builds a form and a second box, `other`, for each test; `other` gives the focus
// somewhere to go when a test has to take it from the box under test.
class EditBoxTest : public uitest::UiTest {
protected:
    void SetUp() override {
        form = MakeWindow({100, 100, 500, 400});
        other = MakeEdit("", 0, false, 100);
    }
    // Boxes are 22 high and share the same columns, so a test that needs two at once passes
    // another y: 20, 50 and 100 do not overlap. A maxLength of 0 sets no limit.
    WindowId MakeEdit(const std::string& text, int maxLength, bool numeric, int y = 20) {
        ControlSpec s;
        s.parent = form;
        s.rect = Rect{20, y, 220, y + 22};
        s.text = text;
        return CreateEditBox(s, maxLength, numeric);
    }
    // The x is counted inside the box, and At turns it into the point the host clicks. Call Run
    // afterwards, before checking what the click did.
    void ClickAt(WindowId w, int x) {
        Point p = At(w, x, 10);
        host.Click(p.x, p.y);
    }
    WindowId form = 0, other = 0;
};

TEST_F(EditBoxTest, TypingFollowsTheNumericSwitchAndTheMaximumLength) {
    struct Case {
        bool numeric;
        int maxLength;
        std::string typed, expected;
    };
    // A refused character uses up no place: in the last case "9a876" gives 9, drops the a, takes 8
    // and 7, and the 6 is over the limit of three.
    const Case cases[] = {
        {true, 0, "12a3", "123"},        // letters are refused
        {true, 0, "-4.5x+", "-4.5+"},    // sign and decimal point are part of a number
        {false, 0, "ab 12", "ab 12"},
        {false, 4, "abcdef", "abcd"},    // stops at the maximum length
        {true, 3, "9a876", "987"},
    };
    for (const Case& c : cases) {
        WindowId e = MakeEdit("", c.maxLength, c.numeric);
        SetFocus(e);
        host.Type(c.typed);
        Run();
        EXPECT_EQ(GetEditText(e), c.expected) << c.typed;
        // The next case puts its box at the same place, so this one goes first.
        DestroyWindow(e);
    }
}

TEST_F(EditBoxTest, ShiftArrowsSelectAndTypingReplacesTheSelection) {
    WindowId e = MakeEdit("hello", 0, false);
    SetFocus(e);
    // The caret starts behind the given text, at 5; two steps left with Shift take it to 3 and
    // leave 3 to 5 selected.
    EXPECT_EQ(GetEditCaret(e), 5);
    host.KeyWith(kShiftBit, vk::Left);
    host.KeyWith(kShiftBit, vk::Left);
    Run();
    EXPECT_EQ(GetEditSelStart(e), 3);
    EXPECT_EQ(GetEditSelLength(e), 2);
    EXPECT_EQ(GetEditSelectedText(e), "lo");
    // The "p" replaces the selected "lo" and drops the selection, so the "!" is simply added
    // behind it.
    host.Type("p!");
    Run();
    EXPECT_EQ(GetEditText(e), "help!");
    // From "help!", Delete removes the selected "h", not the character after the caret as well;
    // End and Back then take the "!".
    host.Key(vk::Home);
    host.KeyWith(kShiftBit, vk::Right);
    host.Key(vk::Delete);
    host.Key(vk::End);
    host.Key(vk::Back);
    Run();
    EXPECT_EQ(GetEditText(e), "elp");
    EXPECT_EQ(GetEditSelLength(e), 0);
}

TEST_F(EditBoxTest, RefusedKeyKeepsTheSelectionOfAFullBox) {
    WindowId e = MakeEdit("12", 2, true);
    SetFocus(e);
    SetEditSelection(e, 0, 2);
    // The box is full and wholly selected, so a key handler that deleted the selection before
    // testing the character would lose the "12" here.
    host.Type("x");
    Run();
    EXPECT_EQ(GetEditText(e), "12");
    EXPECT_EQ(GetEditSelLength(e), 2);
    host.Type("7");  // replacing the selection fits
    Run();
    EXPECT_EQ(GetEditText(e), "7");
}

TEST_F(EditBoxTest, MousePlacesTheCaretDragSelectsAndDoubleClickTakesAWord) {
    WindowId e = MakeEdit("one two three", 0, false);
    ClickAt(e, 1);
    Run();
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(GetEditCaret(e), 0);
    ClickAt(e, 195);  // beyond the text: the end
    Run();
    EXPECT_EQ(GetEditCaret(e), 13);
    Point a = At(e, 1, 10), b = At(e, 195, 10);
    host.Drag(a.x, a.y, b.x, b.y);
    Run();
    EXPECT_EQ(GetEditSelStart(e), 0);
    EXPECT_EQ(GetEditSelLength(e), 13);
    // Time moves on so that the next press is not joined with the drag's press into a
    // double-click; the loop does the same after its clicks.
    AdvanceTestClock(1000);
    // Find a pixel inside the second word by placing the caret with clicks, then double-click.
    int x = 0;
    // Searching in steps of two pixels avoids any assumption about character widths. Caret 5 lies
    // between the "t" and the "w" of "two", which covers 4 to 7. If no pixel gives it, the
    // assertion after the loop ends the test.
    for (x = 1; x < 200; x += 2) {
        ClickAt(e, x);
        Run();
        AdvanceTestClock(1000);
        if (GetEditCaret(e) == 5) break;
    }
    ASSERT_EQ(GetEditCaret(e), 5);
    // With no clock step between them, these two clicks count as a double-click. The loop moved
    // the clock after its last click, so that one does not count in.
    ClickAt(e, x);
    ClickAt(e, x);
    Run();
    EXPECT_EQ(GetEditSelectedText(e), "two");
}

TEST_F(EditBoxTest, ClipboardCopiesAndPastesThroughFilters) {
    WindowId text = MakeEdit("ab12", 0, false);
    WindowId num = MakeEdit("", 0, true, 50);
    SetFocus(text);
    // The key codes are counted from KeyA, so 'C' - 'A' adds 2 and gives the C key.
    host.KeyWith(kCtrlBit, vk::KeyA + 'A' - 'A');
    host.KeyWith(kCtrlBit, vk::KeyA + 'C' - 'A');
    Run();
    SetFocus(num);
    host.KeyWith(kCtrlBit, vk::KeyA + 'V' - 'A');
    Run();
    EXPECT_EQ(GetEditText(num), "12");  // the letters are refused by the numeric box
    SetFocus(text);
    // Cutting "ab" leaves "12"; End puts the caret behind it, so the paste gives "12ab" and not
    // the old text again.
    SetEditSelection(text, 0, 2);
    host.KeyWith(kCtrlBit, vk::KeyA + 'X' - 'A');
    host.Key(vk::End);
    host.KeyWith(kCtrlBit, vk::KeyA + 'V' - 'A');
    Run();
    EXPECT_EQ(GetEditText(text), "12ab");
}

TEST_F(EditBoxTest, ChangeFollowsUserEditsAndLostFocusEndsAnEdit) {
    WindowId e = MakeEdit("5", 0, true);
    std::vector<std::string> log;
    // The text is read inside the handler, so an entry such as "change 72" also shows that the box
    // already holds the new text when Change is raised.
    Bind(e, EventKind::Change, [&](Event&) { log.push_back("change " + GetEditText(e)); });
    Bind(e, EventKind::LostFocus, [&](Event&) { log.push_back("lost"); });
    SetEditText(e, "7");  // the program's own change raises nothing
    SetFocus(e);
    host.Type("2");
    host.Type("q");  // refused: no change
    host.Key(vk::Back);
    Run();
    // A click on the other box takes the focus away, which must add "lost" once and no further
    // change.
    ClickAt(other, 5);
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"change 72", "change 7", "lost"}));
}

TEST_F(EditBoxTest, KeyPressProcedureCanChangeOrDropTheCharacter) {
    WindowId e = MakeEdit("", 0, false);
    // A character set to 0 is dropped, and taking 32 from a lower-case letter gives its capital:
    // 'a' is 97 and becomes 65, 'A'.
    Bind(e, EventKind::KeyPress, [](Event& k) {
        if (k.character == 'x') k.character = 0;
        else if (k.character >= 'a' && k.character <= 'z') k.character -= 32;
    });
    SetFocus(e);
    host.Type("axb");
    Run();
    EXPECT_EQ(GetEditText(e), "AB");
}

TEST_F(EditBoxTest, ProgramTextStaysWholeAndOnlyTypingIsLimited) {
    WindowId e = MakeEdit("", 3, false);
    SetEditText(e, "abcdef");
    EXPECT_EQ(GetEditText(e), "abcdef");
    EXPECT_EQ(GetEditSelStart(e), 6);
    SetFocus(e);
    host.Type("x");  // a text beyond the maximum takes nothing more
    Run();
    EXPECT_EQ(GetEditText(e), "abcdef");
    // Back leaves five characters, still above the maximum of three, so the "x" is refused again.
    host.Key(vk::Back);
    host.Type("x");
    Run();
    EXPECT_EQ(GetEditText(e), "abcde");
    // A start or length outside the text is cut to fit: -4 becomes 0, and 99 becomes the five
    // characters there are.
    SetEditSelection(e, -4, 99);
    EXPECT_EQ(GetEditSelStart(e), 0);
    EXPECT_EQ(GetEditSelLength(e), 5);
    // The "w" replaces the selected five characters, "x" and "y" bring the length to three, and
    // "z" is refused.
    host.Type("wxyz");  // typed over the whole text, the maximum holds
    Run();
    EXPECT_EQ(GetEditText(e), "wxy");
    SetControlText(e, "xy");
    EXPECT_EQ(GetControlText(e), "xy");
}

// Texts are UTF-8; the box types, deletes, moves and counts by whole characters.
TEST_F(EditBoxTest, EveryCharacterIsTypedAndEditedWhole) {
    struct Case {
        std::string start;
        int maxLength;
        std::string typed;
        int backspaces;
        std::string expected;
        int caret;
    };
    const Case cases[] = {
        {"", 0, "\u20AC \u201E\u2026\u2013\u2014\u2018\u2019\u201C\u201D", 0,
         "\u20AC \u201E\u2026\u2013\u2014\u2018\u2019\u201C\u201D", 10},
        {"caf\u00E9.qvo", 0, "", 5, "caf", 3},
        {"", 0, "Gr\u00F6\u00DFe2", 1, "Gr\u00F6\u00DFe", 5},
        {"", 4, "\u00E4\u00F6\u00FC\u00DFx", 0, "\u00E4\u00F6\u00FC\u00DF", 4},  // four characters, eight bytes
        {"12", 3, "\u20AC\u20AC", 0, "12\u20AC", 3},
        {"x\xE4", 0, "", 1, "x", 1},  // a byte that is not UTF-8 goes as one character
    };
    for (const Case& c : cases) {
        WindowId e = MakeEdit(c.start, c.maxLength, false);
        SetFocus(e);
        host.Type(c.typed);
        for (int i = 0; i < c.backspaces; ++i) host.Key(vk::Back);
        Run();
        EXPECT_EQ(GetEditText(e), c.expected) << c.start << " + " << c.typed;
        EXPECT_EQ(GetEditCaret(e), c.caret) << c.start << " + " << c.typed;
        DestroyWindow(e);
    }
}

TEST_F(EditBoxTest, CaretAndSelectionStepOverWholeCharacters) {
    WindowId e = MakeEdit("a\u00E9\u20AC", 0, false);
    SetFocus(e);
    // The selected euro sign takes three bytes in UTF-8 but counts as length 1.
    host.KeyWith(kShiftBit, vk::Left);
    Run();
    EXPECT_EQ(GetEditSelectedText(e), "\u20AC");
    EXPECT_EQ(GetEditSelLength(e), 1);
    host.Key(vk::Home);
    host.Key(vk::Right);
    host.Key(vk::Delete);
    Run();
    EXPECT_EQ(GetEditText(e), "a\u20AC");
    host.KeyWith(kCtrlBit, vk::KeyA + 'A' - 'A');
    host.KeyWith(kCtrlBit, vk::KeyA + 'C' - 'A');
    // End drops the selection first; without it the paste would replace the text with itself
    // instead of doubling it.
    host.Key(vk::End);
    host.KeyWith(kCtrlBit, vk::KeyA + 'V' - 'A');
    Run();
    EXPECT_EQ(GetEditText(e), "a\u20ACa\u20AC");
    EXPECT_EQ(GetEditCaret(e), 4);
}

TEST_F(EditBoxTest, LongTextScrollsToKeepTheCaretInView) {
    ControlSpec s;
    s.parent = form;
    // At 70 pixels wide the box cannot show 42 characters at once, so either the "a" or the "b" is
    // out of view.
    s.rect = Rect{20, 150, 90, 172};
    WindowId e = CreateEditBox(s);
    SetFocus(e);
    host.Type("a" + std::string(40, ' ') + "b");
    Run();
    Rect c = GetClientRect(e);
    // Reports whether a pixel that is not white lies in the columns from x0 up to but not
    // including x1. The top two and bottom two rows are left out.
    auto inkIn = [&](int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            for (int y = 2; y < c.Height() - 2; ++y)
                if (GetWindowPixel(e, x, y) != PixelRgb(255, 255, 255)) return true;
        return false;
    };
    EXPECT_FALSE(inkIn(3, 20));               // the blanks before the "b"
    EXPECT_TRUE(inkIn(c.Width() - 20, c.Width() - 1));  // the "b" and the caret
    host.Key(vk::Home);
    Run();
    EXPECT_TRUE(inkIn(4, 12));                // the "a" is back in view
    EXPECT_FALSE(inkIn(c.Width() - 20, c.Width() - 1));
}

}  // namespace
