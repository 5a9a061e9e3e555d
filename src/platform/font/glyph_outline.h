#pragma once
// The native TrueType outline layout of Windows (GGO_NATIVE), as a byte buffer: polygons,
// each a header followed by curve records. All values are little-endian.
//
//   polygon header (16 bytes): u32 cb (bytes of the polygon, header included),
//                              u32 type (24), Fixed start x, Fixed start y
//   curve record:              u16 type (1 line, 2 quadratic spline), u16 count,
//                              count points of two Fixed values each
//   Fixed (4 bytes):           u16 fraction, i16 integer part: value = integer + fraction / 65536
//
// A line record's points are joined by straight lines from the previous point. A spline
// record's points B1..Bn are off-curve controls with implied on-curve points at the midpoints
// of neighbours, ending on Bn. A contour is closed implicitly from its last point back to the
// start; when it closes with a curve, the last record ends on the start point.
#include <cstdint>
#include <vector>

struct FT_Outline_;  // FreeType's outline

namespace plat {

inline constexpr std::uint32_t TtPolygonType = 24;
inline constexpr std::uint16_t TtPrimLine = 1;
inline constexpr std::uint16_t TtPrimQSpline = 2;

struct Fixed {
    std::uint16_t fract = 0;
    std::int16_t value = 0;
};

Fixed FixedFromDouble(double v);
double FixedToDouble(Fixed f);
// The 32-bit 16.16 number a Fixed holds.
std::int32_t FixedRaw(Fixed f);

struct OutlineCurve {
    std::uint16_t type = TtPrimLine;
    std::vector<Fixed> xy;  // x0, y0, x1, y1, ...
};

struct OutlineContour {
    Fixed startX, startY;
    std::vector<OutlineCurve> curves;
};

// A FreeType glyph outline (26.6 coordinates) as contours in the native layout: on-curve runs
// become line records, conic runs spline records, and a cubic segment (not in TrueType fonts)
// two quadratic halves.
std::vector<OutlineContour> ContoursOfOutline(const FT_Outline_& outline);

// Reads a native outline buffer; false for a malformed one (sizes that do not add up).
bool DecodeNativeOutline(const std::vector<std::uint8_t>& buffer, std::vector<OutlineContour>* out);
// Writes contours in the native layout (appends to `buffer`).
void EncodeNativeOutline(const std::vector<OutlineContour>& contours, std::vector<std::uint8_t>* buffer);

}  // namespace plat
