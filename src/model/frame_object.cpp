// Scaling and turning along an object's own axes.
#include <cmath>

#include "model/frame.h"
#include "model/rotation.h"
#include "model/scene_tables.h"
#include "ui/vector_angles.h"

// T lays the object's Z axis along world z with two turns, alpha about z and beta about y, then
// rolls X to y = 0 with gamma. Object Y is never read, so sy acts at right angles to Z and X. m
// must not be one of the AxisRotation, ToolRotation or MatrixProduct matrices, which serve as
// scratch here.
void BuildObjectAxisScaleMatrix(int32_t n, double sx, double sy, double sz, Matrix3& m) {
    double x[3], z[3];
    for (int a = 0; a < 3; ++a) {
        x[a] = ObjectFrame(n, 1, a) - ObjectFrame(n, 6, a);
        z[a] = ObjectFrame(n, 5, a) - ObjectFrame(n, 6, a);
    }
    double alpha = AngleOfVector(z[0], z[1]);
    double beta = AngleOfVector(z[2], std::sqrt(z[0] * z[0] + z[1] * z[1]));
    BuildAxisRotationMatrix(3, alpha, AxisRotationA);
    BuildAxisRotationMatrix(2, beta, AxisRotationB);
    // m holds just the first two turns for now, because gamma has to be measured on X after Z is
    // aligned.
    MultiplyMatrix3(AxisRotationB, AxisRotationA, m);
    double px = m(1, 1) * x[0] + m(1, 2) * x[1] + m(1, 3) * x[2];
    double py = m(2, 1) * x[0] + m(2, 2) * x[1] + m(2, 3) * x[2];
    double gamma = AngleOfVector(px, py);
    BuildAxisRotationMatrix(3, gamma, AxisRotationC);
    BuildAxisRotationMatrix(3, -alpha, ToolRotationX);
    BuildAxisRotationMatrix(2, -beta, ToolRotationY);
    BuildAxisRotationMatrix(3, -gamma, ToolRotationZ);
    BuildScaleMatrix(sx, sy, sz, MatrixProductA);
    // m = T^-1 diag T, multiplied from the left.
    MultiplyMatrix3(AxisRotationC, AxisRotationB, MatrixProductB);
    MultiplyMatrix3(MatrixProductB, AxisRotationA, MatrixProductC);  // T
    MultiplyMatrix3(MatrixProductA, MatrixProductC, MatrixProductB);
    // The inverse turns follow in reverse order, gamma first; source and target alternate because
    // a product cannot be written over its own factor.
    MultiplyMatrix3(ToolRotationZ, MatrixProductB, MatrixProductC);
    MultiplyMatrix3(ToolRotationY, MatrixProductC, MatrixProductB);
    MultiplyMatrix3(ToolRotationX, MatrixProductB, m);
}

void BuildObjectAxisRotationMatrix(int32_t n, double x, double y, double z) {
    BuildEulerRotation(x, y, z);
    double ax[3], az[3];
    for (int a = 0; a < 3; ++a) {
        ax[a] = ObjectFrame(n, 1, a) - ObjectFrame(n, 6, a);
        az[a] = ObjectFrame(n, 5, a) - ObjectFrame(n, 6, a);
    }
    ScratchRealA = BuildRotationInFrameAxes(ax[0], ax[1], ax[2], az[0], az[1], az[2], false);
}
