#pragma once
// Small made-up hierarchies for the tree's click and drag tests, the checker of the rows'
// invariants, and a tree-window host: Win_4 owned by the object tree window with the frame,
// its bars and bitmap, clicked and dragged through the headless host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desk/desk_state.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/main_window.h"
#include "desk/tree_frame.h"
#include "desk/tree_scroll.h"
#include "model/object_columns.h"
#include "model/object_naming.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/host/headless.h"
#include "platform/sys/clock.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "shell/dialog_window_events.h"
#include "shell/tree_drawing.h"
#include "ui/control_tables.h"
#include "ui/labels.h"
#include "ui/messages.h"

namespace tree_test {

// Every invariant of the rows: each object once, row 1 top level, no row more than one deeper
// than the row above, keys never decreasing and growing at every row that is not the first
// child of the row above, fold state 0 exactly for rows without children. Empty when they hold.
inline std::string RowInvariantFault() {
    const int n = ObjectCount;
    std::vector<int> seen(static_cast<std::size_t>(n) + 1, 0);
    for (int r = 1; r <= n; ++r) {
        const int o = TreeObjectAt[static_cast<std::size_t>(r)];
        if (o < 1 || o > n) return "row " + std::to_string(r) + " shows object " + std::to_string(o);
        if (seen[static_cast<std::size_t>(o)]++) return "object " + std::to_string(o) + " twice";
    }
    if (n >= 1 && TreeRowState[1].depth != 0) return "row 1 is not top level";
    for (int r = 2; r <= n; ++r) {
        const TreeRowRecord& a = TreeRowState[static_cast<std::size_t>(r - 1)];
        const TreeRowRecord& b = TreeRowState[static_cast<std::size_t>(r)];
        if (b.depth < 0 || b.depth > a.depth + 1) return "row " + std::to_string(r) + " too deep";
        const bool firstChild = b.depth == a.depth + 1;
        if (b.key < a.key || (!firstChild && b.key == a.key))
            return "key of row " + std::to_string(r) + " does not grow";
    }
    for (int r = 1; r <= n; ++r) {
        const bool children = r < n && TreeRowState[static_cast<std::size_t>(r + 1)].depth >
                                           TreeRowState[static_cast<std::size_t>(r)].depth;
        if ((TreeRowState[static_cast<std::size_t>(r)].fold == 0) == children)
            return "fold state of row " + std::to_string(r);
    }
    for (int r = n + 1; r <= n + 3 && r <= TreeRowCapacity; ++r)
        if (TreeObjectAt[static_cast<std::size_t>(r)] != 0) return "row " + std::to_string(r) + " left over";
    return "";
}

// Object numbers of each object's subtree in row order, by object.
inline std::vector<std::vector<int>> Subtrees() {
    std::vector<std::vector<int>> out(static_cast<std::size_t>(ObjectCount) + 1);
    for (int r = 1; r <= ObjectCount; ++r)
        for (int j = r; j <= LastRowOfSubtree(r); ++j)
            out[static_cast<std::size_t>(TreeObjectAt[static_cast<std::size_t>(r)])].push_back(
                TreeObjectAt[static_cast<std::size_t>(j)]);
    return out;
}

// Objects at the depths given, named "A", "B", ..., visible meshes in group 1, with canonical keys
// and fold states (open rows).
inline void MakeRows(const std::vector<int>& depths) {
    ClearTreeRows();
    ObjectCount = 0;
    for (int d : depths) {
        ++ObjectCount;
        AppendTreeRow();
        const int o = ObjectCount;
        TreeRowState[static_cast<std::size_t>(o)].depth = static_cast<std::int16_t>(d);
        ObjectName[o] = std::string(1, static_cast<char>('A' + (o - 1) % 26)) + (o > 26 ? std::to_string(o) : "");
        ObjectKind[o] = KindMesh;
        LightKind[o] = 0;
        ObjectRecordTable[o] = {};
        ObjectFirstPoint[o] = 1;  // no points
        ObjectLastPoint[o] = 0;
        ObjectFirstFacet[o] = 1;  // no facets
        ObjectLastFacet[o] = 0;
        for (int g = 1; g <= 8; ++g) {
            ObjectVisible(g, o) = 1;
            ObjectSelected(g, o) = 0;
        }
    }
    // Canonical keys: the key grows at every row that is not deeper than the row above.
    for (int r = 2; r <= ObjectCount; ++r) {
        auto& row = TreeRowState[static_cast<std::size_t>(r)];
        const auto& above = TreeRowState[static_cast<std::size_t>(r - 1)];
        row.key = row.depth > above.depth ? above.key : above.key + 1;
    }
    NextTreeOrderKey = ObjectCount ? TreeRowState[static_cast<std::size_t>(ObjectCount)].key + 1 : 0;
    UpdateTreeScrollBar(TreeVisibleRows, 0);
}

// Depth of each row, in row order, and the object of each row.
inline std::vector<int> Depths() {
    std::vector<int> d;
    for (int r = 1; r <= ObjectCount; ++r) d.push_back(TreeRowState[static_cast<std::size_t>(r)].depth);
    return d;
}
inline std::vector<int> Objects() {
    std::vector<int> d;
    for (int r = 1; r <= ObjectCount; ++r) d.push_back(TreeObjectAt[static_cast<std::size_t>(r)]);
    return d;
}

// Win_4 owned by the tree window, with the frame at (10, 10) of 400 x 400 showing 20 lines.
class TreeHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<plat::HeadlessHost>(1280, 1024);
        plat::SetTestClock(true);
        DimSceneTables();
        DimObjectColumns();
        ClearTreeRows();
        InitControlTables();
        InstallLabelProcedures();
        ObjectCount = 0;
        ObjectGroup = 1;
        for (int g = 0; g <= 8; ++g) CurrentObject[g] = 0;
        CharWidth = 9;
        CharHeight = 15;
        TreeFirstRow = TreeScrollX = 0;
        TreeRectDragActive = 0;
        QueuedMessageCount = 0;
        DialogPosition.Dim(56, 1);  // no remembered window positions
        for (int k = 0; k <= 56; ++k) DialogPosition(k, 0) = -1111;
        MakeMainWindowDcs();
        plat::WindowParams p;
        p.style = plat::kStyleDialog;
        p.rect = {50, 50, 650, 550};
        OpenSharedDialogWindow(4, p);
        Win4DialogId = OwnerTreeWindow;
        Win8DialogId = 0;
        CreateTreeFrame(DialogWindowHandle, 10, 10, 420, 420);
        TreeVisibleRows = 20;
        host_->RunUntilIdle();
    }
    void TearDown() override {
        DestroyTreeFrame();
        CloseSharedDialogWindow(4);
        host_.reset();
        plat::SetTestClock(false);
    }
    void Rows(const std::vector<int>& depths) {
        MakeRows(depths);
        Redraw();
    }
    void Redraw() {
        UpdateTreeScrollBar(TreeVisibleRows, 0);
        MeasureTreeWidth();
        DrawObjectTree();
    }
    // Screen point of frame pixel (x, y).
    plat::Point Screen(int x, int y) const { return plat::ClientToScreen(TreeFrameWindow, {x, y}); }
    // The middle of the name of the line showing object o, in frame pixels.
    plat::Point NameOf(int o) const {
        for (int s = 0; s <= TreeLastScreenRow; ++s) {
            const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
            if (e[TreeColObject] == o) return {(e[TreeColName] + e[TreeColNameEnd]) / 2, e[TreeColTop] + CharHeight / 2};
        }
        ADD_FAILURE() << "object " << o << " not drawn";
        return {0, 0};
    }
    plat::Point FoldOf(int o) const {
        for (int s = 0; s <= TreeLastScreenRow; ++s) {
            const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
            if (e[TreeColObject] == o) return {(e[TreeColFold] + e[TreeColIcon]) / 2, e[TreeColTop] + CharHeight / 2};
        }
        ADD_FAILURE() << "object " << o << " not drawn";
        return {0, 0};
    }
    // Beside the name of o's line (on the row, away from its icon and name).
    plat::Point BesideNameOf(int o) const {
        for (int s = 0; s <= TreeLastScreenRow; ++s) {
            const auto& e = TreeScreenRow[static_cast<std::size_t>(s)];
            if (e[TreeColObject] == o) return {e[TreeColNameEnd] + 30, e[TreeColTop] + CharHeight / 2};
        }
        ADD_FAILURE() << "object " << o << " not drawn";
        return {0, 0};
    }
    // A click in the frame with the modifiers held (plat::kShiftBit, kCtrlBit).
    void Click(plat::Point at, int button = 1, int modifiers = 0) {
        const plat::Point s = Screen(at.x, at.y);
        plat::AdvanceTestClock(1000);  // not a double click with the last press
        if (modifiers & plat::kShiftBit) host_->KeyDown(plat::vk::Shift);
        if (modifiers & plat::kCtrlBit) host_->KeyDown(plat::vk::Control);
        host_->Click(s.x, s.y, button);
        if (modifiers & plat::kCtrlBit) host_->KeyUp(plat::vk::Control);
        if (modifiers & plat::kShiftBit) host_->KeyUp(plat::vk::Shift);
        host_->RunUntilIdle();
    }
    void Drag(plat::Point from, plat::Point to, int steps = 4) {
        const plat::Point a = Screen(from.x, from.y), b = Screen(to.x, to.y);
        plat::AdvanceTestClock(1000);
        host_->Drag(a.x, a.y, b.x, b.y, steps);
        host_->RunUntilIdle();
    }
    bool Visible(int o) const { return ObjectVisible(1, o) == 1; }
    bool Selected(int o) const { return ObjectSelected(1, o) == 1; }
    std::unique_ptr<plat::HeadlessHost> host_;
};

}  // namespace tree_test
