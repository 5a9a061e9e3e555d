/*
 * Turns a frame into a pair of key slots and an eased fraction between them, which the step
 * functions apply to key values. FindKeySpan picks the slots; KeySpanFraction limits them, may
 * collapse the pair, and passes the eases to EaseFraction. The curve's constants stay in the
 * shared EaseCoefficients, so a call without reset is right only while the wanted span was the
 * last one set up.
 */
#include "animation/key_ease.h"

#include <algorithm>
#include <cmath>

#include "animation/track_services.h"
#include "model/key_tables.h"
#include "model/scene_tables.h"
#include "render/angle_difference.h"
#include "ui/vector_angles.h"

bool HasKeyRow(int r, int t) {
    return r >= 0 && t >= 0 && r <= TrackKeyCount.Upper(0) && t <= TrackKeyCount.Upper(1) && r <= KeyFrame.Upper(1) &&
           t <= KeyFrame.Upper(2) && r <= KeyAcceleration.Upper(1) && t <= KeyAcceleration.Upper(2);
}

int LastKey(int r, int t) {
    return std::clamp<int>(TrackKeyCount(r, t), 0, std::min(KeyFrame.Upper(0), KeyAcceleration.Upper(0)));
}

double EaseFraction(bool reset, double e, double g, int t, int span) {
    if (span == 0) return 1;
    EaseCurve& k = EaseCoefficients;
    if (reset) {
        const double n = span;
        k.e = e, k.g = g;
        k.c = 1 / (n * n);
        k.half1 = span / 2;
        // The second half takes the odd frame: a span of 5 splits into 2 and 3.
        k.half2 = span - k.half1;
        // With e = 1, g = 0 and span 10 the start speed is 0, s1 = 0.125 and s2 = 0.25, so frame 5
        // has covered only a third of the way.
        k.vs = e >= 0 ? (1 - e) / n : 1 / n;
        k.s1 = k.vs * k.half1 + e * k.c * k.half1 * k.half1 / 2;
        k.vm = e * k.c * k.half1 + k.vs;
        k.s2 = k.vm * k.half2 + g * k.c * k.half2 * k.half2 / 2;
    }
    const double total = k.s1 + k.s2;
    if (std::fabs(total) < 1e-12) return static_cast<double>(t) / span;
    if (t <= k.half1) return (k.vs * t + k.e * k.c * double(t) * t / 2) / total;
    const double u = t - k.half1;
    return (k.s1 + k.vm * u + k.g * k.c * u * u / 2) / total;
}

KeySpan FindKeySpan(int n, int t, int frame) {
    const int r = n - 1;
    if (!HasKeyRow(r, t)) return {};
    const int last = LastKey(r, t);
    int b = 0;
    while (b < last && KeyFrame(b, r, t) < frame) ++b;
    // With keys at 0, 10 and 20, frame 15 gives (1, 2), while 20 and 25 both give (2, 2).
    const int a = b > 0 && KeyFrame(b, r, t) > frame ? b - 1 : b;
    return {a, b};
}

KeySpan FindKeySpan(int n, int t) { return FindKeySpan(n, t, CurrentFrame); }

bool TrackStartsAtFrame1(int n, int t) {
    const int r = n - 1;
    return HasKeyRow(r, t) && TrackKeyCount(r, t) >= 1 && LastKey(r, t) >= 1 && KeyFrame(1, r, t) == 1;
}

double KeySpanFraction(int n, int t, int frame, KeySpan& s) {
    const int r = n - 1;
    if (!HasKeyRow(r, t)) {
        s.later = s.earlier;
        return 1;
    }
    const int last = LastKey(r, t);
    s.earlier = std::clamp(s.earlier, 0, last);
    s.later = std::clamp(s.later, 0, last);
    if (frame == 1 && !TrackStartsAtFrame1(n, t)) s.later = s.earlier;
    if (s.earlier == s.later) return 1;
    int span = KeyFrame(s.later, r, t) - KeyFrame(s.earlier, r, t);
    int pos = frame - KeyFrame(s.earlier, r, t);
    // With key 1 at frame 11, frame 6 is 5 of 10 frames in; SplitLaterTurn counts the same way.
    if (s.earlier == 0 && s.later == 1) --span, --pos;
    const double easeOut = KeyAcceleration(s.earlier, r, t, 1) / 100.0;
    const double easeIn = KeyAcceleration(s.later, r, t, 0) / 100.0;
    return EaseFraction(true, easeOut, easeIn, pos, span);
}

double TrackSpanFraction(int n, int t, int a, int& b) {
    KeySpan s{a, b};
    const double f = KeySpanFraction(n, t, CurrentFrame, s);
    b = s.later;
    return f;
}

double LinearStep(double x, double y, double f) { return x + f * (y - x); }

double WholeStep(double x, double y, double f) { return x + std::nearbyint(f * (y - x)); }

// From 350 to 10 at 0.5 this adds 10, not -170, and wraps 360 to 0.
double AngularStep(double x, double y, double f) { return WrapAngleDegrees(x + f * AngleDifference(y, x)); }
