#include <gtest/gtest.h>

#include <cmath>

#include "model/matrix.h"
#include "model/matrix_inverse.h"

namespace {
TEST(InvertMatrix3, ProductWithOriginalIsIdentity) {
    Matrix3 a, b, m, p;
    BuildAxisRotationMatrix(1, 0.7, a);
    BuildScaleMatrix(2, -0.5, 3, b);
    MultiplyMatrix3(a, b, m);
    m(1, 2) += 0.25;  // not a pure rotation-scale, so the transpose would be wrong
    Matrix3 inv = m;
    InvertMatrix3(inv);
    MultiplyMatrix3(inv, m, p);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_NEAR(p(r, c), r == c ? 1 : 0, 1e-12) << r << c;
    EXPECT_NEAR(DeterminantWork, -3.0, 1e-12);
}

TEST(InvertMatrix3, SingularMatrixStaysUnchanged) {
    Matrix3 m;
    BuildScaleMatrix(1, 0, 2, m);
    m(1, 3) = 5;
    Matrix3 before = m;
    InvertMatrix3(m);
    EXPECT_EQ(DeterminantWork, 0);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(m(r, c), before(r, c));
}
}  // namespace

namespace {

Matrix3 Rows(const double (&v)[3][3]) {
    Matrix3 m;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) m(r, c) = v[r - 1][c - 1];
    return m;
}

// A rotation's inverse is its transpose, and inverting twice gives the matrix back; a zero row
// leaves the matrix as it was; a tiny but non-zero determinant is no reason to refuse.
TEST(InvertMatrix3, InvertsByTheDeterminantAloneWithoutATolerance) {
    const double c = std::cos(0.6), s = std::sin(0.6);
    const double ct = std::cos(-1.1), st = std::sin(-1.1);
    // About z by 0.6, then about x by -1.1 (their product, written out).
    const Matrix3 rotation = Rows({{c, -s, 0}, {ct * s, ct * c, -st}, {st * s, st * c, ct}});
    Matrix3 m = rotation;
    InvertMatrix3(m);
    for (int r = 1; r <= 3; ++r)
        for (int k = 1; k <= 3; ++k) EXPECT_NEAR(m(r, k), rotation(k, r), 1e-14) << r << k;
    EXPECT_NEAR(DeterminantWork, 1, 1e-14);
    InvertMatrix3(m);
    for (int r = 1; r <= 3; ++r)
        for (int k = 1; k <= 3; ++k) EXPECT_NEAR(m(r, k), rotation(r, k), 1e-14) << r << k;

    const Matrix3 zeroRow = Rows({{1, 2, 3}, {0, 0, 0}, {4, 5, 7}});
    m = zeroRow;
    DeterminantWork = 9;
    InvertMatrix3(m);
    EXPECT_EQ(DeterminantWork, 0);
    for (int r = 1; r <= 3; ++r)
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(m(r, k), zeroRow(r, k)) << r << k;

    m = Rows({{1e-10, 0, 0}, {0, 1e-10, 0}, {0, 0, 1e-10}});
    InvertMatrix3(m);
    EXPECT_NEAR(DeterminantWork, 1e-30, 1e-44);
    for (int r = 1; r <= 3; ++r)
        for (int k = 1; k <= 3; ++k) EXPECT_NEAR(m(r, k), r == k ? 1e10 : 0, 1e-2) << r << k;
}

}  // namespace
