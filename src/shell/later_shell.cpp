/*
 * Records each call under the routine's name, with the argument where there is one.
 */
#include "shell/later_shell.h"

#include "model/call_record.h"

void RunObjectTreeWindow() { RecordStandInCall("RunObjectTreeWindow"); }
void HandleTreeRectangleCommand(int command) { RecordStandInCall("HandleTreeRectangleCommand", command); }
void SaveSettingsFile(int withLayout) { RecordStandInCall("SaveSettingsFile", withLayout); }
