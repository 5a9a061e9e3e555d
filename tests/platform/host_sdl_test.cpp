// The SDL2 host with SDL's offscreen video driver: starts, shows frames and stops cleanly; without
// a display the program refuses to start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/host/sdl_host.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

using namespace plat;

namespace {

TEST(HostSdlTest, StartsPresentsAFrameAndShutsDown) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "offscreen") GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    std::string error;
    ASSERT_TRUE(StartSdlHost(640, 480, "Quorvane test", &error)) << error;
    EXPECT_TRUE(SdlHostRunning());
    EXPECT_EQ(ScreenWidth(), 640);
    EXPECT_EQ(ScreenHeight(), 480);
    WindowParams p;
    p.rect = {20, 20, 300, 200};
    p.title = "Main";
    WindowId w = CreateWindow(p);
    int paints = 0;
    Bind(w, EventKind::Paint, [&](Event&) { ++paints; });
    InvalidateRect(w, nullptr);
    DoEvents();
    PresentSdlHost();
    EXPECT_GE(SdlHostPresentCount(), 1);
    EXPECT_EQ(paints, 1);
    StopSdlHost();
    EXPECT_FALSE(SdlHostRunning());
    EXPECT_FALSE(WindowExists(w));
}

// Starts the SDL host with one active window that has the focus; 0 when the host cannot start.
WindowId StartHostWithActiveWindow() {
    std::string error;
    if (!StartSdlHost(640, 480, "Quorvane test", &error)) {
        ADD_FAILURE() << error;
        return 0;
    }
    WindowParams p;
    p.rect = {20, 20, 300, 200};
    const WindowId w = CreateWindow(p);
    ActivateWindow(w);
    SetFocus(w);
    DoEvents();
    return w;
}

// Keys as SDL reports them (the key, then the text the layout typed for it) reach the window
// system together, AltGr types, Alt never does. A key's release that SDL hands over with its
// press waits for the next pump, as a click's release does.
TEST(HostSdlTest, KeyEventsBecomeKeysAndCharactersAsTheLayoutTypesThem) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "offscreen") GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    auto key = [](Uint32 type, SDL_Keycode sym, Uint16 mod) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    };
    auto text = [](const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        return e;
    };
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<std::string> firstPump;   // what the window sees on the pump that takes them
        std::vector<std::string> secondPump;  // and on the pump after it
    };
    const Case cases[] = {
        {"Enter", {key(SDL_KEYDOWN, SDLK_RETURN, 0)}, {"keydown 13", "char 13"}, {}},
        {"q", {key(SDL_KEYDOWN, SDLK_q, 0), text("q"), key(SDL_KEYUP, SDLK_q, 0)}, {"keydown 81", "char 113"},
         {"keyup 81"}},
        {"Ctrl+A",
         {key(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL), key(SDL_KEYDOWN, SDLK_a, KMOD_LCTRL),
          key(SDL_KEYUP, SDLK_a, KMOD_LCTRL), key(SDL_KEYUP, SDLK_LCTRL, 0)},
         {"keydown 17", "keydown 65", "char 1"}, {"keyup 65", "keyup 17"}},
        {"left Alt+Q",
         {key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT), key(SDL_KEYDOWN, SDLK_q, KMOD_LALT), text("q"),
          key(SDL_KEYUP, SDLK_q, KMOD_LALT), key(SDL_KEYUP, SDLK_LALT, 0)},
         {"keydown 18", "keydown 81"}, {"keyup 81", "keyup 18"}},
        {"German AltGr+Q",
         {key(SDL_KEYDOWN, SDLK_RALT, KMOD_RALT), key(SDL_KEYDOWN, SDLK_q, KMOD_RALT), text("@"),
          key(SDL_KEYUP, SDLK_q, KMOD_RALT), key(SDL_KEYUP, SDLK_RALT, 0)},
         {"keydown 81", "char 64"}, {"keyup 81"}},
        {"German AltGr+E",
         {key(SDL_KEYDOWN, SDLK_RALT, KMOD_RALT), key(SDL_KEYDOWN, SDLK_e, KMOD_RALT), text("\xE2\x82\xAC"),
          key(SDL_KEYUP, SDLK_e, KMOD_RALT), key(SDL_KEYUP, SDLK_RALT, 0)},
         {"keydown 69", "char 8364"}, {"keyup 69"}},
    };
    // One host for all cases: the right Alt cases come last, once it has shown itself AltGr it stays so.
    const WindowId w = StartHostWithActiveWindow();
    ASSERT_NE(w, 0);
    std::vector<std::string> seen;
    Bind(w, EventKind::KeyDown, [&](Event& e) { seen.push_back("keydown " + std::to_string(e.key)); });
    Bind(w, EventKind::KeyUp, [&](Event& e) { seen.push_back("keyup " + std::to_string(e.key)); });
    Bind(w, EventKind::KeyPress, [&](Event& e) { seen.push_back("char " + std::to_string(e.character)); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1);
        DoEvents();
        EXPECT_EQ(seen, c.firstPump);
        seen.clear();
        DoEvents();
        EXPECT_EQ(seen, c.secondPump);
    }
    StopSdlHost();
}

// A click so short that SDL holds its press and release together (a touchpad's tap, a scripted
// click): a dialog reads the held buttons once per pump, so the press must still be held after
// the pump that takes it, and the release comes on the next.
TEST(HostSdlTest, AShortClickIsSeenHeldForOnePump) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "offscreen") GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    const WindowId w = StartHostWithActiveWindow();
    ASSERT_NE(w, 0);
    std::vector<std::string> seen;
    Bind(w, EventKind::MouseDown, [&](Event&) { seen.push_back("down"); });
    Bind(w, EventKind::MouseUp, [&](Event&) { seen.push_back("up"); });
    Bind(w, EventKind::DblClick, [&](Event&) { seen.push_back("double"); });
    auto button = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = 100;
        e.button.y = 100;
        return e;
    };
    for (int click = 0; click < 2; ++click) {  // twice: a double click is two such pairs
        SDL_Event down = button(SDL_MOUSEBUTTONDOWN), up = button(SDL_MOUSEBUTTONUP);
        ASSERT_EQ(SDL_PushEvent(&down), 1);
        ASSERT_EQ(SDL_PushEvent(&up), 1);
    }
    const std::vector<std::pair<std::vector<std::string>, int>> pumps = {
        {{"down"}, kLeftButton}, {{"down", "up", "double"}, kLeftButton}, {{"down", "up", "double", "up"}, 0}};
    for (const auto& [events, held] : pumps) {
        DoEvents();
        EXPECT_EQ(seen, events);
        EXPECT_EQ(MouseButtons(), held);
    }
    StopSdlHost();
}

TEST(HostSdlTest, KeysMapToVirtualKeys) {
    EXPECT_EQ(VirtualKeyFromSdl('a'), 'A');
    EXPECT_EQ(VirtualKeyFromSdl('z'), 'Z');
    EXPECT_EQ(VirtualKeyFromSdl('7'), '7');
    EXPECT_EQ(VirtualKeyFromSdl(27), vk::Escape);
    EXPECT_EQ(VirtualKeyFromSdl('\r'), vk::Return);
    EXPECT_EQ(VirtualKeyFromSdl(' '), vk::Space);
    EXPECT_EQ(VirtualKeyFromSdl('~'), 0);
}

}  // namespace

// The real program started without a reachable display: it must neither fall back to a driver
// that shows nothing nor start silently, but say which display is missing on one line and fail.
namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string errorOutput;
};

// Runs the program with the display variables of the case; SDL_VIDEODRIVER is removed and
// XDG_RUNTIME_DIR points at an empty folder, so no display of the machine is found by default.
ProgramRun RunProgramWith(const std::vector<std::string>& displayVariables) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER" && name != "XDG_RUNTIME_DIR")
            env.push_back(entry);
    }
    auto runtime = std::filesystem::temp_directory_path() / ("qv_no_display_" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    env.insert(env.end(), displayVariables.begin(), displayVariables.end());
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    ProgramRun run;
    if (pipe(pipeFds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string program = QV_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    // A program that started after all would wait for its user: it gets ten seconds.
    char buffer[512];
    pollfd readable{pipeFds[0], POLLIN, 0};
    while (poll(&readable, 1, 10000) > 0) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        run.errorOutput.append(buffer, n);
    }
    close(pipeFds[0]);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(runtime);
    return run;
}

// A display number no X server on this machine listens on.
std::string UnusedXDisplay() {
    for (int n = 87; n < 200; ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return ":" + std::to_string(n);
    return "";
}

TEST(HostSdlStart, WithoutADisplayTheProgramNamesItOnOneLineAndFails) {
    const std::string x11 = UnusedXDisplay();
    ASSERT_FALSE(x11.empty());
    struct Case {
        std::vector<std::string> variables;
        std::vector<std::string> named;  // what the message must name
    };
    const Case cases[] = {
        {{}, {"DISPLAY", "WAYLAND_DISPLAY"}},
        {{"DISPLAY=" + x11}, {"\"" + x11 + "\"", "DISPLAY"}},
        {{"WAYLAND_DISPLAY=qv-no-such-wayland"}, {"\"qv-no-such-wayland\"", "WAYLAND_DISPLAY"}},
        {{"DISPLAY=" + x11, "WAYLAND_DISPLAY=qv-no-such-wayland"}, {"\"" + x11 + "\"", "\"qv-no-such-wayland\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variables.empty() ? "no display variables" : c.variables[0]);
        ProgramRun run = RunProgramWith(c.variables);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.exitCode, -1) << "the program did not end by itself";
        ASSERT_FALSE(run.errorOutput.empty());
        EXPECT_EQ(run.errorOutput.find('\n'), run.errorOutput.size() - 1) << run.errorOutput;
        EXPECT_EQ(run.errorOutput.rfind("No display", 0), 0u) << run.errorOutput;
        for (const std::string& name : c.named) EXPECT_NE(run.errorOutput.find(name), std::string::npos) << run.errorOutput;
    }
}

TEST(HostSdlDeathTest, ANamedDriverThatCannotStartIsNamedInTheMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "no-such-display-driver", 1);
            StartSdlHostOrExit(640, 480, "Quorvane");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "No display: the video driver \"no-such-display-driver\"");
}

}  // namespace
