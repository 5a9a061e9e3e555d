// Alt and AltGr as a user's keyboard gives them: scripted through the headless host, which hands
// keys over as the real host does, into a window with a menu bar and an edit box with the focus.
#include <functional>
#include <string>
#include <vector>

#include "platform/host/headless.h"
#include "platform/sys/clock.h"
#include "platform/ui/controls_edit.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "ui_fixture.h"

using namespace plat;

namespace {

constexpr int kEuro = 0x20AC, kLowQuote = 0x201E;

// A main window with the menus "&File" and "&View" and an edit box holding "x" with the focus.
struct KeyboardDesk {
    HeadlessHost host{800, 600};
    WindowId main = 0, edit = 0;
    MenuId view = 0;
    std::vector<int> typed;          // characters that reached the edit box
    std::vector<MenuId> menusOpened;

    KeyboardDesk() {
        WindowParams p;
        p.rect = {0, 0, 600, 400};
        p.style = kStyleOverlapped;
        main = CreateWindow(p);
        MenuId bar = CreateMenuBar(), file = CreatePopupMenu();
        view = CreatePopupMenu();
        AppendMenuItem(file, 0, 11, "&Open");
        AppendMenuItem(view, 0, 21, "&Grid");
        AppendSubmenu(bar, file, "&File");
        AppendSubmenu(bar, view, "&View");
        SetWindowMenu(main, bar);
        ControlSpec s;
        s.parent = main;
        s.rect = Rect{20, 20, 220, 42};
        s.text = "x";
        edit = CreateEditBox(s);
        Bind(edit, EventKind::KeyPress, [this](Event& e) { typed.push_back(e.character); });
        ActivateWindow(main);
        SetFocus(edit);
        // A menu that opens is noted and closed again.
        host.SetIdleHandler([this] {
            if (!MenuLoopActive()) return;
            menusOpened.push_back(OpenPopupMenu());
            if (OpenPopupMenu()) host.Key(vk::Escape);
            host.Key(vk::Escape);
        });
        host.RunUntilIdle();
    }
    void Run() {
        for (int i = 0; i < 50 && (host.ScriptedInputLeft() || EventsPending() || MenuLoopActive()); ++i)
            WaitEvents();
        host.RunUntilIdle();
    }
};

TEST(HostKeys, AltGrTypesItsCharacterAndAltNeverTypes) {
    SetTestClock(true, 100000);
    struct Case {
        const char* what;
        std::function<void(HeadlessHost&)> keys;
        std::vector<int> typed;
        bool viewMenuOpens;
        bool barSelected;  // the bar was selected with no menu open (Alt tapped alone)
    };
    const Case cases[] = {
        {"German AltGr+Q", [](HeadlessHost& h) { h.KeyWithRightAlt('Q', '@'); }, {'@'}, false, false},
        {"German AltGr+E", [](HeadlessHost& h) { h.KeyWithRightAlt('E', kEuro); }, {kEuro}, false, false},
        {"German AltGr+V", [](HeadlessHost& h) { h.KeyWithRightAlt('V', kLowQuote); }, {kLowQuote}, false, false},
        {"German AltGr+Q twice, then AltGr+V typing nothing",
         [](HeadlessHost& h) { h.KeyWithRightAlt('Q', '@'); h.KeyWithRightAlt('Q', '@'); h.KeyWithRightAlt('V', 0); },
         {'@', '@'}, false, false},
        {"left Alt+Q", [](HeadlessHost& h) { h.KeyWith(kAltBit, 'Q', 'q'); }, {}, false, false},
        {"left Alt+V", [](HeadlessHost& h) { h.KeyWith(kAltBit, 'V', 'v'); }, {}, true, false},
        {"US right Alt+V", [](HeadlessHost& h) { h.KeyWithRightAlt('V', 'v'); }, {}, true, false},
        {"US right Alt+Q", [](HeadlessHost& h) { h.KeyWithRightAlt('Q', 'q'); }, {}, false, false},
        {"US right Alt tapped alone", [](HeadlessHost& h) { h.KeyWithRightAlt(0, 0); }, {}, false, true},
        {"German AltGr tapped alone after AltGr+Q",
         [](HeadlessHost& h) { h.KeyWithRightAlt('Q', '@'); h.KeyWithRightAlt(0, 0); }, {'@'}, false, false},
        {"plain Q", [](HeadlessHost& h) { h.Key('Q', 'q'); }, {'q'}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyboardDesk desk;
        c.keys(desk.host);
        desk.Run();
        EXPECT_EQ(desk.typed, c.typed);
        std::string expected = "x";
        for (int ch : c.typed)
            if (ch < 128) expected += static_cast<char>(ch);
        if (c.typed.empty() || c.typed.back() < 128) {
            EXPECT_EQ(GetEditText(desk.edit), expected);
        }
        const bool viewOpened = std::find(desk.menusOpened.begin(), desk.menusOpened.end(), desk.view) !=
                                desk.menusOpened.end();
        EXPECT_EQ(viewOpened, c.viewMenuOpens);
        const bool barOnly = std::find(desk.menusOpened.begin(), desk.menusOpened.end(), 0) != desk.menusOpened.end();
        EXPECT_EQ(barOnly, c.barSelected);
    }
    SetTestClock(false);
}

// The key preview sees a character typed with Alt as a system character, not as a typed one.
TEST(HostKeys, ThePreviewSeesAltCharactersAsSystemCharacters) {
    KeyboardDesk desk;
    std::vector<std::pair<int, int>> seen;
    SetKeyPreview([&](int msg, int code, bool&) {
        if (msg == kMsgChar || msg == kMsgSysChar) seen.emplace_back(msg, code);
    });
    desk.host.KeyWith(kAltBit, 'Q', 'q');
    desk.host.KeyWithRightAlt('Q', '@');
    desk.Run();
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{kMsgSysChar, 'q'}, {kMsgChar, '@'}}));
}

}  // namespace
