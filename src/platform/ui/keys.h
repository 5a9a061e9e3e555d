#pragma once
// Key codes of the window system's key events: the classic virtual-key numbers that the program's
// loops test (13 Enter, 27 Esc, 37..40 arrows, 112 F1, 'A'..'Z', '0'..'9').

namespace plat::vk {

constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18 /* Alt */, Pause = 19,
              CapsLock = 20, Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36,
              Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46;
constexpr int Key0 = 48;  // '0'..'9' are 48..57
constexpr int KeyA = 65;  // 'A'..'Z' are 65..90
constexpr int Numpad0 = 96, Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111;
constexpr int F1 = 112;   // F1..F12 are 112..123
constexpr int OemPlus = 187, OemComma = 188, OemMinus = 189, OemPeriod = 190;

}  // namespace plat::vk

namespace plat {

// Key messages as the program-wide key preview records them.
// A character typed with Alt held is a system character: it goes to the preview only and never
// types into a window.
constexpr int kMsgKeyDown = 256, kMsgKeyUp = 257, kMsgChar = 258, kMsgDeadChar = 259,
              kMsgSysKeyDown = 260, kMsgSysKeyUp = 261, kMsgSysChar = 262;

// Modifier bits of mouse and key events and of ModifierState().
constexpr int kShiftBit = 1, kCtrlBit = 2, kAltBit = 4;
// Mouse button bits of mouse events and of MouseButtons().
constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;

}  // namespace plat
