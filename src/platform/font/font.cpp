/*
 * Turns a font description into an opened, sized FreeType face and serves its metrics, glyph
 * bitmaps and outlines. Open asks fontconfig for the best file, loads it, derives the pixel
 * metrics and remembers the instance through a weak pointer. Glyph requests then load into the
 * face's single slot, and rendered images are kept per instance. One mutex guards the library, the
 * configuration, the caches and the slots, so public calls that touch them take it and the
 * internal helpers expect it to be held.
 */
#include "platform/font/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/font/glyph_outline.h"

namespace plat {

namespace {

// Not recursive: a function that holds it must not call another one that locks it.
std::mutex gFontMutex;
FT_Library gLibrary = nullptr;
FcConfig* gConfig = nullptr;

// Created on first use. A failed start leaves the pointer null, so the next call tries again.
FT_Library Library() {
    if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) gLibrary = nullptr;
    return gLibrary;
}

FcConfig* Config() {
    if (!gConfig) gConfig = FcInitLoadConfigAndFonts();
    return gConfig;
}

// An empty file means that nothing was found. bold and italic describe the face found, not the one
// asked for; Open compares the two to decide which styles to imitate.
struct FontMatch {
    std::string file;
    int index = 0;
    std::string family;
    bool bold = false;
    bool italic = false;
};

// fontconfig's choice for a family, weight and slant; cached since matching is slow.
const FontMatch* MatchFont(const std::string& family, int weight, bool italic) {
    // The map is never destroyed, so it outlives static objects that still use fonts at exit. Map
    // entries do not move, so returned pointers stay valid as others are added.
    static auto& cache = *new std::map<std::tuple<std::string, int, bool>, FontMatch>;
    auto key = std::make_tuple(family, weight, italic);
    auto it = cache.find(key);
    // Failures are cached too, as an entry without a file, and are not looked up again.
    if (it != cache.end()) return it->second.file.empty() ? nullptr : &it->second;
    FontMatch found;
    if (FcConfig* cfg = Config()) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        // fontconfig has its own weight scale: OpenType 400 becomes 80 and 700 becomes 200.
        FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        // This is a preference in matching, not a filter, which is why Open still checks that the
        // face is scalable.
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        // FcFontMatch needs both substitutions done first; they apply the configured aliases and
        // fill in missing properties.
        FcConfigSubstitute(cfg, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        FcPattern* match = FcFontMatch(cfg, pat, &result);
        if (match) {
            FcChar8* file = nullptr;
            FcChar8* fam = nullptr;
            int index = 0, w = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            // The strings belong to the match pattern, so they are copied before it is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                found.file = reinterpret_cast<const char*>(file);
                if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
                if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
                    found.family = reinterpret_cast<const char*>(fam);
                // Demibold corresponds to OpenType 600, the same threshold Open uses for a bold
                // request.
                if (FcPatternGetInteger(match, FC_WEIGHT, 0, &w) == FcResultMatch) found.bold = w >= FC_WEIGHT_DEMIBOLD;
                if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch)
                    found.italic = slant != FC_SLANT_ROMAN;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    auto& slot = cache[key] = found;
    return slot.file.empty() ? nullptr : &slot;
}

std::string FamilyOf(const FontDesc& d) { return d.face.empty() ? std::string(UiFontFamily) : d.face; }

// FreeType positions are 26.6 fixed point, 64 units to a pixel. So 96 (1.5 pixels) rounds to 2, -1
// floors to -1 and 1 is raised to 1.
long Round26(FT_Pos v) { return (v + 32) >> 6; }
long Floor26(FT_Pos v) { return v >> 6; }    // arithmetic shift
long Ceil26(FT_Pos v) { return (v + 63) >> 6; }

// Holds what affects the choice of face, its size or its rendering. A new setting of that kind
// must be added here and to the comparison, or different fonts would share an entry.
struct CacheKey {
    std::string family;
    int height, weight, quality;
    bool italic;
    bool operator<(const CacheKey& o) const {
        return std::tie(family, height, weight, quality, italic) < std::tie(o.family, o.height, o.weight, o.quality, o.italic);
    }
};

}  // namespace

// Owns one face. The face has a single glyph slot, so each Load overwrites the glyph before it,
// and results must be read out before the lock is released.
struct FontInstance::Impl {
    FontDesc desc;
    std::string file;
    std::string family;
    FT_Face face = nullptr;
    int em = 0;
    bool antialias = true;
    // Set when the matched face lacks the requested weight or slant and Load has to imitate it.
    bool emboldenGlyphs = false;
    bool slantGlyphs = false;
    TextMetrics tm;
    // Pixel distances from the baseline, the underline downwards and the strike-out upwards.
    int underlinePos = 1, strikeoutPos = 3, thickness = 1;
    // References to elements survive rehashing, which lets Glyph hand out pointers into this map.
    std::unordered_map<char32_t, GlyphImage> glyphs;

    // Closing a face touches the shared library, so this must run with the font mutex held. A null
    // face means that opening failed.
    ~Impl() {
        if (face) FT_Done_Face(face);
    }

    // Returns 0 when the font has no such character; Load then loads the font's missing-glyph
    // shape instead of failing.
    FT_UInt Index(char32_t code) const { return FT_Get_Char_Index(face, code); }

    // Loads a glyph into the slot, hinted for the screen or unhinted for outlines.
    bool Load(char32_t code, bool hinted) {
        // Ignores embedded bitmaps, so that outlines are loaded at small sizes too.
        FT_Int32 flags = FT_LOAD_NO_BITMAP;
        if (hinted)
            flags |= antialias ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
        else
            flags |= FT_LOAD_NO_HINTING;
        if (FT_Load_Glyph(face, Index(code), flags) != 0) return false;
        if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            // Emboldening also widens the advance, so the advance is read after Load.
            if (emboldenGlyphs) FT_GlyphSlot_Embolden(face->glyph);
            if (slantGlyphs) FT_GlyphSlot_Oblique(face->glyph);
        }
        return true;
    }

    // Refers to the glyph loaded last.
    int HintedAdvance() const { return static_cast<int>(Round26(face->glyph->advance.x)); }
};

FontInstance::FontInstance(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontInstance::~FontInstance() {
    // The explicit reset closes the face under the lock; left to the member's own destruction, it
    // would happen after the lock is released.
    std::lock_guard<std::mutex> lock(gFontMutex);
    impl_.reset();
}

FontDesc UiFontDesc() {
    FontDesc d;
    // A negative height asks for an em size, a positive one for a full cell height; Open tells
    // them apart by sign.
    d.height = -UiFontEmPixels;
    d.face = UiFontFamily;
    return d;
}

std::string FindFontFile(const FontDesc& desc) {
    std::lock_guard<std::mutex> lock(gFontMutex);
    const FontMatch* m = MatchFont(FamilyOf(desc), desc.weight, desc.italic);
    return m ? m->file : std::string();
}

std::vector<std::string> ListTrueTypeFamilies() {
    std::lock_guard<std::mutex> lock(gFontMutex);
    // The set sorts the names and merges the repeats that come from several styles of one family.
    std::set<std::string> names;
    if (FcConfig* cfg = Config()) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* set = FcFontList(cfg, pat, os);
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* fam = nullptr;
                // A font can carry several family names, for example in different languages, and
                // each is listed.
                for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &fam) == FcResultMatch; ++k)
                    if (fam && *fam) names.insert(reinterpret_cast<const char*>(fam));
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(os);
        FcPatternDestroy(pat);
    }
    return {names.begin(), names.end()};
}

// Lists without substitution, so a family that is not installed gives an empty list rather than
// the styles of a fallback font.
std::vector<FontStyleInfo> ListFamilyStyles(const std::string& family) {
    std::lock_guard<std::mutex> lock(gFontMutex);
    std::vector<FontStyleInfo> out;
    FcConfig* cfg = Config();
    if (!cfg) return out;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcObjectSet* os = FcObjectSetBuild(FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    FcFontSet* set = FcFontList(cfg, pat, os);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* style = nullptr;
            // These defaults stand for properties the font does not state.
            int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
            FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style);
            FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
            FcPatternGetInteger(set->fonts[i], FC_WIDTH, 0, &width);
            if (width != FC_WIDTH_NORMAL) continue;  // condensed faces are families of their own
            FontStyleInfo info;
            info.name = style ? reinterpret_cast<const char*>(style) : "";
            // Converts back from fontconfig's scale, so 200 is reported as 700.
            info.weight = static_cast<int>(std::lround(FcWeightToOpenTypeDouble(weight)));
            info.italic = slant != FC_SLANT_ROMAN;
            bool seen = false;
            // Keeps the first style for each pair of weight and slant, so two upright 400 faces
            // give one entry.
            for (const FontStyleInfo& o : out) seen = seen || (o.weight == info.weight && o.italic == info.italic);
            if (!seen) out.push_back(info);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    // Upright styles come first, each group from light to heavy: 400, 700, 400 italic, 700 italic.
    std::sort(out.begin(), out.end(), [](const FontStyleInfo& a, const FontStyleInfo& b) {
        return std::tie(a.italic, a.weight) < std::tie(b.italic, b.weight);
    });
    return out;
}

std::shared_ptr<FontInstance> FontInstance::Open(const FontDesc& descIn) {
    std::lock_guard<std::mutex> lock(gFontMutex);
    FontDesc desc = descIn;
    // Done before the key is built, so an unset weight and an explicit 400 share one entry.
    if (desc.weight <= 0) desc.weight = 400;
    // Weak pointers let a font close when its last user drops it; the entry then expires and the
    // next Open builds a new instance.
    static auto& cache = *new std::map<CacheKey, std::weak_ptr<FontInstance>>;
    // The family is resolved first, so an empty face and the interface font's own name give the
    // same key.
    CacheKey key{FamilyOf(desc), desc.height, desc.weight, desc.quality, desc.italic};
    // Underline and strike-out only change drawing, not the face: they share the cache entry.
    auto it = cache.find(key);
    if (it != cache.end()) {
        if (auto live = it->second.lock()) {
            if (live->impl_->desc.underline == desc.underline && live->impl_->desc.strikeout == desc.strikeout)
                return live;
        }
    }

    const FontMatch* m = MatchFont(key.family, desc.weight, desc.italic);
    FT_Library lib = Library();
    if (!m || !lib) return nullptr;
    auto impl = std::make_unique<Impl>();
    // The index picks the face inside a collection file. On failure the pointer is cleared so that
    // the destructor does not close it.
    if (FT_New_Face(lib, m->file.c_str(), m->index, &impl->face) != 0) {
        impl->face = nullptr;
        return nullptr;
    }
    FT_Face face = impl->face;
    // On this and later failures impl is destroyed before the lock, so the face closes under the
    // mutex.
    if (!FT_IS_SCALABLE(face)) return nullptr;
    impl->desc = desc;
    impl->file = m->file;
    impl->family = m->family;
    impl->antialias = desc.quality != FontQualityNonAntialiased;
    // A request for 700 answered by a regular face is emboldened; a request for 500 is not.
    impl->emboldenGlyphs = desc.weight >= 600 && !m->bold;
    impl->slantGlyphs = desc.italic && !m->italic;

    const double upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. The general ascender and descender
    // then serve instead, with the descender's sign flipped because it is negative below the
    // baseline.
    double winAscent = os2 && os2->version != 0xFFFF ? os2->usWinAscent : face->ascender;
    double winDescent = os2 && os2->version != 0xFFFF ? os2->usWinDescent : -face->descender;
    // The sum is a divisor below, so an unusable one is replaced by an 80 to 20 split of the em.
    if (winAscent + winDescent <= 0) {
        winAscent = upem * 0.8;
        winDescent = upem * 0.2;
    }
    // With 2048 units per em and a window height of 2560, a height of 20 gives 20 * 2048 / 2560 =
    // 16, the same em as a height of -16.
    int em;
    if (desc.height < 0)
        em = -desc.height;
    else if (desc.height > 0)
        em = static_cast<int>(std::lround(desc.height * upem / (winAscent + winDescent)));
    else
        em = UiFontEmPixels;
    em = std::clamp(em, 1, 4000);
    impl->em = em;
    // Width 0 means the same as the height. The size must be set before any glyph is loaded.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) return nullptr;

    const double scale = em / upem;
    TextMetrics& tm = impl->tm;
    tm.emPixels = em;
    // Ascent and descent are rounded separately and then added, so the height matches its parts.
    // At em 16 and 2048 units, 1900 and 500 become 15 and 4: height 19, internal leading 3.
    tm.ascent = static_cast<int>(std::lround(winAscent * scale));
    tm.descent = static_cast<int>(std::lround(winDescent * scale));
    tm.height = tm.ascent + tm.descent;
    tm.internalLeading = std::max(0, tm.height - em);
    double lineGap = face->height - (face->ascender - face->descender);
    // Ascender, descender and gap add up to the font's line spacing; what exceeds the window
    // height is left as extra leading. A spacing of 2500 against 2400 at 1/128 gives 0.78, so 1
    // pixel.
    tm.externalLeading = std::max(0, static_cast<int>(std::lround(
                                         (face->ascender - face->descender + lineGap - winAscent - winDescent) * scale)));
    tm.weight = desc.weight;
    tm.italic = desc.italic;
    tm.underline = desc.underline;
    tm.strikeout = desc.strikeout;
    tm.maxCharWidth = static_cast<int>(std::lround(face->max_advance_width * scale));
    // The table's average is preferred, then the advance of x, then half the em. Measuring x
    // relies on the pixel size and style flags set above.
    if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
        tm.aveCharWidth = static_cast<int>(std::lround(os2->xAvgCharWidth * scale));
    else if (impl->Load(U'x', true))
        tm.aveCharWidth = impl->HintedAdvance();
    if (tm.aveCharWidth <= 0) tm.aveCharWidth = std::max(1, em / 2);

    impl->thickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
    // FreeType gives positions below the baseline as negative, hence the sign change.
    impl->underlinePos = std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)));
    // Keeps the line within the descent where there is room: descent 4 and thickness 1 allow at
    // most 3.
    impl->underlinePos = std::min(impl->underlinePos, std::max(1, tm.descent - impl->thickness));
    // Without a usable table value the strike-out sits a quarter em above the baseline.
    double strike = os2 && os2->version != 0xFFFF && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : upem * 0.25;
    impl->strikeoutPos = std::max(1, static_cast<int>(std::lround(strike * scale)));

    std::shared_ptr<FontInstance> inst(new FontInstance(std::move(impl)));
    // Replaces an expired entry, or one whose underline or strike-out differed; holders of that
    // older instance keep it.
    cache[key] = inst;
    return inst;
}

// These getters take no lock because Open fills the values before the instance is handed out and
// nothing changes them later.
const FontDesc& FontInstance::Desc() const { return impl_->desc; }
const TextMetrics& FontInstance::Metrics() const { return impl_->tm; }
const std::string& FontInstance::FilePath() const { return impl_->file; }
const std::string& FontInstance::FamilyName() const { return impl_->family; }
int FontInstance::UnderlinePosition() const { return impl_->underlinePos; }
int FontInstance::StrikeoutPosition() const { return impl_->strikeoutPos; }
int FontInstance::LineThickness() const { return impl_->thickness; }

// Tells a real glyph from the missing-glyph shape, which Glyph would return as an ordinary image.
bool FontInstance::HasGlyph(char32_t code) const {
    std::lock_guard<std::mutex> lock(gFontMutex);
    return impl_->Index(code) != 0;
}

// The pointer stays valid as long as the instance, since images are not removed. A failed load
// returns null and is not cached.
const GlyphImage* FontInstance::Glyph(char32_t code) {
    std::lock_guard<std::mutex> lock(gFontMutex);
    auto it = impl_->glyphs.find(code);
    if (it != impl_->glyphs.end()) return &it->second;
    GlyphImage img;
    if (!impl_->Load(code, true)) return nullptr;
    FT_GlyphSlot slot = impl_->face->glyph;
    img.advance = impl_->HintedAdvance();
    // A blank such as a space has no points and is cached with its advance and no coverage.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
        // Must agree with the hinting target chosen in Load, or the shapes would be hinted for the
        // other kind of rendering.
        FT_Render_Mode mode = impl_->antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
        if (FT_Render_Glyph(slot, mode) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            img.left = slot->bitmap_left;
            img.top = slot->bitmap_top;
            img.width = static_cast<int>(bm.width);
            img.height = static_cast<int>(bm.rows);
            img.coverage.assign(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height), 0);
            for (int y = 0; y < img.height; ++y) {
                // Rows lie pitch bytes apart, which can differ from the width because of padding.
                const unsigned char* row = bm.buffer + static_cast<long>(y) * bm.pitch;
                for (int x = 0; x < img.width; ++x) {
                    std::uint8_t v;
                    // Monochrome rows hold eight pixels a byte, highest bit first: pixel 10 is bit
                    // 0x20 of byte 1. Widening to 0 or 255 gives both modes the same coverage
                    // format.
                    if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                        v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                    else
                        v = row[x];
                    img.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)] = v;
                }
            }
        }
    }
    auto [pos, inserted] = impl_->glyphs.emplace(code, std::move(img));
    return &pos->second;
}

// Takes no lock itself because Glyph does. The first call for a character also renders and caches
// it.
int FontInstance::Advance(char32_t code) {
    const GlyphImage* g = Glyph(code);
    return g ? g->advance : 0;
}

// Splits the advance into left gap, ink width and right gap, which add up to it. A box from 70 to
// 500 with advance 9 gives 1, 7 and 1. On failure out is left untouched.
bool FontInstance::Abc(char32_t code, AbcWidth* out) {
    std::lock_guard<std::mutex> lock(gFontMutex);
    if (!impl_->Load(code, true)) return false;
    FT_GlyphSlot slot = impl_->face->glyph;
    int advance = impl_->HintedAdvance();
    AbcWidth w;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
        FT_BBox box;
        // The box encloses the control points, so it can be a little larger than the ink itself.
        FT_Outline_Get_CBox(&slot->outline, &box);
        long left = Floor26(box.xMin), right = Ceil26(box.xMax);
        w.a = static_cast<int>(left);
        w.b = static_cast<unsigned>(std::max(1L, right - left));
        w.c = advance - w.a - static_cast<int>(w.b);
    } else {
        // Without an outline the whole advance counts as the right gap.
        w.a = 0;
        w.b = 0;
        w.c = advance;
    }
    *out = w;
    return true;
}

// Returns the encoded size in bytes, or -1 if the glyph cannot be loaded as an outline. Either
// pointer may be null, so a caller can ask for the size or the metrics alone.
long FontInstance::NativeOutline(char32_t code, GlyphMetrics* metrics, std::vector<std::uint8_t>* buffer) {
    std::lock_guard<std::mutex> lock(gFontMutex);
    if (!impl_->Load(code, false)) return -1;
    FT_GlyphSlot slot = impl_->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return -1;
    const FT_Outline& o = slot->outline;
    GlyphMetrics gm;
    // The unhinted advance is 16.16 fixed point: 655360 is 10 pixels.
    gm.cellIncX = static_cast<int>(std::lround(slot->linearHoriAdvance / 65536.0));
    std::vector<OutlineContour> contours;
    if (o.n_points > 0) {
        FT_BBox box;
        FT_Outline_Get_CBox(&o, &box);
        // The origin is the box's top left corner. Edges are rounded outwards so the whole box
        // covers the outline.
        gm.originX = static_cast<int>(Floor26(box.xMin));
        gm.originY = static_cast<int>(Ceil26(box.yMax));
        gm.blackBoxX = static_cast<unsigned>(std::max(1L, Ceil26(box.xMax) - Floor26(box.xMin)));
        gm.blackBoxY = static_cast<unsigned>(std::max(1L, Ceil26(box.yMax) - Floor26(box.yMin)));
        contours = ContoursOfOutline(o);
    } else {
        // A blank glyph reports a 1 by 1 box and passes no contours to the encoder.
        gm.blackBoxX = gm.blackBoxY = 1;
    }
    if (metrics) *metrics = gm;
    std::vector<std::uint8_t> bytes;
    EncodeNativeOutline(contours, &bytes);
    long size = static_cast<long>(bytes.size());
    // Replaces the caller's previous contents rather than appending to them.
    if (buffer) buffer->swap(bytes);
    return size;
}

}  // namespace plat
