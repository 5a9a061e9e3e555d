#include "tools/view_tool_fields.h"

#include "model/call_record.h"

// Stand-in until the view tool's panel exists: the call is recorded.
void ShowViewCenterCoordinates(int field) { RecordStandInCall("ShowViewCenterCoordinates", field); }
