#include "exchange/exchange_formats.h"

#include "model/call_record.h"
#include "project/project_file.h"  // ReplaceScene

// Stand-ins until these exchange formats exist: the call is recorded.
void RunDxfImportDialog() { RecordStandInCall("RunDxfImportDialog", ReplaceScene); }
