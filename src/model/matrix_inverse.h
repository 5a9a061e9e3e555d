#pragma once
// Inversion of the 3 x 3 matrices of the modelling tools.

#include "model/matrix.h"

// Determinant of the matrix last handed to InvertMatrix3.
inline double DeterminantWork = 0;

// Replaces m by its inverse (cofactors divided by the determinant, which is
// left in DeterminantWork); a matrix whose determinant is 0 stays unchanged.
void InvertMatrix3(Matrix3& m);
