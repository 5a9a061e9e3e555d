#pragma once
// The controls of the light editor's pages by command number, from their build to their removal,
// and the display formats the builders and the command handlers share.
#include <string>

// Records a control built for the pages (command -1: none) so that the page removal takes it
// away; returns the slot.
int KeepLightPageControl(int command, int slot);
// The slot of the page control with this command; 0 when the pages hold none.
int LightPageSlot(int command);
// The control is a live slot of the pages.
bool LightPageAlive(int command);
// Shows a value text in field `command` (or a dial), when it exists.
void ShowLightPageText(int command, const std::string& text);
// Sets a check button's state, when it exists.
void ShowLightPageSwitch(int command, int on);

std::string LightOneDecimal(double v);
std::string LightTwoDecimals(double v);
std::string LightWhole(double v);
// The projection distance as typed: a whole number, or one decimal when it has a fraction.
std::string LightDistanceText(double v);
