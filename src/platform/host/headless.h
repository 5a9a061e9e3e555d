#pragma once
// The headless host: the screen is a pixel surface in memory. Tests script user input (mouse,
// keys, wheel, drops, resizes, close requests), pump the window system and read back pixels and
// window state.
//
// Scripted input is handed to the window system one piece per pump call when its queue is empty,
// the way a user's input arrives between the turns of a loop: a loop that waits (WaitEvents)
// takes the next piece; a loop that polls (DoEvents) takes the next piece too. A key press and
// the characters it types are one piece, as the real host delivers them: a loop that sees Enter
// go down has also been handed its character 13. When a loop waits
// and the script is empty, the idle handler runs (it may script more input, e.g. answer a
// dialog that is now open); if it adds nothing for many waits in a row, the program is stopped
// with a message instead of hanging the test.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/key_translation.h"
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
    // Key down, its character and key up, handed over as the real host hands a keyboard's key
    // over (platform/host/key_translation.h): Enter, Esc, Backspace and Tab bring their control
    // character (13, 27, 8, 9), Space brings 32, Ctrl+letter brings 1..26, and a character
    // typed with Alt held is a system character.
    void Key(int virtualKey, int character = 0);
    // Types a UTF-8 text: for each character its key (letters and digits) and the character.
    void Type(const std::string& text);
    // Presses a key with modifiers held (kShiftBit | kCtrlBit | kAltBit; Alt is the left Alt key).
    void KeyWith(int modifiers, int virtualKey, int character = 0);
    // Presses a key with the right Alt key held, on a layout where the two type `typed` (0:
    // nothing). Where that differs from the key's own character (German AltGr+Q types "@")
    // right Alt is AltGr and the character is typed; otherwise right Alt is Alt. Key 0 and
    // nothing typed: right Alt tapped alone.
    void KeyWithRightAlt(int virtualKey, int typed);
    void DropFiles(int x, int y, const std::vector<std::string>& files);
    void ResizeScreen(int width, int height);
    void CloseRequest();
    void EndSession();
    // Scripts one piece of input; a character typed right after a key press joins the press.
    void Push(const RawInput& input);

    // Raw inputs scripted and not yet handed over (a key press and its character count two).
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
    bool InputWaiting() const override { return ScriptedInputLeft() > 0; }
    void Present() override { ++presents_; }
    void CursorChanged(CursorShape shape) override { cursor_ = shape; }

private:
    struct Scripted {
        RawInput input;
        bool withPrevious = false;  // handed over on the same pump as the input before it
    };
    std::vector<Scripted> script_;
    std::size_t next_ = 0;
    KeyTranslator keys_{[this](const RawInput& in) { Push(in); }};
    std::shared_ptr<std::function<void()>> idle_;
    int idleWaits_ = 0;
    int presents_ = 0;
    int pointerX_ = -1, pointerY_ = -1;
    CursorShape cursor_ = CursorShape::Arrow;
};

}  // namespace plat
