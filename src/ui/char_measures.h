#pragma once
// The measures of the main window's font that dialogs and controls are laid out and painted
// with, taken when the main window is made (MeasureMainWindowFont).

// Width of a character + 3, its height + 2, and the width of the digit "0".
inline int CharWidth = 9;
inline int CharHeight = 15;
inline int DigitWidth = 7;
