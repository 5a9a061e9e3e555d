#include "meshops/boolean_command.h"

#include <string>
#include <utility>

#include "desk/desk_hooks.h"
#include "desk/dialog_windows.h"
#include "meshops/boolean_ops.h"
#include "meshops/boolean_progress.h"
#include "meshops/mesh_join.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "project/undo_stack.h"
#include "render/render_window.h"
#include "ui/common_text.h"
#include "ui/language_text.h"
#include "ui/messages.h"
#include "ui/standard_texts.h"

namespace {

// One command: whether it asks first, whether it works through the progress form (and can be
// cancelled), its chain and the common text naming its undo step.
struct BooleanCommandRow {
    int command;
    bool confirm;
    bool progress;
    void (*chain)(int a, int b);
    int undoText;
};

// 223 is the difference with the pair exchanged by PickBooleanPair.
constexpr BooleanCommandRow BooleanCommands[] = {
    {220, true, false, JoinObjects, 47},
    {221, true, true, BooleanUnion, 61},
    {222, true, true, BooleanDifference, 62},
    {223, true, true, BooleanDifference, 62},
    {224, true, true, BooleanIntersection, 63},
    {225, false, true, SplitObjectsAtIntersection, 60},
};

const BooleanCommandRow* FindRow(int command) {
    for (const BooleanCommandRow& row : BooleanCommands)
        if (row.command == command) return &row;
    return nullptr;
}

bool PlainMesh(int o) {
    const ObjectRecord& r = ObjectRecordTable[static_cast<std::size_t>(o)];
    return ObjectKind[o] == KindMesh && r.BoneKind == 0 && r.HelperObject == 0;
}

// Whether the chain changed the scene so that the command is recorded. The join and the three
// operations change the object count (two meshes become one, or one vanished); the split keeps
// both and tells by BooleanSplitDone.
bool ChainChangedScene(const BooleanCommandRow& row, int countBefore) {
    if (row.command == 225) return BooleanSplitDone != 0;
    return ObjectCount != countBefore;
}

// The object tree window records its changes as one step when it closes; a cancelled command
// reloads the last recorded state, so what was changed there since it opened is recorded first
// and survives the cancel.
void RecordTreeWindowChanges() {
    if (Win4DialogId != OwnerTreeWindow || !SceneModified) return;
    PushUndoStep(CommonTextLine(44));
}

}  // namespace

bool PickBooleanPair(int command, int& first, int& second) {
    first = second = 0;
    int count = 0;
    for (int r = 1; r <= ObjectCount; ++r) {
        const int o = TreeObjectAt[static_cast<std::size_t>(r)];
        if (o < 1 || o > ObjectCount || ObjectSelected(ObjectGroup, o) != 1) continue;
        if (!PlainMesh(o)) {
            QueueMessage170();
            return false;
        }
        ++count;
        (count == 1 ? first : second) = o;
    }
    if (count != 2) return false;
    const bool exchange =
        command == 223 || (command != 222 && CurrentObject[static_cast<std::size_t>(ObjectGroup)] == second);
    if (exchange) std::swap(first, second);
    return true;
}

bool ConfirmBooleanCommand(int first) {
    ReadLanguageSection(198, 1, 1);
    const std::string text = "|" + LanguageLine[1] + "\"" + ObjectName[first] + "\".";
    MoveRenderWindowAside();
    return ShowAlertBox(text, AlertOkText + "|" + StandardButtonText2) == 1;
}

void RunBooleanCommand(int command) {
    const BooleanCommandRow* row = FindRow(command);
    if (row == nullptr) return;
    BooleanInProgress = 255;
    const int countBefore = ObjectCount;
    int a = 0, b = 0;
    if (PickBooleanPair(command, a, b) && (!row->confirm || ConfirmBooleanCommand(a))) {
        if (row->progress) {
            RecordTreeWindowChanges();
            ShowBooleanProgress(command, a, b);
        }
        row->chain(a, b);
        // Every way out of the chain closes the form; make sure its owner takes input again.
        HideBooleanProgress();
        if (row->progress && BooleanCancelRequested) {
            // Whatever part of the chain had changed the scene goes with the last recorded state.
            StepUndo(0);
            CallDeskHook(DeskHooks.RedrawAfterEdit);
        } else if (ChainChangedScene(*row, countBefore)) {
            PushUndoStep(CommonTextLine(row->undoText));
        }
    }
    BooleanInProgress = 0;
    BooleanCancelRequested = 0;
}
