#pragma once
// The picture-file chooser of the material, light and background editors: the picture dialog
// opened in the first bitmap folder, and the chosen file's name without its folder.
#include <string>

// Shows the picture dialog owned by the editor window (title: language section 86, line 1),
// starting in the first bitmap search folder unless a picture was chosen before; the project
// path is kept and put back. With waitForRelease it waits until no mouse button is held.
// True with the part of the chosen path after its last "\" in `name`; false (name untouched)
// when nothing was chosen.
bool ChoosePictureName(std::string& name, bool waitForRelease);

// The chooser of a picture for a button: a chosen name goes to `text` and is shown on control
// n shortened to fit; when nothing is chosen, text and control stay as they were.
void ChooseBackgroundBitmap(int n, std::string& text);
