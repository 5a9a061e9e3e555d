/*
 * Writes one object's block of the project file and reads back the keys that blocks of different
 * kinds share, such as name, tree position and animation. It also converts object numbers between
 * scene and file, MapObjectReference for writing and RenumberFileReference for reading. Outside
 * mode 1 an object's tree position is worked out from the one written just before it, so the
 * GroupSave values carry over between calls and the order of the objects matters. On reading,
 * ReplaceScene decides whether numbers and keys are taken as they are or shifted for a merge.
 */
#include "project/object_blocks.h"

#include "animation/animation_state.h"
#include "animation/track_services.h"
#include "desk/tree_scroll.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "project/animation_block.h"
#include "project/geometry_block.h"
#include "project/line_layer.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "project/scene_blocks.h"
#include "project/tree_order.h"

#include <algorithm>
#include <string>

namespace {

struct BlockFrame {
    const char* head;
    const char* tail;
};

// Kinds not named here share the plain pair, matching the default case of WriteBody.
BlockFrame FrameOfKind(int kind) {
    if (kind == KindLight) return {">BEGIN_OBJECT_LIGHT", ">END_OBJECT_LIGHT"};
    if (kind == KindCamera) return {">BEGIN_OBJECT_CAMERA", ">END_OBJECT_CAMERA"};
    if (kind == KindBackground) return {">BEGIN_OBJECT_BACKGROUND", ">END_OBJECT_BACKGROUND"};
    return {">BEGIN_OBJECT", ">END_OBJECT"};
}

void WriteBody(int mode, int n) {
    switch (ObjectKind[n]) {
        case KindLight: WriteLightBlock(n); break;
        case KindCamera: WriteCameraBlock(n); break;
        case KindBackground: WriteBackgroundBlock(n); break;
        default: WriteGeometryBlock(mode, n); break;
    }
}

}  // namespace

void WriteSceneObject(int mode, int n) {
    const BlockFrame frame = FrameOfKind(ObjectKind[n]);
    WriteFileLine(frame.head);
    WriteFileLine(">NAME");
    WriteFileLine(ObjectName[n]);
    WriteObjectTreePosition(mode, n);
    WriteObjectSelection(n);
    WriteBody(mode, n);
    // SaveBackgroundAnimation overrides WriteWithoutAnimation for whatever object is being
    // written, not just for the background.
    if (!WriteWithoutAnimation || SaveBackgroundAnimation) WriteAnimationData(n);
    WriteFileLine(frame.tail);
    WriteFileLine("");
    WriteFileLine(std::string(41, '='));
    WriteFileLine("");
}

// Mode 1 writes the row's own depth and key; other modes number afresh. With GroupSaveKey at 0,
// rows 5 and 6 of depths 2 and 3 and keys 40 and 42 are written as 0, 1 and 1, 3; a jump to row 9
// then gives 0, 4.
void WriteObjectTreePosition(int mode, int n) {
    const int r = TreeRowOfObject(n);
    WriteFileLine(">OBTREE_POSITION");
    if (mode == 1) {
        WriteIntPairLine(TreeRowState[r].depth, TreeRowState[r].key);
        WriteFileLine(">OBTREE_FOLDERSTATE");
        // In the file 1 is closed and 2 open, the other way round from the rows.
        const int fold = TreeRowState[r].fold;
        WriteIntLine(fold == 1 ? 2 : fold == 2 ? 1 : 0);
        return;
    }
    if (GroupSavePreviousRow == -1 || r != GroupSavePreviousRow + 1) {
        ++GroupSaveKey;
        GroupSaveDepth = 0;
    } else {
        const int p = GroupSavePreviousRow;
        // A row less deep than the first of its run would come out negative, so it is held at 0.
        GroupSaveDepth = static_cast<std::int16_t>(
            std::max(0, TreeRowState[r].depth - TreeRowState[p].depth + GroupSaveDepth));
        GroupSaveKey = static_cast<std::int16_t>(TreeRowState[r].key - TreeRowState[p].key + GroupSaveKey);
    }
    WriteIntPairLine(GroupSaveDepth, GroupSaveKey);
    GroupSavePreviousRow = static_cast<std::int16_t>(r);
}

void WriteObjectSelection(int n) {
    if (UndoFormActive) return;
    WriteFileLine(">OBJECT_SELECTION");
    for (int g = 1; g <= 8; ++g) {
        // The bits are 1 for visible, 2 for current and 4 for selected; an object visible and
        // current gives 3.
        const int f = (ObjectVisible(g, n) == 1 ? 1 : 0) | (CurrentObject[g] == n ? 2 : 0) |
                      (ObjectSelected(g, n) == 1 ? 4 : 0);
        WriteIntLine(f);
    }
}

void SetObjectTreePosition(int n, int depth, int key) {
    if (n < 1 || n > TreeRowCapacity) return;
    depth = std::max(depth, 0);
    // In a merge, key 7 with a base of 100 becomes 107, and NextTreeOrderKey is then raised to at
    // least 108.
    const std::int32_t k = key + (ReplaceScene ? 0 : MergeTreeKeyBase);
    TreeRowState[n].depth = static_cast<std::int16_t>(depth);
    TreeRowState[n].key = k;
    if (TreeDepthLimit < depth + 1) TreeDepthLimit = static_cast<std::int16_t>(depth + 1);
    if (NextTreeOrderKey < k + 1) NextTreeOrderKey = k + 1;
    // Object n takes row n, which is why n is checked against the row capacity above.
    TreeObjectAt[n] = static_cast<std::int16_t>(n);
}

void ReadObjectSelection(int n) {
    for (int g = 1; g <= 8; ++g) {
        const std::int32_t f = ReadIntLine();
        // Tested after the read, so that all eight lines are consumed even for an object that is
        // not taken.
        if (n < 1 || n > ObjectCount) continue;
        // Any of the three bits makes the object visible, so a 2 alone is enough; a 0 leaves the
        // visibility as it was.
        if (f & 7) ObjectVisible(g, n) = 1;
        // A merge keeps the scene's own current object and selection.
        if ((f & 2) && ReplaceScene) CurrentObject[g] = n;
        if ((f & 4) && ReplaceScene) ObjectSelected(g, n) = 1;
    }
}

// Gives the number under which the file will know object n: its tree row in mode 1, its place
// among the marked objects in mode 2. Zero means no reference, also when n is not marked.
std::int16_t MapObjectReference(int mode, int n) {
    if (n <= 0 || n > ObjectCount) return 0;
    if (mode == 1) return static_cast<std::int16_t>(TreeRowOfObject(n));
    if (mode == 2) {
        for (int i = 1; i <= CounterD; ++i)
            if (ObjectMark[i] == n) return static_cast<std::int16_t>(i);
    }
    return 0;
}

// Singletons left in the file close up the numbering: without the camera at 2 and the background
// at 4, reference 5 becomes 3, and behind 10 existing objects 13.
std::int16_t RenumberFileReference(int k) {
    if (k <= 0 || k > FileObjectBlockCount) return 0;
    if (ReplaceScene) return static_cast<std::int16_t>(k);
    const struct {
        bool skipped;
        int position;
    } singles[3] = {{FileHasAmbientLight && !MergeTakeAmbient, FileAmbientPosition},
                    {FileHasCamera && !MergeTakeCamera, FileCameraPosition},
                    {FileHasBackground && !MergeTakeBackground, FileBackgroundPosition}};
    int number = k;
    for (const auto& s : singles) {
        if (!s.skipped) continue;
        if (s.position == k) return 0;  // a singleton that stayed in the file
        if (s.position < k) --number;
    }
    return static_cast<std::int16_t>(number + ObjectCountBeforeRead);
}

bool ReadObjectFrameKey(SingletonReading& r, const std::string& key) {
    // Zero means that the object is not taken. Its value lines are read all the same, or the next
    // one would be mistaken for a key.
    const int n = r.n;
    if (key == ">NAME") {
        std::string name = ReadFileLine();
        if (n) ObjectName[n] = std::move(name);
    } else if (key == ">OBJECT_SELECTION") {
        ReadObjectSelection(n);
    } else if (key == ">OBTREE_POSITION") {
        std::int16_t depth, order;
        ReadShortPairLine(depth, order);
        if (n) SetObjectTreePosition(n, depth, order);
        r.treeRead = n != 0;
    } else if (key == ">OBTREE_FOLDERSTATE") {
        // In the file 1 is closed and 2 open, the other way round from the rows.
        const std::int32_t fold = ReadIntLine();
        if (n) TreeRowState[n].fold = static_cast<std::int16_t>(fold == 1 ? 2 : fold == 2 ? 1 : 0);
        FoldStatesRead = true;
    } else if (key == ">A_BEGIN_ANIM" || key == ">BEGIN_ANIMATION_DATA") {
        if (n) {
            // Keeps FinishSingletonBlock from resetting the tracks after they have been read.
            r.animationRead = true;
            ResetObjectTracks(n);
        }
        ReadAnimationData(n);
    } else {
        return false;
    }
    return true;
}

void FinishSingletonBlock(const SingletonReading& r) {
    if (r.n == 0) return;
    // A block that gave no tree position still needs a row in the tree.
    if (!r.treeRead) AppendTreeRow();
    if (!r.animationRead) ResetObjectTracks(r.n);
}

// Passes over one block but brings back its tree position; depth and key keep the caller's values
// when the block has none.
void SkipObjectBlock(const char* endKey, std::int32_t& depth, std::int32_t& key) {
    for (;;) {
        const std::string line = ReadFileLine();
        if (line == endKey || line == ">EOF") return;
        if (line == ">OBTREE_POSITION") {
            std::int16_t d, k;
            ReadShortPairLine(d, k);
            depth = d;
            key = k;
        } else if (TypedBlockElementSize(line) > 0) {
            // Passed over as a unit, so its contents are not compared with endKey.
            SkipTypedBlock(line);
        }
    }
}
