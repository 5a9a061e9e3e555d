#pragma once
// The undo stack: every edit records a step, a snapshot of the new state in a temporary file
// ("QV..." in the folder TempFolderMode chooses). Entries 1..UndoStepCount (project_state.h)
// hold the steps, entry 1 the base state, UndoPosition the state on show; Undo restores the
// entry below the position, Redo the one above it.
//
// A step's name decides its snapshot: CommonText line 77 (the selection changed) takes a
// selection snapshot, line 8 (the view centre moved) a view-centre snapshot, any other name a
// full snapshot of the scene in the undo form of the project file. Repeated line-8 and line-20
// (camera zoom) steps replace each other until undo or redo has shown the entry (its name then
// carries a trailing "."). Each entry keeps its snapshot kind beside its name, so that a full
// snapshot written in place of a failed partial one restores as full.
#include <cstdint>
#include <string>
#include <vector>

enum UndoSnapshotKind : std::uint8_t { UndoSnapshotFull = 0, UndoSnapshotSelection = 1, UndoSnapshotViewCenter = 2 };
inline std::vector<std::uint8_t> UndoStepKind;  // [0..99] the snapshot kind of each entry

// A new unique temporary file whose name begins with the prefix, in TempFolder when
// TempFolderMode is set, else in the system's temporary folder; "" when none can be made.
std::string MakeUndoTempFile(const std::string& prefix);
// Records a step named `caption` after a change.
void PushUndoStep(const std::string& caption);
// -1 undoes one step, +1 redoes one, 0 restores the entry at UndoPosition (after a jump).
// A step that is not there does nothing.
void StepUndo(std::int32_t delta);
// Enables or greys the undo and redo buttons and menu items and sets their tool tips.
void UpdateUndoRedoState();
// Deletes every snapshot file and empties the stack.
void ClearUndoStack();
// Drops the oldest step; the base stays a full snapshot. The position moves down with the
// entries when the dropped entry lay at or below it (never below 1).
void DropOldestUndoStep();
// Drops the oldest steps while their snapshot files exceed UndoMemMax megabytes and more than
// six entries are stored.
void EnforceUndoMemoryLimit();
// UndoMax as the stack uses it: within 6..99.
std::int32_t UndoStepLimit();
