/*
 * Shows the undo or redo steps as a pop-up below their button and restores the step chosen.
 * ShowHistoryMenu notes which list is shown before tracking starts, because both lists use the
 * same command numbers. JumpToUndoStep moves the position and lets StepUndo do the restoring.
 */
#include "project/undo_history.h"

#include <string>

#include "desk/command_ids.h"
#include "desk/main_window.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "project/project_state.h"
#include "project/undo_stack.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"

namespace {

constexpr int kHistoryBarPosition = 8;

std::string Common(int line) {
    return line < static_cast<int>(CommonText.size()) ? CommonText[static_cast<std::size_t>(line)] : std::string();
}

std::string ItemText(int k, int entry) {
    return std::to_string(k) + " - " + UndoStepName[static_cast<std::size_t>(entry)];
}

// Tracks the pop-up below the button; the chosen item reaches the main window as a command.
void ShowHistoryMenu(bool redo) {
    HistoryPopupIsRedo = redo ? 1 : 0;
    const plat::MenuId menu = plat::CreatePopupMenu();
    plat::AppendMenuItem(menu, plat::kMenuGrayed, 0, Common(0) + Common(redo ? 2 : 1));
    plat::AppendSeparator(menu);
    // At position 3 of 5, redo lists entry 4 as "1 - " and entry 5 as "2 - ", while undo lists
    // entry 3 and then entry 2. Entry 1 is the base state and is not offered.
    if (redo) {
        for (int i = UndoPosition + 1; i <= UndoStepCount; ++i)
            plat::AppendMenuItem(menu, 0, CommandHistoryEntry + i, ItemText(i - UndoPosition, i));
    } else {
        for (int i = UndoPosition; i >= 2; --i)
            plat::AppendMenuItem(menu, 0, CommandHistoryEntry + i, ItemText(UndoPosition - i + 1, i));
    }
    if (MainMenuBar) plat::AppendSubmenu(MainMenuBar, menu, "");
    const int slot = redo ? RedoButtonControl : UndoButtonControls[0];
    plat::Point at{0, 0};
    if (ValidControlSlot(slot) && ControlSlotUsed[static_cast<std::size_t>(slot)])
        at = {ControlLeft[static_cast<std::size_t>(slot)], ControlBottom[static_cast<std::size_t>(slot)] + 1};
    if (MainWindow) at = plat::ClientToScreen(MainWindow, at);
    plat::TrackPopupMenu(menu, at.x, at.y, MainWindow, 0, true);
    // This position must be where the append above put the pop-up, or another menu would be
    // removed.
    if (MainMenuBar) plat::DeleteMenuItemAt(MainMenuBar, kHistoryBarPosition);
    plat::DestroyMenu(menu);
}

}  // namespace

void ShowUndoHistoryMenu() { ShowHistoryMenu(false); }

void ShowRedoHistoryMenu() { ShowHistoryMenu(true); }

void JumpToUndoStep(int n) {
    // StepUndo tests the position only after this assignment, so n must lie within
    // 2..UndoStepCount + 1.
    UndoPosition = n - 1;
    StepUndo(0);
}
