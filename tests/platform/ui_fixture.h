/*
 * Gives window tests an 800 by 600 headless screen, a controllable clock and a way to turn events
 * into comparable text. A test makes windows, feeds input to the host at screen points converted
 * by At, pumps it and then checks the recorder's log. The controls fixture builds on the same
 * screen and adds a form, created in SetUp, to serve as the parent of the controls. The clock is
 * global state shared with the platform code, so it is switched on for each test and off again
 * afterwards.
 */
#pragma once
// A headless screen for the window-system tests, with the test clock on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/headless.h"
#include "platform/sys/clock.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    // The host member is built before this body runs. The clock starts at 100000, so times in a
    // test are measured from a start value and not from zero.
    UiTest() : host(800, 600) { plat::SetTestClock(true, 100000); }
    ~UiTest() override { plat::SetTestClock(false); }

    // The defaults make an independent top-level window. A parent makes it a child inside that
    // window.
    plat::WindowId MakeWindow(plat::Rect r, unsigned style = plat::kStyleOverlapped, plat::WindowId parent = 0,
                              plat::WindowId owner = 0) {
        plat::WindowParams p;
        p.rect = r;
        p.style = style;
        p.parent = parent;
        p.owner = owner;
        p.background = plat::Rgb(200, 200, 200);
        return plat::CreateWindow(p);
    }
    // Screen point of a client point.
    plat::Point At(plat::WindowId w, int x, int y) { return plat::ClientToScreen(w, plat::Point{x, y}); }
    void Run() { host.RunUntilIdle(); }

    plat::HeadlessHost host;
};

// A form (formRect on the screen) to place controls on, and the settings of a control on it.
class ControlsTest : public UiTest {
protected:
    void SetUp() override { form = MakeWindow(formRect); }
    // Needs SetUp to have run, because form is 0 until then and the control would have no parent.
    plat::ControlSpec Spec(plat::Rect r, const std::string& text = "") {
        plat::ControlSpec s;
        s.parent = form;
        s.rect = r;
        s.text = text;
        return s;
    }
    plat::Rect formRect{100, 100, 600, 500};
    plat::WindowId form = 0;
};

// Records events of chosen kinds as short texts ("down 1 10,20 s1").
struct Recorder {
    std::vector<std::string> log;
    // The handlers keep a pointer to this recorder, so it must stay at its address for as long as
    // the bound windows can send events. The tag is copied into each handler and lets two logs be
    // told apart.
    void Attach(plat::WindowId w, std::initializer_list<plat::EventKind> kinds, const std::string& tag = "") {
        for (auto k : kinds) plat::Bind(w, k, [this, tag](plat::Event& e) { log.push_back(tag + Describe(e)); });
    }
    // Tests compare these texts literally, so a change of format breaks their expectations. Two
    // files dropped at 15,20 give "drop 2 15,20".
    static std::string Describe(const plat::Event& e) {
        using K = plat::EventKind;
        auto xy = [&] { return std::to_string(e.x) + "," + std::to_string(e.y); };
        switch (e.kind) {
            case K::MouseDown: return "down " + std::to_string(e.button) + " " + xy() + " s" + std::to_string(e.shift);
            case K::MouseUp: return "up " + std::to_string(e.button) + " " + xy() + " s" + std::to_string(e.shift);
            case K::MouseMove: return "move " + xy() + " b" + std::to_string(e.buttons);
            case K::DblClick: return "dbl " + xy();
            case K::MouseWheel: return "wheel " + std::to_string(e.delta) + " k" + std::to_string(e.keys);
            case K::KeyDown: return "keydown " + std::to_string(e.key);
            case K::KeyUp: return "keyup " + std::to_string(e.key);
            case K::KeyPress: return "char " + std::to_string(e.character);
            case K::Activate: return "activate";
            case K::Deactivate: return "deactivate";
            case K::GotFocus: return "gotfocus";
            case K::LostFocus: return "lostfocus";
            case K::Resize: return "resize " + std::to_string(e.width) + "x" + std::to_string(e.height);
            case K::Move: return "move-window " + xy();
            case K::Close: return "close";
            case K::MenuCommand: return "menu " + std::to_string(e.command);
            case K::DropFiles: return "drop " + std::to_string(e.files.size()) + " " + xy();
            case K::Paint: return "paint";
            // Kinds without a text of their own are logged by number, which is still enough for
            // tests that only count entries.
            default: return "event " + std::to_string(static_cast<int>(e.kind));
        }
    }
};

}  // namespace uitest
