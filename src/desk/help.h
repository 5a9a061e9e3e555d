#pragma once
// The help viewer: HTML pages in the help folder beside the program, opened with the desktop's
// viewer.
#include <string>

// The page the help opened last (empty: none yet).
inline std::string LastHelpPage;

// kind 1: the page of context `topic` (the help key of a loop); 92: the start page; 93: context
// 250; 0: close the help windows (the desktop's viewer cannot be closed from here: nothing).
// A context without a page opens the start page. Any other kind does nothing.
void ShowHelpTopic(int kind, int topic);
