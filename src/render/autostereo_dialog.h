#pragma once
// The autostereogram dialog: the pattern's resolution and plane distance, the pattern kind,
// tiling, the pattern picture, and the buttons that request the still (903) and the animated
// (904) autostereogram render. Every value is taken at once; nothing marks the scene modified.
#include <string>

void RunAutostereogramDialog();
void BuildAutostereogramDialog();
void RunAutostereogramDialogLoop();
void HandleAutostereogramCommand();
// Lets the user pick the pattern picture, starting in the first picture folder; a cancelled or
// refused choice keeps AutostereoBitmap.
void ChooseAutostereogramBitmap();
// The pattern button's caption: the whole name up to 16 characters, else "..." and its last 13.
std::string AutostereoBitmapCaption(const std::string& name);
void d39h8Combo_Click();
void d39h11Combo_Click();
