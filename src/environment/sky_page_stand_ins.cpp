#include "environment/sky_page_stand_ins.h"

#include "model/call_record.h"

void BuildSkyEditorPageContent(int page) { RecordStandInCall("BuildSkyEditorPageContent", page); }
void RemoveSkyEditorPage() { RecordStandInCall("RemoveSkyEditorPage"); }
void HandleSkyEffectCommands() {}
