#include "environment/environment_editors.h"

#include "model/call_record.h"

void RunBackgroundEditor() { RecordStandInCall("RunBackgroundEditor"); }
void SelectRecentBackgroundFolder(int k) { RecordStandInCall("SelectRecentBackgroundFolder", k); }
