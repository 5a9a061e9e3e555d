#include "materials/color_map.h"

#include <cmath>

namespace {

void TakeEntry(const ColorMapRecord::Entry& e, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
    red = e.Red;
    green = e.Green;
    blue = e.Blue;
}

// c_a plus the step f (c_b - c_a), the step alone rounded to the nearest whole
// number with halves to even.
std::uint8_t MixChannel(int a, int b, double f) {
    const double step = std::nearbyint(f * (b - a));
    const double c = a + step;
    if (c < 0) return 0;
    if (c > 255) return 255;
    return static_cast<std::uint8_t>(c);
}

}  // namespace

void ColorMapLookup(const ColorMapRecord& map, double t, std::uint8_t& red, std::uint8_t& green,
                    std::uint8_t& blue) {
    int n = map.Entries[0].Position;
    if (n < 1) n = 1;
    if (n > 30) n = 30;
    if (!(t > 0.001)) {  // also a t that is not a number
        TakeEntry(map.Entries[0], red, green, blue);
        return;
    }
    if (t >= 0.999) {
        TakeEntry(map.Entries[n - 1], red, green, blue);
        return;
    }
    // Entry 1 lies at 0 < t, so the walk starts with it as the lower entry.
    double lowerPosition = 0;
    int lower = 0;
    for (int k = 1; k < n; ++k) {
        const double p = map.Entries[k].Position * 0.01;
        if (t > p) {
            lower = k;
            lowerPosition = p;
            continue;
        }
        if (t == p) {
            TakeEntry(map.Entries[k], red, green, blue);
            return;
        }
        const double f = (t - lowerPosition) / (p - lowerPosition);
        const auto& a = map.Entries[lower];
        const auto& b = map.Entries[k];
        red = MixChannel(a.Red, b.Red, f);
        green = MixChannel(a.Green, b.Green, f);
        blue = MixChannel(a.Blue, b.Blue, f);
        return;
    }
    TakeEntry(map.Entries[n - 1], red, green, blue);
}
