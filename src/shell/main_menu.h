#pragma once
// The main window's menus: the menu bar with its eight pop-ups built from language section 1,
// the two picture pop-ups of the primitives, the profile editor's two menu bars from section 2,
// the recent projects of the File menu and the check marks of the View and Window menus.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/ui_types.h"

namespace plat { class Bitmap; }

inline plat::MenuId MainMenuBar = 0;
inline plat::MenuId FileMenu = 0;
inline plat::MenuId EditMenu = 0;
inline plat::MenuId RenderMenu = 0;
inline plat::MenuId SceneMenu = 0;
inline plat::MenuId ObjectsMenu = 0;
inline plat::MenuId ViewMenu = 0;
inline plat::MenuId WindowMenu = 0;
inline plat::MenuId HelpMenu = 0;
inline plat::MenuId MeshPrimitiveMenu = 0;
inline plat::MenuId AnalyticPrimitiveMenu = 0;
inline plat::MenuId ExtrudeMenuBar = 0;  // tool mode 5
inline plat::MenuId LatheMenuBar = 0;    // tool mode 8

// Text of the backdrop-file item without the file name behind it.
inline std::string BackdropItemText;

// Set once a project was opened or saved; New clears it.
inline std::uint8_t RecentProjectUsed = 0;

// Position of the first recent-project item in the File menu.
inline constexpr int RecentProjectMenuPosition = 16;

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
// The text itself when it has at most maximum characters; otherwise its first 6 characters,
// "..." and its last maximum - 9 characters.
std::string AbbreviatePath(const std::string& text, int maximum);
// The menu text of recent project `index` (from 0): "&" and its number, then the path as this
// system writes it ("/" for "\"), shortened to at most maximum characters.
std::string RecentProjectItemText(int index, const std::string& path, int maximum);
// The picture of PrimitiveBitmaps entry k for a picture item of a menu; empty when not loaded.
std::shared_ptr<const plat::Bitmap> PrimitivePicture(int k);
