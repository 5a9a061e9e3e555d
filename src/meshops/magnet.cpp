// Stand-in: the magnet is not built yet; it records its call (model/call_record.h) and leaves
// the points as they are.
#include "meshops/magnet.h"

#include "model/call_record.h"

void ApplyMagnet() { RecordStandInCall("ApplyMagnet"); }
