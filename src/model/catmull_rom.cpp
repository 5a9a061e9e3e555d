#include "model/catmull_rom.h"

// Summed cubic term first, then the square term, then the linear part: this order fixes the
// rounding every user of the spline sees.
double CatmullRomSegment(double t, double t2, double t3, double p0, double p1, double p2, double p3) {
    double v = t3 * ((p0 - p3) * -0.5 + (p1 - p2) * 1.5);
    v += t2 * (p0 - 2.5 * p1 + 2 * p2 - 0.5 * p3);
    v += p1 + t * ((p0 - p2) * -0.5);
    return v;
}

double CatmullRomAt(double t, double p0, double p1, double p2, double p3) {
    const double t2 = t * t;
    return CatmullRomSegment(t, t2, t2 * t, p0, p1, p2, p3);
}
