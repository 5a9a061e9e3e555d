/*
 * Builds, multiplies and caches the 3 x 3 matrices that the rotation code shares. Builders clear
 * their target first, so it may hold old values. Points turned through the cache see a change of
 * CurrentRotation only after CacheRotationMatrix has run again.
 */
#include "model/matrix.h"

#include <cmath>

void BuildAxisRotationMatrix(int16_t k, double t, Matrix3& m) {
    m = Matrix3{};
    // e and h are the axes after k in cyclic order: k = 2 gives e = 3, h = 1. E_3(pi/2) therefore
    // takes (1, 0, 0) to (0, -1, 0).
    int e = k % 3 + 1;
    int h = e % 3 + 1;
    double c = std::cos(t);
    double s = std::sin(t);
    m(k, k) = 1;
    m(e, e) = c;
    m(h, h) = c;
    m(e, h) = s;
    m(h, e) = -s;
}

void BuildScaleMatrix(double sx, double sy, double sz, Matrix3& m) {
    m = Matrix3{};
    m(1, 1) = sx;
    m(2, 2) = sy;
    m(3, 3) = sz;
}

void SetIdentityMatrix3(Matrix3& m) { BuildScaleMatrix(1, 1, 1, m); }

void MultiplyMatrix3(const Matrix3& a, const Matrix3& b, Matrix3& c) {
    for (int r = 1; r <= 3; ++r)
        for (int col = 1; col <= 3; ++col) c(r, col) = a(r, 1) * b(1, col) + a(r, 2) * b(2, col) + a(r, 3) * b(3, col);
}

void CopyMatrix3(const Matrix3& a, Matrix3& b) { b = a; }

void CacheRotationMatrix() {
    const Matrix3& m = CurrentRotation;
    RotationCache11 = m(1, 1);
    RotationCache12 = m(1, 2);
    RotationCache13 = m(1, 3);
    RotationCache21 = m(2, 1);
    RotationCache22 = m(2, 2);
    RotationCache23 = m(2, 3);
    RotationCache31 = m(3, 1);
    RotationCache32 = m(3, 2);
    RotationCache33 = m(3, 3);
}

void RotateVectorByCache(double& x, double& y, double& z) {
    double ox = x, oy = y, oz = z;
    x = RotationCache11 * ox + RotationCache12 * oy + RotationCache13 * oz;
    y = RotationCache21 * ox + RotationCache22 * oy + RotationCache23 * oz;
    z = RotationCache31 * ox + RotationCache32 * oy + RotationCache33 * oz;
}
