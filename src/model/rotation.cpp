/*
 * Composes rotations about arbitrary axes and frames from elementary turns about x, y and z. The
 * angles come from direction vectors, and an inverse is the same turns negated and in reverse
 * order. Intermediate factors live in shared global matrices, some of which are results for the
 * caller, so the order of calls decides what they hold.
 */
#include "model/rotation.h"

#include <cmath>

#include "ui/vector_angles.h"

void BuildEulerRotation(double x, double y, double z) {
    // The elementary matrices turn against the right-handed sense, so -x and -y give right-handed
    // turns by x and y, while +z gives one by -z.
    BuildAxisRotationMatrix(1, -x * DegreesToRadians, ToolRotationX);
    BuildAxisRotationMatrix(2, -y * DegreesToRadians, ToolRotationY);
    BuildAxisRotationMatrix(3, z * DegreesToRadians, ToolRotationZ);
    MultiplyMatrix3(ToolRotationZ, ToolRotationY, MatrixProductC);
    MultiplyMatrix3(MatrixProductC, ToolRotationX, MatrixProductA);
}

void BuildDirectionRotationMatrix(double x, double y, double z, double d, Matrix3& m) {
    double alpha = AngleOfVector(x, y);
    double beta = AngleOfVector(z, std::sqrt(x * x + y * y));
    // m = E_3(-alpha) E_2(-beta) E_3(d) E_2(beta) E_3(alpha), built from the right.
    BuildAxisRotationMatrix(3, alpha, m);
    BuildAxisRotationMatrix(2, beta, MatrixProductA);
    // MatrixProductA and MatrixProductB take turns as the target so that no product is written
    // over its own factor; m is free for the next factor once it has been multiplied in.
    MultiplyMatrix3(MatrixProductA, m, MatrixProductB);
    BuildAxisRotationMatrix(3, d, m);
    MultiplyMatrix3(m, MatrixProductB, MatrixProductA);
    BuildAxisRotationMatrix(2, -beta, m);
    MultiplyMatrix3(m, MatrixProductA, MatrixProductB);
    BuildAxisRotationMatrix(3, -alpha, m);
    MultiplyMatrix3(m, MatrixProductB, MatrixProductA);
    m = MatrixProductA;
}

void FindFrameAlignmentAngles(double xx, double xy, double xz, double zx, double zy, double zz, double& alpha,
                              double& beta, double& gamma) {
    alpha = AngleOfVector(zx, zy);
    BuildAxisRotationMatrix(3, alpha, AxisRotationA);
    beta = AngleOfVector(zz, std::sqrt(zx * zx + zy * zy));
    BuildAxisRotationMatrix(2, beta, AxisRotationB);
    MultiplyMatrix3(AxisRotationB, AxisRotationA, MatrixProductC);
    const Matrix3& m = MatrixProductC;
    // Z now lies on +z, so only the turn of X within the x-y plane is left and the third row is
    // not needed. For X = (0, 1, 0) and Z = (1, 0, 0), alpha is 0, beta 90 degrees, (px, py) = (0,
    // 1) and gamma 90 degrees.
    double px = m(1, 1) * xx + m(1, 2) * xy + m(1, 3) * xz;
    double py = m(2, 1) * xx + m(2, 2) * xy + m(2, 3) * xz;
    gamma = AngleOfVector(px, py);
}

void BuildWorldToFrameMatrix(double x1, double y1, double z1, double x2, double y2, double z2, Matrix3& m) {
    double alpha, beta, gamma;
    FindFrameAlignmentAngles(x1, y1, z1, x2, y2, z2, alpha, beta, gamma);
    BuildAxisRotationMatrix(3, gamma, AxisRotationC);
    // Relies on the alpha and beta factors that FindFrameAlignmentAngles has just left in
    // AxisRotationA and AxisRotationB.
    MultiplyMatrix3(AxisRotationC, AxisRotationB, MatrixProductC);
    MultiplyMatrix3(MatrixProductC, AxisRotationA, m);
}

void BuildFrameToWorldMatrix(double x1, double y1, double z1, double x2, double y2, double z2, Matrix3& m) {
    double alpha, beta, gamma;
    FindFrameAlignmentAngles(x1, y1, z1, x2, y2, z2, alpha, beta, gamma);
    // From here AxisRotationA..C are overwritten with the inverse factors.
    BuildAxisRotationMatrix(3, -gamma, AxisRotationC);
    BuildAxisRotationMatrix(2, -beta, AxisRotationB);
    BuildAxisRotationMatrix(3, -alpha, AxisRotationA);
    MultiplyMatrix3(AxisRotationA, AxisRotationB, WorkMatrixD);
    MultiplyMatrix3(WorkMatrixD, AxisRotationC, m);
}
