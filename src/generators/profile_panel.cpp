// Stand-in for the profile editor's panel: nothing to show until the panel exists.
#include "generators/profile_panel.h"

void ShowProfilePointFields() {}
void EnableProfilePanelButton(int, bool) {}
void SetProfilePanelCheck(int, bool) {}
