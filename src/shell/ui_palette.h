#pragma once
// Stand-in: the interface colours the drawn controls use, with the values of the standard
// scheme; lacks their derivation from the system colours.
#include <cstdint>

struct UiRgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

inline UiRgb UiFaceRgb{227, 224, 207};
inline UiRgb UiShadowRgb{138, 134, 122};
inline UiRgb UiHighlightRgb{255, 255, 255};
inline UiRgb UiButtonTextRgb{0, 0, 0};

// As a colour value (red in the low byte).
constexpr std::uint32_t UiColor(const UiRgb& c) {
    return static_cast<std::uint32_t>((c.r & 255) | ((c.g & 255) << 8) | ((c.b & 255) << 16));
}
