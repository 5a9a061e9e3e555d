#include "meshops/bones_tool_state.h"

#include "model/scene_tables.h"
#include "tools/tool_settings.h"

void BoneReferencePoint(double& x, double& y, double& z) {
    x = ViewPanX, y = ViewPanY, z = ViewPanZ;
    if (ObjectGroup < 0 || ObjectGroup >= static_cast<int>(CurrentObject.size())) return;
    const int n = CurrentObject[ObjectGroup];
    if (n < 1 || n > ObjectCount || n >= static_cast<int>(ObjectRecordTable.size())) return;
    const int kind = ObjectRecordTable[n].BoneKind;
    if (kind == 2) {
        x = ObjectCenter(n, 0), y = ObjectCenter(n, 1), z = ObjectCenter(n, 2);
        return;
    }
    const int tip = ObjectFirstPoint[n] + 2;
    if (kind != 1 || tip < 1 || tip >= static_cast<int>(PointX.size())) return;
    x = PointX[tip], y = PointY[tip], z = PointZ[tip];
}
