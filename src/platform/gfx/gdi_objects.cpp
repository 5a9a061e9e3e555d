/*
 * Keeps pens, brushes, fonts and bitmaps in one process-wide table and hands out integer handles
 * to them. The create calls build an entry and pass it to Add, which numbers and counts it;
 * queries look the handle up again and check its kind. Stock objects are made on first request and
 * stay outside the live counts. Device contexts report through AddSelection which objects they
 * hold, and DeleteObject refuses an object while that count is above zero. The table has no
 * locking.
 */
#include "platform/gfx/gdi_objects.h"

#include <limits>
#include <new>
#include <unordered_map>

#include "platform/font/font.h"
#include "platform/gfx/gdi_internal.h"

namespace plat {

namespace {

// `kind` tells which of the payload members has meaning; the others keep their defaults.
struct GdiEntry {
    GdiKind kind = GdiKind::None;
    bool stock = false;
    int selections = 0;
    PenInfo pen;
    BrushInfo brush;
    std::shared_ptr<FontInstance> font;
    std::unique_ptr<Bitmap> bitmap;
};

struct GdiTable {
    std::unordered_map<GdiHandle, GdiEntry> entries;
    GdiHandle next = 1;
    GdiHandle stock[static_cast<int>(StockObject::DefaultBitmap) + 1] = {};
    // Indexed by the GdiKind value, so slots 1 to 4 are the real kinds and slot 0 belongs to None.
    int live[5] = {};
};

// Never destroyed: device contexts that live until the end of the program give their
// objects back from their destructors, after other statics may be gone.
GdiTable& Table() {
    static GdiTable* table = new GdiTable;
    return *table;
}

// The pointer stays good while other entries are added, since unordered_map does not move its
// elements on a rehash. Erasing this entry ends it.
GdiEntry* Find(GdiHandle h) {
    auto& t = Table();
    auto it = t.entries.find(h);
    return it == t.entries.end() ? nullptr : &it->second;
}

// Numbers rise from 1 and a deletion does not give one back, so the next object does not take over
// a stale handle. The `stock` flag must be set before the call, because it decides here whether
// the object is counted.
GdiHandle Add(GdiEntry&& e) {
    auto& t = Table();
    GdiHandle h = t.next++;
    if (!e.stock) t.live[static_cast<int>(e.kind)]++;
    t.entries.emplace(h, std::move(e));
    return h;
}

// The order of the corrections matters: width is clamped first, as it decides whether a style can
// stay. A dashed pen of width 3 becomes solid, a null pen of width 3 stays null, and an unknown
// style becomes solid.
GdiEntry MakePen(int style, int width, ColorRef color) {
    GdiEntry e;
    e.kind = GdiKind::Pen;
    if (width < 1) width = 1;
    if (style < PenSolid || style > PenInsideFrame) style = PenSolid;
    // Wide pens cannot be styled.
    if (width > 1 && style != PenNull) style = PenSolid;
    if (style == PenInsideFrame) style = PenSolid;
    e.pen = {style, width, color & 0x00FFFFFFu};
    return e;
}

GdiEntry MakeBrush(int style, ColorRef color) {
    GdiEntry e;
    e.kind = GdiKind::Brush;
    e.brush = {style, color & 0x00FFFFFFu};
    return e;
}

}  // namespace

namespace gdi {

void AddSelection(GdiHandle h, int delta) {
    if (GdiEntry* e = Find(h)) e->selections += delta;
}

int SelectionCount(GdiHandle h) {
    GdiEntry* e = Find(h);
    return e ? e->selections : 0;
}

}  // namespace gdi

GdiHandle GetStockObject(StockObject which) {
    auto& t = Table();
    int i = static_cast<int>(which);
    if (i < 0 || i > static_cast<int>(StockObject::DefaultBitmap)) return 0;
    // A handle of 0 marks a slot not made yet, so later requests get the same shared object back.
    if (t.stock[i]) return t.stock[i];
    GdiEntry e;
    switch (which) {
        case StockObject::WhiteBrush: e = MakeBrush(BrushSolid, Rgb(255, 255, 255)); break;
        case StockObject::LightGrayBrush: e = MakeBrush(BrushSolid, Rgb(192, 192, 192)); break;
        case StockObject::GrayBrush: e = MakeBrush(BrushSolid, Rgb(128, 128, 128)); break;
        case StockObject::DarkGrayBrush: e = MakeBrush(BrushSolid, Rgb(64, 64, 64)); break;
        case StockObject::BlackBrush: e = MakeBrush(BrushSolid, 0); break;
        case StockObject::NullBrush: e = MakeBrush(BrushHollow, 0); break;
        case StockObject::WhitePen: e = MakePen(PenSolid, 1, Rgb(255, 255, 255)); break;
        case StockObject::BlackPen: e = MakePen(PenSolid, 1, 0); break;
        case StockObject::NullPen: e = MakePen(PenNull, 1, 0); break;
        case StockObject::SystemFont:
            e.kind = GdiKind::Font;
            e.font = FontInstance::Open(UiFontDesc());
            break;
        case StockObject::DefaultBitmap:
            e.kind = GdiKind::Bitmap;
            e.bitmap = std::make_unique<Bitmap>(1, 1, 0);
            break;
    }
    // Set before Add to keep the object out of the live counts; it also makes DeleteObject refuse
    // it.
    e.stock = true;
    t.stock[i] = Add(std::move(e));
    return t.stock[i];
}

GdiHandle CreatePen(int style, int width, ColorRef color) { return Add(MakePen(style, width, color)); }

GdiHandle CreateSolidBrush(ColorRef color) { return Add(MakeBrush(BrushSolid, color)); }

GdiHandle CreateHollowBrush() { return Add(MakeBrush(BrushHollow, 0)); }

GdiHandle CreateFontHandle(const FontDesc& desc) {
    auto font = FontInstance::Open(desc);
    if (!font) return 0;
    GdiEntry e;
    e.kind = GdiKind::Font;
    e.font = std::move(font);
    return Add(std::move(e));
}

GdiHandle CreateCompatibleBitmap(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    // Widened before multiplying, as 65536 x 65536 would overflow an int. The limit is 2^28
    // pixels, so 16384 x 16384 is still accepted.
    if (static_cast<long long>(width) * height > (1LL << 28)) return 0;
    GdiEntry e;
    e.kind = GdiKind::Bitmap;
    try {
        e.bitmap = std::make_unique<Bitmap>(width, height, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return Add(std::move(e));
}

// Takes the pixels by move, without the size limits of CreateCompatibleBitmap.
GdiHandle CreateBitmapFrom(Bitmap&& pixels) {
    GdiEntry e;
    e.kind = GdiKind::Bitmap;
    e.bitmap = std::make_unique<Bitmap>(std::move(pixels));
    return Add(std::move(e));
}

bool DeleteObject(GdiHandle h) {
    GdiEntry* e = Find(h);
    if (!e || e->stock || e->selections > 0) return false;
    auto& t = Table();
    // The count is lowered before the erase, because `e` points into the entry that the erase
    // destroys.
    t.live[static_cast<int>(e->kind)]--;
    t.entries.erase(h);
    return true;
}

GdiKind KindOf(GdiHandle h) {
    GdiEntry* e = Find(h);
    return e ? e->kind : GdiKind::None;
}

bool IsStockObject(GdiHandle h) {
    GdiEntry* e = Find(h);
    return e && e->stock;
}

// On a wrong kind or unknown handle `out` is left untouched, so defaults set by the caller
// survive.
bool GetPenInfo(GdiHandle h, PenInfo* out) {
    GdiEntry* e = Find(h);
    if (!e || e->kind != GdiKind::Pen) return false;
    *out = e->pen;
    return true;
}

bool GetBrushInfo(GdiHandle h, BrushInfo* out) {
    GdiEntry* e = Find(h);
    if (!e || e->kind != GdiKind::Brush) return false;
    *out = e->brush;
    return true;
}

Bitmap* BitmapOf(GdiHandle h) {
    GdiEntry* e = Find(h);
    return e && e->kind == GdiKind::Bitmap ? e->bitmap.get() : nullptr;
}

// Returns a shared owner, so a font in use lives on even if its object is deleted meanwhile.
// BitmapOf, in contrast, lends a plain pointer that ends with the object.
std::shared_ptr<FontInstance> FontOf(GdiHandle h) {
    GdiEntry* e = Find(h);
    return e && e->kind == GdiKind::Font ? e->font : nullptr;
}

int LiveGdiObjectCount(GdiKind kind) {
    int i = static_cast<int>(kind);
    // Keeps the index inside the array and makes None count as 0.
    if (i < 1 || i > 4) return 0;
    return Table().live[i];
}

int LiveGdiObjectCount() {
    auto& t = Table();
    return t.live[1] + t.live[2] + t.live[3] + t.live[4];
}

}  // namespace plat
