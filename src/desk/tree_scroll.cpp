/*
 * Works in three steps whose order matters: n's closed ancestors are opened, the fold states are
 * brought in line with the row depths, and then the lines are counted with closed subtrees left
 * out. That count and n's line decide the bar's range and the first line shown.
 */
#include "desk/tree_scroll.h"

#include <algorithm>

#include "desk/dialog_windows.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"

namespace {

constexpr int AnimationEditorDialogId = 35;

int Depth(int r) { return TreeRowState[r].depth; }

}  // namespace

int TreeLinesOfRow(int r) {
    if (Win4DialogId != AnimationEditorDialogId) return 1;
    const int o = TreeObjectAt[r];
    return std::max<int>(ObjectRecordTable[o].TrackCount, 1);
}

void UpdateTreeScrollBar(int visibleRows, int n) {
    // Open n's ancestors so that n is shown.
    if (n != 0) {
        for (int a = ParentObjectOf(n); a != 0; a = ParentObjectOf(a)) {
            TreeRowRecord& row = TreeRowState[TreeRowOfObject(a)];
            if (row.fold == 2) row.fold = 1;
        }
    }
    // A row without children has fold state 0; one that gained children opens.
    for (int r = 1; r <= ObjectCount; ++r) {
        const bool hasChildren = r < ObjectCount && Depth(r + 1) > Depth(r);
        TreeRowRecord& row = TreeRowState[r];
        if (!hasChildren)
            row.fold = 0;
        else if (row.fold == 0)
            row.fold = 1;
    }
    // Count the shown lines and note n's line.
    int count = 0;
    int linesBeforeN = 0;
    for (int r = 1; r <= ObjectCount;) {
        if (n != 0 && TreeObjectAt[r] == n) linesBeforeN = count;
        count += TreeLinesOfRow(r);
        // A closed row counts its own lines, then the walk jumps past its whole subtree.
        r = TreeRowState[r].fold == 2 ? LastRowOfSubtree(r) + 1 : r + 1;
    }
    TreeShownRowCount = static_cast<int16_t>(std::min(count, 32767));

    TreeScrollBarState& bar = TreeVScrollBar;
    if (count <= visibleRows) {
        bar.shown = false;
        TreeFirstRow = 0;
        return;
    }
    const int span = count - visibleRows;
    bar.shown = true;
    bar.minimum = 0;
    // A bar stops at maximum - largeChange + 1: 40 lines in a frame of 28 give span 12, maximum 5
    // + 12 - 1 = 16 and last position 12.
    bar.maximum = bar.largeChange + span - 1;
    const int first = n != 0 ? linesBeforeN : TreeFirstRow;
    TreeFirstRow = static_cast<int16_t>(std::clamp(first, 0, span));
    bar.position = TreeFirstRow;
}
