// Lines, shapes, text and borders, each with its own pen and brush.
#include "ui/draw_primitives.h"

#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "ui/ui_palette.h"

namespace {

// Selects a pen and a brush (either may be 0: none) for one shape; both are put back and deleted
// at the end.
class DrawObjects {
public:
    // The members put the old objects back when the DrawObjects goes out of scope, so it must be a
    // named local that outlives the drawing calls.
    DrawObjects(plat::Dc& dc, plat::GdiHandle pen, plat::GdiHandle brush)
        : pen_(dc, pen, plat::ScopedSelect::Owned), brush_(dc, brush, plat::ScopedSelect::Owned) {}

private:
    plat::ScopedSelect pen_, brush_;
};

plat::GdiHandle Pen(int style, std::uint32_t color) { return plat::CreatePen(style, 1, color); }
plat::GdiHandle Hollow() { return plat::GetStockObject(plat::StockObject::NullBrush); }

// A null pointer or a count of zero or less gives an empty list, which the polygon functions test
// before they select any objects.
std::vector<plat::Point> ToPoints(int n, const DrawPoint* points) {
    std::vector<plat::Point> pts;
    if (n > 0 && points) {
        pts.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) pts.push_back({points[i].x, points[i].y});
    }
    return pts;
}

// Octant n (1..8) is drawn when bit n - 1 of the pattern is set.
int OctantPattern(int type) {
    // With y growing downwards, 15 (bits 0 to 3) is octants 1 to 4, the lower half, and 240 the
    // upper half. 30 is the lower-left half, 225 the upper-right, 120 the upper-left and 135 the
    // lower-right. Any other type gives 0, which draws nothing.
    switch (type) {
    case 0: return 255;
    case 1: return 15;
    case 2: return 240;
    case 3: return 30;
    case 4: return 225;
    case 5: return 120;
    case 6: return 135;
    default: return 0;
    }
}

}  // namespace

// LineTo leaves out the end pixel, so a caller that wants it drawn passes a coordinate one further
// on.
void DrawLineColor(plat::Dc& dc, int style, std::uint32_t color, int x1, int y1, int x2, int y2) {
    DrawObjects use(dc, Pen(style, color), 0);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void DrawLineRGB(plat::Dc& dc, int style, int r, int g, int b, int x1, int y1, int x2, int y2) {
    DrawLineColor(dc, style, RgbColor(r, g, b), x1, y1, x2, y2);
}

void FillRectColor(plat::Dc& dc, std::uint32_t color, int left, int top, int right, int bottom) {
    DrawObjects use(dc, Pen(0, color), plat::CreateSolidBrush(color));
    // Rectangle excludes its right and bottom edges, while this function's edges are inclusive:
    // left 10 and right 12 fill three columns. The pen has the fill colour, so the outline is part
    // of the area.
    dc.Rectangle(left, top, right + 1, bottom + 1);
}

void DrawRectColor(plat::Dc& dc, int style, std::uint32_t color, int x1, int y1, int x2, int y2) {
    // Four sides of zero length would draw nothing, since each leaves out its end pixel.
    if (x1 == x2 && y1 == y2) {
        dc.SetPixel(x1, y1, color);  // the four corners are this one pixel
        return;
    }
    DrawObjects use(dc, Pen(style, color), 0);
    // One closed path: the end pixel that each side leaves out is the first pixel of the next, and
    // the last side returns to the starting pixel, so no corner is missed and no + 1 is needed.
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y1);
    dc.LineTo(x2, y2);
    dc.LineTo(x1, y2);
    dc.LineTo(x1, y1);
}

void DrawRectRGB(plat::Dc& dc, int style, int r, int g, int b, int x1, int y1, int x2, int y2) {
    DrawRectColor(dc, style, RgbColor(r, g, b), x1, y1, x2, y2);
}

void DrawEllipseRGB(plat::Dc& dc, int style, int r, int g, int b, int left, int top, int right, int bottom) {
    DrawObjects use(dc, Pen(style, RgbColor(r, g, b)), Hollow());
    dc.Ellipse(left, top, right + 1, bottom + 1);
}

void FillCircleRGB(plat::Dc& dc, int style, int penR, int penG, int penB, int brushR, int brushG, int brushB, int x,
                   int y, int radius) {
    DrawObjects use(dc, Pen(style, RgbColor(penR, penG, penB)), plat::CreateSolidBrush(RgbColor(brushR, brushG, brushB)));
    // The extra 1 makes the circle symmetrical about its centre pixel: radius 2 spans x - 2 to x +
    // 2, five pixels.
    dc.Ellipse(x - radius, y - radius, x + radius + 1, y + radius + 1);
}

void DrawCircleRGB(plat::Dc& dc, int style, int r, int g, int b, int x, int y, int radius) {
    DrawObjects use(dc, Pen(style, RgbColor(r, g, b)), Hollow());
    dc.Ellipse(x - radius, y - radius, x + radius + 1, y + radius + 1);
}

// The points (x3, y3) and (x4, y4) need not lie on the circle; only their directions from the
// centre set where the arc starts and ends. DrawDial passes corners of the surrounding box.
void DrawArcRGB(plat::Dc& dc, int style, int r, int g, int b, int x, int y, int radius, int x3, int y3, int x4,
                int y4) {
    DrawObjects use(dc, Pen(style, RgbColor(r, g, b)), 0);
    dc.Arc(x - radius, y - radius, x + radius + 1, y + radius + 1, x3, y3, x4, y4);
}

void FillPolygonNoPen(plat::Dc& dc, std::uint32_t color, int n, const DrawPoint* points) {
    const auto pts = ToPoints(n, points);
    // Fewer than three points enclose no area, and without a pen there would be no outline to show
    // either.
    if (pts.size() < 3) return;
    DrawObjects use(dc, plat::GetStockObject(plat::StockObject::NullPen), plat::CreateSolidBrush(color));
    dc.Polygon(pts.data(), static_cast<int>(pts.size()));
}

void FillPolygonOutlined(plat::Dc& dc, std::uint32_t fillColor, std::uint32_t outlineColor, int n,
                         const DrawPoint* points) {
    const auto pts = ToPoints(n, points);
    if (pts.empty()) return;
    DrawObjects use(dc, Pen(0, outlineColor), plat::CreateSolidBrush(fillColor));
    dc.Polygon(pts.data(), static_cast<int>(pts.size()));
}

void DrawOctantCircle(plat::Dc& dc, std::uint32_t color, int cx, int cy, int radius, int type) {
    const int pattern = OctantPattern(type);
    // Radius 0 is allowed and sets just the centre pixel; a negative radius draws nothing.
    if (pattern == 0 || radius < 0) return;
    auto plot = [&](int octant, int x, int y) {
        if (pattern & (1 << (octant - 1))) dc.SetPixel(x, y, color);
    };
    // Midpoint method over the octant from the bottom point to the lower-right diagonal
    // (a <= b); the other seven are its mirror images, named clockwise from the right-hand point.
    int a = 0, b = radius, d = 1 - radius;
    // For radius 3 the pairs (a, b) are (0, 3), (1, 3) and (2, 2), with d going -2, 1, 2. Where a
    // is 0 or equals b, neighbouring octants share a pixel, which is set again in the same colour.
    while (a <= b) {
        plot(1, cx + b, cy + a);
        plot(2, cx + a, cy + b);
        plot(3, cx - a, cy + b);
        plot(4, cx - b, cy + a);
        plot(5, cx - b, cy - a);
        plot(6, cx - a, cy - b);
        plot(7, cx + a, cy - b);
        plot(8, cx + b, cy - a);
        // A negative d means the midpoint between the two candidate pixels lies inside the circle,
        // so b stays.
        if (d < 0) {
            d += 2 * a + 3;
        } else {
            // Uses a and b from before the step, so both must change only after this line.
            d += 2 * (a - b) + 5;
            --b;
        }
        ++a;
    }
}

void DrawTextInRect(plat::Dc& dc, int left, int top, int right, int bottom, std::uint32_t textColor,
                    std::uint32_t backColor, const std::string& text, std::uint32_t format) {
    // The text and background colours stay set in the device context afterwards; they are not put
    // back like the pens and brushes.
    dc.SetTextColor(textColor);
    dc.SetBkColor(backColor);
    plat::Rect r{left, top, right, bottom};
    // Only the low 16 bits of the format reach DrawText; higher bits are dropped.
    dc.DrawText(text, &r, format & 0xFFFFu);
}

// color1 takes the left and top sides with three corners, color2 the bottom and right sides with
// the bottom-right corner. The second pair starts one pixel in, so no pixel gets both colours: a
// 10 by 10 frame has 19 pixels of color1 and 17 of color2.
void DrawTwoColorBorder(plat::Dc& dc, std::uint32_t color1, std::uint32_t color2, int left, int top, int right,
                        int bottom) {
    DrawLineColor(dc, 0, color1, left, top, left, bottom + 1);
    DrawLineColor(dc, 0, color1, left, top, right + 1, top);
    DrawLineColor(dc, 0, color2, left + 1, bottom, right + 1, bottom);
    DrawLineColor(dc, 0, color2, right, top + 1, right, bottom + 1);
}

// Shadow at the top left and highlight at the bottom right make the area look pressed in;
// DrawRaisedBorder swaps the two on the same pixels, so either one fully replaces the other.
void DrawSunkenBorder(plat::Dc& dc, int left, int top, int right, int bottom) {
    DrawTwoColorBorder(dc, UiColor(UiShadowRgb), UiColor(UiHighlightRgb), left, top, right, bottom);
}

void DrawRaisedBorder(plat::Dc& dc, int left, int top, int right, int bottom) {
    DrawTwoColorBorder(dc, UiColor(UiHighlightRgb), UiColor(UiShadowRgb), left, top, right, bottom);
}
