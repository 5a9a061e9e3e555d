// Glyph outlines in the native TrueType layout: FreeType's contours converted, and the byte
// buffer read and written.
#include "platform/font/glyph_outline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>

namespace plat {

namespace {

// Going low byte first by shifting gives the same buffer on a machine of either byte order.
void PutU16(std::vector<std::uint8_t>* b, std::uint16_t v) {
    b->push_back(static_cast<std::uint8_t>(v & 0xFF));
    b->push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>* b, std::uint32_t v) {
    PutU16(b, static_cast<std::uint16_t>(v & 0xFFFF));
    PutU16(b, static_cast<std::uint16_t>(v >> 16));
}

void PutFixed(std::vector<std::uint8_t>* b, Fixed f) {
    PutU16(b, f.fract);
    PutU16(b, static_cast<std::uint16_t>(f.value));
}

// Reads at and at + 1 with no bounds check of its own; DecodeNativeOutline compares the sizes
// before it calls any of these readers.
std::uint16_t GetU16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t GetU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return GetU16(b, at) | (static_cast<std::uint32_t>(GetU16(b, at + 2)) << 16);
}

Fixed GetFixed(const std::vector<std::uint8_t>& b, std::size_t at) {
    return Fixed{GetU16(b, at), static_cast<std::int16_t>(GetU16(b, at + 2))};
}

// A point still in FreeType's 26.6 units, held as doubles so that the midpoints taken in
// ConvertContour keep their half units until Fx rounds them.
struct Vec {
    double x, y;
};

// Turns 26.6 units into pixels: 96 / 64 = 1.5, which is stored as integer part 1 and fraction
// 0x8000.
Fixed Fx(double v26) { return FixedFromDouble(v26 / 64.0); }

void PushPoint(OutlineCurve* c, Vec p) {
    c->xy.push_back(Fx(p.x));
    c->xy.push_back(Fx(p.y));
}

// One FreeType contour in the native layout (see glyph_outline.h).
OutlineContour ConvertContour(const FT_Outline& o, int first, int last) {
    // first and last are both inclusive, and ContoursOfOutline only passes last >= first, so n is
    // at least 1.
    int n = last - first + 1;
    auto pt = [&](int i) { return Vec{static_cast<double>(o.points[first + i].x), static_cast<double>(o.points[first + i].y)}; };
    auto tag = [&](int i) { return FT_CURVE_TAG(o.tags[first + i]); };
    struct Item {
        Vec p;
        int tag;
    };
    std::vector<Item> seq;
    Vec start{};
    // Index of the first on-curve point, or -1 when the contour has none. The native layout needs
    // a start on the curve, while a FreeType contour may begin with a control point.
    int s = -1;
    for (int i = 0; i < n; ++i)
        if (tag(i) == FT_CURVE_TAG_ON) {
            s = i;
            break;
        }
    if (s >= 0) {
        start = pt(s);
        // Rotates the contour so that it begins just after the start point and ends with it: with
        // n = 4 and s = 1 the order is 2, 3, 0, 1. The last item is therefore on the curve, so a
        // conic run finds its end point even where it wraps round the array.
        for (int k = 1; k <= n; ++k) seq.push_back({pt((s + k) % n), tag((s + k) % n)});
    } else {
        // With control points only, the implied on-curve point between the last and the first
        // serves as the start. It is appended again as the final item, so this sequence also ends
        // on the curve.
        Vec a = pt(n - 1), b = pt(0);
        start = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        for (int k = 0; k < n; ++k) seq.push_back({pt(k), FT_CURVE_TAG_CONIC});
        seq.push_back({start, FT_CURVE_TAG_ON});
    }
    OutlineContour c;
    c.startX = Fx(start.x);
    c.startY = Fx(start.y);
    Vec cur = start;
    std::size_t i = 0;
    while (i < seq.size()) {
        const Item& it = seq[i];
        if (it.tag == FT_CURVE_TAG_ON) {
            // Only a closing line is dropped. When the contour closes with a curve, the conic or
            // cubic branch has already consumed the start point as its end.
            if (i + 1 == seq.size()) break;  // the closing line back to the start is implied
            // Neighbouring straight segments share one record; a new one begins only at the start
            // or after a spline.
            if (c.curves.empty() || c.curves.back().type != TtPrimLine) c.curves.push_back({TtPrimLine, {}});
            PushPoint(&c.curves.back(), it.p);
            cur = it.p;
            ++i;
        } else if (it.tag == FT_CURVE_TAG_CONIC) {
            // Collects the whole run of controls and then the on-curve point that ends it. The
            // midpoints between controls are not written, as the spline record implies them.
            OutlineCurve q{TtPrimQSpline, {}};
            while (i < seq.size() && seq[i].tag == FT_CURVE_TAG_CONIC) PushPoint(&q, seq[i++].p);
            if (i < seq.size()) {
                PushPoint(&q, seq[i].p);
                cur = seq[i].p;
                ++i;
            }
            c.curves.push_back(std::move(q));
        } else {
            // A cubic segment (not in TrueType fonts): two quadratic halves.
            if (i + 2 >= seq.size()) break;
            // cur is the end of the previous segment, which is why each branch updates it. The
            // midpoints below halve the cubic at t = 1/2, and m is the point where the halves
            // meet.
            Vec c1 = seq[i].p, c2 = seq[i + 1].p, p3 = seq[i + 2].p, p0 = cur;
            auto mid = [](Vec a, Vec b) { return Vec{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
            Vec ab = mid(p0, c1), bc = mid(c1, c2), cd = mid(c2, p3);
            Vec abc = mid(ab, bc), bcd = mid(bc, cd), m = mid(abc, bcd);
            // Each half is a cubic of its own, and its two controls are merged into one by (3 *
            // (c1 + c2) - start - end) / 4. With x values 0, 8, 16, 24: ab = 4, abc = 8, m = 12,
            // so q1 = (36 - 0 - 12) / 4 = 6, and q2 comes to 18.
            Vec q1{(3 * (ab.x + abc.x) - p0.x - m.x) / 4, (3 * (ab.y + abc.y) - p0.y - m.y) / 4};
            Vec q2{(3 * (bcd.x + cd.x) - m.x - p3.x) / 4, (3 * (bcd.y + cd.y) - m.y - p3.y) / 4};
            OutlineCurve a{TtPrimQSpline, {}}, b{TtPrimQSpline, {}};
            PushPoint(&a, q1);
            PushPoint(&a, m);
            PushPoint(&b, q2);
            PushPoint(&b, p3);
            c.curves.push_back(std::move(a));
            c.curves.push_back(std::move(b));
            cur = p3;
            // Steps over both controls and the end point, which p3 has already used.
            i += 3;
        }
    }
    return c;
}

}  // namespace

// Rounds to the nearest 1/65536; v has to lie within the signed 16-bit integer range. The integer
// part is rounded down and the fraction counts upwards from it: -0.5 gives raw -32768, stored as
// value -1 and fract 0x8000.
Fixed FixedFromDouble(double v) {
    auto raw = static_cast<std::int32_t>(std::lround(v * 65536.0));
    return Fixed{static_cast<std::uint16_t>(raw & 0xFFFF), static_cast<std::int16_t>(raw >> 16)};
}

double FixedToDouble(Fixed f) { return f.value + f.fract / 65536.0; }

// Shifts as unsigned so that a negative integer part keeps its bit pattern: value -1 with fract
// 0x8000 gives -32768 again.
std::int32_t FixedRaw(Fixed f) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(f.value)) << 16 | f.fract);
}

// An empty buffer is valid and yields no contours. After a false return, out still holds the
// polygons read before the malformed one.
bool DecodeNativeOutline(const std::vector<std::uint8_t>& buffer, std::vector<OutlineContour>* out) {
    out->clear();
    std::size_t at = 0;
    while (at < buffer.size()) {
        if (buffer.size() - at < 16) return false;
        std::uint32_t cb = GetU32(buffer, at);
        // The lower limit makes each round move forward by at least a header; the upper one keeps
        // the polygon inside the buffer.
        if (cb < 16 || cb > buffer.size() - at || GetU32(buffer, at + 4) != TtPolygonType) return false;
        OutlineContour c;
        c.startX = GetFixed(buffer, at + 8);
        c.startY = GetFixed(buffer, at + 12);
        std::size_t p = at + 16, end = at + cb;
        while (p < end) {
            if (end - p < 4) return false;
            OutlineCurve curve;
            curve.type = GetU16(buffer, p);
            std::size_t count = GetU16(buffer, p + 2);
            p += 4;
            // Measured against the end of this polygon rather than of the buffer, so a record
            // cannot run into the next polygon. The count has 16 bits, so count * 8 does not
            // overflow.
            if (count * 8 > end - p) return false;
            for (std::size_t k = 0; k < count; ++k) {
                curve.xy.push_back(GetFixed(buffer, p));
                curve.xy.push_back(GetFixed(buffer, p + 4));
                p += 8;
            }
            c.curves.push_back(std::move(curve));
        }
        out->push_back(std::move(c));
        at = end;
    }
    return true;
}

void EncodeNativeOutline(const std::vector<OutlineContour>& contours, std::vector<std::uint8_t>* buffer) {
    for (const OutlineContour& c : contours) {
        // The size precedes the data, so it is added up first: one line record of two points is 4
        // + 4 * 4 = 20 bytes, and the polygon 36.
        std::uint32_t cb = 16;
        for (const OutlineCurve& curve : c.curves) cb += 4 + static_cast<std::uint32_t>(curve.xy.size()) * 4;
        PutU32(buffer, cb);
        PutU32(buffer, TtPolygonType);
        PutFixed(buffer, c.startX);
        PutFixed(buffer, c.startY);
        for (const OutlineCurve& curve : c.curves) {
            PutU16(buffer, curve.type);
            PutU16(buffer, static_cast<std::uint16_t>(curve.xy.size() / 2));
            for (Fixed f : curve.xy) PutFixed(buffer, f);
        }
    }
}

// FreeType stores just the last point index of each contour: ends of 3 and 9 mean points 0..3 and
// 4..9. A contour whose range is empty or passes the point count is left out, and the next one
// still starts after its end index.
std::vector<OutlineContour> ContoursOfOutline(const FT_Outline& outline) {
    std::vector<OutlineContour> contours;
    int first = 0;
    for (int k = 0; k < outline.n_contours; ++k) {
        const int last = outline.contours[k];
        if (last >= first && last < outline.n_points) contours.push_back(ConvertContour(outline, first, last));
        first = last + 1;
    }
    return contours;
}

}  // namespace plat
