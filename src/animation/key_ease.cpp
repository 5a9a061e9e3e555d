#include "animation/key_ease.h"

#include <algorithm>

#include "animation/track_services.h"
#include "model/key_tables.h"
#include "model/scene_tables.h"

namespace {

// The constants of the span EaseFraction last set up.
struct EaseSpan {
    double k = 0, speed0 = 0, speed1 = 0, s1 = 0, total = 1;
    int h1 = 0;
};
EaseSpan Span;

}  // namespace

// k = 1/n^2, h1 = n div 2, h2 = n - h1, speed0 = 1/n (a < 0) or (1 - a)/n,
// S1 = h1^2 a k / 2 + speed0 h1, speed1 = a k h1 + speed0, S = S1 + h2^2 b k / 2 + speed1 h2;
// i <= h1: (i^2 a k / 2 + speed0 i) / S, else (S1 + j^2 b k / 2 + speed1 j) / S with j = i - h1.
double EaseFraction(bool first, double a, double b, int i, int n) {
    if (n == 0) return 1;
    if (first) {
        const double nn = n;
        Span.k = 1 / (nn * nn);
        Span.h1 = n / 2;
        const double h1 = Span.h1, h2 = n - Span.h1;
        Span.speed0 = a < 0 ? 1 / nn : (1 - a) / nn;
        Span.s1 = h1 * h1 * a * Span.k / 2 + Span.speed0 * h1;
        Span.speed1 = a * Span.k * h1 + Span.speed0;
        Span.total = Span.s1 + h2 * h2 * b * Span.k / 2 + Span.speed1 * h2;
    }
    if (Span.total == 0) return 1;
    if (i <= Span.h1) return (double(i) * i * a * Span.k / 2 + Span.speed0 * i) / Span.total;
    const double j = i - Span.h1;
    return (Span.s1 + j * j * b * Span.k / 2 + Span.speed1 * j) / Span.total;
}

void InterpolateScaleKey(int n, double& x, double& y, double& z) {
    const int o = n - 1, track = 2;
    x = y = z = 1;
    if (o < 0 || o > TrackKeyCount.Upper(0) || o > KeyScale.Upper(1) || o > KeyFrame.Upper(1)) return;
    const int count = std::min<int>(TrackKeyCount(o, track), KeyScale.Upper(0));
    auto take = [&](int k) { x = KeyScale(k, o, 0), y = KeyScale(k, o, 1), z = KeyScale(k, o, 2); };
    take(0);
    if (count <= 0 || CurrentFrame <= 0) return;
    int k = 1;
    while (k < count && KeyFrame(k, o, track) < CurrentFrame) ++k;
    const int last = KeyFrame(k, o, track);
    if (CurrentFrame >= last) return take(k);
    const int first = k == 1 ? 1 : KeyFrame(k - 1, o, track);
    if (CurrentFrame <= first) return take(k - 1);
    const double easeOut = KeyAcceleration(k - 1, o, track, 1) / 100.0;
    const double easeIn = KeyAcceleration(k, o, track, 0) / 100.0;
    const double u = EaseFraction(true, easeOut, easeIn, CurrentFrame - first, last - first);
    x = KeyScale(k - 1, o, 0) + u * (KeyScale(k, o, 0) - KeyScale(k - 1, o, 0));
    y = KeyScale(k - 1, o, 1) + u * (KeyScale(k, o, 1) - KeyScale(k - 1, o, 1));
    z = KeyScale(k - 1, o, 2) + u * (KeyScale(k, o, 2) - KeyScale(k - 1, o, 2));
}
