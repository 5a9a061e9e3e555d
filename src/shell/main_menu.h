#pragma once
// The main window's menus: the menu bar with its eight pop-ups built from language section 1,
// the two picture pop-ups of the primitives, the profile editor's two menu bars from section 2,
// the recent projects of the File menu and the check marks of the View and Window menus.
#include <memory>
#include <string>

#include "desk/menu_bar.h"
#include "platform/ui/ui_types.h"

namespace plat { class Bitmap; }

// Builds every menu, enters the tool-bar buttons' commands in ToolButtonCommand and puts
// MainMenuBar on the main window.
void BuildMainMenu();
// Brings the check marks and states of the View menu and of the viewport items of the Window
// menu in line with the viewport window.
void CheckViewportMenuItems(plat::WindowId window);
// After a project was opened or saved: the path moves to the top of the recent projects.
void AddRecentProject(const std::string& path);
// Rebuilds the recent-project items; oldMaxIndex is the last index the menu listed so far.
void BuildRecentProjectsMenu(int oldMaxIndex);
// The menu text of recent project `index` (from 0): "&" and its number, then the path as this
// system writes it ("/" for "\"), shortened to at most maximum characters.
std::string RecentProjectItemText(int index, const std::string& path, int maximum);
// The picture of PrimitiveBitmaps entry k for a picture item of a menu; empty when not loaded.
std::shared_ptr<const plat::Bitmap> PrimitivePicture(int k);
