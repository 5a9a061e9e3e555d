#include "shell/later_shell.h"

#include "model/call_record.h"

void SaveSettingsFile(int withLayout) { RecordStandInCall("SaveSettingsFile", withLayout); }
