// The VRML export dialog reached by Save As of a ".wrl" file on the headless program: its title
// and file line, the headlight and the ground colour chosen in the colour dialog as they reach
// the file, Cancel and the close box, help, and its kept place.
#include "exchange/vrml_export_dialog.h"
#include "exchange/vrml_file.h"
#include "platform/ui/dialogs_common.h"
#include "scene_export_fixture.h"
#include "ui/buttons.h"
#include "ui/language_text.h"

namespace exchange_test {
namespace {

// Each test queues its input with the Then calls and afterwards calls RunFileCommand, during which
// the steps are played in that order. Locals captured by reference in a step must therefore live
// until the command returns.
class VrmlDialog : public SceneExportTest {
protected:
    void SetUp() override {
        SceneExportTest::SetUp();
        // The dialog starts from these program-wide variables and stores the choices back into
        // them, so they are set afresh for each test.
        VrmlHeadlightOn = VrmlGroundOn = 0;
        VrmlGroundColorR = VrmlGroundColorG = 0.5, VrmlGroundColorB = 0;
        HideStartObjects();
        AddSquare("Square");
        // The folder must exist before the save, and its 32-character name makes the path long
        // enough to be shortened on the dialog's file line.
        fs::create_directories(dir_ / "a_folder_with_a_rather_long_name");
        path_ = File("a_folder_with_a_rather_long_name/scene.wrl");
    }
    static std::string Line(int k) {
        // The read fills the shared LanguageLine table, so the text is handed back as a copy that
        // a later read cannot change.
        ReadLanguageSection(VrmlExportSection, 1, k);
        return LanguageLine[static_cast<std::size_t>(k)];
    }
    bool Has(const std::string& line) const {
        const std::string text = ReadAll(path_);
        // With a line end required on both sides only a whole line matches; the first line of the
        // file would not be found.
        return text.find("\r\n" + line + "\r\n") != std::string::npos;
    }
    // Steps: a click on the small button beside the colour field, then red, green and blue typed
    // into the colour dialog and OK.
    void ThenChooseGround(int r, int g, int b) {
        ThenClick(&DialogWindowHandle, VrmlGroundColorCommand);
        Then([this, r, g, b] {
            ASSERT_NE(plat::ActiveCommonDialog(), 0) << "the colour dialog did not open";
            // Two Shift+Tabs from Blue lead back over Green to Red, so the numbers can be typed in
            // the order red, green, blue with one Tab between them.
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
    static plat::ColorRef FieldColor() {
        // Reads the colour stored for the control, not pixels, and needs the dialog to be open,
        // since the slot is looked up by its window.
        return ControlDetailTable[SlotOf(DialogWindowHandle, 0, KindButton)].BackColor;
    }
    std::string path_;
};

TEST_F(VrmlDialog, SaveAsShowsTheDialogAndTheHeadlightReachesTheFile) {
    std::string title, shownPath;
    // Starts as true so that the test fails if the check below never runs.
    bool headlightShownOn = true;
    ThenTypeFileName(path_);
    ThenCheck([&] {
        ASSERT_NE(DialogWindowHandle, 0);
        title = plat::GetTitle(DialogWindowHandle);
        const std::vector<std::string> labels = Captions(DialogWindowHandle, KindLabel);
        if (!labels.empty()) shownPath = labels.back();
        headlightShownOn = ControlValue[SlotOf(DialogWindowHandle, VrmlHeadlightCommand)] != 0;
    });
    ThenClick(&DialogWindowHandle, VrmlHeadlightCommand);
    ThenClick(&DialogWindowHandle, VrmlExportCommand);
    RunFileCommand(CommandSaveAs);
    EXPECT_EQ(title, Line(1));
    // The first 6 characters, three dots and the last 29 make 38 characters; the tail here is
    // "_a_rather_long_name", a separator and "scene.wrl".
    EXPECT_EQ(shownPath, path_.substr(0, 6) + "..." + path_.substr(path_.size() - 29));
    EXPECT_FALSE(headlightShownOn);
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
    EXPECT_EQ(VrmlHeadlightOn, 1);
    EXPECT_TRUE(Has("NavigationInfo {headlight TRUE}"));
}

TEST_F(VrmlDialog, TheChosenGroundColourRepaintsTheFieldAndReachesTheFile) {
    plat::ColorRef before = 0, after = 0;
    ThenTypeFileName(path_);
    // Queued ahead of the clicks, so it sees the colour the field opened with: 0.5 * 255 = 127.5,
    // shown as 128.
    ThenCheck([&] { before = FieldColor(); });
    ThenClick(&DialogWindowHandle, VrmlGroundCommand);
    ThenChooseGround(255, 0, 0);
    ThenCheck([&] { after = FieldColor(); });
    ThenKey(plat::vk::Return, 13);  // Enter exports
    RunFileCommand(CommandSaveAs);
    EXPECT_EQ(before, plat::Rgb(128, 128, 0));
    EXPECT_EQ(after, plat::Rgb(255, 0, 0));
    EXPECT_EQ(VrmlGroundOn, 1);
    const std::string text = ReadAll(path_);
    // The one chosen colour is written twice, with 255 scaled to 1.
    EXPECT_NE(text.find("groundColor [\r\n1 0 0\r\n1 0 0\r\n]\r\n"), std::string::npos) << text;
}

TEST_F(VrmlDialog, CancelAndTheCloseBoxWriteNothing) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        ThenTypeFileName(path_);
        // A change is made first, so the dialog is left with something to discard; the file must
        // not appear even so.
        ThenClick(&DialogWindowHandle, VrmlHeadlightCommand);
        if (closeBox)
            ThenCloseBox(&DialogWindowHandle);
        else
            ThenClick(&DialogWindowHandle, VrmlCancelCommand);
        RunFileCommand(CommandSaveAs);
        EXPECT_EQ(DialogWindowHandle, 0);
        EXPECT_FALSE(fs::exists(path_));
    }
}

TEST_F(VrmlDialog, F1ShowsTheHelpPageAndTheDialogReopensWhereItWasLeft) {
    plat::Rect moved{};
    ThenTypeFileName(path_);
    ThenKey(plat::vk::F1);
    ThenDragCaption(&DialogWindowHandle, 37, 23);
    // Taken after the drag and before Cancel, which shows that a cancelled dialog keeps its place
    // too.
    ThenCheck([&] { moved = plat::GetWindowRect(DialogWindowHandle); });
    ThenClick(&DialogWindowHandle, VrmlCancelCommand);
    RunFileCommand(CommandSaveAs);
    EXPECT_TRUE(HelpOpened(VrmlExportHelpTopic)) << LastHelpPage;

    plat::Rect again{};
    ThenTypeFileName(path_);
    ThenCheck([&] { again = plat::GetWindowRect(DialogWindowHandle); });
    ThenClick(&DialogWindowHandle, VrmlCancelCommand);
    RunFileCommand(CommandSaveAs);
    EXPECT_EQ(again.left, moved.left);
    EXPECT_EQ(again.top, moved.top);
}

}  // namespace
}  // namespace exchange_test
