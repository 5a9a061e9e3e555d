#include "generators/generator_dialogs.h"

#include "model/call_record.h"

void SelectRecentLandscapeFolder(int k) { RecordStandInCall("SelectRecentLandscapeFolder", k); }
void ShowHeightUnderCursor(int, int, bool show) { RecordStandInCall("ShowHeightUnderCursor", show ? 1 : 0); }
