// The viewport context menu as the right-button release shows it: its greying by the selection,
// its sub-menus, the gestures that open no menu, and the chosen item's way to the dispatcher.
#include "shell_fixture.h"

#include "project/project_state.h"
#include "project/undo_stack.h"

#include <algorithm>

#include "animation/track_services.h"
#include "desk/tool_mode.h"
#include "desk/viewport_mouse.h"
#include "meshops/boolean_ops.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "platform/ui/keys.h"
#include "render/render_settings.h"
#include "shell/viewport_context_menu.h"
#include "tools/tool_loop.h"
#include "tools/tool_state.h"
#include "ui/language_text.h"

namespace shell_test {
namespace {

class ContextMenuTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        for (int o = 1; o <= ObjectCount; ++o) {
            ObjectVisible(ObjectGroup, o) = 1;
            ObjectSelected(ObjectGroup, o) = 0;
        }
        CurrentObject[ObjectGroup] = 0;
        CurrentFrame = 0;
        TwoButtonPan = ContextMenuBlocked = DragInProgress = 0;
        RenderRunning = 0;
        // The pointer rests in the first viewport, where the release happens.
        const plat::Point p = Centre(plat::GetClientAreaOnScreen(ViewWindow(1)));
        host_->MouseMove(p.x, p.y);
        host_->RunUntilIdle();
        StandInCalls.clear();
    }

    void SelectFirst(int count) {
        for (int o = 1; o <= count; ++o) ObjectSelected(ObjectGroup, o) = 1;
    }

    // The release: the menu opens, `look` runs on it, then Esc closes it (or `choose` clicks an
    // item). Returns the handles the menu had, to check they are gone.
    std::vector<plat::MenuId> Release(std::function<void(plat::MenuId)> look, int choose = 0) {
        std::vector<plat::MenuId> handles;
        bool opened = false;
        Then([&, look, choose] {
            const plat::MenuId menu = plat::OpenPopupMenu();
            ASSERT_EQ(menu, PopupMenuHandle);
            opened = true;
            Collect(menu, handles);
            look(menu);
            if (choose == 0) {
                host_->Key(plat::vk::Escape);
                return;
            }
            for (int i = 0; i < plat::MenuItemCount(menu); ++i)
                if (plat::GetMenuItemAt(menu, i).command == choose) {
                    const plat::Point p = Centre(plat::PopupItemScreenRect(i));
                    host_->Click(p.x, p.y);
                }
        });
        ShowViewportContextMenu(ViewWindow(1));
        EXPECT_TRUE(opened);
        return handles;
    }
    static void Collect(plat::MenuId menu, std::vector<plat::MenuId>& out) {
        out.push_back(menu);
        for (int i = 0; i < plat::MenuItemCount(menu); ++i)
            if (plat::MenuId sub = plat::GetMenuItemAt(menu, i).submenu) Collect(sub, out);
    }
    static plat::MenuItem Item(plat::MenuId menu, int command) {
        for (int i = 0; i < plat::MenuItemCount(menu); ++i)
            if (plat::GetMenuItemAt(menu, i).command == command) return plat::GetMenuItemAt(menu, i);
        ADD_FAILURE() << "no item " << command;
        return {};
    }
    static bool Greyed(plat::MenuId menu, int command) { return (Item(menu, command).flags & plat::kMenuGrayed) != 0; }
    static std::vector<int> Commands(plat::MenuId menu) {
        std::vector<int> ids;
        for (int i = 0; i < plat::MenuItemCount(menu); ++i) ids.push_back(plat::GetMenuItemAt(menu, i).command);
        return ids;
    }
    static void ExpectGestureReset() {
        EXPECT_EQ(DragInProgress, 0);
        EXPECT_EQ(ObjectDragPending, 0);
        EXPECT_EQ(SubObjectDragPending, 0);
        EXPECT_EQ(DragRefused, 0);
        EXPECT_EQ(ContextMenuBlocked, 0);
        EXPECT_NE(DragFirstStep, 0);
        EXPECT_EQ(SelectionModifier, 0);
        EXPECT_EQ(RubberBoxDrawn, 0);
    }
};

TEST_F(ContextMenuTest, NothingSelectedGreysTheSelectionCommands) {
    const auto handles = Release([](plat::MenuId m) {
        // The items in id order, separators after 200, 202, 204, 207, 208 and 209.
        EXPECT_EQ(Commands(m),
                  (std::vector<int>{200, 0, 201, 202, 0, 203, 204, 0, 205, 206, 207, 0, 208, 0, 209, 0, 210}));
        for (int id = 201; id <= 206; ++id) EXPECT_TRUE(Greyed(m, id)) << id;
        EXPECT_FALSE(Greyed(m, 200));
        EXPECT_FALSE(Greyed(m, 207));
        EXPECT_EQ(Item(m, 203).submenu, 0u);
        EXPECT_EQ(plat::MenuDisplayText(Item(m, 200).text), "Object tree...");
        EXPECT_TRUE(Greyed(m, 208));
        EXPECT_TRUE(Greyed(m, 209));
        EXPECT_TRUE(Greyed(m, 210));
    });
    for (plat::MenuId h : handles) EXPECT_FALSE(plat::MenuExists(h));
    EXPECT_EQ(PopupMenuHandle, 0u);
    ExpectGestureReset();
}

// The join and boolean pop-up: exactly two selected at frame 0.
TEST_F(ContextMenuTest, BooleanItemNeedsExactlyTwoSelectedAtFrameZero) {
    const struct {
        int selected, frame;
        bool offered;
    } cases[] = {{2, 0, true}, {3, 0, false}, {2, 5, false}, {1, 0, false}};
    for (const auto& c : cases) {
        SelectFirst(c.selected);
        CurrentFrame = c.frame;
        const auto handles = Release([&](plat::MenuId m) {
            EXPECT_EQ(Greyed(m, 209), !c.offered) << c.selected << " at " << c.frame;
            const plat::MenuId sub = Item(m, 209).submenu;
            EXPECT_EQ(sub != 0, c.offered);
            if (sub) {
                EXPECT_EQ(Commands(sub), (std::vector<int>{220, 0, 221, 222, 223, 224, 0, 225}));
            }
            // With a selection the duplicate variants hang below 203.
            const plat::MenuId dup = Item(m, 203).submenu;
            ASSERT_NE(dup, 0u);
            EXPECT_EQ(Commands(dup), (std::vector<int>{211, 212, 213}));
        });
        for (plat::MenuId h : handles) EXPECT_FALSE(plat::MenuExists(h));
        EXPECT_EQ(BooleanMenuHandle, 0u);
        for (int o = 1; o <= ObjectCount; ++o) ObjectSelected(ObjectGroup, o) = 0;
    }
    CurrentFrame = 0;
}

// A patch surface as the current object: the row pictures (all four, or up and down only for a
// patch closed around y) and the subdivision steps with the current one checked.
TEST_F(ContextMenuTest, PatchSurfaceOffersRowsAndSubdivisionSteps) {
    const int patch = ObjectCount;
    const std::int16_t kind = ObjectKind[patch];
    ObjectKind[patch] = KindPatch;
    CurrentObject[ObjectGroup] = patch;
    NurbsRecordTable[patch].Resolution = 11;
    const std::vector<std::string> steps = {"&0", "&1", "&2", "&3", "&4", "&5", "&6", "&7",
                                            "&8", "&9", "10", "11", "12", "13", "14", "15"};
    const struct {
        std::uint8_t closed;
        std::vector<int> insert, remove;
    } cases[] = {{0, {240, 241, 242, 243}, {244, 245, 246, 247}}, {1, {242, 243}, {246, 247}}};
    for (const auto& c : cases) {
        NurbsRecordTable[patch].Closed = c.closed;
        Release([&](plat::MenuId m) {
            EXPECT_FALSE(Greyed(m, 208));
            EXPECT_FALSE(Greyed(m, 210));
            const plat::MenuId p = Item(m, 208).submenu;
            ASSERT_NE(p, 0u);
            ASSERT_EQ(plat::MenuItemCount(p), 4);
            const plat::MenuId rows[2] = {plat::GetMenuItemAt(p, 0).submenu, plat::GetMenuItemAt(p, 1).submenu};
            EXPECT_EQ(Commands(rows[0]), c.insert);
            EXPECT_EQ(Commands(rows[1]), c.remove);
            for (int i = 0; i < plat::MenuItemCount(rows[0]); ++i)
                EXPECT_TRUE(plat::GetMenuItemAt(rows[0], i).flags & plat::kMenuPicture);
            const plat::MenuId sub = plat::GetMenuItemAt(p, 2).submenu;
            ASSERT_EQ(plat::MenuItemCount(sub), static_cast<int>(steps.size()));
            for (int k = 0; k < plat::MenuItemCount(sub); ++k) {
                const plat::MenuItem item = plat::GetMenuItemAt(sub, k);
                EXPECT_EQ(item.command, 252 + k);
                EXPECT_EQ(item.text, steps[static_cast<std::size_t>(k)]);
                EXPECT_EQ((item.flags & plat::kMenuChecked) != 0, k == 11) << k;
            }
            EXPECT_EQ(plat::GetMenuItemAt(p, 3).command, 233);
        });
    }
    ObjectKind[patch] = kind;
}

// No menu after a two-button pan (recorded once when the pointer moved), while the left button
// ended a pan, or during a render.
TEST_F(ContextMenuTest, PansAndRendersOpenNoMenu) {
    const struct {
        const char* name;
        std::uint8_t pan, moved, blocked, rendering;
        bool recorded;
    } cases[] = {
        {"pan that moved", 255, 255, 255, 0, true},
        {"pan without a move", 255, 0, 255, 0, false},
        {"left button ended the pan", 0, 255, 255, 0, false},
        {"render", 0, 0, 0, 255, false},
    };
    Then([] { ADD_FAILURE() << "a menu opened"; });  // a menu loop would wait and run this
    for (const auto& c : cases) {
        StandInCalls.clear();
        ClearUndoStack();
        TwoButtonPan = c.pan;
        DragInProgress = c.moved;
        ContextMenuBlocked = c.blocked;
        RenderRunning = c.rendering;
        ShowViewportContextMenu(ViewWindow(1));
        // A pan that moved records a view-centre step and nothing else.
        const bool recorded = StandInCalls.empty() && UndoStepCount == 1 && UndoStepName[1] == CommonText[8];
        EXPECT_EQ(recorded, c.recorded) << c.name;
        EXPECT_EQ(TwoButtonPan, 0) << c.name;
        ExpectGestureReset();
    }
    RenderRunning = 0;
}

// A chosen item arrives at the main window as a menu command; the tool loop's next turn takes it
// and hands it to the dispatcher, which deletes and records "Delete objects".
TEST_F(ContextMenuTest, ChosenItemRunsOnTheLoopsNextTurn) {
    const int light = ObjectCount;
    ObjectSelected(ObjectGroup, light) = 1;
    Release([](plat::MenuId m) { EXPECT_FALSE(Greyed(m, 204)); }, 204);
    EXPECT_EQ(ObjectCount, light);  // nothing is done before the loop's turn
    ThenStop();                     // the turn must not wait for more
    RunToolLoopTurn(ToolLoopSpec{}, false);
    EXPECT_EQ(ObjectCount, light - 1);
    EXPECT_EQ(UndoStepName[UndoPosition], CommonText[46]);
}

}  // namespace
}  // namespace shell_test
