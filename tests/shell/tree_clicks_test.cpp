// Clicks in the object tree window's frame: the visibility and selection table by button and
// modifier, refusals, fire lamps, fold boxes, the current object and renaming in place.
#include <string>

#include "desk/tree_frame.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "shell/main_window_events.h"
#include "shell/tree_clicks.h"
#include "shell/tree_window.h"
#include "tree_fixture.h"
#include "ui/fields.h"

namespace tree_test {
namespace {

class TreeClicks : public TreeHostTest {
protected:
    // A(0) B(1) C(2) D(1) E(0) ambient light, F(0) background, G(0) H(1).
    void SetUp() override {
        TreeHostTest::SetUp();
        Rows({0, 1, 2, 1, 0, 0, 0, 1});
        ObjectKind[5] = KindLight;
        LightKind[5] = 0;
        ObjectKind[6] = KindBackground;
        Redraw();
    }
    // 'S' shown and selected, 'V' shown, 'H' hidden, per object in group 1.
    void SetState(const std::string& s) {
        for (int o = 1; o <= ObjectCount; ++o) {
            ObjectVisible(1, o) = s[static_cast<std::size_t>(o - 1)] != 'H';
            ObjectSelected(1, o) = s[static_cast<std::size_t>(o - 1)] == 'S';
        }
        Redraw();
    }
    std::string State() const {
        std::string s;
        for (int o = 1; o <= ObjectCount; ++o) s += !Visible(o) ? 'H' : Selected(o) ? 'S' : 'V';
        return s;
    }
};

TEST_F(TreeClicks, ToggleTableByButtonAndModifier) {
    const int shift = plat::kShiftBit, ctrl = plat::kCtrlBit;
    struct Case {
        const char* name;
        std::string before;
        int anchor, object, button, modifiers;
        std::string after;
        int current, message;  // current -1: not checked; message 0: none
    } cases[] = {
        {"left on a visible parent hides its subtree", "VVVVVVVV", 0, 1, 1, 0, "HHHHVVVV", -1, 0},
        {"a second left click shows it again, unselected", "HHHHVVVV", 0, 1, 1, 0, "VVVVVVVV", -1, 0},
        {"left on a hidden child below a selected parent selects it with its subtree", "SHHSVVVV", 0, 2, 1, 0,
         "SSSSVVVV", -1, 0},
        {"Ctrl and left hide one child alone", "VVVVVVVV", 0, 2, 1, ctrl, "VHVVVVVV", -1, 0},
        {"Shift and left without an anchor act plain", "VVVVVVVV", 0, 1, 1, shift, "HHHHVVVV", -1, 0},
        {"Shift and left take the anchor's visibility", "VVVVVVHV", 7, 2, 1, shift, "VHHHHHHV", -1, 0},
        {"right on the ambient light is refused", "SVVVVVVV", 0, 5, 2, 0, "SVVVVVVV", -1, 176},
        {"right on the background is refused", "SVVVVVVV", 0, 6, 2, 0, "SVVVVVVV", -1, 177},
        {"right on a hidden parent shows and selects its subtree", "HHHHVVSV", 0, 1, 2, 0, "SSSSVVVV", 1, 0},
        {"Ctrl and right deselect and hide a subtree below a selected parent", "SSSSVVVV", 0, 2, 2, ctrl, "SHHSVVVV", 1,
         0},
        {"Ctrl and right deselect a selected top-level subtree", "SSSSVVVV", 0, 1, 2, ctrl, "VVVVVVVV", 0, 0},
        {"Shift and right below a selected anchor go to the hierarchy's end", "SVVVVVVV", 1, 2, 2, shift, "SSSSVVVV",
         -1, 0},
        {"Shift and right without an anchor act plain", "SVVVVVVV", 0, 7, 2, shift, "VVVVVVSS", 7, 0},
        {"Shift, Ctrl and left make the top selected ancestor current", "SSSSVVVV", 0, 3, 1, shift | ctrl, "SSSSVVVV", 1,
         0},
    };
    for (const Case& c : cases) {
        SetState(c.before);
        CurrentObject[1] = c.before[0] == 'S' ? 1 : 0;
        if (c.modifiers == (shift | ctrl)) CurrentObject[1] = 4;  // from another current object
        TreeAnchorRow = c.anchor;
        QueuedMessageCount = 0;
        Click(NameOf(c.object), c.button, c.modifiers);
        EXPECT_EQ(State(), c.after) << c.name;
        if (c.current >= 0) {
            EXPECT_EQ(CurrentObject[1], c.current) << c.name;
        }
        if (c.message) {
            ASSERT_EQ(QueuedMessageCount, 1) << c.name;
            EXPECT_EQ(QueuedMessage[1], MessageSectionText(c.message, 2) + "|") << c.name;
        } else {
            EXPECT_EQ(QueuedMessageCount, 0) << c.name;
        }
    }
    // A plain click sets the anchor; a Shift click keeps it.
    TreeAnchorRow = 0;
    Click(NameOf(1), 1, shift);
    EXPECT_EQ(TreeAnchorRow, 1);
    Click(NameOf(7), 1, shift);
    EXPECT_EQ(TreeAnchorRow, 1);
}

// Deselecting the current object makes the selected object nearest to it current.
TEST_F(TreeClicks, NearestSelectedObjectBecomesCurrent) {
    SetState("SVVVVVSS");
    ObjectCenter(1, 0) = 0;
    ObjectCenter(7, 0) = 500;
    ObjectCenter(8, 0) = 10;  // nearest, but its parent 7 is selected: 7 becomes current
    ObjectCenter(2, 0) = 5;   // shown, not selected
    CurrentObject[1] = 1;
    Click(NameOf(1), 2, plat::kCtrlBit);
    EXPECT_FALSE(Selected(1));
    EXPECT_EQ(CurrentObject[1], 7);
}

// A fire lamp follows its fire object and its own name does nothing outside the animation editor.
TEST_F(TreeClicks, FireLampsFollowTheirFireAndIgnoreClicks) {
    Rows({0, 1, 0});
    ObjectRecordTable[1].IsFire = 1;
    ObjectRecordTable[2].FireChild = 1;
    Redraw();
    Click(NameOf(2));
    EXPECT_TRUE(Visible(2));
    Click(NameOf(1), 2);
    EXPECT_TRUE(Selected(1));
    EXPECT_TRUE(Selected(2)) << "the lamp takes its fire's selection";
    Click(NameOf(1), 1, plat::kCtrlBit);
    EXPECT_FALSE(Visible(1));
    EXPECT_FALSE(Visible(2)) << "the lamp takes its fire's visibility";
}

// Fold boxes: a press toggles a row with children and its release does nothing else; a press on
// a leaf's fold cell does nothing; a double click on a closed row opens all its descendants.
TEST_F(TreeClicks, FoldBoxesPressesAndDoubleClicks) {
    Click(FoldOf(3));  // C is a leaf
    Click(FoldOf(5));  // E is a leaf
    EXPECT_EQ(State(), "VVVVVVVV");
    EXPECT_EQ(TreeRowState[5].fold, 0);
    EXPECT_EQ(TreeLastScreenRow, 7);
    Click(FoldOf(1));
    EXPECT_EQ(TreeRowState[1].fold, 2);
    EXPECT_EQ(State(), "VVVVVVVV") << "the release after the fold press did nothing";
    EXPECT_EQ(TreeLastScreenRow, 4) << "A, then E F G H";

    TreeRowState[2].fold = 2;  // B closed inside the closed A
    Redraw();
    const plat::Point s = Screen(FoldOf(1).x, FoldOf(1).y);
    plat::AdvanceTestClock(1000);
    host_->Click(s.x, s.y);
    host_->Click(s.x, s.y);  // the double click
    host_->RunUntilIdle();
    EXPECT_EQ(TreeRowState[1].fold, 1);
    EXPECT_EQ(TreeRowState[2].fold, 1) << "opened with its descendants";
    EXPECT_EQ(State(), "VVVVVVVV");
}

// Renaming: the camera, the background and the ambient light are refused with message 201; an
// empty name keeps the field open; a field near the right edge moves left inside the frame.
TEST_F(TreeClicks, RenamingInPlace) {
    ObjectKind[3] = KindCamera;
    Redraw();
    for (int o : {3, 5, 6}) {
        QueuedMessageCount = 0;
        const plat::Point s = Screen(NameOf(o).x, NameOf(o).y);
        plat::AdvanceTestClock(1000);
        host_->Click(s.x, s.y);
        host_->Click(s.x, s.y);
        host_->RunUntilIdle();
        ASSERT_EQ(TreeRenamePending, 1) << o;
        RenameObjectFromTree(TreeClickedRow);
        TreeRenamePending = 0;
        ASSERT_EQ(QueuedMessageCount, 1) << o;
        EXPECT_EQ(QueuedMessage[1], MessageSectionText(201, 2)) << o;
    }

    ObjectName[8] = std::string(60, 'x');
    Redraw();
    const plat::Point s = Screen(NameOf(8).x, NameOf(8).y);
    plat::AdvanceTestClock(1000);
    host_->Click(s.x, s.y);
    host_->Click(s.x, s.y);
    host_->RunUntilIdle();
    ASSERT_EQ(TreeRenamePending, 1);
    const int w = std::min(TreeFrameWidth / CharWidth - 4, 62);
    int stage = 0, leftEdge = -1, reopened = 0;
    plat::SetKeyPreview([](int msg, int code, bool& cancel) { Screen_KeyPreview(msg, code, cancel); });
    host_->SetIdleHandler([&] {
        if (TreeRenameField == 0) return;
        if (stage == 0) {
            leftEdge = ControlLeft[static_cast<std::size_t>(TreeRenameField)];
            host_->Key(plat::vk::End);
            for (int k = 0; k < 70; ++k) host_->Key(plat::vk::Back, 8);
            host_->Key(plat::vk::Return, 13);
        } else if (stage == 1) {
            reopened = 1;
            host_->Key(plat::vk::End);
            for (int k = 0; k < 70; ++k) host_->Key(plat::vk::Back, 8);
            host_->Type("Zed");
            host_->Key(plat::vk::Return, 13);
        }
        ++stage;
    });
    RenameObjectFromTree(TreeClickedRow);
    host_->SetIdleHandler(nullptr);
    plat::SetKeyPreview(nullptr);
    TreeRenamePending = 0;
    EXPECT_EQ(reopened, 1) << "the empty name kept the field open";
    EXPECT_EQ(ObjectName[8], "Zed");
    EXPECT_EQ(TreeRenameField, 0);
    EXPECT_GE(leftEdge, 0);
    EXPECT_LE(leftEdge + (w + 2) * CharWidth, TreeFrameWidth + 1) << "moved left inside the frame";
}

}  // namespace
}  // namespace tree_test
