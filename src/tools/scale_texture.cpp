// Stand-ins of the scale tool's texture-layer face (see tools/scale_texture.h).
#include "tools/scale_texture.h"

#include "model/call_record.h"

void LayoutTextureScaleButtons(int create) { RecordStandInCall("LayoutTextureScaleButtons", create); }
void SwitchScaleToTexture() { RecordStandInCall("SwitchScaleToTexture"); }
void RunScaleTextureCommand(int id) { RecordStandInCall("RunScaleTextureCommand", id); }
void RefreshScaleTexturePanel() { RecordStandInCall("RefreshScaleTexturePanel"); }
