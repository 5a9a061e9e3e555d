#pragma once
// The outlines of a line of text in a TrueType font as point lists: read through the font
// layer in the native layout (platform/font/glyph_outline.h), quadratic pieces sampled into
// points, the characters laid side by side by their ABC widths, drawn into the 3-D text
// dialog's preview and normalised to a height of 1000. The glyph tables exist while that
// dialog is open; 3-D text is built from them (generators/text_object.h).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"

namespace plat {
class Dc;
}

// ---- Glyph tables ----------------------------------------------------------------------------
// The outline points of the whole text, rows 1..GlyphPointCount.
inline std::vector<double> GlyphX, GlyphY;
inline std::int32_t GlyphPointCount = 0;
// Contour c = 0..GlyphLastContour holds the points GlyphContourFirst[c]..GlyphContourLast[c]; a
// character's contours are consecutive and characters follow in text order. The tables grow
// with the text.
inline std::vector<std::int32_t> GlyphContourFirst, GlyphContourLast;
inline std::int32_t GlyphLastContour = -1;

// One character of the text: its contours and points (contours -1 and an empty point range
// when it has no outline) and its ABC widths in the font's units.
struct GlyphCharRecord {
    std::int32_t firstContour = -1, lastContour = -1;
    std::int32_t firstPoint = 1, lastPoint = 0;
    std::int32_t a = 0, b = 0, c = 0;
};
inline std::vector<GlyphCharRecord> GlyphChars;  // rows 1..GlyphCharCount
inline std::int32_t GlyphCharCount = 0;

// Per contour: column 0 the innermost contour found to contain it (-1: an outer contour),
// column 1 -1 once the contour has gone into a part, else 0.
struct ContourParentRecord {
    std::int32_t parent = -1;
    std::int32_t used = 0;
};
inline std::vector<ContourParentRecord> ContourParent;

// The extrusion depth: a fifth of the text's height, 200 once the text is normalised.
inline double TextDepth = 0;

// Most characters of the text.
inline constexpr int TextMaxLength = 60;
// Outlines above this many bytes are not read.
inline constexpr long GlyphOutlineByteLimit = 32767;
// The em height, in pixels, of the font whose outlines are read.
inline constexpr int GlyphFontHeight = 250;

// Dimensions the glyph tables (on) or erases them (off).
void AllocateTextGlyphTables(bool on);

// An empty text: no characters, contours or points.
void ClearGlyphText();

// ---- Reading ---------------------------------------------------------------------------------
// integer + fraction / 65536, the fraction an unsigned and the integer a signed 16-bit word.
double FixedToReal(std::uint16_t fraction, std::int16_t integer);
// Appends one point, growing both tables by about 50 rows when they are nearly full.
void AppendGlyphPoint(double x, double y);
// Appends the TextSplineSteps points of the quadratic segment p0, control, end at t = k / s,
// k = 1..s; the last of them is the end point.
void SampleGlyphQSpline(double x0, double y0, double cx, double cy, double ex, double ey);
// Reads one native polygon (its header at `polygon`, `bytes` long, header included) into a new
// contour: the start point, line records point by point, quadratic records sampled through
// their implied midpoints; records of other kinds are skipped by their point count. A last
// point equal to the first within 0.00001 is dropped. Never reads past `bytes`.
void ReadGlyphContour(const std::uint8_t* polygon, std::size_t bytes);
// Reads a whole native outline buffer into the contours of the character being read.
void ReadGlyphPolygons(const std::vector<std::uint8_t>& buffer);
// Fills the glyph tables from the text trimmed of blanks, character by character (by code
// point), through the font selected into `dc`, then lays them out (LayOutTextGlyphs). A
// character whose outline cannot be read is dropped; a blank or a character without outline
// keeps its widths when they can be read, and is dropped otherwise.
void ReadTextGlyphOutlines(plat::Dc& dc, const plat::Rect& client, const std::string& text);

// ---- Layout ----------------------------------------------------------------------------------
// Where the preview draws the text: point (x, y) at (left + floor(scale x), bottom - floor(scale y)).
struct GlyphPreviewPlacement {
    double scale = 0;
    int left = 0;
    int bottom = 0;
};
// The placement of a text `width` x `height` (height > 0) in a client area: 10 pixels above
// and below it, centred across.
GlyphPreviewPlacement PlaceGlyphPreview(const plat::Rect& client, double width, double height);
// Places the characters side by side by their widths, moves the text to the origin, draws its
// outlines into `dc` (when given) for the client area and scales it to a height of 1000
// (TextDepth 200). A text without height is neither drawn nor scaled: it is emptied.
void LayOutTextGlyphs(plat::Dc* dc, const plat::Rect& client);

// The text with leading and trailing blanks removed.
std::string TrimTextBlanks(const std::string& text);
