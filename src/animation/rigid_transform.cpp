/*
 * Applies the transform held in the rotation cache to one object: its points, centre, frames,
 * texture frames and boxes. The caller must have filled the cache before. Positions are carried
 * while directions are only rotated, so a shift does not reach the directions. The centre is
 * carried before the camera position and the light or camera box are taken from it.
 */
#include "animation/rigid_transform.h"

#include <algorithm>

#include "animation/transform_registers.h"
#include "model/matrix.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "tools/tool_services.h"

namespace {

// The half size of the camera's box.
constexpr double CameraBoxReach = 15;

// Rows 0 (a point) and 1..3 (directions) of texture frames and bitmap layers 0..last of object n;
// the layer count byte may name more layers than the table holds.
void CarryTextureFrames(int n) {
    // An object beyond either table has no texture frames to carry; the rest of its transform
    // still runs.
    if (n > TextureLayerFrames.Upper(1) || static_cast<std::size_t>(n) >= SurfaceRecordTable.size()) return;
    const int last = std::min<int>(SurfaceRecordTable[n].BitmapLayerCount, TextureLayerFrames.Upper(0));
    for (int layer = 0; layer <= last; ++layer)
        CarryPointByCache(TextureLayerFrames(layer, n, 0, 0), TextureLayerFrames(layer, n, 0, 1),
                          TextureLayerFrames(layer, n, 0, 2));
    for (int layer = 0; layer <= last; ++layer)
        for (int row = 1; row <= 3; ++row)
            RotateVectorByCache(TextureLayerFrames(layer, n, row, 0), TextureLayerFrames(layer, n, row, 1),
                                TextureLayerFrames(layer, n, row, 2));
}

// The box of reach r each way about object n's centre.
void SetBoxAboutCentre(int n, double r) {
    // Even entries hold the minimum and odd ones the maximum of an axis: centre 10 with reach 15
    // gives -5 and 25.
    for (int a = 0; a < 3; ++a) {
        ObjectBox(2 * a, n) = ObjectCenter(n, a) - r;
        ObjectBox(2 * a + 1, n) = ObjectCenter(n, a) + r;
    }
}

}  // namespace

void RigidTransformObject(int n) {
    ResetBoxAccumulators();
    for (std::int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        CarryPointByCache(PointX[p], PointY[p], PointZ[p]);
        GrowBoxAccumulators(PointX[p], PointY[p], PointZ[p]);
    }
    CarryPointByCache(ObjectCenter(n, 0), ObjectCenter(n, 1), ObjectCenter(n, 2));
    const int kind = ObjectKind[n];
    if (kind == KindCamera) {
        CameraPositionX = ObjectCenter(n, 0);
        CameraPositionY = ObjectCenter(n, 1);
        CameraPositionZ = ObjectCenter(n, 2);
    }
    for (int k = 0; k < 7; ++k) CarryPointByCache(ObjectFrame(n, k, 0), ObjectFrame(n, k, 1), ObjectFrame(n, k, 2));
    CarryTextureFrames(n);
    if (kind == KindLight) {
        const LightRecord& l = LightRecordTable[n];
        SetBoxAboutCentre(n, std::max(l.Radius, l.HaloRadius));
    } else if (kind == KindCamera) {
        SetBoxAboutCentre(n, CameraBoxReach);
    } else {
        // This box comes from the carried points themselves; turning the old axis-aligned box
        // instead could make it grow with repeated turns.
        const double box[6] = {BoxMinX, BoxMaxX, BoxMinY, BoxMaxY, BoxMinZ, BoxMaxZ};
        for (int i = 0; i < 6; ++i) ObjectBox(i, n) = box[i];
    }
    // Row 0 is a position and rows 1 to 3 are directions, hence the two different calls.
    CarryPointByCache(ObjectOrientedBox(n, 0, 0), ObjectOrientedBox(n, 0, 1), ObjectOrientedBox(n, 0, 2));
    for (int e = 1; e <= 3; ++e)
        RotateVectorByCache(ObjectOrientedBox(n, e, 0), ObjectOrientedBox(n, e, 1), ObjectOrientedBox(n, e, 2));
}
