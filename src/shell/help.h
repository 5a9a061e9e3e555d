#pragma once
// Stand-in: the help viewer's entry; lacks the viewer (it opens nothing yet).

// kind 1 opens the topic of a loop's help key; 0 closes the help windows.
void ShowHelpTopic(int kind, int topic);
