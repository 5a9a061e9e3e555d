// Stand-in: the extrusion is not built yet; both record their call (model/call_record.h) and
// leave the scene as it is.
#include "meshops/facet_extrude.h"

#include "model/call_record.h"

void ExtrudeSelectedFacets() { RecordStandInCall("ExtrudeSelectedFacets"); }
void ExtrudeByDrag(plat::WindowId) { RecordStandInCall("ExtrudeByDrag"); }
