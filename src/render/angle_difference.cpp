/*
 * Subtracts two degree angles the short way round: 350 and 10 give -20.
 */
#include "render/angle_difference.h"

#include <cmath>

double AngleDifference(double a, double b) {
    if (a < 0) a += 360;
    if (b < 0) b += 360;
    double d = a - b;
    if (std::fabs(d) > 180) d = d >= 0 ? d - 360 : d + 360;
    return d;
}
