/*
 * Each command hands its own name, and DuplicateSelection also its command number, to
 * RecordStandInCall and does nothing else; only AnyObjectVisible reads the scene tables.
 */
#include "model/edit_commands.h"

#include "model/call_record.h"
#include "model/scene_tables.h"

void DuplicateSelection(int command) { RecordStandInCall("DuplicateSelection", command); }
void DeleteSelection() { RecordStandInCall("DeleteSelection"); }
void DeleteSelectionConfirmed() { RecordStandInCall("DeleteSelectionConfirmed"); }
void MoveObjectsToWorkPlane() { RecordStandInCall("MoveObjectsToWorkPlane"); }
void MoveSelectionToWorkPlane() { RecordStandInCall("MoveSelectionToWorkPlane"); }
void ClearSelection() { RecordStandInCall("ClearSelection"); }
void SelectAllObjects() { RecordStandInCall("SelectAllObjects"); }
void HideSelectedObjects() { RecordStandInCall("HideSelectedObjects"); }

// Only bit 0 counts as visible. The search stops at the first hit, and without objects the answer
// is false.
bool AnyObjectVisible() {
    for (int n = 1; n <= ObjectCount; ++n)
        if (ObjectVisible(ObjectGroup, n) & 1) return true;
    return false;
}
