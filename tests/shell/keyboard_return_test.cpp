// The shortcut keys in the running program after the render window is put aside with Esc and
// after Enter in a tool panel's field, pressed as quickly as a real keyboard (or a script) may
// press them; and the Edit menu, whose items stand where they stood whichever mode the scene is
// in.
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "desk/desk_state.h"
#include "desk/dialog_windows.h"
#include "desk/tool_bars.h"
#include "desk/viewport_layout.h"
#include "platform/ui/menu.h"
#include "platform/ui/screen.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "shell/main_menu.h"
#include "ui/control_tables.h"

namespace shell_test {
namespace {

constexpr int kLightEditorClose = 100;

class KeyboardReturnTest : public ShellDialogTest {
protected:
    // "L" pressed quickly, with no click first: the real host hands the key's press, character
    // and release over together when they come at once. Afterwards whether the light editor
    // opened, which is then closed again.
    void ThenShortcutOpensTheLightEditor(bool* opened) {
        Then([] {
            plat::RawInput in;
            in.kind = plat::RawInput::Kind::KeyDown;
            in.key = 'L';
            plat::QueueInput(in);
            in.kind = plat::RawInput::Kind::Char;
            in.character = 'L';
            plat::QueueInput(in);
            in.kind = plat::RawInput::Kind::KeyUp;
            plat::QueueInput(in);
        });
        Then([this, opened] {
            *opened = DialogWindowHandle != 0 && Win4DialogId == OwnerLightEditor;
            if (*opened) ClickSlot(SlotOf(DialogWindowHandle, kLightEditorClose));
        });
    }
};

// A still preview renders into the render window, which takes the keyboard; Esc puts it aside
// and the shortcuts act in the main window again at once.
TEST_F(KeyboardReturnTest, AfterEscPutsTheRenderWindowAsideTheShortcutsAct) {
    ImageWidth = 64;
    ImageHeight = 48;
    bool rendered = false, opened = false;
    Then([this] {
        plat::SetFocus(ActiveViewportWindow);
        host_->Type("s");
    });
    // The render window's own loop takes over once the tool loop's turn has ended.
    Then([] {});
    Then([this, &rendered] {
        rendered = plat::WindowExists(RenderWindowHandle) && plat::GetActiveWindow() == RenderWindowHandle;
        host_->Key(plat::vk::Escape, 27);
    });
    ThenShortcutOpensTheLightEditor(&opened);
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    EXPECT_TRUE(rendered);
    EXPECT_TRUE(opened);
}

// Enter commits a value typed into the move tool's X field; the next shortcut then acts without
// a click into a viewport first.
TEST_F(KeyboardReturnTest, AfterEnterInAToolPanelFieldTheShortcutsAct) {
    bool opened = false;
    ThenType(&MainWindow, 23, "5");
    ThenShortcutOpensTheLightEditor(&opened);
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    EXPECT_TRUE(opened);
}

// The Edit menu opened in model mode and again in animation mode: every item keeps its place.
TEST_F(KeyboardReturnTest, TheEditMenusItemsStandStillBetweenModelAndAnimationMode) {
    std::vector<std::vector<plat::Rect>> places;
    const auto openEditMenu = [this, &places] {
        Then([this] {
            const plat::Rect r = plat::MenuBarItemScreenRect(MainWindow, 1);
            host_->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        });
        Then([this, &places] {
            const plat::MenuId menu = plat::OpenPopupMenu();
            ASSERT_EQ(menu, EditMenu);
            places.emplace_back();
            for (int i = 0; i < plat::MenuItemCount(menu); ++i) places.back().push_back(plat::PopupItemScreenRect(i));
            host_->Key(plat::vk::Escape, 27);
            host_->Key(plat::vk::Escape, 27);
        });
    };
    openEditMenu();
    Then([this] { ClickSlot(AnimModeButton); });
    openEditMenu();
    Then([this] { ClickSlot(ModelModeButton); });
    openEditMenu();
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    ASSERT_EQ(places.size(), 3u);
    for (std::size_t k = 1; k < places.size(); ++k) {
        ASSERT_EQ(places[k].size(), places[0].size());
        for (std::size_t i = 0; i < places[0].size(); ++i) {
            EXPECT_EQ(places[k][i].left, places[0][i].left) << "opening " << k << " item " << i;
            EXPECT_EQ(places[k][i].top, places[0][i].top) << "opening " << k << " item " << i;
            EXPECT_EQ(places[k][i].bottom, places[0][i].bottom) << "opening " << k << " item " << i;
        }
    }
}

}  // namespace
}  // namespace shell_test
