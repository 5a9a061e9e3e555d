// Stand-ins of the light editor's fire lamp.
#include "environment/light_editor_stand_ins.h"

#include "model/call_record.h"

void HandleFirePageCommand(bool& handled) { handled = false; }

void CreateFireLamp() { RecordStandInCall("CreateFireLamp"); }
