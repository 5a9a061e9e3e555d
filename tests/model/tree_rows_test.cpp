#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "desk/dialog_windows.h"
#include "desk/tree_scroll.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"

namespace {

class TreeRows : public ::testing::Test {
protected:
    void SetUp() override {
        DimSceneTables();
        ClearTreeRows();
        ObjectGroup = 1;
        TreeDropLink = false;
        Win4DialogId = 0;
        TreeFirstRow = 0;
    }

    // Appends objects as rows with the given depths (a valid depth-first list).
    void Build(const std::vector<int>& depths) {
        for (int d : depths) {
            ++ObjectCount;
            AppendTreeRow();
            const int r = ObjectCount;
            if (d > 0) {
                TreeRowState[r].depth = static_cast<int16_t>(d);
                // A first child may share its parent's key.
                if (d > TreeRowState[r - 1].depth) TreeRowState[r].key = TreeRowState[r - 1].key;
            }
        }
    }

    static void Show(int n, bool visible, bool selected) {
        ObjectVisible(ObjectGroup, n) = visible ? 1 : 0;
        ObjectSelected(ObjectGroup, n) = selected ? 1 : 0;
    }

    // Deletes object c the way the delete routine does for the rows.
    static void DeleteRowOf(int c) {
        RemoveTreeRow(TreeRowOfObject(c));
        --ObjectCount;
    }

    static std::vector<int> Keys() {
        std::vector<int> k;
        for (int r = 1; r <= ObjectCount; ++r) k.push_back(TreeRowState[r].key);
        return k;
    }
    static std::vector<int> Depths() {
        std::vector<int> d;
        for (int r = 1; r <= ObjectCount; ++r) d.push_back(TreeRowState[r].depth);
        return d;
    }
};

// Every invariant of the list; returns a description of the first one broken.
std::string BrokenInvariant() {
    std::set<int> seen;
    for (int r = 1; r <= ObjectCount; ++r) {
        const int o = TreeObjectAt[r];
        if (o < 1 || o > ObjectCount || !seen.insert(o).second) return "object column at row " + std::to_string(r);
    }
    if (ObjectCount >= 1 && TreeRowState[1].depth != 0) return "row 1 not top level";
    for (int r = 2; r <= ObjectCount; ++r) {
        const auto& a = TreeRowState[r - 1];
        const auto& b = TreeRowState[r];
        if (b.depth > a.depth + 1) return "depth jump at row " + std::to_string(r);
        if (b.key < a.key) return "key decreases at row " + std::to_string(r);
        const bool firstChild = b.depth == a.depth + 1;
        if (!firstChild && b.key <= a.key) return "key not larger at row " + std::to_string(r);
    }
    for (int r = 1; r <= ObjectCount; ++r)
        if (TreeRowState[r].key >= NextTreeOrderKey) return "NextTreeOrderKey not above key at " + std::to_string(r);
    for (int r = ObjectCount + 1; r <= ObjectCount + 2; ++r)
        if (TreeObjectAt[r] != 0 || TreeRowState[r].depth != 0) return "row past the end not cleared";
    // A subtree is its root and the run of deeper rows after it; a row's ancestors are
    // exactly the roots of the subtrees that hold it.
    for (int r = 1; r <= ObjectCount; ++r) {
        const int last = LastRowOfSubtree(r);
        for (int i = 1; i <= ObjectCount; ++i) {
            bool below = false;
            for (int a = i; a != 0; a = ParentRowOf(a))
                if (a == r) below = true;
            if (below != (i >= r && i <= last)) return "subtree of row " + std::to_string(r);
        }
    }
    return "";
}

TEST_F(TreeRows, SingleObjectIsItsOwnHierarchy) {
    Build({0});
    EXPECT_EQ(TreeRowState[1].key, 0);
    EXPECT_EQ(TreeRowOfObject(1), 1);
    EXPECT_EQ(TreeRowOfObject(0), 0);
    EXPECT_EQ(ParentObjectOf(1), 0);
    EXPECT_EQ(ParentRowOf(1), 0);
    EXPECT_EQ(RootRowOf(1), 1);
    EXPECT_EQ(LastRowOfSubtree(1), 1);
    EXPECT_EQ(LastRowOfHierarchy(1), 1);
    EXPECT_EQ(NextTreeOrderKey, 1);
}

TEST_F(TreeRows, QueriesOnANestedList) {
    // rows: 1 A, 2 B(child of A), 3 C(child of B), 4 D(child of A), 5 E, 6 F(child of E)
    Build({0, 1, 2, 1, 0, 1});
    EXPECT_EQ(ParentRowOf(3), 2);
    EXPECT_EQ(ParentRowOf(4), 1);
    EXPECT_EQ(ParentObjectOf(6), 5);
    EXPECT_EQ(RootRowOf(3), 1);
    EXPECT_EQ(RootRowOf(5), 5);
    EXPECT_EQ(LastRowOfSubtree(1), 4);
    EXPECT_EQ(LastRowOfSubtree(2), 3);
    EXPECT_EQ(LastRowOfSubtree(3), 3);
    EXPECT_EQ(LastRowOfSubtree(5), 6);  // runs to the end of the list
    EXPECT_EQ(LastRowOfHierarchy(2), 4);
    EXPECT_EQ(LastRowOfHierarchy(6), 6);
    EXPECT_EQ(BrokenInvariant(), "");
}

TEST_F(TreeRows, SelectionPassesDownThroughHiddenAncestorsOnly) {
    Build({0, 1, 2});  // grandparent 1, parent 2, child 3
    Show(1, true, true);
    Show(2, false, false);
    Show(3, true, false);
    EXPECT_TRUE(HasSelectedAncestor(3));
    EXPECT_EQ(TopSelectedAncestor(3), 1);
    Show(2, true, false);  // a shown, unselected parent cuts it off
    EXPECT_FALSE(HasSelectedAncestor(3));
    EXPECT_EQ(TopSelectedAncestor(3), 0);
    Show(2, true, true);
    EXPECT_EQ(TopSelectedAncestor(3), 1);  // the highest selected ancestor
    EXPECT_FALSE(HasSelectedAncestor(1));
}

TEST_F(TreeRows, HierarchyAndSubtreeVisibility) {
    Build({0, 1, 1, 0});
    for (int n = 1; n <= 4; ++n) Show(n, false, false);
    EXPECT_FALSE(HierarchyHasSelection(3));
    EXPECT_FALSE(SubtreeHasVisibleObject(1));
    Show(1, true, true);  // the root counts for its hierarchy
    EXPECT_TRUE(HierarchyHasSelection(3));
    EXPECT_FALSE(HierarchyHasSelection(4));
    Show(3, true, false);
    EXPECT_TRUE(SubtreeHasVisibleObject(1));
    EXPECT_FALSE(SubtreeHasVisibleObject(3));
}

TEST_F(TreeRows, RemovingAParentLiftsItsChildrenAndKeepsKeys) {
    Build({0, 0, 1, 1, 1, 0});
    const std::vector<int> keysBefore = Keys();
    DeleteRowOf(2);
    EXPECT_EQ(Depths(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(Keys(), (std::vector<int>{keysBefore[0], keysBefore[2], keysBefore[3], keysBefore[4], keysBefore[5]}));
    // The later objects are renumbered: old 3..6 are 2..5 in rows 2..5.
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(TreeObjectAt[r], r);
    EXPECT_EQ(BrokenInvariant(), "");
}

TEST_F(TreeRows, RemovingAnOnlyChildChangesNoKey) {
    Build({0, 1, 0});
    const std::vector<int> keysBefore = Keys();
    const int next = NextTreeOrderKey;
    DeleteRowOf(2);
    EXPECT_EQ(Keys(), (std::vector<int>{keysBefore[0], keysBefore[2]}));
    EXPECT_EQ(NextTreeOrderKey, next);
}

TEST_F(TreeRows, RemovingATopLevelLeafLowersLaterKeys) {
    Build({0, 0, 0, 1});
    const std::vector<int> keysBefore = Keys();
    const int next = NextTreeOrderKey;
    DeleteRowOf(2);
    EXPECT_EQ(Keys(), (std::vector<int>{keysBefore[0], keysBefore[2] - 1, keysBefore[3] - 1}));
    EXPECT_EQ(NextTreeOrderKey, next - 1);
    EXPECT_EQ(BrokenInvariant(), "");
}

TEST_F(TreeRows, RemoveDuringLinkDropKeepsObjectNumbersAndExtraRows) {
    Build({0, 0, 0});
    // A link drop has written a copy of row 1 after the list: four rows, three objects.
    TreeObjectAt[4] = 1;
    TreeRowState[4] = {1, TreeRowState[3].key, 0};
    TreeDropLink = true;
    RemoveTreeRow(1);
    TreeDropLink = false;
    EXPECT_EQ(TreeObjectAt[1], 2);
    EXPECT_EQ(TreeObjectAt[2], 3);
    EXPECT_EQ(TreeObjectAt[3], 1);  // the moved row survives
    EXPECT_EQ(TreeObjectAt[4], 0);
}

TEST_F(TreeRows, ScrollBarOpensClosedAncestorsAndScrollsToTheObject) {
    // 40 top-level rows, then a hierarchy whose deepest row is object 43.
    std::vector<int> depths(40, 0);
    depths.insert(depths.end(), {0, 1, 2});
    Build(depths);
    TreeRowState[41].fold = 2;
    TreeRowState[42].fold = 2;
    UpdateTreeScrollBar(10, 43);
    EXPECT_EQ(TreeRowState[41].fold, 1);
    EXPECT_EQ(TreeRowState[42].fold, 1);
    EXPECT_EQ(TreeShownRowCount, 43);
    EXPECT_TRUE(TreeVScrollBar.shown);
    // Object 43's line is 42, past the end of the scroll range (43 - 10 = 33).
    EXPECT_EQ(TreeFirstRow, 33);
    EXPECT_EQ(TreeVScrollBar.maximum, 5 + 33 - 1);

    UpdateTreeScrollBar(10, 20);
    EXPECT_EQ(TreeFirstRow, 19);
    TreeRowState[41].fold = 2;
    UpdateTreeScrollBar(50, 0);
    EXPECT_EQ(TreeShownRowCount, 41);  // the closed subtree is not counted
    EXPECT_FALSE(TreeVScrollBar.shown);
    EXPECT_EQ(TreeFirstRow, 0);
}

TEST_F(TreeRows, AnimationEditorCountsALinePerTrack) {
    Build({0, 0, 1});
    ObjectRecordTable[1].TrackCount = 3;
    ObjectRecordTable[3].TrackCount = 2;
    UpdateTreeScrollBar(28, 0);
    EXPECT_EQ(TreeShownRowCount, 3);
    Win4DialogId = 35;
    UpdateTreeScrollBar(28, 0);
    EXPECT_EQ(TreeShownRowCount, 3 + 1 + 2);
    TreeRowState[2].fold = 2;
    UpdateTreeScrollBar(28, 0);
    EXPECT_EQ(TreeShownRowCount, 3 + 1);
    Win4DialogId = 0;
}

TEST_F(TreeRows, FoldStatesAreNormalised) {
    Build({0, 1, 0, 0});
    TreeRowState[1].fold = 0;  // has a child: opens
    TreeRowState[3].fold = 2;  // no children: 0
    UpdateTreeScrollBar(28, 0);
    EXPECT_EQ(TreeRowState[1].fold, 1);
    EXPECT_EQ(TreeRowState[2].fold, 0);
    EXPECT_EQ(TreeRowState[3].fold, 0);
    TreeRowState[1].fold = 2;
    UpdateTreeScrollBar(28, 0);
    EXPECT_EQ(TreeRowState[1].fold, 2);  // kept
    OpenSubtree(1);
    EXPECT_EQ(TreeRowState[1].fold, 2);  // only rows inside the subtree open
}

TEST_F(TreeRows, DraggedRowsRemovalRenumbersTheCopyOnly) {
    Build({0, 1, 1, 0});
    for (int r = 1; r <= ObjectCount; ++r) {
        TreeDragRows[r] = TreeRowState[r];
        TreeDragObject[r] = TreeObjectAt[r];
    }
    const int next = NextTreeOrderKey;
    RemoveDraggedRows(1);  // the parent leaves the copy; its children move up a level
    EXPECT_EQ(TreeDragObject[1], 1);
    EXPECT_EQ(TreeDragObject[2], 2);
    EXPECT_EQ(TreeDragObject[3], 3);
    EXPECT_EQ(TreeDragRows[1].depth, 0);
    EXPECT_EQ(TreeDragRows[2].depth, 0);
    EXPECT_EQ(TreeDragObject[4], 0);
    EXPECT_EQ(NextTreeOrderKey, next);
    EXPECT_EQ(TreeObjectAt[1], 1);  // the list itself is untouched
    EXPECT_EQ(TreeRowState[2].depth, 1);
}

// A seeded random walk of appends, child appends, removals and folds keeps every invariant.
TEST_F(TreeRows, InvariantsHoldUnderRandomChanges) {
    for (unsigned seed : {1u, 7u, 42u}) {
        SetUp();
        std::mt19937 random(seed);
        for (int step = 0; step < 300; ++step) {
            const int action = static_cast<int>(random() % 10);
            if (action < 4 || ObjectCount == 0) {
                Build({0});
            } else if (action < 6) {
                // A child of the row above, as generators attach their parts.
                const int above = TreeRowState[ObjectCount].depth;
                Build({static_cast<int>(random() % (above + 2))});
            } else if (action < 9) {
                DeleteRowOf(1 + static_cast<int>(random() % ObjectCount));
            } else {
                const int r = 1 + static_cast<int>(random() % ObjectCount);
                if (random() % 2)
                    TreeRowState[r].fold = 2;
                else
                    OpenSubtree(r);
                UpdateTreeScrollBar(28, 1 + static_cast<int>(random() % ObjectCount));
            }
            const std::string broken = BrokenInvariant();
            ASSERT_EQ(broken, "") << "seed " << seed << " step " << step;
        }
    }
}

}  // namespace
