#pragma once
// The uniform Catmull-Rom cubic (tension 0.5) through four control values, the one spline of
// the program: key paths, key interpolation, patch tessellation, profile templates and cubic
// noise all evaluate it here.
//
//   p1 + t (p2 - p0) / 2 + t^2 (p0 - 2.5 p1 + 2 p2 - 0.5 p3) + t^3 (-0.5 p0 + 1.5 p1 - 1.5 p2 + 0.5 p3)
//
// It runs from p1 (t = 0) to p2 (t = 1) and may overshoot them in between; t outside 0..1
// extrapolates the same cubic. t2 and t3 are t^2 and t^3, which a caller evaluating several
// axes at one t computes once.
double CatmullRomSegment(double t, double t2, double t3, double p0, double p1, double p2, double p3);
// The same with t^2 and t^3 computed here.
double CatmullRomAt(double t, double p0, double p1, double p2, double p3);
