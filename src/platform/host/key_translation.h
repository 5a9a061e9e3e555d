#pragma once
// How the presses and releases a keyboard reports become the window system's key input; both
// hosts hand their keys through here, so a test script sees what a user's keyboard gives.
//
// Alt and AltGr: the left Alt key is Alt. The right Alt key is Alt on layouts without AltGr and
// AltGr on layouts that type characters with it (German: AltGr+Q types "@", AltGr+E types the
// euro sign). The layout is learnt from what the keys type: while right Alt is held, the first
// key that types something other than its own character shows right Alt to be AltGr (until the
// layout changes). A key pressed with AltGr types its character and is no Alt combination, so no
// menu opens; right Alt tapped alone on such a layout does nothing. A key pressed with Alt is a
// system key (menus, Alt+F4); the characters it brings reach the window system as system
// characters, which never type into a window.
//
// Besides the characters of the layout, Enter, Backspace, Tab and Esc bring their control
// character (13, 8, 9, 27) and Ctrl+letter brings 1..26, as a keyboard does.
#include <functional>
#include <vector>

#include "platform/ui/screen.h"

namespace plat {

// One key going down, as the keyboard reports it.
struct KeyboardPress {
    int virtualKey = 0;            // keys.h; 0 for a key the window system does not know
    bool rightAltKey = false;      // the key is the right Alt (AltGr) key
    int ownCharacter = 0;          // what the key types with no modifier held (lower case), 0 none
    std::vector<int> typed;        // the characters the layout typed for this press
};

class KeyTranslator {
public:
    explicit KeyTranslator(std::function<void(const RawInput&)> emit) : emit_(std::move(emit)) {}

    void Press(const KeyboardPress& press);
    void Release(int virtualKey, bool rightAltKey);
    // Characters that came without a key press (an input method's text).
    void Text(const std::vector<int>& characters);
    // The keyboard was lost: nothing is held any more (the releases will not come).
    void Reset();
    // The user chose another layout: whether right Alt is AltGr is learnt again.
    void LayoutChanged() { altGrLayout_ = false; }
    bool RightAltIsAltGr() const { return altGrLayout_; }

private:
    void Key(RawInput::Kind kind, int virtualKey);
    void Char(int character);
    bool AltInEffect() const { return leftAltDown_ || rightAltSentAsAlt_; }

    std::function<void(const RawInput&)> emit_;
    bool altGrLayout_ = false;
    bool leftAltDown_ = false, ctrlDown_ = false;
    bool rightAltDown_ = false;        // right Alt held, whatever it turns out to be
    bool rightAltSentAsAlt_ = false;   // ... and handed over as Alt
    bool rightAltUsed_ = false;        // a key was pressed while it was held
};

}  // namespace plat
