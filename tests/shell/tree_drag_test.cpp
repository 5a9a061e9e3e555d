// Dragging in the tree: linking, unlinking and moving hierarchies keep the rows' invariants and
// every moved subtree; the drops the user makes with the mouse; the feedback leaves no trace;
// the selection rectangle and its menu.
#include <algorithm>
#include <random>

#include "model/call_record.h"
#include "platform/ui/keys.h"
#include "platform/ui/menu.h"
#include "shell/tree_clicks.h"
#include "shell/tree_drag.h"
#include "shell/tree_window.h"
#include "tree_fixture.h"

namespace tree_test {
namespace {

std::vector<int> Ancestors(int o) {
    std::vector<int> a;
    for (int p = ParentObjectOf(o); p != 0; p = ParentObjectOf(p)) a.push_back(p);
    return a;
}

// Drops the row of object s as the release after a drag does: link onto t's name (t != 0),
// unlink (t = 0, insertAfter < 0), or insert after row insertAfter.
void Drop(int s, int t, int insertAfter) {
    const int r = TreeRowOfObject(s);
    TreeDragRow = r;
    TreeDragDepth = TreeRowState[static_cast<std::size_t>(r)].depth;
    TreeDragKey = TreeRowState[static_cast<std::size_t>(r)].key;
    TreeDropLink = insertAfter < 0;
    TreeDropOnName = t != 0;
    TreeDropRow = t != 0 ? TreeRowOfObject(t) : r;
    TreeDropInsert = insertAfter >= 0;
    TreeInsertRow = insertAfter;
    DropDraggedRow();
    TreeDropLink = false;
    TreeDropInsert = 0;
}

// A few hundred seeded drops on random trees: after each, every invariant holds, the dragged
// object keeps its subtree, every object outside the changed ancestor lines keeps its own, and
// the drop did what its kind promises.
TEST(TreeDropProperty, RandomLinksUnlinksAndInsertsKeepTheInvariants) {
    DimSceneTables();
    DimObjectColumns();
    ObjectGroup = 1;
    Win4DialogId = OwnerTreeWindow;
    std::mt19937 rng(1234);
    int links = 0, unlinks = 0, inserts = 0;
    for (int tree = 0; tree < 25; ++tree) {
        const int n = 4 + static_cast<int>(rng() % 12);
        std::vector<int> depths{0};
        for (int i = 1; i < n; ++i) depths.push_back(static_cast<int>(rng() % static_cast<unsigned>(depths.back() + 2)));
        MakeRows(depths);
        ASSERT_EQ(RowInvariantFault(), "") << "tree " << tree;
        for (int step = 0; step < 12; ++step) {
            const auto before = Subtrees();
            const int s = 1 + static_cast<int>(rng() % static_cast<unsigned>(ObjectCount));
            const int rs = TreeRowOfObject(s);
            const int kind = static_cast<int>(rng() % 3);
            std::vector<int> touched = Ancestors(s);
            int t = 0;
            if (kind == 0) {
                t = 1 + static_cast<int>(rng() % static_cast<unsigned>(ObjectCount));
                const int rt = TreeRowOfObject(t);
                if (rt >= rs && rt <= LastRowOfSubtree(rs)) continue;  // onto itself: covered below
                touched.push_back(t);
                for (int a : Ancestors(t)) touched.push_back(a);
                Drop(s, t, -1);
                ++links;
                EXPECT_EQ(ParentObjectOf(s), t);
                EXPECT_EQ(LastRowOfSubtree(TreeRowOfObject(t)), TreeRowOfObject(s) + static_cast<int>(before[static_cast<std::size_t>(s)].size()) - 1)
                    << "the block follows the target's last descendant";
            } else if (kind == 1) {
                if (TreeRowState[static_cast<std::size_t>(rs)].depth == 0) continue;
                Drop(s, 0, -1);
                ++unlinks;
                EXPECT_EQ(ParentObjectOf(s), 0);
                EXPECT_EQ(LastRowOfHierarchy(TreeRowOfObject(s)), ObjectCount) << "a new hierarchy at the end";
            } else {
                if (TreeRowState[static_cast<std::size_t>(rs)].depth != 0) continue;
                std::vector<int> gaps;
                for (int T = 0; T <= ObjectCount; ++T) {
                    const bool gap = T == ObjectCount || TreeRowState[static_cast<std::size_t>(T + 1)].depth == 0;
                    const bool inPlace = T == rs - 1 || T == LastRowOfHierarchy(rs) || (rs == ObjectCount && T == ObjectCount);
                    if (gap && !inPlace && !(T >= rs && T <= LastRowOfHierarchy(rs))) gaps.push_back(T);
                }
                if (gaps.empty()) continue;
                const int T = gaps[rng() % gaps.size()];
                const int after = T >= 1 ? TreeObjectAt[static_cast<std::size_t>(T)] : 0;
                Drop(s, 0, T);
                ++inserts;
                const int now = TreeRowOfObject(s);
                EXPECT_EQ(TreeRowState[static_cast<std::size_t>(now)].depth, 0);
                if (after == 0)
                    EXPECT_EQ(now, 1);
                else
                    EXPECT_EQ(LastRowOfHierarchy(TreeRowOfObject(after)) + 1, now) << "right after the hierarchy above the gap";
            }
            ASSERT_EQ(RowInvariantFault(), "") << "tree " << tree << " step " << step << " kind " << kind;
            const auto after = Subtrees();
            for (int a : Ancestors(s)) touched.push_back(a);
            EXPECT_EQ(after[static_cast<std::size_t>(s)], before[static_cast<std::size_t>(s)]);
            for (int o = 1; o <= ObjectCount; ++o) {
                if (std::find(touched.begin(), touched.end(), o) != touched.end()) continue;
                EXPECT_EQ(after[static_cast<std::size_t>(o)], before[static_cast<std::size_t>(o)]) << "object " << o;
            }
            int largest = 0;
            for (int r = 1; r <= ObjectCount; ++r) largest = std::max<int>(largest, TreeRowState[static_cast<std::size_t>(r)].key);
            EXPECT_GT(NextTreeOrderKey, largest);
        }
    }
    EXPECT_GT(links, 60);
    EXPECT_GT(unlinks, 20);
    EXPECT_GT(inserts, 20);
    Win4DialogId = 0;
}

using TreeDrag = TreeHostTest;

// The drops of the mouse, each on a small fixture: the rows' depths and objects afterwards.
TEST_F(TreeDrag, DropsLinkUnlinkAndMoveAsTheUserDragged) {
    enum Where { OnName, BesideName, BelowLine };
    struct Case {
        const char* name;
        std::vector<int> depths;
        int dragged, target;
        Where where;
        std::vector<int> objects, resultDepths;
    } cases[] = {
        {"a top-level mesh onto a leaf becomes its only child", {0, 0, 0}, 3, 1, OnName, {1, 3, 2}, {0, 1, 0}},
        {"onto a row with children it follows the last descendant", {0, 1, 1, 0}, 4, 1, OnName, {1, 2, 3, 4}, {0, 1, 1, 1}},
        {"a child dropped beside a name becomes a hierarchy at the end", {0, 1, 2, 0}, 2, 4, BesideName, {1, 4, 2, 3},
         {0, 0, 0, 1}},
        {"a top-level row dropped beside a name changes nothing", {0, 1, 0}, 1, 3, BesideName, {1, 2, 3}, {0, 1, 0}},
        {"a child released below the last line drops nothing", {0, 1, 0}, 2, 3, BelowLine, {1, 2, 3}, {0, 1, 0}},
        {"a hierarchy dropped between two others moves there whole", {0, 1, 0, 0, 1}, 4, 2, BelowLine, {1, 2, 4, 5, 3},
         {0, 1, 0, 1, 0}},
        {"a row onto its own child changes nothing", {0, 1}, 1, 2, OnName, {1, 2}, {0, 1}},
    };
    for (const Case& c : cases) {
        Rows(c.depths);
        const int leafKey = TreeRowState[1].key;
        plat::Point to = c.where == OnName ? NameOf(c.target) : BesideNameOf(c.target);
        if (c.where == BelowLine) {
            // The lower edge of the target's line: the gap below it.
            to = NameOf(c.target);
            to.y += CharHeight / 2 - 1;
            if (c.target == ObjectCount) to.y += 60;
        }
        Drag(NameOf(c.dragged), to);
        EXPECT_EQ(Objects(), c.objects) << c.name;
        EXPECT_EQ(Depths(), c.resultDepths) << c.name;
        EXPECT_EQ(RowInvariantFault(), "") << c.name;
        if (c.objects == std::vector<int>{1, 3, 2}) {
            EXPECT_EQ(TreeRowState[2].key, leafKey) << "shares its parent's key";
        }
    }
}

// A bone goes only below a mesh or a patch surface; on a mesh it is linked and the bones are
// bound again, on a sphere message 278 and nothing changes.
TEST_F(TreeDrag, BoneLinksOnlyBelowAMesh) {
    Rows({0, 0, 0});
    ObjectKind[1] = KindSphere;
    ObjectRecordTable[3].BoneKind = 1;
    Redraw();
    StandInCalls.clear();
    Drag(NameOf(3), NameOf(1));
    EXPECT_EQ(Depths(), (std::vector<int>{0, 0, 0}));
    ASSERT_EQ(QueuedMessageCount, 1);
    EXPECT_EQ(QueuedMessage[1], MessageSectionText(278, 1) + "|");
    QueuedMessageCount = 0;
    Drag(NameOf(3), NameOf(2));
    EXPECT_EQ(Objects(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Depths(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(ObjectRecordTable[3].SkinObject, 2) << "the bone is bound to its new owner";
    EXPECT_EQ(ObjectRecordTable[2].CarriesBones, 1);
    EXPECT_EQ(QueuedMessageCount, 0);
}

// Linking below a selected target selects the moved objects that are shown, in each group where
// the target is selected.
TEST_F(TreeDrag, LinkBelowASelectedTargetPassesTheSelectionDown) {
    Rows({0, 0, 1});
    ObjectSelected(1, 1) = 1;
    ObjectSelected(3, 1) = 1;
    ObjectVisible(3, 3) = 0;
    Redraw();
    Drag(NameOf(2), NameOf(1));
    EXPECT_EQ(Depths(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(Selected(2));
    EXPECT_TRUE(Selected(3));
    EXPECT_EQ(ObjectSelected(3, 2), 1);
    EXPECT_EQ(ObjectSelected(3, 3), 0) << "hidden in group 3";
    EXPECT_EQ(ObjectSelected(2, 2), 0) << "the target is not selected in group 2";
}

// Moving less than 3 pixels from the press is a click (a left click hides), not a drag.
TEST_F(TreeDrag, AMoveWithinTwoPixelsIsAClick) {
    Rows({0, 0});
    const plat::Point a = NameOf(2);
    Drag(a, {a.x + 2, a.y - 2});
    EXPECT_EQ(Depths(), (std::vector<int>{0, 0}));
    EXPECT_FALSE(Visible(2)) << "the release acted as a click";
    EXPECT_TRUE(Visible(1));
}

// While the row is dragged its name and tag are drawn on the frame; at the end every pixel is
// back as it was.
TEST_F(TreeDrag, FeedbackLeavesNoTrace) {
    Rows({0, 1, 0, 0});
    auto frame = [] {
        std::vector<std::uint32_t> px;
        for (int y = 0; y < TreeFrameHeight; ++y)
            for (int x = 0; x < TreeFrameWidth; ++x) px.push_back(plat::GetWindowPixel(TreeFrameWindow, x, y));
        return px;
    };
    const auto before = frame();
    const plat::Point a = Screen(NameOf(2).x, NameOf(2).y);
    const plat::Point b = Screen(NameOf(3).x + 20, TreeScreenRow[3][TreeColTop] + CharHeight + 40);
    bool changedDuring = false;
    host_->SetIdleHandler([&] {
        if (!changedDuring && TreeDragLoopRunning) {
            changedDuring = frame() != before;
            host_->MouseUp(1, b.x, b.y);
        }
    });
    host_->MouseDown(1, a.x, a.y);
    host_->MouseMove(a.x + 10, a.y + 10);
    host_->MouseMove(b.x, b.y);
    host_->RunUntilIdle();
    host_->SetIdleHandler(nullptr);
    EXPECT_TRUE(changedDuring);
    EXPECT_EQ(Depths(), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_TRUE(frame() == before);
}

// The rectangle over a closed row marks its hidden descendants too; "select with the subtrees"
// (282) selects them all, and the menu's other entries act on the marked rows only.
TEST_F(TreeDrag, RectangleMarksClosedRowsWithTheirSubtreeAndItsMenuActs) {
    Rows({0, 1, 2, 0, 0});
    TreeRowState[1].fold = 2;
    Redraw();
    auto rectangleThen = [this](int item, int lastObject) {
        host_->SetIdleHandler([this, item] {
            if (plat::OpenPopupMenu() == 0) return;
            const plat::Rect r = plat::PopupItemScreenRect(item);
            host_->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        });
        const plat::Point last = NameOf(lastObject);
        Drag({TreeFrameWidth - 20, 3}, {last.x, last.y});
        host_->SetIdleHandler(nullptr);
        host_->RunUntilIdle();
    };
    rectangleThen(2, 4);  // 282 over rows A (closed, with B and C) and D
    for (int o : {1, 2, 3, 4}) EXPECT_TRUE(Selected(o)) << o;
    EXPECT_FALSE(Selected(5));
    EXPECT_EQ(CurrentObject[1], 1);
    EXPECT_EQ(TreeRectDragActive, 0);
    rectangleThen(1, 1);  // 281 hides A and its hidden subtree
    for (int o : {1, 2, 3}) EXPECT_FALSE(Visible(o)) << o;
    EXPECT_TRUE(Visible(4));
    EXPECT_EQ(CurrentObject[1], 4);
    EXPECT_EQ(RowInvariantFault(), "");
}

}  // namespace
}  // namespace tree_test
