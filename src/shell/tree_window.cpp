#include "shell/tree_window.h"

#include "model/call_record.h"

void UpdateTreeWindowButtons() { RecordStandInCall("UpdateTreeWindowButtons"); }
