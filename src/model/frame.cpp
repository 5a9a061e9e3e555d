/*
 * Finds the rotation and the scale between two axis frames and converts points into and out of a
 * frame. MatchAxisFrames measures the axes, lets MatchRotationPart find an angle and axis and
 * MatchScalePart a scale matrix, as the option bits ask, and combines them in MatchMatrix. Inputs,
 * results and intermediate matrices are shared variables, so a call overwrites work matrices and
 * may also change the axes in AxisFrameA and AxisFrameB. The two point functions are each other's
 * inverse and leave their matrix in MatrixProductC.
 */
#include "model/frame.h"

#include <cmath>
#include <numbers>

#include "model/rotation.h"
#include "model/vector.h"
#include "ui/vector_angles.h"

namespace {
// The arc cosine of this is about 0.0014 radians, so axes within some 0.08 degrees count as
// agreeing, or as opposite at the other end. That close, their cross product is too short to give
// a dependable direction.
constexpr double Threshold = 0.999999;

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const double* a, const double* b, double* r) {
    CrossProduct(a[0], a[1], a[2], b[0], b[1], b[2], r[0], r[1], r[2]);
}

void SetAxis(const double* v) {
    AxisFrameAxis[0] = v[0];
    AxisFrameAxis[1] = v[1];
    AxisFrameAxis[2] = v[2];
}

// n_v of the general case: an axis across which B_v turns onto A_v's cone.
void ConeNormal(int v, const double* cosines, double* n) {
    const double* a = AxisFrameA[v];
    const double* b = AxisFrameB[v];
    if (cosines[v] > -Threshold) {
        // For unit a and b this product equals (1 + cosine)(a - b). An axis that turns one vector
        // onto the other is perpendicular to a - b, so two such normals, crossed, give the
        // rotation axis.
        double sum[3] = {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
        double axb[3];
        Cross(a, b, axb);
        Cross(sum, axb, n);
    } else {
        // For opposite axes a x b vanishes, but a - b is then parallel to b, so b serves as the
        // normal.
        n[0] = b[0];
        n[1] = b[1];
        n[2] = b[2];
    }
}

bool AllTiny(const double* v) {
    return std::fabs(v[0]) < 0.0001 && std::fabs(v[1]) < 0.0001 && std::fabs(v[2]) < 0.0001;
}

// With one axis of the two frames agreeing: the turn that takes axis v of frame A onto axis
// v of frame B (cosine cv between them) about their common normal, or, when they point
// opposite ways, a half turn about the agreeing axis.
void TurnOneAxisOntoTheOther(int v, double cv, const double* agreeingAxis) {
    // Callers come here only with cv at most Threshold, which keeps acos within its domain. The
    // stored axis has the length of the cross product, not length 1.
    if (cv > -Threshold) {
        AxisFrameAngle = std::acos(cv);
        double axis[3];
        Cross(AxisFrameA[v], AxisFrameB[v], axis);
        SetAxis(axis);
    } else {
        AxisFrameAngle = std::numbers::pi;
        SetAxis(agreeingAxis);
    }
}

// Finds angle and axis; returns true when the frames already agree (identity).
bool MatchRotationPart(const double* lenA, const double* lenB) {
    constexpr int X = 0, Y = 1, Z = 2;
    double c[3];
    // Axes need not be unit vectors, but none may have length zero, as the cosine divides by both
    // lengths.
    for (int v = 0; v < 3; ++v) c[v] = Dot(AxisFrameA[v], AxisFrameB[v]) / (lenA[v] * lenB[v]);
    if (c[X] > Threshold) {
        // Z needs no test: in right-angled frames of the same handedness it agrees once X and Y
        // do.
        if (c[Y] > Threshold) {
            AxisFrameAngle = 0;
            SetAxis(AxisFrameA[Z]);
            return true;
        }
        TurnOneAxisOntoTheOther(Y, c[Y], AxisFrameB[X]);
        return false;
    }
    if (c[Z] > Threshold || c[Y] > Threshold) {
        TurnOneAxisOntoTheOther(X, c[X], c[Y] > Threshold ? AxisFrameB[Y] : AxisFrameB[Z]);
        return false;
    }
    double axis[3];
    // General case: no axis agrees.
    for (int v = 0; v < 3; ++v) {
        // ConeNormal and the projections below need unit axes. This rewrites the shared frames,
        // which is why the caller measures the lengths beforehand.
        DivideVector(lenA[v], AxisFrameA[v][0], AxisFrameA[v][1], AxisFrameA[v][2]);
        DivideVector(lenB[v], AxisFrameB[v][0], AxisFrameB[v][1], AxisFrameB[v][2]);
    }
    double nz[3], ny[3];
    ConeNormal(Z, c, nz);
    ConeNormal(Y, c, ny);
    Cross(nz, ny, axis);
    // The Z and Y normals can be parallel and then give no axis; the X normal replaces the Y
    // normal.
    if (AllTiny(axis)) {
        double nx[3];
        ConeNormal(X, c, nx);
        Cross(nz, nx, axis);
    }
    NormalizeVector(axis[0], axis[1], axis[2]);
    int v = c[Z] > -Threshold ? Z : Y;
    const double* av = AxisFrameA[v];
    const double* bv = AxisFrameB[v];
    double da = Dot(axis, av), db = Dot(axis, bv);
    // Removing the part along the rotation axis leaves the plane in which the turn happens, so the
    // angle between the projections is the rotation angle.
    double a[3] = {av[0] - axis[0] * da, av[1] - axis[1] * da, av[2] - axis[2] * da};
    double b[3] = {bv[0] - axis[0] * db, bv[1] - axis[1] * db, bv[2] - axis[2] * db};
    NormalizeVector(a[0], a[1], a[2]);
    NormalizeVector(b[0], b[1], b[2]);
    double d = Dot(a, b);
    // The axis found above may point either way; a x b gives it the sign that fits an angle of 0
    // to pi. If X, Y, Z of A are the unit axes and B has them as Y, Z, X, the normals give
    // -(1,1,1), d is -0.5, and the result is 120 degrees about +(1,1,1). At a half turn a x b
    // vanishes, but either sign will do, so the axis stays.
    if (d > -Threshold) {
        Cross(a, b, axis);
        AxisFrameAngle = SafeArcCos(d);
    } else {
        AxisFrameAngle = std::numbers::pi;
    }
    SetAxis(axis);
    return false;
}

// S = U^-1 diag(s) U, U the alignment of frame B; left in WorkMatrixF.
void MatchScalePart(const double* lenA, const double* lenB) {
    double s[3];
    for (int v = 0; v < 3; ++v) s[v] = lenA[v] / lenB[v];
    // Equal lengths need no alignment, so the identity is stored directly and frame B stays as it
    // is.
    if (std::fabs(s[0] - 1) <= 1e-9 && std::fabs(s[1] - 1) <= 1e-9 && std::fabs(s[2] - 1) <= 1e-9) {
        SetIdentityMatrix3(WorkMatrixF);
        return;
    }
    double* bx = AxisFrameB[0];
    const double* bz = AxisFrameB[2];
    double alpha, beta, gamma;
    // The code below relies on MatrixProductC holding the turns by alpha and beta after this call,
    // so nothing may write that matrix before U is formed.
    FindFrameAlignmentAngles(bx[0], bx[1], bx[2], bz[0], bz[1], bz[2], alpha, beta, gamma);
    // B_X's x and y are replaced by those of the turned X axis.
    const Matrix3& ba = MatrixProductC;
    // Both values are computed before either is stored, since py still needs the old x. The change
    // stays in AxisFrameB.
    double px = ba(1, 1) * bx[0] + ba(1, 2) * bx[1] + ba(1, 3) * bx[2];
    double py = ba(2, 1) * bx[0] + ba(2, 2) * bx[1] + ba(2, 3) * bx[2];
    bx[0] = px;
    bx[1] = py;
    BuildAxisRotationMatrix(3, gamma, AxisRotationC);
    MultiplyMatrix3(AxisRotationC, MatrixProductC, WorkMatrixD);  // U
    BuildScaleMatrix(s[0], s[1], s[2], MatrixProductA);
    MultiplyMatrix3(MatrixProductA, WorkMatrixD, MatrixProductB);  // diag U
    // The inverse of U undoes its turns in reverse order: gamma, beta, alpha. MatrixProductA and
    // MatrixProductB alternate so that no product is written over its own operand.
    BuildAxisRotationMatrix(3, -gamma, AxisRotationC);
    MultiplyMatrix3(AxisRotationC, MatrixProductB, MatrixProductA);
    BuildAxisRotationMatrix(2, -beta, AxisRotationB);
    MultiplyMatrix3(AxisRotationB, MatrixProductA, MatrixProductB);
    BuildAxisRotationMatrix(3, -alpha, AxisRotationA);
    MultiplyMatrix3(AxisRotationA, MatrixProductB, WorkMatrixF);
}
}  // namespace

void MatchAxisFrames() {
    double lenA[3], lenB[3];
    for (int v = 0; v < 3; ++v) {
        lenA[v] = std::sqrt(Dot(AxisFrameA[v], AxisFrameA[v]));
        lenB[v] = std::sqrt(Dot(AxisFrameB[v], AxisFrameB[v]));
    }
    bool rotate = AxisFrameOptions & MatchRotation;
    bool scale = AxisFrameOptions & MatchScale;
    bool build = AxisFrameOptions & MatchBuildMatrix;
    if (rotate) {
        bool same = MatchRotationPart(lenA, lenB);
        if (build) {
            if (same)
                SetIdentityMatrix3(WorkMatrixE);
            else
                BuildDirectionRotationMatrix(AxisFrameAxis[0], AxisFrameAxis[1], AxisFrameAxis[2], AxisFrameAngle,
                                             WorkMatrixE);
        }
    }
    if (scale) MatchScalePart(lenA, lenB);
    // Without the build bit MatchMatrix keeps its old contents; the results are then the angle and
    // axis, and the scale in WorkMatrixF.
    if (!build) return;
    if (rotate && scale)
        MultiplyMatrix3(WorkMatrixE, WorkMatrixF, MatchMatrix);
    else if (rotate)
        MatchMatrix = WorkMatrixE;
    else if (scale)
        MatchMatrix = WorkMatrixF;
    else
        SetIdentityMatrix3(MatchMatrix);
}

// Subtracts the origin first and rotates afterwards; with origin (10,0,0) and an identity matrix,
// (12,5,0) becomes (2,5,0). WorkMatrixD is overwritten too.
void TransformPointToFrame(const FrameRecord& f, double& x, double& y, double& z) {
    BuildWorldToFrameMatrix(f.e[3], f.e[4], f.e[5], f.e[9], f.e[10], f.e[11], WorkMatrixD);
    MatrixProductC = WorkMatrixD;
    const Matrix3& t = MatrixProductC;
    double px = x - f.e[0], py = y - f.e[1], pz = z - f.e[2];
    x = t(1, 1) * px + t(1, 2) * py + t(1, 3) * pz;
    y = t(2, 1) * px + t(2, 2) * py + t(2, 3) * pz;
    z = t(3, 1) * px + t(3, 2) * py + t(3, 3) * pz;
}

void TransformPointFromFrame(const FrameRecord& f, double& x, double& y, double& z) {
    Matrix3 inverse;
    BuildFrameToWorldMatrix(f.e[3], f.e[4], f.e[5], f.e[9], f.e[10], f.e[11], inverse);
    MatrixProductC = inverse;
    const Matrix3& t = MatrixProductC;
    // Copies are needed because x, y and z are overwritten while later rows still use the old
    // values. The origin is added after the rotation, the reverse of TransformPointToFrame's
    // order.
    double px = x, py = y, pz = z;
    x = t(1, 1) * px + t(1, 2) * py + t(1, 3) * pz + f.e[0];
    y = t(2, 1) * px + t(2, 2) * py + t(2, 3) * pz + f.e[1];
    z = t(3, 1) * px + t(3, 2) * py + t(3, 3) * pz + f.e[2];
}
