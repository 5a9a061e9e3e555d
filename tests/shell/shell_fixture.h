#pragma once
// The program started headless up to its main mode loop, with a script of user steps that the
// host plays whenever a loop waits for input, and the message boxes answered and remembered.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/call_record.h"
#include "model/startup.h"
#include "platform/host/headless.h"
#include "platform/sys/clock.h"
#include "platform/sys/desktop.h"
#include "platform/sys/memory.h"
#include "platform/sys/paths.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "project/file_commands.h"
#include "shell/main_menu.h"
#include "shell/main_window.h"
#include "shell/program_exit.h"
#include "shell/shell_state.h"
#include "shell/startup_services.h"
#include "shell/viewport_layout.h"

namespace shell_test {

inline plat::Point Centre(const plat::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHost();
        char prog[] = "quorvane";
        char* argv[] = {prog};
        PrepareRun(1, argv);
        // The splash window's pause runs on the test clock.
        plat::SetTestClock(true);
        const bool started = StartUpChain();
        plat::SetTestClock(false);
        ASSERT_TRUE(started);
    }
    // The headless screen, the answered boxes, the steps and the stand-ins' records.
    void StartHost() {
        steps_.clear();
        answers_.clear();
        boxes_.clear();
        host_ = std::make_unique<plat::HeadlessHost>(1280, 1024);
        plat::SetFreeMemoryOverride(1ull << 32);
        plat::SetDesktopOpener("/nonexistent/qv-opener");  // nothing is started
        plat::SetMessageBoxHook([this](const plat::MessageBoxSpec& spec) -> std::optional<int> {
            boxes_.push_back(spec.text);
            if (spec.results.empty()) return std::nullopt;
            if (!answers_.empty()) {
                const int a = answers_.front();
                answers_.pop_front();
                return a;
            }
            return spec.results[spec.defaultButton];
        });
        host_->SetIdleHandler([this] { NextStep(); });
        StandInCalls.clear();
        FileCommandLog.clear();
        StandInSavePath.clear();
        StandInSaveSucceeds = true;
        SavedViewportCount = 0;
        SaveViewports = 0;
    }
    void TearDown() override {
        plat::SetProgramFolderOverride(std::nullopt);
        plat::SetMessageBoxHook(nullptr);
        plat::SetFreeMemoryOverride(std::nullopt);
        plat::SetDesktopOpener("xdg-open");
        host_.reset();
    }

    // Runs the main mode loop until the program ends; returns its exit code, or -1 when the
    // steps ran out first (the loop was then left by a step that throws StepsDone).
    int RunUntilEnd() {
        try {
            RunMainModeLoop();
        } catch (const ProgramEnd& end) {
            return end.ExitCode;
        } catch (const StepsDone&) {
            return -1;
        }
    }

    // A user's step, run when a loop waits with nothing scripted.
    void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
    // The loop keeps running with nothing more to do: leave it (RunUntilEnd returns -1).
    void ThenStop() {
        Then([] { throw StepsDone{}; });
    }
    // Clicks the menu-bar title at `barPosition`, then, once its pop-up is open, the item with
    // the command.
    void ThenChoose(int barPosition, int command) {
        Then([this, barPosition] {
            const plat::Point p = Centre(plat::MenuBarItemScreenRect(MainWindow, barPosition));
            host_->Click(p.x, p.y);
        });
        Then([this, command] {
            const plat::MenuId menu = plat::OpenPopupMenu();
            ASSERT_NE(menu, 0) << "the pop-up did not open";
            for (int i = 0; i < plat::MenuItemCount(menu); ++i)
                if (plat::GetMenuItemAt(menu, i).command == command) {
                    const plat::Point p = Centre(plat::PopupItemScreenRect(i));
                    host_->Click(p.x, p.y);
                    // Off the tool bars, so that no tool tip keeps the loops polling.
                    const plat::Point rest = OnScreen(MainWindow, 4, plat::GetClientRect(MainWindow).bottom - 4);
                    host_->MouseMove(rest.x, rest.y);
                    return;
                }
            ADD_FAILURE() << "no item " << command;
        });
    }
    // Clicks the main window's close box.
    void ThenCloseMainWindow() {
        Then([this] { host_->CloseRequest(); });
    }
    // The screen point of a client point of a window.
    plat::Point OnScreen(plat::WindowId w, int x, int y) { return plat::ClientToScreen(w, {x, y}); }

    plat::WindowId ViewWindow(int slot) const { return ViewportRecordTable[slot].Window; }

    struct StepsDone {};

    std::unique_ptr<plat::HeadlessHost> host_;
    std::vector<std::string> boxes_;
    std::deque<int> answers_;  // answers of the next boxes (plat::kIdYes, ...); default button otherwise

private:
    void NextStep() {
        if (steps_.empty()) return;
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
    }
    std::deque<std::function<void()>> steps_;
};

}  // namespace shell_test
