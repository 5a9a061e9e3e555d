#pragma once
// Fonts through fontconfig and FreeType: the interface font, the system's TrueType families,
// metrics, character widths, rasterised glyphs for text and TrueType outlines for 3-D text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// A font request with the fields of a Windows logical font.
struct FontDesc {
    // < 0: the em height in pixels (character height); > 0: the cell height (ascent plus
    // descent) in pixels; 0: the default size of the interface font.
    int height = 0;
    int weight = 400;  // 100..900; 700 and above is bold
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int quality = 0;  // FontQualityDefault / FontQualityNonAntialiased / FontQualityAntialiased
    std::string face;  // family name; empty = the interface font's family
};

enum FontQuality : int {
    FontQualityDefault = 0,  // anti-aliased
    FontQualityNonAntialiased = 3,
    FontQualityAntialiased = 4,
};

// Family and size of the interface font that windows and controls draw with.
inline constexpr const char* UiFontFamily = "DejaVu Sans";
inline constexpr int UiFontEmPixels = 11;
FontDesc UiFontDesc();

// Logical pixels per inch the layer reports (LOGPIXELSX / LOGPIXELSY).
inline constexpr int LogPixelsPerInch = 96;

struct TextMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;  // height - em size
    int externalLeading = 0;
    int aveCharWidth = 0;  // width of "x"
    int maxCharWidth = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int emPixels = 0;
};

// Windows ABC widths: A the space before the ink, B the ink's width, C the space after it;
// A + B + C is the advance.
struct AbcWidth {
    int a = 0;
    unsigned b = 0;
    int c = 0;
};

// Windows glyph metrics: the ink box and its origin relative to the pen (y up), the advance.
struct GlyphMetrics {
    unsigned blackBoxX = 0;
    unsigned blackBoxY = 0;
    int originX = 0;
    int originY = 0;
    int cellIncX = 0;
    int cellIncY = 0;
};

// A rendered glyph: coverage 0..255 per pixel, placed relative to the pen on the baseline
// (left to the right, top upwards).
struct GlyphImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;  // width * height, rows top-down
};

// One font face opened at one size. Made by Open, shared by the font objects of gfx.
class FontInstance {
public:
    // nullptr when fontconfig finds no usable file or FreeType cannot open it.
    static std::shared_ptr<FontInstance> Open(const FontDesc& desc);
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    const FontDesc& Desc() const;
    const TextMetrics& Metrics() const;
    const std::string& FilePath() const;
    const std::string& FamilyName() const;

    // Character codes are Unicode; the program's UTF-8 texts go through DecodeText first.
    bool HasGlyph(char32_t code) const;
    int Advance(char32_t code);
    bool Abc(char32_t code, AbcWidth* out);
    // Cached; nullptr only for an internal failure. Glyphs without ink have width 0.
    const GlyphImage* Glyph(char32_t code);
    // Underline and strike-out lines: offset below (underline) or above (strike-out) the
    // baseline, and thickness, in pixels.
    int UnderlinePosition() const;
    int StrikeoutPosition() const;
    int LineThickness() const;

    // The glyph's outline in the native TrueType form of Windows (see glyph_outline.h):
    // polygon headers and line / quadratic-spline records of 16.16 fixed-point points,
    // y up, at this instance's size. Returns the byte size (0 for a glyph without contours)
    // or -1 when the glyph cannot be loaded; fills `buffer` when it is given.
    long NativeOutline(char32_t code, GlyphMetrics* metrics, std::vector<std::uint8_t>* buffer);

    struct Impl;

private:
    explicit FontInstance(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The families of the system's TrueType fonts, sorted, each once.
std::vector<std::string> ListTrueTypeFamilies();
// The styles a family offers (for the font chooser): style name, Windows weight, italic.
struct FontStyleInfo {
    std::string name;
    int weight = 400;
    bool italic = false;
};
std::vector<FontStyleInfo> ListFamilyStyles(const std::string& family);
// The file that fontconfig chooses for a request ("" when none).
std::string FindFontFile(const FontDesc& desc);

}  // namespace plat
