/*
 * Hands the folder number k to the call record.
 */
#include "generators/generator_dialogs.h"

#include "model/call_record.h"

void SelectRecentLandscapeFolder(int k) { RecordStandInCall("SelectRecentLandscapeFolder", k); }
