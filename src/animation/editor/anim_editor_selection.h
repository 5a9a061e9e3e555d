#pragma once
// The animation editor's selection: the objects chosen in the editor (AnimEditorRowObject) with
// their selected tracks (ShownTrackMask), and the frame range between CurrentFrame and
// AnimRangeAnchorFrame. Each operation reads the modifier from SelectionModifier (0 none, 1
// Shift, 4 Ctrl; any other value changes nothing) and redraws what it changed. (The tree's own
// calls, SelectAnimObjectRow and SelectAnimObjectsFromScene, are declared in
// animation/animation_commands.h.)

// Chooses object o with all its track rows (on 1) or drops it with none selected (on 0).
void ShowObjectTracks(int o, int on);
// A click on the row of track t of object o: alone, Ctrl toggles it, Shift takes every track
// row from the anchor track to this one.
void SelectTrackRow(int o, int t);
// Every object chosen with its tracks (Ctrl+A).
void SelectAllAnimObjects();
// The frame range from a click on frame f: alone both ends go to f; Shift moves the anchor end.
void SetFrameFromClick(int f);
// A click on frame f of the sheet or the ruler: as SetFrameFromClick, but a frame behind the
// animation's end lengthens the animation to it (and the play range's end follows); then waits
// until no mouse button is held.
void SelectFrameByClick(int f);
