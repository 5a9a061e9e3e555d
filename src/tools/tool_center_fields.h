#pragma once
// The centre fields 18, 20 and 22 that the scale and rotate panels share.

// Writes the transform centre into the centre fields of the running tool's panel with one
// decimal: in object axes the current object's frame centre (when there is a current object
// and a selection), in world axes the tool centre, or the current object's frame centre while
// every object turns or scales about its own centre; "0.0" with nothing selected.
void ShowToolCenterFields();
// The slot of the main window's control with the command, 0 when there is none.
int MainWindowControl(int command);
