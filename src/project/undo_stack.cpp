/*
 * Keeps the undo history as parallel tables of snapshot file, name, size and kind. PushUndoStep
 * discards redo entries, makes room, writes a snapshot and appends its entry; StepUndo moves the
 * position and reads back the snapshots that make up that state. Partial snapshots hold only the
 * selection or the view centre, so restoring one may need older entries down to the nearest full
 * snapshot. Readers and writers find their file through CurrentFilePath, run with UndoFormActive
 * set and report failure through UndoFileFailed.
 */
#include "project/undo_stack.h"

#include <algorithm>

#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "desk/desk_state.h"
#include "desk/menu_bar.h"
#include "desk/tool_bars.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/sys/paths.h"
#include "platform/ui/menu.h"
#include "project/line_layer.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "project/selection_snapshots.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/language_text.h"

namespace {

// Index 0 stays unused: entries count from 1, and 0 means "no entry" in a RestorePlan.
constexpr int kTableLast = 99;
constexpr int kSelectionLine = 77, kViewCenterLine = 8, kZoomLine = 20;
constexpr int kMemoryKeptEntries = 6;

// Only grows the tables, so stored entries survive. The functions that index the tables call it
// first.
void EnsureTables() {
    for (auto* v : {&UndoStepFile, &UndoStepName})
        if (static_cast<int>(v->size()) <= kTableLast) v->resize(kTableLast + 1);
    if (static_cast<int>(UndoStepSize.size()) <= kTableLast) UndoStepSize.resize(kTableLast + 1);
    if (static_cast<int>(UndoStepKind.size()) <= kTableLast) UndoStepKind.resize(kTableLast + 1);
}

const std::string& Common(int line) {
    static const std::string none;
    return line < static_cast<int>(CommonText.size()) ? CommonText[static_cast<std::size_t>(line)] : none;
}

// Whole-text comparison with a line of the common texts; an empty line names no step.
bool IsLine(const std::string& name, int line) { return !Common(line).empty() && name == Common(line); }

// A zoom step has no partial kind of its own and takes a full snapshot, although PushUndoStep
// treats it like a view-centre step when it repeats.
UndoSnapshotKind KindOfName(const std::string& name) {
    if (IsLine(name, kSelectionLine)) return UndoSnapshotSelection;
    if (IsLine(name, kViewCenterLine)) return UndoSnapshotViewCenter;
    return UndoSnapshotFull;
}

void DeleteEntryFile(int i) {
    if (!UndoStepFile[static_cast<std::size_t>(i)].empty()) plat::DeleteFile(UndoStepFile[static_cast<std::size_t>(i)]);
    UndoStepFile[static_cast<std::size_t>(i)].clear();
}

// Deletes the files of entries first..last and clears them.
void DeleteEntries(int first, int last) {
    // UndoStepCount is left alone here; the caller must lower it afterwards.
    for (int i = first; i <= last; ++i) {
        DeleteEntryFile(i);
        UndoStepName[static_cast<std::size_t>(i)].clear();
        UndoStepSize[static_cast<std::size_t>(i)] = 0;
        UndoStepKind[static_cast<std::size_t>(i)] = UndoSnapshotFull;
    }
}

// Leaves UndoPosition as it was, so each caller has to set it again.
void DropAllEntries() {
    DeleteEntries(1, UndoStepCount);
    UndoStepCount = 0;
}

// Moves entries from+1..UndoStepCount one place down onto from; the last place is cleared.
void CloseGapAt(int from) {
    // The file of entry `from` must already be deleted, because its name is overwritten here and
    // the file could no longer be found.
    for (int i = from; i < UndoStepCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        UndoStepFile[k] = std::move(UndoStepFile[k + 1]);
        UndoStepName[k] = std::move(UndoStepName[k + 1]);
        UndoStepSize[k] = UndoStepSize[k + 1];
        UndoStepKind[k] = UndoStepKind[k + 1];
    }
    const auto top = static_cast<std::size_t>(UndoStepCount);
    UndoStepFile[top].clear();
    UndoStepName[top].clear();
    UndoStepSize[top] = 0;
    UndoStepKind[top] = UndoSnapshotFull;
}

std::string NewSnapshotName() { return MakeUndoTempFile("QV"); }

// The caller must have set CurrentFilePath and UndoFormActive, and afterwards tests
// UndoFileFailed.
void WriteSnapshot(UndoSnapshotKind kind) {
    switch (kind) {
        case UndoSnapshotSelection: WriteSelectionSnapshot(); break;
        case UndoSnapshotViewCenter: WriteViewCenterSnapshot(); break;
        case UndoSnapshotFull: SaveSceneFile(1); break;
    }
}

// What a restore reads: entry numbers of the snapshots, 0 for none.
struct RestorePlan {
    int full = 0;
    int selection = 0;
    int viewCenter = 0;
};

// StepUndo adds a "." to the name of a shown view-centre or zoom entry, so names that differ only
// by it are the same step.
bool SameStepName(const std::string& a, const std::string& b) { return a == b || a == b + "." || b == a + "."; }

// Completes the plan of a partial entry p: the newest full snapshot below p and the newest
// selection and view-centre snapshots between it and p.
void FindUndoRestoreChain(int delta, int p, RestorePlan& plan) {
    const auto k = static_cast<std::size_t>(p);
    if (delta == -1 && p + 1 <= UndoStepCount && UndoStepKind[k] == UndoStepKind[k + 1] &&
        SameStepName(UndoStepName[k], UndoStepName[k + 1]))
        return;  // the undone step was of the same partial kind: the rest of the state is in place
    // Walking down, the first snapshot met of each kind is the newest, and a full one ends the
    // search. With kinds full, selection, view centre, selection and p = 4, the plan already holds
    // selection 4 and gains view centre 3 and full 1.
    for (int i = p - 1; i >= 1; --i) {
        const auto kind = UndoStepKind[static_cast<std::size_t>(i)];
        if (kind == UndoSnapshotSelection) {
            if (!plan.selection) plan.selection = i;
        } else if (kind == UndoSnapshotViewCenter) {
            if (!plan.viewCenter) plan.viewCenter = i;
        } else {
            plan.full = i;
            return;
        }
    }
}

void SetButton(int slot, int arrow, bool on, const std::string& tooltip) {
    if (!ValidControlSlot(slot) || !ControlSlotUsed[static_cast<std::size_t>(slot)]) return;
    // The controls are switched only when the state changes, but the tool tip is set every time
    // because the step name can change while the button stays enabled.
    if ((ControlEnabled[static_cast<std::size_t>(slot)] != 0) != on) {
        EnableControl(slot, on);
        if (ValidControlSlot(arrow) && ControlSlotUsed[static_cast<std::size_t>(arrow)]) EnableControl(arrow, on);
    }
    ControlTooltip[static_cast<std::size_t>(slot)] = tooltip;
}

}  // namespace

std::string MakeUndoTempFile(const std::string& prefix) {
    const std::string folder = TempFolderMode == 0 ? plat::SystemTempFolder() : TempFolder;
    return plat::MakeTempFile(folder, prefix);
}

std::int32_t UndoStepLimit() { return std::clamp<std::int32_t>(UndoMax, 6, kTableLast); }

void PushUndoStep(const std::string& caption) {
    EnsureTables();
    // 1. The redo states go.
    if (UndoPosition < UndoStepCount) {
        // A new step after an undo starts from the state on show, so the entries above the
        // position can no longer be reached.
        DeleteEntries(UndoPosition + 1, UndoStepCount);
        UndoStepCount = std::max(UndoPosition, 0);
    }
    // 2. A repeated view-centre or zoom step replaces the one before.
    if (UndoStepCount >= 1 && (IsLine(caption, kZoomLine) || IsLine(caption, kViewCenterLine)) &&
        UndoStepName[static_cast<std::size_t>(UndoStepCount)] == caption) {
        // The new snapshot takes over the freed entry, so a run of view moves costs one step. An
        // entry already shown by undo or redo ends in "." and does not match, so it is kept.
        DeleteEntries(UndoStepCount, UndoStepCount);
        --UndoStepCount;
    }
    // 3. Room for the new entry.
    while (UndoStepCount >= UndoStepLimit()) DropOldestUndoStep();
    // 4 .. 7. The snapshot.
    UndoSnapshotKind kind = KindOfName(caption);
    const std::string file = NewSnapshotName();
    UndoFileFailed = 0;
    UndoFormActive = true;
    CurrentFilePath = file;
    WriteSnapshot(kind);
    UndoFormActive = false;
    // 8. A failed snapshot drops the whole stack; a full snapshot takes its place.
    if (UndoFileFailed) {
        // The new file is not in the tables yet, so this does not delete it and the second attempt
        // can reuse its path.
        DropAllEntries();
        UndoFileFailed = 0;
        // Nothing is left below to complete a partial snapshot, so the new base must be full
        // whatever the caption says.
        kind = UndoSnapshotFull;
        UndoFormActive = true;
        CurrentFilePath = file;
        WriteSnapshot(kind);
        UndoFormActive = false;
        if (UndoFileFailed) {
            UndoFileFailed = 0;
            // No entry will own this file, so it has to be deleted here. The step goes unrecorded
            // and the stack stays empty.
            if (!file.empty()) plat::DeleteFile(file);
            EnforceUndoMemoryLimit();
            UndoPosition = UndoStepCount;
            UpdateUndoRedoState();
            return;
        }
    }
    // 9. The entry.
    ++UndoStepCount;
    const auto top = static_cast<std::size_t>(UndoStepCount);
    UndoStepFile[top] = file;
    UndoStepName[top] = caption;
    UndoStepSize[top] = WrittenFileSize;
    UndoStepKind[top] = kind;
    // 10.
    EnforceUndoMemoryLimit();
    // Set after the memory limit is enforced, since dropping entries lowers the count.
    UndoPosition = UndoStepCount;
    UpdateUndoRedoState();
}

void DropOldestUndoStep() {
    EnsureTables();
    if (UndoStepCount < 1) return;
    // The base stays a full snapshot: a partial entry 2 goes in place of entry 1.
    const int dropped = UndoStepCount >= 2 && UndoStepKind[2] != UndoSnapshotFull ? 2 : 1;
    // The file goes first, then the gap closes using the old count, and only then is the count
    // lowered. With kinds full, selection, full, entry 2 is dropped and the old entry 3 becomes
    // entry 2.
    DeleteEntryFile(dropped);
    CloseGapAt(dropped);
    --UndoStepCount;
    // The count is already the new one here: position 3 becomes 2, position 1 stays 1 while
    // entries remain, and an emptied stack gives 0.
    if (UndoPosition >= dropped) UndoPosition = std::max(UndoPosition - 1, std::min(UndoStepCount, 1));
}

void EnforceUndoMemoryLimit() {
    EnsureTables();
    // Computed in 64 bits because a limit of 2048 megabytes or more would overflow a 32-bit byte
    // count.
    const std::int64_t limit = std::int64_t{UndoMemMax} * 1048576;
    auto total = [] {
        std::int64_t sum = 0;
        for (int i = 1; i <= UndoStepCount; ++i) sum += UndoStepSize[static_cast<std::size_t>(i)];
        return sum;
    };
    while (UndoStepCount > kMemoryKeptEntries && total() > limit) DropOldestUndoStep();
}

void StepUndo(std::int32_t delta) {
    EnsureTables();
    const int p = UndoPosition + delta;
    if (p < 1 || p > UndoStepCount) return;
    UndoPosition = p;
    UndoFileFailed = 0;
    std::string& name = UndoStepName[static_cast<std::size_t>(p)];
    // Marks the entry as shown, so that the next step with this caption gets its own entry instead
    // of replacing it. The mark is added once, as the marked name no longer equals the line.
    if (IsLine(name, kZoomLine) || IsLine(name, kViewCenterLine)) name += ".";

    RestorePlan plan;
    const auto kind = UndoStepKind[static_cast<std::size_t>(p)];
    if (kind == UndoSnapshotSelection) {
        plan.selection = p;
        // A redo starts from the state just below p, so the partial snapshot alone is enough. An
        // undo or a jump may have to rebuild the rest from older entries.
        if (delta <= 0) FindUndoRestoreChain(delta, p, plan);
    } else if (kind == UndoSnapshotViewCenter) {
        plan.viewCenter = p;
        if (delta <= 0) FindUndoRestoreChain(delta, p, plan);
    } else {
        plan.full = p;
    }

    UndoFormActive = true;
    const std::uint8_t replace = ReplaceScene;
    // The full snapshot is read first because it replaces the whole scene; the partial ones then
    // lay their newer selection and view centre over it.
    if (plan.full) {
        CurrentFilePath = UndoStepFile[static_cast<std::size_t>(plan.full)];
        // The load has to replace the scene, not merge into it; the user's setting is put back
        // straight after.
        ReplaceScene = 1;
        LoadSceneFile();
        ReplaceScene = replace;
    }
    if (plan.selection && !UndoFileFailed) {
        CurrentFilePath = UndoStepFile[static_cast<std::size_t>(plan.selection)];
        ReadSelectionSnapshot();
    }
    if (plan.viewCenter && !UndoFileFailed) {
        CurrentFilePath = UndoStepFile[static_cast<std::size_t>(plan.viewCenter)];
        ReadViewCenterSnapshot();
    }
    UndoFormActive = false;
    // A failed read leaves the scene in an unknown state that the entries no longer fit, so the
    // whole history goes.
    if (UndoFileFailed) {
        DropAllEntries();
        UndoPosition = 0;
    }
    UpdateUndoRedoState();
}

void UpdateUndoRedoState() {
    if (ToolMode == 5 || ToolMode == 8) return;
    EnsureTables();
    // Entry 1 is the base state, so undo needs a position of at least 2, while redo needs an entry
    // above the position.
    const bool undo = UndoPosition > 1;
    const bool redo = UndoPosition < UndoStepCount;
    if (undo) SceneModified = 1;
    const std::string undoTip = undo ? Common(1) + " - " + UndoStepName[static_cast<std::size_t>(UndoPosition)] : Common(1);
    const std::string redoTip =
        redo ? Common(2) + " - " + UndoStepName[static_cast<std::size_t>(UndoPosition + 1)] : Common(2);
    SetButton(UndoButtonControls[0], UndoButtonControls[1], undo, undoTip);
    SetButton(RedoButtonControl, RedoListButtonControl, redo, redoTip);
    if (EditMenu) {
        plat::EnableMenuItem(EditMenu, CommandUndo, undo);
        plat::EnableMenuItem(EditMenu, CommandRedo, redo);
    }
}

void ClearUndoStack() {
    EnsureTables();
    DropAllEntries();
    UndoPosition = 0;
    UpdateUndoRedoState();
}
