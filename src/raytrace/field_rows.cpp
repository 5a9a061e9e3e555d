#include "raytrace/field_rows.h"

bool RowInCurrentField(int, int) { return true; }

void RestoreFieldRowSettings() {}
