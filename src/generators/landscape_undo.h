#pragma once
// The landscape editor's undo history: up to ten states of the landscape, each a landscape file
// (generators/landscape_file.h) in a temporary "QV" file, separate from the scene's undo stack.
// It outlives the editor window; loading a library file starts it anew, shutdown deletes it.
// The step paths are LandscapeUndoFiles (generators/generator_settings.h), steps 1..10.
#include <cstdint>

inline constexpr std::int32_t LandscapeUndoCapacity = 10;
inline std::int32_t LandscapeUndoCount = 0;     // steps stored, 0..10
inline std::int32_t LandscapeUndoPosition = 0;  // the step shown, 1..count; 0 while empty

// The editor window's Undo and Redo buttons (commands 87 and 88): their control slots, 0 while
// the window does not exist.
inline int LandscapeUndoButton = 0, LandscapeRedoButton = 0;

// Records the current landscape as the newest step after the position: the redo steps are
// dropped, and at ten steps the oldest. A step that cannot be written clears the history and
// is written once more; when that fails too the history stays empty.
void PushLandscapeUndo();
// Moves the position by `direction` (-1 undo, +1 redo) when there is a step that way and loads
// it; a missing or damaged step file leaves the landscape as it was.
void StepLandscapeUndo(int direction);
// Deletes every step's file and empties the history.
void DeleteLandscapeUndoFiles();
// Undo enabled past the first step, Redo before the last; only while the buttons exist.
void UpdateLandscapeUndoButtons();
