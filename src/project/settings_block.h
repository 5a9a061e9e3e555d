#pragma once
// The settings block before the first object block of a project file: the view state, the
// render settings and the animation range and timing. The undo form keeps only the view
// centre, the particle coordinate scale and the animation values, so that undo and redo
// restore no render setting, group or zoom.

// Writes the block; the save mode (1 all objects, 2 the current group's) maps the
// depth-of-focus object to its position in the file.
void WriteRenderSettingsBlock(int mode);
// Reads the block after its ">SETTING" to ">END_SETTING": a replacing read takes the settings,
// a merge takes none. The frame it holds is left in SavedFrameOnLoad for the project reader.
void ReadRenderSettingsBlock();
// After a replacing read's objects: a depth-of-focus object that is none of them becomes 0.
void CheckRenderSettingsAfterRead();
