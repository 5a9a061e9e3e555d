/*
 * Draws the lines and axis letters of tool overlays through GDI and supplies the colours, view
 * size and object lists they use. World points first go through OverlayProject, and the pixel
 * points it returns are what the line and label functions take. Those functions do nothing without
 * a DrawDC, and they hold their DC changes in scoped objects.
 */
#include "viewport/overlay_pens.h"

#include <algorithm>
#include <cmath>

#include "desk/main_window.h"
#include "desk/viewport_layout.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "viewport/plane_view.h"
#include "viewport/viewport_color_bytes.h"
#include "viewport/viewport_draw.h"
#include "viewport/viewport_settings.h"

OverlayPoint OverlayProject(double x, double y, double z) {
    double sx = 0, sy = 0;
    ProjectToPlaneView(x, y, z, sx, sy);
    return {RoundToInt(sx), RoundToInt(sy)};
}

void OverlayLine(OverlayPen style, int width, OverlayColor c, OverlayPoint a, OverlayPoint b) {
    if (!DrawDC) return;
    // Declared before the pen, so it is destroyed after it: the pen leaves the DC first and the
    // saved state returns last.
    plat::SavedDrawState keep(*DrawDC);
    // In opaque mode GDI would fill the gaps between the dots with the background colour.
    if (style == OverlayPen::Dotted) DrawDC->SetBkMode(plat::BkTransparent);
    const int pen = style == OverlayPen::Dotted ? plat::PenDot : plat::PenSolid;
    plat::ScopedSelect use(*DrawDC, plat::CreatePen(pen, width, plat::Rgb(c.r, c.g, c.b)), plat::ScopedSelect::Owned);
    DrawClippedWorldLine(a.x, a.y, b.x, b.y);
}

void OverlayInvertedLine(int width, OverlayPoint a, OverlayPoint b) {
    if (!DrawDC) return;
    plat::SavedDrawState keep(*DrawDC);
    // R2Not ignores the pen colour, hence the 0 below. Drawing the same line a second time brings
    // the old pixels back.
    DrawDC->SetMixMode(plat::R2Not);
    plat::ScopedSelect use(*DrawDC, plat::CreatePen(plat::PenSolid, width, 0), plat::ScopedSelect::Owned);
    DrawClippedWorldLine(a.x, a.y, b.x, b.y);
}

void OverlayHalo(OverlayPoint a, OverlayPoint b) { OverlayLine(OverlayPen::Solid, 3, ViewportBackgroundColor(), a, b); }

OverlayColor AxisColor(int axis) {
    static constexpr OverlayColor colors[3] = {{128, 192, 255}, {128, 255, 64}, {255, 192, 128}};
    return colors[std::clamp(axis, 0, 2)];
}

OverlayColor ViewportBackgroundColor() { return {ViewportBackgroundRed, ViewportBackgroundGreen, ViewportBackgroundBlue}; }
OverlayColor SelectedObjectGridColor() {
    return {SelectedObjectGridColorR, SelectedObjectGridColorG, SelectedObjectGridColorB};
}
OverlayColor SelectedPointerColor() {
    return {SelectedPointerGridColorR, SelectedPointerGridColorG, SelectedPointerGridColorB};
}
OverlayColor ObjectGridColor() { return {ObjectGridColorR, ObjectGridColorG, ObjectGridColorB}; }

void OverlayAxisLabel(int axis, OverlayPoint plusEnd, OverlayPoint minusEnd) {
    if (!DrawDC) return;
    static constexpr const char* letters[3] = {"X", "Y", "Z"};
    const int m = std::min(CharWidth, CharHeight);
    // With 8 x 16 characters m is 8. For a plus end at (100, 50) the letter starts at x 102 if the
    // minus end lies to the left, otherwise at 90, and y is 46 in both cases. Equal x counts as
    // the second case.
    const int left = minusEnd.x < plusEnd.x ? plusEnd.x + 2 : plusEnd.x - m - 2;
    const int top = plusEnd.y - m / 2;
    plat::SavedDrawState keep(*DrawDC);
    DrawDC->SetBkMode(plat::BkTransparent);
    const OverlayColor bg = ViewportBackgroundColor(), c = AxisColor(axis);
    DrawDC->SetTextColor(plat::Rgb(bg.r, bg.g, bg.b));
    DrawDC->TextOut(left + 1, top + 1, letters[std::clamp(axis, 0, 2)]);
    DrawDC->SetTextColor(plat::Rgb(c.r, c.g, c.b));
    DrawDC->TextOut(left, top, letters[std::clamp(axis, 0, 2)]);
}

int OverlayViewLength() {
    const int n = CurrentViewport;
    return std::min(ViewRectBottom[n] - ViewRectTop[n] + 1, ViewRectRight[n] - ViewRectLeft[n] + 1);
}

int OverlayCurrentObject() {
    if (ObjectGroup < 0 || ObjectGroup >= static_cast<int>(CurrentObject.size())) return 0;
    const int n = CurrentObject[ObjectGroup];
    // A stored number outside 1..ObjectCount becomes 0, so a non-zero result can be used as an
    // object index.
    return n >= 1 && n <= ObjectCount ? n : 0;
}

std::vector<int> SelectedObjectsInTree() {
    std::vector<int> list;
    // Rows count from 1. An empty table gives -1 here, and the loop does not run.
    const int rows = std::min<int>(ObjectCount, static_cast<int>(TreeObjectAt.size()) - 1);
    for (int row = 1; row <= rows; ++row) {
        const int o = TreeObjectAt[row];
        if (o < 1 || o > ObjectCount || (ObjectSelected(ObjectGroup, o) & 1) == 0) continue;
        list.push_back(o);
        // Jumps over the subtree: if row 3 is selected and its subtree ends at row 6, row 7 is
        // tested next. The max keeps the loop from going backwards.
        row = std::max(row, LastRowOfSubtree(row));
    }
    return list;
}
