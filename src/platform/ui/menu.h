#pragma once
// Menus: menu bars and pop-up menus built item by item, items changed by command id or by
// position, a window's menu bar, and tracking a pop-up at a screen point.
//
// Item texts use "&" before the accelerator letter ("&&" is a plain "&") and a tab before the
// shortcut text shown at the right ("&Save\tCtrl+S"). Commands of items are 16-bit numbers.
// Functions taking a command id search sub-menus too, as the program's menus expect.
#include <memory>
#include <string>

#include "platform/ui/ui_types.h"

namespace plat {

class Bitmap;

enum MenuItemFlags : unsigned {
    kMenuChecked = 1u << 0,
    kMenuGrayed = 1u << 1,      // drawn grey and cannot be chosen
    kMenuDisabled = 1u << 2,    // cannot be chosen, drawn normally
    kMenuColumnBreak = 1u << 3, // the item starts a new column (pop-ups)
    kMenuSeparator = 1u << 4,
    kMenuPicture = 1u << 5,     // shows the item's picture instead of its text
};

struct MenuItem {
    unsigned flags = 0;
    int command = 0;
    std::string text;
    MenuId submenu = 0;                    // the item opens this pop-up
    std::shared_ptr<const Bitmap> picture; // kMenuPicture items
};

MenuId CreateMenuBar();
MenuId CreatePopupMenu();
void DestroyMenu(MenuId menu);  // with its sub-menus
bool MenuExists(MenuId menu);

void AppendMenuItem(MenuId menu, unsigned flags, int command, const std::string& text);
void AppendSeparator(MenuId menu);
void AppendSubmenu(MenuId menu, MenuId submenu, const std::string& text, unsigned flags = 0);
void AppendPictureItem(MenuId menu, int command, std::shared_ptr<const Bitmap> picture,
                       unsigned flags = 0);
// Inserts before the item at position (0-based); a position past the end appends.
void InsertMenuItem(MenuId menu, int position, const MenuItem& item);
// Deletes the item at position; a sub-menu it opens is not destroyed. False when out of range.
bool DeleteMenuItemAt(MenuId menu, int position);
// Makes an existing item with this command open a sub-menu (the text stays).
bool SetItemSubmenu(MenuId menu, int command, MenuId submenu);
int MenuItemCount(MenuId menu);
MenuItem GetMenuItemAt(MenuId menu, int position);

// By command id (searching sub-menus); false when no item has the command.
bool CheckMenuItem(MenuId menu, int command, bool checked);
bool EnableMenuItem(MenuId menu, int command, bool enabled);  // disabled items are greyed
bool SetMenuItemText(MenuId menu, int command, const std::string& text);
bool IsMenuItemChecked(MenuId menu, int command);
bool IsMenuItemEnabled(MenuId menu, int command);
std::string GetMenuItemText(MenuId menu, int command);
// By position in this menu only (a menu bar's pop-ups are greyed this way).
bool EnableMenuItemAt(MenuId menu, int position, bool enabled);

// The menu bar of a top-level window (0 removes it); the client area shrinks or grows.
void SetWindowMenu(WindowId window, MenuId menuBar);
MenuId GetWindowMenu(WindowId window);
void DrawMenuBar(WindowId window);  // redraws it after item changes

// Shows the pop-up with its top-left corner at the screen point (moved to stay on screen) and
// runs a modal loop until the user chooses an item (mouse or keyboard) or dismisses the menu.
// Returns the chosen command, 0 for none (Esc, click outside, greyed item). With notifyOwner,
// the choice is sent to the owner as a MenuCommand event instead, and the call returns 0.
enum TrackFlags : unsigned { kTrackRightAligned = 1u << 0, kTrackRightButton = 1u << 1 };
int TrackPopupMenu(MenuId popup, int screenX, int screenY, WindowId owner, unsigned flags = 0,
                   bool notifyOwner = false);
// Whether a menu (bar navigation or a tracked pop-up) is open now, the innermost open pop-up
// (0 when only the bar is selected or nothing is open), its highlighted item position (-1 none)
// and the window of that pop-up (tests click into it).
bool MenuLoopActive();
MenuId OpenPopupMenu();
int HighlightedMenuItem();
WindowId OpenPopupWindow();
// The screen rectangle of an item of the innermost open pop-up, or of a menu-bar item.
Rect PopupItemScreenRect(int position);
Rect MenuBarItemScreenRect(WindowId window, int position);

// Removes the "&" markers ("&&" becomes "&") and the tab part; the accelerator letter upper-cased
// or 0.
std::string MenuDisplayText(const std::string& text);
char MenuAccelerator(const std::string& text);

}  // namespace plat
