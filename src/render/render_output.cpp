/*
 * Each menu command here passes its own name to RecordStandInCall and returns.
 */
#include "render/render_output.h"

#include "model/call_record.h"

void SaveRenderedPicture() { RecordStandInCall("SaveRenderedPicture"); }

void SaveFramesAsPictures() { RecordStandInCall("SaveFramesAsPictures"); }

void SaveFramesAsAvi() { RecordStandInCall("SaveFramesAsAvi"); }
