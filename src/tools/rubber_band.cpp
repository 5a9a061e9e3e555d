/*
 * Lets the user pull a dotted rectangle over a view and turns it into a pick or a stored screen
 * area. TrackBand holds control in its own loop until the buttons are up and returns ordered pixel
 * corners. DragSelectionRect converts these to the coordinates of the plane view and keeps them
 * for level 0 or selects sub-elements with them, while DragCameraRubberBand stores the pixels as
 * they are.
 */
#include "tools/rubber_band.h"

#include <algorithm>

#include "desk/viewport_layout.h"
#include "desk/viewport_mouse.h"
#include "model/object_naming.h"  // DialogModified
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/raster_ops.h"
#include "platform/sys/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "tools/sub_element_pick.h"
#include "tools/tool_settings.h"
#include "tools/view_plane.h"
#include "ui/draw_pointer.h"
#include "ui/draw_primitives.h"
#include "viewport/viewport_color_bytes.h"
#include "viewport/viewport_redraw.h"
#include "viewport/viewport_settings.h"

namespace {

constexpr std::int64_t kBandTurnMs = 5;

struct Corners {
    int left, top, right, bottom;
};

// Under the inverting mix mode a second call with the same corners erases the band.
void DrawBand(plat::Dc& dc, int x1, int y1, int x2, int y2) {
    DrawRectRGB(dc, plat::PenDot, ObjectGridColorR, ObjectGridColorG, ObjectGridColorB, x1, y1, x2, y2);
}

// The rectangle from the press point to the cursor, clamped to the drawing area, drawn
// inverted while a button is held and erased at the end; ordered corners. A click's band is its
// point (MouseX, MouseY).
Corners TrackBand(plat::WindowId window) {
    const plat::Rect area = plat::GetClientRect(window);
    const int ax = ClickInMode ? MouseX : static_cast<int>(PressPositionX);
    const int ay = ClickInMode ? MouseY : static_cast<int>(PressPositionY);
    int lx = ax, ly = ay;
    bool drawn = false;
    plat::Dc& dc = plat::WindowDC(window);
    {
        plat::SavedDrawState kept(dc);
        const int bk = dc.SetBkMode(plat::BkTransparent);
        const int mix = dc.SetMixMode(plat::R2Not);
        RubberBandRunning = 255;
        for (;;) {
            std::int16_t x = 0, y = 0;
            CursorInWindow(window, x, y);
            // Right and bottom lie just outside the area: with a width of 400 the last x is 399.
            const int cx = std::clamp<int>(x, area.left, area.right - 1);
            const int cy = std::clamp<int>(y, area.top, area.bottom - 1);
            // The first turn draws even if the mouse has not moved; later ones erase and draw only
            // on a change, which avoids flicker.
            if (!drawn || cx != lx || cy != ly) {
                if (drawn) DrawBand(dc, ax, ay, lx, ly);
                DrawBand(dc, ax, ay, cx, cy);
                lx = cx, ly = cy;
                drawn = true;
            }
            // Tested after drawing, so the last cursor position counts. The window can vanish
            // while DoEvents handles messages.
            if (plat::MouseButtons() == 0 || !plat::WindowExists(window)) break;
            plat::DoEvents();
            if (plat::MouseButtons() != 0) plat::Sleep(kBandTurnMs);
        }
        if (drawn && plat::WindowExists(window)) DrawBand(dc, ax, ay, lx, ly);
        RubberBandRunning = 0;
        dc.SetMixMode(mix);
        dc.SetBkMode(bk);
    }
    return {std::min(ax, lx), std::min(ay, ly), std::max(ax, lx), std::max(ay, ly)};
}

// The pan of the view's horizontal and vertical axes.
double HorizontalPan(int viewType) { return viewType == 3 || viewType == 6 ? ViewPanZ : ViewPanX; }
// View types 2 and 5 have z upward, the others y.
double VerticalPan(int viewType) { return viewType == 2 || viewType == 5 ? ViewPanZ : ViewPanY; }

}  // namespace

void DragSelectionRect(plat::WindowId window, int level) {
    // Cleared first, so that its value at the end speaks of this drag alone.
    DialogModified = 0;
    const int slot = ViewportIndexOfWindow(window);
    CurrentViewport = slot;
    const int viewType = IsPlaneView(slot) ? ViewportRecordTable[static_cast<std::size_t>(slot)].ViewType : 0;
    PickViewType = static_cast<std::int16_t>(viewType);
    const Corners c = TrackBand(window);
    // The band is still tracked in a view that is not a plane view, but nothing is picked.
    if (viewType == 0) return;
    const double cx = ViewCenterX[static_cast<std::size_t>(slot)], cy = ViewCenterY[static_cast<std::size_t>(slot)];
    const double p = HorizontalPan(viewType), q = VerticalPan(viewType);
    const bool mirrored = viewType >= 4;
    // From type 4 on the horizontal axis runs to the left, so the edges swap roles and uMin stays
    // the smaller. With centre 200, zoom 2, no pan and corners 220 and 300 the range is 10 to 50,
    // mirrored -50 to -10.
    const double uMin = (mirrored ? cx - c.right : c.left - cx) / Zoom + p;
    const double uMax = (mirrored ? cx - c.left : c.right - cx) / Zoom + p;
    // Pixels count downward, so the top edge gives the larger v.
    const double vMax = (cy - c.top) / Zoom + q, vMin = (cy - c.bottom) / Zoom + q;
    if (level == 0) {
        PickRectUMin = uMin, PickRectUMax = uMax, PickRectVMax = vMax, PickRectVMin = vMin;
    } else {
        SelectSubElementsInRect(level, ViewDepthSign(viewType), uMin, vMax, uMax, vMin);
    }
    if (DialogModified) SetPlaneViewportsDirty(true);
}

void DragCameraRubberBand(plat::WindowId window) {
    const Corners c = TrackBand(window);
    WorkRectLeft = c.left, WorkRectTop = c.top, WorkRectRight = c.right, WorkRectBottom = c.bottom;
}
