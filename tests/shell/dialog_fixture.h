#pragma once
// The program started headless from its staged folder, with helpers that act on the drawn
// controls of the open dialog the way a user does: clicks, typed values, keys and the close box.
#include <string>
#include <vector>

#include "desk/dialog_windows.h"
#include "desk/help.h"
#include "model/program_paths.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs_common.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "project/undo_history.h"
#include "staged_shell_fixture.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"

namespace shell_test {

class ShellDialogTest : public StagedShellTest {
protected:
    // The slot of the control with the command in the window; 0 when none.
    static int SlotOf(plat::WindowId window, int command, int kind = -1) {
        for (int e = 1; e <= ControlCount; ++e) {
            const auto& r = ControlRegistry[e];
            if (r[RegistryWindow] == window && r[RegistryCommand] == command && (kind < 0 || r[RegistryKind] == kind))
                return r[RegistrySlot];
        }
        return 0;
    }
    // The captions of the window's controls of one kind, in creation order.
    static std::vector<std::string> Captions(plat::WindowId window, int kind) {
        std::vector<std::string> out;
        for (int e = 1; e <= ControlCount; ++e) {
            const auto& r = ControlRegistry[e];
            if (r[RegistryWindow] == window && r[RegistryKind] == kind) out.push_back(ControlCaption[r[RegistrySlot]]);
        }
        return out;
    }
    plat::Point SlotPoint(int slot, int x, int y) { return plat::ClientToScreen(ControlWindow(slot), {x, y}); }
    // A click on the middle of a control (a check box or option button on its mark).
    void ClickSlot(int slot) {
        ASSERT_NE(slot, 0);
        const int y = (ControlTop[slot] + ControlBottom[slot]) / 2;
        const bool mark = ControlFlags[slot] & (0x40 | 0x04);
        const int x = mark ? ControlLeft[slot] + 5 : (ControlLeft[slot] + ControlRight[slot]) / 2;
        const plat::Point p = SlotPoint(slot, x, y);
        host_->Click(p.x, p.y);
    }
    // Steps: a click on the field's value box, then, in its edit box, the old value erased, the
    // text typed and Enter; then the pointer leaves the dialog. A pointer resting on a field that
    // carries a tip keeps the dialog loop polling through the tip's rest and display times (over
    // three seconds of the real clock) before it waits again and the next step can come.
    void ThenType(plat::WindowId* window, int command, const std::string& text) {
        Then([this, window, command] {
            const int slot = SlotOf(*window, command);
            ASSERT_NE(slot, 0) << "no field " << command;
            const plat::Point p = SlotPoint(slot, (ControlValueLeft[slot] + ControlValueRight[slot]) / 2,
                                            (ControlTop[slot] + ControlBottom[slot]) / 2);
            host_->Click(p.x, p.y);
        });
        Then([this, text] {
            for (int i = 0; i < 12; ++i) host_->Key(plat::vk::Back, 8);
            host_->Type(text);
            host_->Key(plat::vk::Return, 13);
            host_->MouseMove(0, 0);
        });
    }
    void ThenClick(plat::WindowId* window, int command) {
        Then([this, window, command] { ClickSlot(SlotOf(*window, command)); });
    }
    void ThenKey(int key, int character = 0) {
        Then([this, key, character] { host_->Key(key, character); });
    }
    // A click on the close box of a dialog window.
    void ThenCloseBox(plat::WindowId* window) {
        Then([this, window] {
            const plat::Rect r = plat::GetWindowRect(*window);
            const int f = plat::GetSystemMetric(plat::Metric::FixedFrameWidth);
            const int c = plat::GetSystemMetric(plat::Metric::CaptionHeight);
            host_->Click(r.right - f - 2 - (c - 2) / 2, r.top + f + c / 2);
        });
    }
    // Moves a top-level window by dragging its caption.
    void ThenDragCaption(plat::WindowId* window, int dx, int dy) {
        Then([this, window, dx, dy] {
            const plat::Rect r = plat::GetWindowRect(*window);
            const int x = r.left + 40, y = r.top + 10;
            host_->Drag(x, y, x + dx, y + dy);
        });
    }
    void ThenCheck(std::function<void()> check) { Then(std::move(check)); }
    // The colour dialog answered with red, green and blue and OK (or Cancel).
    void ThenAnswerColour(int r, int g, int b, bool confirm = true) {
        Then([this, r, g, b, confirm] {
            ASSERT_NE(plat::ActiveCommonDialog(), 0) << "the colour dialog did not open";
            plat::SetFocus(plat::CommonDialogControl("Blue"));
            host_->KeyWith(plat::kShiftBit, plat::vk::Tab);
            host_->KeyWith(plat::kShiftBit, plat::vk::Tab);
            host_->Type(std::to_string(r));
            host_->Key(plat::vk::Tab);
            host_->Type(std::to_string(g));
            host_->Key(plat::vk::Tab);
            host_->Type(std::to_string(b));
            const plat::Point at =
                plat::ClientToScreen(plat::CommonDialogControl(confirm ? "OK" : "Cancel"), plat::Point{10, 10});
            host_->Click(at.x, at.y);
        });
    }
    static bool HelpOpened(int topic) {
        const std::string tail = "help\\" + std::to_string(topic) + ".html";
        return LastHelpPage.size() >= tail.size() &&
               LastHelpPage.compare(LastHelpPage.size() - tail.size(), tail.size(), tail) == 0;
    }
    // Whether the settings file was written (the writer records its call while it is a stand-in).
    bool SettingsWritten() const { return Called("SaveSettingsFile(0)") || plat::IsRegularFile(SettingsFile); }
    // The folder chooser's next answer: a path in the chosen folder, or "" to cancel; and whether
    // it opened since the stand-in records were cleared.
    void AnswerFolderChooser(const std::string& path) {
        fileDialogAnswer_ = path;
        fileDialogOpened_ = false;
    }
    bool FolderChooserOpened() const { return fileDialogOpened_; }
    bool Called(const std::string& call) const {
        for (const auto& c : StandInCalls)
            if (c == call) return true;
        return false;
    }
};

}  // namespace shell_test
