#include "project/undo_stack.h"

#include <algorithm>

#include "model/call_record.h"
#include "project/project_state.h"

// Stand-in: the step's name goes on the stack without its snapshot file.
void PushUndoStep(const std::string& caption) {
    if (UndoStepName.size() < 2) UndoStepName.resize(100);
    const int top = std::min<int>(UndoPosition + 1, static_cast<int>(UndoStepName.size()) - 1);
    UndoStepName[top] = caption;
    UndoPosition = top;
    UndoStepCount = top;
    RecordStandInCall("PushUndoStep " + caption);
}

void UpdateUndoRedoState() { RecordStandInCall("UpdateUndoRedoState"); }

void ClearUndoStack() {
    UndoPosition = 0;
    UndoStepCount = 0;
    std::fill(UndoStepName.begin(), UndoStepName.end(), std::string());
    RecordStandInCall("ClearUndoStack");
}

void DropOldestUndoStep() { RecordStandInCall("DropOldestUndoStep"); }

void EnforceUndoMemoryLimit() { RecordStandInCall("EnforceUndoMemoryLimit"); }
