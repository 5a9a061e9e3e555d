#pragma once
// The help viewer: HTML pages in the help folder beside the program, opened with the desktop's
// viewer.

// kind 1: the page of context `topic` (the help key of a loop); 92: the start page; 93: context
// 250; 0: close the help windows (the desktop's viewer cannot be closed from here: nothing).
// Any other kind does nothing.
void ShowHelpTopic(int kind, int topic);
