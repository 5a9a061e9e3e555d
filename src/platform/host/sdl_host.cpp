// The SDL2 host: a real window showing the window system's screen and the user's input.
#include "platform/host/sdl_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/host/host_input.h"
#include "platform/host/key_translation.h"
#include "platform/ui/keys.h"
#include "platform/ui/screen.h"

namespace plat {

// Joins one SDL window to the window system. StartSdlHost comes first: it opens the window,
// installs the host and then starts the screen. After that FetchInput drains SDL's event queue
// through Translate, which queues RawInput; keys and typed text first pass through the
// KeyTranslator. In the other direction Show copies the composed screen into a texture and
// presents it, skipping compositions already shown unless forced. StopSdlHost shuts the window
// system down before it releases the SDL objects that g_host holds.
int VirtualKeyFromSdl(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return vk::KeyA + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return vk::Key0 + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return vk::F1 + (k - SDLK_F1);
    // SDL numbers the keypad digits 1 to 9 in a row and puts 0 after 9, so 0 has its own case
    // below. SDLK_KP_7 gives Numpad0 + 1 + 6, which is Numpad0 + 7.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return vk::Numpad0 + 1 + (k - SDLK_KP_1);
    switch (k) {
        case SDLK_BACKSPACE: return vk::Back;
        case SDLK_TAB: return vk::Tab;
        case SDLK_RETURN: case SDLK_KP_ENTER: return vk::Return;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return vk::Shift;
        case SDLK_LCTRL: case SDLK_RCTRL: return vk::Control;
        case SDLK_LALT: case SDLK_RALT: return vk::Menu;
        case SDLK_PAUSE: return vk::Pause;
        case SDLK_CAPSLOCK: return vk::CapsLock;
        case SDLK_ESCAPE: return vk::Escape;
        case SDLK_SPACE: return vk::Space;
        case SDLK_PAGEUP: return vk::Prior;
        case SDLK_PAGEDOWN: return vk::Next;
        case SDLK_END: return vk::End;
        case SDLK_HOME: return vk::Home;
        case SDLK_LEFT: return vk::Left;
        case SDLK_UP: return vk::Up;
        case SDLK_RIGHT: return vk::Right;
        case SDLK_DOWN: return vk::Down;
        case SDLK_INSERT: return vk::Insert;
        case SDLK_DELETE: return vk::Delete;
        case SDLK_KP_0: return vk::Numpad0;
        case SDLK_KP_MULTIPLY: return vk::Multiply;
        case SDLK_KP_PLUS: return vk::Add;
        case SDLK_KP_MINUS: return vk::Subtract;
        case SDLK_KP_PERIOD: return vk::Decimal;
        case SDLK_KP_DIVIDE: return vk::Divide;
        case SDLK_PLUS: case SDLK_EQUALS: return vk::OemPlus;
        case SDLK_COMMA: return vk::OemComma;
        case SDLK_MINUS: return vk::OemMinus;
        case SDLK_PERIOD: return vk::OemPeriod;
        default: return 0;
    }
}

namespace {

// There is no destructor: deleting the object releases none of the SDL handles. StopSdlHost and
// the failure path of StartSdlHost destroy them by hand first.
class SdlHost : public Host {
public:
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texW = 0, texH = 0;
    // The composition count at the last frame shown; -1 means that the next unforced Show must
    // draw.
    long shownComposition = -1;
    Uint32 lastPresent = 0;
    int presents = 0;
    // Indexed by the value of CursorShape, filled on first use and freed in StopSdlHost.
    SDL_Cursor* cursors[10] = {};
    KeyTranslator keys{[](const RawInput& in) { QueueInput(in); }};

    // Returns whether Translate reported input. A key event counts even when the KeyTranslator
    // holds it back, as it does with right Alt going down; a timeout or a lost focus alone gives
    // false.
    bool FetchInput(bool wait) override {
        bool any = false;
        SDL_Event e;
        if (wait) {
            // The screen is brought up to date before blocking, since nothing is drawn during the
            // wait. The wait ends after 250 ms even without an event, so the caller gets control
            // back.
            Show(true);
            if (SDL_WaitEventTimeout(&e, 250)) any |= Translate(e);
        }
        while (SDL_PollEvent(&e)) any |= Translate(e);
        return any;
    }

    void Present() override { Show(false); }

    void CursorChanged(CursorShape shape) override {
        // The order must follow the values of CursorShape, because the shape is cast straight to
        // an index here.
        static const SDL_SystemCursor map[10] = {
            SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_IBEAM, SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_CROSSHAIR,
            SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_SIZENS,
            SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZEALL};
        int i = static_cast<int>(shape);
        if (i < 0 || i >= 10) return;
        if (!cursors[i]) cursors[i] = SDL_CreateSystemCursor(map[i]);
        if (cursors[i]) SDL_SetCursor(cursors[i]);
    }

    void Show(bool force) {
        Uint32 now = SDL_GetTicks();
        // Unsigned subtraction keeps the interval right when the tick counter wraps: with
        // lastPresent 6 ticks before the wrap and now at 10, the difference is 16 and the frame
        // may be shown.
        if (!force && now - lastPresent < 15) return;
        const Bitmap& screen = ScreenBitmap();
        if (!force && ScreenCompositionCount() == shownComposition) return;
        shownComposition = ScreenCompositionCount();
        lastPresent = now;
        // The texture has a fixed size, so a resized screen needs a new one.
        if (!texture || texW != screen.Width() || texH != screen.Height()) {
            if (texture) SDL_DestroyTexture(texture);
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                        screen.Width(), screen.Height());
            texW = screen.Width();
            texH = screen.Height();
        }
        if (!texture) return;
        // SDL_PIXELFORMAT_RGB888 takes four bytes per pixel despite its name, which is why the
        // pitch is the width times 4.
        SDL_UpdateTexture(texture, nullptr, screen.Data(), screen.Width() * 4);
        SDL_RenderClear(renderer);
        // The target has the texture's own size, so pixels are not scaled while window and screen
        // differ in size; the clear above covers what the picture leaves free.
        SDL_Rect dst{0, 0, texW, texH};
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
        ++presents;
    }

    static void Queue(RawInput::Kind kind, int x = 0, int y = 0) { QueueInput(hostinput::At(kind, x, y)); }

    // Buttons other than these three give 0, which Translate takes as a sign to drop the event.
    static int ButtonBit(Uint8 b) {
        return b == SDL_BUTTON_LEFT ? kLeftButton : b == SDL_BUTTON_RIGHT ? kRightButton
             : b == SDL_BUTTON_MIDDLE ? kMiddleButton : 0;
    }

    // One UTF-8 text of the key layout into characters.
    static std::vector<int> DecodeText(const char* s) {
        std::vector<int> characters;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
        while (*p) {
            // The lead byte tells how many bytes follow and keeps only its payload bits. For C3
            // A9, C3 leaves 3 with one byte to come, and (3 << 6) | 0x29 gives 233.
            int c = *p++, extra = 0;
            if (c >= 0xF0) c &= 0x07, extra = 3;
            else if (c >= 0xE0) c &= 0x0F, extra = 2;
            else if (c >= 0xC0) c &= 0x1F, extra = 1;
            // Stops at the first byte that is no continuation byte. The terminating zero is none
            // either, so a sequence cut short never reads past the end of the text.
            for (; extra > 0 && (*p & 0xC0) == 0x80; --extra) c = (c << 6) | (*p++ & 0x3F);
            characters.push_back(c);
        }
        return characters;
    }

    // A key going down with the text the layout typed for it: SDL queues that text right after
    // the key, so it is taken along and the two reach the window system together.
    void KeyPress(const SDL_KeyboardEvent& key) {
        KeyboardPress press;
        press.virtualKey = VirtualKeyFromSdl(key.keysym.sym);
        // With some layouts SDL reports the AltGr key as SDLK_MODE, so both codes count as right
        // Alt.
        press.rightAltKey = key.keysym.sym == SDLK_RALT || key.keysym.sym == SDLK_MODE;
        if (press.rightAltKey) press.virtualKey = 0;
        // Key codes of printable keys are their unshifted characters, while keys without a
        // character start at SDLK_CAPSLOCK. Delete has code 127 and must be left out by name.
        if (key.keysym.sym >= ' ' && key.keysym.sym < SDLK_CAPSLOCK && key.keysym.sym != SDLK_DELETE)
            press.ownCharacter = key.keysym.sym;
        SDL_Event next;
        // Peeks at the next event of whatever type and removes it only if it is text. Asking for
        // text straight away could take the text of a later key past that key's own event.
        if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT &&
            SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1)
            press.typed = DecodeText(next.text.text);
        keys.Press(press);
    }

    // Turns one event into queued input and returns true if there was some; window housekeeping
    // and unknown events return false.
    bool Translate(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: Queue(RawInput::Kind::CloseRequest); return true;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) { Queue(RawInput::Kind::CloseRequest); return true; }
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    Queue(RawInput::Kind::ScreenResize, e.window.data1, e.window.data2);
                    return true;
                }
                // The window lost its contents, so the next Show must draw even if the composition
                // has not changed.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) shownComposition = -1;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    ResetInputState();
                    // The releases will go to another window. A Ctrl still taken as held would
                    // turn the next letters typed here into control characters.
                    keys.Reset();
                }
                return false;
            case SDL_MOUSEMOTION: Queue(RawInput::Kind::MouseMove, e.motion.x, e.motion.y); return true;
            case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: {
                RawInput in = hostinput::At(
                    e.type == SDL_MOUSEBUTTONDOWN ? RawInput::Kind::MouseDown : RawInput::Kind::MouseUp, e.button.x,
                    e.button.y);
                in.button = ButtonBit(e.button.button);
                if (!in.button) return false;
                QueueInput(in);
                return true;
            }
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                // The position is asked for because the code takes none from the wheel event.
                SDL_GetMouseState(&x, &y);
                RawInput in = hostinput::At(RawInput::Kind::Wheel, x, y);
                // One notch is 120 units. A flipped direction has its sign turned back, so y = -1
                // becomes 120; a purely horizontal turn has y = 0 and is dropped.
                in.delta = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
                if (in.delta == 0) return false;
                QueueInput(in);
                return true;
            }
            case SDL_KEYDOWN: KeyPress(e.key); return true;
            case SDL_KEYUP: {
                const bool rightAlt = e.key.keysym.sym == SDLK_RALT || e.key.keysym.sym == SDLK_MODE;
                keys.Release(rightAlt ? 0 : VirtualKeyFromSdl(e.key.keysym.sym), rightAlt);
                return true;
            }
            // Only text that KeyPress did not take along with its key arrives here.
            case SDL_TEXTINPUT: keys.Text(DecodeText(e.text.text)); return true;
            case SDL_KEYMAPCHANGED: keys.LayoutChanged(); return false;
            case SDL_DROPFILE: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                RawInput in = hostinput::At(RawInput::Kind::DropFiles, x, y);
                // SDL leaves the path to the receiver, who must free it with SDL_free. SDL sends
                // one event per file, so several files dropped together make several inputs.
                if (e.drop.file) {
                    in.files.push_back(e.drop.file);
                    SDL_free(e.drop.file);
                }
                QueueInput(in);
                return true;
            }
            default: return false;
        }
    }
};

// Set only while the host runs; the functions below use it to tell whether there is anything to
// do.
SdlHost* g_host = nullptr;

}  // namespace

namespace {

// Video drivers that open no window anyone can see. SDL falls back to them when no display can
// be reached, so they are used only when SDL_VIDEODRIVER names them (tests do).
bool ShowsNothing(const char* driver) {
    static const char* const kInvisible[] = {"offscreen", "dummy", "evdev"};
    for (const char* name : kInvisible)
        if (driver && SDL_strcasecmp(driver, name) == 0) return true;
    return false;
}

// An unset variable and an empty one both give an empty string, so callers need not tell them
// apart.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// One line naming the display that could not be reached.
std::string NoDisplayMessage() {
    const std::string requested = EnvironmentValue("SDL_VIDEODRIVER");
    if (!requested.empty() && !ShowsNothing(requested.c_str())) {
        std::string reason = SDL_GetError();
        // SDL's reason may span lines, but the message must stay on one.
        for (char& c : reason)
            if (c == '\n' || c == '\r') c = ' ';
        return "No display: the video driver \"" + requested + "\" named by SDL_VIDEODRIVER cannot start (" +
               reason + ")";
    }
    const std::string x11 = EnvironmentValue("DISPLAY"), wayland = EnvironmentValue("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty()) return "No display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string message = "No display: cannot open ";
    if (!x11.empty()) message += "the X display \"" + x11 + "\" (DISPLAY)";
    if (!x11.empty() && !wayland.empty()) message += " or ";
    if (!wayland.empty()) message += "the Wayland display \"" + wayland + "\" (WAYLAND_DISPLAY)";
    return message;
}

// The drivers SDL may try when the user named none: those that show a window and can reach a
// display. Wayland without XDG_RUNTIME_DIR cannot find a relative display name, and its probe
// would only add a library's complaint to our message.
std::string VisibleDrivers() {
    const std::string wayland = EnvironmentValue("WAYLAND_DISPLAY");
    // The rfind with start 0 tests only the first character: a WAYLAND_DISPLAY that is an absolute
    // path needs no XDG_RUNTIME_DIR.
    const bool waylandReachable = !EnvironmentValue("XDG_RUNTIME_DIR").empty() || wayland.rfind('/', 0) == 0;
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (!driver || ShowsNothing(driver)) continue;
        if (SDL_strcasecmp(driver, "wayland") == 0 && !waylandReachable) continue;
        if (!list.empty()) list += ',';
        list += driver;
    }
    // An empty list would leave the choice to SDL; "none" matches no driver, so SDL_Init fails and
    // the message is given.
    return list.empty() ? "none" : list;
}

// Starts SDL's video on a driver that shows a window, or on an invisible one when asked for.
bool StartVideo(std::string* error) {
    const bool named = !EnvironmentValue("SDL_VIDEODRIVER").empty();
    if (!named) SDL_SetHint(SDL_HINT_VIDEODRIVER, VisibleDrivers().c_str());
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        // An invisible driver counts as success only if the user named one; otherwise SDL is shut
        // down again and the start fails.
        if (!ShowsNothing(SDL_GetCurrentVideoDriver()) || named) return true;
        SDL_Quit();
    }
    if (error) *error = NoDisplayMessage();
    return false;
}

}  // namespace

bool StartSdlHost(int width, int height, const std::string& title, std::string* error) {
    // A second start succeeds without effect; its size and title are ignored.
    if (g_host) return true;
    if (!StartVideo(error)) return false;
    auto* h = new SdlHost;
    h->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_RESIZABLE);
    if (h->window) h->renderer = SDL_CreateRenderer(h->window, -1, 0);
    // Without an accelerated renderer, SDL's software renderer is tried before giving up.
    if (h->window && !h->renderer) h->renderer = SDL_CreateRenderer(h->window, -1, SDL_RENDERER_SOFTWARE);
    if (!h->window || !h->renderer) {
        // The error text is taken before the cleanup, whose SDL calls could replace it.
        if (error) *error = std::string("No display: no window can be opened (") + SDL_GetError() + ")";
        if (h->window) SDL_DestroyWindow(h->window);
        delete h;
        SDL_Quit();
        return false;
    }
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_StartTextInput();
    g_host = h;
    // The host is installed before the screen starts, and the first forced frame comes last
    // because it needs the screen's bitmap.
    SetHost(h);
    InitScreen(width, height);
    h->Show(true);
    return true;
}

void StartSdlHostOrExit(int width, int height, const std::string& title) {
    std::string error;
    if (!StartSdlHost(width, height, title, &error)) {
        std::fprintf(stderr, "%s; the program needs a graphical display and stops.\n", error.c_str());
        std::exit(1);
    }
}

void StopSdlHost() {
    if (!g_host) return;
    // Runs while the host is still installed and its window exists, so that calls to the host
    // during the shutdown find a live object.
    ShutdownWindowSystem();
    // Another host installed in the meantime stays in place.
    if (GetHost() == g_host) SetHost(nullptr);
    for (SDL_Cursor*& c : g_host->cursors)
        if (c) SDL_FreeCursor(c), c = nullptr;
    // The texture belongs to the renderer and the renderer to the window, so they go in this
    // order.
    if (g_host->texture) SDL_DestroyTexture(g_host->texture);
    SDL_DestroyRenderer(g_host->renderer);
    SDL_DestroyWindow(g_host->window);
    delete g_host;
    g_host = nullptr;
    SDL_StopTextInput();
    SDL_Quit();
}

bool SdlHostRunning() { return g_host != nullptr; }
void PresentSdlHost() { if (g_host) g_host->Show(true); }
int SdlHostPresentCount() { return g_host ? g_host->presents : 0; }

}  // namespace plat
