#pragma once
// The ground-plane dialog (window 4): the height of the plane, typed or taken from the lowest
// selected object, and Create, which adds a 7 x 7 grid plane reaching out to the world limit
// at that height (CreateGridPlane).

// Opens the dialog, runs it to its end and, when a plane was made, selects it alone and records
// its undo step.
void RunGroundPlaneDialog();
// The controls, from the lines of language section 75 that RunGroundPlaneDialog reads.
void BuildGroundPlaneDialog();
// The loop: F1 opens help topic 56; Enter, Esc and the close box act as command 50.
void RunGroundPlaneLoop();
// One command: 46 the height field, 48 the lowest selected object, 49 creates the plane and
// closes, 50 closes.
void HandleGroundPlaneCommand();
