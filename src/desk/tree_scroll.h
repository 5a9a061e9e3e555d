#pragma once
// The tree frame's scroll bookkeeping: how many lines the rows of the object hierarchy
// (model/tree_rows.h) take in the tree window's frame, which line is shown first and what the
// frame's vertical bar shows.
#include <cstdint>

inline int16_t TreeVisibleRows = 28;
inline int16_t TreeFirstRow = 0;
inline int16_t TreeScrollX = 0;     // horizontal scroll of the tree frame
inline int16_t TreeDepthLimit = 1;  // deepest level in use, for the tree frame's width
inline int16_t TreeShownRowCount = 0;
// What UpdateTreeScrollBar asks of the frame's vertical bar; the tree window applies it.
struct TreeScrollBarState {
    bool shown = false;
    int minimum = 0;
    int maximum = 0;
    int largeChange = 5;
    int position = 0;
};
inline TreeScrollBarState TreeVScrollBar;

// Opens n's closed ancestors (n = 0: none), normalises the fold states, counts the shown lines
// and scrolls so that n's line is in view.
void UpdateTreeScrollBar(int visibleRows, int n);
// Lines row r takes in the tree frame: one, in the animation editor one per animated track.
int TreeLinesOfRow(int r);
