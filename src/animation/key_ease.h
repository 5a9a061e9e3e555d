#pragma once
// Eased progress through a key span and the scale track's value at the current frame.
#include <cstdint>

// The fraction 0..1 of a span of n frames reached at frame i (1..n) of it: a is the earlier
// key's ease-out and b the later key's ease-in (percent / 100). The speed changes evenly over
// the first half of the span by a (a negative a starts at the plain speed 1 / n) and over the
// second half by b, scaled so that frame n gives 1. With first set the span's constants are
// computed afresh; the following frames of the same span reuse them. n 0 gives 1.
double EaseFraction(bool first, double a, double b, int i, int n);

// The axis lengths of object n's scale track at CurrentFrame, in the units of KeyScale: key 0
// before the first keyed frame, the last key after the last, the two keys around the frame
// eased between them otherwise. The span out of the rest key starts at frame 1, as the key
// paths count it.
void InterpolateScaleKey(int n, double& x, double& y, double& z);
