#include "platform/font/glyph_outline.h"

#include <cmath>

namespace plat {

namespace {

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

std::uint16_t GetU16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t GetU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return GetU16(b, at) | (static_cast<std::uint32_t>(GetU16(b, at + 2)) << 16);
}

Fixed GetFixed(const std::vector<std::uint8_t>& b, std::size_t at) {
    return Fixed{GetU16(b, at), static_cast<std::int16_t>(GetU16(b, at + 2))};
}

}  // namespace

Fixed FixedFromDouble(double v) {
    auto raw = static_cast<std::int32_t>(std::lround(v * 65536.0));
    return Fixed{static_cast<std::uint16_t>(raw & 0xFFFF), static_cast<std::int16_t>(raw >> 16)};
}

double FixedToDouble(Fixed f) { return f.value + f.fract / 65536.0; }

std::int32_t FixedRaw(Fixed f) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(f.value)) << 16 | f.fract);
}

bool DecodeNativeOutline(const std::vector<std::uint8_t>& buffer, std::vector<OutlineContour>* out) {
    out->clear();
    std::size_t at = 0;
    while (at < buffer.size()) {
        if (buffer.size() - at < 16) return false;
        std::uint32_t cb = GetU32(buffer, at);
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

}  // namespace plat
