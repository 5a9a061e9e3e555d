/*
 * Stateless numeric helpers that settle their edge cases with early returns, such as a zero
 * vector, an arccos argument slightly beyond 1 or a NaN to be rounded. Angles are in radians
 * except in WrapAngleDegrees. GainCurve builds on BiasCurve; the other functions stand alone.
 */
#include "ui/vector_angles.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
}

double AngleOfVector(double x, double y) {
    if (std::fabs(x) < 1e-6 && std::fabs(y) < 1e-6) return 0.0;
    if (std::fabs(x) > 1e-6) {
        double a = std::atan(y / x);
        // atan covers just the right half-plane, so the left half is turned by pi: (-1, -1) gives
        // pi/4 and becomes 5pi/4. For (1, -1) the result -pi/4 is lifted to 7pi/4 by the next
        // step.
        if (x < 0) a += Pi;
        if (a < 0) a += 2 * Pi;
        return a;
    }
    return y >= 0 ? Pi / 2 : 3 * Pi / 2;
}

double SignedAngleOfVector(double x, double y) {
    if (x == 0 && y == 0) return 0.0;
    if (x == 0) return y > 0 ? Pi / 2 : -Pi / 2;
    double a = std::atan(y / x);
    if (x > 0) return a;
    return y > 0 ? a + Pi : a - Pi;
}

double SafeArcCos(double x) {
    if (std::fabs(x) > 0.99999999) return x >= 0 ? 0.0 : Pi;
    return std::acos(x);
}

double WrapAngleDegrees(double a) {
    // floor also brings large negative angles up: -725 becomes 355 here and -5 below.
    if (std::fabs(a) > 360) a -= std::floor(a / 360) * 360;
    if (a > 180) return a - 360;
    if (a + 180 > 0) return a;
    return a + 360;
}

int32_t RoundToInt30(double x) {
    if (x > 1073741824.0) return 1073741824;
    if (x < -1073741824.0) return -1073741824;
    if (std::isnan(x)) return 0;  // no integer stands for NaN; 0 keeps callers in range
    return static_cast<int32_t>(std::nearbyint(x));
}

int32_t RoundToInt32(double x) {
    if (std::isnan(x)) return 0;  // see RoundToInt30
    double r = std::nearbyint(x);
    if (x > 0) return r > 2147483647.0 ? INT32_MAX : static_cast<int32_t>(r);
    return r < -2147483648.0 ? INT32_MIN : static_cast<int32_t>(r);
}

std::string FormatSignedPadded(int32_t n, int width) {
    // Widened first, because the absolute value of INT32_MIN does not fit in 32 bits.
    std::string digits = std::to_string(std::llabs(static_cast<long long>(n)));
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

double SmoothStep(double lo, double hi, double v) {
    if (v < lo) return 0.0;
    if (v >= hi) return 1.0;
    double t = (v - lo) / (hi - lo);
    return t * t * (3 - 2 * t);
}

double GammaCurve(double g, double v) { return std::pow(v, 1.0 / g); }

double BiasCurve(double b, double t) { return std::pow(t, std::log(b) / std::log(0.5)); }

// BiasCurve(b, 0.5) is b, so g = 0.25 at t = 0.25 gives 0.75 / 2 = 0.375. The upper half is the
// lower one turned about (0.5, 0.5).
double GainCurve(double g, double t) {
    if (t < 0.5) return BiasCurve(1 - g, 2 * t) / 2;
    return 1 - BiasCurve(1 - g, 2 - 2 * t) / 2;
}
