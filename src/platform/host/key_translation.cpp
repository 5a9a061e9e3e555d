// Keys of the keyboard into the window system's key input: control characters, Alt and AltGr.
#include "platform/host/key_translation.h"

#include "platform/host/host_input.h"
#include "platform/ui/keys.h"

namespace plat {

namespace {
bool IsLetter(int virtualKey) { return virtualKey >= vk::KeyA && virtualKey < vk::KeyA + 26; }

// The character a key types by its own name: its letter in either case.
bool IsOwnCharacter(int character, int ownCharacter) {
    if (character == ownCharacter) return true;
    return ownCharacter >= 'a' && ownCharacter <= 'z' && character == ownCharacter - 'a' + 'A';
}
}  // namespace

void KeyTranslator::Key(RawInput::Kind kind, int virtualKey) { emit_(hostinput::Key(kind, virtualKey)); }
void KeyTranslator::Char(int character) { emit_(hostinput::Character(character)); }

void KeyTranslator::Press(const KeyboardPress& press) {
    if (press.rightAltKey) {
        if (rightAltDown_) return;  // a held key repeating
        rightAltDown_ = true;
        rightAltUsed_ = false;
        rightAltSentAsAlt_ = false;
        return;  // Alt or AltGr: the next key tells
    }
    if (press.virtualKey == vk::Menu) leftAltDown_ = true;
    if (press.virtualKey == vk::Control) ctrlDown_ = true;
    const bool modifier = press.virtualKey == vk::Shift || press.virtualKey == vk::Control ||
                          press.virtualKey == vk::Menu || press.virtualKey == vk::CapsLock;
    if (rightAltDown_ && !rightAltSentAsAlt_ && !modifier) {
        rightAltUsed_ = true;
        if (!press.typed.empty() && !IsOwnCharacter(press.typed.front(), press.ownCharacter)) altGrLayout_ = true;
        if (!altGrLayout_) {
            Key(RawInput::Kind::KeyDown, vk::Menu);
            rightAltSentAsAlt_ = true;
        }
    }
    const int key = press.virtualKey;
    if (key) Key(RawInput::Kind::KeyDown, key);
    if (key == vk::Return || key == vk::Back || key == vk::Tab || key == vk::Escape) Char(key);
    else if (ctrlDown_ && !AltInEffect() && IsLetter(key)) Char(key - vk::KeyA + 1);
    else for (int c : press.typed) Char(c);
}

void KeyTranslator::Release(int virtualKey, bool rightAltKey) {
    if (rightAltKey) {
        if (!rightAltDown_) return;
        if (rightAltSentAsAlt_) {
            Key(RawInput::Kind::KeyUp, vk::Menu);
        } else if (!rightAltUsed_ && !altGrLayout_) {
            // Tapped alone where it is Alt: as the left Alt key, it selects the menu bar.
            Key(RawInput::Kind::KeyDown, vk::Menu);
            Key(RawInput::Kind::KeyUp, vk::Menu);
        }
        rightAltDown_ = rightAltSentAsAlt_ = rightAltUsed_ = false;
        return;
    }
    if (virtualKey == vk::Menu) leftAltDown_ = false;
    if (virtualKey == vk::Control) ctrlDown_ = false;
    if (virtualKey) Key(RawInput::Kind::KeyUp, virtualKey);
}

void KeyTranslator::Text(const std::vector<int>& characters) {
    for (int c : characters) Char(c);
}

void KeyTranslator::Reset() {
    leftAltDown_ = ctrlDown_ = false;
    rightAltDown_ = rightAltSentAsAlt_ = rightAltUsed_ = false;
}

}  // namespace plat
