#pragma once
// Signed difference of two angles in degrees, for the light editor and the key interpolation.

// a - b folded into -180..180, each angle above -360 (a negative one is taken plus 360 first).
double AngleDifference(double a, double b);
