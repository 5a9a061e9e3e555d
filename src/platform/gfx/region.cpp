/*
 * Does set arithmetic on pixel areas held as lists of disjoint, non-empty rectangles. Cutting is
 * the basic step: AddOutside splits one rectangle around another, Subtract applies it to the
 * stored list, and Unite applies it to the newcomer so that only uncovered parts are appended.
 * Combine and the comparison run such operations on copies, leaving their arguments unchanged.
 */
#include "platform/gfx/region.h"

#include <algorithm>

namespace plat {

namespace {

// Appends the parts of r outside cut (up to four disjoint rectangles).
void AddOutside(const Rect& r, const Rect& cut, std::vector<Rect>* out) {
    Rect c = IntersectRects(r, cut);
    if (c.Empty()) {
        out->push_back(r);
        return;
    }
    // The bands above and below take r's full width and the side pieces only c's height, so no
    // corner is covered twice: cutting {4,4,6,6} from {0,0,10,10} leaves {0,0,10,4}, {0,6,10,10},
    // {0,4,4,6} and {6,4,10,6}.
    if (r.top < c.top) out->push_back({r.left, r.top, r.right, c.top});
    if (c.bottom < r.bottom) out->push_back({r.left, c.bottom, r.right, r.bottom});
    if (r.left < c.left) out->push_back({r.left, c.top, c.left, c.bottom});
    if (c.right < r.right) out->push_back({c.right, c.top, r.right, c.bottom});
}

}  // namespace

Region::Region(const Rect& r) { SetRect(r); }

void Region::SetRect(const Rect& r) {
    rects_.clear();
    if (!r.Empty()) rects_.push_back(r);
}

Rect Region::Box() const {
    // Starts empty, which UnionRects ignores, so the origin does not stretch the box.
    Rect box;
    for (const Rect& r : rects_) box = UnionRects(box, r);
    return box;
}

bool Region::Contains(int x, int y) const {
    for (const Rect& r : rects_)
        if (r.Contains(x, y)) return true;
    return false;
}

bool Region::Intersects(const Rect& q) const {
    for (const Rect& r : rects_)
        if (!IntersectRects(r, q).Empty()) return true;
    return false;
}

void Region::Offset(int dx, int dy) {
    for (Rect& r : rects_) r = r.Offset(dx, dy);
}

void Region::Intersect(const Rect& q) {
    std::vector<Rect> out;
    for (const Rect& r : rects_) {
        Rect c = IntersectRects(r, q);
        if (!c.Empty()) out.push_back(c);
    }
    rects_.swap(out);
}

void Region::Intersect(const Region& other) {
    std::vector<Rect> out;
    // Both lists are disjoint, so the pairwise overlaps are too and need no further cutting.
    for (const Rect& r : rects_)
        for (const Rect& q : other.rects_) {
            Rect c = IntersectRects(r, q);
            if (!c.Empty()) out.push_back(c);
        }
    rects_.swap(out);
}

void Region::Subtract(const Rect& q) {
    if (q.Empty()) return;
    std::vector<Rect> out;
    for (const Rect& r : rects_) AddOutside(r, q, &out);
    rects_.swap(out);
}

void Region::Subtract(const Region& other) {
    for (const Rect& q : other.rects_) Subtract(q);
}

void Region::Unite(const Rect& q) {
    if (q.Empty()) return;
    // Keep the rectangles disjoint: add only the parts of q not yet covered.
    std::vector<Rect> pieces{q};
    for (const Rect& r : rects_) {
        std::vector<Rect> next;
        for (const Rect& p : pieces) AddOutside(p, r, &next);
        pieces.swap(next);
        // Nothing of q is left uncovered, so the region stays as it is.
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Unite(const Region& other) {
    for (const Rect& q : other.rects_) Unite(q);
}

Region Region::Combine(const Region& a, const Region& b, RegionOp op) {
    Region r = a;
    switch (op) {
        case RgnAnd: r.Intersect(b); break;
        case RgnOr: r.Unite(b); break;
        case RgnXor: {
            Region ba = b;
            ba.Subtract(a);
            r.Subtract(b);
            r.Unite(ba);
            break;
        }
        case RgnDiff: r.Subtract(b); break;
        case RgnCopy: break;
    }
    return r;
}

bool operator==(const Region& a, const Region& b) {
    // One area can be cut into different rectangles, so the lists are not compared; the regions
    // are equal when neither has a pixel outside the other.
    Region d1 = a;
    d1.Subtract(b);
    if (!d1.Empty()) return false;
    Region d2 = b;
    d2.Subtract(a);
    return d2.Empty();
}

}  // namespace plat
