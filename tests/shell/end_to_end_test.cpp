// The program as a user meets it, run headless from its program folder: start-up shows the
// menus, the tool bars with their pictures and four titled viewports; File > Exit and the close
// box end it with exit code 0.
#include "shell_fixture.h"

#include <set>
#include <string>

#include "desk/command_ids.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "platform/ui/metrics.h"
#include "ui/control_tables.h"
#include "ui/messages.h"
#include "ui/ui_palette.h"

namespace shell_test {
namespace {

// The staged program folder holds the ICONS folder the build drew.
std::string StagedProgramFolder() {
    std::string icons = QV_ICONS;
    return icons.substr(0, icons.size() - std::string("ICONS").size());
}

class EndToEndTest : public ShellTest {
protected:
    void SetUp() override {
        programSource_ = StagedProgramFolder();
        StartHost();
    }
    int RunTheProgram() {
        char prog[] = "quorvane";
        char* argv[] = {prog};
        return RunProgram(1, argv);
    }
    // Colours in a control's rectangle on the screen other than the frame and face colours.
    int PictureColourPixels(int slot) {
        const std::set<plat::Pixel> plain = {
            plat::PixelRgb(UiFaceRgb.r, UiFaceRgb.g, UiFaceRgb.b), plat::PixelRgb(UiShadowRgb.r, UiShadowRgb.g, UiShadowRgb.b),
            plat::PixelRgb(UiHighlightRgb.r, UiHighlightRgb.g, UiHighlightRgb.b), plat::PixelRgb(0, 0, 0),
            plat::PixelRgb(UiFaceLightRgb.r, UiFaceLightRgb.g, UiFaceLightRgb.b)};
        int n = 0;
        for (int y = ControlTop[slot]; y <= ControlBottom[slot]; ++y)
            for (int x = ControlLeft[slot]; x <= ControlRight[slot]; ++x) {
                const plat::Point p = OnScreen(MainWindow, x, y);
                if (!plain.count(host_->Pixel(p.x, p.y))) ++n;
            }
        return n;
    }
};

TEST_F(EndToEndTest, StartUpShowsTheWindowAndFileExitEndsWithCodeZero) {
    Then([&] {
        // The maximised main window with its title and eight menus.
        ASSERT_NE(MainWindow, 0);
        EXPECT_TRUE(plat::IsMaximized(MainWindow));
        EXPECT_EQ(plat::GetTitle(MainWindow), " " + ProgramTitle + "  -  Project1.qvo");
        const plat::MenuId bar = plat::GetWindowMenu(MainWindow);
        ASSERT_EQ(bar, MainMenuBar);
        ASSERT_EQ(plat::MenuItemCount(bar), 8);
        for (int i = 0; i < 8; ++i) EXPECT_FALSE(plat::GetMenuItemAt(bar, i).text.empty()) << i;
        EXPECT_TRUE(plat::IsMenuItemChecked(bar, CommandModeMove));
        // The tool bars' buttons carry their pictures.
        for (int button : {1036, 1035, 1001, 1003, 1005, 1029, 1100, 1011}) {
            const int slot = ToolButtonControl[button];
            ASSERT_NE(slot, 0) << button;
            EXPECT_GT(PictureColourPixels(slot), 8) << "button " << button << " shows no picture";
        }
        // Four viewports with their titles, each showing its picture.
        ASSERT_EQ(ViewportCount, 4);
        const char* titles[4] = {"Viewport 0:   Front", "Viewport 1:   Top", "Viewport 2:   Camera", "Viewport 3:   Right"};
        for (int s = 1; s <= 4; ++s) {
            const plat::WindowId w = ViewWindow(s);
            EXPECT_TRUE(plat::IsVisible(w));
            EXPECT_EQ(plat::GetTitle(w), titles[s - 1]);
            const plat::Rect client = plat::GetClientRect(w);
            // A third into the view, off the camera's lines drawn on the window.
            const plat::Point at = OnScreen(w, client.Width() / 3, client.Height() / 3);
            const ViewportRecord& r = ViewportRecordTable[s];
            const std::size_t i = (static_cast<std::size_t>(r.ClientHeight / 3) * r.ClientWidth + r.ClientWidth / 3) * 3;
            EXPECT_EQ(host_->Pixel(at.x, at.y), plat::PixelRgb(r.ColorBuffer[i], r.ColorBuffer[i + 1], r.ColorBuffer[i + 2]))
                << s;
            EXPECT_FALSE(ViewportDirty[s]);
        }
    });
    ThenChoose(0, CommandExit);
    EXPECT_EQ(RunTheProgram(), 0);
    EXPECT_EQ(MainWindow, 0);
}

TEST_F(EndToEndTest, TheCloseBoxEndsTheProgramWithCodeZero) {
    Then([&] {
        const plat::Rect r = plat::GetWindowRect(MainWindow);
        const int f = plat::GetSystemMetric(plat::Metric::SizingFrameWidth);
        const int c = plat::GetSystemMetric(plat::Metric::CaptionHeight);
        host_->Click(r.right - f - 2 - (c - 2) / 2, r.top + f + c / 2);
    });
    EXPECT_EQ(RunTheProgram(), 0);
    EXPECT_FALSE(plat::WindowExists(MainWindow));
}

}  // namespace
}  // namespace shell_test
