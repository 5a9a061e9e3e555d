/*
 * Sorts the tree rows of a scene just read and rebuilds the camera's axis matrices. Two stable
 * sorts, by key and then by depth within a key, swap rows in TreeObjectAt and TreeRowState
 * together. Outside the undo form the sorted depths then give new keys and fold states.
 */
#include "project/tree_order.h"

#include <numbers>
#include <utility>

#include "desk/tool_mode.h"
#include "model/matrix.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "project/line_layer.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"

namespace {

// Both tables share the row index, so they must be swapped together or rows would point at other
// objects.
void SwapRows(int a, int b) {
    std::swap(TreeObjectAt[a], TreeObjectAt[b]);
    std::swap(TreeRowState[a], TreeRowState[b]);
}

// A stable bubble sort of rows 1..n: `before(a, b)` says row b must come before row a.
// Each pass ends where the previous one last swapped.
template <class Before>
void BubbleRows(int n, Before before) {
    int end = n;
    while (end > 1) {
        int lastSwap = 0;
        for (int i = 1; i < end; ++i) {
            if (before(TreeRowState[i], TreeRowState[i + 1])) {
                SwapRows(i, i + 1);
                lastSwap = i;
            }
        }
        end = lastSwap;
    }
}

}  // namespace

void SortTreeAfterLoad() {
    const int n = ObjectCount;
    if (n > 1) {
        BubbleRows(n, [](const TreeRowRecord& a, const TreeRowRecord& b) { return b.key < a.key; });
        BubbleRows(n, [](const TreeRowRecord& a, const TreeRowRecord& b) {
            return a.key == b.key && b.depth < a.depth;
        });
    }
    // In the undo form the keys and fold states stay as read.
    if (UndoFormActive || n < 1) return;

    TreeRowState[1].depth = 0;
    TreeRowState[1].key = 0;
    std::int32_t key = 0;
    // Each row no deeper than its predecessor starts a new key: depths 0, 1, 2, 1, 1 give keys 0,
    // 0, 0, 1, 2, and NextTreeOrderKey becomes 3.
    for (int i = 2; i <= n; ++i) {
        if (TreeRowState[i].depth <= TreeRowState[i - 1].depth) ++key;
        TreeRowState[i].key = key;
    }
    NextTreeOrderKey = TreeRowState[n].key + 1;
    for (int i = 1; i <= n; ++i) {
        const bool hasChild = i < n && TreeRowState[i + 1].depth > TreeRowState[i].depth;
        if (!hasChild)
            TreeRowState[i].fold = 0;
        else if (!FoldStatesRead || TreeRowState[i].fold == 0)
            TreeRowState[i].fold = 1;  // open
    }
}

void BuildCameraAxisMatrices() {
    constexpr double kDegree = std::numbers::pi / 180.0;
    BuildAxisRotationMatrix(1, -CameraAngleX * kDegree, CameraRotationX);
    BuildAxisRotationMatrix(2, -CameraAngleY * kDegree, CameraRotationY);
    BuildAxisRotationMatrix(3, CameraAngleZ * kDegree, CameraRotationZ);
    if (ToolMode == 6) ShowCameraValues();
}
