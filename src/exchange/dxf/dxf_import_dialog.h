#pragma once
// The DXF import dialog: how the entities are gathered into objects, line thickness, the shared
// import options and the circle segments, the file being read with the progress of the import
// under it, and the buttons that import or cancel. Opened by the file commands for a ".dxf" file
// with CurrentFilePath set; ReplaceScene tells an open (odd) from a merge. Every option takes
// effect when its control is used, so Cancel keeps what was set.
#include <string>

// Opens the first dialog window at its kept place (slot 40), runs the dialog and closes it again.
// True when the user imported and the file was read; false on Cancel, the close box or a refusal.
bool RunDxfImportDialog();
// The controls, with the texts of language section 84 in LanguageLine.
void BuildDxfImportDialog();
// One command of the dialog: 1..4 the grouping, 7 the circle segments, 15 and 16 the line
// thickness, the shared options, 10 imports and closes (a merge into a full scene only tells
// that no more objects fit), 12 closes.
void HandleDxfImportCommand();

inline int ImportHintLabel = 0;     // the label under the status that tells how to stop the import
inline std::string ImportHintText;  // the last text shown in it

inline constexpr int DxfImportSection = 84;
inline constexpr int DxfImportPositionSlot = 40;
inline constexpr int DxfImportHelpTopic = 37;
inline constexpr int DxfGroupingCommand = 1;  // 1..4 for groupings 0..3
inline constexpr int DxfCircleSegmentsCommand = 7;
inline constexpr int DxfImportCommand = 10;
inline constexpr int DxfCancelCommand = 12;
inline constexpr int DxfThicknessOnCommand = 15;
inline constexpr int DxfThicknessCommand = 16;
