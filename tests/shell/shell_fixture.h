#pragma once
// The program started headless up to its main mode loop, with a script of user steps that the
// host plays whenever a loop waits for input, and the message boxes answered and remembered.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/startup.h"
#include "desk/desk_state.h"
#include "desk/main_window.h"
#include "desk/viewport_layout.h"
#include "model/call_record.h"
#include "platform/host/headless.h"
#include "platform/sys/clock.h"
#include "platform/sys/desktop.h"
#include "platform/sys/memory.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs_common.h"
#include "platform/ui/keys.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "project/file_commands.h"
#include "project/undo_stack.h"
#include "render/frame_cache.h"
#include "render/render_settings.h"
#include "render/render_window.h"
#include "shell/main_menu.h"
#include "shell/program_exit.h"
#include "shell/startup_services.h"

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
    // The headless screen, the answered boxes, the steps and the stand-ins' records, and a program
    // folder of the test's own.
    void StartHost() {
        MakeProgramFolder();
        steps_.clear();
        answers_.clear();
        boxes_.clear();
        host_ = std::make_unique<plat::HeadlessHost>(1280, 1024);
        plat::SetFreeMemoryOverride(1ull << 32);
        plat::SetDesktopOpener("true");  // nothing is shown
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
        SavedViewportCount = 0;
        SaveViewports = 0;
    }
    void TearDown() override {
        ClearUndoStack();  // the snapshot files of the steps the run recorded
        plat::SetProgramFolderOverride(std::nullopt);
        plat::SetMessageBoxHook(nullptr);
        plat::SetFreeMemoryOverride(std::nullopt);
        plat::SetDesktopOpener("xdg-open");
        host_.reset();
        ForgetRenderWindow();
        std::error_code ec;
        if (!keepProgramFolder_) std::filesystem::remove_all(programDir_, ec);
    }

    // The host took every window with it unannounced, the render window too, which then never
    // heard of its deactivation: its records go as the program's end clears them. Left behind, an
    // active render window keeps the next test's edit and message loops waiting on it.
    static void ForgetRenderWindow() {
        PlaybackPlaying = 0;
        DeleteFrameCache();
        RenderWindowHandle = 0;
        RenderWindowOpen = RenderWindowActive = 0;
        RenderHScrollBar = RenderVScrollBar = 0;
        PlaybackOpen = 0;
    }

    // Each test starts from a program folder of its own, so that the settings file one test
    // writes never reaches another: a fresh folder that lends the entries of programSource_ (the
    // staged ICONS, ...) by links, its settings file left out.
    void MakeProgramFolder() {
        namespace fs = std::filesystem;
        static std::atomic<int> serial{0};
        std::error_code ec;
        if (keepProgramFolder_ && fs::is_directory(programDir_)) {
            plat::SetProgramFolderOverride(programDir_.string() + "/");
            return;
        }
        if (!programDir_.empty()) fs::remove_all(programDir_, ec);
        programDir_ = fs::temp_directory_path() /
                      ("qv_program_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::create_directories(programDir_);
        if (!programSource_.empty())
            for (const auto& e : fs::directory_iterator(programSource_, ec))
                if (e.path().filename() != "QVRN.INI")
                    fs::create_symlink(e.path(), programDir_ / e.path().filename(), ec);
        plat::SetProgramFolderOverride(programDir_.string() + "/");
    }
    // The settings file of the test's program folder, and its bytes ("" when there is none).
    std::string SettingsPath() const { return (programDir_ / "QVRN.INI").string(); }
    std::string SettingsBytes() const {
        std::ifstream in(SettingsPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // How often a line stands in the settings file.
    int SettingsLineCount(const std::string& line) const {
        const std::string bytes = SettingsBytes(), whole = line + "\n\r";
        int n = 0;
        for (std::size_t at = bytes.find(whole); at != std::string::npos; at = bytes.find(whole, at + 1))
            if (at == 0 || bytes[at - 1] == '\r') ++n;
        return n;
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
    // Answers the file dialog that the next step opens by typing the path into its name field.
    void ThenTypeFileName(const std::string& path) {
        Then([this, path] {
            host_->KeyWith(plat::kCtrlBit, plat::vk::KeyA);
            host_->Type(path);
            host_->Key(plat::vk::Return, 13);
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

    std::string programSource_;  // the folder whose entries the test's program folder lends
    std::filesystem::path programDir_;
    bool keepProgramFolder_ = false;  // the next start runs from the same program folder

    std::unique_ptr<plat::HeadlessHost> host_;
    std::vector<std::string> boxes_;
    std::deque<int> answers_;  // answers of the next boxes (plat::kIdYes, ...); default button otherwise

    // The answer to every file dialog that opens while it is set: a path typed into its name
    // field, or "" to cancel it; and whether one opened since the answer was set.
    std::optional<std::string> fileDialogAnswer_;
    bool fileDialogOpened_ = false;

private:
    void NextStep() {
        if (fileDialogAnswer_ && plat::ActiveCommonDialog()) {
            fileDialogOpened_ = true;
            if (fileDialogAnswer_->empty()) {
                host_->Key(plat::vk::Escape, 27);
            } else {
                host_->KeyWith(plat::kCtrlBit, plat::vk::KeyA);
                host_->Type(*fileDialogAnswer_);
                host_->Key(plat::vk::Return, 13);
            }
            return;
        }
        if (steps_.empty()) return;
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
    }
    std::deque<std::function<void()>> steps_;
};

}  // namespace shell_test
