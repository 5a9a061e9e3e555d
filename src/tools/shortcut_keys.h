#pragma once
// The shortcut keys of the tool loops.

// The command of a typed character (Ctrl+letters arrive as control characters 1..26), or 0.
int ShortcutCommand(int character);
