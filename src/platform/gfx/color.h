#pragma once
// Colour values as the program stores them (0x00BBGGRR, red in the low byte) and the
// 32-bit pixels of bitmaps (0x00RRGGBB, blue in the low byte, top byte unused and kept 0).
#include <cstdint>

namespace plat {

using ColorRef = std::uint32_t;  // 0x00BBGGRR
using Pixel = std::uint32_t;     // 0x00RRGGBB

constexpr ColorRef ClrInvalid = 0xFFFFFFFFu;  // "no colour": GetPixel outside the clip

// Bytes are taken modulo 256.
constexpr ColorRef Rgb(int r, int g, int b) {
    return static_cast<ColorRef>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
constexpr int RedOf(ColorRef c) { return static_cast<int>(c & 255u); }
constexpr int GreenOf(ColorRef c) { return static_cast<int>((c >> 8) & 255u); }
constexpr int BlueOf(ColorRef c) { return static_cast<int>((c >> 16) & 255u); }

constexpr Pixel PixelRgb(int r, int g, int b) {
    return static_cast<Pixel>(((r & 255) << 16) | ((g & 255) << 8) | (b & 255));
}
constexpr Pixel PixelFromColor(ColorRef c) { return PixelRgb(RedOf(c), GreenOf(c), BlueOf(c)); }
constexpr ColorRef ColorFromPixel(Pixel p) {
    return Rgb(static_cast<int>((p >> 16) & 255u), static_cast<int>((p >> 8) & 255u), static_cast<int>(p & 255u));
}
constexpr int PixelRed(Pixel p) { return static_cast<int>((p >> 16) & 255u); }
constexpr int PixelGreen(Pixel p) { return static_cast<int>((p >> 8) & 255u); }
constexpr int PixelBlue(Pixel p) { return static_cast<int>(p & 255u); }

}  // namespace plat
