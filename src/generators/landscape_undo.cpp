/*
 * Keeps the landscape's undo history as a row of files whose paths sit in steps 1 to
 * LandscapeUndoCount. Pushing and stepping hand the path and the undo mode to the landscape file
 * code through CurrentFilePath and LandscapeUndoFlags, which must be set before the call. Pushing,
 * stepping and emptying the history each end by refreshing the two buttons.
 */
#include "generators/landscape_undo.h"

#include <string>

#include "generators/generator_settings.h"
#include "generators/landscape_file.h"
#include "model/program_paths.h"
#include "platform/sys/paths.h"
#include "project/line_layer.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"

namespace {

// Grows the table to 11 entries on first use, since steps count from 1 and index 0 stays unused.
// Later calls don't resize it, so references to two steps can be used together.
std::string& StepPath(int step) {
    if (static_cast<int>(LandscapeUndoFiles.size()) <= LandscapeUndoCapacity)
        LandscapeUndoFiles.resize(LandscapeUndoCapacity + 1);
    return LandscapeUndoFiles[static_cast<std::size_t>(step)];
}

// An empty range such as 1..0 does nothing. The counters are left to the caller.
void DeleteSteps(int first, int last) {
    for (int s = first; s <= last; ++s) {
        if (!StepPath(s).empty()) plat::DeleteFile(StepPath(s));
        StepPath(s).clear();
    }
}

// Writes the landscape as an undo step to `path`; false when the write failed.
bool WriteStep(const std::string& path) {
    CurrentFilePath = path;
    LandscapeUndoFlags = LandscapeUndoModeBit;
    bool written = false;
    SaveLandscapeFile(written);
    // Either sign of failure counts, and the bit has to be read before the flags are cleared.
    const bool failed = !written || (LandscapeUndoFlags & LandscapeUndoWriteFailedBit) != 0;
    LandscapeUndoFlags = 0;
    return !failed;
}

void SetButton(int slot, bool enabled) {
    if (slot == 0 || !ValidControlSlot(slot)) return;
    // EnableControl is called only when the state really changes.
    if ((ControlEnabled[slot] != 0) != enabled) EnableControl(slot, enabled);
}

}  // namespace

void PushLandscapeUndo() {
    // At position 3 of 5, steps 4 and 5 are deleted and the count becomes 3.
    if (LandscapeUndoPosition < LandscapeUndoCount) {
        DeleteSteps(LandscapeUndoPosition + 1, LandscapeUndoCount);
        LandscapeUndoCount = LandscapeUndoPosition;
    }
    if (LandscapeUndoCount >= LandscapeUndoCapacity) {
        DeleteSteps(1, 1);
        // Only the paths move, not the files: 2..10 become 1..9, and the last entry is cleared so
        // that no file is listed twice.
        for (int s = 1; s < LandscapeUndoCount; ++s) StepPath(s) = StepPath(s + 1);
        StepPath(LandscapeUndoCount).clear();
        --LandscapeUndoCount;
    }
    const std::string folder = TempFolderMode == 0 ? plat::SystemTempFolder() : TempFolder;
    const std::string path = plat::MakeTempFile(folder, "QV");
    if (!WriteStep(path)) {
        // Dropping the old steps gives back their disk space before the second try at the same
        // path.
        DeleteSteps(1, LandscapeUndoCount);
        LandscapeUndoCount = 0;
        if (!WriteStep(path)) {
            plat::DeleteFile(path);
            LandscapeUndoPosition = LandscapeUndoCount;
            UpdateLandscapeUndoButtons();
            return;
        }
    }
    ++LandscapeUndoCount;
    // The path is entered only after a successful write.
    StepPath(LandscapeUndoCount) = path;
    LandscapeUndoPosition = LandscapeUndoCount;
    UpdateLandscapeUndoButtons();
}

void StepLandscapeUndo(int direction) {
    const bool forward = direction == 1 && LandscapeUndoPosition < LandscapeUndoCount;
    // Step 1 is the oldest state, so there is nothing to go back to from it.
    const bool back = direction == -1 && LandscapeUndoPosition > 1;
    if (forward || back) {
        LandscapeUndoPosition += direction;
        CurrentFilePath = StepPath(LandscapeUndoPosition);
        LandscapeUndoFlags = LandscapeUndoModeBit;
        LoadLandscapeFile();
        LandscapeUndoFlags = 0;
    }
    UpdateLandscapeUndoButtons();
}

void DeleteLandscapeUndoFiles() {
    DeleteSteps(1, LandscapeUndoCount);
    LandscapeUndoCount = LandscapeUndoPosition = 0;
    UpdateLandscapeUndoButtons();
}

void UpdateLandscapeUndoButtons() {
    SetButton(LandscapeUndoButton, LandscapeUndoPosition > 1);
    SetButton(LandscapeRedoButton, LandscapeUndoPosition < LandscapeUndoCount);
}
