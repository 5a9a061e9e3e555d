// Resizing, sharpening, grey scale and alpha on pixel buffers.
#include "platform/image/codec.h"
#include "platform/image/imaging.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace plat {

namespace {

// The weights by which the source samples of one axis make each destination sample.
struct Contribution {
    // Source index that weights[0] belongs to; weights[j] applies to sample first + j.
    int first = 0;
    std::vector<float> weights;
};

// The weights depend on the two lengths alone, so one table per axis serves every row or column of
// the picture.
std::vector<Contribution> Contributions(int from, int to) {
    std::vector<Contribution> out(to);
    const double scale = double(to) / from;
    // A triangle filter; widened when shrinking so that it averages every source pixel.
    const double support = scale < 1 ? 1 / scale : 1;
    for (int i = 0; i < to; ++i) {
        // Maps between pixel centres, not corners. Shrinking 4 samples to 2, sample 0 has its
        // centre at 0.5 and a support of 2; samples 0, 1 and 2 get 0.75, 0.75 and 0.25 before they
        // are divided by their sum, 1.75.
        double centre = (i + 0.5) / scale - 0.5;
        // Clamp the centre to the outermost source samples so that the edges keep their colours.
        centre = std::clamp(centre, 0.0, double(from - 1));
        // The + 1 and - 1 leave out samples exactly at the support distance, whose weight would be
        // 0: a centre of 3 with support 1 takes sample 3 alone.
        int lo = static_cast<int>(std::floor(centre - support)) + 1;
        int hi = static_cast<int>(std::ceil(centre + support)) - 1;
        lo = std::max(lo, 0);
        hi = std::min(hi, from - 1);
        Contribution& c = out[i];
        c.first = lo;
        double sum = 0;
        for (int s = lo; s <= hi; ++s) {
            double wgt = 1 - std::abs(s - centre) / support;
            if (wgt < 0) wgt = 0;
            c.weights.push_back(static_cast<float>(wgt));
            sum += wgt;
        }
        if (sum <= 0) {  // cannot happen with the clamp, but keep a sample
            c.first = std::clamp(static_cast<int>(std::lround(centre)), 0, from - 1);
            c.weights.assign(1, 1.0f);
            sum = 1;
        }
        // Weights that add up to 1 keep flat areas at their value, also at the edges where part of
        // the triangle is cut off.
        for (float& wgt : c.weights) wgt = static_cast<float>(wgt / sum);
    }
    return out;
}

// Rounds to the nearest and clamps before the cast, since converting a float outside the byte's
// range is undefined: 12.6 gives 13, -3 gives 0.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

}  // namespace

// Filters each channel on its own, in tightly packed rows. Returns 1, or 0 with the last error
// set.
int ISResizeFilterImage(const std::uint8_t* source, int sw, int sh, std::uint8_t* dest, int dw, int dh,
                        int bpp, int filter) {
    if (!source || !dest || bpp < 1 || bpp > 4 || !image::SizeOk(sw, sh) || !image::SizeOk(dw, dh)) {
        ISSetLastError(kImageBadArgument);
        return 0;
    }
    try {
        auto cx = Contributions(sw, dw);
        auto cy = Contributions(sh, dh);
        // Rows first into a float buffer of dw x sh, then columns.
        std::vector<float> mid(std::size_t(dw) * sh * bpp);
        // The sums stay unrounded here, so that rounding happens once, in the column pass.
        for (int y = 0; y < sh; ++y) {
            const std::uint8_t* row = source + std::size_t(y) * sw * bpp;
            float* out = mid.data() + std::size_t(y) * dw * bpp;
            for (int x = 0; x < dw; ++x) {
                const Contribution& c = cx[x];
                for (int k = 0; k < bpp; ++k) {
                    float v = 0;
                    for (std::size_t j = 0; j < c.weights.size(); ++j) v += c.weights[j] * row[(c.first + j) * bpp + k];
                    out[x * bpp + k] = v;
                }
            }
        }
        for (int y = 0; y < dh; ++y) {
            const Contribution& c = cy[y];
            std::uint8_t* out = dest + std::size_t(y) * dw * bpp;
            // Column weights are the same for all channels, so the row is treated as dw * bpp
            // plain values.
            for (int x = 0; x < dw * bpp; ++x) {
                float v = 0;
                for (std::size_t j = 0; j < c.weights.size(); ++j)
                    v += c.weights[j] * mid[(c.first + j) * std::size_t(dw) * bpp + x];
                out[x] = ToByte(v);
            }
        }
    } catch (const std::bad_alloc&) {
        // All allocations come before the first write to dest, so it is still untouched here.
        ISSetLastError(kImageNoMemory);
        return 0;
    }
    return 1;
}

// Source and dest must be separate buffers: later pixels still read the original values of
// neighbours already written.
int ISSharpenRGB(const std::uint8_t* source, int w, int h, std::uint8_t* dest, int strength) {
    if (!source || !dest || !image::SizeOk(w, h)) {
        ISSetLastError(kImageBadArgument);
        return 0;
    }
    // Unsharp mask over the 3 x 3 neighbourhood (edges repeat their outer pixels).
    const float amount = strength / 100.0f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    // In a corner the pixel itself is counted four times among the nine.
                    int yy = std::clamp(y + dy, 0, h - 1);
                    for (int dx = -1; dx <= 1; ++dx) {
                        int xx = std::clamp(x + dx, 0, w - 1);
                        sum += source[(std::size_t(yy) * w + xx) * 3 + c];
                    }
                }
                float centre = source[(std::size_t(y) * w + x) * 3 + c];
                // Moves the pixel away from its neighbourhood's mean: at strength 50, a value of
                // 120 over a mean of 100 becomes 130. Strength 0 copies the picture.
                dest[(std::size_t(y) * w + x) * 3 + c] = ToByte(centre + amount * (centre - sum / 9.0f));
            }
        }
    }
    return 1;
}

int ISRGBToGrayScale8Bit(const std::uint8_t* rgb, int w, int h, std::uint8_t* grey) {
    if (!rgb || !grey || !image::SizeOk(w, h)) {
        ISSetLastError(kImageBadArgument);
        return 0;
    }
    const std::size_t n = std::size_t(w) * h;
    // Integer weights that add up to 1000, with 500 added to round: white stays 255, pure red
    // gives 76.
    for (std::size_t i = 0; i < n; ++i)
        grey[i] = static_cast<std::uint8_t>((299 * rgb[i * 3] + 587 * rgb[i * 3 + 1] + 114 * rgb[i * 3 + 2] + 500) / 1000);
    return 1;
}

// The buffers must not be the same: the first pixel's alpha would overwrite the second pixel's
// red.
int ISRGBToRGBA(const std::uint8_t* rgb, int w, int h, int alpha, std::uint8_t* rgba) {
    if (!rgb || !rgba || !image::SizeOk(w, h)) {
        ISSetLastError(kImageBadArgument);
        return 0;
    }
    const std::size_t n = std::size_t(w) * h;
    // Clamped before narrowing, or 300 would wrap to 44.
    const std::uint8_t a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    for (std::size_t i = 0; i < n; ++i) {
        rgba[i * 4] = rgb[i * 3];
        rgba[i * 4 + 1] = rgb[i * 3 + 1];
        rgba[i * 4 + 2] = rgb[i * 3 + 2];
        rgba[i * 4 + 3] = a;
    }
    return 1;
}

// Works in place on every fourth byte and leaves the colours as they are; grey holds one byte per
// pixel in the same row order.
int ISSetAlphaChannelInRGBA(std::uint8_t* rgba, int w, int h, const std::uint8_t* grey) {
    if (!rgba || !grey || !image::SizeOk(w, h)) {
        ISSetLastError(kImageBadArgument);
        return 0;
    }
    const std::size_t n = std::size_t(w) * h;
    for (std::size_t i = 0; i < n; ++i) rgba[i * 4 + 3] = grey[i];
    return 1;
}

}  // namespace plat
