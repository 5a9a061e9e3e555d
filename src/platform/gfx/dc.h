#pragma once
// Device contexts: one drawing state (pen, brush, font, bitmap, text and background colours,
// background mode, mix mode, clip) over a target bitmap, with one method per primitive.
//
// Coordinates are logical: a pixel (x, y) lands on the target at (x, y) + DeviceOrigin().
// Every pixel drawn is kept inside the device clip (set by the owner of the target: a window's
// visible part of the screen) and inside the clip region the drawing code selects.
//
// A memory DC draws into the bitmap object selected into it (a 1 x 1 stock bitmap at first);
// a surface DC draws into an outside Bitmap (the screen of the window system).
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/font/font.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/color.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/raster_ops.h"
#include "platform/gfx/region.h"

namespace plat {

enum BkMode : int { BkTransparent = 1, BkOpaque = 2 };

// Text format flags (the Windows DrawText values).
enum TextFormat : unsigned {
    DtTop = 0x0,
    DtLeft = 0x0,
    DtCenter = 0x1,
    DtRight = 0x2,
    DtVCenter = 0x4,  // with DtSingleLine only
    DtBottom = 0x8,   // with DtSingleLine only
    DtWordBreak = 0x10,
    DtSingleLine = 0x20,
    DtExpandTabs = 0x40,  // tab stops every 8 average character widths
    DtNoClip = 0x100,
    DtCalcRect = 0x400,  // measure only: the rectangle gets the text's size
    DtNoPrefix = 0x800,  // "&" is an ordinary character
    DtEndEllipsis = 0x8000,  // a line too wide for the rectangle ends in "..."
};

class Dc {
public:
    Dc();
    ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    // ---- target, origin and device clip (set by the owner of the target) ----
    // An outside surface to draw into; nullptr returns to the selected bitmap.
    void SetSurface(Bitmap* surface);
    Bitmap* Target();
    const Bitmap* Target() const;
    // Size of the target in pixels.
    int TargetWidth() const;
    int TargetHeight() const;
    void SetDeviceOrigin(int x, int y);
    Point DeviceOrigin() const;
    // Region of the target (target coordinates) that may be drawn; nullopt = all of it.
    void SetDeviceClip(std::optional<Region> region);

    // ---- objects ----
    // Selects a pen, brush, font or bitmap; returns the previous object of that kind, or 0
    // when the handle is not such an object (nothing changes then). A bitmap can be selected
    // into one memory DC at a time.
    GdiHandle Select(GdiHandle obj);
    GdiHandle Selected(GdiKind kind) const;

    // ---- drawing state ----
    ColorRef SetTextColor(ColorRef c);  // each returns the previous value
    ColorRef TextColor() const;
    ColorRef SetBkColor(ColorRef c);
    ColorRef BkColor() const;
    int SetBkMode(int mode);  // BkTransparent / BkOpaque
    int BkMode() const;
    int SetMixMode(int mode);  // R2... of raster_ops.h
    int MixMode() const;

    // ---- clipping (logical coordinates) ----
    // Copies the region as the clip of drawing code; nullptr removes it.
    void SelectClipRegion(const Region* region);
    void IntersectClipRect(const Rect& r);
    void ExcludeClipRect(const Rect& r);
    // The clip of drawing code (nullopt = none).
    const std::optional<Region>& ClipRegion() const;
    // Bounds of everything that can be drawn, in logical coordinates.
    Rect ClipBox() const;
    bool PtVisible(int x, int y) const;

    // ---- pixels ----
    // Sets the pixel (mix mode not applied); returns the colour set, ClrInvalid when clipped.
    ColorRef SetPixel(int x, int y, ColorRef c);
    // ClrInvalid outside the target or the clip.
    ColorRef GetPixel(int x, int y) const;

    // ---- lines and shapes (pen outline, brush fill, mix mode applied) ----
    Point MoveTo(int x, int y);  // returns the previous position
    Point CurrentPosition() const;
    // From the current position to (x, y), leaving out the end point; (x, y) becomes current.
    void LineTo(int x, int y);
    // Joined lines; the last point is left out.
    void Polyline(const Point* pts, int n);
    // Outline on columns left and right - 1, rows top and bottom - 1, inside filled.
    void Rectangle(int left, int top, int right, int bottom);
    // The ellipse inscribed in left..right - 1, top..bottom - 1.
    void Ellipse(int left, int top, int right, int bottom);
    // Part of that ellipse's outline, counter-clockwise from the ray (centre to xs, ys) to the
    // ray (centre to xe, ye); equal rays give the whole ellipse.
    void Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
    // The same arc closed by its chord / by two radii, filled with the brush.
    void Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
    void Pie(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
    // Closed polygon, filled with the brush (alternate rule: pixels whose centre point lies
    // inside, left and top edges inclusive) and outlined with the pen through every vertex.
    void Polygon(const Point* pts, int n);

    // ---- rectangles without the pen (right and bottom exclusive) ----
    void FillRect(const Rect& r, GdiHandle brush);
    void FillRectColor(const Rect& r, ColorRef c);
    void FrameRect(const Rect& r, GdiHandle brush);
    void InvertRect(const Rect& r);
    // Inverts every second pixel of the outline (a dotted focus rectangle); drawing it again
    // removes it.
    void DrawFocusRect(const Rect& r);

    // ---- block transfers ----
    // (x, y, w, h) in this DC from (sx, sy) in src; src may be this DC, may be nullptr for
    // operations without a source. Pattern = the selected brush.
    bool BitBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, RasterOp rop);
    // Nearest-pixel stretching of (sx, sy, sw, sh) onto (x, y, w, h); a negative width or
    // height mirrors.
    bool StretchBlt(int x, int y, int w, int h, const Dc* src, int sx, int sy, int sw, int sh, RasterOp rop);
    bool PatBlt(int x, int y, int w, int h, RasterOp rop);

    // ---- text in the selected font ----
    // Draws text in a rectangle (right and bottom exclusive) with TextFormat flags; returns
    // the height of the text drawn (0 on failure). With DtCalcRect nothing is drawn and the
    // rectangle's right and bottom are set to the text's extent.
    int DrawText(std::string_view text, Rect* rect, unsigned format);
    // One line with its top-left at (x, y); no prefix handling.
    bool TextOut(int x, int y, std::string_view text);
    Size TextExtent(std::string_view text);
    TextMetrics GetTextMetrics();
    // Advance widths / ABC widths of the character codes first..last (0..255 are code-page
    // bytes, above that Unicode); false when no font can be used.
    bool CharWidths(unsigned first, unsigned last, int* out);
    bool CharAbcWidths(unsigned first, unsigned last, AbcWidth* out);
    // Native TrueType outline of one character code (see platform/font/glyph_outline.h):
    // the byte size, -1 on failure; fills `buffer` when given.
    long GlyphOutline(unsigned code, GlyphMetrics* metrics, std::vector<std::uint8_t>* buffer);

    struct State;

private:
    std::unique_ptr<State> s_;
};

// Drawing state kept for a scope: the pen, brush and font, the text and background colours, the
// background and mix modes and the clip come back as they were when the scope ends, however it
// ends. Drawing code that changes a DC it was handed keeps one of these.
class SavedDrawState {
public:
    explicit SavedDrawState(Dc& dc);
    ~SavedDrawState();
    SavedDrawState(const SavedDrawState&) = delete;
    SavedDrawState& operator=(const SavedDrawState&) = delete;

private:
    Dc& dc_;
    GdiHandle pen_, brush_, font_;
    ColorRef textColor_, bkColor_;
    int bkMode_, mixMode_;
    std::optional<Region> clip_;
};

// One object selected into a DC for a scope: the previous object of its kind is selected again
// at the end, and an object made for this drawing (owned) is then deleted. A handle that cannot
// be selected (0 from a failed creation) changes nothing.
class ScopedSelect {
public:
    enum Ownership { Borrowed, Owned };
    ScopedSelect(Dc& dc, GdiHandle object, Ownership ownership);
    ~ScopedSelect();
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    Dc& dc_;
    GdiHandle object_, previous_;
    Ownership ownership_;
};

// A memory DC (selects a 1 x 1 bitmap until the caller selects its own).
Dc* CreateMemoryDc();
// A DC over an outside surface, such as the screen of the window system.
Dc* CreateSurfaceDc(Bitmap* surface);
// Deselects everything and frees the DC; false for nullptr or a DC not made here.
bool DeleteDc(Dc* dc);
int LiveDcCount();

}  // namespace plat
