#pragma once
// The history pop-ups of the undo and redo buttons and the jump to a step they lead to.
#include <cstdint>

// The file dialogs were reached through this header before they had one of their own.
#include "project/file_dialogs.h"

// Which list the last history pop-up showed: 0 the undo list, 1 the redo list. A chosen item
// comes back as menu command i + 300 for entry i; the dispatcher jumps to entry i (undo list)
// or i + 1 (redo list).
inline std::int16_t HistoryPopupIsRedo = 0;

// The pop-ups below the Undo and Redo buttons: a greyed title, then the steps newest first
// (undo) or oldest first (redo), numbered from the position.
void ShowUndoHistoryMenu();
void ShowRedoHistoryMenu();
// Restores entry n - 1: the state before step n.
void JumpToUndoStep(int n);
