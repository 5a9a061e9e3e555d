#pragma once
// Mouse presses, releases and double clicks in the tree frame: showing, hiding and selecting
// rows with or without their subtrees, Shift ranges, the current object, folding, renaming in
// place, and the same visibility and selection rules for picks outside the tree.
#include <cstdint>

#include "desk/tree_frame.h"  // TreeRenamePending, TreeClickedRow

// Click state of the frame.
inline std::uint8_t TreeMouseDown = 0;    // from a press until its release
inline int TreeClickButton = 0;           // button of the click being handled: 1 left, 2 right
inline std::uint8_t TreeDoubleClick = 0;  // a double click on a fold box is being handled
inline std::uint8_t TreeFoldPressed = 0;  // the press toggled a fold box; its release does nothing
inline int TreeFoldPressX = -1, TreeFoldPressY = -1;
inline int TreePressX = 0, TreePressY = 0;  // the last left press (start of a drag)
inline int TreeClickX = 0, TreeClickY = 0;  // frame pixels of the press or release being handled
inline int TreeRenameField = 0;             // slot of the open rename field; 0 = none

// Frame event procedures.
void AusBoxFrame_MouseDown(int button, int shift, int x, int y);
void AusBoxFrame_MouseUp(int button, int shift, int x, int y);
void AusBoxFrame_DblClick();

// Acts on the press or release at TreeClickX, TreeClickY with TreeClickButton.
void HandleObjectTreeClick();
// Finds the row with depth d and key k and applies the routine chosen by mode (the selection
// modifier: 0 none, 1 Shift, 4 Ctrl, 2 Shift and Ctrl) and button (1 left, 2 right).
void HandleTreeRowToggle(int mode, int button, int depth, int key);

// After the rows or their fold states changed: the scroll bars (in the animation editor the key
// sheet) and the tree drawn again.
void RefreshTreeAfterRowChange();

// Row routines (row r, current object group).
void ToggleSubtreeVisibility(int r);
void ToggleRowVisibility(int r);
void SetRowRangeVisibility(int r);
void SelectSubtreeOnly(int r);
void ToggleSubtreeSelection(int r);
void SelectRowRange(int r);
void MakeRowCurrent(int r);
// Each fire lamp directly below its fire object takes the fire object's visibility and selection.
void FireLampsFollowTheirFire();

// The tree's rules for one picked object: kind 1 visibility, kind 2 selection; mode 0 alone,
// 1 or 4 toggle, 2 (kind 1) show and select with the subtree.
void SelectHierarchy(int kind, int mode, int object);

// Edits the name of the object on laid-out line `line` in place over the frame.
void RenameObjectFromTree(int line);
