#pragma once
// The RAW import dialog: the four import options, the file being read with the progress of the
// import under it, and the buttons that import or cancel. Opened by the file commands for a
// ".raw" file with CurrentFilePath set; ReplaceScene tells an open (odd) from a merge.

// Opens window 4 at its kept place (slot 42), runs the dialog and closes it again.
void RunRawImportDialog();
// The controls, with the texts of language section 85 in LanguageLine.
void BuildRawImportDialog();
// The dialog's loop: F1 shows help topic 37, the close box cancels.
void RunRawImportLoop();
// One command of the dialog: 10 imports and closes (a merge into a full scene only tells that
// no more objects fit), 12 closes, 18, 19, 21 and 23 set the options.
void HandleRawImportCommand();

inline constexpr int RawImportSection = 85;
inline constexpr int RawImportPositionSlot = 42;
inline constexpr int RawImportHelpTopic = 37;
inline constexpr int RawImportCommand = 10;
inline constexpr int RawCancelCommand = 12;
