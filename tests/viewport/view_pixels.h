#pragma once
// Reading a viewport's picture back: one pixel of its colour buffer, and how many pixels have
// a colour.
#include <array>
#include <cstddef>
#include <cstdint>

#include "desk/viewport_layout.h"

namespace viewport_test {

using Rgb = std::array<int, 3>;

inline Rgb ViewPixel(const ViewportRecord& r, int x, int y) {
    const std::uint8_t* p = r.ColorBuffer.data() + (static_cast<std::size_t>(y) * r.ClientWidth + x) * 3;
    return {p[0], p[1], p[2]};
}

inline int CountViewPixels(const ViewportRecord& r, const Rgb& c) {
    int n = 0;
    for (int y = 0; y < r.ClientHeight; ++y)
        for (int x = 0; x < r.ClientWidth; ++x) n += ViewPixel(r, x, y) == c;
    return n;
}

}  // namespace viewport_test
