// Message boxes: answering by keys, by clicks and through the hook; custom captions.
#include "platform/ui/keys.h"
#include "platform/ui/message_box.h"
#include "ui_fixture.h"

using namespace plat;

namespace {

// Each test gets a fresh 600 by 400 owner window. A box call returns only once the box is
// answered, so the input is set up beforehand as an idle handler, which the host calls while the
// box runs.
class UiMessageBoxTest : public uitest::UiTest {
protected:
    void SetUp() override { owner = MakeWindow({0, 0, 600, 400}); }
    // The hook is set through a free function and not through the fixture, so it would stay in
    // force for the next test. The hook test also passes a lambda that refers to its own locals,
    // which are gone by then if an ASSERT ends that test early.
    void TearDown() override { SetMessageBoxHook(nullptr); }
    // Runs the box with keys typed once it is shown.
    void AnswerWith(std::function<void()> keys) {
        // The handler stays installed after the box closes, and idle passes come without a box
        // too. It therefore waits for an active box and uses done to type once. done is set before
        // keys() so that a handler entered again from there types nothing more.
        host.SetIdleHandler([this, keys, done = false]() mutable {
            if (ActiveMessageBox() && !done) {
                done = true;
                keys();
            }
        });
    }
    WindowId owner = 0;
};

TEST_F(UiMessageBoxTest, KeysChooseTheButtons) {
    // defaultButton counts from 0 in the order the buttons stand, while expected is one of the kId
    // values.
    struct Case {
        BoxButtons buttons;
        int defaultButton;
        std::vector<int> keys;
        int expected;
    };
    // The keys act on the button that has the focus, which starts as the default. With YesNoCancel
    // and default 2 the focus starts on Cancel, Left takes it to No and Space presses it, giving
    // kIdNo. With OkCancel and default 0, Tab moves from OK to Cancel before Return.
    const Case cases[] = {
        {BoxButtons::Ok, 0, {vk::Return}, kIdOk},
        {BoxButtons::Ok, 0, {vk::Escape}, kIdOk},
        {BoxButtons::YesNo, 0, {vk::Return}, kIdYes},
        {BoxButtons::YesNo, 1, {vk::Return}, kIdNo},
        {BoxButtons::YesNo, 0, {'N'}, kIdNo},
        {BoxButtons::YesNo, 0, {vk::Escape, vk::Right, vk::Return}, kIdNo},  // Esc does nothing here
        {BoxButtons::YesNoCancel, 0, {vk::Escape}, kIdCancel},
        {BoxButtons::YesNoCancel, 2, {vk::Left, vk::Space}, kIdNo},
        {BoxButtons::OkCancel, 0, {vk::Tab, vk::Return}, kIdCancel},
    };
    for (const Case& c : cases) {
        // c is captured by reference, so the keys have to be typed within this round, while
        // MessageBox below is running.
        AnswerWith([&] {
            for (int k : c.keys) host.Key(k);
        });
        EXPECT_EQ(MessageBox(owner, "Text", "Title", c.buttons, BoxIcon::Warning, c.defaultButton), c.expected);
        // A box still active here would take the keys meant for the next case.
        EXPECT_EQ(ActiveMessageBox(), 0);
    }
}

TEST_F(UiMessageBoxTest, ClickingAButtonChoosesIt) {
    host.SetIdleHandler([this, done = false]() mutable {
        if (!ActiveMessageBox() || done) return;
        done = true;
        EXPECT_EQ(GetTitle(ActiveMessageBox()), "Quorvane");
        // Buttons are counted from 0, so 2 is the third caption, Keep. The area is fetched in
        // screen coordinates because Click takes those.
        Rect r = GetClientAreaOnScreen(MessageBoxButton(2));
        host.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    });
    // A custom box answers with the index of the caption and not with a kId value. The default
    // here is 0, so the expected 2 can't come from the default button.
    int r = MessageBoxCustom(owner, "Stop the render?", "Quorvane", {"&Continue", "&Stop", "&Keep"},
                             BoxIcon::Question, 0);
    EXPECT_EQ(r, 2);
}

TEST_F(UiMessageBoxTest, CustomCaptionsAnswerByAcceleratorAndEscOnlyWithACancelButton) {
    // The ampersand marks the letter that answers: S picks "&Stop", index 1, although no default
    // was given.
    AnswerWith([&] { host.Key('S'); });
    EXPECT_EQ(MessageBoxCustom(owner, "?", "T", {"&Continue", "&Stop"}), 1);
    // No cancel index is passed here, so Esc must leave the box open and Return then takes the
    // default, 1.
    AnswerWith([&] { host.Key(vk::Escape); host.Key(vk::Return); });
    EXPECT_EQ(MessageBoxCustom(owner, "?", "T", {"&Continue", "&Stop"}, BoxIcon::None, 1), 1);
    // The last argument names button 0 as the cancel button. The default is 1, so a result of 0
    // shows that Esc chose the cancel button and not the default.
    AnswerWith([&] { host.Key(vk::Escape); });
    EXPECT_EQ(MessageBoxCustom(owner, "?", "T", {"&Continue", "&Stop"}, BoxIcon::None, 1, 0), 0);
}

TEST_F(UiMessageBoxTest, TheCloseBoxCancelsOnlyWhereCancelIsOffered) {
    host.SetIdleHandler([this, step = 0]() mutable {
        WindowId box = ActiveMessageBox();
        if (!box) return;
        Rect r = GetWindowRect(box);
        // The first idle pass with the box up clicks, and later ones type Y. Y is typed only if
        // the box is still there after the click.
        if (step++ == 0) {
            host.Click(r.right - 10, r.top + 12);  // the close box: ignored for Yes/No
        } else {
            host.Key('Y');
        }
    });
    EXPECT_EQ(MessageBox(owner, "Q", "T", BoxButtons::YesNo), kIdYes);
    // Here the click alone must end the box, so the handler acts once and has no key to fall back
    // on.
    host.SetIdleHandler([this, done = false]() mutable {
        WindowId box = ActiveMessageBox();
        if (!box || done) return;
        done = true;
        Rect r = GetWindowRect(box);
        host.Click(r.right - 10, r.top + 12);
    });
    EXPECT_EQ(MessageBox(owner, "Q", "T", BoxButtons::YesNoCancel), kIdCancel);
}

TEST_F(UiMessageBoxTest, HookAnswersWithoutShowingAndSeesTheTextUnchanged) {
    std::vector<MessageBoxSpec> seen;
    // The hook answers with the last result on offer: kIdCancel for YesNoCancel, and index 2 for
    // three custom captions.
    SetMessageBoxHook([&](const MessageBoxSpec& s) -> std::optional<int> {
        // The spec is stored as a copy because the reference is only good for the length of the
        // call.
        seen.push_back(s);
        return s.results.back();
    });
    // The default is 1, the No button, so kIdCancel can only have come from the hook. No idle
    // handler is set in this test yet, so nothing would answer a box that was really shown.
    EXPECT_EQ(MessageBox(owner, "Disk full|try again", "Quorvane", BoxButtons::YesNoCancel, BoxIcon::Error, 1), kIdCancel);
    EXPECT_EQ(MessageBoxCustom(owner, "x", "y", {"A", "B", "C"}), 2);
    // An ASSERT, since the lines below index both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "Disk full|try again");
    EXPECT_EQ(seen[0].title, "Quorvane");
    EXPECT_EQ(seen[0].defaultButton, 1);
    EXPECT_EQ(seen[0].icon, BoxIcon::Error);
    EXPECT_EQ(seen[1].captions, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(IsEnabled(owner));
    // A hook that passes runs the box normally.
    SetMessageBoxHook([](const MessageBoxSpec&) { return std::optional<int>(); });
    // An empty optional means the hook declines, so the box is really shown and needs a key to
    // return.
    AnswerWith([&] { host.Key(vk::Return); });
    EXPECT_EQ(MessageBox(owner, "Q", "T", BoxButtons::Ok), kIdOk);
}

TEST_F(UiMessageBoxTest, ABoxShowsItsTextLinesAndButtonsOnTheScreen) {
    host.SetIdleHandler([this, done = false]() mutable {
        WindowId box = ActiveMessageBox();
        if (!box || done) return;
        done = true;
        Rect client = GetClientAreaOnScreen(box);
        Rect button = GetClientAreaOnScreen(MessageBoxButton(0));
        // The intersection equals the button only if the whole button lies inside the client area.
        EXPECT_TRUE(IntersectRects(client, button) == button);
        EXPECT_GT(client.Height(), 3 * 12);  // two lines of text above the buttons
        // Some pixel of the text area is dark (the text), the face colour elsewhere.
        int dark = 0;
        // The scan stops at the top of the button so that its caption can't count as text of the
        // box.
        for (int y = client.top; y < button.top; ++y)
            for (int x = client.left; x < client.right; ++x)
                if (PixelRed(host.Pixel(x, y)) < 80 && PixelBlue(host.Pixel(x, y)) < 80) ++dark;
        EXPECT_GT(dark, 20);
        // Without this key the box would never be answered and the MessageBox call below would not
        // return.
        host.Key(vk::Return);
    });
    MessageBox(owner, "First line\nSecond line", "T", BoxButtons::Ok);
}

TEST_F(UiMessageBoxTest, ABoxNeverMovesOrSizesAWindowUnderIt) {
    // A captioned child window of the owner, as a viewport window is, dragged by its title bar or
    // its lower right corner when a box comes up with the button still held; the pointer then
    // travels on, lets go and clicks the box's button.
    const struct {
        const char* what;
        // The child is 280 by 180, so 279, 179 is the last pixel of its lower right corner.
        int x, y;  // the press, in the child's outer rectangle from its top left corner
    } cases[] = {{"title bar", 60, 8}, {"corner", 279, 179}};
    for (const auto& c : cases) {
        const WindowId child = MakeWindow({20, 20, 300, 200}, kStyleOverlapped, owner);
        const Rect outer = GetWindowRect(child);
        // The child's rectangle is in the owner's client coordinates, while the mouse calls take
        // screen coordinates.
        const Point press = ClientToScreen(owner, {outer.left + c.x, outer.top + c.y});
        host.MouseDown(1, press.x, press.y);
        host.MouseMove(press.x + 10, press.y + 10);
        host.RunUntilIdle();
        const Rect atBox = GetWindowRect(child);
        // If the drag had never started, the comparison with atBox at the end would hold without
        // proving anything.
        EXPECT_NE(atBox, outer) << c.what << ": the drag itself moves or sizes the window";
        host.SetIdleHandler([&, done = false]() mutable {
            if (!ActiveMessageBox() || done) return;
            done = true;
            // A drag still running would carry the child 50 across and 60 down from where it stood
            // at atBox.
            host.MouseMove(press.x + 60, press.y + 70);
            host.MouseUp(1, press.x + 60, press.y + 70);
            const Rect r = GetClientAreaOnScreen(MessageBoxButton(0));
            host.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        });
        EXPECT_EQ(MessageBox(owner, "Text", "Title", BoxButtons::Ok, BoxIcon::Warning, 0), kIdOk) << c.what;
        // The handler refers to locals of this round, so it is removed before they go out of
        // scope.
        host.SetIdleHandler(nullptr);
        // One more move after the box has closed shows whether the old drag was merely paused and
        // resumes.
        host.MouseMove(press.x + 120, press.y + 90);
        host.RunUntilIdle();
        EXPECT_EQ(GetWindowRect(child), atBox) << c.what;
        DestroyWindow(child);
    }
}

}  // namespace

// The key that answers a box is the box's alone: neither the window under it nor the program's
// key preview sees its press, character or release, while the key after it arrives as ever.
TEST_F(UiMessageBoxTest, TheKeyThatAnswersABoxNeverReachesTheWindowUnderIt) {
    struct Case {
        BoxButtons buttons;
        // The key code and the character it produces are sent separately: 'N' is the key, 'n' the
        // character.
        int key, character;
        int expected;
    } const cases[] = {
        {BoxButtons::Ok, vk::Return, 13, kIdOk},
        {BoxButtons::OkCancel, vk::Escape, 27, kIdCancel},
        {BoxButtons::YesNo, 'N', 'n', kIdNo},
        {BoxButtons::YesNo, vk::Space, ' ', kIdYes},
    };
    uitest::Recorder under;
    under.Attach(owner, {EventKind::KeyDown, EventKind::KeyPress, EventKind::KeyUp});
    std::vector<int> previewed;
    // Message and key code are packed into one number, so a failure prints both. The preview gets
    // every key message, whichever window it is for.
    SetKeyPreview([&](int msg, int code, bool&) { previewed.push_back(msg * 1000 + code); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ActivateWindow(owner);
        SetFocus(owner);
        Run();
        under.log.clear();
        previewed.clear();
        AnswerWith([&] { host.Key(c.key, c.character); });
        EXPECT_EQ(MessageBox(owner, "Text", "Title", c.buttons, BoxIcon::Warning, 0), c.expected);
        // A character or release still waiting after the box has closed is delivered now, before
        // the logs are checked.
        Run();
        EXPECT_EQ(under.log, std::vector<std::string>{});
        EXPECT_EQ(previewed, std::vector<int>{});
        // An ordinary key must still give all three events, so the box may swallow no more than
        // its own key.
        host.Key('A', 'a');
        Run();
        EXPECT_EQ(under.log, (std::vector<std::string>{"keydown 65", "char 97", "keyup 65"}));
        EXPECT_EQ(previewed.size(), 3u);
    }
    // The preview lambda refers to the local vector and must not outlive it.
    SetKeyPreview(nullptr);
}
