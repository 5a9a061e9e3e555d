#pragma once
// The patch dialog (dialog 50 in window 4): the control points in both directions, the
// subdivision and whether the patch is closed, the point and facet counts these give, and
// Create, which adds the patch: a flat grid, or when closed a cylinder around the y axis,
// centred on the origin.

// Opens the dialog, runs it to its end and, when a patch was made, selects it alone and
// records its undo step.
void RunNurbsDialog();
// The controls, from the settings NurbsDialogColumns, NurbsDialogRows, NurbsDialogResolution and
// NurbsDialogClosed.
void BuildNurbsDialog();
// The loop: F1 opens help topic 91; the close box acts as command 10.
void RunNurbsDialogLoop();
// One command: 1 and 2 the U and V fields, 5 and 6 open and closed, 14 the subdivision slider,
// 15 its field, 10 closes, 11 creates the patch and closes when one was made.
void HandleNurbsDialogCommand();
// Refreshes the point and facet count labels.
void ShowNurbsCounts();
// Adds the patch of the settings as the newest object; at the object limit or without room it
// queues message 137 and adds nothing.
void CreateNurbsPatch();
