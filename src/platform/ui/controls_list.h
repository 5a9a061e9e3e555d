#pragma once
// List boxes and drop-down combo boxes (drop-down lists: the user chooses, never types).
//
// Both hold a list of text entries and a list index (-1: none chosen). The user's choice raises
// Click, with the new list index in Event::value: a list box on every press on an entry and on
// each entry the arrow keys move to; a combo box on every entry chosen from its drop-down list
// (mouse or Enter) and on each entry the arrow keys move to while the list is closed. A combo
// opens its list with a click, Alt+Down or F4 and closes it with Esc, Enter or a click outside.
//
// Typed characters first reach the bound KeyPress procedure, which may change or drop them
// (e.character); what is left moves the list index to the next entry starting with that
// character. The program's own changes (entries, list index) raise nothing.
#include <string>

#include "platform/ui/controls_basic.h"

namespace plat {

WindowId CreateListBox(const ControlSpec& spec);
// listRows: the most entries the drop-down list shows at once (more scroll).
WindowId CreateComboBox(const ControlSpec& spec, int listRows = 8);
bool IsListControl(WindowId window);  // a list box or a combo box

// Entries of a list box or combo box.
void ListAddItem(WindowId list, const std::string& text);
void ListInsertItem(WindowId list, int index, const std::string& text);  // out of range: appends
bool ListRemoveItem(WindowId list, int index);
void ListClear(WindowId list);     // the list index becomes -1
int ListCount(WindowId list);
std::string ListItem(WindowId list, int index);  // "" out of range
int ListFind(WindowId list, const std::string& text);  // exact match, -1 when none

// The list index: -1 for none; out of range is refused.
void SetListIndex(WindowId list, int index);
int GetListIndex(WindowId list);
std::string GetListText(WindowId list);  // the chosen entry's text, "" for none

// The first entry shown by a list box (it keeps the last page full).
void SetListTopIndex(WindowId list, int index);
int GetListTopIndex(WindowId list);
int ListVisibleRows(WindowId list);  // rows a list box shows, or the open drop-down list shows

// Drop-down lists.
void SetComboListRows(WindowId combo, int rows);
void SetComboDroppedDown(WindowId combo, bool open);
bool ComboDroppedDown(WindowId combo);
WindowId ComboListWindow(WindowId combo);  // the window of the open drop-down list, 0 when closed
// Where entry index is drawn: in a list box's client coordinates, or, for a combo box, in the
// client coordinates of its open drop-down list. Empty when the entry is not shown.
Rect ListItemRect(WindowId list, int index);

}  // namespace plat
