// Draws the background picture that the program ships: an evening sky over the sea, with the
// sun low above the horizon and its glitter on the water, written as a JPG.
//
//   background_gen OUTPUT_FILE
//
// The picture is the one a new scene's background of kind "Picture" starts with, so choosing
// that kind shows a picture at once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "platform/image/imaging.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr double kHorizon = 0.62;  // of the height, from the top
constexpr double kSunX = 0.68, kSunY = 0.53, kSunRadius = 0.045;

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The sky from the zenith (t = 0) down to the horizon (t = 1): deep blue, violet, rose, orange.
Rgb Sky(double t) {
    const Rgb stops[] = {{24, 34, 88}, {92, 62, 128}, {214, 104, 96}, {250, 170, 80}};
    const double at = std::clamp(t, 0.0, 1.0) * 3.0;
    const int k = std::min(2, static_cast<int>(at));
    return Mix(stops[k], stops[k + 1], at - k);
}

// The glow around the sun, strongest at its rim.
double Glow(double dx, double dy) {
    const double d = std::sqrt(dx * dx + dy * dy);
    return std::exp(-std::max(0.0, d - kSunRadius) * 9.0);
}

Rgb Pixel(int x, int y) {
    const double u = (x + 0.5) / kWidth, v = (y + 0.5) / kHeight;
    const double aspect = static_cast<double>(kWidth) / kHeight;
    const double dx = (u - kSunX) * aspect;
    if (v < kHorizon) {
        Rgb c = Sky(v / kHorizon);
        // Thin bands of cloud, lit from below.
        const double band = std::sin(v * 90.0 + std::sin(u * 7.0) * 1.5);
        if (v > 0.2 && v < 0.5 && band > 0.82) c = Mix(c, {250, 196, 150}, (band - 0.82) * 2.5);
        const double dy = v - kSunY;
        if (std::sqrt(dx * dx + dy * dy) < kSunRadius) return {255, 236, 170};
        return Mix(c, {255, 214, 140}, Glow(dx, dy) * 0.8);
    }
    // The sea: darker with depth, the sky's colour mirrored near the horizon.
    const double depth = (v - kHorizon) / (1.0 - kHorizon);
    Rgb c = Mix(Mix(Sky(1.0), {60, 40, 70}, 0.55), {14, 20, 44}, depth);
    // The sun's glitter: a column below the sun broken by the waves.
    const double spread = 0.03 + depth * 0.12;
    const double waves = 0.5 + 0.5 * std::sin(v * 420.0 + std::sin(u * 60.0) * 2.0);
    const double column = std::exp(-(dx * dx) / (spread * spread));
    return Mix(c, {255, 210, 130}, column * waves * (1.0 - depth * 0.6));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: background_gen OUTPUT_FILE\n";
        return 2;
    }
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = Pixel(x, y);
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0, 255.0)));
            p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0, 255.0)));
            p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0, 255.0)));
        }
    const std::string path = argv[1];
    plat::ImageDest* dest = plat::ISOpenFileDest(path);
    if (!dest) {
        std::cerr << "background_gen: cannot create " << path << "\n";
        return 1;
    }
    const int written = plat::ISWriteRGBToJPG(dest, rgb.data(), kWidth, kHeight, 90, 1);
    if (!plat::ISCloseDest(dest) || !written) {
        std::cerr << "background_gen: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}
