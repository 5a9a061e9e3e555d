// A broken backdrop picture chosen from the View menu of the running program, with the message
// boxes really shown and answered by a click: one message that names the picture, the backdrop
// left off, and the viewport windows where they were.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "desk/command_ids.h"
#include "desk/main_window.h"
#include "desk/viewport_layout.h"
#include "model/program_paths.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;

constexpr int kViewMenu = 5;

class BackdropTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        folder_ = fs::temp_directory_path() / ("qv_backdrop_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // A picture cut off after its first chunks.
        std::ifstream in(std::string(QV_FIXTURES) + "/image/png24.png", std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(bytes.size(), 120u);
        std::ofstream(folder_ / "broken.png", std::ios::binary) << bytes.substr(0, 120);
        std::ofstream(folder_ / "whole.png", std::ios::binary) << bytes;
        BitmapSearchPaths[0] = folder_.string() + "/";
        // The boxes run as the user sees them; the steps click their buttons.
        plat::SetMessageBoxHook([this](const plat::MessageBoxSpec& spec) -> std::optional<int> {
            boxes_.push_back(spec.text);
            return std::nullopt;
        });
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
        ShellTest::TearDown();
    }
    // A click on the focused button of the message box that is up.
    void ThenClickBoxButton() {
        Then([this] {
            const plat::WindowId button = plat::GetFocus();
            ASSERT_NE(button, 0);
            const plat::Rect r = plat::GetClientRect(button);
            const plat::Point p = OnScreen(button, r.Width() / 2, r.Height() / 2);
            host_->Click(p.x, p.y);
        });
    }
    // The outer rectangles of the viewport windows, in slot order.
    static std::vector<plat::Rect> ViewportRects() {
        std::vector<plat::Rect> rects;
        for (int s = 1; s <= ViewportCount; ++s) rects.push_back(plat::GetWindowRect(ViewportRecordTable[s].Window));
        return rects;
    }
    // A click on the title bar of the viewport window in the slot: it becomes the active one.
    void ThenActivate(int slot) {
        Then([this, slot] {
            // A child window's outer rectangle is in its parent's client coordinates.
            const plat::Rect r = plat::GetWindowRect(ViewportRecordTable[slot].Window);
            const plat::Point p = OnScreen(MainClientWindow, r.left + 30, r.top + 6);
            host_->Click(p.x, p.y);
        });
    }
    fs::path folder_;
};

TEST_F(BackdropTest, ABrokenPictureGivesOneMessageNamingItAndMovesNoWindow) {
    const struct {
        const char* what;
        bool backdropOnBefore;  // a whole picture shown before the broken one is chosen
    } cases[] = {{"backdrop off, then switched on", false}, {"backdrop on when the picture is chosen", true}};
    // The message about the missing settings file greets the start: answered first.
    ThenClickBoxButton();
    ThenStop();
    ASSERT_EQ(RunUntilEnd(), -1);
    for (const auto& c : cases) {
        boxes_.clear();
        const int front = 1;
        ViewportRecordTable[front].BackdropOn = 0;
        ViewportRecordTable[front].BackdropPixels.clear();
        ViewportBitmapFile[front] = "whole.png";
        std::vector<plat::Rect> before;
        ThenActivate(front);
        if (c.backdropOnBefore) ThenChoose(kViewMenu, CommandBackdrop);
        Then([&] {
            before = ViewportRects();
            fileDialogAnswer_ = (folder_ / "broken.png").string();
        });
        ThenChoose(kViewMenu, CommandBackdropFile);
        if (!c.backdropOnBefore) ThenChoose(kViewMenu, CommandBackdrop);
        ThenClickBoxButton();
        Then([this] { fileDialogAnswer_.reset(); });
        ThenStop();
        ASSERT_EQ(RunUntilEnd(), -1) << c.what;
        EXPECT_EQ(ActiveViewportWindow, ViewportRecordTable[front].Window) << c.what;
        EXPECT_EQ(ViewportBitmapFile[front], "broken.png") << c.what;
        EXPECT_EQ(ViewportRecordTable[front].BackdropOn, 0) << c.what;
        ASSERT_EQ(boxes_.size(), 1u) << c.what;
        EXPECT_NE(boxes_[0].find("broken.png"), std::string::npos) << boxes_[0];
        EXPECT_EQ(ViewportRects(), before) << c.what;
    }
}

}  // namespace
}  // namespace shell_test
