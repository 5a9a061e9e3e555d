#pragma once
// Page 2 of the material editor: the list of the edited object's bitmap layers with the
// commands insert, up, down, replace, append and delete, and the settings of the current layer
// (on/off, mapping, projection and angle, mip levels, filtering, transparency-off, picture
// sequence, tiling, gleaming, mask colour and tolerance, alpha picture).
#include "platform/ui/ui_types.h"

// Creates the page's controls (captions from language section 65).
void BuildBitmapsPage();
// Acts on the pending command of the editor loop; other commands are left alone.
void HandleBitmapsPageCommand();
// Shows the layer list and the current layer; the empty state when there is no layer.
void RefreshBitmapsPage();
// Removes the page's list and drop-down lists (the editor removes its other controls).
void DestroyBitmapsPageWindows();

// Click procedures of the layer list and of the mapping and projection lists.
void d13BmpListBox_Click();
void d13h242Combo_Click();
void d13h236Combo_Click();

// The layer list and the two drop-down lists while the page is shown (0 otherwise).
inline plat::WindowId d13BmpListBox = 0;
inline plat::WindowId d13h242Combo = 0;
inline plat::WindowId d13h236Combo = 0;
