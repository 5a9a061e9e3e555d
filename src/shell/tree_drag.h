#pragma once
// Dragging with the left button in the tree frame: the selection rectangle with its menu of
// commands 280..283, and dragging a row to link it below another, unlink it, or move a whole
// hierarchy between two others. Every drop keeps the rows' invariants (tree_rows.h).
#include <array>
#include <cstdint>

inline std::uint8_t TreeDragMoved = 0;  // the mouse was dragged since the press
inline std::array<int, 2> TreeRectAnchor{};  // rectangle's first corner in content pixels
inline std::uint8_t TreeRowDragArmed = 0;    // the press was on a row's icon or name
inline int TreeDragRow = 0, TreeDragDepth = 0, TreeDragKey = 0, TreeDragScreenRow = 0;
inline std::uint8_t TreeDropInsert = 0;  // the cursor lies between two hierarchies
inline std::uint8_t TreeDropOnName = 0;  // with TreeDropLink: the cursor is on the target's name
inline int TreeInsertRow = 0;            // the dragged hierarchy goes after this row (0: first)
inline int TreeDropRow = 0;              // the link target row
// The block of rows being moved.
inline int TreeBlockFirst = 0, TreeBlockLast = 0;
inline int TreeBlockRowCount = 0, TreeBlockDepth = 0, TreeBlockKey = 0, TreeBlockKeySpan = 0;
// The rows the selection rectangle marks are kept in the scene's scratch marks ObjectMark (by row).
// Set while a drag loop runs inside the frame's mouse-move event; the release that ends it is
// kept and handled when the loop has put the frame back.
inline std::uint8_t TreeDragLoopRunning = 0;
struct TreeRelease {
    bool pending = false;
    int button = 0, shift = 0, x = 0, y = 0;
};
inline TreeRelease TreeDeferredRelease;

void AusBoxFrame_MouseMove(int buttons, int shift, int x, int y);

// Runs the rectangle until the buttons are released, marks the rows under it and offers the menu.
void RunTreeRectangleDrag();
// Applies command 280 (show), 281 (hide), 282 (select with subtrees) or 283 (deselect) to the
// marked rows.
void HandleTreeRectangleCommand(int command);
// Runs the row drag until the buttons are released, tracking the drop target and its feedback.
void RunTreeRowDrag();
void DrawTreeDragFeedback(bool onName);

// Mode 8: the block is row r with its subtree (link or unlink); mode 32: r's whole hierarchy
// (insert). Copies it and clears the anchors of Shift ranges.
void PrepareDragBlock(int mode, int r);
// The release after a row drag: links, unlinks or inserts by the drop flags, then redraws.
void DropDraggedRow();

// The drop: copy of the block, link or unlink, and the move of a whole hierarchy.
void CopyDragBlock();
void LinkDraggedObjects(bool onName, int depth, int key);
void MoveDraggedBlock();
