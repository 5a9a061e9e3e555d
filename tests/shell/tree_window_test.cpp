// The object tree window opened from the Objects menu of the running program, and the object
// picker: the undo step only after a change, the buttons that follow the selection, parallel
// lights, Del and Ctrl+A, the object-group list, and the picker's answer.
#include <algorithm>
#include <string>

#include "desk/dialog_windows.h"
#include "desk/tool_bars.h"
#include "desk/tree_frame.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/controls_list.h"
#include "platform/ui/keys.h"
#include "project/project_state.h"
#include "shell/tree_window.h"
#include "shell_fixture.h"
#include "tree_fixture.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/labels.h"
#include "ui/language_text.h"

namespace {

constexpr int kObjectsMenu = 4;

class TreeWindowTest : public shell_test::ShellTest {
protected:
    // Adds a visible mesh at the end of the rows.
    int AddMesh(const std::string& name, int depth = 0) {
        ++ObjectCount;
        AppendTreeRow();
        const int o = ObjectCount;
        TreeRowState[static_cast<std::size_t>(o)].depth = static_cast<std::int16_t>(depth);
        ObjectName[o] = name;
        ObjectKind[o] = KindMesh;
        // No points and no facets, behind those of the objects before it.
        ObjectFirstPoint[o] = ObjectLastPoint[o - 1] + 1;
        ObjectLastPoint[o] = ObjectFirstPoint[o] - 1;
        ObjectFirstFacet[o] = ObjectLastFacet[o - 1] + 1;
        ObjectLastFacet[o] = ObjectFirstFacet[o] - 1;
        for (int g = 1; g <= 8; ++g) ObjectVisible(g, o) = 1;
        return o;
    }
    int SlotOf(int command) const {
        for (int k = 1; k <= ControlCount; ++k) {
            const auto& e = ControlRegistry[static_cast<std::size_t>(k)];
            if (e[1] == static_cast<std::int32_t>(DialogWindowHandle) && e[2] == command) return e[0];
        }
        return 0;
    }
    bool Enabled(int command) const { return ControlEnabled[static_cast<std::size_t>(SlotOf(command))] != 0; }
    void ClickCommand(int command) {
        const auto s = static_cast<std::size_t>(SlotOf(command));
        const plat::Point p = OnScreen(DialogWindowHandle, (ControlLeft[s] + ControlRight[s]) / 2,
                                       (ControlTop[s] + ControlBottom[s]) / 2);
        host_->Click(p.x, p.y);
    }
    // Clicks the name of object o in the frame.
    void ClickRow(int o, int button, int modifiers = 0) {
        for (int s = 0; s <= TreeLastScreenRow; ++s) {
            const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
            if (e[TreeColObject] != o) continue;
            const plat::Point p = OnScreen(TreeFrameWindow, (e[TreeColName] + e[TreeColNameEnd]) / 2, e[TreeColTop] + 7);
            plat::AdvanceTestClock(1000);
            if (modifiers & plat::kCtrlBit) host_->KeyDown(plat::vk::Control);
            host_->Click(p.x, p.y, button);
            if (modifiers & plat::kCtrlBit) host_->KeyUp(plat::vk::Control);
            return;
        }
        ADD_FAILURE() << "object " << o << " not drawn";
    }
    void OpenTreeWindow() { ThenChoose(kObjectsMenu, CommandObjectTree); }
    // Checks, then closes the window with its button 34.
    void ThenCheckAndClose(std::function<void()> check) {
        Then([this, check] {
            ASSERT_EQ(Win4DialogId, OwnerTreeWindow);
            check();
            StandInCalls.clear();  // what closing the window records
            ClickCommand(34);
        });
    }
    // The steps of the tree window's name on the undo stack.
    int UndoSteps() const {
        int steps = 0;
        for (int i = 1; i <= UndoStepCount; ++i) steps += UndoStepName[i] == CommonText[44];
        return steps;
    }
};

// Opening and closing without a change records no undo step and leaves SceneModified as it was;
// a change records one step named by common text 44.
TEST_F(TreeWindowTest, UndoStepOnlyAfterAChange) {
    const int a = AddMesh("A");
    for (const std::uint8_t modified : {std::uint8_t{0}, std::uint8_t{255}}) {
        SceneModified = modified;
        StandInCalls.clear();
        OpenTreeWindow();
        ThenCheckAndClose([] {});
        ThenStop();
        ASSERT_EQ(RunUntilEnd(), -1);
        EXPECT_EQ(Win4DialogId, 0);
        EXPECT_EQ(UndoSteps(), 0);
        EXPECT_EQ(SceneModified != 0, modified != 0);  // still changed, or still unchanged
    }
    SceneModified = 0;
    StandInCalls.clear();
    OpenTreeWindow();
    Then([this, a] { ClickRow(a, 2); });
    ThenCheckAndClose([] {});
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    EXPECT_EQ(ObjectSelected(ObjectGroup, a), 1);
    EXPECT_EQ(UndoSteps(), 1);
}

// The legend says what the mouse does in the tree: a left click shows or hides, a right click
// selects, and no eye is drawn to click on; each count stands clear of its label. In both
// languages.
TEST_F(TreeWindowTest, LegendDescribesTheMouseAndCountsStandApartFromTheirLabels) {
    const struct {
        const char* text;
        const char* left;
        const char* shows;
        const char* right;
        const char* selects;
        const char* eye;
    } languages[] = {
        {":gb", "Left click", "show or hide", "Right click", "select", "Eye"},
        {":de", "Linksklick", "zeigen", "Rechtsklick", "ausw", "Auge"},
    };
    for (const auto& l : languages) {
        LanguageFilePath = l.text;
        BuildLanguageIndex();
        std::vector<std::string> captions;
        int blank = 0;
        struct Pair {
            int labelRight, countLeft;
        };
        std::vector<Pair> counts;
        OpenTreeWindow();
        ThenCheckAndClose([&] {
            for (int k = 1; k <= ControlCount; ++k) {
                const auto& e = ControlRegistry[static_cast<std::size_t>(k)];
                if (e[RegistryWindow] == static_cast<std::int32_t>(DialogWindowHandle))
                    captions.push_back(ControlCaption[static_cast<std::size_t>(e[RegistrySlot])]);
            }
            blank = ControlTextExtent(DialogWindowHandle, " ").cx;
            ReadLanguageSection(49, 1, 4);
            for (int c = 0; c < 3; ++c) {
                // The label is the control on the count's line whose caption is the line's text.
                const auto count = static_cast<std::size_t>(TreeCountLabels[c]);
                for (int k = 1; k <= ControlCount; ++k) {
                    const auto slot =
                        static_cast<std::size_t>(ControlRegistry[static_cast<std::size_t>(k)][RegistrySlot]);
                    if (ControlWindow(static_cast<int>(slot)) == DialogWindowHandle &&
                        ControlTop[slot] == ControlTop[count] && ControlCaption[slot] == LanguageLine[2 + c])
                        counts.push_back({ControlRight[slot], ControlLeft[count]});
                }
            }
        });
        ThenStop();
        ASSERT_EQ(RunUntilEnd(), -1);
        const auto says = [&](const char* a, const char* b) {
            return std::any_of(captions.begin(), captions.end(), [&](const std::string& c) {
                return c.find(a) != std::string::npos && c.find(b) != std::string::npos;
            });
        };
        EXPECT_TRUE(says(l.left, l.shows)) << l.text;
        EXPECT_TRUE(says(l.right, l.selects)) << l.text;
        EXPECT_EQ(std::count(captions.begin(), captions.end(), std::string(l.eye)), 0) << l.text;
        ASSERT_EQ(counts.size(), 3u) << l.text;
        for (const Pair& p : counts) EXPECT_GE(p.countLeft, p.labelRight + blank) << l.text;
    }
}

// Duplicate and delete follow one visible selected object, the join button exactly two; Del
// does nothing while delete is disabled and deletes when it is enabled.
TEST_F(TreeWindowTest, ButtonsFollowTheSelectionAndDelFollowsItsButton) {
    for (int o = 1; o <= ObjectCount; ++o)
        for (int g = 1; g <= 8; ++g) ObjectSelected(g, o) = 0;
    const int a = AddMesh("A"), b = AddMesh("B"), c = AddMesh("C");
    const int count = ObjectCount;
    std::vector<std::string> seen;
    auto record = [this, &seen] {
        seen.push_back(std::string(Enabled(31) ? "D" : "-") + (Enabled(32) ? "X" : "-") + (Enabled(35) ? "J" : "-"));
    };
    OpenTreeWindow();
    Then(record);
    Then([this] { host_->Key(plat::vk::Delete); });
    Then([this, a] { ClickRow(a, 2); });
    Then(record);
    Then([this, b] { ClickRow(b, 2, plat::kCtrlBit); });
    Then(record);
    Then([this, c] { ClickRow(c, 2, plat::kCtrlBit); });
    Then(record);
    Then([this, c] { ClickRow(c, 2, plat::kCtrlBit); });
    Then([this] { host_->Key(plat::vk::Delete); });
    ThenCheckAndClose(record);
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    EXPECT_EQ(seen, (std::vector<std::string>{"---", "DX-", "DXJ", "DX-", "---"}));
    EXPECT_EQ(ObjectCount, count - 2) << "the first Del did nothing, the second deleted A and B";
}

// Ctrl+A shows every object; a parallel light selected in the tree is selected in no group once
// the window has closed.
TEST_F(TreeWindowTest, CtrlAShowsAllAndParallelLightsLoseTheirSelection) {
    const int a = AddMesh("A");
    const int sun = AddMesh("Sun");
    ObjectKind[sun] = KindLight;
    LightKind[sun] = 1;
    for (int g = 1; g <= 8; ++g) ObjectSelected(g, sun) = 1;
    ObjectVisible(ObjectGroup, a) = 0;
    OpenTreeWindow();
    Then([this] { host_->KeyWith(plat::kCtrlBit, plat::vk::KeyA, 1); });
    ThenCheckAndClose([] {});
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    for (int o = 1; o <= ObjectCount; ++o) EXPECT_EQ(ObjectVisible(ObjectGroup, o), 1) << o;
    for (int g = 1; g <= 8; ++g) EXPECT_EQ(ObjectSelected(g, sun), 0) << "group " << g;
}

// Choosing a group in the window's list makes it current and the main window's list shows it.
TEST_F(TreeWindowTest, GroupListAndMainWindowListShowTheSameGroup) {
    AddMesh("A");
    ObjectGroup = 1;
    OpenTreeWindow();
    Then([this] {
        const plat::WindowId combo = plat::FindWindowByName("d3h4Combo");
        ASSERT_NE(combo, 0);
        plat::SetFocus(combo);
        for (int k = 0; k < 3; ++k) host_->Key(plat::vk::Down);
    });
    ThenCheckAndClose([] {
        EXPECT_EQ(ObjectGroup, 4);
        EXPECT_EQ(plat::GetListIndex(SetCombo), 3);
    });
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    EXPECT_EQ(ObjectGroup, 4);
}

// The picker answers the object last clicked with OK (34), and 0 with Cancel (33) or its close
// box even after a row was clicked.
using Picker = tree_test::TreeHostTest;

TEST_F(Picker, AnswersTheClickedObjectOnlyWithOk) {
    Rows({0, 0, 0});
    Win4DialogId = OwnerParticleEditor;
    enum Close { Ok, Cancel, CloseBox };
    for (const Close how : {Ok, Cancel, CloseBox}) {
        int stage = 0;
        host_->SetIdleHandler([&] {
            if (Win8DialogId != OwnerObjectPicker || !plat::WindowExists(Win8Handle)) return;
            if (stage == 0) {
                const plat::Point n = NameOf(2);
                const plat::Point at = Screen(n.x, n.y);
                plat::AdvanceTestClock(1000);
                host_->Click(at.x, at.y);
            } else if (stage == 1) {
                EXPECT_EQ(ListIndexWork, 2);
                if (how == CloseBox) {
                    const plat::Rect outer = plat::GetWindowRect(Win8Handle);
                    const plat::Rect client = plat::GetClientAreaOnScreen(Win8Handle);
                    const int frame = client.left - outer.left;
                    const int caption = client.top - outer.top - frame;
                    host_->Click(outer.right - frame - 2 - (caption - 2) / 2, outer.top + frame + caption / 2);
                } else {
                    const int command = how == Ok ? 34 : 33;
                    for (int k = 1; k <= ControlCount; ++k) {
                        const auto& e = ControlRegistry[static_cast<std::size_t>(k)];
                        if (e[1] != static_cast<std::int32_t>(Win8Handle) || e[2] != command) continue;
                        const auto s = static_cast<std::size_t>(e[0]);
                        const plat::Point p = plat::ClientToScreen(
                            Win8Handle, {(ControlLeft[s] + ControlRight[s]) / 2, (ControlTop[s] + ControlBottom[s]) / 2});
                        host_->Click(p.x, p.y);
                    }
                }
            }
            ++stage;
        });
        RunObjectTreePopup();
        host_->SetIdleHandler(nullptr);
        EXPECT_EQ(ListIndexWork, how == Ok ? 2 : 0) << how;
        EXPECT_EQ(Win8DialogId, 0);
        EXPECT_EQ(Win8Handle, 0);
    }
}

}  // namespace
