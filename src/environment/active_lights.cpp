/*
 * Rebuilds the light list in object order, counting from entry 1 so that entry 0 stays unused;
 * once the list is full, further lights are left out.
 */
#include "environment/active_lights.h"

#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "viewport/viewport_draw.h"

void CollectActiveLights() {
    LuminousObjectCount = 0;
    const int last = static_cast<int>(LuminousObjectList.size()) - 1;
    for (int n = 1; n <= ObjectCount && LuminousObjectCount < last; ++n) {
        if ((ObjectVisible(ObjectGroup, n) & 1) == 0 || !ObjectRecordTable[n].AreaLight) continue;
        if (IsObjectHiddenAtFrame(n)) continue;
        LuminousObjectList[++LuminousObjectCount] = static_cast<std::int16_t>(n);
    }
}
