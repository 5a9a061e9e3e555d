/*
 * Holds the state of a drawing context and turns drawing requests into pixels of its target, which
 * is a given surface or the selected bitmap. Drawing coordinates become target pixels by adding
 * the origin, and State::Effective combines the bounds and both clips into a cached region. Code
 * that changes the target, origin or a clip must therefore call Invalidate. Shapes take two steps:
 * a Stroker marks pixels in a CoverMask, then ComposeMask blends the marks into the target.
 * Selected objects are counted, so each selection has to be matched by a release.
 */
#include "platform/gfx/dc.h"

#include <algorithm>
#include <unordered_set>

#include "platform/gfx/dc_state.h"
#include "platform/gfx/gdi_internal.h"

namespace plat {

namespace {

// Holds the contexts made by the two Create functions; DeleteDc accepts no others.
std::unordered_set<Dc*>& CreatedDcs() {
    static auto* set = new std::unordered_set<Dc*>;  // never destroyed, as the object table
    return *set;
}

// Raised and lowered by the constructor and destructor, so it also counts a Dc that is not in
// CreatedDcs.
int& DcCount() {
    static int count = 0;
    return count;
}

// Half the side of the rectangle that stands for an unlimited clip. It leaves room in an int for
// adding an origin.
constexpr int kHuge = 1 << 28;
// Every dash pattern repeats after this many pixels.
constexpr int kPatternCycle = 24;

// Dash patterns in pixels: on, off, on, off, ...
const std::vector<int>& Pattern(int style) {
    // The lengths of each pattern must add up to a divisor of kPatternCycle (here 1, 24, 6, 24 and
    // 24); otherwise the dashes would jump when Stroker::Plot wraps its step.
    static const std::vector<int> solid{1}, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
        case PenDash: return dash;
        case PenDot: return dot;
        case PenDashDot: return dashDot;
        case PenDashDotDot: return dashDotDot;
        default: return solid;
    }
}

}  // namespace

// ---------------------------------------------------------------- state

Bitmap* Dc::State::TargetBitmap() const {
    // A surface takes precedence over the selected bitmap.
    if (surface) return surface;
    return memory ? BitmapOf(bitmap) : nullptr;
}

// The result is in target pixels. Without a target the rectangle is 0 x 0 and nothing is visible,
// which SetPixel and GetPixel rely on before they use the target.
const Region& Dc::State::Effective() {
    const Bitmap* t = TargetBitmap();
    int w = t ? t->Width() : 0, h = t ? t->Height() : 0;
    // The size is compared too, because a bitmap can be resized in place and keep its address.
    if (!clipDirty && t == cacheTarget && w == cacheW && h == cacheH) return effective;
    cacheTarget = t;
    cacheW = w;
    cacheH = h;
    clipDirty = false;
    effective.SetRect({0, 0, w, h});
    if (deviceClip) effective.Intersect(*deviceClip);
    if (clip) {
        // Works on a copy, so the stored clip stays in drawing coordinates and follows later
        // changes of the origin. The device clip is already in target pixels and is not shifted.
        Region c = *clip;
        c.Offset(origin.x, origin.y);
        effective.Intersect(c);
    }
    return effective;
}

// Starts with stock objects so that each slot holds a handle and Select has a previous object to
// return.
Dc::Dc() : s_(std::make_unique<State>()) {
    s_->pen = GetStockObject(StockObject::BlackPen);
    s_->brush = GetStockObject(StockObject::WhiteBrush);
    s_->font = GetStockObject(StockObject::SystemFont);
    s_->bitmap = GetStockObject(StockObject::DefaultBitmap);
    for (GdiHandle h : {s_->pen, s_->brush, s_->font, s_->bitmap}) gdi::AddSelection(h, 1);
    DcCount()++;
}

Dc::~Dc() {
    // Releases what is selected now, which need not be what the constructor selected; the counts
    // balance because Select moves them along.
    for (GdiHandle h : {s_->pen, s_->brush, s_->font, s_->bitmap}) gdi::AddSelection(h, -1);
    DcCount()--;
}

// The surface is not deleted by the Dc and has to outlive its use here. Null goes back to drawing
// on the selected bitmap.
void Dc::SetSurface(Bitmap* surface) {
    s_->surface = surface;
    s_->memory = surface == nullptr;
    s_->Invalidate();
}

Bitmap* Dc::Target() { return s_->TargetBitmap(); }
const Bitmap* Dc::Target() const { return s_->TargetBitmap(); }
int Dc::TargetWidth() const {
    const Bitmap* t = Target();
    return t ? t->Width() : 0;
}
int Dc::TargetHeight() const {
    const Bitmap* t = Target();
    return t ? t->Height() : 0;
}

// Also moves the clip region set by the caller, which is relative to this origin.
void Dc::SetDeviceOrigin(int x, int y) {
    s_->origin = {x, y};
    s_->Invalidate();
}
Point Dc::DeviceOrigin() const { return s_->origin; }

void Dc::SetDeviceClip(std::optional<Region> region) {
    s_->deviceClip = std::move(region);
    s_->Invalidate();
}

// Returns the object that was selected before, or 0 when the handle is refused and nothing has
// changed. Callers pass the result back later to restore the slot.
GdiHandle Dc::Select(GdiHandle obj) {
    GdiHandle* slot = nullptr;
    switch (KindOf(obj)) {
        case GdiKind::Pen: slot = &s_->pen; break;
        case GdiKind::Brush: slot = &s_->brush; break;
        case GdiKind::Font: slot = &s_->font; break;
        case GdiKind::Bitmap:
            if (!s_->memory) return 0;
            // A bitmap lives in one memory DC at a time (the stock 1 x 1 bitmap in any number).
            if (obj != s_->bitmap && !IsStockObject(obj) && gdi::SelectionCount(obj) > 0) return 0;
            slot = &s_->bitmap;
            s_->Invalidate();
            break;
        default: return 0;
    }
    GdiHandle old = *slot;
    // Selecting the same object again must not change its count.
    if (old == obj) return old;
    gdi::AddSelection(obj, 1);
    gdi::AddSelection(old, -1);
    *slot = obj;
    return old;
}

// A surface context reports no bitmap, matching Select, which refuses one there.
GdiHandle Dc::Selected(GdiKind kind) const {
    switch (kind) {
        case GdiKind::Pen: return s_->pen;
        case GdiKind::Brush: return s_->brush;
        case GdiKind::Font: return s_->font;
        case GdiKind::Bitmap: return s_->memory ? s_->bitmap : 0;
        default: return 0;
    }
}

ColorRef Dc::SetTextColor(ColorRef c) {
    ColorRef old = s_->textColor;
    // The top byte is cleared to keep the 0x00BBGGRR form; ClrInvalid would be stored as white.
    s_->textColor = c & 0x00FFFFFFu;
    return old;
}
ColorRef Dc::TextColor() const { return s_->textColor; }
ColorRef Dc::SetBkColor(ColorRef c) {
    ColorRef old = s_->bkColor;
    s_->bkColor = c & 0x00FFFFFFu;
    return old;
}
ColorRef Dc::BkColor() const { return s_->bkColor; }
int Dc::SetBkMode(int mode) {
    int old = s_->bkMode;
    // An unknown mode is ignored, yet the current one is still returned.
    if (mode == BkTransparent || mode == BkOpaque) s_->bkMode = mode;
    return old;
}
int Dc::BkMode() const { return s_->bkMode; }
int Dc::SetMixMode(int mode) {
    int old = s_->mix;
    if (mode >= R2Black && mode <= R2White) s_->mix = mode;
    return old;
}
int Dc::MixMode() const { return s_->mix; }

// ---------------------------------------------------------------- state kept for a scope

SavedDrawState::SavedDrawState(Dc& dc)
    : dc_(dc), pen_(dc.Selected(GdiKind::Pen)), brush_(dc.Selected(GdiKind::Brush)),
      font_(dc.Selected(GdiKind::Font)), textColor_(dc.TextColor()), bkColor_(dc.BkColor()),
      bkMode_(dc.BkMode()), mixMode_(dc.MixMode()), clip_(dc.ClipRegion()) {}

// Puts the objects back through Select so that their selection counts stay right. The selected
// bitmap, the surface and the origin are not part of what is restored.
SavedDrawState::~SavedDrawState() {
    for (GdiHandle h : {pen_, brush_, font_})
        if (h) dc_.Select(h);
    dc_.SetTextColor(textColor_);
    dc_.SetBkColor(bkColor_);
    dc_.SetBkMode(bkMode_);
    dc_.SetMixMode(mixMode_);
    dc_.SelectClipRegion(clip_ ? &*clip_ : nullptr);
}

ScopedSelect::ScopedSelect(Dc& dc, GdiHandle object, Ownership ownership)
    : dc_(dc), object_(object), previous_(object ? dc.Select(object) : 0), ownership_(ownership) {}

// The previous object goes back first, so the owned one is out of this context before DeleteObject
// receives it. An owned object is deleted even if Select refused it, and previous_ is 0 in that
// case.
ScopedSelect::~ScopedSelect() {
    if (previous_) dc_.Select(previous_);
    if (ownership_ == Owned && object_ && !IsStockObject(object_)) DeleteObject(object_);
}

// ---------------------------------------------------------------- clipping

void Dc::SelectClipRegion(const Region* region) {
    // The region is copied, so the caller may change its own afterwards. Null removes the clip.
    if (region)
        s_->clip = *region;
    else
        s_->clip.reset();
    s_->Invalidate();
}

// No clip means no limit, so the first intersection is simply the rectangle itself.
void Dc::IntersectClipRect(const Rect& r) {
    if (s_->clip)
        s_->clip->Intersect(r);
    else
        s_->clip = Region(r);
    s_->Invalidate();
}

void Dc::ExcludeClipRect(const Rect& r) {
    // Subtracting needs an area to start from, so a missing clip becomes the huge rectangle.
    if (!s_->clip) s_->clip = Region(Rect{-kHuge, -kHuge, kHuge, kHuge});
    s_->clip->Subtract(r);
    s_->Invalidate();
}

const std::optional<Region>& Dc::ClipRegion() const { return s_->clip; }

// Shifted back by the origin, so the box is in the coordinates that callers draw with.
Rect Dc::ClipBox() const { return s_->Effective().Box().Offset(-s_->origin.x, -s_->origin.y); }

bool Dc::PtVisible(int x, int y) const { return s_->Effective().Contains(x + s_->origin.x, y + s_->origin.y); }

// ---------------------------------------------------------------- pixels

ColorRef Dc::SetPixel(int x, int y, ColorRef c) {
    int tx = x + s_->origin.x, ty = y + s_->origin.y;
    // A visible point lies within the target's bounds, so the target exists and the unchecked Set
    // below is in range. The mix mode plays no part here.
    if (!s_->Effective().Contains(tx, ty)) return ClrInvalid;
    s_->TargetBitmap()->Set(tx, ty, PixelFromColor(c));
    return c & 0x00FFFFFFu;
}

ColorRef Dc::GetPixel(int x, int y) const {
    int tx = x + s_->origin.x, ty = y + s_->origin.y;
    if (!s_->Effective().Contains(tx, ty)) return ClrInvalid;
    return ColorFromPixel(s_->TargetBitmap()->At(tx, ty));
}

// ---------------------------------------------------------------- shared drawing helpers

namespace dcimpl {

// One byte per pixel, 0 meaning untouched. An inverted box is reduced to the empty one, so its
// sizes are not negative.
CoverMask::CoverMask(const Rect& b) : box(b.Empty() ? Rect{} : b) {
    if (!box.Empty()) v.assign(static_cast<std::size_t>(box.Width()) * static_cast<std::size_t>(box.Height()), 0);
}

// x0 and x1 are both inclusive, while box.right is exclusive, hence the - 1. A span entirely
// outside marks nothing.
void CoverMask::MarkSpan(int y, int x0, int x1, std::uint8_t val) {
    if (y < box.top || y >= box.bottom) return;
    x0 = std::max(x0, box.left);
    x1 = std::min(x1, box.right - 1);
    for (int x = x0; x <= x1; ++x) Mark(x, y, val);
}

// step is the position in the dash pattern and carries over from call to call, so dashes continue
// round the corners of a shape.
void Stroker::Plot(int x, int y) {
    bool on = true;
    if (style != PenSolid) {
        const std::vector<int>& p = Pattern(style);
        int period = 0;
        for (int r : p) period += r;
        // Even entries are dashes, odd ones gaps. For dash-dot {9, 6, 3, 6} at step 16: 16 - 9 - 6
        // = 1 falls in entry 2, so the pixel is on.
        int at = step % period, k = 0;
        while (at >= p[static_cast<std::size_t>(k)]) at -= p[static_cast<std::size_t>(k++)];
        on = (k % 2) == 0;
    }
    step = (step + 1) % kPatternCycle;
    if (!on) {
        // ComposeMask paints these marks in the background colour; without them the gap leaves the
        // picture as it is.
        if (opaqueGaps) mask->Mark(x, y, kGap);
        return;
    }
    if (width <= 1) {
        mask->Mark(x, y, kPen);
        return;
    }
    // A square of width x width pixels: width 3 covers -1..1, width 4 covers -1..2.
    int lo = -(width - 1) / 2, hi = width / 2;
    for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx) mask->Mark(x + dx, y + dy, kPen);
}

namespace {

using Wide = __int128;

// Smallest k with b * k >= a (b > 0).
long long CeilDiv(Wide a, Wide b) {
    // Division truncates towards zero, which already rounds a negative quotient up: 7 / 2 is
    // raised from 3 to 4, and -7 / 2 stays -3.
    Wide q = a / b;
    if (q * b < a) ++q;
    return static_cast<long long>(q);
}

}  // namespace

// Bresenham over the steps of the major axis. Steps outside the mask are skipped without
// changing which pixels the others set (lines far off the picture cost nothing).
void Stroker::Line(int x0, int y0, int x1, int y1) {
    // Widened first, since the difference of two int coordinates may not fit an int.
    const bool xMajor = std::abs(static_cast<long long>(x1) - x0) >= std::abs(static_cast<long long>(y1) - y0);
    // Work in (major, minor) coordinates.
    long long a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
    long long a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
    const long long da = std::abs(a1 - a0), db = std::abs(b1 - b0);
    const int sa = a0 < a1 ? 1 : -1, sb = b0 < b1 ? 1 : -1;
    // The end point is not drawn, so a line of no length sets nothing. da is the longer side, so 0
    // means the points coincide.
    if (da == 0) return;
    // Margin for a wide pen, whose square can reach into the mask from a centre outside it.
    const int grow = width + 1;
    const Rect& box = mask->box;
    long long aLo = (xMajor ? box.left : box.top) - grow, aHi = (xMajor ? box.right : box.bottom) + grow;
    long long bLo = (xMajor ? box.top : box.left) - grow, bHi = (xMajor ? box.bottom : box.right) + grow;
    // Steps i in [iLo, iHi) whose major coordinate a0 + sa * i lies in [aLo, aHi).
    long long iLo = 0, iHi = da;
    if (sa > 0) {
        iLo = std::max(iLo, aLo - a0);
        iHi = std::min(iHi, aHi - a0);
    } else {
        // Going backwards, a0 - i < aHi means i >= a0 - aHi + 1, and a0 - i >= aLo gives the upper
        // limit in the same way.
        iLo = std::max(iLo, a0 - aHi + 1);
        iHi = std::min(iHi, a0 - aLo + 1);
    }
    // The minor coordinate moves by db / da a step: keep steps near [bLo, bHi).
    if (db > 0) {
        Wide lo, hi;
        if (sb > 0) {
            // The extra steps on both sides allow for rounding, so no visible pixel is lost. The
            // product of two such distances can exceed 64 bits, hence Wide.
            lo = static_cast<Wide>(bLo - b0 - 1) * da / db;
            hi = static_cast<Wide>(bHi - b0 + 1) * da / db + 1;
        } else {
            lo = static_cast<Wide>(b0 - bHi - 1) * da / db;
            hi = static_cast<Wide>(b0 - bLo + 1) * da / db + 1;
        }
        // Clamped into the current range before the cast, so the value fits and iLo does not pass
        // iHi.
        if (lo > iLo) iLo = static_cast<long long>(std::min<Wide>(lo, iHi));
        if (hi < iHi) iHi = static_cast<long long>(std::max<Wide>(hi, iLo));
    } else if (b0 < bLo || b0 >= bHi) {
        iHi = iLo;
    }
    if (iLo >= iHi) {
        // An invisible line still advances the pattern by its full length, so the next segment
        // gets the same dashes at any clip.
        step = static_cast<int>((step + da) % kPatternCycle);
        return;
    }
    // After i steps the minor axis has moved k = smallest k >= 0 with 2 da k >= 2 db i - da.
    long long k = std::max(0LL, CeilDiv(static_cast<Wide>(2) * db * iLo - da, static_cast<Wide>(2) * da));
    // Sets the error term to what the loop would have reached by step iLo. With da = 10, db = 4
    // and iLo = 3: k = ceil(14 / 20) = 1 and err = 32 - 10 - 20 = 2, as when stepping from 0.
    Wide err = static_cast<Wide>(2) * db * (iLo + 1) - da - static_cast<Wide>(2) * da * k;
    step = static_cast<int>((step + iLo) % kPatternCycle);
    long long a = a0 + sa * iLo, b = b0 + sb * k;
    for (long long i = iLo; i < iHi; ++i, a += sa) {
        if (xMajor)
            Plot(static_cast<int>(a), static_cast<int>(b));
        else
            Plot(static_cast<int>(b), static_cast<int>(a));
        // Decides the minor coordinate of the next pixel; an exact tie stays on the current row or
        // column.
        if (err > 0) {
            b += sb;
            err -= 2 * da;
        }
        err += 2 * db;
    }
    // Plot has counted the drawn steps; this adds the ones cut off at the end, making da in total.
    step = static_cast<int>((step + da - iHi) % kPatternCycle);
}

// A null pen, a hollow brush or a handle whose details cannot be read counts as having none.
ShapeSetup Setup(Dc::State& s) {
    ShapeSetup st;
    st.hasPen = GetPenInfo(s.pen, &st.pen) && st.pen.style != PenNull;
    st.hasBrush = GetBrushInfo(s.brush, &st.brush) && st.brush.style != BrushHollow;
    return st;
}

// Bounds plus half the pen and a spare pixel, in drawing coordinates. Cutting it to the visible
// box keeps the mask small even for a huge shape.
Rect MaskBox(Dc::State& s, Rect bounds, int penWidth) {
    int grow = penWidth / 2 + 1;
    Rect b{bounds.left - grow, bounds.top - grow, bounds.right + grow + 1, bounds.bottom + grow + 1};
    Rect clip = s.Effective().Box().Offset(-s.origin.x, -s.origin.y);
    return IntersectRects(b, clip);
}

Stroker MakeStroker(Dc::State& s, CoverMask* m, const PenInfo& pen) {
    Stroker st;
    st.mask = m;
    st.width = pen.width;
    st.style = pen.style;
    st.opaqueGaps = s.bkMode == BkOpaque && pen.style != PenSolid;
    return st;
}

// The mask holds one value per pixel, so places where a stroke crosses itself are mixed once.
// Drawing directly would apply a mix such as XOR twice there and cancel it.
void ComposeMask(Dc::State& s, const CoverMask& m, const ShapeSetup& setup) {
    if (m.Empty()) return;
    Bitmap* t = s.TargetBitmap();
    if (!t) return;
    const Pixel pen = PixelFromColor(setup.pen.color), brush = PixelFromColor(setup.brush.color),
                bk = PixelFromColor(s.bkColor);
    const int ox = s.origin.x, oy = s.origin.y, mw = m.box.Width();
    const int mix = s.mix;
    // The mask box is in drawing coordinates and the rectangles are in target pixels; the origin
    // is subtracted again to index the mask.
    ForEachClipRect(s, m.box.Offset(ox, oy), [&](const Rect& r) {
        for (int y = r.top; y < r.bottom; ++y) {
            Pixel* row = t->Row(y);
            const std::uint8_t* mv =
                m.v.data() + static_cast<std::size_t>(y - oy - m.box.top) * static_cast<std::size_t>(mw);
            for (int x = r.left; x < r.right; ++x) {
                std::uint8_t c = mv[x - ox - m.box.left];
                if (!c) continue;
                Pixel src = c == kPen ? pen : c == kGap ? bk : brush;
                row[x] = ApplyMix(mix, src, row[x]);
            }
        }
    });
}

}  // namespace dcimpl

// ---------------------------------------------------------------- creation

Dc* CreateMemoryDc() {
    // The caller releases the context with DeleteDc.
    Dc* dc = new Dc();
    CreatedDcs().insert(dc);
    return dc;
}

// DeleteDc frees the context but leaves the surface to its owner.
Dc* CreateSurfaceDc(Bitmap* surface) {
    Dc* dc = new Dc();
    dc->SetSurface(surface);
    CreatedDcs().insert(dc);
    return dc;
}

bool DeleteDc(Dc* dc) {
    // The pointer is looked up before it is used, so null, an unknown pointer or one already
    // deleted returns false. Erasing the entry first makes a second call harmless.
    if (!dc || CreatedDcs().erase(dc) == 0) return false;
    delete dc;
    return true;
}

int LiveDcCount() { return DcCount(); }

}  // namespace plat
