// The camera's block in a project file: position, frames, lens and joint values.
#include "animation/track_services.h"
#include "model/matrix.h"
#include "model/object_columns.h"
#include "model/object_defaults.h"
#include "model/rotation.h"
#include "model/scene_objects.h"
#include "model/scene_tables.h"
#include "project/line_layer.h"
#include "project/object_blocks.h"
#include "project/project_file.h"
#include "project/scene_blocks.h"
#include "project/tree_order.h"
#include "project/value_lines.h"
#include "tools/camera_services.h"
#include "tools/tool_state.h"

#include <cmath>
#include <numbers>
#include <string>

using namespace value_lines;

namespace {

bool OlderThanNewestForm() { return std::lround(FileVersion * 100.0) < 1005; }

// The camera's angles as a file of the newest form states them. They are written with ten
// decimals, like the frame they are derived from, so angles derived again from the frame read
// may differ from them in the last decimal, or be another triple for the same turn (180 degrees
// about x is 180 about y and z as well); the file's own angles are kept then.
struct StatedAngles {
    bool read = false;
    double x = 0, y = 0, z = 0;
};

// How far a unit axis of the frame read may lie from the one of the stated angles: far beyond
// what rounding both to ten decimals moves it, far below any turn the user can tell apart.
constexpr double kSameAxis = 1e-10;

// Whether each axis of camera n's frame points where the stated angles turn it, the turn built
// as the camera frame is built from its angles.
bool FrameConfirms(const StatedAngles& a, int n) {
    constexpr double kDegree = std::numbers::pi / 180.0;
    Matrix3 rx, ry, rz, ryx, r;
    BuildAxisRotationMatrix(1, a.x * kDegree, rx);
    BuildAxisRotationMatrix(2, a.y * kDegree, ry);
    BuildAxisRotationMatrix(3, -a.z * kDegree, rz);
    MultiplyMatrix3(ry, rx, ryx);
    MultiplyMatrix3(ryx, rz, r);
    for (int i = 0; i < 3; ++i) {
        double d[3];
        for (int c = 0; c < 3; ++c) d[c] = ObjectFrame(n, 2 * i + 1, c) - ObjectFrame(n, 2 * i, c);
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (!(length > 0)) return false;
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(d[c] / length - r(c + 1, i + 1)) <= kSameAxis)) return false;
    }
    return true;
}

void KeepStatedAngles(const StatedAngles& stated, int n) {
    if (!stated.read || !FrameConfirms(stated, n)) return;
    CameraAngleX = stated.x;
    CameraAngleY = stated.y;
    CameraAngleZ = stated.z;
}

}  // namespace

void WriteCameraBlock(int n) {
    WriteFileLine(">CAMERA_POSITION");
    WriteRealTripleLine(ObjectBaseCenter(n, 0), ObjectBaseCenter(n, 1), ObjectBaseCenter(n, 2));
    WriteFileLine(">CAMERA_ROTATE");
    WriteRealTripleLine(BaseCameraAngleX, BaseCameraAngleY, BaseCameraAngleZ);
    WriteFrameLines(">CAM_AXIS", ObjectBaseFrame, n);
    WriteFrameLines(">CAM_SUPAXES", ObjectBaseReferenceFrame, n);
    WriteFileLine(">CAMERA_FOCUS");
    WriteRealLine(CameraFocus);
    WriteFileLine(">KINEMATIC_ANGLES");
    WriteRealTripleLine(JointAngles(n, 0), JointAngles(n, 1), JointAngles(n, 2));
    WriteFileLine(">KINEMATIC_DF");
    for (int a = 0; a < 3; ++a) WriteRealPairLine(JointLimits(n, 2 * a), JointLimits(n, 2 * a + 1));
    WriteFileLine(">KINEMATIC_LOCK");
    WriteIntLine(JointLocked[n]);
}

void ReadCameraBlock() {
    if (!ReplaceScene && !MergeTakeCamera) {
        SkipObjectBlock(">END_OBJECT_CAMERA", SkippedCameraTreeSlot.depth, SkippedCameraTreeSlot.key);
        return;
    }
    CreatingFromFile = 1;
    ResetCamera();
    CreatingFromFile = 0;
    const int n = CameraObject;
    ObjectVisible(ObjectGroup, n) = 0;  // until its selection is read
    CameraRead = 1;
    SingletonReading r{n};
    double perspective = 0;
    StatedAngles stated;
    bool axisRead = false;
    for (;;) {
        const std::string key = ReadFileLine();
        if (key == ">END_OBJECT_CAMERA" || key == ">EOF") break;
        if (key.empty() || key[0] != '>' || ReadObjectFrameKey(r, key)) continue;
        if (key == ">CAMERA_POSITION") {
            double x, y, z;
            ReadRealTripleLine(x, y, z);
            MoveObjectAtFrameZero(n, x - ObjectCenter(n, 0), y - ObjectCenter(n, 1), z - ObjectCenter(n, 2));
        } else if (key == ">CAMERA_ROTATE") {
            double x, y, z;
            ReadRealTripleLine(x, y, z);
            if (OlderThanNewestForm()) {
                CameraAngleX = x;
                CameraAngleY = y;
                CameraAngleZ = z;
                SetCameraFrameFromAngles();
            } else {
                stated = {true, x, y, z};
            }
        } else if (key == ">CAM_AXIS") {
            ReadFrameLines(ObjectFrame, n);
            DeriveCameraAngles();
            axisRead = true;
        } else if (key == ">CAM_SUPAXES") {
            ReadFrameLines(ObjectReferenceFrame, n);
        } else if (key == ">KINEMATIC_ANGLES") {
            ReadRealTripleLine(JointAngles(n, 0), JointAngles(n, 1), JointAngles(n, 2));
        } else if (key == ">KINEMATIC_DF") {
            for (int a = 0; a < 3; ++a) ReadRealPairLine(JointLimits(n, 2 * a), JointLimits(n, 2 * a + 1));
        } else if (key == ">KINEMATIC_LOCK") {
            JointLocked[n] = static_cast<std::int16_t>(ReadIntLine());
        } else if (key == ">CAMERA_PERSPECTIVE") {
            perspective = ReadRealLine();
        } else if (key == ">CAMERA_ZOOM") {
            const double zoom = ReadRealLine();
            CameraFocus = CameraZoom != 0 ? perspective * zoom / CameraZoom : 0;
        } else if (key == ">CAMERA_FOCUS") {
            CameraFocus = ReadRealLine();
        } else if (TypedBlockElementSize(key) > 0) {
            SkipTypedBlock(key);
        }
    }
    if (axisRead) KeepStatedAngles(stated, n);
    // A block cut short by the end of the file still gets its row and its key 0.
    FinishSingletonBlock(r);
    CameraPositionX = ObjectCenter(n, 0);
    CameraPositionY = ObjectCenter(n, 1);
    CameraPositionZ = ObjectCenter(n, 2);
    BuildCameraAxisMatrices();
}
