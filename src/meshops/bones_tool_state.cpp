/*
 * Writes the view centre first and overwrites it only when the current object's tables yield a
 * bone point, so a check that fails still leaves a usable result.
 */
#include "meshops/bones_tool_state.h"

#include "meshops/mesh_edit_tool.h"
#include "model/scene_tables.h"

void BoneReferencePoint(double& x, double& y, double& z) {
    GetViewCenter(x, y, z);
    if (ObjectGroup < 0 || ObjectGroup >= static_cast<int>(CurrentObject.size())) return;
    const int n = CurrentObject[ObjectGroup];
    if (n < 1 || n > ObjectCount || n >= static_cast<int>(ObjectRecordTable.size())) return;
    const int kind = ObjectRecordTable[n].BoneKind;
    const bool deformed = n < static_cast<int>(ObjectDeformed.size()) && ObjectDeformed[n] != 0;
    if (kind == 2) {
        const Table<double, 2>& c = deformed ? ObjectRestCenter : ObjectCenter;
        x = c(n, 0), y = c(n, 1), z = c(n, 2);
        return;
    }
    // With first point 10 the tip is point 12; a bone whose last point is 11 keeps the view
    // centre.
    const int tip = ObjectFirstPoint[n] + 2;
    if (kind != 1 || tip < 1 || tip > ObjectLastPoint[n]) return;
    // A tip beyond the rest table falls through to the live point below.
    if (deformed && tip < static_cast<int>(RestPointX.size())) {
        x = RestPointX[tip], y = RestPointY[tip], z = RestPointZ[tip];
        return;
    }
    if (tip >= static_cast<int>(PointX.size())) return;
    x = PointX[tip], y = PointY[tip], z = PointZ[tip];
}
