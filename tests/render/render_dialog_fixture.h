#pragma once
// The program started headless with the helpers of the shell's dialog tests, and the choosing of
// an entry in a drop-down list of the open dialog the way a user does it: a click opens the
// list, a click on the entry chooses it.
#include <string>

#include "../shell/dialog_fixture.h"
#include "desk/dialog_windows.h"
#include "platform/ui/controls_list.h"
#include "shell/menu_commands.h"

namespace render_test {

class RenderDialogTest : public shell_test::ShellDialogTest {
protected:
    void ThenChooseListEntry(const std::string& name, int index) {
        Then([this, name] {
            const plat::WindowId list = plat::FindWindowByName(name);
            ASSERT_NE(list, 0) << name;
            const plat::Point p = shell_test::Centre(plat::GetClientAreaOnScreen(list));
            host_->Click(p.x, p.y);
        });
        Then([this, name, index] {
            const plat::WindowId list = plat::FindWindowByName(name);
            const plat::WindowId drop = plat::ComboListWindow(list);
            ASSERT_NE(drop, 0) << name << " did not open";
            const plat::Rect r = plat::ListItemRect(list, index);
            ASSERT_FALSE(r.Empty()) << name << " entry " << index << " is not shown";
            const plat::Point p = plat::ClientToScreen(drop, {r.left + 5, (r.top + r.bottom) / 2});
            host_->Click(p.x, p.y);
        });
    }
    // The text shown in a field of the dialog window.
    static std::string Shown(int command) { return ControlValueText[SlotOf(DialogWindowHandle, command)]; }
};

}  // namespace render_test
