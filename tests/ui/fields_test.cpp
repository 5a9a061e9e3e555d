#include "buttons_test_support.h"
#include "desk/desk_state.h"
#include "desk/tool_mode.h"
#include "generators/generator_settings.h"
#include "platform/ui/controls_edit.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/metrics.h"
#include "shell/main_window_events.h"
#include "ui/buttons.h"
#include "ui/dialog_loop.h"
#include "ui/fields.h"

namespace widget_test {
namespace {

// The program's key preview filters what is typed into the edit box and takes Enter.
class FieldTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        plat::SetKeyPreview([](int msg, int code, bool& cancel) { Screen_KeyPreview(msg, code, cancel); });
    }
};

int F() { return plat::GetSystemMetric(plat::Metric::SizingFrameWidth); }

// ---- layout -------------------------------------------------------------------------------

TEST_F(FieldTest, SpinFieldColumnsAndArrowRows) {
    const struct {
        int charHeight;
        bool odd;
    } heights[] = {{15, true}, {16, false}};
    for (auto h : heights) {
        InitControlTables();
        CharHeight = h.charHeight;
        // Four letters with an "&", 3 digits, a value text, no anchor: x = 20.
        const int s = CreateSpinField(win_, 1, 0, 0, 3, 20, 0, 40, "&Size", "12", 1.0);
        const int c = 4 * CharWidth + 1;
        EXPECT_EQ(ControlLeft[s], 20);
        EXPECT_EQ(ControlCaptionLeft[s], 21);
        EXPECT_EQ(ControlCaptionRight[s], 20 + c);
        EXPECT_EQ(ControlValueLeft[s], 20 + c + 3);
        EXPECT_EQ(ControlValueRight[s], 20 + c + 1 + 3 * DigitWidth + 2 * F() + 2);
        const auto& d = ControlDetailTable[s];
        EXPECT_EQ(d.SpinnerLeft, ControlValueRight[s] + 4);
        EXPECT_EQ(d.SpinnerRight, d.SpinnerLeft + CharHeight - 1);
        EXPECT_EQ(ControlRight[s], d.SpinnerLeft + CharHeight);
        EXPECT_EQ(ControlTop[s], 40);
        EXPECT_EQ(ControlBottom[s], 40 + CharHeight + 3);
        const int u = (CharHeight + 2) / 2;
        EXPECT_EQ(d.UpArrowTop, 41);
        EXPECT_EQ(d.UpArrowBottom, 41 + u - 1);
        // Odd heights leave one row between the arrows, even ones let them touch.
        EXPECT_EQ(d.DownArrowTop - d.UpArrowBottom, h.odd ? 2 : 1) << h.charHeight;
        EXPECT_EQ(d.DownArrowBottom, d.DownArrowTop + u - 1);
        EXPECT_EQ(ControlCharSet[s], 1);
        EXPECT_EQ(d.MaxLength, 3);
        EXPECT_EQ(d.Step, 1.0);
    }
}

TEST_F(FieldTest, SpinFieldWithoutValueIsArrowsOnly) {
    const int s = CreateSpinField(win_, 1, 0, 0, 3, 0, 0, 0, "", "", 1.0);
    EXPECT_EQ(ControlValueLeft[s], 1);
    EXPECT_EQ(ControlValueRight[s], 1);
    EXPECT_EQ(ControlDetailTable[s].SpinnerLeft, 2);
    EXPECT_EQ(ControlRight[s], 2 + CharHeight);
}

TEST_F(FieldTest, PlacementAgainstAnAnchor) {
    const int anchor = CreateButton(win_, 9, 100, 0, 200, 20, "", 0, 0, "", "");  // A = 200
    const int probe = CreateSpinField(win_, 1, 0, 0, 2, 0, 0, 30, "Ab", "1", 1);
    const int W = ControlRight[probe] + 1;  // its own width (x = 0)
    const struct {
        int placement, offset, x;
    } cases[] = {{0, 2, 100 + 2 * CharWidth}, {1, 0, 100 + (200 - W) / 2}, {2, 1, 100 + 200 - W - CharWidth}};
    for (auto c : cases) {
        const int s = CreateSpinField(win_, 1, 0, anchor, 2, c.placement, c.offset, 30, "Ab", "1", 1);
        EXPECT_EQ(ControlLeft[s], c.x) << c.placement;
        EXPECT_EQ(ControlRight[s], c.x + W - 1);
        EXPECT_EQ(ControlDetailTable[s].SpinnerLeft, ControlDetailTable[probe].SpinnerLeft + c.x);
    }
}

TEST_F(FieldTest, SpinFieldAtEndsAtTheWidthWhateverTheCaption) {
    for (const char* caption : {"", "X", "A much longer caption"}) {
        const int s = CreateSpinFieldAt(win_, 1, 0, 4, 30, 10, 200, caption, "5", 1);
        EXPECT_EQ(ControlLeft[s], 30);
        EXPECT_EQ(ControlRight[s], 229) << caption;
        EXPECT_EQ(ControlDetailTable[s].SpinnerRight, 228);
        const int e = 200 - (4 * DigitWidth + 2 * F() + 3 + 4 + CharHeight + 1);
        EXPECT_EQ(ControlCaptionRight[s], 30 + e);
        EXPECT_EQ(ControlValueLeft[s], 30 + 3 + e);
    }
}

TEST_F(FieldTest, EditFieldWidthFromCharactersOrTotal) {
    const int a = CreateEditField(win_, 1, 0, 0, 20, 8, 10, 0, 5, "Name", "x", KindTextField, 0);
    const int c = 4 * CharWidth + 1;
    EXPECT_EQ(ControlValueLeft[a], 10 + c + 3);
    EXPECT_EQ(ControlValueRight[a], 10 + c + 8 * CharWidth + 1 + 1);
    EXPECT_EQ(ControlRight[a], ControlValueRight[a] + 2);
    EXPECT_EQ(ControlDetailTable[a].MaxLength, 20);
    const int b = CreateEditField(win_, 1, 0, 0, 6, 8, 10, 150, 30, "Name", "1", KindNumericField, 1);
    EXPECT_EQ(ControlRight[b], 159);
    EXPECT_EQ(ControlValueRight[b], 158);
    EXPECT_EQ(ControlCharSet[b], 1);
    EXPECT_EQ(ControlKind[b], KindNumericField);
}

// ---- painting -----------------------------------------------------------------------------

TEST_F(FieldTest, SpinFieldPaintsCaptionBoxValueBoxAndArrows) {
    CharHeight = 15;  // height 19: odd, a shadow row between the arrows
    const int s = CreateSpinField(win_, 1, 0, 0, 3, 10, 0, 10, "Ab", "12", 1);
    DrawSpinField(Dc(), s);
    const int T = 10, B = ControlBottom[s];
    EXPECT_EQ(At(ControlCaptionRight[s] - 1, B - 1), UiLabelBoxColors[0]);
    EXPECT_EQ(At(ControlValueLeft[s] + 1, T + 2), Col(UiWindowRgb));
    EXPECT_EQ(At(ControlValueRight[s] + 2, T + 5), Col(UiHighlightRgb));
    EXPECT_EQ(At(ControlValueRight[s] + 3, T + 5), Col(UiShadowRgb));
    const auto& d = ControlDetailTable[s];
    EXPECT_EQ(At(d.SpinnerLeft + 3, T + 19 / 2), Col(UiShadowRgb));  // between the arrows
    EXPECT_EQ(At(d.SpinnerLeft, T + 1), Col(UiHighlightRgb));         // raised upper arrow
    // Tinted value box.
    ControlDetailTable[s].Tint = 1;
    DrawSpinField(Dc(), s);
    EXPECT_EQ(At(ControlValueLeft[s] + 1, T + 2),
              RgbColor(static_cast<int>(std::lround(UiWindowRgb.r * 0.96)),
                       static_cast<int>(std::lround(UiWindowRgb.g * 0.92)),
                       static_cast<int>(std::lround(UiWindowRgb.b * 0.85))));
}

TEST_F(FieldTest, SetFieldTextRepaintsTheValueBoxAtOnce) {
    const int s = CreateEditField(win_, 1, 0, 0, 10, 6, 10, 0, 10, "N", "", KindNumericField, 1);
    Paint();
    const int y = ControlTop[s] + 5;
    auto inkRight = [&] {
        for (int x = ControlValueRight[s]; x >= ControlValueLeft[s]; --x)
            if (plat::GetWindowPixel(win_, x, y) != plat::PixelFromColor(Col(UiWindowRgb))) return x;
        return -1;
    };
    EXPECT_EQ(inkRight(), -1);
    SetFieldText(s, "888");
    EXPECT_EQ(ControlValueText[s], "888");
    EXPECT_GT(inkRight(), ControlValueRight[s] - 12);  // right-aligned digits
}

// ---- the edit box -------------------------------------------------------------------------

TEST_F(FieldTest, NumericFieldTakesDigitsAndSignsButNoLetters) {
    const int s = CreateEditField(win_, 1, 0, 0, 10, 8, 10, 0, 10, "N", "5", KindNumericField, 1);
    Paint();
    host_->Char('1');
    host_->Char('a');
    host_->Char('-');
    host_->Char('Z');
    host_->Key(plat::vk::Return, 13);
    EXPECT_EQ(EditFieldText(win_, s), "51-");
    EXPECT_EQ(EditActive, 0);
    EXPECT_EQ(EditBox, 0);
    EXPECT_EQ(ControlValueText[s], "5");  // the dialog writes the value back, not the edit
}

TEST_F(FieldTest, TextFieldTakesEveryCharacterUpToItsLength) {
    const int s = CreateEditField(win_, 1, 0, 0, 4, 8, 10, 0, 10, "N", "ab", KindTextField, 0);
    Paint();
    host_->Type("c1!xyz");
    host_->Key(plat::vk::Return, 13);
    EXPECT_EQ(EditFieldText(win_, s), "abc1");
}

// ---- the edit box within the dialog loop -------------------------------------------------

// Runs a dialog loop over the test window with the scripted input, the way a dialog runs it:
// the key preview leaves each key message for the turn, as the main window's does, and a close
// request (sent when the loop would wait with nothing scripted) reports 999. Returns the
// reports, "command" or "command=value" for a field's value box, until endCommand or 999.
std::vector<std::string> RunLoop(plat::WindowId window, plat::HeadlessHost& host, int endCommand) {
    plat::SetKeyPreview([](int msg, int code, bool& cancel) { Screen_KeyPreview(msg, code, cancel); });
    plat::Bind(window, plat::EventKind::Close, [](plat::Event& e) {
        e.cancel = true;
        DialogCloseRequested = 1;
    });
    host.SetIdleHandler([&host] { host.CloseRequest(); });
    std::vector<std::string> reports;
    DialogLoopSpec spec;
    spec.window = window;
    spec.closeCommand = 999;
    spec.handler = [&] {
        std::string r = std::to_string(DialogCommand);
        if (ControlPartHit == 3 && DialogCommand > 0 && DialogCommand != 999)
            r += "=" + (ControlKind[TrackedSlot] == KindTextField ? FieldText : std::to_string(static_cast<int>(FieldValue)));
        reports.push_back(r);
        if (DialogCommand == endCommand || DialogCommand == 999) DialogLoopState = 0;
    };
    RunDialogLoop(spec);
    host.SetIdleHandler(nullptr);
    plat::SetKeyPreview(nullptr);
    return reports;
}

// A click at one point (press and release between two turns of the loop) outside an open edit
// ends the edit with what was typed and then acts on the control it hit.
TEST_F(FieldTest, QuickClickOutsideAnOpenEditEndsItAndActsOnTheControlHit) {
    CreateEditField(win_, 81, 0, 0, 10, 8, 10, 0, 10, "&Width", "1", KindNumericField, 1);
    CreateButton(win_, 77, 10, 80, 80, 24, "Cancel", 0, 0, "", "");
    Paint();
    const plat::Point cancel = plat::ClientToScreen(win_, {40, 90});
    host_->MouseMove(cancel.x, cancel.y);
    host_->Key(plat::vk::KeyA + 'W' - 'A', 'w');
    host_->Type("33");
    host_->Click(cancel.x, cancel.y);
    EXPECT_EQ(RunLoop(win_, *host_, 77), (std::vector<std::string>{"-1", "81=133", "77"}));
    EXPECT_EQ(EditBox, 0);
}

// The edit box takes the field's text whole even when it is longer than the field's maximum
// length: clicking in and pressing Enter gives the text back unchanged.
TEST_F(FieldTest, OpeningTheEditKeepsATextLongerThanTheMaximumLength) {
    const int s = CreateEditField(win_, 82, 0, 0, 10, 8, 10, 0, 10, "Path", "C:\\Projects\\scene.qvo", KindTextField, 0);
    Paint();
    const plat::Point box = plat::ClientToScreen(win_, {ControlValueLeft[s] + 3, 15});
    host_->Click(box.x, box.y);
    host_->Key(plat::vk::Return, 13);
    EXPECT_EQ(RunLoop(win_, *host_, 82), (std::vector<std::string>{"82=C:\\Projects\\scene.qvo"}));
}

TEST_F(FieldTest, ClickIntoTheValueBoxOpensTheEditAndReportsTheNumber) {
    const int s = CreateEditField(win_, 5, 0, 0, 10, 8, 10, 0, 10, "N", "50", KindNumericField, 1);
    Paint();
    const plat::Point p = plat::ClientToScreen(win_, {ControlValueLeft[s] + 3, 15});
    host_->MouseDown(1, p.x, p.y);
    Paint();
    host_->MouseUp(1, p.x, p.y);
    host_->Char('4');
    host_->Char('2');
    host_->Key(plat::vk::Return, 13);
    ASSERT_TRUE(PollControls(win_));
    EXPECT_EQ(ControlCommand, 5);
    EXPECT_EQ(ControlPartHit, 3);
    EXPECT_EQ(FieldValue, 5042);
}

TEST_F(FieldTest, TheEnterThatEndsAnEditDoesNotPressTheDefaultButton) {
    const int field = CreateEditField(win_, 5, 0, 0, 10, 8, 10, 0, 10, "N", "1", KindNumericField, 1);
    CreateButton(win_, 77, 10, 80, 80, 24, "OK", 8, 0, "", "");  // the default button
    Paint();
    std::vector<int> commands;
    DialogLoopSpec spec;
    spec.window = win_;
    spec.handler = [&] { commands.push_back(DialogCommand); };
    const plat::Point p = plat::ClientToScreen(win_, {ControlValueLeft[field] + 3, 15});
    host_->MouseDown(1, p.x, p.y);
    host_->MouseUp(1, p.x, p.y);
    host_->Char('2');
    host_->Key(plat::vk::Return, 13);
    for (int turn = 0; turn < 6; ++turn) RunDialogTurn(spec, false);
    EXPECT_EQ(commands, std::vector<int>{5});  // the field reported its value; nothing else
    EXPECT_EQ(FieldValue, 12);
    // A later Enter chooses the default button as usual.
    host_->Key(plat::vk::Return, 13);
    for (int turn = 0; turn < 3; ++turn) RunDialogTurn(spec, false);
    EXPECT_EQ(commands, (std::vector<int>{5, 77}));
}

TEST_F(FieldTest, WaitingExitCommandEndsTheEdit) {
    const int s = CreateEditField(win_, 1, 0, 0, 10, 8, 10, 0, 10, "N", "1", KindNumericField, 1);
    Paint();
    MenuCommandWaiting = 1;
    PendingCommand = CommandExit;
    host_->Char('2');
    EXPECT_EQ(EditFieldText(win_, s), "12");
    MenuCommandWaiting = 0;
    PendingCommand = 0;
}

// A field of the main window's tool panel hands the keyboard back to the active viewport when its
// edit ends, so that the keys steer the view again; in the profile editor it stays with the
// active window.
TEST_F(FieldTest, AnEditInTheMainWindowEndsInTheActiveViewportOutsideTheProfileEditor) {
    const plat::WindowId savedMain = MainWindow;
    MainWindow = win_;
    plat::WindowParams p;
    p.parent = win_;
    p.rect = {300, 200, 500, 400};
    ActiveViewportWindow = plat::CreateWindow(p);
    const int s = CreateEditField(win_, 1, 0, 0, 10, 8, 10, 0, 10, "N", "1", KindNumericField, 1);
    Paint();
    const struct {
        int mode;
        bool toViewport;
    } cases[] = {{1, true}, {7, true}, {5, false}, {8, false}};
    for (const auto& c : cases) {
        ToolMode = static_cast<std::int16_t>(c.mode);
        plat::SetFocus(win_);
        host_->Char('2');
        host_->Key(plat::vk::Return, 13);
        EditFieldText(win_, s);
        EXPECT_EQ(plat::GetFocus(), c.toViewport ? ActiveViewportWindow : win_) << "tool mode " << c.mode;
    }
    ToolMode = 1;
    plat::DestroyWindow(ActiveViewportWindow);
    ActiveViewportWindow = 0;
    MainWindow = savedMain;
}

TEST_F(FieldTest, TextDialogPreviewFollowsTheTyping) {
    const int s = CreateEditField(win_, 1, 0, 0, 20, 8, 10, 0, 10, "T", "ab", KindTextField, 0);
    Paint();
    Win4DialogId = 45;
    TextObjectString = "ab";
    host_->Char('c');
    host_->Key(plat::vk::Return, 13);
    EXPECT_EQ(EditFieldText(win_, s), "abc");
    EXPECT_EQ(TextObjectString, "abc");
    EXPECT_EQ(LiveTextPreview, 0);
    Win4DialogId = 0;
}

}  // namespace
}  // namespace widget_test
