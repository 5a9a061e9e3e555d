/*
 * Turns row 4 of ViewportColors, the background, into the three bytes that drawing reads.
 */
#include "shell/viewport_color_bytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "shell/shell_state.h"
#include "viewport/viewport_draw.h"

void DeriveViewportColorBytes() {
    // Clamping precedes the cast, so 1.2 gives 255 without wrapping.
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::floor(v * 255 + 0.5), 0.0, 255.0)); };
    ViewportBackgroundRed = byte(ViewportColors(4, 1));
    ViewportBackgroundGreen = byte(ViewportColors(4, 2));
    ViewportBackgroundBlue = byte(ViewportColors(4, 3));
}
