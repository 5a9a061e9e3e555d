#pragma once
// Clip regions: a set of pixels kept as disjoint rectangles.
#include <vector>

#include "platform/gfx/geometry.h"

namespace plat {

enum RegionOp : int {
    RgnAnd = 1,   // intersection
    RgnOr = 2,    // union
    RgnXor = 3,   // pixels in exactly one
    RgnDiff = 4,  // first minus second
    RgnCopy = 5,  // the first
};

class Region {
public:
    Region() = default;
    explicit Region(const Rect& r);

    bool Empty() const { return rects_.empty(); }
    // Disjoint rectangles covering exactly the region's pixels.
    const std::vector<Rect>& Rects() const { return rects_; }
    Rect Box() const;
    bool Contains(int x, int y) const;
    bool Intersects(const Rect& r) const;

    void SetRect(const Rect& r);
    void Clear() { rects_.clear(); }
    void Offset(int dx, int dy);
    void Intersect(const Rect& r);
    void Intersect(const Region& other);
    void Unite(const Rect& r);
    void Unite(const Region& other);
    void Subtract(const Rect& r);
    void Subtract(const Region& other);

    // The region a op b, as the Windows region call combines them.
    static Region Combine(const Region& a, const Region& b, RegionOp op);

    friend bool operator==(const Region& a, const Region& b);

private:
    std::vector<Rect> rects_;
};

}  // namespace plat
