// Rotation matrices of the tools: in world axes, in an object's axes and in the
// axes of a texture layer.
#include <cmath>

#include "model/object_columns.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "tools/tool_state.h"
#include "ui/vector_angles.h"

// Without align, MatrixProductA must already hold R, as BuildEulerRotation leaves it. The Euler
// factors in ToolRotationX and ToolRotationY are replaced by inverse alignment factors.
double BuildRotationInFrameAxes(double xx, double xy, double xz, double zx, double zy, double zz, bool align) {
    double alpha = AngleOfVector(zx, zy);
    double rho = std::sqrt(zx * zx + zy * zy);
    double beta = AngleOfVector(zz, rho);
    BuildAxisRotationMatrix(3, alpha, AxisRotationA);
    BuildAxisRotationMatrix(2, beta, AxisRotationB);
    // CurrentRotation is only a carrier here: it has to be cached so that X can be turned by alpha
    // and beta before gamma is measured.
    MultiplyMatrix3(AxisRotationB, AxisRotationA, CurrentRotation);
    CacheRotationMatrix();
    RotateVectorByCache(xx, xy, xz);
    double gamma = AngleOfVector(xx, xy);
    BuildAxisRotationMatrix(3, gamma, AxisRotationC);
    BuildAxisRotationMatrix(3, -alpha, ToolRotationX);
    BuildAxisRotationMatrix(2, -beta, ToolRotationY);
    BuildAxisRotationMatrix(3, -gamma, MatrixProductB);
    MultiplyMatrix3(AxisRotationC, AxisRotationB, MatrixProductC);
    MultiplyMatrix3(MatrixProductC, AxisRotationA, WorkMatrixD);  // T
    if (align) {
        CurrentRotation = WorkMatrixD;
        return rho;
    }
    MultiplyMatrix3(MatrixProductA, WorkMatrixD, MatrixProductC);  // R T
    // Read from the right: T enters the frame's axes, R turns there, and the inverse factors lead
    // back in the order gamma, beta, alpha. If the frame's Z axis lies along world x, a turn about
    // z thus becomes one about world x. WorkMatrixD and MatrixProductC alternate as targets, so T
    // itself is gone afterwards.
    MultiplyMatrix3(MatrixProductB, MatrixProductC, WorkMatrixD);
    MultiplyMatrix3(ToolRotationY, WorkMatrixD, MatrixProductC);
    MultiplyMatrix3(ToolRotationX, MatrixProductC, CurrentRotation);  // T^-1 R T
    return rho;
}

void BuildRotationMatrix() {
    // Leaving before the Euler build also preserves MatrixProductA and the tool factors.
    if (KeepRotationMatrix) return;
    BuildEulerRotation(RotateAngleX, RotateAngleY, RotateAngleZ);
    int32_t n = CurrentObject[ObjectGroup];
    if (n != 0 && ObjectAxesMode == 1) {
        PivotX = ObjectFrame(n, 6, 0);
        PivotY = ObjectFrame(n, 6, 1);
        PivotZ = ObjectFrame(n, 6, 2);
        double x[3], z[3];
        for (int a = 0; a < 3; ++a) {
            // The axes run from the centre, point 6, to the positive ends 1 and 5; only their
            // directions count.
            x[a] = ObjectFrame(n, 1, a) - ObjectFrame(n, 6, a);
            z[a] = ObjectFrame(n, 5, a) - ObjectFrame(n, 6, a);
        }
        BuildRotationInFrameAxes(x[0], x[1], x[2], z[0], z[1], z[2], AlignAxesMode);
        return;
    }
    PivotX = ToolCenterX;
    PivotY = ToolCenterY;
    PivotZ = ToolCenterZ;
    CurrentRotation = MatrixProductA;
}

void BuildTextureRotationMatrix() {
    BuildEulerRotation(RotateAngleX, RotateAngleY, RotateAngleZ);
    int32_t n = CurrentObject[ObjectGroup];
    if (n != 0 && ObjectAxesMode == 1) {
        const int layer = TextureLayerIndex;
        // Entries 1 and 3 of the layer's frame are passed as the X and Z directions themselves,
        // with no centre subtracted.
        BuildRotationInFrameAxes(TextureLayerFrames(layer, n, 1, 0), TextureLayerFrames(layer, n, 1, 1),
                                 TextureLayerFrames(layer, n, 1, 2), TextureLayerFrames(layer, n, 3, 0),
                                 TextureLayerFrames(layer, n, 3, 1), TextureLayerFrames(layer, n, 3, 2), AlignAxesMode);
        return;
    }
    // World axes, or no current object: R is used as built.
    CurrentRotation = MatrixProductA;
}
