/*
 * Turns a line of text into contour point lists and draws their preview. ReadTextGlyphOutlines
 * takes the text character by character; ReadGlyphPolygons and ReadGlyphContour append each
 * outline to the shared point and contour tables, and a character record keeps the ranges and
 * widths. Only after the last character does LayOutTextGlyphs place, draw and scale the whole
 * text. Points and characters count from 1, contours from 0. The tables grow on demand, so the
 * counts and not the table sizes tell which rows are valid.
 */
#include "generators/glyph_outlines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "generators/generator_settings.h"
#include "platform/font/glyph_outline.h"
#include "platform/font/text_encoding.h"
#include "platform/gfx/dc.h"
#include "ui/draw_primitives.h"
#include "viewport/viewport_color_bytes.h"

namespace {

constexpr int kFirstPointRows = 100;  // rows 0..100 at the start of a read
constexpr int kGrowRows = 50;
constexpr int kFirstContourRows = 300;
constexpr std::size_t kHeaderBytes = 16;  // cb, type, start point
constexpr std::size_t kRecordHeadBytes = 4;
constexpr std::size_t kPointBytes = 8;
constexpr double kCloseTolerance = 0.00001;

// The value is put together byte by byte, low byte first, so p needs no alignment.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// The fraction comes first, then the signed integer part: the bytes 00 80 FF FF give -1 + 32768 /
// 65536 = -0.5.
double FixedAt(const std::uint8_t* p) { return FixedToReal(U16(p), static_cast<std::int16_t>(U16(p + 2))); }

// The contour and character tables keep their old rows here; resetting the counts is what makes
// those rows invalid.
void ResetGlyphTables() {
    GlyphX.assign(kFirstPointRows + 1, 0.0);
    GlyphY.assign(kFirstPointRows + 1, 0.0);
    GlyphPointCount = 0;
    GlyphLastContour = -1;
    GlyphCharCount = 0;
}

// Room for contour c in the contour tables.
void MakeContourRoom(std::int32_t c) {
    if (c < static_cast<std::int32_t>(GlyphContourFirst.size())) return;
    // Leaves 50 spare rows after c: contour 301 in a table of 301 rows makes it 352 rows.
    const std::size_t rows = static_cast<std::size_t>(c) + kGrowRows + 1;
    GlyphContourFirst.resize(rows, 0);
    GlyphContourLast.resize(rows, 0);
    ContourParent.resize(rows);
}

void AppendCharRecord(const GlyphCharRecord& record) {
    ++GlyphCharCount;
    if (GlyphCharCount >= static_cast<std::int32_t>(GlyphChars.size())) GlyphChars.resize(GlyphCharCount + 1);
    GlyphChars[GlyphCharCount] = record;
}

// The quadratic records' points B1..Bn after the point (px, py): segments through the implied
// midpoints, the last ending on Bn. A record of one point is a straight piece to it.
void ReadQSplineRecord(const std::uint8_t* p, int n, double px, double py) {
    if (n == 1) {
        AppendGlyphPoint(FixedAt(p), FixedAt(p + 4));
        return;
    }
    for (int j = 0; j < n - 1; ++j) {
        const double bx = FixedAt(p + j * kPointBytes), by = FixedAt(p + j * kPointBytes + 4);
        const double nx = FixedAt(p + (j + 1) * kPointBytes), ny = FixedAt(p + (j + 1) * kPointBytes + 4);
        const bool last = j == n - 2;
        // For control points at x = 2, 6 and 10 the first segment ends at (2 + 6) / 2 = 4 and the
        // last one at 10.
        const double ex = last ? nx : (bx + nx) / 2, ey = last ? ny : (by + ny) / 2;
        SampleGlyphQSpline(px, py, bx, by, ex, ey);
        px = ex, py = ey;
    }
}

void ShiftCharacter(const GlyphCharRecord& r, double dx) {
    for (std::int32_t p = r.firstPoint; p <= r.lastPoint; ++p) GlyphX[p] += dx;
}

// The running ratio turns the font's widths into outline units; the pen moves by the scaled
// widths, and each character's ink starts at the pen plus its scaled leading width.
void PlaceCharacters() {
    double ratio = 0, pen = 0;
    bool ratioTaken = false;
    for (std::int32_t k = 1; k <= GlyphCharCount; ++k) {
        const GlyphCharRecord& r = GlyphChars[k];
        // These values stand only for a character without points, which has no ink to measure and
        // so borrows the ratio of the characters before it. Ahead of the first measured character
        // the ratio is 0, and so is the width.
        double a = ratio * r.a, b = ratio * r.b, c = ratio * r.c;
        if (r.firstPoint <= r.lastPoint) {
            double xmin = 99999, xmax = -99999;
            for (std::int32_t p = r.firstPoint; p <= r.lastPoint; ++p)
                xmin = std::min(xmin, GlyphX[p]), xmax = std::max(xmax, GlyphX[p]);
            const double w = xmax - xmin;
            if (r.b != 0) {
                // An ink width of 50 for b = 25 gives q = 2. If the next character gives 4, the
                // ratio becomes (2 + 4) / 2 = 3. A character with an outline is placed by its own
                // q, not by the running ratio.
                const double q = w / r.b;
                ratio = ratioTaken ? (ratio + q) / 2 : ratio + q;
                ratioTaken = true;
                a = q * r.a, b = w, c = q * r.c;
            } else {
                a = r.a, b = 0, c = r.c;
            }
            // Subtracting xmin cancels the glyph's own offset, so its leftmost point lands exactly
            // at pen + a.
            ShiftCharacter(r, pen + a - xmin);
        }
        pen += a + b + c;
    }
}

void DrawOutlines(plat::Dc& dc, const GlyphPreviewPlacement& at) {
    const int r = SelectedPointerGridColorR, g = SelectedPointerGridColorG, b = SelectedPointerGridColorB;
    auto px = [&](std::int32_t p) { return at.left + static_cast<int>(std::floor(at.scale * GlyphX[p])); };
    // Outline y grows upwards and preview y downwards, hence the subtraction from the bottom.
    auto py = [&](std::int32_t p) { return at.bottom - static_cast<int>(std::floor(at.scale * GlyphY[p])); };
    for (std::int32_t c = 0; c <= GlyphLastContour; ++c) {
        const std::int32_t first = GlyphContourFirst[c], last = GlyphContourLast[c];
        for (std::int32_t p = first; p <= last; ++p) {
            const int x = px(p), y = py(p);
            if (TextShowPoints) DrawRectRGB(dc, 0, r, g, b, x - 1, y - 1, x + 1, y + 1);
            // The last point is joined to the first, because ReadGlyphContour drops a repeated
            // closing point.
            const std::int32_t q = p == last ? first : p + 1;
            DrawLineRGB(dc, 0, r, g, b, x, y, px(q), py(q));
        }
    }
}

}  // namespace

void AllocateTextGlyphTables(bool on) {
    // Swapping with an empty vector gives the memory back, which clear() need not do. This happens
    // when switching on as well, so the tables start afresh.
    std::vector<double>().swap(GlyphX);
    std::vector<double>().swap(GlyphY);
    std::vector<std::int32_t>().swap(GlyphContourFirst);
    std::vector<std::int32_t>().swap(GlyphContourLast);
    std::vector<ContourParentRecord>().swap(ContourParent);
    std::vector<GlyphCharRecord>().swap(GlyphChars);
    ClearGlyphText();
    if (!on) return;
    ResetGlyphTables();
    GlyphContourFirst.assign(kFirstContourRows + 1, 0);
    GlyphContourLast.assign(kFirstContourRows + 1, 0);
    ContourParent.assign(kFirstContourRows + 1, {});
    GlyphChars.assign(TextMaxLength + 1, {});
}

void ClearGlyphText() {
    GlyphPointCount = 0;
    GlyphLastContour = -1;
    GlyphCharCount = 0;
    TextDepth = 0;
}

double FixedToReal(std::uint16_t fraction, std::int16_t integer) { return integer + fraction / 65536.0; }

void AppendGlyphPoint(double x, double y) {
    const std::int32_t n = GlyphPointCount;
    // One row past the new point is kept free: 101 rows grow to 99 + 50 + 2 = 151 when 99 points
    // are stored.
    if (n + 2 >= static_cast<std::int32_t>(GlyphX.size())) {
        GlyphX.resize(static_cast<std::size_t>(n) + kGrowRows + 2, 0.0);
        GlyphY.resize(static_cast<std::size_t>(n) + kGrowRows + 2, 0.0);
    }
    GlyphX[n + 1] = x;
    GlyphY[n + 1] = y;
    GlyphPointCount = n + 1;
}

void SampleGlyphQSpline(double x0, double y0, double cx, double cy, double ex, double ey) {
    // At least one step avoids a division by zero and still yields the end point.
    const int s = std::max(1, TextSplineSteps);
    const double step = 1.0 / s;
    double t = 0;
    for (int k = 1; k <= s; ++k) {
        // With two steps and x running from 0 over control 4 to end 4, the points are 3 and 4.
        // Since t is summed up, the last point can miss the end by a rounding error, which the
        // tolerance in ReadGlyphContour absorbs.
        t += step;
        const double t2 = t * t;
        AppendGlyphPoint(x0 + 2 * (cx - x0) * t + (x0 - 2 * cx + ex) * t2,
                         y0 + 2 * (cy - y0) * t + (y0 - 2 * cy + ey) * t2);
    }
}

void ReadGlyphContour(const std::uint8_t* polygon, std::size_t bytes) {
    // Leaves before the contour count goes up, so a polygon that is too short creates no empty
    // contour.
    if (bytes < kHeaderBytes) return;
    ++GlyphLastContour;
    MakeContourRoom(GlyphLastContour);
    AppendGlyphPoint(FixedAt(polygon + 8), FixedAt(polygon + 12));
    const std::int32_t first = GlyphPointCount;
    GlyphContourFirst[GlyphLastContour] = first;
    std::size_t at = kHeaderBytes;
    while (at + kRecordHeadBytes <= bytes) {
        const std::uint16_t type = U16(polygon + at), count = U16(polygon + at + 2);
        at += kRecordHeadBytes;
        // The loop condition keeps at within bytes, so the unsigned subtraction cannot wrap. The
        // points read before the break stay in the contour.
        if (count > (bytes - at) / kPointBytes) break;  // a record longer than its polygon
        const std::uint8_t* points = polygon + at;
        if (type == plat::TtPrimLine) {
            for (int j = 0; j < count; ++j)
                AppendGlyphPoint(FixedAt(points + j * kPointBytes), FixedAt(points + j * kPointBytes + 4));
        } else if (type == plat::TtPrimQSpline && count > 0) {
            // The start point is passed by value, so it stays valid when appending points
            // reallocates the tables.
            ReadQSplineRecord(points, count, GlyphX[GlyphPointCount], GlyphY[GlyphPointCount]);
        }
        at += count * kPointBytes;
    }
    // The test against first protects a contour of one point, which would otherwise equal itself
    // and be dropped.
    if (GlyphPointCount > first && std::fabs(GlyphX[GlyphPointCount] - GlyphX[first]) < kCloseTolerance &&
        std::fabs(GlyphY[GlyphPointCount] - GlyphY[first]) < kCloseTolerance)
        --GlyphPointCount;
    GlyphContourLast[GlyphLastContour] = GlyphPointCount;
}

void ReadGlyphPolygons(const std::vector<std::uint8_t>& buffer) {
    std::size_t at = 0;
    while (at + kHeaderBytes <= buffer.size()) {
        const std::uint32_t cb = U32(buffer.data() + at);
        // A size below the header, 0 above all, would stall or misalign the walk, and one beyond
        // the rest would read past the buffer. Either ends the reading, and earlier contours are
        // kept.
        if (cb < kHeaderBytes || cb > buffer.size() - at) break;
        ReadGlyphContour(buffer.data() + at, cb);
        at += cb;
    }
}

void ReadTextGlyphOutlines(plat::Dc& dc, const plat::Rect& client, const std::string& text) {
    ResetGlyphTables();
    MakeContourRoom(0);
    for (char32_t code : plat::DecodeText(TrimTextBlanks(text))) {
        plat::GlyphMetrics metrics;
        // Without a buffer the call only asks for the size in bytes; the second call below fetches
        // the outline.
        const long size = dc.GlyphOutline(code, &metrics, nullptr);
        plat::AbcWidth abc;
        GlyphCharRecord record;
        // Starts as an empty range, first one above last. PlaceCharacters recognises a character
        // without ink by this.
        record.firstPoint = GlyphPointCount + 1;
        record.lastPoint = GlyphPointCount;
        if (code == U' ' || size == 0) {
            if (!dc.CharAbcWidths(code, code, &abc)) continue;
        } else if (size > 0 && size <= GlyphOutlineByteLimit) {
            std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size), 0);
            // Nothing has been appended for this character yet, so skipping it leaves no stray
            // points or contours.
            if (dc.GlyphOutline(code, &metrics, &buffer) < 0) continue;
            const std::int32_t firstContour = GlyphLastContour + 1;
            ReadGlyphPolygons(buffer);
            dc.CharAbcWidths(code, code, &abc);
            if (GlyphLastContour >= firstContour) {
                record.firstContour = firstContour;
                record.lastContour = GlyphLastContour;
                record.lastPoint = GlyphPointCount;
            }
        } else {
            continue;
        }
        record.a = abc.a, record.b = static_cast<std::int32_t>(abc.b), record.c = abc.c;
        AppendCharRecord(record);
    }
    LayOutTextGlyphs(&dc, client);
}

// The whole text fits the frame with a 10-pixel margin: o = min((Hc - 20) / H, (W - 20) / w),
// centred both ways (a text that fills the height sits 10 pixels above the bottom).
GlyphPreviewPlacement PlaceGlyphPreview(const plat::Rect& client, double width, double height) {
    GlyphPreviewPlacement at;
    // The right and bottom edges serve as width and height, so the client area must start at 0, 0.
    // A 150 x 90 text in a 420 x 200 area gets the scale min(180 / 90, 400 / 150) = 2, left (420 -
    // 300) / 2 = 60 and bottom (200 + 180) / 2 = 190.
    at.scale = (client.bottom - 20) / height;
    if (width > 0) at.scale = std::min(at.scale, (client.right - 20) / width);
    at.left = static_cast<int>(std::lround((client.right - width * at.scale) / 2));
    at.bottom = static_cast<int>(std::lround((client.bottom + height * at.scale) / 2));
    return at;
}

void LayOutTextGlyphs(plat::Dc* dc, const plat::Rect& client) {
    // The characters must be in place before the extents are taken, as the shifts change x.
    PlaceCharacters();
    double xmin = 99999, xmax = -99999, ymin = 99999, ymax = -99999;
    for (std::int32_t p = 1; p <= GlyphPointCount; ++p) {
        xmin = std::min(xmin, GlyphX[p]), xmax = std::max(xmax, GlyphX[p]);
        ymin = std::min(ymin, GlyphY[p]), ymax = std::max(ymax, GlyphY[p]);
    }
    const double height = ymax - ymin;
    // Without height there is nothing to draw, scale or build.
    if (GlyphPointCount == 0 || !(height > 0)) {
        ClearGlyphText();
        return;
    }
    for (std::int32_t p = 1; p <= GlyphPointCount; ++p) GlyphX[p] -= xmin, GlyphY[p] -= ymin;
    TextDepth = height / 5;
    // Drawn after the move to the origin, which the placement relies on, and before the scaling,
    // since its scale is worked out from the unscaled size.
    if (dc) DrawOutlines(*dc, PlaceGlyphPreview(client, xmax - xmin, height));
    // A height of 250 gives k = 4, and the depth of 250 / 5 = 50 becomes 200.
    const double k = 1000 / height;
    for (std::int32_t p = 1; p <= GlyphPointCount; ++p) GlyphX[p] *= k, GlyphY[p] *= k;
    TextDepth *= k;
}

std::string TrimTextBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    // An empty or all-blank text has no first character, and substr would throw on npos. Only
    // spaces count as blanks; tabs stay.
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
