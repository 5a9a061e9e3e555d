#pragma once
// Between two keys every animated value takes three steps: the key span that brackets the frame,
// the frame's eased fraction of that span, and the value moved from the earlier key's value
// towards the later key's by that fraction (linear, whole-number or angular).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The constants of the ease curve EaseFraction set up last, kept so that a caller walking one
// span frame by frame computes them once: the eases e and g it was set up with, c = 1 / span^2,
// half1 = span div 2, half2 = span - half1, vs the start speed, s1 the way covered in the first
// half, vm the speed at its end, s2 the way covered in the second half.
struct EaseCurve {
    double e = 0, g = 0, c = 0, vs = 0, s1 = 0, vm = 0, s2 = 0;
    int half1 = 0, half2 = 0;
};
inline EaseCurve EaseCoefficients;

// The fraction 0..1 of a span of `span` frames reached t frames into it. e is the earlier key's
// ease-out and g the later key's ease-in (percent / 100). The speed changes evenly over each
// half of the span, by e over the first (a negative e starts at the plain speed 1 / span and
// slows down) and by g over the second, and the way is scaled so that t = span gives 1:
//   vs = (1 - e) / span (e >= 0) or 1 / span, s1 = vs half1 + e c half1^2 / 2,
//   vm = e c half1 + vs, s2 = vm half2 + g c half2^2 / 2;
//   t <= half1: (vs t + e c t^2 / 2) / (s1 + s2), else (s1 + vm u + g c u^2 / 2) / (s1 + s2)
//   with u = t - half1.
// With reset set the constants are computed from e, g and span; without it the cached ones are
// used and e and g are ignored. span 0 gives 1 and leaves the cache alone. Where the eases
// cancel the whole way (|s1 + s2| below 1e-12, which eases beyond -1..1 from a file can reach)
// the frames go evenly: t / span.
double EaseFraction(bool reset, double e, double g, int t, int span);

// The two keys of a track that bracket a frame: `earlier` and `later` are key slots.
// Whether the key tables hold row r (object - 1) of track t, with its frames and eases.
bool HasKeyRow(int r, int t);
// The last key of row r's track t that the tables hold.
int LastKey(int r, int t);

struct KeySpan {
    int earlier = 0;
    int later = 0;
};

// The key span of track t of object n at `frame`: the later key is the first one, counting from
// the rest key 0, whose frame is not below `frame`, or the last key; the earlier key is the one
// before it when the later key lies beyond the frame and is not the rest key, else the later key
// itself. So on a key's frame both are that key, after the last key both are the last key, and
// a track with no keys (or frame 0) gives (0, 0). An object without key rows gives (0, 0).
KeySpan FindKeySpan(int n, int t, int frame);
// The key span at CurrentFrame.
KeySpan FindKeySpan(int n, int t);

// Whether track t of object n has a key at frame 1 (then frame 1 shows that key, not the rest key).
bool TrackStartsAtFrame1(int n, int t);

// The eased fraction of `frame` in `span` of track t of object n, as every interpolator takes it.
// A track whose first key does not lie at frame 1 shows its rest key at frame 1: there the later
// key becomes the earlier one. Earlier equal to later gives 1. Otherwise the span counts the
// frames from the earlier key to the later one, and the position the frames from the earlier key
// to `frame`; out of the rest key both are one less, since the rest key stands for frame 1. The
// fraction is EaseFraction (reset) of the earlier key's ease-out and the later key's ease-in.
double KeySpanFraction(int n, int t, int frame, KeySpan& span);
// The same at CurrentFrame for the slots a (earlier) and b (later); b may be replaced.
double TrackSpanFraction(int n, int t, int a, int& b);

// The value rules, from x (earlier key) towards y (later key) by the fraction f:
// linear x + f (y - x);
double LinearStep(double x, double y, double f);
// whole-number: x plus f (y - x) rounded to the nearest whole number (halves to even) before
// the addition;
double WholeStep(double x, double y, double f);
// angular (degrees): x + f d with d the shorter signed turn from x to y, brought into (-180, 180].
double AngularStep(double x, double y, double f);

// A whole number stored into a field of type T: limited to T's range (NaN gives 0).
template <class T>
T StoreWhole(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    return static_cast<T>(std::clamp(std::nearbyint(v), lo, hi));
}
