#include "render/still_render.h"

#include "model/call_record.h"

void RenderStillImage() { RecordStandInCall("RenderStillImage", 0); }
void SetUpPreviewView(bool& failed) { failed = false; }
