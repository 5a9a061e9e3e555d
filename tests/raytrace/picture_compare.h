#pragma once
// Comparing two RGB pictures (three bytes a pixel) as the picture tests of the tracer do.
#include <algorithm>
#include <cstdint>
#include <vector>

// How many pixels of two pictures differ; a difference in size counts as one more.
inline int PixelsApart(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int apart = 0;
    for (std::size_t i = 0; i + 2 < std::min(a.size(), b.size()); i += 3)
        apart += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return apart + (a.size() != b.size() ? 1 : 0);
}

// How many pixels are not black.
inline int LitPixels(const std::vector<std::uint8_t>& a) {
    int lit = 0;
    for (std::size_t i = 0; i + 2 < a.size(); i += 3) lit += a[i] + a[i + 1] + a[i + 2] > 0;
    return lit;
}
