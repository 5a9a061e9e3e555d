#pragma once
// The VRML export dialog: the viewer's headlight, a ground colour for the sky with the colour
// dialog to choose it, the file to be written, and the buttons that export or cancel. Opened by
// the save commands for a ".wrl" file with CurrentFilePath set; the options are kept for the
// next export while the program runs.

// Opens window 4 at its kept place (slot 49), runs the dialog and closes it again; Export writes
// the file.
void RunVrmlExportDialog();
// The controls, with the texts of language section 200 in LanguageLine (line 1 the title).
void BuildVrmlExportControls();
// The dialog's loop: F1 shows help topic 37, the close box cancels.
void RunVrmlExportLoop();
// One command: 13 the headlight, 2 the ground colour on or off, 3 the colour dialog for the
// ground colour, 11 writes the file and closes, 10 closes.
void HandleVrmlExportCommand();

inline constexpr int VrmlExportSection = 200;
inline constexpr int VrmlExportPositionSlot = 49;
inline constexpr int VrmlExportHelpTopic = 37;
inline constexpr int VrmlHeadlightCommand = 13;
inline constexpr int VrmlGroundCommand = 2;
inline constexpr int VrmlGroundColorCommand = 3;
inline constexpr int VrmlCancelCommand = 10;
inline constexpr int VrmlExportCommand = 11;
