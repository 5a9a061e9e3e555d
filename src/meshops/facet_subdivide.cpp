// Stand-in: the subdivision and the refinement are not built yet; both record their call
// (model/call_record.h) and leave the scene as it is.
#include "meshops/facet_subdivide.h"

#include "model/call_record.h"

void SubdivideSelectedFacets() { RecordStandInCall("SubdivideSelectedFacets"); }
void RefineSelectedObjects() { RecordStandInCall("RefineSelectedObjects"); }
