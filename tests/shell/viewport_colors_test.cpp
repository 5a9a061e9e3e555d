// The viewport colours dialog opened from its menu command, its colours chosen in the colour
// dialog: what is kept, what the revert button brings back, and when the viewports are redrawn.
#include <array>
#include <string>

#include "desk/desk_state.h"
#include "desk/viewport_layout.h"
#include "dialog_fixture.h"
#include "platform/ui/dialogs_common.h"
#include "shell/menu_commands.h"
#include "shell/viewport_colors_dialog.h"
#include "ui/buttons.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"

namespace shell_test {
namespace {

constexpr int kViewportColours = 44;
constexpr int kBackgroundSwatch = 8, kRevert = 22, kClose = 23, kFacetColour = 1;

class ViewportColorsTest : public ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        host_->RunUntilIdle();
        renders_ = ViewportRenderCount;
    }
    // Steps: a click on the swatch, then, in the colour dialog, red, green and blue typed and OK
    // (or Esc when cancel is set).
    void ThenChooseColour(int swatch, int r, int g, int b, bool cancel = false) {
        ThenClick(&DialogWindowHandle, swatch);
        Then([this, r, g, b, cancel] {
            ASSERT_NE(plat::ActiveCommonDialog(), 0) << "the colour dialog did not open";
            if (cancel) {
                host_->Key(plat::vk::Escape, 27);
                // Off the swatch, so that its tool tip does not keep the loop polling.
                const plat::Point rest = plat::ClientToScreen(DialogWindowHandle, {2, 2});
                host_->MouseMove(rest.x, rest.y);
                return;
            }
            plat::SetFocus(plat::CommonDialogControl("Blue"));
            host_->KeyWith(plat::kShiftBit, plat::vk::Tab);
            host_->KeyWith(plat::kShiftBit, plat::vk::Tab);
            host_->Type(std::to_string(r));
            host_->Key(plat::vk::Tab, 9);
            host_->Type(std::to_string(g));
            host_->Key(plat::vk::Tab, 9);
            host_->Type(std::to_string(b));
            const plat::Point ok = plat::ClientToScreen(plat::CommonDialogControl("OK"), {10, 10});
            host_->Click(ok.x, ok.y);
        });
    }
    void Run(bool closeWithEnter = true) {
        if (closeWithEnter) ThenKey(plat::vk::Return, 13);
        RunMenuCommand(kViewportColours);
        host_->RunUntilIdle();
    }
    bool Redrawn() const { return ViewportRenderCount > renders_; }
    static plat::ColorRef SwatchColour(int command) {
        return ControlDetailTable[SlotOf(DialogWindowHandle, command)].BackColor;
    }
    // A pixel of the first view at mid-height, a quarter of the width in from the left: clear of
    // the start-up camera's line of sight, which runs down through the middle of the front view.
    plat::Pixel ViewPixel() {
        const plat::WindowId w = ViewportRecordTable[1].Window;
        const plat::Rect c = plat::GetClientRect(w);
        return plat::GetWindowPixel(w, c.Width() / 4, c.Height() / 2);
    }
    // The views now show a gradient from the background colour c up or down to c + 60 or c - 60
    // per channel: true when the pixel lies in that range of the colour.
    static bool FromBackground(plat::Pixel p, int r, int g, int b) {
        const int got[3] = {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
        const int base[3] = {r, g, b};
        for (int i = 0; i < 3; ++i) {
            const int e = base[i] <= 195 ? base[i] + 60 : base[i] - 60;
            if (got[i] < std::min(base[i], e) || got[i] > std::max(base[i], e)) return false;
        }
        return true;
    }
    std::array<double, 3> Colour(int k) const {
        return {ViewportColors(k, 1), ViewportColors(k, 2), ViewportColors(k, 3)};
    }
    long renders_ = 0;
};

TEST_F(ViewportColorsTest, OpeningAndClosingWritesTheSettingsAndLeavesTheViewportsAlone) {
    Run();
    EXPECT_TRUE(SettingsWritten());
    EXPECT_FALSE(Redrawn());
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
}

TEST_F(ViewportColorsTest, AChosenBackgroundRecoloursTheViewportsOnClosing) {
    plat::ColorRef shown = 0;
    bool redrawnWhileOpen = true;
    ThenChooseColour(kBackgroundSwatch, 10, 20, 200);
    ThenCheck([&] {
        shown = SwatchColour(kBackgroundSwatch);
        redrawnWhileOpen = Redrawn();
    });
    Run();
    EXPECT_EQ(shown, plat::Rgb(10, 20, 200));
    EXPECT_FALSE(redrawnWhileOpen);
    EXPECT_EQ(Colour(4), (std::array<double, 3>{10 / 255.0, 20 / 255.0, 200 / 255.0}));
    EXPECT_EQ(ViewportBackgroundBlue, 200);
    EXPECT_TRUE(Redrawn());
    EXPECT_TRUE(FromBackground(ViewPixel(), 10, 20, 200));
}

TEST_F(ViewportColorsTest, RevertBringsBackTheOpeningColoursAndTheViewportsAreStillRedrawn) {
    const auto before = Colour(3);
    plat::ColorRef afterRevert = 0;
    ThenChooseColour(2, 255, 0, 255);
    ThenChooseColour(kBackgroundSwatch, 1, 2, 3);
    ThenClick(&DialogWindowHandle, kRevert);
    ThenCheck([&] { afterRevert = SwatchColour(2); });
    Run();
    EXPECT_EQ(Colour(3), before);
    EXPECT_EQ(afterRevert, plat::Rgb(0, 255, 0));
    EXPECT_EQ(ViewportBackgroundRed, 64);
    EXPECT_TRUE(Redrawn());
    EXPECT_TRUE(FromBackground(ViewPixel(), 64, 64, 64));
}

TEST_F(ViewportColorsTest, ACancelledColourDialogChangesNothing) {
    plat::ColorRef shown = 0;
    ThenChooseColour(6, 9, 9, 9, true);
    ThenCheck([&] { shown = SwatchColour(6); });
    Run();
    EXPECT_EQ(shown, plat::Rgb(255, 0, 0));
    EXPECT_EQ(Colour(2), (std::array<double, 3>{1, 0, 0}));
    EXPECT_FALSE(Redrawn());
}

TEST_F(ViewportColorsTest, TheFacetColourSwitchAloneIsAChange) {
    const auto before = FacetObjectColor;
    ThenClick(&DialogWindowHandle, kFacetColour);
    Run();
    EXPECT_NE(FacetObjectColor, before);
    EXPECT_TRUE(Redrawn());
}

TEST_F(ViewportColorsTest, ColourFiveIsNeverShown) {
    ViewportColors(5, 1) = 0.2;
    ViewportColors(5, 2) = 0.4;
    ViewportColors(5, 3) = 0.6;
    std::vector<plat::ColorRef> swatches;
    ThenCheck([&] {
        for (int e = 1; e <= ControlCount; ++e) {
            const int s = ControlRegistry[e][RegistrySlot];
            if (ControlRegistry[e][RegistryWindow] == DialogWindowHandle && (ControlFlags[s] & ButtonColorSwatch))
                swatches.push_back(ControlDetailTable[s].BackColor);
        }
    });
    Run();
    EXPECT_EQ(swatches.size(), 6u);
    for (plat::ColorRef c : swatches) EXPECT_NE(c, plat::Rgb(51, 102, 153));
}

TEST_F(ViewportColorsTest, F1OpensItsHelpAndTheCloseBoxKeepsTheColours) {
    LastHelpPage.clear();
    ThenKey(plat::vk::F1);
    ThenChooseColour(12, 0, 128, 255);
    ThenCloseBox(&DialogWindowHandle);
    Run(false);
    EXPECT_TRUE(HelpOpened(40)) << LastHelpPage;
    EXPECT_EQ(Colour(6), (std::array<double, 3>{0, 128 / 255.0, 1}));
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_TRUE(Redrawn());
}

}  // namespace
}  // namespace shell_test
