// The headless host: scripted input for tests, the screen read back as pixels or a PNG file.
#include "platform/host/headless.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/font/text_encoding.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace plat {

namespace {
// Waits with nothing scripted and nothing added by the idle handler before the program stops.
constexpr int kStarvedWaits = 20000;

// A pointer input of the kind at (x, y); the caller adds what else the kind carries.
RawInput PointerInput(RawInput::Kind kind, int x, int y) {
    RawInput in;
    in.kind = kind;
    in.x = x;
    in.y = y;
    return in;
}
}

HeadlessHost::HeadlessHost(int width, int height) {
    SetHost(this);
    InitScreen(width, height);
}

HeadlessHost::~HeadlessHost() {
    ShutdownWindowSystem();
    if (GetHost() == this) SetHost(nullptr);
}

void HeadlessHost::Push(const RawInput& input) { script_.push_back(input); }

void HeadlessHost::MouseMove(int x, int y) {
    Push(PointerInput(RawInput::Kind::MouseMove, x, y));
    pointerX_ = x;
    pointerY_ = y;
}

void HeadlessHost::MouseDown(int button, int x, int y) {
    if (x != pointerX_ || y != pointerY_) MouseMove(x, y);
    RawInput in = PointerInput(RawInput::Kind::MouseDown, x, y);
    in.button = button;
    Push(in);
}

void HeadlessHost::MouseUp(int button, int x, int y) {
    if (x != pointerX_ || y != pointerY_) MouseMove(x, y);
    RawInput in = PointerInput(RawInput::Kind::MouseUp, x, y);
    in.button = button;
    Push(in);
}

void HeadlessHost::Click(int x, int y, int button) {
    MouseDown(button, x, y);
    MouseUp(button, x, y);
}

void HeadlessHost::Drag(int x1, int y1, int x2, int y2, int steps, int button) {
    MouseDown(button, x1, y1);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) MouseMove(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    MouseUp(button, x2, y2);
}

void HeadlessHost::Wheel(int delta, int x, int y) {
    if (x != pointerX_ || y != pointerY_) MouseMove(x, y);
    RawInput in = PointerInput(RawInput::Kind::Wheel, x, y);
    in.delta = delta;
    Push(in);
}

void HeadlessHost::KeyDown(int virtualKey) {
    RawInput in;
    in.kind = RawInput::Kind::KeyDown;
    in.key = virtualKey;
    Push(in);
}

void HeadlessHost::KeyUp(int virtualKey) {
    RawInput in;
    in.kind = RawInput::Kind::KeyUp;
    in.key = virtualKey;
    Push(in);
}

void HeadlessHost::Char(int character) {
    RawInput in;
    in.kind = RawInput::Kind::Char;
    in.character = character;
    Push(in);
}

void HeadlessHost::Key(int virtualKey, int character) {
    if (character == 0 && (virtualKey == vk::Return || virtualKey == vk::Escape || virtualKey == vk::Back ||
                           virtualKey == vk::Tab || virtualKey == vk::Space))
        character = virtualKey;
    KeyDown(virtualKey);
    if (character) Char(character);
    KeyUp(virtualKey);
}

void HeadlessHost::KeyWith(int modifiers, int virtualKey, int character) {
    if (modifiers & kShiftBit) KeyDown(vk::Shift);
    if (modifiers & kCtrlBit) KeyDown(vk::Control);
    if (modifiers & kAltBit) KeyDown(vk::Menu);
    Key(virtualKey, character);
    if (modifiers & kAltBit) KeyUp(vk::Menu);
    if (modifiers & kCtrlBit) KeyUp(vk::Control);
    if (modifiers & kShiftBit) KeyUp(vk::Shift);
}

void HeadlessHost::Type(const std::string& text) {
    // The text is UTF-8, as the SDL host's text input brings it: one character per sequence.
    for (char32_t code : DecodeText(text)) {
        const int c = static_cast<int>(code);
        int key = 0;
        if (c < 128 && std::isalpha(c)) key = std::toupper(c);
        else if (c < 128 && std::isdigit(c)) key = c;
        else if (c == ' ') key = vk::Space;
        else if (c == '.') key = vk::OemPeriod;
        else if (c == '-') key = vk::OemMinus;
        else if (c == ',') key = vk::OemComma;
        else if (c == '\r' || c == '\n') key = vk::Return;
        bool shift = c < 128 && std::isupper(c) != 0;
        if (shift) KeyDown(vk::Shift);
        if (key) KeyDown(key);
        Char(c == '\n' || c == '\r' ? 13 : c);
        if (key) KeyUp(key);
        if (shift) KeyUp(vk::Shift);
    }
}

void HeadlessHost::DropFiles(int x, int y, const std::vector<std::string>& files) {
    RawInput in = PointerInput(RawInput::Kind::DropFiles, x, y);
    in.files = files;
    Push(in);
}

void HeadlessHost::ResizeScreen(int width, int height) {
    RawInput in;
    in.kind = RawInput::Kind::ScreenResize;
    in.x = width;
    in.y = height;
    Push(in);
}

void HeadlessHost::CloseRequest() {
    RawInput in;
    in.kind = RawInput::Kind::CloseRequest;
    Push(in);
}

void HeadlessHost::EndSession() {
    RawInput in;
    in.kind = RawInput::Kind::EndSession;
    Push(in);
}

std::size_t HeadlessHost::ScriptedInputLeft() const { return script_.size() - next_; }

void HeadlessHost::SetIdleHandler(std::function<void()> handler) {
    idle_ = handler ? std::make_shared<std::function<void()>>(std::move(handler)) : nullptr;
}

bool HeadlessHost::FetchInput(bool wait) {
    if (next_ >= script_.size() && wait && idle_) {
        auto idle = idle_;  // stays alive if the handler replaces itself
        (*idle)();
    }
    if (next_ < script_.size()) {
        idleWaits_ = 0;
        QueueInput(script_[next_++]);
        if (next_ == script_.size()) {
            script_.clear();
            next_ = 0;
        }
        return true;
    }
    if (wait && !EventsPending() && ++idleWaits_ > kStarvedWaits) {
        std::fprintf(stderr, "headless host: a loop keeps waiting for input that was never scripted\n");
        std::abort();
    }
    return false;
}

void HeadlessHost::RunUntilIdle() {
    for (int guard = 0; guard < 1000000; ++guard) {
        if (ScriptedInputLeft() == 0 && !EventsPending()) {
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
