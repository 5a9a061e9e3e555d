/*
 * Passes the name of the requested call to RecordStandInCall.
 */
#include "render/render_dialogs.h"

#include "model/call_record.h"

void ShowRenderWindow() { RecordStandInCall("ShowRenderWindow"); }
