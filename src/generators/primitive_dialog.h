#pragma once
// The primitive dialog: one small modal dialog in window 4 for every primitive of the two
// primitive menus (121..129 the mesh primitives, 130..133 the analytic ones), with a picture
// of the kind, its size fields, for the mesh kinds a segment slider with the live counts of
// points, facets and segments, and Create and Close.
#include <string>

// Opens the dialog for the menu command, runs it to its end and refreshes the views.
void RunPrimitiveDialog(int command);
// The controls of the kind in PrimitiveDialogKind.
void BuildPrimitiveDialog();
// The dialog loop: F1 opens the kind's help page; the close box acts as Close.
void RunPrimitiveDialogLoop();
// One command of the dialog (DialogLoopState 273, DialogCommand): 1..3 the fields, 4 the
// slider, 21 Create, 20 Close.
void HandlePrimitiveCommand();
// The count label for the slider's segments.
void ShowPrimitiveCounts();
// The count label's text for the kind with s segments, the open cylinder's radii deciding
// its shape ("Pnt: 392     Fac: 780     Seg: 30").
std::string PrimitiveCountText(int kind, int segments, double field1, double field2);
