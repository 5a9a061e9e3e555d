#pragma once
// The handles of the main window's menus, which the shell builds (shell/main_menu.h) and every
// room may check, gray or put back on the window, and the path shortening of menu and label
// texts.
#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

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

// The text itself when it has at most maximum characters; otherwise its first 6 characters,
// "..." and its last maximum - 9 characters.
std::string AbbreviatePath(const std::string& text, int maximum);
