// Events: mouse order and coordinates, capture, double clicks, wheel, keys and the key preview,
// closing, dropped files, modal disabling, polled state and the pointer.
#include "platform/ui/keys.h"
#include "platform/ui/message_box.h"
#include "platform/ui/screen.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window_class.h"
#include "ui_fixture.h"

using namespace plat;
using uitest::Recorder;

namespace {

// Each test scripts input through the headless host, pumps it with RunUntilIdle and then compares
// a Recorder's log or the polled state with exact expected values. Handlers run while the input is
// being pumped, so a check placed before the pump would still see the old state. Points are built
// in client coordinates with At, because the host takes screen positions while events report
// client ones.
class UiEventsTest : public uitest::UiTest {};

TEST_F(UiEventsTest, PressDragReleaseArriveInOrderWithClientCoordinatesAndModifiers) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    Recorder rec;
    rec.Attach(w, {EventKind::MouseDown, EventKind::MouseMove, EventKind::MouseUp});
    Point p = At(w, 40, 30);
    // Moving to the press point first puts the pointer there, so the press that follows adds no
    // move of its own to the log.
    host.MouseMove(p.x, p.y);
    host.KeyDown(vk::Shift);
    host.MouseDown(kLeftButton, p.x, p.y);
    host.MouseMove(p.x + 10, p.y + 5);
    host.MouseMove(p.x + 20, p.y + 10);
    // Shift is let go before the button, so the press reports s1 and the release s0. The event has
    // to carry the modifiers of its own moment, not those of the start of the drag.
    host.KeyUp(vk::Shift);
    host.MouseUp(kLeftButton, p.x + 20, p.y + 10);
    host.RunUntilIdle();
    // Moves are offsets from the client point 40,30: the first adds 10,5 and gives 50,35, the
    // second adds 20,10 and gives 60,40. b1 is the held left button; the move before the press has
    // b0.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"move 40,30 b0", "down 1 40,30 s1", "move 50,35 b1", "move 60,40 b1",
                                                 "up 1 60,40 s0"}));
}

TEST_F(UiEventsTest, CaptureKeepsTheDragInItsWindowAfterTheCursorLeavesIt) {
    WindowId a = MakeWindow({100, 100, 200, 200});
    WindowId b = MakeWindow({300, 100, 500, 300});
    Recorder ra, rb;
    ra.Attach(a, {EventKind::MouseMove, EventKind::MouseUp}, "a ");
    rb.Attach(b, {EventKind::MouseMove, EventKind::MouseDown, EventKind::MouseUp}, "b ");
    // The press handler takes the capture itself; without it the later move and release, which lie
    // over b, would go to b.
    Bind(a, EventKind::MouseDown, [&](Event&) { SetCapture(a); });
    Point p = At(a, 10, 10), q = At(b, 10, 10);
    host.MouseDown(kLeftButton, p.x, p.y);
    host.MouseMove(q.x, q.y);
    host.MouseUp(kLeftButton, q.x, q.y);
    host.MouseMove(q.x + 1, q.y);  // still captured after the release
    host.RunUntilIdle();
    // p is client point 10,10 of a, so a screen point q lies at q - p + 10 in a's client area. The
    // windows have the same size and style and b starts 200 to the right, which makes it 210,10,
    // beyond a's own width.
    int dx = q.x - p.x + 10, dy = q.y - p.y + 10;
    std::string far = std::to_string(dx) + "," + std::to_string(dy);
    // The opening move was not scripted: pressing at a new position first reports the pointer's
    // arrival there. The release at q adds no such move, since the pointer is already at that
    // point.
    EXPECT_EQ(ra.log, (std::vector<std::string>{"a move 10,10 b0", "a move " + far + " b1", "a up 1 " + far + " s0",
                                                "a move " + std::to_string(dx + 1) + "," + std::to_string(dy) + " b0"}));
    EXPECT_TRUE(rb.log.empty());
    // Letting the button go does not end the capture; it lasts until ReleaseCapture, after which
    // the same point q reports to b as 10,10.
    EXPECT_EQ(GetCapture(), a);
    ReleaseCapture();
    host.MouseMove(q.x, q.y);
    host.RunUntilIdle();
    EXPECT_EQ(rb.log, (std::vector<std::string>{"b move 10,10 b0"}));
}

TEST_F(UiEventsTest, SecondPressWithinTheDoubleClickTimeAddsADoubleClick) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    Recorder rec;
    rec.Attach(w, {EventKind::MouseDown, EventKind::DblClick});
    Point p = At(w, 5, 5);
    host.Click(p.x, p.y);
    // The second press is one pixel away and still counts as a double click, so a small shift of
    // the hand is tolerated.
    host.Click(p.x + 1, p.y);
    host.RunUntilIdle();
    // The second press arrives as DblClick in place of MouseDown, so a handler bound only to
    // MouseDown sees one press of the pair.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"down 1 5,5 s0", "dbl 6,5"}));
    rec.log.clear();
    // A third press straight after the pair is a plain press again: a completed double click
    // cannot be the first half of another.
    host.Click(p.x, p.y);
    host.RunUntilIdle();
    // The test clock is moved one past the limit, so the next press at the same spot is too late
    // to pair with the one before and is logged as a second "down".
    AdvanceTestClock(GetSystemMetric(Metric::DoubleClickTime) + 1);
    host.Click(p.x, p.y);
    host.RunUntilIdle();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"down 1 5,5 s0", "down 1 5,5 s0"}));
}

TEST_F(UiEventsTest, PolledButtonsAndModifiersFollowTheHandledInput) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    int buttonsInHandler = -1, modsInHandler = -1;
    // The state is read inside the handler to show that the button being pressed already counts as
    // held when its own MouseDown is delivered.
    Bind(w, EventKind::MouseDown, [&](Event&) {
        buttonsInHandler = MouseButtons();
        modsInHandler = ModifierState();
    });
    Point p = At(w, 5, 5);
    host.KeyDown(vk::Control);
    host.MouseDown(kRightButton, p.x, p.y);
    host.RunUntilIdle();
    // The polled button state uses the same values as the button constants, so one held button
    // compares equal to its constant.
    EXPECT_EQ(buttonsInHandler, kRightButton);
    EXPECT_EQ(modsInHandler, kCtrlBit);
    // CursorPos is in screen coordinates, hence the comparison with p and not with the client
    // point 5,5.
    EXPECT_EQ(CursorPos(), p);
    host.MouseUp(kRightButton, p.x, p.y);
    host.KeyUp(vk::Control);
    host.RunUntilIdle();
    EXPECT_EQ(MouseButtons(), 0);
    EXPECT_EQ(ModifierState(), 0);
    EXPECT_FALSE(KeyHeld(vk::Control));
}

TEST_F(UiEventsTest, WheelGoesToTheWindowUnderThePointerWithKeyFlags) {
    WindowId main = MakeWindow({0, 0, 600, 500});
    // The view is a child inside main and only the view is recorded, so a wheel turn sent to main
    // instead would leave the log short.
    WindowId view = MakeWindow({10, 10, 300, 300}, kStyleOverlapped, main);
    Recorder rec;
    rec.Attach(view, {EventKind::MouseWheel});
    Point p = At(view, 20, 20);
    host.Wheel(120, p.x, p.y);
    host.MouseDown(kMiddleButton, p.x, p.y);
    host.Wheel(-120, p.x, p.y);
    host.MouseUp(kMiddleButton, p.x, p.y);
    host.KeyDown(vk::Control);
    host.Wheel(-240, p.x, p.y);
    host.KeyUp(vk::Control);
    host.RunUntilIdle();
    // The flags describe what is held during each turn: nothing gives k0, the middle button k16
    // and Control k8. The delta keeps its sign and size, so a double notch arrives as one event of
    // -240 and not as two of -120.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"wheel 120 k0", "wheel -120 k16", "wheel -240 k8"}));
}

TEST_F(UiEventsTest, KeyPreviewSeesEveryKeyFirstAndCanSwallowIt) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    Recorder rec;
    rec.Attach(w, {EventKind::KeyDown, EventKind::KeyUp, EventKind::KeyPress});
    std::vector<std::string> seen;
    // The preview gets the message number and its code before the window does. For key messages
    // the code is the key, for kMsgChar it is the character, which is why 'A' shows as 65 and then
    // as 97.
    SetKeyPreview([&](int msg, int code, bool& cancel) {
        seen.push_back(std::to_string(msg) + ":" + std::to_string(code));
        // Only the character of X is cancelled; its press and release still go through.
        if (msg == kMsgChar && code == 'x') cancel = true;
    });
    host.Key('A', 'a');
    host.Key('X', 'x');
    // vk::F1 + 1 is the key after F1, code 113. KeyWith presses Alt, then the key, and releases
    // them in the opposite order.
    host.KeyWith(kAltBit, vk::F1 + 1);
    host.RunUntilIdle();
    // With Alt down the presses and releases are previewed as 260 and 261 instead of 256 and 257,
    // including those of Alt itself (18).
    EXPECT_EQ(seen, (std::vector<std::string>{"256:65", "258:97", "257:65", "256:88", "258:120", "257:88", "260:18",
                                              "260:113", "261:113", "261:18"}));
    // "char 120" is missing because the preview cancelled it. The Alt combination reaches the
    // window as ordinary keydown and keyup events, without the separate numbers the preview sees.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"keydown 65", "char 97", "keyup 65", "keydown 88", "keyup 88",
                                                 "keydown 18", "keydown 113", "keyup 113", "keyup 18"}));
}

// A key pressed and let go so quickly that the host hands over its press, its character and
// its release at once: the release waits for the next pump, so that a loop reading the last key
// message after each pump sees the character (as a click's release waits for the next pump).
TEST_F(UiEventsTest, AQuickKeysReleaseWaitsForTheNextPump) {
    MakeWindow({100, 100, 400, 300});
    int last = 0;
    SetKeyPreview([&](int msg, int, bool&) { last = msg; });
    // The three inputs are queued directly so that all of them are waiting before the first pump.
    // A press or release carries only a key and a character input only a character; the other
    // field stays 0.
    const auto queue = [](RawInput::Kind kind, int key, int character) {
        RawInput in;
        in.kind = kind;
        in.key = key;
        in.character = character;
        QueueInput(in);
    };
    queue(RawInput::Kind::KeyDown, 'L', 0);
    queue(RawInput::Kind::Char, 0, 'l');
    queue(RawInput::Kind::KeyUp, 'L', 0);
    // This pump handles the press and the character but stops before the release, so the last
    // message seen is kMsgChar. The next pump delivers the release.
    DoEvents();
    EXPECT_EQ(last, kMsgChar);
    DoEvents();
    EXPECT_EQ(last, kMsgKeyUp);
    // The preview holds a reference to the local variable last, so it is removed before the test
    // returns.
    SetKeyPreview(nullptr);
}

TEST_F(UiEventsTest, KeysGoToTheFocusWindowOnly) {
    WindowId main = MakeWindow({0, 0, 600, 500});
    WindowId edit = MakeWindow({10, 10, 100, 30}, kStyleBorder, main);
    Recorder rm, re;
    rm.Attach(main, {EventKind::KeyPress}, "main ");
    re.Attach(edit, {EventKind::KeyPress}, "edit ");
    SetFocus(edit);
    host.Char('5');
    // The first character is handled before the focus moves, so each one meets the focus window it
    // was meant for. The codes are those of the digits: '5' is 53 and '6' is 54.
    host.RunUntilIdle();
    SetFocus(main);
    host.Char('6');
    host.RunUntilIdle();
    EXPECT_EQ(re.log, (std::vector<std::string>{"edit char 53"}));
    EXPECT_EQ(rm.log, (std::vector<std::string>{"main char 54"}));
}

TEST_F(UiEventsTest, CloseBoxAsksFirstAndACancelledCloseKeepsTheWindow) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    int asked = 0;
    Bind(w, EventKind::Close, [&](Event& e) {
        ++asked;
        // Setting cancel is what keeps the window: closing asks the handler first and destroys the
        // window only if it does not object.
        e.cancel = true;
    });
    int f = GetSystemMetric(Metric::SizingFrameWidth), c = GetSystemMetric(Metric::CaptionHeight);
    // The point is measured from the window's right edge (400) and top edge (100): past the frame,
    // a gap of 2 and half a box of side c - 2, and halfway down the caption. With a frame of 4 and
    // a caption of 20, for example, it is 400 - 4 - 2 - 9 = 385 and 100 + 4 + 10 = 114.
    Point box{400 - f - 2 - (c - 2) / 2, 100 + f + c / 2};  // centre of the close box
    host.Click(box.x, box.y);
    host.CloseRequest();  // the host's close button asks the main window too
    host.RunUntilIdle();
    // One request came from the box and one from the host, and both went through the same handler.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(WindowExists(w));
    // Pressing the box and releasing elsewhere does not close.
    host.MouseDown(kLeftButton, box.x, box.y);
    host.MouseUp(kLeftButton, 200, 200);
    host.RunUntilIdle();
    EXPECT_EQ(asked, 2);
    // Binding nullptr removes the handler, so nothing cancels the next close and the window is
    // destroyed.
    Bind(w, EventKind::Close, nullptr);
    host.Click(box.x, box.y);
    host.RunUntilIdle();
    EXPECT_FALSE(WindowExists(w));
}

TEST_F(UiEventsTest, DroppedFilesReachOnlyWindowsThatAcceptThem) {
    WindowId main = MakeWindow({0, 0, 600, 500});
    WindowId child = MakeWindow({10, 10, 200, 200}, kStyleOverlapped, main);
    Recorder rec;
    rec.Attach(main, {EventKind::DropFiles});
    // The drop point lies over the child, which never accepts files. Once main accepts them, the
    // drop passes the child by and reaches main.
    Point p = At(child, 5, 5);
    host.DropFiles(p.x, p.y, {"/tmp/a.qvo", "/tmp/b.qvo"});
    host.RunUntilIdle();
    EXPECT_TRUE(rec.log.empty());
    AcceptFiles(main, true);
    host.DropFiles(p.x, p.y, {"/tmp/a.qvo", "/tmp/b.qvo"});
    host.RunUntilIdle();
    // The event reports the drop in the client coordinates of the window that receives it, so the
    // expected point is converted for main and not for the child.
    Point c = ScreenToClient(main, p);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"drop 2 " + std::to_string(c.x) + "," + std::to_string(c.y)}));
}

TEST_F(UiEventsTest, ModalLoopDisablesTheOwnerAndItsClicksAreNotDelivered) {
    WindowId owner = MakeWindow({0, 0, 600, 500});
    int ownerClicks = 0;
    Bind(owner, EventKind::MouseDown, [&](Event&) { ++ownerClicks; });
    Point onOwner = At(owner, 5, 5);
    bool checked = false;
    // MessageBox does not return until the box is answered, so the checks and the input have to
    // come from the idle handler, which runs inside its loop. The checked flag makes them happen
    // once.
    host.SetIdleHandler([&] {
        if (!ActiveMessageBox() || checked) return;
        checked = true;
        EXPECT_FALSE(IsEnabled(owner));
        EXPECT_EQ(GetOwner(ActiveMessageBox()), owner);
        host.Click(onOwner.x, onOwner.y);
        // Return answers the box. Without it the modal loop would have nothing to end it.
        host.Key(vk::Return);
    });
    // The final 1 picks the default button counting from 0: Yes is 0, No is 1 and Cancel is 2, so
    // Enter yields kIdNo.
    int r = MessageBox(owner, "Save changes?", "Quorvane", BoxButtons::YesNoCancel, BoxIcon::Question, 1);
    EXPECT_TRUE(checked);
    EXPECT_EQ(r, kIdNo);  // Enter takes the default button
    EXPECT_EQ(ownerClicks, 0);
    EXPECT_TRUE(IsEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    // The owner is enabled and active again. A total of exactly 1 after this click shows that the
    // click made during the box was dropped, not held back for later.
    host.Click(onOwner.x, onOwner.y);
    host.RunUntilIdle();
    EXPECT_EQ(ownerClicks, 1);
}

TEST_F(UiEventsTest, DisabledChildGetsNoInput) {
    WindowId main = MakeWindow({0, 0, 600, 500});
    WindowId child = MakeWindow({10, 10, 200, 200}, kStyleBorder, main);
    Recorder rec;
    rec.Attach(child, {EventKind::MouseDown});
    EnableWindow(child, false);
    Point p = At(child, 5, 5);
    host.Click(p.x, p.y);
    host.RunUntilIdle();
    EXPECT_TRUE(rec.log.empty());
    EXPECT_FALSE(IsInputEnabled(child));
}

TEST_F(UiEventsTest, PointerShapesFollowTheWindowAndTheBusyPointerOverridesThem) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    SetWindowCursor(w, CursorShape::IBeam);
    Point p = At(w, 20, 20);
    host.MouseMove(p.x, p.y);
    host.RunUntilIdle();
    EXPECT_EQ(host.Cursor(), CursorShape::IBeam);
    SetBusyCursor(true);
    EXPECT_EQ(CurrentCursor(), CursorShape::Wait);
    // A second call while the pointer is busy replaces the shape. The calls are not counted: a
    // single false ends the busy state and brings back the window's own shape.
    SetBusyCursor(true, CursorShape::AppStarting);
    EXPECT_EQ(CurrentCursor(), CursorShape::AppStarting);
    SetBusyCursor(false);
    EXPECT_EQ(CurrentCursor(), CursorShape::IBeam);
    host.MouseMove(10, 10);  // the desktop
    host.RunUntilIdle();
    EXPECT_EQ(CurrentCursor(), CursorShape::Arrow);
}

TEST_F(UiEventsTest, SystemColourChangeReachesTopLevelWindows) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    Recorder rec;
    rec.Attach(w, {EventKind::SysColorChange});
    EXPECT_EQ(GetSysColor(SysColor::ButtonFace), Rgb(236, 233, 216));
    SetSysColor(SysColor::ButtonFace, Rgb(200, 200, 200));
    EXPECT_EQ(GetSysColor(SysColor::ButtonFace), Rgb(200, 200, 200));
    // The event is delivered inside SetSysColor, since nothing is pumped before this check. Only
    // the count is compared, and it is taken before ResetSysColors changes the colours again.
    EXPECT_EQ(rec.log.size(), 1u);
    ResetSysColors();
    EXPECT_EQ(GetSysColor(SysColor::ButtonFace), Rgb(236, 233, 216));
}

TEST_F(UiEventsTest, EndSessionReachesEveryTopLevelWindow) {
    WindowId a = MakeWindow({0, 0, 100, 100});
    WindowId b = MakeWindow({200, 0, 300, 100});
    int n = 0;
    // Both handlers raise the same counter, so the expected 2 is one call for each window from a
    // single request.
    Bind(a, EventKind::EndSession, [&](Event&) { ++n; });
    Bind(b, EventKind::EndSession, [&](Event&) { ++n; });
    host.EndSession();
    host.RunUntilIdle();
    EXPECT_EQ(n, 2);
}

}  // namespace

namespace {

class UiTimerTest : public uitest::UiTest {};

TEST_F(UiTimerTest, TimersWakeAWaitingLoopAtTheirInterval) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    std::vector<long long> ticks;
    Bind(w, EventKind::Timer, [&](Event& e) {
        // This check covers every tick, so a tick from timer 8, set later in the test, would fail
        // here as well as in the count.
        EXPECT_EQ(e.command, 7);
        ticks.push_back(TickCount());
    });
    long long start = TickCount();
    // The test clock is on, so waiting has to carry it forward to the next due timer; otherwise
    // this loop would never collect its three ticks.
    SetTimer(w, 7, 100);
    while (ticks.size() < 3) WaitEvents();
    EXPECT_GE(ticks[0] - start, 100);
    EXPECT_GE(ticks[1] - ticks[0], 100);
    // Three intervals of 100 are due at 300, and the limit leaves 30 to spare, so delays must not
    // add up from tick to tick.
    EXPECT_LE(ticks[2] - start, 330);
    KillTimer(w, 7);
    for (int i = 0; i < 50; ++i) DoEvents();
    // A jump of 1000 spans ten intervals of the killed timer, so any leftover of it would show up
    // in the count.
    AdvanceTestClock(1000);
    DoEvents();
    EXPECT_EQ(ticks.size(), 3u);
    SetTimer(w, 8, 50);
    DestroyWindow(w);
    AdvanceTestClock(1000);
    DoEvents();  // a destroyed window's timer is gone
    EXPECT_EQ(ticks.size(), 3u);
}

}  // namespace

namespace {

class UiInputStateTest : public uitest::UiTest {};

TEST_F(UiInputStateTest, ResetForgetsHeldKeysAndButtons) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    Point p = At(w, 5, 5);
    host.KeyDown(vk::Menu);
    host.MouseDown(kLeftButton, p.x, p.y);
    host.RunUntilIdle();
    EXPECT_EQ(ModifierState(), kAltBit);
    EXPECT_EQ(MouseButtons(), kLeftButton);
    // No release is sent for the key or the button; the reset alone has to clear both the
    // modifiers and the buttons.
    ResetInputState();
    EXPECT_EQ(ModifierState(), 0);
    EXPECT_EQ(MouseButtons(), 0);
}

}  // namespace
