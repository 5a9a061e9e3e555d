#pragma once
// The two modal windows that show the object tree: the object tree window (Win_4), where the
// user shows, hides, selects, renames, duplicates, deletes, joins, links and reorders objects
// and picks the object group, and the small object picker (Win_8) that other dialogs open to
// let the user choose one object.
#include "desk/tree_frame.h"  // ListIndexWork

// Slots of the window's three count labels (selected objects, their points, their facets);
// 0 while they do not exist.
inline int TreeCountLabels[3] = {0, 0, 0};

// Anchor row of Shift ranges in the tree (the last plain visibility or selection click); 0 = none.
inline int TreeAnchorRow = 0;

// Slots of the buttons that need a selection (duplicate 31, delete 32, join 35); 0 = none.
inline int TreeButtonDuplicate = 0;
inline int TreeButtonDelete = 0;
inline int TreeButtonJoin = 0;

// Opens the object tree window and runs it until it is closed; then deselects the parallel
// lights in every group and records one undo step when something changed.
void RunObjectTreeWindow();
// Opens the picker over Win_4 and runs it until it is closed; the chosen object is left in
// ListIndexWork (0: cancelled or nothing chosen).
void RunObjectTreePopup();
// Change events of the window's object-group list and duplication-mode list.
void d3h4Combo_Click();
void d3h71Combo_Click();
// Enables the duplicate and delete buttons for a visible selection and the join button for
// exactly two selected objects.
void UpdateTreeWindowButtons();
