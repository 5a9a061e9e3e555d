// Lines, rectangles, ellipses, arcs and polygons of the device context.
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "platform/gfx/dc.h"
#include "platform/gfx/dc_state.h"

namespace plat {

using namespace dcimpl;

namespace {

// Turns shapes into pixels, mostly by marking them in a CoverMask as brush or pen and handing the
// finished mask to ComposeMask. The fill is marked first and the outline after it, through a
// Stroker that carries the dash position along. Curves share EllipseGeom, whose row spans give
// both fill and outline, and ArcRange, which picks the part of the outline between two rays. The
// rectangle methods without a pen, and the plain case of Rectangle, skip the mask and write
// clipped spans straight into the target.
constexpr double kTwoPi = 2 * std::numbers::pi;

// Right and bottom are inclusive here, unlike in the rectangles the fill methods take. pts[0] is
// read unchecked, so n must be at least 1.
Rect PointsBounds(const Point* pts, int n) {
    Rect b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (int i = 1; i < n; ++i) {
        b.left = std::min(b.left, pts[i].x);
        b.top = std::min(b.top, pts[i].y);
        b.right = std::max(b.right, pts[i].x);
        b.bottom = std::max(b.bottom, pts[i].y);
    }
    return b;
}

void Normalise(int* l, int* t, int* r, int* b) {
    if (*l > *r) std::swap(*l, *r);
    if (*t > *b) std::swap(*t, *b);
}

// The ellipse inscribed in the pixels left..right - 1, top..bottom - 1.
struct EllipseGeom {
    double cx = 0, cy = 0;  // centre
    double ra = 0, rb = 0;  // half sizes between the outer pixel centres
    double a = 0, b = 0;    // radii of the pixel test (half a pixel more)
    int top = 0, bottom = -1;

    EllipseGeom(int l, int t, int r, int bt) {
        // Pixel centres sit on whole numbers: l = 0, r = 10 gives cx = 4.5, ra = 4.5 (centres 0 to
        // 9) and a = 5.
        cx = (l + r - 1) / 2.0;
        cy = (t + bt - 1) / 2.0;
        ra = (r - l - 1) / 2.0;
        rb = (bt - t - 1) / 2.0;
        a = ra + 0.5;
        b = rb + 0.5;
        top = t;
        bottom = bt - 1;
    }
    // Solves the ellipse equation for row y and gives the first and last column inside, both
    // inclusive. In a 10 x 10 ellipse row 0 has dy = -0.9 and hw about 2.18, so columns 3..6. The
    // 1e-9 keeps rounding from losing a pixel that lies exactly on the curve.
    bool Span(int y, int* xl, int* xr) const {
        if (y < top || y > bottom) return false;
        double dy = (y - cy) / b;
        double q = 1.0 - dy * dy;
        if (q < 0) return false;
        double hw = a * std::sqrt(q);
        *xl = static_cast<int>(std::ceil(cx - hw - 1e-9));
        *xr = static_cast<int>(std::floor(cx + hw + 1e-9));
        return *xl <= *xr;
    }
    // Screen y grows downwards; negating it makes angles run counter-clockwise as seen on screen,
    // from -pi to pi.
    double Angle(double x, double y) const { return std::atan2(-(y - cy), x - cx); }
    // The point where the ray at angle th meets the ellipse, rounded to a pixel.
    Point OnRay(double th) const {
        double c = std::cos(th), s = std::sin(th);
        // An ellipse one pixel wide or high has a half size of 0, which the next line would divide
        // by.
        double ea = std::max(ra, 0.5), eb = std::max(rb, 0.5);
        double t = 1.0 / std::sqrt((c / ea) * (c / ea) + (s / eb) * (s / eb));
        return {static_cast<int>(std::lround(cx + t * c)), static_cast<int>(std::lround(cy - t * s))};
    }
    // The outline pixels: inside pixels with a 4-neighbour outside.
    // Only pixels inside `limit` are listed, so huge ellipses cost no more than the picture.
    std::vector<Point> Boundary(const Rect& limit) const {
        std::vector<Point> out;
        for (int y = std::max(top, limit.top); y <= std::min(bottom, limit.bottom - 1); ++y) {
            int l, r;
            if (!Span(y, &l, &r)) continue;
            int il = l + 1, ir = r - 1, al, ar, bl, br;
            if (Span(y - 1, &al, &ar) && Span(y + 1, &bl, &br)) {
                // A column is interior only if it is inside the rows above and below as well. In
                // the 10 x 10 ellipse row 1 spans 1..8, row 0 spans 3..6 and row 2 spans 1..8, so
                // il = 3, ir = 6 and the outline gets columns 1, 2, 7 and 8.
                il = std::max({il, al, bl});
                ir = std::min({ir, ar, br});
            } else {
                // With no row above or below, the whole row is outline; il > ir lets every x pass
                // the test in the loop.
                il = 1, ir = 0;
            }
            for (int x = std::max(l, limit.left); x <= std::min(r, limit.right - 1); ++x)
                if (x < il || x > ir) out.push_back({x, y});
        }
        return out;
    }
};

Rect Grown(const Rect& r, int by) { return {r.left - by - 1, r.top - by - 1, r.right + by + 1, r.bottom + by + 1}; }

// Outline pixels worth listing: those near the mask, except for dashed pens, whose pattern
// runs along the whole outline (unless it is too long to walk).
Rect OutlineLimit(const EllipseGeom& g, const Rect& box, const PenInfo& pen) {
    if (pen.style != PenSolid && (g.ra + g.rb) < 100000) return {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    return Grown(box, pen.width);
}

// Angular range counter-clockwise from the ray towards (xs, ys) to the ray towards (xe, ye).
struct ArcRange {
    double start = 0, span = kTwoPi;
    ArcRange(const EllipseGeom& g, int xs, int ys, int xe, int ye) {
        start = g.Angle(xs, ys);
        double end = g.Angle(xe, ye);
        // Adding two turns keeps the fmod argument positive. From 90 to 0 degrees: -90 + 720 =
        // 630, which leaves a span of 270. Equal rays leave 0, which the next line turns into a
        // whole turn.
        span = std::fmod(end - start + 2 * kTwoPi, kTwoPi);
        if (span < 1e-12) span = kTwoPi;
    }
    double Rel(double th) const { return std::fmod(th - start + 2 * kTwoPi, kTwoPi); }
    bool Contains(double th) const { return Rel(th) <= span + 1e-9; }
};

// Plots outline pixels counter-clockwise from `start`, so dash patterns run along the curve.
void StrokeBoundary(Stroker& st, const EllipseGeom& g, std::vector<Point> pts, const ArcRange* range) {
    // Without a range, two equal rays stand for the whole turn; only the start angle matters then,
    // as the zero point for sorting.
    ArcRange full = range ? *range : ArcRange(g, 1, 0, 1, 0);
    if (range) {
        std::erase_if(pts, [&](const Point& p) { return !range->Contains(g.Angle(p.x, p.y)); });
    }
    if (st.style != PenSolid) {
        // Boundary lists pixels row by row, jumping between the left and right side, which would
        // scatter the dashes. A solid pen needs no order.
        std::stable_sort(pts.begin(), pts.end(), [&](const Point& p, const Point& q) {
            return full.Rel(g.Angle(p.x, p.y)) < full.Rel(g.Angle(q.x, q.y));
        });
    }
    for (const Point& p : pts) st.Plot(p.x, p.y);
}

void FillEllipse(CoverMask& m, const EllipseGeom& g) {
    for (int y = std::max(g.top, m.box.top); y <= std::min(g.bottom, m.box.bottom - 1); ++y) {
        int l, r;
        if (g.Span(y, &l, &r)) m.MarkSpan(y, l, r, kBrush);
    }
}

}  // namespace

Point Dc::MoveTo(int x, int y) {
    Point old = s_->pos;
    s_->pos = {x, y};
    // A new starting point begins the dash pattern afresh, while successive LineTo calls carry it
    // on.
    s_->styleStep = 0;
    return old;
}

Point Dc::CurrentPosition() const { return s_->pos; }

void Dc::LineTo(int x, int y) {
    Point from = s_->pos;
    // The position moves before the pen is checked, so a line without a pen still sets the start
    // of the next one.
    s_->pos = {x, y};
    ShapeSetup setup = Setup(*s_);
    if (!setup.hasPen) return;
    Rect bounds{std::min(from.x, x), std::min(from.y, y), std::max(from.x, x), std::max(from.y, y)};
    CoverMask m(MaskBox(*s_, bounds, setup.pen.width));
    Stroker st = MakeStroker(*s_, &m, setup.pen);
    st.step = s_->styleStep;
    st.Line(from.x, from.y, x, y);
    // The dash position is stored before the empty-mask return, so a line outside the clip does
    // not skip this step.
    s_->styleStep = st.step;
    if (m.Empty()) return;
    setup.hasBrush = false;
    ComposeMask(*s_, m, setup);
}

void Dc::Polyline(const Point* pts, int n) {
    if (!pts || n < 2) return;
    ShapeSetup setup = Setup(*s_);
    if (!setup.hasPen) return;
    CoverMask m(MaskBox(*s_, PointsBounds(pts, n), setup.pen.width));
    if (m.Empty()) return;
    // One Stroker serves all segments, so its dash state carries across the joints. The current
    // position and the stored styleStep stay untouched.
    Stroker st = MakeStroker(*s_, &m, setup.pen);
    for (int i = 1; i < n; ++i) st.Line(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
    ComposeMask(*s_, m, setup);
}

void Dc::Rectangle(int left, int top, int right, int bottom) {
    Normalise(&left, &top, &right, &bottom);
    if (right - left < 1 || bottom - top < 1) return;
    ShapeSetup setup = Setup(*s_);
    int r = right - 1, b = bottom - 1;
    // The four strips below paint each corner twice. That is harmless when copying, but an
    // inverting mix mode would undo itself there, so other modes go through the mask, as do wide
    // and dashed pens.
    if (s_->mix == R2CopyPen && (!setup.hasPen || (setup.pen.style == PenSolid && setup.pen.width == 1))) {
        // Plain copying: fill and outline straight into the target.
        if (setup.hasBrush) {
            int inset = setup.hasPen ? 1 : 0;
            FillRectColor({left + inset, top + inset, right - inset, bottom - inset}, setup.brush.color);
        }
        if (setup.hasPen) {
            FillRectColor({left, top, right, top + 1}, setup.pen.color);
            FillRectColor({left, b, right, bottom}, setup.pen.color);
            FillRectColor({left, top, left + 1, bottom}, setup.pen.color);
            FillRectColor({r, top, right, bottom}, setup.pen.color);
        }
        return;
    }
    CoverMask m(MaskBox(*s_, {left, top, r, b}, setup.hasPen ? setup.pen.width : 1));
    if (m.Empty()) return;
    if (setup.hasBrush) {
        int inset = setup.hasPen ? 1 : 0;
        for (int y = top + inset; y <= b - inset; ++y) m.MarkSpan(y, left + inset, r - inset, kBrush);
    }
    if (setup.hasPen) {
        Stroker st = MakeStroker(*s_, &m, setup.pen);
        if (left == r || top == b) {
            // One row or column: every pixel once.
            st.Line(left, top, r, b);
            st.Plot(r, b);
        } else {
            // Each side leaves out its end point, which the next side draws as its start, so no
            // corner is drawn twice.
            st.Line(left, top, r, top);
            st.Line(r, top, r, b);
            st.Line(r, b, left, b);
            st.Line(left, b, left, top);
        }
    }
    ComposeMask(*s_, m, setup);
}

void Dc::Ellipse(int left, int top, int right, int bottom) {
    Normalise(&left, &top, &right, &bottom);
    if (right - left < 1 || bottom - top < 1) return;
    ShapeSetup setup = Setup(*s_);
    EllipseGeom g(left, top, right, bottom);
    CoverMask m(MaskBox(*s_, {left, top, right - 1, bottom - 1}, setup.hasPen ? setup.pen.width : 1));
    if (m.Empty()) return;
    if (setup.hasBrush) FillEllipse(m, g);
    if (setup.hasPen) {
        Stroker st = MakeStroker(*s_, &m, setup.pen);
        StrokeBoundary(st, g, g.Boundary(OutlineLimit(g, m.box, setup.pen)), nullptr);
    }
    ComposeMask(*s_, m, setup);
}

void Dc::Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    Normalise(&left, &top, &right, &bottom);
    if (right - left < 1 || bottom - top < 1) return;
    ShapeSetup setup = Setup(*s_);
    if (!setup.hasPen) return;
    setup.hasBrush = false;
    EllipseGeom g(left, top, right, bottom);
    ArcRange range(g, xs, ys, xe, ye);
    CoverMask m(MaskBox(*s_, {left, top, right - 1, bottom - 1}, setup.pen.width));
    if (m.Empty()) return;
    Stroker st = MakeStroker(*s_, &m, setup.pen);
    StrokeBoundary(st, g, g.Boundary(OutlineLimit(g, m.box, setup.pen)), &range);
    ComposeMask(*s_, m, setup);
}

namespace {

enum class Closure { Chord, Pie };

void ClosedArc(Dc::State& s, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye, Closure kind) {
    Normalise(&left, &top, &right, &bottom);
    if (right - left < 1 || bottom - top < 1) return;
    ShapeSetup setup = Setup(s);
    EllipseGeom g(left, top, right, bottom);
    ArcRange range(g, xs, ys, xe, ye);
    Point ps = g.OnRay(range.start), pe = g.OnRay(range.start + range.span);
    Point centre{static_cast<int>(std::lround(g.cx)), static_cast<int>(std::lround(g.cy))};
    CoverMask m(MaskBox(s, {left, top, right - 1, bottom - 1}, setup.hasPen ? setup.pen.width : 1));
    if (m.Empty()) return;
    if (setup.hasBrush) {
        // Chord: the side of the chord that holds the middle of the arc.
        double mid = range.start + range.span / 2;
        double mx = g.cx + std::cos(mid) * g.ra, my = g.cy - std::sin(mid) * g.rb;
        // The sign of this cross product tells on which side of the line from ps to pe a point
        // lies. Pixels on the line give 0 and count as inside.
        auto side = [&](double x, double y) {
            return (pe.x - ps.x) * (y - ps.y) - (pe.y - ps.y) * (x - ps.x);
        };
        double midSide = side(mx, my);
        bool fullTurn = range.span >= kTwoPi - 1e-9;
        for (int y = std::max(g.top, m.box.top); y <= std::min(g.bottom, m.box.bottom - 1); ++y) {
            int l, r;
            if (!g.Span(y, &l, &r)) continue;
            for (int x = std::max(l, m.box.left); x <= std::min(r, m.box.right - 1); ++x) {
                // A pie tests the angle of each pixel. The exact centre has no direction, so it is
                // accepted separately; a pixel sits there only when width and height are both odd.
                bool in;
                if (fullTurn)
                    in = true;
                else if (kind == Closure::Pie)
                    in = (x == g.cx && y == g.cy) || range.Contains(g.Angle(x, y));
                else
                    in = side(x, y) * midSide >= 0;
                if (in) m.Mark(x, y, kBrush);
            }
        }
    }
    if (setup.hasPen) {
        Stroker st = MakeStroker(s, &m, setup.pen);
        StrokeBoundary(st, g, g.Boundary(OutlineLimit(g, m.box, setup.pen)), &range);
        if (kind == Closure::Chord) {
            // The arc was stroked from ps to pe, so the closing line goes back from pe to ps; the
            // extra Plot adds the end point that Line leaves out.
            st.Line(pe.x, pe.y, ps.x, ps.y);
            st.Plot(ps.x, ps.y);
        } else {
            st.Line(pe.x, pe.y, centre.x, centre.y);
            st.Line(centre.x, centre.y, ps.x, ps.y);
            st.Plot(ps.x, ps.y);
        }
    }
    ComposeMask(s, m, setup);
}

}  // namespace

void Dc::Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    ClosedArc(*s_, left, top, right, bottom, xs, ys, xe, ye, Closure::Chord);
}

void Dc::Pie(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    ClosedArc(*s_, left, top, right, bottom, xs, ys, xe, ye, Closure::Pie);
}

void Dc::Polygon(const Point* pts, int n) {
    if (!pts || n < 2) return;
    ShapeSetup setup = Setup(*s_);
    CoverMask m(MaskBox(*s_, PointsBounds(pts, n), setup.hasPen ? setup.pen.width : 1));
    if (m.Empty()) return;
    if (setup.hasBrush && n >= 3) {
        std::vector<double> xs;
        for (int y = m.box.top; y < m.box.bottom; ++y) {
            xs.clear();
            for (int i = 0; i < n; ++i) {
                const Point& p = pts[i];
                const Point& q = pts[(i + 1) % n];
                if (p.y == q.y) continue;
                int y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
                // Half-open rows count a vertex between two descending edges once, and a
                // horizontal edge is skipped above, so the crossings of a row come in pairs.
                if (y < y0 || y >= y1) continue;  // top inclusive, bottom exclusive
                xs.push_back(p.x + static_cast<double>(y - p.y) * (q.x - p.x) / (q.y - p.y));
            }
            std::sort(xs.begin(), xs.end());
            for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
                // A square from 0 to 4 crosses at 0 and 4 and fills columns 0..3; a left crossing
                // at 1.5 starts at column 2. The 1e-9 stops rounding noise just above a whole
                // number from moving an edge by one pixel.
                int x0 = static_cast<int>(std::ceil(xs[k] - 1e-9));
                int x1 = static_cast<int>(std::ceil(xs[k + 1] - 1e-9)) - 1;  // right edge exclusive
                if (x1 >= x0) m.MarkSpan(y, x0, x1, kBrush);
            }
        }
    }
    if (setup.hasPen) {
        Stroker st = MakeStroker(*s_, &m, setup.pen);
        bool moved = false;
        for (int i = 0; i < n; ++i) {
            const Point& p = pts[i];
            const Point& q = pts[(i + 1) % n];
            st.Line(p.x, p.y, q.x, q.y);
            if (p.x != q.x || p.y != q.y) moved = true;
        }
        // When all points coincide, every Line is empty, so the single pixel is plotted here.
        if (!moved) st.Plot(pts[0].x, pts[0].y);
    }
    ComposeMask(*s_, m, setup);
}

// ---------------------------------------------------------------- pen-less rectangles

namespace {

// Calls fn(row pointer, x0, x1) over the clipped target spans of a logical rectangle.
template <class F>
void ForEachSpan(Dc::State& s, const Rect& logical, F fn) {
    Bitmap* t = s.TargetBitmap();
    if (!t) return;
    const Rect& r = logical;
    if (r.Empty()) return;
    // The spans reach fn in target coordinates with x1 exclusive, along with the target row y as a
    // fourth argument; the row pointer stands for column 0.
    ForEachClipRect(s, r.Offset(s.origin.x, s.origin.y), [&](const Rect& c) {
        for (int y = c.top; y < c.bottom; ++y) fn(t->Row(y), c.left, c.right, y);
    });
}

}  // namespace

void Dc::FillRect(const Rect& r, GdiHandle brush) {
    BrushInfo b;
    if (!GetBrushInfo(brush, &b) || b.style == BrushHollow) return;
    FillRectColor(r, b.color);
}

void Dc::FillRectColor(const Rect& r, ColorRef c) {
    const Pixel p = PixelFromColor(c);
    ForEachSpan(*s_, r, [&](Pixel* row, int x0, int x1, int) { std::fill(row + x0, row + x1, p); });
}

void Dc::FrameRect(const Rect& r, GdiHandle brush) {
    BrushInfo b;
    if (!GetBrushInfo(brush, &b) || b.style == BrushHollow || r.Empty()) return;
    Region frame(r);
    // Taking out the inside leaves a frame one pixel thick: a 5 x 4 rectangle loses its 3 x 2
    // middle and keeps 14 pixels.
    frame.Subtract(Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
    for (const Rect& part : frame.Rects()) FillRectColor(part, b.color);
}

void Dc::InvertRect(const Rect& r) {
    ForEachSpan(*s_, r, [&](Pixel* row, int x0, int x1, int) {
        // The mask keeps the top byte at 0, so 0x00FF0000 becomes 0x0000FFFF and a second call
        // brings it back.
        for (int x = x0; x < x1; ++x) row[x] = ~row[x] & 0x00FFFFFFu;
    });
}

void Dc::DrawFocusRect(const Rect& r) {
    if (r.Empty()) return;
    Region frame(r);
    frame.Subtract(Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
    const int ox = s_->origin.x, oy = s_->origin.y;
    for (const Rect& part : frame.Rects()) {
        ForEachSpan(*s_, part, [&](Pixel* row, int x0, int x1, int y) {
            // Subtracting the origin ties the dots to logical coordinates: (3, 3) is inverted and
            // (2, 3) is not, wherever the origin lies. A second call with the same rectangle
            // therefore hits the same pixels even if the origin has moved together with the
            // picture.
            for (int x = x0; x < x1; ++x)
                if (((x - ox + y - oy) & 1) == 0) row[x] = ~row[x] & 0x00FFFFFFu;
        });
    }
}

}  // namespace plat
