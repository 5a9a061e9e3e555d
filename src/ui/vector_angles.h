#pragma once
// Angle functions, rounding helpers, the zero-padded number formatter and the
// shaping curves of the procedural textures, the sky and the landscape tools.

#include <cstdint>
#include <string>

inline constexpr double DegreesToRadians = 0.017453292519943295;
inline constexpr double RadiansToDegrees = 57.29577951308232;

// Angle of (x, y) in [0, 2pi); components below 1e-6 count as zero.
double AngleOfVector(double x, double y);
// Angle of (x, y) in [-pi, pi), with exact zero tests; the negative x axis gives -pi.
double SignedAngleOfVector(double x, double y);
// arccos x with the ends fixed: |x| > 0.99999999 gives 0 or pi.
double SafeArcCos(double x);
// Brings an angle in degrees into (-180, 180].
double WrapAngleDegrees(double a);

// x rounded to the nearest integer (current rounding mode), limited to +-2^30.
int32_t RoundToInt30(double x);
// x rounded to the nearest integer, limited to the 32-bit range.
int32_t RoundToInt32(double x);
// The digits of |n| with "0" characters in front up to width digits.
std::string FormatSignedPadded(int32_t n, int width);

// 0 below lo, 1 from hi on, the smooth cubic step between.
double SmoothStep(double lo, double hi, double v);
// v^(1/g).
double GammaCurve(double g, double v);
// t^(ln b / ln 0.5).
double BiasCurve(double b, double t);
// The gain curve built from BiasCurve; passes through (0.5, 0.5) for every g.
double GainCurve(double g, double t);
