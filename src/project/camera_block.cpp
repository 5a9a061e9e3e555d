// The camera's block in a project file: position, frames, lens and joint values.
#include "animation/track_services.h"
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
#include <string>

using namespace value_lines;

namespace {

bool OlderThanNewestForm() { return std::lround(FileVersion * 100.0) < 1005; }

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
            }
        } else if (key == ">CAM_AXIS") {
            ReadFrameLines(ObjectFrame, n);
            DeriveCameraAngles();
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
    // A block cut short by the end of the file still gets its row and its key 0.
    FinishSingletonBlock(r);
    CameraPositionX = ObjectCenter(n, 0);
    CameraPositionY = ObjectCenter(n, 1);
    CameraPositionZ = ObjectCenter(n, 2);
    BuildCameraAxisMatrices();
}
