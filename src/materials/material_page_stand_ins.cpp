// Stand-ins of the material editor's library (see material_page_stand_ins.h).
#include "materials/material_page_stand_ins.h"

#include "model/call_record.h"

void RunMaterialLibraryCommand(int command) { RecordStandInCall("RunMaterialLibraryCommand", command); }
void ReadMaterialThumbnail(const std::string&, int item) { RecordStandInCall("ReadMaterialThumbnail", item); }
