// Each object's animation base: its modelling state at frame 0, from which every animated frame
// is rebuilt and which the project file stores.
#include "animation/track_services.h"
#include "model/object_bounds.h"
#include "model/object_columns.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "tools/camera_services.h"
#include "tools/tool_services.h"
#include "tools/tool_state.h"

namespace {

// The background and the lights without a place (ambient, parallel) have no base.
bool HasAnimationBase(int n) {
    return ObjectKind[n] != KindBackground && !(ObjectKind[n] == KindLight && LightKind[n] < 2);
}

}  // namespace

// Overwrites the base with the object's present state without looking at CurrentFrame, so the
// caller must call it only while the object stands in its modelling pose. Called at a later frame,
// it would make that frame's pose the one every frame is rebuilt from.
void StoreAnimationBase(int n) {
    if (n < 1 || n > ObjectCount || !HasAnimationBase(n)) return;
    // A deformed object's base is its undeformed geometry; deformation leaves the frames alone.
    const bool deformed = ObjectDeformed[n] != 0;
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        BasePointX[p] = deformed ? RestPointX[p] : PointX[p];
        BasePointY[p] = deformed ? RestPointY[p] : PointY[p];
        BasePointZ[p] = deformed ? RestPointZ[p] : PointZ[p];
    }
    for (int a = 0; a < 3; ++a) {
        ObjectBaseCenter(n, a) = deformed ? ObjectRestCenter(n, a) : ObjectCenter(n, a);
        for (int e = 0; e < 4; ++e)
            ObjectBaseOrientedBox(n, e, a) = deformed ? ObjectRestOrientedBox(n, e, a) : ObjectOrientedBox(n, e, a);
        // Rows 0 to 5 hold the two ends of the X, Y and Z axes in pairs and row 6 the centre,
        // which is how CarryBoneRestFrames reads the base.
        for (int f = 0; f < 7; ++f) {
            ObjectBaseFrame(n, f, a) = ObjectFrame(n, f, a);
            ObjectBaseReferenceFrame(n, f, a) = ObjectReferenceFrame(n, f, a);
        }
    }
    if (ObjectKind[n] == KindCamera) {
        BaseCameraAngleX = CameraAngleX;
        BaseCameraAngleY = CameraAngleY;
        BaseCameraAngleZ = CameraAngleZ;
    }
}

void StoreAllAnimationBases() {
    for (int n = 1; n <= ObjectCount; ++n) StoreAnimationBase(n);
}

// Writes the current geometry only; ObjectDeformed and the rest copy keep their values, so
// releasing a deformed object is left to the caller.
void RestoreAnimationBase(int n) {
    if (n < 1 || n > ObjectCount || !HasAnimationBase(n)) return;
    // The accumulators are shared by all objects, so without this reset the box would also span
    // points measured earlier.
    ResetBoxAccumulators();
    for (int32_t p = ObjectFirstPoint[n]; p <= ObjectLastPoint[n]; ++p) {
        PointX[p] = BasePointX[p];
        PointY[p] = BasePointY[p];
        PointZ[p] = BasePointZ[p];
        GrowBoxAccumulators(PointX[p], PointY[p], PointZ[p]);
    }
    for (int a = 0; a < 3; ++a) {
        ObjectCenter(n, a) = ObjectBaseCenter(n, a);
        for (int e = 0; e < 4; ++e) ObjectOrientedBox(n, e, a) = ObjectBaseOrientedBox(n, e, a);
        for (int f = 0; f < 7; ++f) {
            ObjectFrame(n, f, a) = ObjectBaseFrame(n, f, a);
            ObjectReferenceFrame(n, f, a) = ObjectBaseReferenceFrame(n, f, a);
        }
    }
    // The box is not part of the base and is measured again from the restored points. Minimum and
    // maximum alternate by axis: ObjectBox(2, n) is the smallest Y, ObjectBox(3, n) the largest.
    const double box[6] = {BoxMinX, BoxMaxX, BoxMinY, BoxMaxY, BoxMinZ, BoxMaxZ};
    for (int i = 0; i < 6; ++i) ObjectBox(i, n) = box[i];
    if (ObjectKind[n] == KindCamera) {
        CameraAngleX = BaseCameraAngleX;
        CameraAngleY = BaseCameraAngleY;
        CameraAngleZ = BaseCameraAngleZ;
        // The position is taken from the centre, so this must follow the loop that restores
        // ObjectCenter.
        CameraPositionX = ObjectCenter(n, 0);
        CameraPositionY = ObjectCenter(n, 1);
        CameraPositionZ = ObjectCenter(n, 2);
    }
}
