// Text of the device context: measuring, laying out in a rectangle, drawing glyphs.
#include <algorithm>
#include <climits>

#include "platform/font/text_encoding.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/dc_state.h"

namespace plat {

using namespace dcimpl;

namespace {

// Halving the int limits leaves room for adding the context origin in DrawTextLine: Offset on the
// full INT_MIN or INT_MAX would overflow as soon as the origin is not zero.
constexpr Rect kNoClip{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

// The underline flag travels with its character, so prefix marks survive paragraph splitting,
// wrapping and shortening, after the "&" itself is gone.
struct LaidChar {
    char32_t code;
    bool underline;
};
using LaidLine = std::vector<LaidChar>;

// Keeps a reference to the font, so the caller must hold its shared_ptr for as long as the measure
// is in use. Layout and drawing share this class, which keeps measured widths and drawn pen
// positions equal.
class TextMeasure {
public:
    TextMeasure(FontInstance& f, bool expandTabs) : font_(f), expandTabs_(expandTabs) {
        // A tab stop is eight average characters wide; the lower bound of 1 keeps the division in
        // Advance from dividing by zero.
        tabStop_ = std::max(1, 8 * f.Metrics().aveCharWidth);
    }
    // Pen advance of one character at pen offset `x` from the start of the line.
    int Advance(char32_t c, int x) {
        if (c == U'\t') {
            // Moves to the next stop strictly after x. With stops every 56 pixels, x = 60 gives (1
            // + 1) * 56 - 60 = 52, and x = 56, already on a stop, gives a full 56.
            if (expandTabs_) return (x / tabStop_ + 1) * tabStop_ - x;
            c = U' ';
        }
        return font_.Advance(c);
    }
    // Sums from left to right because a tab's advance depends on the offset reached so far. That
    // offset starts at 0 at `from`, so a partial range is measured as if it began a line.
    int Width(const LaidLine& line, std::size_t from = 0, std::size_t to = SIZE_MAX) {
        int x = 0;
        to = std::min(to, line.size());
        for (std::size_t i = from; i < to; ++i) x += Advance(line[i].code, x);
        return x;
    }

private:
    FontInstance& font_;
    bool expandTabs_;
    int tabStop_ = 1;
};

// Splits the UTF-8 text into characters and resolves "&" prefixes: "&x" underlines x, "&&" is one "&".
LaidLine ResolvePrefixes(std::string_view text, bool prefixes) {
    std::u32string codes = DecodeText(text);
    LaidLine out;
    out.reserve(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (prefixes && codes[i] == U'&') {
            if (i + 1 >= codes.size()) break;  // a lone "&" at the end shows nothing
            ++i;
            // The character after the "&" is taken as it is, so in "&&" the second one is output
            // without an underline and does not start another prefix.
            out.push_back({codes[i], codes[i] != U'&'});
            continue;
        }
        out.push_back({codes[i], false});
    }
    return out;
}

// Starts with one paragraph, so even a text made up of dropped line breaks gives one line. CR, LF
// and CR LF each end a paragraph, and "a\n" gives two, the second empty. In single-line mode the
// breaks vanish and the text around them joins up.
std::vector<LaidLine> SplitParagraphs(const LaidLine& all, bool singleLine) {
    std::vector<LaidLine> paras(1);
    for (std::size_t i = 0; i < all.size(); ++i) {
        char32_t c = all[i].code;
        if (c == U'\r' || c == U'\n') {
            if (singleLine) continue;
            if (c == U'\r' && i + 1 < all.size() && all[i + 1].code == U'\n') ++i;
            paras.emplace_back();
            continue;
        }
        paras.back().push_back(all[i]);
    }
    return paras;
}

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// Greedy word wrap: lines break after blanks; a word wider than the rectangle breaks where
// it no longer fits. Blanks at a break are dropped.
void WrapParagraph(const LaidLine& para, int width, TextMeasure& m, std::vector<LaidLine>* out) {
    std::size_t start = 0;
    if (para.empty()) {
        // An empty paragraph still yields a line, so that blank lines take up height in DrawText.
        out->emplace_back();
        return;
    }
    while (start < para.size()) {
        int x = 0;
        std::size_t i = start, lastBreak = SIZE_MAX;
        for (; i < para.size(); ++i) {
            // Blanks advance the pen but do not cause a break themselves: they may run past the
            // width, since those at a line end are trimmed below.
            if (IsBlank(para[i].code)) {
                lastBreak = i;
                x += m.Advance(para[i].code, x);
                continue;
            }
            int adv = m.Advance(para[i].code, x);
            // The `i > start` test puts at least one character on each line, however narrow the
            // rectangle is. Without it the loop would make no progress on a character wider than
            // `width`.
            if (x + adv > width && i > start) break;
            x += adv;
        }
        std::size_t end = i, next = i;
        // Goes back to the last blank if text remains; otherwise the cut stays in the middle of
        // the word. With 10 pixels per character and width 35, "ab cd" overflows at "c" (30 + 10),
        // so the line ends at the blank, index 2, and the next one starts at index 3. A blank at
        // `start` does not count, as breaking there would leave an empty line.
        if (i < para.size() && lastBreak != SIZE_MAX && lastBreak > start) {
            end = lastBreak;
            next = lastBreak;
        }
        while (end > start && IsBlank(para[end - 1].code)) --end;
        out->emplace_back(para.begin() + static_cast<long>(start), para.begin() + static_cast<long>(end));
        while (next < para.size() && IsBlank(para[next].code)) ++next;
        if (next == start) ++next;
        start = next;
    }
}

// Cuts a line that is too wide and ends it in "...".
void EndEllipsis(LaidLine* line, int width, TextMeasure& m) {
    // Characters are removed from the end until the rest and the dots fit. With 10-pixel
    // characters, 12 pixels of dots and width 40, a five-character line keeps two (20 + 12), since
    // three would need 42. If the dots alone are too wide, they are still output.
    if (m.Width(*line) <= width) return;
    const LaidLine dots{{U'.', false}, {U'.', false}, {U'.', false}};
    int dotsWidth = m.Width(dots);
    while (!line->empty() && m.Width(*line) + dotsWidth > width) line->pop_back();
    line->insert(line->end(), dots.begin(), dots.end());
}

}  // namespace

namespace {

// Draws one line of laid-out characters with its top-left at (x, y) in logical coordinates.
void DrawTextLine(Dc::State& s, FontInstance& font, TextMeasure& m, const LaidLine& line, int x, int y,
                  const Rect& clipLogical) {
    Bitmap* t = s.TargetBitmap();
    if (!t || line.empty()) return;
    const TextMetrics& tm = font.Metrics();
    const int ox = s.origin.x, oy = s.origin.y;
    // The caller's clip is logical while the context's clip rectangles are in target coordinates,
    // so the origin is added before the two are intersected.
    const Rect clipTarget = clipLogical.Offset(ox, oy);
    const Pixel fg = PixelFromColor(s.textColor);
    const int width = m.Width(line);

    // Shared by the background and the line decorations, so both obey the same two clips as the
    // glyphs.
    auto fillRect = [&](const Rect& logical, Pixel p) {
        Rect area = IntersectRects(logical.Offset(ox, oy), clipTarget);
        if (area.Empty()) return;
        ForEachClipRect(s, area, [&](const Rect& r) {
            for (int yy = r.top; yy < r.bottom; ++yy) std::fill(t->Row(yy) + r.left, t->Row(yy) + r.right, p);
        });
    };
    // The background must go down before the glyphs, because partly covered glyph pixels are
    // blended with what is already in the target.
    if (s.bkMode == BkOpaque) fillRect({x, y, x + width, y + tm.height}, PixelFromColor(s.bkColor));

    const int baseline = y + tm.ascent;
    int pen = 0;
    for (const LaidChar& lc : line) {
        int adv = m.Advance(lc.code, pen);
        if (lc.code != U'\t' && lc.code != U' ') {
            const GlyphImage* g = font.Glyph(lc.code);
            if (g && g->width > 0) {
                // The glyph's `top` counts upwards from the baseline, hence the subtraction. The
                // box may reach outside the character's advance when `left` is negative or the
                // image is wide.
                Rect box{x + pen + g->left, baseline - g->top, x + pen + g->left + g->width, baseline - g->top + g->height};
                Rect area = IntersectRects(box.Offset(ox, oy), clipTarget);
                if (!area.Empty()) {
                    ForEachClipRect(s, area, [&](const Rect& r) {
                        for (int ty = r.top; ty < r.bottom; ++ty) {
                            Pixel* row = t->Row(ty);
                            const std::uint8_t* cov =
                                g->coverage.data() + static_cast<std::size_t>(ty - oy - box.top) * g->width;
                            for (int tx = r.left; tx < r.right; ++tx) {
                                // Undoes the origin and the box position to get back to a column
                                // of the glyph image, so a clipped glyph starts at the right
                                // coverage value.
                                unsigned a = cov[tx - ox - box.left];
                                if (a == 0) continue;
                                if (a == 255) {
                                    row[tx] = fg;
                                    continue;
                                }
                                Pixel d = row[tx];
                                auto mixc = [&](int shift) {
                                    unsigned f = (fg >> shift) & 255u, b = (d >> shift) & 255u;
                                    // Weighted mean per channel; adding 127 rounds to nearest
                                    // instead of down. Text 200 over background 100 at coverage
                                    // 128 gives (25600 + 12700 + 127) / 255 = 150.
                                    return ((f * a + b * (255u - a) + 127u) / 255u) << shift;
                                };
                                row[tx] = mixc(16) | mixc(8) | mixc(0);
                            }
                        }
                    });
                }
            }
        }
        // A prefix underline covers this character's advance, whereas the font's own underline
        // further down spans the whole line.
        if (lc.underline) {
            int uy = baseline + font.UnderlinePosition();
            fillRect({x + pen, uy, x + pen + adv, uy + font.LineThickness()}, fg);
        }
        pen += adv;
    }
    if (tm.underline) {
        int uy = baseline + font.UnderlinePosition();
        fillRect({x, uy, x + width, uy + font.LineThickness()}, fg);
    }
    if (tm.strikeout) {
        int sy = baseline - font.StrikeoutPosition();
        fillRect({x, sy, x + width, sy + font.LineThickness()}, fg);
    }
}

}  // namespace

// Text is resolved, split, wrapped and shortened in that order before anything is measured or
// drawn, so a DtCalcRect call sees the same lines as a drawing call with the same rectangle width.
// Returns 0 without a rectangle, a font or any characters.
int Dc::DrawText(std::string_view text, Rect* rect, unsigned format) {
    if (!rect) return 0;
    auto font = FontOf(s_->font);
    if (!font) return 0;
    const TextMetrics& tm = font->Metrics();
    const bool single = format & DtSingleLine;
    TextMeasure m(*font, format & DtExpandTabs);
    const int rectW = rect->right - rect->left;

    LaidLine all = ResolvePrefixes(text, !(format & DtNoPrefix));
    if (all.empty()) {
        if (format & DtCalcRect) {
            rect->right = rect->left;
            rect->bottom = rect->top;
        }
        return 0;
    }
    std::vector<LaidLine> lines;
    for (LaidLine& para : SplitParagraphs(all, single)) {
        if ((format & DtWordBreak) && !single)
            WrapParagraph(para, rectW, m, &lines);
        else
            lines.push_back(std::move(para));
    }
    if (format & DtEndEllipsis)
        for (LaidLine& l : lines) EndEllipsis(&l, rectW, m);

    const int height = static_cast<int>(lines.size()) * tm.height;
    // Measuring draws nothing and keeps the top-left corner. The incoming width still matters, as
    // wrapping and the ellipsis have already used it.
    if (format & DtCalcRect) {
        int widest = 0;
        for (const LaidLine& l : lines) widest = std::max(widest, m.Width(l));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    int y = rect->top;
    if (single && (format & DtVCenter))
        y = rect->top + (rect->bottom - rect->top - tm.height) / 2;
    else if (single && (format & DtBottom))
        y = rect->bottom - tm.height;
    const Rect clip = (format & DtNoClip) ? kNoClip : *rect;
    for (const LaidLine& l : lines) {
        int w = m.Width(l), x = rect->left;
        if (format & DtCenter)
            x = rect->left + (rectW - w) / 2;
        else if (format & DtRight)
            x = rect->right - w;
        DrawTextLine(*s_, *font, m, l, x, y, clip);
        y += tm.height;
    }
    // `y` is now below the line, so the result is the distance from the rectangle's top to the
    // text's bottom: 7 + 16 = 23 in the centred case, not the text height.
    if (single && (format & (DtVCenter | DtBottom))) return y - rect->top;
    return height;
}

// Takes "&" literally, does not split at line breaks, and treats a tab as a space. True means a
// font was found, even if no pixel was drawn.
bool Dc::TextOut(int x, int y, std::string_view text) {
    auto font = FontOf(s_->font);
    if (!font) return false;
    TextMeasure m(*font, false);
    DrawTextLine(*s_, *font, m, ResolvePrefixes(text, false), x, y, kNoClip);
    return true;
}

// Uses the same tab and prefix settings as TextOut, so the width equals the advance drawn there.
// Empty text has width 0 but the full font height.
Size Dc::TextExtent(std::string_view text) {
    auto font = FontOf(s_->font);
    if (!font) return {};
    TextMeasure m(*font, false);
    return {m.Width(ResolvePrefixes(text, false)), font->Metrics().height};
}

TextMetrics Dc::GetTextMetrics() {
    auto font = FontOf(s_->font);
    return font ? font->Metrics() : TextMetrics{};
}

// Both ends are included, so `out` needs last - first + 1 entries: 26 for 'a' to 'z'.
bool Dc::CharWidths(unsigned first, unsigned last, int* out) {
    auto font = FontOf(s_->font);
    if (!font || !out || last < first) return false;
    for (unsigned c = first; c <= last; ++c) out[c - first] = font->Advance(c);
    return true;
}

// Stops at the first character the font has no values for; entries before it have already been
// written when false is returned.
bool Dc::CharAbcWidths(unsigned first, unsigned last, AbcWidth* out) {
    auto font = FontOf(s_->font);
    if (!font || !out || last < first) return false;
    for (unsigned c = first; c <= last; ++c)
        if (!font->Abc(c, &out[c - first])) return false;
    return true;
}

long Dc::GlyphOutline(unsigned code, GlyphMetrics* metrics, std::vector<std::uint8_t>* buffer) {
    auto font = FontOf(s_->font);
    if (!font) return -1;
    return font->NativeOutline(code, metrics, buffer);
}

}  // namespace plat
