#include "materials/material_editors.h"

#include "model/call_record.h"

void RunMaterialEditor() { RecordStandInCall("RunMaterialEditor"); }
void RunProjectLibrary() { RecordStandInCall("RunProjectLibrary"); }
