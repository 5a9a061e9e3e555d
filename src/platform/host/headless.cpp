// The headless host: scripted input for tests, the screen read back as pixels or a PNG file.
#include "platform/host/headless.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/gfx/bitmap.h"
#include "platform/host/host_input.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace plat {

namespace {
// Waits with nothing scripted and nothing added by the idle handler before the program stops.
constexpr int kStarvedWaits = 20000;

}

HeadlessHost::HeadlessHost(int width, int height) {
    SetHost(this);
    InitScreen(width, height);
}

HeadlessHost::~HeadlessHost() {
    // The window system goes down while this host is still installed; the host pointer is cleared
    // only if no other host has replaced this one.
    ShutdownWindowSystem();
    if (GetHost() == this) SetHost(nullptr);
}

void HeadlessHost::Push(const RawInput& input) {
    // A character follows its key press onto the same pump; a character that follows another
    // character of the same press (a layout typing two) stays with them.
    bool joins = false;
    // Joining is possible only while earlier input is still waiting. FetchInput empties the script
    // once everything is handed over, so this test also keeps back() off an empty script.
    if (input.kind == RawInput::Kind::Char && next_ < script_.size()) {
        RawInput::Kind last = script_.back().input.kind;
        // KeyDown, Char, Char gives false, true, true and is delivered as one piece; a Char after
        // a Char that stands alone stays separate.
        joins = last == RawInput::Kind::KeyDown || (last == RawInput::Kind::Char && script_.back().withPrevious);
    }
    script_.push_back(Scripted{input, joins});
}

void HeadlessHost::MouseMove(int x, int y) {
    Push(hostinput::At(RawInput::Kind::MouseMove, x, y));
    // Tracks where the script will leave the pointer, not what has been delivered, so later calls
    // know whether a move is needed first.
    pointerX_ = x;
    pointerY_ = y;
}

void HeadlessHost::MouseDown(int button, int x, int y) {
    if (x != pointerX_ || y != pointerY_) MouseMove(x, y);
    RawInput in = hostinput::At(RawInput::Kind::MouseDown, x, y);
    in.button = button;
    Push(in);
}

void HeadlessHost::MouseUp(int button, int x, int y) {
    if (x != pointerX_ || y != pointerY_) MouseMove(x, y);
    RawInput in = hostinput::At(RawInput::Kind::MouseUp, x, y);
    in.button = button;
    Push(in);
}

void HeadlessHost::Click(int x, int y, int button) {
    MouseDown(button, x, y);
    MouseUp(button, x, y);
}

void HeadlessHost::Drag(int x1, int y1, int x2, int y2, int steps, int button) {
    MouseDown(button, x1, y1);
    // A count below 1 becomes a single move to the end point.
    steps = std::max(1, steps);
    // Multiplying before dividing keeps rounding from adding up and lands the last step exactly on
    // the end: 0 to 10 in 4 steps gives 2, 5, 7, 10.
    for (int i = 1; i <= steps; ++i) MouseMove(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    MouseUp(button, x2, y2);
}

void HeadlessHost::Wheel(int delta, int x, int y) {
    if (x != pointerX_ || y != pointerY_) MouseMove(x, y);
    RawInput in = hostinput::At(RawInput::Kind::Wheel, x, y);
    in.delta = delta;
    Push(in);
}

void HeadlessHost::KeyDown(int virtualKey) { Push(hostinput::Key(RawInput::Kind::KeyDown, virtualKey)); }
void HeadlessHost::KeyUp(int virtualKey) { Push(hostinput::Key(RawInput::Kind::KeyUp, virtualKey)); }
void HeadlessHost::Char(int character) { Push(hostinput::Character(character)); }

namespace {
// The character a key types with no modifier held, 0 for keys that type none.
int OwnCharacter(int virtualKey) {
    if (virtualKey >= vk::KeyA && virtualKey < vk::KeyA + 26) return virtualKey - vk::KeyA + 'a';
    if (virtualKey >= vk::Key0 && virtualKey < vk::Key0 + 10) return virtualKey;
    switch (virtualKey) {
        case vk::Space: return ' ';
        case vk::OemPeriod: return '.';
        case vk::OemMinus: return '-';
        case vk::OemComma: return ',';
        default: return 0;
    }
}

// The key that types a character on the test keyboard, 0 for characters typed without one.
int KeyOf(unsigned char c) {
    if (std::isalpha(c)) return std::toupper(c);
    if (std::isdigit(c)) return c;
    switch (c) {
        case ' ': return vk::Space;
        case '.': return vk::OemPeriod;
        case '-': return vk::OemMinus;
        case ',': return vk::OemComma;
        case '\r': case '\n': return vk::Return;
        default: return 0;
    }
}
}  // namespace

void HeadlessHost::Key(int virtualKey, int character) {
    KeyboardPress press;
    press.virtualKey = virtualKey;
    press.ownCharacter = OwnCharacter(virtualKey);
    if (character) press.typed.push_back(character);
    else if (virtualKey == vk::Space) press.typed.push_back(' ');
    // What the translator makes of the press comes back through its callback, Push, and so lands
    // in the script in order.
    keys_.Press(press);
    keys_.Release(virtualKey, false);
}

void HeadlessHost::KeyWith(int modifiers, int virtualKey, int character) {
    const int held[] = {modifiers & kShiftBit ? vk::Shift : 0, modifiers & kCtrlBit ? vk::Control : 0,
                        modifiers & kAltBit ? vk::Menu : 0};
    // Modifiers go down as Shift, Ctrl, Alt and come up in reverse, so they nest around the key; a
    // 0 entry is a modifier not asked for.
    for (int key : held)
        if (key) keys_.Press(KeyboardPress{key, false, 0, {}});
    Key(virtualKey, character);
    for (int i = 2; i >= 0; --i)
        if (held[i]) keys_.Release(held[i], false);
}

void HeadlessHost::KeyWithRightAlt(int virtualKey, int typed) {
    keys_.Press(KeyboardPress{0, true, 0, {}});
    if (virtualKey || typed) Key(virtualKey, typed);
    keys_.Release(0, true);
}

void HeadlessHost::Type(const std::string& text) {
    for (unsigned char c : text) {
        // Only capitals hold Shift: "A" becomes Shift down, key A with its character, Shift up,
        // while "!" has no key and goes in as text alone.
        const bool shift = std::isupper(c) != 0;
        if (shift) keys_.Press(KeyboardPress{vk::Shift, false, 0, {}});
        const int key = KeyOf(c);
        if (key) {
            // A line end passes 0, leaving the character of Enter to the translator.
            Key(key, c == '\n' || c == '\r' ? 0 : c);
        } else {
            keys_.Text({c});
        }
        if (shift) keys_.Release(vk::Shift, false);
    }
}

void HeadlessHost::DropFiles(int x, int y, const std::vector<std::string>& files) {
    RawInput in = hostinput::At(RawInput::Kind::DropFiles, x, y);
    in.files = files;
    Push(in);
}

void HeadlessHost::ResizeScreen(int width, int height) { Push(hostinput::At(RawInput::Kind::ScreenResize, width, height)); }
void HeadlessHost::CloseRequest() { Push(hostinput::At(RawInput::Kind::CloseRequest)); }
void HeadlessHost::EndSession() { Push(hostinput::At(RawInput::Kind::EndSession)); }

std::size_t HeadlessHost::ScriptedInputLeft() const { return script_.size() - next_; }

void HeadlessHost::SetIdleHandler(std::function<void()> handler) {
    // Held by shared pointer so that FetchInput can keep its own reference during the call; an
    // empty function removes the handler.
    idle_ = handler ? std::make_shared<std::function<void()>>(std::move(handler)) : nullptr;
}

bool HeadlessHost::FetchInput(bool wait) {
    // The handler runs before the script is looked at, so input it adds is handed over by this
    // same call.
    if (next_ >= script_.size() && wait && idle_) {
        auto idle = idle_;  // stays alive if the handler replaces itself
        (*idle)();
    }
    if (next_ < script_.size()) {
        idleWaits_ = 0;
        // Takes one input together with those marked withPrevious, so a key press and its
        // characters reach the queue on the same pump.
        QueueInput(script_[next_++].input);
        while (next_ < script_.size() && script_[next_].withPrevious) QueueInput(script_[next_++].input);
        // Starting over once drained keeps a long run from piling up delivered input.
        if (next_ == script_.size()) {
            script_.clear();
            next_ = 0;
        }
        return true;
    }
    // Only waiting calls with no event pending count, and handing over input resets the count.
    // After 20000 such waits without input, the next one aborts.
    if (wait && !EventsPending() && ++idleWaits_ > kStarvedWaits) {
        std::fprintf(stderr, "headless host: a loop keeps waiting for input that was never scripted\n");
        std::abort();
    }
    return false;
}

void HeadlessHost::RunUntilIdle() {
    // The bound ends the loop after a million rounds even if events keep coming; the call then
    // returns without having reached idle.
    for (int guard = 0; guard < 1000000; ++guard) {
        if (ScriptedInputLeft() == 0 && !EventsPending()) {
            // One more round runs even when all looks idle, because it may raise events or script
            // input; the loop ends here only if both are still empty afterwards.
            DoEvents();
            if (ScriptedInputLeft() == 0 && !EventsPending()) return;
        }
        DoEvents();
    }
}

std::uint32_t HeadlessHost::Pixel(int x, int y) const { return ScreenPixel(x, y); }
bool HeadlessHost::SavePng(const std::string& path) const { return SaveScreenPng(path); }
CursorShape HeadlessHost::Cursor() const { return CurrentCursor(); }

}  // namespace plat
