#include "render/animation_render.h"

#include "model/call_record.h"

void RenderAnimation() { RecordStandInCall("RenderAnimation", 0); }
void RenderAnimationFrame() { RecordStandInCall("RenderAnimationFrame", 0); }
