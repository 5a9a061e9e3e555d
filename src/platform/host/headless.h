#pragma once
// The headless host: the screen is a pixel surface in memory. Tests script user input (mouse,
// keys, wheel, drops, resizes, close requests), pump the window system and read back pixels and
// window state.
//
// Scripted input is handed to the window system one piece per pump call when its queue is empty,
// the way a user's input arrives between the turns of a loop: a loop that waits (WaitEvents)
// takes the next piece; a loop that polls (DoEvents) takes the next piece too. When a loop waits
// and the script is empty, the idle handler runs (it may script more input, e.g. answer a
// dialog that is now open); if it adds nothing for many waits in a row, the program is stopped
// with a message instead of hanging the test.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/screen.h"

namespace plat {

class HeadlessHost : public Host {
public:
    // Installs itself and starts the window system on a screen of this size.
    explicit HeadlessHost(int width = 1280, int height = 1024);
    // Shuts the window system down and uninstalls itself.
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // ---- scripted input (screen coordinates) ----
    void MouseMove(int x, int y);
    void MouseDown(int button, int x, int y);   // moves there first when the pointer is elsewhere
    void MouseUp(int button, int x, int y);
    void Click(int x, int y, int button = 1);   // down and up
    // Press at (x1, y1), move in steps to (x2, y2), release there.
    void Drag(int x1, int y1, int x2, int y2, int steps = 4, int button = 1);
    void Wheel(int delta, int x, int y);
    void KeyDown(int virtualKey);
    void KeyUp(int virtualKey);
    void Char(int character);
    // Key down, its character and key up. Without a character given, Enter, Esc, Backspace, Tab
    // and Space bring their control character (13, 27, 8, 9, 32) as a real keyboard does.
    void Key(int virtualKey, int character = 0);
    // Types a UTF-8 text: for each character its key (letters and digits) and the character.
    void Type(const std::string& text);
    // Presses a key with modifiers held (kShiftBit | kCtrlBit | kAltBit).
    void KeyWith(int modifiers, int virtualKey, int character = 0);
    void DropFiles(int x, int y, const std::vector<std::string>& files);
    void ResizeScreen(int width, int height);
    void CloseRequest();
    void EndSession();
    void Push(const RawInput& input);

    std::size_t ScriptedInputLeft() const;
    // Pumps until the script is empty and no event is pending.
    void RunUntilIdle();
    void SetIdleHandler(std::function<void()> handler);

    // ---- reading back ----
    std::uint32_t Pixel(int x, int y) const;   // 0x00RRGGBB of the composed screen
    bool SavePng(const std::string& path) const;
    CursorShape Cursor() const;
    int PresentCount() const { return presents_; }

    // Host
    bool FetchInput(bool wait) override;
    void Present() override { ++presents_; }
    void CursorChanged(CursorShape shape) override { cursor_ = shape; }

private:
    std::vector<RawInput> script_;
    std::size_t next_ = 0;
    std::shared_ptr<std::function<void()>> idle_;
    int idleWaits_ = 0;
    int presents_ = 0;
    int pointerX_ = -1, pointerY_ = -1;
    CursorShape cursor_ = CursorShape::Arrow;
};

}  // namespace plat
