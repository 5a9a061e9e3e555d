/*
 * Does in-place arithmetic on vectors held as three separate doubles, without any shared state.
 */
#include "model/vector.h"

#include <cmath>

// Zero length would divide by zero, hence the threshold. (3, 0, 4) has length 5 and becomes (0.6,
// 0, 0.8).
void NormalizeVector(double& x, double& y, double& z) {
    double length = std::sqrt(x * x + y * y + z * z);
    if (length > 1e-9) {
        double inv = 1.0 / length;
        x *= inv;
        y *= inv;
        z *= inv;
    }
}

void ScaleVector(double f, double& x, double& y, double& z) {
    x *= f;
    y *= f;
    z *= f;
}

void DivideVector(double d, double& x, double& y, double& z) {
    x /= d;
    y /= d;
    z /= d;
}

void AddToVector(double a, double b, double c, double& x, double& y, double& z) {
    x += a;
    y += b;
    z += c;
}

void SetVector(double a, double b, double c, double& x, double& y, double& z) {
    x = a;
    y = b;
    z = c;
}

// Right-handed: (1, 0, 0) x (0, 1, 0) gives (0, 0, 1).
void CrossProduct(double ax, double ay, double az, double bx, double by, double bz, double& rx, double& ry,
                  double& rz) {
    double cx = ay * bz - az * by;
    double cy = az * bx - ax * bz;
    double cz = ax * by - ay * bx;
    rx = cx;
    ry = cy;
    rz = cz;
}
