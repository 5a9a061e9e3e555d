/*
 * Answers RunLightEditor by passing its name to RecordStandInCall, nothing more.
 */
#include "environment/environment_editors.h"

#include "model/call_record.h"

void RunLightEditor() { RecordStandInCall("RunLightEditor"); }
