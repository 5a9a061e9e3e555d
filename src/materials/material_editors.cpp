/*
 * Two menu commands that only record their call and its argument.
 */
#include "materials/material_editors.h"

#include "model/call_record.h"

void RunProjectLibrary() { RecordStandInCall("RunProjectLibrary"); }
void SelectRecentProjectFolder(int k) { RecordStandInCall("SelectRecentProjectFolder", k); }
