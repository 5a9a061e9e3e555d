#include "project/undo_history.h"

#include "model/call_record.h"
#include "project/file_commands.h"

void ShowUndoHistoryMenu() {
    UndoHistoryKind = 0;
    RecordStandInCall("ShowUndoHistoryMenu");
}

void ShowRedoHistoryMenu() {
    UndoHistoryKind = 1;
    RecordStandInCall("ShowRedoHistoryMenu");
}

void JumpToUndoStep(int n) { RecordStandInCall("JumpToUndoStep", n); }

void ChooseImageFile(plat::WindowId window, const std::string& caption) {
    RecordStandInCall("ChooseImageFile");
    CurrentFilePath = StandInChosenImage;
}

void ChooseLibraryFile(std::int16_t window, std::int16_t kind, const std::string& extension,
                       const std::string& caption) {
    RecordStandInCall("ChooseLibraryFile", kind);
    CurrentFilePath = StandInChosenLibraryFile;
}
