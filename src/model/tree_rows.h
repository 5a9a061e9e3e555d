#pragma once
// The object hierarchy: one ordered list of tree rows, one row per object, parents before
// their children (depth first), each row with its depth, chain key and fold state.
// There is no parent field anywhere else; every question about parents and subtrees is
// answered by walking these rows. The tree window's frame and its scroll are the desk's
// (desk/tree_frame.h, desk/tree_scroll.h), its drawing the shell's (shell/tree_drawing.h).

#include <cstdint>
#include <vector>

// One row of the list. The chain key is kept in 32 bits: it grows with every link and
// append, and 16 bits run out in long sessions (the scene file keeps its text form).
struct TreeRowRecord {
    int16_t depth = 0;  // 0 = top level; a child is one deeper than its parent
    int32_t key = 0;    // chain key: never decreases down the list
    int16_t fold = 0;   // 0 no children, 1 open, 2 closed
};

inline constexpr int TreeRowCapacity = 10002;  // twice the object limit plus 2
inline constexpr int TreeDragRowCapacity = 5001;

// Rows 1..ObjectCount are in use; row 0 holds nothing.
inline std::vector<int16_t> TreeObjectAt(TreeRowCapacity + 1);
inline std::vector<TreeRowRecord> TreeRowState(TreeRowCapacity + 1);
// Working copy used by duplication and by dragging in the tree.
inline std::vector<TreeRowRecord> TreeDragRows(TreeDragRowCapacity + 1);
inline std::vector<int16_t> TreeDragObject(TreeDragRowCapacity + 1);
inline int32_t NextTreeOrderKey = 0;

// Set by the tree's drag code while a link drop rewrites rows: the list then briefly holds
// more rows than objects, and removed rows do not renumber objects.
inline bool TreeDropLink = false;

// Set when visibility, selection, the group or the rows changed while the tree window is
// open; the window records its undo step when it closes.
inline uint8_t TreeChanged = 0;

// Queries (object numbers and rows 1..ObjectCount).
int TreeRowOfObject(int n);
int ParentRowOf(int r);
int ParentObjectOf(int n);
int RootRowOf(int r);
int LastRowOfHierarchy(int r);
int LastRowOfSubtree(int r);
bool HasSelectedAncestor(int n);
int TopSelectedAncestor(int n);
bool HierarchyHasSelection(int n);
bool SubtreeHasVisibleObject(int r);

// Changes.
void AppendTreeRow();
void RemoveTreeRow(int r);
// Removes the rows of the objects n with doomed[n] set, as RemoveTreeRow would row by row from
// the highest object down with the object count falling after each (DeleteObjects follows).
void RemoveTreeRowsOfObjects(const std::vector<std::uint8_t>& doomed);
void RemoveDraggedRows(int r);
void OpenSubtree(int r);

// Empties every row (a new scene).
void ClearTreeRows();
