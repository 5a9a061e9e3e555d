// Painting of what the window system draws around client areas: frames, edges, title bars with
// their close, minimise, maximise and restore boxes, and menu bars.
#include "platform/gfx/dc.h"
#include "platform/ui/controls_draw.h"
#include "platform/ui/metrics.h"
#include "platform/ui/ui_internal.h"

namespace plat::ui_detail {

// Paints the parts of a window outside its client area, working in screen coordinates.
// DrawNonClient goes from the outside in: the frame, then the title bar with its boxes and text,
// then the menu bar. The order matters, because the fill of a thick frame covers the whole window
// rectangle and the later parts are drawn over it. Colours are read from the system colour table
// at each call, and the pressed look of a box comes from the shared press and cursor state.
static void Line(Dc& dc, int x1, int y1, int x2, int y2, ColorRef c) {
    ScopedSelect pen(dc, CreatePen(PenSolid, 1, c), ScopedSelect::Owned);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

using ctl::Edge;
using ctl::Inset;

// A top-level window is active when it is the active window. A child is active when IsAncestor
// finds the focus under it, or when it is the top child of its parent and its top-level window is
// active, so its title can stay lit while the focus is elsewhere.
static bool CaptionActive(const Win& w) {
    if (!w.parent) return GetActiveWindow() == w.id;
    if (GetFocus() && IsAncestor(w.id, GetFocus())) return true;
    return TopChild(w.parent) == w.id && TopLevelOf(w.id) == GetActiveWindow();
}

static void DrawBox(Dc& dc, const Rect& r, Hit box, bool restoreGlyph, bool pressed) {
    ColorRef face = GetSysColor(SysColor::ButtonFace), text = GetSysColor(SysColor::ButtonText);
    dc.FillRectColor(r, face);
    // A pressed box swaps the light and dark edge colours, which makes it look sunken, and has one
    // edge instead of two.
    if (pressed) Edge(dc, r, GetSysColor(SysColor::ButtonDarkShadow), GetSysColor(SysColor::ButtonHighlight));
    else {
        Edge(dc, r, GetSysColor(SysColor::ButtonHighlight), GetSysColor(SysColor::ButtonDarkShadow));
        Edge(dc, Inset(r, 1), GetSysColor(SysColor::ButtonLight), GetSysColor(SysColor::ButtonShadow));
    }
    // The glyph moves one pixel right and down with the press.
    int d = pressed ? 1 : 0;
    int cx = (r.left + r.right) / 2 + d, cy = (r.top + r.bottom) / 2 + d;
    // Half the glyph's size: a box 17 high gives (17 - 6) / 2 = 5. Below a height of 10 the
    // minimum of 2 takes over.
    int s = std::max(2, (r.Height() - 6) / 2);
    switch (box) {
        case Hit::CloseBox:
            // Two passes one pixel apart make each diagonal two pixels wide.
            for (int k = 0; k < 2; ++k) {
                Line(dc, cx - s + k, cy - s, cx + s + k, cy + s, text);
                Line(dc, cx - s + k, cy + s - 1, cx + s + k, cy - s - 1, text);
            }
            break;
        case Hit::MaxBox:
        case Hit::MinBox:
            if (restoreGlyph) {
                int q = std::max(2, s - 1);
                // Two overlapping windows. With s = 5, q is 4 and both are 9 wide and 7 high, the
                // front one lying 2 pixels to the left and 3 down.
                Rect back{cx - q + 1, cy - q - 1, cx + q + 2, cy + q - 2};
                Rect front{cx - q - 1, cy - q + 2, cx + q, cy + q + 1};
                dc.FillRectColor(Rect{back.left, back.top, back.right, back.top + 2}, text);
                Edge(dc, back, text, text);
                // Clears the inside of the front window, hiding the part of the back one behind
                // it; the back one must therefore be drawn first.
                dc.FillRectColor(Inset(front, 1), face);
                Edge(dc, front, text, text);
                dc.FillRectColor(Rect{front.left, front.top, front.right, front.top + 2}, text);
            } else if (box == Hit::MaxBox) {
                Rect m{cx - s, cy - s, cx + s + 1, cy + s};
                Edge(dc, m, text, text);
                dc.FillRectColor(Rect{m.left, m.top, m.right, m.top + 2}, text);
            } else {
                dc.FillRectColor(Rect{cx - s, cy + s - 2, cx + s - 1, cy + s}, text);
            }
            break;
        default: break;
    }
}

void DrawNonClient(Win& w, Dc& dc, const Rect& clip) {
    // Limits all drawing below to the area being repainted. It is lifted again at the end, so an
    // early return added in between would leave the clip on the caller's dc.
    dc.SetDeviceClip(Region(clip));
    Point o = WindowOriginOnScreen(w);
    Rect outer{o.x, o.y, o.x + w.rect.Width(), o.y + w.rect.Height()};
    int f = FrameThickness(w.style);
    ColorRef face = GetSysColor(SysColor::ButtonFace);
    if (f > 0) {
        // A sizing or dialog frame wins over a sunken edge when a style has both. A sunken edge
        // needs a thickness of 2; a thinner frame gets the plain line.
        if (w.style & (kStyleSizingBorder | kStyleDialogFrame)) {
            dc.FillRectColor(outer, face);
            ctl::RaisedEdge(dc, outer);
        } else if ((w.style & kStyleSunkenEdge) && f >= 2) {
            ctl::SunkenEdge(dc, outer);
        } else {
            Edge(dc, outer, GetSysColor(SysColor::WindowFrame), GetSysColor(SysColor::WindowFrame));
        }
    }
    Rect cap = CaptionRectInWindow(w);
    if (!cap.Empty()) {
        bool active = CaptionActive(w);
        Rect c = cap.Offset(o.x, o.y);
        dc.FillRectColor(c, GetSysColor(active ? SysColor::ActiveCaption : SysColor::InactiveCaption));
        int textRight = c.right - 2;
        for (Hit b : {Hit::CloseBox, Hit::MaxBox, Hit::MinBox}) {
            Rect br = CaptionBoxRect(w, b);
            if (br.Empty()) continue;
            br = br.Offset(o.x, o.y);
            // Taking the minimum lets the text end before the leftmost box, whatever the order of
            // the boxes. With c.right at 200 the limit starts at 198, and a box starting at 180
            // lowers it to 178.
            textRight = std::min(textRight, br.left - 2);
            bool restore = (b == Hit::MaxBox && w.show == ShowState::Maximized) ||
                           (b == Hit::MinBox && w.show == ShowState::Minimized);
            auto& st = S();
            // The box looks pressed only while the pointer is still over it: sliding off with the
            // button held raises it, and sliding back lowers it.
            bool pressed = st.ncPressWindow == w.id && st.ncPressHit == b &&
                           HitTest(w, st.cursor.x, st.cursor.y) == b;
            DrawBox(dc, br, b, restore, pressed);
        }
        dc.SetBkMode(BkTransparent);
        dc.SetTextColor(GetSysColor(active ? SysColor::CaptionText : SysColor::InactiveCaptionText));
        Rect tr{c.left + 4, c.top, textRight, c.bottom};
        // With no room left between the margin and the boxes the title is skipped. DtNoPrefix
        // keeps "&" in a title an ordinary character.
        if (!tr.Empty()) dc.DrawText(w.title, &tr, DtLeft | DtVCenter | DtSingleLine | DtNoPrefix | DtEndEllipsis);
    }
    Rect bar = MenuBarRectInWindow(w);
    if (!bar.Empty()) DrawMenuBarItems(w, dc, bar.Offset(o.x, o.y), MenuBarHighlight(w.id), MenuBarOpen(w.id));
    // A minimised window without a title bar becomes a plain face-coloured block, painted over
    // whatever was drawn above.
    if (w.show == ShowState::Minimized && cap.Empty()) dc.FillRectColor(outer, face);
    dc.SetDeviceClip(std::nullopt);
}

}  // namespace plat::ui_detail
