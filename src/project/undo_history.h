#pragma once
// The undo and redo history lists of the tool bar and the picture dialog, as the menu command
// dispatcher reaches them.
// Stand-in: each records its call (model/call_record.h); lacks the history pop-ups, the
// snapshots to jump to and the file dialog.
#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

// Which list the last history pop-up showed: 0 the undo list, 1 the redo list.
inline std::int16_t UndoHistoryKind = 0;

void ShowUndoHistoryMenu();
void ShowRedoHistoryMenu();
// Moves the undo position to entry n and restores that entry's state.
void JumpToUndoStep(int n);

// The open dialog for pictures, with the caption, owned by the window; the chosen path is left
// in CurrentFilePath. The stand-in "chooses" StandInChosenImage.
void ChooseImageFile(plat::WindowId window, const std::string& caption);
// The file dialog of the libraries, owned by the window of that number; kind 0 open, 1 save,
// 2 folder. The chosen path is left in CurrentFilePath (empty when cancelled).
// The stand-in "chooses" StandInChosenLibraryFile.
void ChooseLibraryFile(std::int16_t window, std::int16_t kind, const std::string& extension,
                       const std::string& caption);
inline std::string StandInChosenLibraryFile;
inline std::string StandInChosenImage;
