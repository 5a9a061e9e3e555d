#pragma once
// The screen of the window system and the host that shows it and feeds it input.
//
// A host (headless for tests, SDL2 for users; src/platform/host) installs itself with SetHost,
// starts the screen with InitScreen and hands user input over with QueueInput. The window system
// asks the host for input when a loop pumps, and tells it when the screen or pointer changed.
// Nothing above the platform layer needs to know which host runs.
//
// Left out of the window system, on purpose (nothing in the program needs them): non-client
// events for the program, the caption's system-menu icon, scroll bars built into windows (the
// scroll-bar control serves), timers, the clipboard, input methods, several monitors, palettes
// and 256-colour modes (the screen is always 32-bit), Tab cycling between windows (the dialogs
// do their own), menu bars of more than one row, owner-drawn menus and the merging of a
// maximised child's caption into its parent. Windows keep their pixels while covered, so
// uncovering a window needs no repaint; the wheel goes to the window under the pointer.
#include <string>
#include <vector>

#include "platform/ui/events.h"
#include "platform/ui/ui_types.h"

namespace plat {

class Bitmap;

// One piece of user input, in screen coordinates.
struct RawInput {
    enum class Kind { MouseMove, MouseDown, MouseUp, Wheel, KeyDown, KeyUp, Char, DropFiles,
                      ScreenResize, CloseRequest, EndSession };
    Kind kind = Kind::MouseMove;
    int x = 0, y = 0;       // pointer position (mouse kinds, drops); ScreenResize: new size
    int button = 0;         // kLeftButton, kRightButton, kMiddleButton
    int delta = 0;          // Wheel
    int key = 0;            // KeyDown/KeyUp: virtual key (keys.h)
    int character = 0;      // Char
    std::vector<std::string> files;
};

class Host {
public:
    virtual ~Host() = default;
    // Fetches input into the window system with QueueInput. With wait set, waits until some
    // input arrives (a host may give up after a while and return false).
    virtual bool FetchInput(bool wait) = 0;
    // Whether input waits to be fetched, when the host can tell cheaply; false otherwise.
    virtual bool InputWaiting() const { return false; }
    // The composed screen changed and may be shown (hosts read ScreenBitmap()).
    virtual void Present() {}
    // The pointer shape to show changed.
    virtual void CursorChanged(CursorShape shape) {}
};

// Installs the host (not owned; nullptr removes it).
void SetHost(Host* host);
Host* GetHost();

// Starts the window system on a screen of the given size (a second call resets everything:
// every window, menu, binding, the key preview and the polled state).
void InitScreen(int width, int height);
// Destroys every window and menu and resets the state.
void ShutdownWindowSystem();
bool ScreenReady();
int ScreenWidth();
int ScreenHeight();
// Changes the screen size; every top-level window gets DisplayChange, maximised ones follow.
void ResizeScreen(int width, int height);

// Hands input to the window system; it is turned into window events when a loop pumps.
void QueueInput(const RawInput& input);
std::size_t QueuedInputCount();
// Forgets which keys and mouse buttons are held, without events (the host's window lost the
// keyboard: the releases will not come).
void ResetInputState();

// The screen composed from every visible window (done now if anything changed).
const Bitmap& ScreenBitmap();
// One screen pixel as 0x00RRGGBB.
std::uint32_t ScreenPixel(int x, int y);
// Writes the composed screen as a PNG file; false on failure.
bool SaveScreenPng(const std::string& path);
// Counts compositions (tests: whether something was redrawn).
long ScreenCompositionCount();

}  // namespace plat
