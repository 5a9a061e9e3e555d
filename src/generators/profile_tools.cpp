// Stand-in for the profile editor's tools: each records its call with the mode it was given.
#include "generators/profile_tools.h"

#include "model/call_record.h"

void RunEllipseSpringDialog() { RecordStandInCall("RunEllipseSpringDialog", EllipseDialogSpring); }
void RunProfileToolDialog() { RecordStandInCall("RunProfileToolDialog", ProfileToolMode); }
void RunLatheToolDialog() { RecordStandInCall("RunLatheToolDialog"); }
