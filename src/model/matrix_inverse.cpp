/*
 * Inverts a matrix in place through its cofactors and leaves the determinant behind, so that a
 * caller can tell a singular matrix from an inverted one.
 */
#include "model/matrix_inverse.h"

void InvertMatrix3(Matrix3& m) {
    const Matrix3 a = m;
    Matrix3 cof;
    // The cyclic index order already carries the cofactor signs. For diag(2, 4, 5), cof(1, 1) = 20
    // and the determinant is 40, giving 0.5.
    cof(1, 1) = a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2);
    cof(1, 2) = a(2, 3) * a(3, 1) - a(2, 1) * a(3, 3);
    cof(1, 3) = a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1);
    cof(2, 1) = a(1, 3) * a(3, 2) - a(1, 2) * a(3, 3);
    cof(2, 2) = a(1, 1) * a(3, 3) - a(1, 3) * a(3, 1);
    cof(2, 3) = a(1, 2) * a(3, 1) - a(1, 1) * a(3, 2);
    cof(3, 1) = a(1, 2) * a(2, 3) - a(1, 3) * a(2, 2);
    cof(3, 2) = a(1, 3) * a(2, 1) - a(1, 1) * a(2, 3);
    cof(3, 3) = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
    DeterminantWork = a(1, 1) * cof(1, 1) + a(1, 2) * cof(1, 2) + a(1, 3) * cof(1, 3);
    if (DeterminantWork == 0) return;
    // The inverse is the transposed cofactor matrix over the determinant.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) m(r, c) = cof(c, r) / DeterminantWork;
}
