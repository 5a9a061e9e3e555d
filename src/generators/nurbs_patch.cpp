#include "generators/nurbs_patch.h"

#include "model/object_columns.h"
#include "model/scene_tables.h"

int32_t NurbsControlPointIndex(int32_t n, int32_t u, int32_t v) {
  const NurbsRecord& rec = NurbsRecordTable[n];
  int32_t s = rec.Resolution;
  int32_t rows = rec.Rows;
  return ObjectFirstPoint[n] + (u - 1) * (s + 1) * ((rows - 1) * s + rows) + (v - 1) * (s + 1);
}

void TessellateNurbsPatch(int32_t n, bool rest) {}
