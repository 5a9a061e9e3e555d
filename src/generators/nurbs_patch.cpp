#include "generators/nurbs_patch.h"

#include "model/call_record.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"

int32_t NurbsControlPointIndex(int32_t n, int32_t u, int32_t v) {
    const NurbsRecord& rec = NurbsRecordTable[n];
    int32_t s = rec.Resolution;
    int32_t rows = rec.Rows;
    return ObjectFirstPoint[n] + (u - 1) * (s + 1) * ((rows - 1) * s + rows) + (v - 1) * (s + 1);
}

bool IsNurbsControlPoint(int32_t n, int32_t p) {
    const NurbsRecord& rec = NurbsRecordTable[n];
    const int64_t s = rec.Resolution;
    if (s == 0) return true;
    // Each column of control points spans (s + 1) C points, C = V + s (V - 1); inside it the
    // control points stand every s + 1 points.
    const int64_t rows = rec.Rows, k = static_cast<int64_t>(p) - ObjectFirstPoint[n];
    const int64_t column = (s + 1) * (rows + s * (rows - 1));
    if (k < 0 || column <= 0) return false;
    const int64_t u = k / column, r = k % column;
    return u < rec.Columns && r % (s + 1) == 0 && r / (s + 1) < rows;
}

bool NurbsControlPointOfIndex(int32_t n, int32_t p, int32_t& u, int32_t& v) {
    const NurbsRecord& rec = NurbsRecordTable[n];
    const int64_t s = rec.Resolution, rows = rec.Rows, k = static_cast<int64_t>(p) - ObjectFirstPoint[n];
    const int64_t column = (s + 1) * (rows + s * (rows - 1));
    if (k < 0 || column <= 0) return false;
    const int64_t cu = k / column, r = k % column;
    if (cu >= rec.Columns || r % (s + 1) != 0 || r / (s + 1) >= rows) return false;
    u = static_cast<int32_t>(cu + 1);
    v = static_cast<int32_t>(r / (s + 1) + 1);
    return true;
}

void TessellateNurbsPatch(int32_t n, bool) { RecordStandInCall("TessellateNurbsPatch", n); }
