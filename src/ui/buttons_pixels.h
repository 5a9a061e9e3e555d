#pragma once
// Small pixel helpers shared by the painters of the drawn controls: lines given by the pixels
// they set (both ends included), single pixels, colour arithmetic and text with a chosen
// background mode.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/gfx/dc.h"
#include "ui/draw_primitives.h"
#include "ui/ui_palette.h"

namespace ctlpix {

inline constexpr std::uint32_t kDefaultColor = 0xFFFFFFFFu;  // BackColor / TextColor -1

inline std::uint32_t C(const UiRgb& c) { return UiColor(c); }
inline int R(std::uint32_t c) { return static_cast<int>(c & 255u); }
inline int G(std::uint32_t c) { return static_cast<int>((c >> 8) & 255u); }
inline int B(std::uint32_t c) { return static_cast<int>((c >> 16) & 255u); }

// Row y from x1 to x2 and column x from y1 to y2, both ends included (in either order).
inline void HLine(plat::Dc& dc, std::uint32_t c, int y, int x1, int x2) {
    if (x1 > x2) std::swap(x1, x2);
    DrawLineColor(dc, 0, c, x1, y, x2 + 1, y);
}
inline void VLine(plat::Dc& dc, std::uint32_t c, int x, int y1, int y2) {
    if (y1 > y2) std::swap(y1, y2);
    DrawLineColor(dc, 0, c, x, y1, x, y2 + 1);
}
inline void Px(plat::Dc& dc, std::uint32_t c, int x, int y) { dc.SetPixel(x, y, c); }

// The face of the drawn controls and its light and shadow edges, in the current palette.
inline std::uint32_t Face() { return C(UiFaceRgb); }
inline std::uint32_t Light() { return C(UiFaceLightRgb); }
inline std::uint32_t Shadow() { return C(UiShadowRgb); }

// Each channel times k, rounded to the nearest.
inline std::uint32_t Scaled(std::uint32_t c, double k) {
    auto ch = [k](int v) { return std::min(255, static_cast<int>(std::lround(v * k))); };
    return RgbColor(ch(R(c)), ch(G(c)), ch(B(c)));
}
// Channel-wise (a + b) / 2, integer.
inline std::uint32_t Mean(std::uint32_t a, std::uint32_t b) {
    return RgbColor((R(a) + R(b)) / 2, (G(a) + G(b)) / 2, (B(a) + B(b)) / 2);
}
// The title and dim-text colour: three quarters of the shadow colour.
inline std::uint32_t DimText() { return Scaled(C(UiShadowRgb), 0.75); }

// Text into (l, t)..(r, b), right and bottom exclusive; transparent leaves the background.
inline void Text(plat::Dc& dc, int l, int t, int r, int b, std::uint32_t color, std::uint32_t back,
                 const std::string& text, unsigned format, bool transparent) {
    const int old = dc.SetBkMode(transparent ? plat::BkTransparent : plat::BkOpaque);
    DrawTextInRect(dc, l, t, r, b, color, back, text, format);
    dc.SetBkMode(old);
}

}  // namespace ctlpix
