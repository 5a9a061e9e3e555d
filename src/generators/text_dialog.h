#pragma once
// The 3-D text dialog (window 4, owner id 45): a line of text, its TrueType font, the curve
// steps of the outlines, front and back bevels with their size, a live preview of the outlines
// with the point count, and Create, which builds the text object and closes the dialog when an
// object was made.

// Opens the dialog where it was last closed (centred the first time), runs it and, when an
// object was made, redraws the viewports and pushes the undo step of the new object.
void RunTextObjectDialog();
// The controls: font button, the three check boxes, the preview frame, the steps and bevel
// rows with their sliders and fields, the text field, Close (the default) and Create.
void BuildTextObjectDialog();
// The loop: F1 opens help topic 58; Enter and the close box act as Close.
void RunTextObjectDialogLoop();
// One command of the dialog (DialogLoopState 273, DialogCommand).
void HandleTextObjectCommand();
// Create is enabled while the text holds more than blanks; touched only when that changes.
void UpdateTextCreateButton();
