/*
 * Passes the parameterless call to the call record under its name.
 */
#include "tools/view_center_fields.h"

#include "model/call_record.h"

void ShowViewCenterCoordinates() { RecordStandInCall("ShowViewCenterCoordinates"); }
