/*
 * Chains the three per-axis camera matrices, which must be current beforehand.
 */
#include "tools/camera_matrix.h"

#include "model/matrix.h"

void BuildCameraMatrix() {
    Matrix3 zx;
    MultiplyMatrix3(CameraRotationZ, CameraRotationX, zx);
    MultiplyMatrix3(zx, CameraRotationY, CurrentRotation);
    CacheRotationMatrix();
}
