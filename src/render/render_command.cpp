#include "render/render_command.h"

#include "model/call_record.h"

void RunRenderCommand(int kind) { RecordStandInCall("RunRenderCommand", kind); }
