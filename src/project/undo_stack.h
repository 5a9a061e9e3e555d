#pragma once
// The undo stack of snapshot files.
// Stand-in: records the names of the steps in UndoStepName; lacks the snapshot files.
#include <string>

void PushUndoStep(const std::string& caption);
// Enables or greys the undo and redo buttons and menu items.
void UpdateUndoRedoState();
// Deletes every snapshot file and empties the stack.
void ClearUndoStack();
// Drops the oldest step; the base stays a full snapshot.
void DropOldestUndoStep();
// Drops the oldest steps while their snapshot files exceed UndoMemMax megabytes.
void EnforceUndoMemoryLimit();
