#pragma once
// The float boxes of the hierarchy build: a box as stored in the tree, and the same box in four
// float lanes for the binning.
#include <immintrin.h>
#include <algorithm>
#include <limits>

namespace hierarchy_boxes {

// A facet or node box as stored in the tree.
struct FloatBox {
    float lo[3] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::infinity()};
    float hi[3] = {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity()};

    void Add(const FloatBox& b) {
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], b.lo[a]), hi[a] = std::max(hi[a], b.hi[a]);
    }
    void Add(const float* p) {
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
    }
    double Area() const {
        if (!(lo[0] <= hi[0])) return 0;
        const double x = double(hi[0]) - lo[0], y = double(hi[1]) - lo[1], z = double(hi[2]) - lo[2];
        return 2 * (x * y + y * z + z * x);
    }
};

// A box in four float lanes, the fourth unused, for the binning's min and max on whole boxes.
// Each lane takes the value std::min and std::max give (the operands in their order), so the
// boxes are those of FloatBox::Add to the bit.
struct LaneBox {
    __m128 lo, hi;

    void Add(__m128 boxLo, __m128 boxHi) { lo = _mm_min_ps(boxLo, lo), hi = _mm_max_ps(boxHi, hi); }
    void Add(const LaneBox& b) { Add(b.lo, b.hi); }
    FloatBox Box() const {
        alignas(16) float l[4], h[4];
        _mm_store_ps(l, lo), _mm_store_ps(h, hi);
        FloatBox b;
        std::copy(l, l + 3, b.lo);
        std::copy(h, h + 3, b.hi);
        return b;
    }
    // Box().Area() to the bit, the sides taken in double lanes.
    double Area() const {
        if (!(_mm_cvtss_f32(lo) <= _mm_cvtss_f32(hi))) return 0;
        const __m128d xy = _mm_sub_pd(_mm_cvtps_pd(hi), _mm_cvtps_pd(lo));
        const __m128d zw = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(hi, hi)), _mm_cvtps_pd(_mm_movehl_ps(lo, lo)));
        const double x = _mm_cvtsd_f64(xy), y = _mm_cvtsd_f64(_mm_unpackhi_pd(xy, xy)), z = _mm_cvtsd_f64(zw);
        return 2 * (x * y + y * z + z * x);
    }
    // The Area() of two boxes, worked side by side in double lanes, each to the bit.
    static void Areas(const LaneBox& a, const LaneBox& b, double& areaA, double& areaB) {
        const __m128d a01 = _mm_sub_pd(_mm_cvtps_pd(a.hi), _mm_cvtps_pd(a.lo));
        const __m128d b01 = _mm_sub_pd(_mm_cvtps_pd(b.hi), _mm_cvtps_pd(b.lo));
        const __m128d a2 = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(a.hi, a.hi)), _mm_cvtps_pd(_mm_movehl_ps(a.lo, a.lo)));
        const __m128d b2 = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(b.hi, b.hi)), _mm_cvtps_pd(_mm_movehl_ps(b.lo, b.lo)));
        const __m128d x = _mm_unpacklo_pd(a01, b01), y = _mm_unpackhi_pd(a01, b01), z = _mm_unpacklo_pd(a2, b2);
        const __m128d sum = _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, y), _mm_mul_pd(y, z)), _mm_mul_pd(z, x));
        const __m128d area = _mm_add_pd(sum, sum);
        areaA = _mm_cvtss_f32(a.lo) <= _mm_cvtss_f32(a.hi) ? _mm_cvtsd_f64(area) : 0;
        areaB = _mm_cvtss_f32(b.lo) <= _mm_cvtss_f32(b.hi) ? _mm_cvtsd_f64(_mm_unpackhi_pd(area, area)) : 0;
    }
    // The empty box FloatBox starts from, for boxes joined as FloatBox::Add joins them.
    static LaneBox Empty() {
        return {_mm_set1_ps(std::numeric_limits<float>::infinity()),
                _mm_set1_ps(-std::numeric_limits<float>::infinity())};
    }
};

}  // namespace hierarchy_boxes
