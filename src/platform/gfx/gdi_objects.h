#pragma once
// Drawing objects (pens, brushes, fonts, bitmaps) held in one table and named by handles.
// Every object made by a Create... call stays alive until DeleteObject; the live counts let
// tests check that a drawing helper leaves no object behind. Stock objects are shared, never
// counted and never deleted.
#include <cstdint>
#include <memory>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/color.h"

namespace plat {

struct FontDesc;
class FontInstance;

using GdiHandle = std::uint32_t;  // 0 = none

enum class GdiKind : int { None = 0, Pen, Brush, Font, Bitmap };

// Pen styles (the Windows values). A pen wider than 1 pixel is always solid (or null).
enum PenStyle : int {
    PenSolid = 0,
    PenDash = 1,        // 18 on, 6 off
    PenDot = 2,         // 3 on, 3 off
    PenDashDot = 3,     // 9 on, 6 off, 3 on, 6 off
    PenDashDotDot = 4,  // 9 on, 3 off, 3 on, 3 off, 3 on, 3 off
    PenNull = 5,
    PenInsideFrame = 6,  // drawn as solid
};

enum BrushStyle : int { BrushSolid = 0, BrushHollow = 1 };

enum class StockObject : int {
    WhiteBrush,
    LightGrayBrush,
    GrayBrush,
    DarkGrayBrush,
    BlackBrush,
    NullBrush,  // hollow: shapes are not filled
    WhitePen,
    BlackPen,
    NullPen,  // no outline
    SystemFont,  // the interface font
    DefaultBitmap,  // the 1 x 1 bitmap of a fresh memory device context
};

struct PenInfo {
    int style = PenSolid;
    int width = 1;
    ColorRef color = 0;
};

struct BrushInfo {
    int style = BrushSolid;
    ColorRef color = 0;
};

GdiHandle GetStockObject(StockObject which);

// width 0 counts as 1; widths above 3 are kept but the layer is made for 1..3.
GdiHandle CreatePen(int style, int width, ColorRef color);
GdiHandle CreateSolidBrush(ColorRef color);
GdiHandle CreateHollowBrush();
// 0 when no font file can be opened at all.
GdiHandle CreateFontHandle(const FontDesc& desc);
// A bitmap of the given size, every pixel black (as the screen-compatible bitmaps of GDI).
// 0 for a size that is not positive or too large to allocate.
GdiHandle CreateCompatibleBitmap(int width, int height);
// Takes over a ready picture as a bitmap object.
GdiHandle CreateBitmapFrom(Bitmap&& pixels);

// Deletes an object made by a Create... call. Refused (false) for 0, stock objects, unknown
// handles and objects still selected into a device context.
bool DeleteObject(GdiHandle h);

GdiKind KindOf(GdiHandle h);  // None for unknown handles
bool IsStockObject(GdiHandle h);
bool GetPenInfo(GdiHandle h, PenInfo* out);
bool GetBrushInfo(GdiHandle h, BrushInfo* out);
// The pixels of a bitmap object; nullptr for other handles. Stays valid until deleted.
Bitmap* BitmapOf(GdiHandle h);
// The font of a font object; nullptr for other handles.
std::shared_ptr<FontInstance> FontOf(GdiHandle h);

// Objects made by Create... and not yet deleted, of one kind or of all kinds.
int LiveGdiObjectCount(GdiKind kind);
int LiveGdiObjectCount();

}  // namespace plat
