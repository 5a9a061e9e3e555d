#pragma once
// The merge options: which of the merged file's singletons (camera, background, ambient light)
// replace the scene's, and whether its parallel lights stay. A small modal dialog in the
// nested dialog window (Win_8), run by the project reader before a merge reads anything; its
// texts are lines 1..8 of language section 101, loaded by the file command.

// Opens, runs and closes the dialog; the options (MergeTakeCamera, MergeTakeBackground,
// MergeTakeParallelLights, MergeTakeAmbient) are its result, each 0 until checked.
void RunMergeDialog();
// The controls: a frame, two labels, four check boxes and OK.
void BuildMergeDialog();
// The dialog's loop; F1 shows help topic 6, the close box acts as OK.
void MergeDialogLoop();
// One command of the dialog: a check box copies its state into its option, 10 (OK) ends.
void MergeDialogCommand();

inline constexpr int MergeDialogPositionSlot = 43;
inline constexpr int MergeDialogHelpTopic = 6;
