#pragma once
// The menu command dispatcher: carries out one command id of a menu item, a tool-bar button, a
// shortcut key or a pop-up menu. Render, undo, redo and mode changes are left as requests that
// the calling loop acts on after the dispatcher returns.
#include <cstdint>

inline std::uint8_t RenderRequested = 0;
inline std::int32_t RenderCommandKind = 0;  // 841, 843, 802 or 803
inline std::uint8_t ModeSwitchRequested = 0;
inline std::uint8_t OpenGLSwitchRequested = 0;

// Carries out one command id; any id it does not know does nothing.
void RunMenuCommand(int id);

// The command of a typed character (Ctrl+letters arrive as control characters 1..26), or 0.
int ShortcutCommand(int character);
