#include <gtest/gtest.h>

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
