// The rooms below the shell reach its routines through the desk's hook table. Each test here
// walks one user path that leaves the room through such a hook and checks what the hook does
// there: the View and Window menus following the chosen viewport, the object tree hosted by the
// material editor (made, measured, drawn, renamed in, removed), and the About window opened from
// the profile editor's Help menu.
#include <memory>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "desk/command_ids.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "desk/tree_frame.h"
#include "desk/viewport_layout.h"
#include "dialog_fixture.h"
#include "probe_fixture.h"
#include "materials/material_editor_state.h"
#include "model/object_columns.h"
#include "platform/ui/keys.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "shell/menu_commands.h"
#include "shell/splash_about.h"
#include "shell/tree_clicks.h"
#include "ui/char_measures.h"
#include "viewport/viewport_redraw.h"

namespace {

constexpr int kObjectsBar = 4;
constexpr int kProfileFileBar = 0, kProfileHelpBar = 2;
constexpr int kMaterialEditorClose = 54;

class DeskHooksTest : public shell_test::ShellDialogTest {
protected:
    // The laid-out line of the object's row in the tree frame, or -1.
    static int LineOf(int object) {
        for (int s = 0; s <= TreeLastScreenRow; ++s)
            if (TreeScreenRow[static_cast<std::size_t>(s)][TreeColObject] == object) return s;
        return -1;
    }
    static int NameEndOf(int object) {
        const int s = LineOf(object);
        return s < 0 ? -1 : TreeScreenRow[static_cast<std::size_t>(s)][TreeColNameEnd];
    }
    // The frame's pixels along the middle of the object's row.
    static std::vector<std::uint32_t> RowPixels(int object) {
        std::vector<std::uint32_t> pixels;
        const int s = LineOf(object);
        if (s < 0) return pixels;
        const int y = TreeScreenRow[static_cast<std::size_t>(s)][TreeColTop] + CharHeight / 2;
        for (int x = 0; x < TreeFrameWidth; ++x) pixels.push_back(plat::GetWindowPixel(AusBoxFrame, x, y));
        return pixels;
    }
    // A click on the name of the object's row in the tree frame.
    void ThenClickName(int object) {
        Then([this, object] {
            const int s = LineOf(object);
            ASSERT_GE(s, 0) << "object " << object << " is not shown in the tree";
            const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
            const plat::Point p =
                plat::ClientToScreen(AusBoxFrame, {e[TreeColName] + 2, e[TreeColTop] + CharHeight / 2});
            host_->Click(p.x, p.y);
        });
    }
    // A double click on the name of the object's row in the tree frame, its last release held
    // back until ReleaseDoubleClick.
    void ThenDoubleClickName(int object) {
        Then([this, object] {
            const int s = LineOf(object);
            ASSERT_GE(s, 0) << "object " << object << " is not shown in the tree";
            const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
            pressedAt_ = plat::ClientToScreen(AusBoxFrame, {e[TreeColName] + 2, e[TreeColTop] + CharHeight / 2});
            host_->Click(pressedAt_.x, pressedAt_.y);
            host_->MouseDown(1, pressedAt_.x, pressedAt_.y);
        });
    }
    void ReleaseDoubleClick() { host_->MouseUp(1, pressedAt_.x, pressedAt_.y); }
    plat::Point pressedAt_{};
};

// A click into another viewport window moves the marks of both menus to its settings.
TEST_F(DeskHooksTest, TheChosenViewportsSettingsAreCheckedInTheViewAndWindowMenus) {
    const int active = ViewportIndexOfWindow(ActiveViewportWindow);
    ASSERT_GE(active, 1);
    ASSERT_GE(ViewportCount, 2);
    const int chosen = active == 1 ? 2 : 1;
    ViewportRecordTable[active].ViewType = 1;
    ViewportRecordTable[chosen].ViewType = 3;
    ViewportRecordTable[active].Shading = 0;
    ViewportRecordTable[chosen].Shading = 2;
    Then([&] {
        const plat::Rect c = plat::GetClientRect(ViewWindow(chosen));
        const plat::Point p = OnScreen(ViewWindow(chosen), c.Width() / 2, c.Height() / 2);
        host_->Click(p.x, p.y);
    });
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), -1);
    EXPECT_EQ(ActiveViewportWindow, ViewWindow(chosen));
    EXPECT_TRUE(plat::IsMenuItemChecked(ViewMenu, CommandViewType + 3));
    EXPECT_FALSE(plat::IsMenuItemChecked(ViewMenu, CommandViewType + 1));
    EXPECT_TRUE(plat::IsMenuItemChecked(ViewMenu, CommandShading + 2));
    EXPECT_FALSE(plat::IsMenuItemChecked(ViewMenu, CommandShading + 0));
    EXPECT_TRUE(plat::IsMenuItemChecked(WindowMenu, CommandActivateViewport + chosen));
    EXPECT_FALSE(plat::IsMenuItemChecked(WindowMenu, CommandActivateViewport + active));
}

// The material editor hosts the object tree: made in its window, measured for a name wider than
// the frame, drawn again after a name was edited in place there, and removed at closing.
TEST_F(DeskHooksTest, TheMaterialEditorHostsTheObjectTree) {
    const int mesh = test_scene::AddTriangle(0.0);
    ObjectName[mesh] = "m";
    const int wide = test_scene::AddTriangle(4.0);
    ObjectName[wide] = std::string(80, 'w');
    CurrentObject[ObjectGroup] = static_cast<std::int16_t>(mesh);
    MaterialPage = 0;
    TreeContentWidth = 0;

    plat::WindowId frame = 0;
    bool inEditor = false, measured = false, barShown = false, fieldOpened = false;
    int nameEndBefore = -1, nameEndAfter = -1;
    Then([&] {
        frame = AusBoxFrame;
        inEditor = frame != 0 && plat::WindowExists(frame) && plat::GetParent(frame) == DialogWindowHandle;
        measured = TreeContentWidth > TreeFrameWidth;
        barShown = AusBoxHScroll != 0 && plat::IsVisible(AusBoxHScroll);
        nameEndBefore = NameEndOf(mesh);
    });
    ThenDoubleClickName(mesh);
    Then([&] {
        fieldOpened = TreeRenameField != 0;
        host_->Key(plat::vk::End);
        for (int k = 0; k < 4; ++k) host_->Key(plat::vk::Back, 8);
        host_->Type("a much longer name");
        host_->Key(plat::vk::Return, 13);
        ReleaseDoubleClick();
    });
    Then([&] { nameEndAfter = NameEndOf(mesh); });
    ThenClick(&DialogWindowHandle, kMaterialEditorClose);
    RunMenuCommand(CommandMaterialEditor);

    EXPECT_TRUE(inEditor) << "the tree frame stands in the editor's window";
    EXPECT_TRUE(measured) << "the wide name was measured";
    EXPECT_TRUE(barShown) << "its width brings the horizontal bar";
    EXPECT_TRUE(fieldOpened) << "the double click opened the name field";
    EXPECT_EQ(ObjectName[mesh], "a much longer name");
    EXPECT_GT(nameEndBefore, 0);
    EXPECT_GT(nameEndAfter, nameEndBefore) << "the row was drawn again with the new name";
    EXPECT_EQ(AusBoxFrame, 0) << "the tree frame goes with the editor";
    EXPECT_EQ(TreeFrameWindow, 0);
    EXPECT_FALSE(plat::WindowExists(frame));
}

// Choosing another object in the editor's tree draws the tree again: the mark moves from the
// row of the object edited before to the row of the chosen one.
TEST_F(DeskHooksTest, ChoosingAnObjectInTheMaterialEditorsTreeMovesTheMark) {
    const int first = test_scene::AddTriangle(0.0), second = test_scene::AddTriangle(4.0);
    ObjectName[first] = "first";
    ObjectName[second] = "second";
    CurrentObject[ObjectGroup] = static_cast<std::int16_t>(first);
    MaterialPage = 0;
    std::vector<std::uint32_t> firstBefore, secondBefore, firstAfter, secondAfter;
    int edited = 0;
    Then([&] {
        firstBefore = RowPixels(first);
        secondBefore = RowPixels(second);
    });
    ThenClickName(second);
    Then([&] {
        edited = ListIndexWork;
        firstAfter = RowPixels(first);
        secondAfter = RowPixels(second);
    });
    ThenClick(&DialogWindowHandle, kMaterialEditorClose);
    RunMenuCommand(CommandMaterialEditor);

    ASSERT_EQ(edited, second);
    ASSERT_FALSE(secondBefore.empty());
    EXPECT_NE(firstAfter, firstBefore) << "the mark left the first row";
    EXPECT_NE(secondAfter, secondBefore) << "the mark came to the chosen row";
}

// The Help menu of the profile editor opens the About window over it. Its loop polls and never
// waits, so the probe looks in while it runs and closes it with Return.
TEST_F(DeskHooksTest, TheProfileEditorsHelpMenuOpensTheAboutWindow) {
    bool aboutOpen = false, gaveUp = false;
    std::unique_ptr<shell_test::Probe> probe;
    probe = std::make_unique<shell_test::Probe>(*host_, [&](int turn) {
        if (aboutOpen || gaveUp) {
            probe->Stop();  // a move that the closing window left behind
        } else if (!AboutFrames.empty() && DialogWindowHandle != 0 && plat::WindowExists(DialogWindowHandle)) {
            aboutOpen = true;
            host_->Key(plat::vk::Return, 13);
            probe->Stop();
        } else if (turn >= 50) {
            gaveUp = true;  // it never opened
            probe->Stop();
        }
    });
    ThenChoose(kObjectsBar, CommandExtrude);
    Then([this] {
        const plat::Point p = shell_test::Centre(plat::MenuBarItemScreenRect(MainWindow, kProfileHelpBar));
        host_->Click(p.x, p.y);
    });
    Then([&] {
        const plat::MenuId menu = plat::OpenPopupMenu();
        ASSERT_NE(menu, 0) << "the Help menu did not open";
        for (int i = 0; i < plat::MenuItemCount(menu); ++i)
            if (plat::GetMenuItemAt(menu, i).command == CommandProfileAbout) {
                const plat::Point p = shell_test::Centre(plat::PopupItemScreenRect(i));
                host_->Click(p.x, p.y);
                probe->Next();
                return;
            }
        ADD_FAILURE() << "no About item in the Help menu";
    });
    Then([&] { probe.reset(); });  // it stands over the menu bar
    ThenChoose(kProfileFileBar, CommandExitProfileEditor);
    ThenStop();
    EXPECT_EQ(RunUntilEnd(), 0) << "the editor's Exit ends the program";
    EXPECT_TRUE(aboutOpen);
    EXPECT_TRUE(AboutFrames.empty()) << "closed with Return";
}

}  // namespace
