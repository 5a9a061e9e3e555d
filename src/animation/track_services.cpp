#include "animation/track_services.h"

#include <algorithm>

#include "animation/animation_state.h"
#include "animation/key_capture.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/object_copy.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "project/project_file.h"
#include "shell/tool_mode.h"
#include "tools/camera_services.h"
#include "tools/tool_state.h"

void EnsureKeyRoomForHierarchy(int n, int32_t mask) {
    int32_t keys = 0;
    if (n >= 1 && n - 1 <= KeyObjectCapacity)
        for (int t = 0; t <= 6; ++t)
            if (mask & (1 << t)) keys = std::max<int32_t>(keys, TrackKeyCount(n - 1, t) + 1);
    KeyCapacityOk = EnsureAnimationKeyCapacity(std::max(ObjectCount, n), keys, 0, false) ? 1 : 0;
}

void ResetObjectTracks(int n) {
    if (n < 1) return;
    if (!SelectionReadMode && n - 1 > KeyObjectCapacity) EnsureAnimationKeyCapacity(n, KeyCapacity, 29, false);
    if (n - 1 > KeyObjectCapacity || KeyCapacity < 0) return;
    if (CurrentFrame != 0 || ToolMode == 5 || ToolMode == 8) StoreAnimationBase(n);
    KeyCaptureOptions = 0;
    const ObjectRecord& o = ObjectRecordTable[n];
    const bool keepsRestFrame = o.FireChild != 0 || ObjectKind[n] == KindPlane;
    for (int t = 0; t <= 6; ++t) {
        TrackKeyCount(n - 1, t) = 0;
        KeyFrame(0, n - 1, t) = 0;
        KeyAcceleration(0, n - 1, t, 0) = 0;
        KeyAcceleration(0, n - 1, t, 1) = 0;
        if (t == 5) {
            // As a new key starts, so that a track it may not key reads back as written.
            KeyDeformData(0, n - 1, 0) = KeyDeformData(0, n - 1, 1) = 0;
            KeyDeformData(0, n - 1, 2) = 1;
        }
        if (t == 4) KeyOff(0, n - 1) = 1;
        else if (IsTrackAllowed(n, t) || (t <= 2 && keepsRestFrame)) CaptureKeyState(n, 0, t);
    }
    KeyBsplineOn(0, n - 1) = 0;
    ObjectRecordTable[n].TrackMask = 0;
    ObjectRecordTable[n].TrackCount = 0;
}

void MoveTracksOfDeletedObject(int n) {
    for (int i = n + 1; i <= ObjectCount; ++i) {
        if (ParticleCopyFlag[i] && (ParticlesActive & 1)) continue;
        CopyTrackKeys(i - 1, i);
    }
}

bool IsTrackAllowed(int n, int t) {
    if (n < 1 || n >= static_cast<int>(ObjectKind.size())) return false;
    const std::int16_t kind = ObjectKind[n];
    const ObjectRecord& o = ObjectRecordTable[n];
    const bool light = kind == KindLight;
    const bool placed = !(light && LightKind[n] < 2) && !o.FireChild && kind != KindBackground;
    switch (t) {
        case 0: return placed;
        case 1: return placed && kind != KindPlane;
        case 2: return placed && kind != KindPlane && kind != KindCamera;
        case 3: return light || o.AreaLight || kind == KindCamera || kind == KindBackground;
        case 4: return kind != KindCamera && !o.FireChild && !o.HelperObject;
        case 5: return kind == KindMesh || kind == KindPatch;
        case 6: return !light && kind != KindCamera && kind != KindBackground && !o.IsFire && !o.HelperObject;
        default: return false;
    }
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
