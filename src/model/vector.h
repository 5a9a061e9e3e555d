#pragma once
// Vector helpers: a vector is three doubles passed as separate values or
// references; the referenced components are changed in place.

// Scales (x, y, z) to unit length; a vector no longer than 1e-9 is left as it is.
void NormalizeVector(double& x, double& y, double& z);
void ScaleVector(double f, double& x, double& y, double& z);
// Divides each component by d; callers never pass 0.
void DivideVector(double d, double& x, double& y, double& z);
void AddToVector(double a, double b, double c, double& x, double& y, double& z);
void SetVector(double a, double b, double c, double& x, double& y, double& z);
// r = a x b (the inputs are values, so r may be one of the vectors passed in).
void CrossProduct(double ax, double ay, double az, double bx, double by, double bz, double& rx, double& ry, double& rz);
