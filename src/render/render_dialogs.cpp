#include "render/render_dialogs.h"

#include "model/call_record.h"

void RunRenderSettingsDialog() { RecordStandInCall("RunRenderSettingsDialog"); }
void RunAnimationSettingsDialog() { RecordStandInCall("RunAnimationSettingsDialog"); }
