#include "animation/track_services.h"

#include <algorithm>

#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "tools/camera_services.h"
#include "tools/tool_state.h"
#include "model/scene_tables.h"

void EnsureKeyRoomForHierarchy(int n, int32_t mask) {
    int32_t keys = 0;
    if (n >= 1 && n - 1 <= KeyObjectCapacity)
        for (int t = 0; t <= 6; ++t)
            if (mask & (1 << t)) keys = std::max<int32_t>(keys, TrackKeyCount(n - 1, t) + 1);
    KeyCapacityOk = EnsureAnimationKeyCapacity(std::max(ObjectCount, n), keys, 0, false) ? 1 : 0;
}

void ResetObjectTracks(int n) {
    if (n < 1) return;
    if (n - 1 > KeyObjectCapacity && !EnsureAnimationKeyCapacity(n, KeyCapacity, 0, false)) return;
    if (n - 1 > KeyObjectCapacity || KeyCapacity < 0) return;
    for (int t = 0; t <= 6; ++t) {
        TrackKeyCount(n - 1, t) = 0;
        KeyFrame(0, n - 1, t) = 0;
        KeyAcceleration(0, n - 1, t, 0) = 0;
        KeyAcceleration(0, n - 1, t, 1) = 0;
    }
    KeyOff(0, n - 1) = 0;
    KeyBsplineOn(0, n - 1) = 0;
    for (int a = 0; a < 3; ++a) {
        KeyPosition(0, n - 1, a) = ObjectCenter(n, a);
        KeyScale(0, n - 1, a) = 1.0;
    }
    ObjectRecordTable[n].TrackMask = 0;
    ObjectRecordTable[n].TrackCount = 0;
}

void StepFrame(int delta) {
    CurrentFrame = std::clamp(CurrentFrame + delta, 0, 9999);
    if (CurrentFrame != 0) return;
    // Frame 0: every object's current geometry is its animation base.
    for (int n = 1; n <= ObjectCount; ++n) {
        for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
            PointX[p] = BasePointX[p];
            PointY[p] = BasePointY[p];
            PointZ[p] = BasePointZ[p];
        }
        for (int a = 0; a < 3; ++a) {
            ObjectCenter(n, a) = ObjectBaseCenter(n, a);
            for (int e = 0; e < 4; ++e) ObjectOrientedBox(n, e, a) = ObjectBaseOrientedBox(n, e, a);
            for (int f = 0; f < 7; ++f) {
                ObjectFrame(n, f, a) = ObjectBaseFrame(n, f, a);
                ObjectReferenceFrame(n, f, a) = ObjectBaseReferenceFrame(n, f, a);
            }
        }
        const int32_t first = ObjectFirstPoint[n], last = ObjectLastPoint[n];
        if (last < first) continue;
        double lo[3] = {PointX[first], PointY[first], PointZ[first]};
        double hi[3] = {lo[0], lo[1], lo[2]};
        for (int32_t p = first + 1; p <= last; ++p) {
            const double v[3] = {PointX[p], PointY[p], PointZ[p]};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], v[a]);
                hi[a] = std::max(hi[a], v[a]);
            }
        }
        for (int a = 0; a < 3; ++a) {
            ObjectBox(2 * a, n) = lo[a];
            ObjectBox(2 * a + 1, n) = hi[a];
        }
    }
}

void StoreAnimationBase(int n) {
    if (n < 1 || n > ObjectCount) return;
    if (ObjectKind[n] == KindBackground || (ObjectKind[n] == KindLight && LightKind[n] < 2)) return;
    if (n == CameraObject) {
        BaseCameraAngleX = CameraAngleX;
        BaseCameraAngleY = CameraAngleY;
        BaseCameraAngleZ = CameraAngleZ;
    }
    const bool deformed = ObjectDeformed[n] != 0;
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        BasePointX[p] = deformed ? RestPointX[p] : PointX[p];
        BasePointY[p] = deformed ? RestPointY[p] : PointY[p];
        BasePointZ[p] = deformed ? RestPointZ[p] : PointZ[p];
    }
    for (int a = 0; a < 3; ++a) {
        ObjectBaseCenter(n, a) = ObjectCenter(n, a);
        for (int e = 0; e < 4; ++e) ObjectBaseOrientedBox(n, e, a) = ObjectOrientedBox(n, e, a);
        for (int f = 0; f < 7; ++f) {
            ObjectBaseFrame(n, f, a) = ObjectFrame(n, f, a);
            ObjectBaseReferenceFrame(n, f, a) = ObjectReferenceFrame(n, f, a);
        }
    }
}

void StoreAllAnimationBases() {
    for (int n = 1; n <= ObjectCount; ++n) StoreAnimationBase(n);
}
