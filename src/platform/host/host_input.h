#pragma once
// The pieces of input both hosts hand to the window system.
#include "platform/ui/screen.h"

namespace plat::hostinput {

// Pointer input of the kind at (x, y) (a resize: the new size); the caller adds what else the
// kind carries.
inline RawInput At(RawInput::Kind kind, int x = 0, int y = 0) {
    RawInput in;
    in.kind = kind;
    in.x = x;
    in.y = y;
    return in;
}

// A key going down or up.
inline RawInput Key(RawInput::Kind kind, int virtualKey) {
    RawInput in;
    in.kind = kind;
    in.key = virtualKey;
    return in;
}

inline RawInput Character(int character) {
    RawInput in;
    in.kind = RawInput::Kind::Char;
    in.character = character;
    return in;
}

}  // namespace plat::hostinput
