#pragma once
// The inside of a device context, shared by the files that implement its primitives.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/dc.h"

namespace plat {

struct Dc::State {
    bool memory = true;
    Bitmap* surface = nullptr;
    GdiHandle pen = 0, brush = 0, font = 0, bitmap = 0;
    ColorRef textColor = 0;
    ColorRef bkColor = 0x00FFFFFF;
    int bkMode = BkOpaque;
    int mix = R2CopyPen;
    Point origin;
    std::optional<Region> deviceClip;  // target coordinates
    std::optional<Region> clip;        // logical coordinates
    Point pos;
    int styleStep = 0;  // position in the pen's dash pattern along joined lines

    // Cache of the effective clip (target coordinates).
    const Bitmap* cacheTarget = nullptr;
    int cacheW = -1, cacheH = -1;
    bool clipDirty = true;
    Region effective;

    Bitmap* TargetBitmap() const;
    const Region& Effective();
    void Invalidate() { clipDirty = true; }
};

namespace dcimpl {

constexpr std::uint8_t kBrush = 1, kGap = 2, kPen = 3;

// Which pixels a primitive sets, in logical coordinates, before they are mixed into the target
// in one pass (so that no pixel is mixed twice, which matters for inverting modes).
struct CoverMask {
    Rect box;
    std::vector<std::uint8_t> v;
    explicit CoverMask(const Rect& b);
    bool Empty() const { return box.Empty(); }
    void Mark(int x, int y, std::uint8_t val) {
        if (!box.Contains(x, y)) return;
        auto& c = v[static_cast<std::size_t>(y - box.top) * static_cast<std::size_t>(box.Width()) +
                    static_cast<std::size_t>(x - box.left)];
        if (val > c) c = val;
    }
    void MarkSpan(int y, int x0, int x1, std::uint8_t val);  // x0..x1 inclusive
};

// Draws a pen's pixels into a mask, following its dash pattern and width.
struct Stroker {
    CoverMask* mask = nullptr;
    int width = 1;
    int style = PenSolid;
    bool opaqueGaps = false;
    int step = 0;
    void Plot(int x, int y);
    // A line without its end point.
    void Line(int x0, int y0, int x1, int y1);
};

// Pen, brush and mask box of a primitive whose geometry spans `bounds` (inclusive pixel box).
struct ShapeSetup {
    PenInfo pen;
    BrushInfo brush;
    bool hasPen = false;
    bool hasBrush = false;
};
ShapeSetup Setup(Dc::State& s);
Rect MaskBox(Dc::State& s, Rect bounds, int penWidth);
void ComposeMask(Dc::State& s, const CoverMask& m, const ShapeSetup& setup);
Stroker MakeStroker(Dc::State& s, CoverMask* m, const PenInfo& pen);

// Calls fn(rect) for each clip rectangle (target coordinates) meeting `area`.
template <class F>
void ForEachClipRect(Dc::State& s, const Rect& area, F fn) {
    for (const Rect& r : s.Effective().Rects()) {
        Rect c = IntersectRects(r, area);
        if (!c.Empty()) fn(c);
    }
}

}  // namespace dcimpl
}  // namespace plat
