/*
 * Answers tree questions by scanning row depths: a parent is the nearest shallower row above, and
 * a subtree is the run of deeper rows below. Object numbers are first turned into rows, and the
 * walks then work on rows alone. Appending and removing also keep the chain keys, NextTreeOrderKey
 * and the object numbers in step. ObjectCount is read here but not changed, so an append must come
 * after the count has grown and a removal before it falls.
 */
#include "model/tree_rows.h"

#include <algorithm>

#include "model/scene_tables.h"

namespace {

int Depth(int r) { return TreeRowState[r].depth; }

bool Visible(int n) { return ObjectVisible(ObjectGroup, n) == 1; }
bool Selected(int n) { return ObjectSelected(ObjectGroup, n) == 1; }

// Rows in use. During a link drop the list holds the dragged rows twice for a moment, so
// the rows past ObjectCount that still show an object count too.
int RowsInUse() {
    int last = ObjectCount;
    // The bound keeps last + 1 inside the list, which has TreeRowCapacity + 1 entries.
    if (TreeDropLink)
        while (last < TreeRowCapacity && TreeObjectAt[last + 1] != 0) ++last;
    return last;
}

// Steps shared by the removal from the list and from its working copy: the depth and key
// fix-up, closing the gap and clearing the freed last row. `last` is the last row in use.
// Returns whether the keys after r were lowered.
bool RemoveRowFrom(std::vector<TreeRowRecord>& rows, std::vector<int16_t>& objects, int r, int last) {
    const int d = rows[r].depth;
    auto depthAt = [&](int i) { return i >= 0 && i < static_cast<int>(rows.size()) ? rows[i].depth : 0; };
    bool keysLowered = false;
    // Removing a parent's only child, itself childless, leaves the keys alone, and so does lifting
    // children into the gap. Removing another leaf lowers each later key by one.
    const bool onlyChildLeaf = d > 0 && depthAt(r - 1) == d - 1 && depthAt(r + 1) < d;
    if (!onlyChildLeaf) {
        // With depths 0 1 2 1 and row 2 removed, row 3 rises to depth 1, row 4 ends the loop, and
        // 0 1 1 remains.
        if (r + 1 <= last && depthAt(r + 1) > d) {
            // The children take r's place below r's parent.
            for (int i = r + 1; i <= last && rows[i].depth > d; ++i) rows[i].depth -= 1;
        } else {
            for (int i = r + 1; i <= last; ++i) rows[i].key -= 1;
            keysLowered = true;
        }
    }
    for (int i = r; i < last; ++i) {
        rows[i] = rows[i + 1];
        objects[i] = objects[i + 1];
    }
    rows[last] = TreeRowRecord{};
    objects[last] = 0;
    return keysLowered;
}

}  // namespace

int TreeRowOfObject(int n) {
    if (n == 0) return 0;
    const int last = RowsInUse();
    for (int r = 1; r <= last; ++r)
        if (TreeObjectAt[r] == n) return r;
    return 0;  // an object without a row: a consistent list never has one
}

// Returns 0 for a top-level row. With depths 0 1 2 1, row 4 passes rows 3 and 2, which are not
// shallower, and finds row 1.
int ParentRowOf(int r) {
    if (r <= 0) return 0;
    const int d = Depth(r);
    if (d <= 0) return 0;
    for (int i = r - 1; i >= 1; --i)
        if (Depth(i) < d) return i;
    return 0;
}

int ParentObjectOf(int n) {
    const int row = ParentRowOf(TreeRowOfObject(n));
    return row == 0 ? 0 : TreeObjectAt[row];
}

int RootRowOf(int r) {
    if (r <= 0) return 0;
    int i = r;
    while (i > 1 && Depth(i) != 0) --i;
    return i;
}

// r may be any row of the hierarchy, not just its root.
int LastRowOfHierarchy(int r) {
    if (r >= ObjectCount) return r;
    for (int i = r + 1; i <= ObjectCount; ++i)
        if (Depth(i) == 0) return i - 1;
    return ObjectCount;
}

int LastRowOfSubtree(int r) {
    if (r <= 0) return r;
    const int d = Depth(r);
    int i = r;
    while (i + 1 <= ObjectCount && Depth(i + 1) > d) ++i;
    return i;
}

// Climbs through hidden ancestors; the first visible unselected one ends the search.
bool HasSelectedAncestor(int n) {
    int row = ParentRowOf(TreeRowOfObject(n));
    while (row != 0) {
        const int a = TreeObjectAt[row];
        if (Selected(a)) return true;
        if (Visible(a)) return false;
        row = ParentRowOf(row);
    }
    return false;
}

// Climbs on past a selected ancestor, unlike HasSelectedAncestor. If the ancestors going up are
// selected, hidden, selected, visible unselected, the third is returned; 0 means none.
int TopSelectedAncestor(int n) {
    int top = 0;
    int row = ParentRowOf(TreeRowOfObject(n));
    while (row != 0) {
        const int a = TreeObjectAt[row];
        if (Selected(a))
            top = a;
        else if (Visible(a))
            break;
        row = ParentRowOf(row);
    }
    return top;
}

bool HierarchyHasSelection(int n) {
    const int row = TreeRowOfObject(n);
    if (row == 0) return false;
    const int root = RootRowOf(row);
    for (int i = root; i <= ObjectCount; ++i) {
        // The root has depth 0 itself, so only a later row of that depth ends the hierarchy.
        if (i > root && Depth(i) == 0) break;
        const int o = TreeObjectAt[i];
        if (Visible(o) && Selected(o)) return true;
    }
    return false;
}

bool SubtreeHasVisibleObject(int r) {
    if (r <= 0) return false;
    const int d = Depth(r);
    for (int i = r + 1; i <= ObjectCount && Depth(i) > d; ++i)
        if (Visible(TreeObjectAt[i])) return true;
    return false;
}

// The new object's number is also its row, and it starts as a childless top-level row with the key
// after its predecessor's.
void AppendTreeRow() {
    const int n = ObjectCount;
    if (n <= 0 || n > TreeRowCapacity) return;
    TreeObjectAt[n] = static_cast<int16_t>(n);
    TreeRowState[n].depth = 0;
    TreeRowState[n].key = n == 1 ? 0 : TreeRowState[n - 1].key + 1;
    TreeRowState[n].fold = 0;
    NextTreeOrderKey += 1;
}

void RemoveTreeRow(int r) {
    const int last = RowsInUse();
    if (r < 1 || r > last) return;
    // Read before the gap closes, because row r then holds another object.
    const int c = TreeObjectAt[r];
    if (RemoveRowFrom(TreeRowState, TreeObjectAt, r, last)) NextTreeOrderKey -= 1;
    // Closes the gap in the object numbers: 3 1 2 without object 1 becomes 2 1.
    if (!TreeDropLink)
        for (int i = 1; i < last; ++i)
            if (TreeObjectAt[i] > c) TreeObjectAt[i] -= 1;
}

void RemoveTreeRowsOfObjects(const std::vector<std::uint8_t>& doomed) {
    int last = RowsInUse();
    // Going down keeps the lower numbers valid as indexes into doomed while the higher ones are
    // renumbered. A doomed shorter than the object list is accepted.
    for (int n = std::min<int>(ObjectCount, static_cast<int>(doomed.size()) - 1); n >= 1; --n) {
        if (!doomed[n]) continue;
        int r = 1;
        while (r <= last && TreeObjectAt[r] != n) ++r;
        if (r <= last) {
            if (RemoveRowFrom(TreeRowState, TreeObjectAt, r, last)) NextTreeOrderKey -= 1;
            if (!TreeDropLink)
                for (int i = 1; i < last; ++i)
                    if (TreeObjectAt[i] > n) TreeObjectAt[i] -= 1;
        }
        --last;  // the object count falls with each deletion, row or not
    }
}

void RemoveDraggedRows(int r) {
    const int last = std::min(ObjectCount, TreeDragRowCapacity);
    if (r < 1 || r > last) return;
    const int c = TreeDragObject[r];
    // The result is dropped because NextTreeOrderKey follows the real list, not this copy.
    RemoveRowFrom(TreeDragRows, TreeDragObject, r, last);
    for (int i = 1; i < last; ++i)
        if (TreeDragObject[i] > c) TreeDragObject[i] -= 1;
}

// Row r keeps its own fold state, and childless rows stay 0.
void OpenSubtree(int r) {
    const int end = LastRowOfSubtree(r);
    for (int i = r + 1; i <= end; ++i)
        if (TreeRowState[i].fold == 2) TreeRowState[i].fold = 1;
}

// Filling keeps the vector sizes, which the row indexing relies on.
void ClearTreeRows() {
    std::fill(TreeObjectAt.begin(), TreeObjectAt.end(), 0);
    std::fill(TreeRowState.begin(), TreeRowState.end(), TreeRowRecord{});
    std::fill(TreeDragObject.begin(), TreeDragObject.end(), 0);
    std::fill(TreeDragRows.begin(), TreeDragRows.end(), TreeRowRecord{});
    NextTreeOrderKey = 0;
}
