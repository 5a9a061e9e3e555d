// The headless host: scripted input one piece per pump (a key press with its character), the idle handler, the PNG screen dump.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/metrics.h"
#include "ui_fixture.h"

using namespace plat;

namespace {

// Scripts keyboard and mouse input into a headless host, pumps the event loop and checks what
// bound handlers saw, how much script is left and what the screen holds. Scripting calls only
// queue input; DoEvents or WaitEvents then delivers it, so a test binds its handlers before it
// pumps. The fixture supplies the 800 by 600 host, and the last test reinitialises the screen to
// check that earlier window state is dropped.
class HostHeadlessTest : public uitest::UiTest {};

TEST_F(HostHeadlessTest, ScreenHasTheChosenSizeAndShowsTheDesktop) {
    EXPECT_EQ(ScreenWidth(), 800);
    EXPECT_EQ(ScreenHeight(), 600);
    EXPECT_EQ(host.Pixel(5, 5), PixelFromColor(GetSysColor(SysColor::Desktop)));
}

// Uses no fixture, so the host is built without a size and its defaults show.
TEST(HostHeadlessDefault, DefaultScreenIs1280By1024) {
    HeadlessHost host;
    EXPECT_EQ(ScreenWidth(), 1280);
    EXPECT_EQ(ScreenHeight(), 1024);
    EXPECT_EQ(GetSystemMetric(Metric::ColorDepth), 32);
}

TEST_F(HostHeadlessTest, EachPumpTakesOnePieceOfScriptedInput) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    int downs = 0;
    Bind(w, EventKind::MouseDown, [&](Event&) { ++downs; });
    Point p = At(w, 5, 5);
    host.MouseMove(p.x, p.y);
    host.MouseDown(kLeftButton, p.x, p.y);
    host.MouseUp(kLeftButton, p.x, p.y);
    // Nothing is delivered yet: move, press and release are three pieces, and the pumps below
    // bring the count to 2, 1 and 0.
    EXPECT_EQ(host.ScriptedInputLeft(), 3u);
    DoEvents();
    EXPECT_EQ(host.ScriptedInputLeft(), 2u);
    DoEvents();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(MouseButtons(), kLeftButton);  // a polling loop sees the button held between pumps
    WaitEvents();
    EXPECT_EQ(MouseButtons(), 0);
    EXPECT_EQ(host.ScriptedInputLeft(), 0u);
}

// What each pump hands a loop, as the real host delivers a key: the press with the characters it
// types, then the release on a later pump.
TEST_F(HostHeadlessTest, AKeyPressAndItsCharacterArriveOnTheSamePump) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    uitest::Recorder rec;
    rec.Attach(w, {EventKind::KeyDown, EventKind::KeyUp, EventKind::KeyPress});
    struct Case {
        const char* what;
        std::function<void(HeadlessHost&)> script;
        // One inner list for each pump, holding the exact events in order.
        std::vector<std::vector<std::string>> pumps;
    };
    // Type("Q") needs four pumps: Shift down, Q down with its character, Q up, Shift up. A
    // character scripted right after a key press joins that press, while two bare characters take
    // a pump each.
    const Case cases[] = {
        {"Enter", [](HeadlessHost& h) { h.Key(vk::Return); },
         {{"keydown 13", "char 13"}, {"keyup 13"}}},
        {"Esc", [](HeadlessHost& h) { h.Key(vk::Escape); },
         {{"keydown 27", "char 27"}, {"keyup 27"}}},
        {"typed text", [](HeadlessHost& h) { h.Type("a1"); },
         {{"keydown 65", "char 97"}, {"keyup 65"}, {"keydown 49", "char 49"}, {"keyup 49"}}},
        {"shifted letter", [](HeadlessHost& h) { h.Type("Q"); },
         {{"keydown 16"}, {"keydown 81", "char 81"}, {"keyup 81"}, {"keyup 16"}}},
        {"key without a character", [](HeadlessHost& h) { h.Key(vk::F1); },
         {{"keydown 112"}, {"keyup 112"}}},
        {"key press and character scripted apart", [](HeadlessHost& h) { h.KeyDown('X'); h.Char('x'); h.KeyUp('X'); },
         {{"keydown 88", "char 120"}, {"keyup 88"}}},
        {"a character alone", [](HeadlessHost& h) { h.Char('z'); h.Char('y'); },
         {{"char 122"}, {"char 121"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window and host are shared by the cases, so each script must be used up or its rest
        // would show up in the next case.
        c.script(host);
        for (const auto& pump : c.pumps) {
            rec.log.clear();
            DoEvents();
            EXPECT_EQ(rec.log, pump);
        }
        EXPECT_EQ(host.ScriptedInputLeft(), 0u);
    }
}

TEST_F(HostHeadlessTest, IdleHandlerFeedsAWaitingLoop) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    int chars = 0;
    Bind(w, EventKind::KeyPress, [&](Event&) { ++chars; });
    int calls = 0;
    // The count rises before the character is made, so the first three calls queue 'b', 'c' and
    // 'd' and later calls add nothing.
    host.SetIdleHandler([&] {
        if (++calls <= 3) host.Char('a' + calls);
    });
    while (chars < 3) WaitEvents();
    EXPECT_EQ(chars, 3);
}

TEST_F(HostHeadlessTest, ScreenDumpIsAPngOfTheScreen) {
    MakeWindow({100, 100, 400, 300});
    auto path = std::filesystem::temp_directory_path() / "qv_headless_dump_test.png";
    ASSERT_TRUE(host.SavePng(path.string()));
    std::ifstream in(path, std::ios::binary);
    // Zeroed so that a short read fails the checks below.
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), 24);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[3], 'G');
    // PNG stores width and height big-endian at bytes 16 and 20, after the signature and the IHDR
    // length and type: 800 is 0, 0, 3, 32, as 3 * 256 + 32.
    int w = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
    int h = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    in.close();
    std::filesystem::remove(path);
    EXPECT_FALSE(host.SavePng("/nonexistent-folder/x.png"));
}

TEST_F(HostHeadlessTest, ShutdownForgetsEverything) {
    WindowId w = MakeWindow({100, 100, 400, 300});
    // Cancels whatever key message it is given, so the 'q' below arrives only if InitScreen has
    // dropped this preview.
    SetKeyPreview([](int, int, bool& cancel) { cancel = true; });
    InitScreen(640, 480);
    EXPECT_FALSE(WindowExists(w));
    EXPECT_EQ(GetActiveWindow(), 0);
    WindowId v = MakeWindow({10, 10, 100, 100});
    int chars = 0;
    Bind(v, EventKind::KeyPress, [&](Event&) { ++chars; });
    host.Char('q');
    host.RunUntilIdle();
    EXPECT_EQ(chars, 1);  // the preview that swallowed keys is gone
}

}  // namespace
