#pragma once
// The colour-range editor: a modal dialog in Win_8 (owner 54) that edits one colour map for its
// caller. Left, a ruler around the colour-map bar with a cursor and the entry markers, the
// swatch that recolours the entry under the cursor or adds one there, and the delete button;
// right, the colour-map library. There is no cancel: reset brings back the map it opened with,
// and closing keeps what is shown.
#include <cstdint>

#include "platform/ui/ui_types.h"

struct ColorMapRecord;

// Edits the caller's map in place with the owner window disabled; changed tells whether any of
// its 120 bytes differs afterwards. A map whose count lies outside 1..30 is edited as the map of
// its first 1..30 entries.
void RunColorRangeEditor(plat::WindowId owner, ColorMapRecord& map, bool& changed);
// Creates the window's controls and fills the library's subfolder list.
void BuildColorRangeEditor();
// The dialog loop (help topic 99).
void RunColorRangeEditorLoop();
// Draws the ruler, the cursor and the entry markers around the bar and updates the read-outs,
// the swatch and the delete button. Also called by the window's paint procedure.
void DrawColorRange();
// Polled every turn: cursor and entry drags with the left button, and the zones' hover frames.
void TrackColorRangeMouse();
// The entry whose marker lies under client column x (0 when none).
int PickColorMapEntry(int x);
// Moves the dragged entry towards column x, strictly between its neighbours.
void MoveColorMapEntry(int x);
// Command 4 without an entry under the cursor: a new entry at the cursor in a chosen colour
// (message 261 when the map holds 30).
void AddColorMapEntry();
// Command 4 with an entry under the cursor: its colour from the colour dialog.
void ChangeColorMapEntryColor();
// Command 6: removes the entry under the cursor (never entry 1).
void DeleteColorMapEntry();
// Runs DialogCommand; clears the state to end the loop.
void HandleColorRangeCommand(std::int16_t& state);
// The entry count of a map as the editor reads it: held in 1..30.
int ColorMapEntryCount(const ColorMapRecord& map);
