/*
 * Intersects and unites rectangles by picking the inner or outer edge on each side; empty results
 * come back as the all-zero Rect, so they compare equal.
 */
#include "platform/gfx/geometry.h"

#include <algorithm>

namespace plat {

Rect IntersectRects(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.Empty()) return {};
    return r;
}

Rect UnionRects(const Rect& a, const Rect& b) {
    if (a.Empty()) return b.Empty() ? Rect{} : b;
    if (b.Empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace plat
