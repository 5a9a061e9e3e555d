#pragma once
// What the importers share around their readers: the progress texts of the open import
// dialog, and the closing steps of an import that read its file.
#include <string>

inline std::string ImportStatusText;  // the last text shown in the import dialog's status label

// Shows the text in the status label of the open import dialog (ImportStatusLabel) and keeps it
// in ImportStatusText.
void ShowImportStatus(const std::string& text);

// The closing steps after a file was read into the scene: the animation bases (all of them when
// opening, those of the objects at tree rows oldObjectCount + 1 .. ObjectCount when merging),
// the frame back to frameBefore when merging (it stays 0 when opening), the frame field and
// slider, the scene at the frame, the tools told, every viewport redrawn, and one undo step
// named by CommonText 78 (open; the scene then counts as unchanged) or 43 (merge).
void FinishImportSteps(bool opening, int frameBefore, int oldObjectCount);
