#pragma once
// 3 x 3 matrices of doubles and the global work matrices through which the
// rotation code of every subsystem hands its results on.
//
// Element (r, c) is row r, column c, numbered 1..3 (index 0 is unused). A point
// p turns into M p (column vectors); in the product A B the matrix B acts first.

#include <cstdint>

struct Matrix3 {
    double e[4][4] = {};
    double& operator()(int r, int c) { return e[r][c]; }
    double operator()(int r, int c) const { return e[r][c]; }
};

// The rotation applied to points by the transform tools, the animation and the
// rendering set-up; the only matrix whose coefficients are cached.
inline Matrix3 CurrentRotation;
// Elementary rotations built from three angles; also scratch of the rotation code.
inline Matrix3 ToolRotationX, ToolRotationY, ToolRotationZ;
// Azimuth, elevation and roll alignments that bring a frame onto the world axes.
inline Matrix3 AxisRotationA, AxisRotationB, AxisRotationC;
// Products; MatrixProductA also holds the world-axis rotation after it is built.
inline Matrix3 MatrixProductA, MatrixProductB, MatrixProductC;
// Scratch matrices; WorkMatrixH keeps CurrentRotation while a routine borrows it.
inline Matrix3 WorkMatrixD, WorkMatrixE, WorkMatrixF, WorkMatrixG, WorkMatrixH, WorkMatrixI, WorkMatrixJ, WorkMatrixK,
    WorkMatrixL;
inline Matrix3 CameraMatrix;
// The camera's three axis rotations.
inline Matrix3 CameraRotationX, CameraRotationY, CameraRotationZ;
// Three matrices of the particle code; the camera frame routine writes them too.
inline Matrix3 ParticleRotMatrix[3];
// Result of the axis-frame matching.
inline Matrix3 MatchMatrix;

// CurrentRotation(R, C) as it stood at the last CacheRotationMatrix. Loops that
// turn many points read these rather than the matrix.
inline double RotationCache11, RotationCache12, RotationCache13;
inline double RotationCache21, RotationCache22, RotationCache23;
inline double RotationCache31, RotationCache32, RotationCache33;

// m becomes the elementary rotation E_k(t) about axis k (1 = x, 2 = y, 3 = z),
// which turns points by -t in the right-handed sense; E_k(-t) is the usual
// right-handed rotation by t.
void BuildAxisRotationMatrix(int16_t k, double t, Matrix3& m);
void BuildScaleMatrix(double sx, double sy, double sz, Matrix3& m);
void SetIdentityMatrix3(Matrix3& m);
// c = a b; c is always a third matrix, never a or b.
void MultiplyMatrix3(const Matrix3& a, const Matrix3& b, Matrix3& c);
// b = a.
void CopyMatrix3(const Matrix3& a, Matrix3& b);
// Copies the nine elements of CurrentRotation into the RotationCache scalars.
void CacheRotationMatrix();
// (x, y, z) becomes the cached matrix times (x, y, z); safe in place.
void RotateVectorByCache(double& x, double& y, double& z);
