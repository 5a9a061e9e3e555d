#pragma once
// Reference turns for the rotation tests, built independently of the code under test, and
// comparisons of points and matrices.

#include <gtest/gtest.h>

#include <cmath>

#include "model/matrix.h"

namespace rotation_test {

struct Vec {
    double x, y, z;
};

inline Vec Apply(const Matrix3& m, Vec p) {
    return {m(1, 1) * p.x + m(1, 2) * p.y + m(1, 3) * p.z, m(2, 1) * p.x + m(2, 2) * p.y + m(2, 3) * p.z,
            m(3, 1) * p.x + m(3, 2) * p.y + m(3, 3) * p.z};
}

// R(x, y, z) of the Euler convention, built independently of the code under
// test: about x by x, then about y by y, then about z by -z (right-handed).
inline Vec Euler(double ax, double ay, double az, Vec p) {
    const double k = 3.14159265358979323846 / 180;
    double c = std::cos(ax * k), s = std::sin(ax * k);
    p = {p.x, c * p.y - s * p.z, s * p.y + c * p.z};
    c = std::cos(ay * k), s = std::sin(ay * k);
    p = {c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
    c = std::cos(-az * k), s = std::sin(-az * k);
    return {c * p.x - s * p.y, s * p.x + c * p.y, p.z};
}

inline void ExpectNear(Vec a, Vec b, double tol, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

inline void ExpectSameMatrix(const Matrix3& a, const Matrix3& b, double tol) {
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_NEAR(a(r, c), b(r, c), tol) << "element " << r << c;
}

// The usual right-handed rotation by t about a unit axis (Rodrigues).
inline Vec RightHanded(Vec axis, double t, Vec p) {
    double c = std::cos(t), s = std::sin(t);
    double d = axis.x * p.x + axis.y * p.y + axis.z * p.z;
    Vec k{axis.y * p.z - axis.z * p.y, axis.z * p.x - axis.x * p.z, axis.x * p.y - axis.y * p.x};
    return {p.x * c + k.x * s + axis.x * d * (1 - c), p.y * c + k.y * s + axis.y * d * (1 - c),
            p.z * c + k.z * s + axis.z * d * (1 - c)};
}

}  // namespace rotation_test
