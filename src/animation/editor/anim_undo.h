#pragma once
// The animation editor's own undo history: while the editor is open every change is recorded as a
// step, a complete copy of all keys of all objects, of the tree rows and of the editor's values
// in a temporary file ("QV..."), at most AnimUndoCapacity steps (animation_settings.h, with the
// step files in AnimUndoFile). Undo never goes below step 1, the state on opening. A step is read
// into the tables only when it is whole and its values fit the scene; a step that cannot be read
// empties the history and leaves the scene as it was.
#include <cstdint>
#include <string_view>

inline constexpr std::string_view AnimUndoMagic = "BRVK3D-QV-ANMUNDO";

inline std::int16_t AnimUndoCount = 0;     // steps stored, 0..AnimUndoCapacity
inline std::int16_t AnimUndoPosition = 0;  // the step on show; 0 only while the history is empty
// Flag word of the history: a step is being written or read, and writing or reading failed.
inline constexpr std::uint8_t AnimUndoWriting = 1;
inline constexpr std::uint8_t AnimUndoFailed = 2;
inline std::uint8_t AnimUndoFlags = 0;

// Records the present state as the newest step, dropping the redo steps (and the oldest step
// when the history is full). A failed write drops the whole history and writes the step once
// more; when that fails too no step is stored.
void PushAnimUndoStep();
// -1 undoes one step, 1 redoes one; then refreshes the editor's rows, sheet and fields.
void StepAnimUndo(int direction);
// Deletes every step file and empties the history.
void ClearAnimUndo();
// Enables undo from step 2 on and redo below the last step.
void UpdateAnimUndoButtons();
// One step at CurrentFilePath; failures are reported through AnimUndoFailed.
void WriteAnimUndoFile();
void ReadAnimUndoFile();
