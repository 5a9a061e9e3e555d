#pragma once
// The settings file QVRN.INI in the program folder (SettingsFile, model/program_paths.h): the
// viewport layout and whether it is kept, grid, snap, OpenGL, boxes while transforming, the
// viewport colours, the editors' previews, forced animation tracks, motion paths, the temporary
// folder, the recent folders of the five libraries, the recent projects, the picture folders,
// the JPG compression and the undo limits. Read once at start-up, written whole after every
// change of one of these values and, with the layout, at exit.
//
// The file is a text file of the program's own line format: the magic "BRVK3D-INI",
// "VERSION" and the version, "DATE" and the date, then ">KEY" lines each followed by its value
// lines; a switch is its key line alone, written only when on; ">EOF" ends it.
#include <cstdint>

#include "viewport/viewport_settings.h"  // DrawPathMode, DrawPathChildren, which the file keeps

// Reads the settings file over the values set before; a missing or foreign file is reported
// with message 151 and changes nothing. The byte colours of the drawing are derived from
// ViewportColors afterwards in every case.
void LoadSettingsFile();
// Writes the settings file whole; withLayout 1 adds one block per viewport window. The new
// file replaces the old one only when written whole; otherwise message 143 is queued and the
// old file stays.
void SaveSettingsFile(int withLayout);
// One viewport block of the file: the slot's display values, its state (maximised written
// when `maximised`) and its normal placement in the viewport area.
void WriteViewportBlock(int slot, bool maximised);
